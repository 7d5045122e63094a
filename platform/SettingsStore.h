// Per-user settings in place of the Windows registry.
//
// Keys are named by backslash paths below the user's hive ("Software\\Veltrasoft\\Korvane\\Settings")
// and hold named values of two kinds, a DWORD (unsigned 32-bit) and a string. The kinds are kept
// apart: a string "1" is not a DWORD, so the read-or-create helpers can tell a wrong-typed value
// and replace it. Key paths and value names compare case-insensitively (ASCII letters), as the
// registry's do, and keep the case they were first written with.
//
// Storage: one text file per user, <folder>/Korvane.ini, where the folder is
// $XDG_CONFIG_HOME/Veltrasoft (or ~/.config/Veltrasoft when XDG_CONFIG_HOME is unset or relative).
// Every change is written at once, atomically (a temporary file in the same folder, flushed, then
// renamed over the old file), so a reader never sees half a file and a failed write leaves the old
// file and the values in memory as they were. Changes of several processes (the program and the
// CAD plug-in) are serialised by a lock file, and a call sees what another process wrote: the file
// is read again whenever it changed on disk. Numbers are written and parsed without the process
// locale.
//
// File format (UTF-8, one value a line; '%', '=', '[', ']', ';', '#' and control characters inside
// names, and '%' and control characters inside texts, are written as %XX of their UTF-8 bytes):
//     [Software\Veltrasoft\Korvane\Settings]
//     DrawFrame=dword:1
//     ForceFs=sz:1.300
// A value line of any other form ("dword:" with no valid number, an unknown type) is kept as it
// stands and reads as a value of another type (SettingsType::Other), so it is replaced when a
// read-or-create helper meets it. Lines that are not values are dropped on the next write.
//
// Every member is safe to call from several threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

// The program's own settings, the class library's profile root and the CAD plug-in's key.
inline constexpr const wchar_t* kSettingsKeyPath = L"Software\\Veltrasoft\\Korvane\\Settings";
inline constexpr const wchar_t* kProfileKeyPath = L"Software\\Veltrasoft\\Korvane";
inline constexpr const wchar_t* kHarvilKeyPath = L"Software\\Veltrasoft\\Korvane\\Harvil";

enum class SettingsType { None, String, Dword, Other };

struct SettingsValue {
    SettingsType type = SettingsType::None;
    std::wstring text;       // String: the value; Other: the stored text as it stands
    std::uint32_t dword = 0; // Dword: the value
};

class SettingsStore {
public:
    // The process-wide store, first opened on the default folder.
    static SettingsStore& Instance();
    // $XDG_CONFIG_HOME/Veltrasoft, or $HOME/.config/Veltrasoft.
    static std::filesystem::path DefaultFolder();
    static constexpr const char* kFileName = "Korvane.ini";

    explicit SettingsStore(std::filesystem::path folder);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Points the store at another folder and reads what that folder holds (tests use it to keep
    // away from the user's own settings). The folder is created on the first write.
    void SetFolder(const std::filesystem::path& folder);
    std::filesystem::path Folder() const;
    std::filesystem::path FilePath() const;
    // Forgets what is held in memory and reads the file again, as a restart of the program does.
    void Reload();

    // True when the key, or a key below it, exists.
    bool KeyExists(const std::wstring& key) const;
    // Creates the key when missing. False when it had to be written and the write failed.
    bool CreateKey(const std::wstring& key);
    // Removes the key with its values and every key below it. True when none of them is left
    // afterwards (also when there was none); false, with nothing changed, when the file cannot
    // be written.
    bool DeleteKey(const std::wstring& key);
    // The value, or type None when the key or value is missing.
    SettingsValue Query(const std::wstring& key, const std::wstring& name) const;
    // Sets a value, replacing one of any type. False, with nothing changed, when the file cannot
    // be written.
    bool SetString(const std::wstring& key, const std::wstring& name, const std::wstring& value);
    bool SetDword(const std::wstring& key, const std::wstring& name, std::uint32_t value);
    // Removes a value. True when it is gone afterwards.
    bool DeleteValue(const std::wstring& key, const std::wstring& name);

private:
    struct NoCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    using Values = std::map<std::wstring, SettingsValue, NoCaseLess>;
    using Keys = std::map<std::wstring, Values, NoCaseLess>;
    struct FileStamp {
        bool exists = false;
        std::uint64_t dev = 0, ino = 0, size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    FileStamp StampOf() const;
    void LoadLocked() const;            // reads the file into keys_
    void RefreshLocked() const;         // reads it again when it changed on disk
    bool WriteLocked(const Keys& keys); // atomically replaces the file; updates stamp_
    template <class Change> bool Modify(Change change);

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    mutable Keys keys_;
    mutable FileStamp stamp_;
};

// An open key, as a registry handle: the store and the key's path. Cheap to copy; holds no lock.
class SettingsKey {
public:
    // Opens an existing key; false when it is missing.
    bool Open(const std::wstring& path, SettingsStore& store = SettingsStore::Instance());
    // Opens the key, creating it when missing; false when it can be neither opened nor created.
    bool Create(const std::wstring& path, SettingsStore& store = SettingsStore::Instance());
    void Close() { store_ = nullptr; }
    bool IsOpen() const { return store_ != nullptr; }

    // Reads of a closed key find nothing; writes to it fail.
    SettingsValue Query(const std::wstring& name) const;
    bool SetString(const std::wstring& name, const std::wstring& value) const;
    bool SetDword(const std::wstring& name, std::uint32_t value) const;
    bool DeleteValue(const std::wstring& name) const;

private:
    SettingsStore* store_ = nullptr;
    std::wstring path_;
};
