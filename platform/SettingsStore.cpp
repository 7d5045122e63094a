/*
 * Keeps settings as keys holding named values, stored in one text file of [key] lines and
 * name=dword:N or name=sz:TEXT lines with %XX escapes. Every read first compares the file's stamp
 * (device, inode, size, modification time) with the one from the last load and reloads if it
 * differs. Every change goes through Modify. Under the in-process mutex and an exclusive lock
 * file, Modify reloads, changes a copy, writes that copy through AtomicFile, and only then adopts
 * it. SettingsKey binds a key path to a store and forwards to it.
 */
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "platform/XdgFolders.h"

namespace fs = std::filesystem;

namespace {

// Characters written as %XX in every field, and the extra ones of each kind of field.
constexpr const char* kKeySpecials = "]";
// Keys escape ']' because the reader ends a [key] line at its last ']'. Names escape '=' because
// the first '=' on a line splits name from value. They also escape '[', ';' and '#', which at the
// start of a line would make it a key or a comment line.
constexpr const char* kNameSpecials = "=[];#";
// Text needs no extra escapes: it runs to the end of the line, and control bytes such as newline
// are escaped in every field.
constexpr const char* kTextSpecials = "";

std::string Encode(const std::wstring& s, const char* specials) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : Utf8FromWide(s)) {
        // The text is checked byte by byte as UTF-8. Control bytes, 0x7F and '%' always become %XX
        // with uppercase hex, so a newline becomes %0A. The b test keeps strchr from matching the
        // string's terminator.
        const bool escape = b < 0x20 || b == 0x7F || b == '%' || (b && std::strchr(specials, b));
        if (escape) {
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 0xF]);
        } else {
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A '%' not followed by two hex digits stands for itself.
std::wstring Decode(std::string_view s) {
    std::string bytes;
    bytes.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' needs two more characters after it. Otherwise it is copied as it is: "50%" stays
        // "50%", while "%41" becomes "A". Lowercase hex is also accepted.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.push_back(s[i]);
    }
    // Escaped bytes rejoin the plain ones before the UTF-8 conversion, so a character written as
    // several %XX escapes comes back whole.
    return WideFromUtf8(bytes);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Decimal digits only, 0 to 4294967295; anything else is not a DWORD.
bool ParseDword(std::string_view s, std::uint32_t* out) {
    // Ten digits always fit in 64 bits, so the range check after the loop catches 4294967296
    // through 9999999999.
    if (s.empty() || s.size() > 10) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    *out = static_cast<std::uint32_t>(v);
    return true;
}

SettingsValue ParseValue(std::string_view rest) {
    SettingsValue v;
    const std::string_view tagged = Trim(rest);
    // The tag is matched after trimming, so blanks may stand between '=' and sz:.
    if (tagged.substr(0, 3) == "sz:") {
        v.type = SettingsType::String;
        // The text runs to the end of the line: its own spaces are kept.
        std::string_view text = rest.substr(rest.find("sz:") + 3);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        v.text = Decode(text);
        return v;
    }
    // A dword tag whose digits do not parse, such as dword:-1 or dword:99999999999, falls through
    // to Other.
    if (tagged.substr(0, 6) == "dword:" && ParseDword(tagged.substr(6), &v.dword)) {
        v.type = SettingsType::Dword;
        return v;
    }
    // Kept as it stands (not decoded), so that writing it back cannot turn it into a value.
    v.type = SettingsType::Other;
    // The trimmed text keeps its tag and any %XX escapes, and WriteLocked writes it back
    // unchanged.
    v.text = WideFromUtf8(std::string(tagged));
    return v;
}

// Only A to Z are folded, as in NoCaseLess; every other character keeps its case.
std::wstring LowerAscii(const std::wstring& s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

// Serialises the read-modify-write of several processes; released when destroyed.
class FileLock {
public:
    explicit FileLock(const fs::path& path) {
        // If open fails, fd_ stays negative and no lock is taken; the caller goes on without one.
        // flock blocks until other holders release the lock.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// A to Z are folded to a to z and every other unit is compared by value. When one string is a
// prefix of the other, the shorter sorts first. So "Ab" sorts before "abc", and "AB" and "ab"
// compare equal.
bool SettingsStore::NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

SettingsStore& SettingsStore::Instance() {
    // Built on first use from DefaultFolder; the language runs this initialisation once even when
    // callers race.
    static SettingsStore store(DefaultFolder());
    return store;
}

fs::path SettingsStore::DefaultFolder() {
    return XdgConfigHome() / "Veltrasoft";
}

SettingsStore::SettingsStore(fs::path folder) : folder_(std::move(folder)) {
    LoadLocked();
}

void SettingsStore::SetFolder(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    LoadLocked();
}

fs::path SettingsStore::Folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

fs::path SettingsStore::FilePath() const {
    std::lock_guard lock(mutex_);
    return folder_ / kFileName;
}

void SettingsStore::Reload() {
    std::lock_guard lock(mutex_);
    LoadLocked();
}

SettingsStore::FileStamp SettingsStore::StampOf() const {
    FileStamp s;
    struct stat st {};
    // A missing or unreadable file gives the default stamp, so a file that appears later differs
    // from it and causes a reload.
    if (::stat((folder_ / kFileName).c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = static_cast<std::uint64_t>(st.st_dev);
    s.ino = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void SettingsStore::LoadLocked() const {
    // Callers hold mutex_, except the constructor, which runs before the store can be shared. A
    // missing file leaves the store empty.
    keys_.clear();
    stamp_ = StampOf();  // taken first: a change while reading shows as a new stamp next time
    std::ifstream in(folder_ / kFileName, std::ios::binary);
    if (!in) return;
    std::string line;
    Values* current = nullptr;
    while (std::getline(in, line)) {
        const std::string_view t = Trim(line);
        if (t.empty() || t.front() == ';' || t.front() == '#') continue;
        if (t.front() == '[') {
            const size_t close = t.rfind(']');
            // A line with no ']' leaves no current key, so the value lines under it are skipped
            // until the next key line. A key seen twice merges into one entry.
            current = close == std::string_view::npos || close == 0
                          ? nullptr
                          : &keys_[Decode(t.substr(1, close - 1))];
            continue;
        }
        // The '=' is searched for in the untrimmed line. Value lines before any key line are
        // ignored, and a later line with the same name overwrites the earlier value.
        const size_t eq = line.find('=');
        if (!current || eq == std::string::npos) continue;
        const std::wstring name = Decode(Trim(std::string_view(line).substr(0, eq)));
        if (name.empty()) continue;
        (*current)[name] = ParseValue(std::string_view(line).substr(eq + 1));
    }
}

void SettingsStore::RefreshLocked() const {
    // Reloads only when the stamp differs, so repeated reads of an unchanged file do not parse it
    // again.
    if (StampOf() != stamp_) LoadLocked();
}

bool SettingsStore::WriteLocked(const Keys& keys) {
    std::ostringstream os;
    os << "; Korvane user settings: name=dword:NUMBER or name=sz:TEXT, %XX for special bytes\n";
    // Keys and names are written in the maps' order, each key after a blank line.
    for (const auto& [key, values] : keys) {
        os << '\n' << '[' << Encode(key, kKeySpecials) << "]\n";
        for (const auto& [name, v] : values) {
            os << Encode(name, kNameSpecials) << '=';
            switch (v.type) {
            case SettingsType::Dword: os << "dword:" << v.dword; break;
            case SettingsType::String: os << "sz:" << Encode(v.text, kTextSpecials); break;
            // Other values were kept undecoded with their tag, so they are written back as they
            // were read.
            default: os << Utf8FromWide(v.text); break;
            }
            os << '\n';
        }
    }
    const std::string text = os.str();

    // A new settings file is private to its user.
    AtomicFile file(folder_ / kFileName, 0600);
    // Any failure returns false and leaves stamp_ as it was. After a successful write the stamp is
    // taken again, so this store's own write does not cause a reload.
    if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Commit()) return false;
    stamp_ = StampOf();
    return true;
}

// Applies `change` (which returns whether it changed anything) to a copy of the latest values
// and writes that copy; the values in memory change only when the write succeeded.
template <class Change>
bool SettingsStore::Modify(Change change) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    // The folder must exist before the lock file can be created inside it.
    fs::create_directories(folder_, ec);
    if (ec) return false;
    FileLock fileLock(folder_ / (std::string(kFileName) + ".lock"));
    // Reloading under the file lock makes the change apply to what other processes last wrote, not
    // to an older copy held in memory.
    RefreshLocked();
    Keys next = keys_;
    // A change that changes nothing causes no write and still counts as success.
    if (!change(next)) return true;
    if (!WriteLocked(next)) return false;
    keys_ = std::move(next);
    return true;
}

bool SettingsStore::KeyExists(const std::wstring& key) const {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    if (keys_.count(key)) return true;
    // A key also exists when a stored key lies below it: a stored A\B\C makes A\B exist.
    // lower_bound finds the first key at or after the lowercased prefix, and only that key is
    // checked for the prefix.
    const std::wstring prefix = LowerAscii(key) + L"\\";
    auto it = keys_.lower_bound(prefix);
    return it != keys_.end() && LowerAscii(it->first).compare(0, prefix.size(), prefix) == 0;
}

bool SettingsStore::CreateKey(const std::wstring& key) {
    // Returns true even when the key already exists, because Modify treats no change as success.
    return Modify([&](Keys& keys) { return keys.try_emplace(key).second; });
}

bool SettingsStore::DeleteKey(const std::wstring& key) {
    // Removes the key and every key below it, comparing with A to Z folded. Deleting A\B also
    // removes a\b\c, but not A\BC.
    const std::wstring below = LowerAscii(key) + L"\\";
    return Modify([&](Keys& keys) {
        const size_t before = keys.size();
        std::erase_if(keys, [&](const auto& entry) {
            const std::wstring name = LowerAscii(entry.first);
            return name == LowerAscii(key) || name.compare(0, below.size(), below) == 0;
        });
        return keys.size() != before;
    });
}

SettingsValue SettingsStore::Query(const std::wstring& key, const std::wstring& name) const {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    auto k = keys_.find(key);
    // A missing key or name gives a default SettingsValue.
    if (k == keys_.end()) return {};
    auto v = k->second.find(name);
    return v == k->second.end() ? SettingsValue{} : v->second;
}

bool SettingsStore::SetString(const std::wstring& key, const std::wstring& name,
                              const std::wstring& value) {
    return Modify([&](Keys& keys) {
        // operator[] creates the key and the name when missing, so setting a value also creates
        // its key.
        SettingsValue& v = keys[key][name];
        // An equal value of the same type needs no write.
        if (v.type == SettingsType::String && v.text == value) return false;
        v = SettingsValue{SettingsType::String, value, 0};
        return true;
    });
}

bool SettingsStore::SetDword(const std::wstring& key, const std::wstring& name, std::uint32_t value) {
    return Modify([&](Keys& keys) {
        SettingsValue& v = keys[key][name];
        if (v.type == SettingsType::Dword && v.dword == value) return false;
        v = SettingsValue{SettingsType::Dword, {}, value};
        return true;
    });
}

bool SettingsStore::DeleteValue(const std::wstring& key, const std::wstring& name) {
    return Modify([&](Keys& keys) {
        auto k = keys.find(key);
        // A missing key or name changes nothing, so the call still returns true.
        return k != keys.end() && k->second.erase(name) > 0;
    });
}

bool SettingsKey::Open(const std::wstring& path, SettingsStore& store) {
    // On failure store_ becomes null, and the later calls return an empty value or false without
    // touching any store. path_ is set either way.
    store_ = store.KeyExists(path) ? &store : nullptr;
    path_ = path;
    return store_ != nullptr;
}

bool SettingsKey::Create(const std::wstring& path, SettingsStore& store) {
    // CreateKey also returns true for an existing key, so Create opens existing keys too. It fails
    // only when the folder cannot be made or the write fails.
    store_ = store.CreateKey(path) ? &store : nullptr;
    path_ = path;
    return store_ != nullptr;
}

SettingsValue SettingsKey::Query(const std::wstring& name) const {
    return store_ ? store_->Query(path_, name) : SettingsValue{};
}

bool SettingsKey::SetString(const std::wstring& name, const std::wstring& value) const {
    return store_ && store_->SetString(path_, name, value);
}

bool SettingsKey::SetDword(const std::wstring& name, std::uint32_t value) const {
    return store_ && store_->SetDword(path_, name, value);
}

bool SettingsKey::DeleteValue(const std::wstring& name) const {
    return store_ && store_->DeleteValue(path_, name);
}
