/*
 * Loads shared libraries with dlopen from an absolute path, either given directly or built from
 * the running executable's folder, which is read from /proc/self/exe. A Library owns its handle,
 * and the destructor, move-assignment and Free are the places that close it. error_ keeps the last
 * failure message, taken from dlerror or written here.
 */
#include "platform/Library.h"

#include <dlfcn.h>

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

Library::~Library() { Free(); }

// The source is left with a null handle, so its destructor does not close the handle now held
// here.
Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

Library& Library::operator=(Library&& other) noexcept {
    // On self-assignment, Free would close the very handle that is then taken back.
    if (this != &other) {
        // The current handle is closed first; overwriting it would lose it without a dlclose.
        Free();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

fs::path Library::ExecutableFolder() {
    std::error_code ec;
    // /proc/self/exe is a link to the running binary; a failure sets ec and does not throw.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An error or a relative target gives an empty folder, which LoadBeside reports as unknown.
    if (ec || !exe.is_absolute()) return {};
    return exe.parent_path();
}

Library Library::LoadBeside(const std::string& fileName) {
    // Refusing '/' keeps the file inside the folder; "." and ".." would name the folder itself or
    // its parent.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string::npos) {
        Library lib;
        lib.error_ = "not a bare library file name: \"" + fileName + "\"";
        return lib;
    }
    const fs::path folder = ExecutableFolder();
    if (folder.empty()) {
        Library lib;
        lib.error_ = "the program's own folder is unknown";
        return lib;
    }
    return LoadPath(folder / fileName);
}

Library Library::LoadPath(const fs::path& absolutePath) {
    Library lib;
    // The path is recorded even when loading fails, so Path() shows what was tried.
    lib.path_ = absolutePath;
    // dlopen searches the library path only for a name without '/': an absolute path never is.
    if (!absolutePath.is_absolute()) {
        lib.error_ = "not an absolute path: " + absolutePath.string();
        return lib;
    }
    // Clearing dlerror first makes a message read after a failure belong to this dlopen.
    dlerror();
    lib.handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle_) {
        const char* why = dlerror();
        lib.error_ = why ? why : "cannot load " + absolutePath.string();
    }
    return lib;
}

void* Library::Symbol(const char* name) const {
    // error_ is mutable, so this const lookup can still record why it failed.
    if (!handle_ || !name) {
        error_ = handle_ ? "no symbol name" : "library not loaded";
        return nullptr;
    }
    // Cleared here so that dlerror after a null result refers to this dlsym and no earlier call.
    dlerror();
    void* address = ::dlsym(handle_, name);
    if (!address) {
        const char* why = dlerror();
        error_ = why ? why : std::string("symbol has no address: ") + name;
        return nullptr;
    }
    // A success empties error_, so Error() describes only a failing lookup.
    error_.clear();
    return address;
}

void Library::Free() {
    if (handle_) ::dlclose(handle_);
    // Nulling the handle keeps a second Free or the destructor from closing it again.
    handle_ = nullptr;
}
