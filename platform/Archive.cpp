/*
 * Implements the archive's file and stream layers. CArchiveFile wraps a POSIX descriptor with
 * 64-bit seeks, complete-length write loops and exclusive temporary files. CArchive works over one
 * byte vector: in memory it holds all the data, and over a file it is a buffer that is flushed
 * when full in store mode and refilled in load mode. The typed operators all funnel into Write and
 * Read, which check the mode and that Close has not run. Close belongs after the last value: it
 * flushes stored bytes, or seeks back over unread read-ahead so the file stands right after the
 * loaded data.
 */
#include "platform/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Text.h"

static_assert(sizeof(double) == 8, "the archive writes IEEE 754 doubles of 8 bytes");

namespace {

// Little-endian in memory, as on the x86-64 and arm64 builds; the archive writes host bytes.
static_assert(std::endian::native == std::endian::little, "the archive assumes a little-endian host");

// strerror(errno) is read here, so this must be called before anything else can change errno.
[[noreturn]] void ThrowErrno(const char* what) {
    throw CArchiveException(std::string("archive: ") + what + ": " + std::strerror(errno));
}

// A length byte of 0xFF escapes to a u16; that u16 is either the wide mark 0xFFFE or, as 0xFFFF,
// an escape to a u32 length.
constexpr uint8_t kLongLength = 0xFF;        // the length follows in a wider field
constexpr uint16_t kWideMark = 0xFFFE;       // the string's units are UTF-16
constexpr uint16_t kLongerLength = 0xFFFF;   // the length follows as a u32

}  // namespace

// ---- CArchiveFile -------------------------------------------------------------------------

CArchiveFile::~CArchiveFile() { Close(); }

bool CArchiveFile::Open(const std::string& path, OpenMode mode) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case readOnly: flags |= O_RDONLY; break;
    case readWrite: flags |= O_RDWR; break;
    case createReadWrite: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    // The 0644 permissions apply only when O_CREAT creates the file, and are reduced by the
    // process umask.
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) return false;
    path_ = path;
    // An opened file is never removed on Close; any earlier temporary was already removed by the
    // Close above.
    removeOnClose_ = false;
    return true;
}

bool CArchiveFile::CreateTemporary(const char* prefix, const char* suffix) {
    Close();
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    std::string name = (dir / (std::string(prefix) + "XXXXXX" + suffix)).string();
    // mkostemps replaces the six X characters in place, located by the suffix length, so the name
    // buffer must be writable and end with that suffix.
    fd_ = ::mkostemps(name.data(), static_cast<int>(std::strlen(suffix)), O_CLOEXEC);
    if (fd_ < 0) return false;
    path_ = name;
    removeOnClose_ = true;
    return true;
}

void CArchiveFile::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // The path is still held here so that a temporary can be unlinked after its descriptor closes.
    if (removeOnClose_) ::unlink(path_.c_str());
    removeOnClose_ = false;
    path_.clear();
}

uint64_t CArchiveFile::Seek(uint64_t position) {
    const off_t at = ::lseek(fd_, static_cast<off_t>(position), SEEK_SET);
    if (at < 0) ThrowErrno("seek");
    return static_cast<uint64_t>(at);
}

uint64_t CArchiveFile::GetPosition() const {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) ThrowErrno("position");
    return static_cast<uint64_t>(at);
}

uint64_t CArchiveFile::GetLength() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) ThrowErrno("length");
    return static_cast<uint64_t>(st.st_size);
}

size_t CArchiveFile::Read(void* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        // Loops over short reads and EINTR, so fewer than n bytes come back only at end of file.
        const ssize_t got = ::read(fd_, static_cast<char*>(data) + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("read");
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void CArchiveFile::Write(const void* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_, static_cast<const char*>(data) + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("write");
        }
        done += static_cast<size_t>(put);
    }
}

// ---- CArchive -------------------------------------------------------------------------------

CArchive::CArchive() : mode_(store) {}

// The whole vector is loadable: loading starts at pos_ 0 and stops at end_.
CArchive::CArchive(std::vector<uint8_t> bytes) : mode_(load), bytes_(std::move(bytes)) { end_ = bytes_.size(); }

CArchive::CArchive(const void* data, size_t size)
    : CArchive(std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)) {}

CArchive::CArchive(CArchiveFile& file, Mode mode, uint64_t position, size_t bufferSize)
    : mode_(mode), file_(&file) {
    if (!file.IsOpen()) throw CArchiveException("archive: the file is not open");
    file.Seek(position);
    // The reserved capacity becomes the fixed buffer size, because Write and FillBuffer size by
    // capacity() and clear() keeps it; a bufferSize of 4 still gives at least 16 bytes.
    bytes_.reserve(std::max<size_t>(bufferSize, 16));
}

CArchive::~CArchive() {
    try {
        Close();
    } catch (const CArchiveException&) {
        // a destructor must not throw; callers that care call Close themselves
    }
}

void CArchive::Flush() {
    // A memory archive is never flushed; its bytes stay available through Bytes().
    if (!file_ || mode_ != store || bytes_.empty()) return;
    file_->Write(bytes_.data(), bytes_.size());
    bytes_.clear();
}

void CArchive::Close() {
    if (closed_) return;
    // closed_ is set before flushing, so a flush that throws is not attempted again by the
    // destructor.
    closed_ = true;
    if (!file_) return;
    if (mode_ == store) {
        Flush();
    } else if (end_ > pos_) {
        // Give back what was read ahead, so the file stands right after the loaded data.
        file_->Seek(file_->GetPosition() - (end_ - pos_));
    }
    pos_ = end_ = 0;
}

void CArchive::CheckMode(Mode wanted) const {
    if (closed_) throw CArchiveException("archive: used after Close");
    if (mode_ != wanted)
        throw CArchiveException(wanted == store ? "archive: storing into a load archive"
                                                : "archive: loading from a store archive");
}

void CArchive::Write(const void* data, size_t n) {
    CheckMode(store);
    const auto* p = static_cast<const uint8_t*>(data);
    if (!file_) {
        bytes_.insert(bytes_.end(), p, p + n);
        return;
    }
    const size_t capacity = bytes_.capacity();
    while (n > 0) {
        // With capacity 4096 and 4000 bytes buffered, a 200-byte write takes 96, flushes, then
        // buffers the other 104.
        const size_t take = std::min(n, capacity - bytes_.size());
        bytes_.insert(bytes_.end(), p, p + take);
        p += take;
        n -= take;
        if (bytes_.size() == capacity) Flush();
    }
}

void CArchive::FillBuffer() {
    // The whole capacity is requested; end_ records how many bytes the file actually supplied.
    bytes_.resize(bytes_.capacity());
    end_ = file_->Read(bytes_.data(), bytes_.size());
    pos_ = 0;
}

void CArchive::Read(void* data, size_t n) {
    CheckMode(load);
    auto* p = static_cast<uint8_t*>(data);
    while (n > 0) {
        if (pos_ == end_) {
            // A memory archive has nothing beyond end_.
            if (!file_) throw CArchiveEofException();
            FillBuffer();
            // A fill that returns no bytes means the file is at its end.
            if (end_ == 0) throw CArchiveEofException();
        }
        const size_t take = std::min(n, end_ - pos_);
        std::memcpy(p, bytes_.data() + pos_, take);
        pos_ += take;
        p += take;
        n -= take;
    }
}

CArchive& CArchive::operator<<(int32_t v) {
    Write(&v, sizeof v);
    return *this;
}

CArchive& CArchive::operator<<(int64_t v) {
    Write(&v, sizeof v);
    return *this;
}

CArchive& CArchive::operator<<(double v) {
    Write(&v, sizeof v);
    return *this;
}

CArchive& CArchive::operator<<(bool v) {
    const uint8_t b = v ? 1 : 0;
    Write(&b, 1);
    return *this;
}

CArchive& CArchive::operator<<(const std::wstring& s) {
    const std::u16string units = Utf16FromWide(s);
    const size_t n = units.size();
    // The reader rejects a u32 length of 0xFFFFFFFF, so the largest length stored is 0xFFFFFFFE.
    if (n > 0xFFFFFFFEu) throw CArchiveException("archive: string too long");
    // The wide mark is always written, so every stored string is UTF-16.
    const uint8_t head[3] = {kLongLength, 0xFE, 0xFF};  // 0xFF, then the u16 0xFFFE
    Write(head, sizeof head);
    // A 300-unit string gets 0xFF and the u16 300; a 70000-unit string gets 0xFF, 0xFFFF and the
    // u32 70000.
    if (n < kLongLength) {
        const uint8_t len = static_cast<uint8_t>(n);
        Write(&len, 1);
    } else if (n < kWideMark) {
        const uint16_t len = static_cast<uint16_t>(n);
        Write(&kLongLength, 1);
        Write(&len, 2);
    } else {
        const uint32_t len = static_cast<uint32_t>(n);
        Write(&kLongLength, 1);
        Write(&kLongerLength, 2);
        Write(&len, 4);
    }
    // The UTF-16 units are written as host bytes, which the static_assert above guarantees are
    // little-endian.
    Write(units.data(), n * 2);
    return *this;
}

CArchive& CArchive::operator>>(int32_t& v) {
    Read(&v, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(int64_t& v) {
    Read(&v, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(double& v) {
    Read(&v, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(bool& v) {
    uint8_t b = 0;
    Read(&b, 1);
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator>>(std::wstring& s) {
    // The length field, possibly preceded by the wide-character mark.
    bool wide = false;
    uint32_t len = 0;
    for (;;) {
        uint8_t b = 0;
        Read(&b, 1);
        if (b < kLongLength) {
            len = b;
            break;
        }
        uint16_t w = 0;
        Read(&w, 2);
        // After the mark, the loop reads a new length byte, so the mark may come before any of the
        // three length forms.
        if (w == kWideMark) {
            wide = true;
            continue;
        }
        if (w < kLongerLength) {
            len = w;
            break;
        }
        Read(&len, 4);
        if (len == 0xFFFFFFFFu) throw CArchiveException("archive: string length out of range");
        break;
    }
    // Read in pieces, so a corrupt length runs into the end of the data, not out of memory.
    constexpr size_t kPiece = 4096;
    if (wide) {
        std::u16string units;
        while (units.size() < len) {
            const size_t take = std::min<size_t>(kPiece, len - units.size());
            const size_t at = units.size();
            units.resize(at + take);
            // Each piece reads take units, that is take*2 bytes, straight into the char16_t
            // storage.
            Read(units.data() + at, take * 2);
        }
        s = WideFromUtf16(units);
    } else {
        std::string text;
        while (text.size() < len) {
            const size_t take = std::min<size_t>(kPiece, len - text.size());
            const size_t at = text.size();
            text.resize(at + take);
            Read(text.data() + at, take);
        }
        // Without the mark, the length counts bytes, and the text is decoded as GBK.
        s = WideFromGbk(text);
    }
    return *this;
}

int32_t CArchive::ReadInt32() {
    int32_t v = 0;
    *this >> v;
    return v;
}

double CArchive::ReadDouble() {
    double v = 0.0;
    *this >> v;
    return v;
}

bool CArchive::ReadBool() {
    bool v = false;
    *this >> v;
    return v;
}

std::wstring CArchive::ReadString() {
    std::wstring s;
    *this >> s;
    return s;
}
