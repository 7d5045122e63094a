// A shared library loaded at use and freed again.
//
// Libraries that the program loads on demand (the previous-version reader, the spline library)
// are taken only from the folder of the running executable, by absolute path: the library
// search path (LD_LIBRARY_PATH, the system folders, the current folder) is never asked, so no
// library of the same name elsewhere can stand in for ours. Symbols are bound at load
// (RTLD_NOW: a library with an unresolved symbol fails to load instead of failing at a later
// call) and kept local (RTLD_LOCAL: they do not resolve symbols of libraries loaded later).
//
// Usage:
//     Library lib = Library::LoadBeside("libpxfio.so");
//     if (!lib) { show "not found"; return; }
//     auto* open = lib.Function<bool(const char*, const char*, std::stringstream*)>("OpenPrevFile");
//     if (!open) { show "no export"; return; }
//     const bool ok = open(path, "data.in", &stream);
//     lib.Free();                              // or let it go out of scope
//
// A Library owns its handle: movable, not copyable; destruction frees it. Pointers obtained
// from it must not be used after it is freed. No member throws.
#pragma once

#include <filesystem>
#include <string>

class Library {
public:
    Library() = default;
    ~Library();
    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Loads `fileName` from the executable's folder. The name must be a bare file name
    // ("libpxfio.so"); one holding a '/' or that is empty, "." or ".." loads nothing. Not
    // loaded (Error() says why) when the file is missing or is no loadable library.
    static Library LoadBeside(const std::string& fileName);
    // Loads the library at an absolute path. A relative path loads nothing.
    static Library LoadPath(const std::filesystem::path& absolutePath);
    // The folder of the running executable (from /proc/self/exe); empty when unknown.
    static std::filesystem::path ExecutableFolder();

    bool IsLoaded() const { return handle_ != nullptr; }
    explicit operator bool() const { return IsLoaded(); }

    // The address of an exported symbol, nullptr when the library lacks it or is not loaded.
    void* Symbol(const char* name) const;
    // A function exported under the plain (extern "C") name, e.g. Function<int(int)>("f").
    template <class Signature>
    Signature* Function(const char* name) const {
        return reinterpret_cast<Signature*>(Symbol(name));
    }

    // Unloads the library now; afterwards IsLoaded() is false.
    void Free();

    const std::filesystem::path& Path() const { return path_; }
    // Why the last load or lookup failed; empty after a success.
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
    mutable std::string error_;
};
