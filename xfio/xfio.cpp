#include "xfio/xfio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"

namespace xfio {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr unsigned long kFlagEncrypted = 0x1;
constexpr unsigned long kMethodStored = 0;
constexpr unsigned long kFlagUtf8Name = 0x800;  // general purpose bit 11: the name is UTF-8
constexpr unsigned long kVersionMadeByUnix = (3 << 8) | 20;  // host system 3 (Unix), format 2.0

// --- minizip's file access over a descriptor we opened ---------------------------------------
// minizip writes the containers; it would otherwise open the path itself with fopen. Owning the
// descriptor lets the writer work inside an AtomicFile.

struct FdIo {
    int fd = -1;
    int err = 0;  // first errno of a failed read, write or seek
};

voidpf ZCALLBACK FdOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK FdRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* io = static_cast<FdIo*>(stream);
    uLong done = 0;
    while (done < size) {
        const ssize_t n = ::read(io->fd, static_cast<char*>(buf) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (!io->err) io->err = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<uLong>(n);
    }
    return done;
}

uLong ZCALLBACK FdWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* io = static_cast<FdIo*>(stream);
    uLong done = 0;
    while (done < size) {
        const ssize_t n = ::write(io->fd, static_cast<const char*>(buf) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!io->err) io->err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<uLong>(n);
    }
    return done;
}

ZPOS64_T ZCALLBACK FdTell(voidpf, voidpf stream) {
    auto* io = static_cast<FdIo*>(stream);
    const off_t at = ::lseek(io->fd, 0, SEEK_CUR);
    if (at < 0) {
        if (!io->err) io->err = errno;
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(at);
}

long ZCALLBACK FdSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* io = static_cast<FdIo*>(stream);
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                       : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                          : SEEK_SET;
    if (offset > static_cast<ZPOS64_T>(std::numeric_limits<off_t>::max()) ||
        ::lseek(io->fd, static_cast<off_t>(offset), whence) < 0) {
        if (!io->err) io->err = errno ? errno : EINVAL;
        return -1;
    }
    return 0;
}

int ZCALLBACK FdClose(voidpf, voidpf) { return 0; }  // the owner of the descriptor closes it

int ZCALLBACK FdError(voidpf, voidpf stream) { return static_cast<FdIo*>(stream)->err; }

zlib_filefunc64_def FdFunctions(FdIo* io) {
    return {FdOpen, FdRead, FdWrite, FdTell, FdSeek, FdClose, FdError, io};
}

std::string ErrorText(int err) { return std::generic_category().message(err); }

// --- reading -------------------------------------------------------------------------------
// The reader walks the ZIP layout itself and unpacks with zlib: an entry is found by its whole
// name, its sizes and place come from the zip64 extra field where the 32-bit fields are full
// (0xFFFFFFFF), and the packed data must end exactly where its deflate stream ends, with the
// declared size and CRC. Nothing is read that the file's size does not hold.

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22, kZip64EndSize = 56, kZip64LocatorSize = 20;
constexpr std::size_t kCentralSize = 46, kLocalSize = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;
constexpr std::uint16_t kFull16 = 0xFFFFu;

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) { return Le16(p) | static_cast<std::uint32_t>(Le16(p + 2)) << 16; }
std::uint64_t Le64(const unsigned char* p) { return Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32; }

// A container opened for reading: a regular file, read at offsets.
class ContainerFile {
public:
    ContainerFile() = default;
    ContainerFile(const ContainerFile&) = delete;
    ContainerFile& operator=(const ContainerFile&) = delete;
    ~ContainerFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool Open(const std::string& path) {
        // Non-blocking, so a FIFO cannot stall the open; it is refused just below, before any read.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    std::uint64_t Size() const { return size_; }

    // Exactly `n` bytes from `offset`; false when the file does not hold them.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const {
        if (offset > size_ || n > size_ - offset) return false;
        auto* p = static_cast<char*>(buffer);
        while (n > 0) {
            const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            p += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// An entry as the central directory describes it, zip64 fields applied.
struct CentralEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed = 0;
    std::uint64_t unpacked = 0;
    std::uint64_t localOffset = 0;
};

// Where the central directory stands.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Finds the central directory through the end record (and its zip64 form). False when the file
// is no single-volume ZIP whose directory lies inside it, before the end records.
bool FindDirectory(const ContainerFile& file, Directory& directory) {
    const std::uint64_t tailSize = std::min<std::uint64_t>(file.Size(), kEndSize + 0xFFFF);
    if (tailSize < kEndSize) return false;
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    const std::uint64_t tailAt = file.Size() - tailSize;
    if (!file.ReadAt(tailAt, tail.data(), tail.size())) return false;
    // The last end record whose comment fits in the file.
    std::size_t at = tail.size() - kEndSize + 1;
    const unsigned char* end = nullptr;
    while (at-- > 0) {
        const unsigned char* p = tail.data() + at;
        if (Le32(p) == kEndSignature && at + kEndSize + Le16(p + 20) <= tail.size()) {
            end = p;
            break;
        }
    }
    if (!end) return false;
    const std::uint64_t endAt = tailAt + at;
    directory.size = Le32(end + 12);
    directory.offset = Le32(end + 16);
    std::uint64_t limit = endAt;  // the directory ends before the end records

    unsigned char locator[kZip64LocatorSize];
    const bool zip64 = endAt >= kZip64LocatorSize &&
                       file.ReadAt(endAt - kZip64LocatorSize, locator, sizeof locator) &&
                       Le32(locator) == kZip64LocatorSignature;
    if (zip64) {
        if (Le32(locator + 4) != 0 || Le32(locator + 16) > 1) return false;  // another volume
        const std::uint64_t recordAt = Le64(locator + 8);
        unsigned char record[kZip64EndSize];
        if (recordAt > endAt - kZip64LocatorSize || !file.ReadAt(recordAt, record, sizeof record) ||
            Le32(record) != kZip64EndSignature)
            return false;
        if (Le32(record + 16) != 0 || Le32(record + 20) != 0) return false;  // another volume
        directory.size = Le64(record + 40);
        directory.offset = Le64(record + 48);
        limit = recordAt;
    } else if (Le16(end + 4) != 0 || Le16(end + 6) != 0) {
        return false;  // another volume
    }
    return directory.offset <= limit && directory.size <= limit - directory.offset;
}

// Applies the zip64 extra field of a central record to the fields that are full.
bool ApplyZip64Extra(const unsigned char* extra, std::size_t size, std::uint16_t diskStart, CentralEntry& e) {
    const bool needUnpacked = e.unpacked == kFull32, needPacked = e.packed == kFull32;
    const bool needOffset = e.localOffset == kFull32, needDisk = diskStart == kFull16;
    if (!needUnpacked && !needPacked && !needOffset && !needDisk) return true;
    for (std::size_t at = 0; at + 4 <= size;) {
        const std::uint16_t id = Le16(extra + at), length = Le16(extra + at + 2);
        if (at + 4 + length > size) break;
        if (id == kZip64ExtraId) {
            const unsigned char* p = extra + at + 4;
            std::size_t left = length;
            auto take = [&](std::uint64_t& field) {
                if (left < 8) return false;
                field = Le64(p);
                p += 8;
                left -= 8;
                return true;
            };
            if (needUnpacked && !take(e.unpacked)) return false;
            if (needPacked && !take(e.packed)) return false;
            if (needOffset && !take(e.localOffset)) return false;
            if (needDisk) return left >= 4 && Le32(p) == 0;
            return true;
        }
        at += 4 + length;
    }
    return false;  // full fields without their zip64 values
}

// Calls `visit` with each entry of the central directory in its order until it returns false.
// False when the directory is damaged or an entry's fields do not hold together.
template <class Visit>
bool WalkDirectory(const ContainerFile& file, const Directory& directory, Visit&& visit) {
    std::uint64_t at = directory.offset;
    const std::uint64_t end = directory.offset + directory.size;
    std::vector<unsigned char> variable;
    while (at < end) {
        unsigned char record[kCentralSize];
        if (end - at < kCentralSize || !file.ReadAt(at, record, sizeof record) || Le32(record) != kCentralSignature)
            return false;
        const std::size_t nameSize = Le16(record + 28), extraSize = Le16(record + 30), commentSize = Le16(record + 32);
        const std::uint64_t recordSize = kCentralSize + nameSize + extraSize + commentSize;
        if (recordSize > end - at) return false;
        variable.resize(nameSize + extraSize);
        if (!file.ReadAt(at + kCentralSize, variable.data(), variable.size())) return false;
        CentralEntry e;
        e.name.assign(reinterpret_cast<const char*>(variable.data()), nameSize);
        e.flags = Le16(record + 8);
        e.method = Le16(record + 10);
        e.crc = Le32(record + 16);
        e.packed = Le32(record + 20);
        e.unpacked = Le32(record + 24);
        e.localOffset = Le32(record + 42);
        if (!ApplyZip64Extra(variable.data() + nameSize, extraSize, Le16(record + 34), e)) return false;
        if (!visit(std::move(e))) return true;
        at += recordSize;
    }
    return true;
}

// Deflate packs at most 1032 bytes into one: no entry unpacks to more than this many times its
// packed size, whatever its header says.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Unpacks entry `e` in chunks into `sink` (which returns false to stop). Before the first chunk,
// `announce` gets the unpacked size, once that has passed the checks (no more than `limit` bytes
// among them), and a bound on what the packed data can give. False on every refusal; `sink` may
// have been given part of the entry by then.
template <class Sink, class Announce>
bool ReadEntry(const ContainerFile& file, const Directory& directory, const CentralEntry& e, std::uint64_t limit,
               Sink&& sink, Announce&& announce) {
    if (e.flags & kFlagEncrypted) return false;
    // Only store and deflate: the packed bytes of another method are no content.
    if (e.method != kMethodStored && e.method != Z_DEFLATED) return false;
    if (e.unpacked > limit) return false;
    if (e.method == kMethodStored && e.packed != e.unpacked) return false;

    // The local header names the same entry, stored the same way; the data lies before the
    // central directory.
    unsigned char local[kLocalSize];
    if (!file.ReadAt(e.localOffset, local, sizeof local) || Le32(local) != kLocalSignature ||
        Le16(local + 8) != e.method || Le16(local + 26) != e.name.size())
        return false;
    std::string localName(e.name.size(), '\0');
    if (!file.ReadAt(e.localOffset + kLocalSize, localName.data(), localName.size()) || localName != e.name)
        return false;
    const std::uint64_t dataAt = e.localOffset + kLocalSize + Le16(local + 26) + Le16(local + 28);
    if (dataAt > directory.offset || e.packed > directory.offset - dataAt) return false;
    announce(e.unpacked, e.method == kMethodStored ? e.packed : e.packed * kMaxDeflateRatio);

    std::unique_ptr<unsigned char[]> in(new unsigned char[kChunk]);
    std::uint64_t at = dataAt;
    std::uint64_t left = e.packed;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t total = 0;
    auto put = [&](const unsigned char* p, std::size_t n) {
        total += n;
        if (total > e.unpacked) return false;  // the declared size lied
        crc = crc32(crc, p, static_cast<uInt>(n));
        return n == 0 || sink(reinterpret_cast<const char*>(p), n);
    };
    auto next = [&](std::size_t& n) {
        n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
        if (!file.ReadAt(at, in.get(), n)) return false;
        at += n;
        left -= n;
        return true;
    };

    if (e.method == kMethodStored) {
        while (left > 0) {
            std::size_t n = 0;
            if (!next(n) || !put(in.get(), n)) return false;
        }
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
        struct End {
            z_stream& z;
            ~End() { inflateEnd(&z); }
        } ender{z};
        std::unique_ptr<unsigned char[]> out(new unsigned char[kChunk]);
        for (;;) {
            if (z.avail_in == 0 && left > 0) {
                std::size_t n = 0;
                if (!next(n)) return false;
                z.next_in = in.get();
                z.avail_in = static_cast<uInt>(n);
            }
            // With all packed bytes taken, the inflater may still hold output that did not fit
            // the last buffer: it is asked again, and only a call that can make no progress
            // (Z_BUF_ERROR) means the packed data ends inside the stream.
            z.next_out = out.get();
            z.avail_out = static_cast<uInt>(kChunk);
            const uInt before = z.avail_in;
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_BUF_ERROR && (z.avail_in != 0 || left == 0)) return false;
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
            const std::size_t produced = kChunk - z.avail_out;
            if (rc == Z_BUF_ERROR && produced == 0 && z.avail_in == before) return false;  // no way on
            if (!put(out.get(), produced)) return false;
            if (rc == Z_STREAM_END) break;
        }
        // Packed bytes after the end of the stream: the header's packed size lied.
        if (z.avail_in != 0 || left != 0) return false;
    }
    return total == e.unpacked && crc == e.crc;
}

// Finds entry `name` of `file` by its whole name. False when the directory cannot be read or no
// entry has that name.
bool FindEntry(const ContainerFile& file, const std::string& name, Directory& directory, CentralEntry& entry) {
    if (!FindDirectory(file, directory)) return false;
    bool found = false;
    const bool walked = WalkDirectory(file, directory, [&](CentralEntry&& e) {
        if (e.name != name) return true;
        entry = std::move(e);
        found = true;
        return false;
    });
    return walked && found;
}

// --- writing -------------------------------------------------------------------------------

// Stream buffer that compresses what it is given into the entry open in `zip`, refusing more
// than `limit` bytes.
class EntryBuffer : public std::streambuf {
public:
    EntryBuffer(zipFile zip, std::uint64_t limit) : zip_(zip), limit_(limit), buffer_(new char[kChunk]) {
        setp(buffer_.get(), buffer_.get() + kChunk);
    }
    // Hands on what is buffered; false once anything failed.
    bool Flush() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.get(), buffer_.get() + kChunk);
        return Put(buffer_.get(), n);
    }
    bool TooLarge() const { return tooLarge_; }
    bool Failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override {
        if (!Flush()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n < static_cast<std::streamsize>(kChunk)) return std::streambuf::xsputn(s, n);
        // A large block goes straight on, without passing through the buffer.
        if (!Flush() || !Put(s, static_cast<std::size_t>(n))) return 0;
        return n;
    }
    int sync() override { return Flush() ? 0 : -1; }

private:
    bool Put(const char* data, std::size_t n) {
        if (failed_) return false;
        if (n > limit_ - written_) {
            tooLarge_ = failed_ = true;
            return false;
        }
        while (n > 0) {
            const unsigned part = static_cast<unsigned>(std::min<std::size_t>(n, kChunk * 16));
            if (zipWriteInFileInZip(zip_, data, part) != ZIP_OK) {
                failed_ = true;
                return false;
            }
            data += part;
            n -= part;
            written_ += part;
        }
        return true;
    }

    zipFile zip_;
    std::uint64_t limit_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t written_ = 0;
    bool tooLarge_ = false;
    bool failed_ = false;
};

zip_fileinfo NowInfo() {
    zip_fileinfo zi{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) {
        zi.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        zi.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        zi.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        zi.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        zi.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        zi.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);  // full year, as minizip takes it
    }
    return zi;
}

bool AsciiOnly(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

SaveResult Failure(int entry, std::string reason, int err = 0) { return {false, entry, std::move(reason), err}; }

// A size limit as the refusal names it: whole mebibytes as such, any other in bytes.
std::string LimitText(std::uint64_t limit) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    return limit % kMiB == 0 && limit > 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
}

// Writes one entry into the open container; an empty text on success, else what failed, with
// the system's error number in `err` when the failure has one.
std::string WriteEntry(zipFile zip, const SaveEntry& entry, std::uint64_t limit, const FdIo& io, int& err) {
    err = 0;
    zip_fileinfo zi = NowInfo();
    // Made on Unix, as a plain file readable by all: other tools then take the name's bytes as
    // they stand (an MS-DOS origin would make them convert it from an OEM code page) and
    // extract the entry with mode 0644.
    zi.external_fa = static_cast<uLong>(S_IFREG | 0644) << 16;
    const uLong flags = AsciiOnly(entry.name) ? 0 : kFlagUtf8Name;
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                0, kVersionMadeByUnix, flags, 0) != ZIP_OK) {
        err = io.err;
        return "cannot start the entry" + (io.err ? ": " + ErrorText(io.err) : std::string());
    }

    EntryBuffer buffer(zip, limit);
    std::ostream os(&buffer);
    bool wrote = false;
    std::string thrown;
    int thrownErr = 0;
    try {
        wrote = entry.write(os);
    } catch (const std::bad_alloc& e) {
        thrown = e.what();
        thrownErr = ENOMEM;
    } catch (const std::exception& e) {
        thrown = e.what();
    } catch (...) {
        thrown = "an unknown exception";
    }
    // What the buffer refused comes first: the writer's failure is then only its consequence.
    buffer.Flush();
    std::string failure;
    if (buffer.TooLarge()) {
        failure = "it is larger than " + LimitText(limit);
    } else if (buffer.Failed()) {
        failure = "cannot write it" + (io.err ? ": " + ErrorText(io.err) : std::string());
        err = io.err;
    } else if (!thrown.empty()) {
        failure = "its writer failed: " + thrown;
        err = thrownErr;
    } else if (!wrote) {
        failure = "its writer failed";
    } else if (!os) {
        failure = "its writer left the stream failed";
    }
    if (failure.empty() && zipCloseFileInZip(zip) != ZIP_OK) {
        failure = "cannot finish it" + (io.err ? ": " + ErrorText(io.err) : std::string());
        err = io.err;
    }
    return failure;
}

}  // namespace

SaveResult SaveFileEntries(const std::string& path, const std::vector<SaveEntry>& entries) noexcept {
    return SaveFileEntriesUpTo(path, entries, kMaxEntrySize);
}

SaveResult SaveFileEntriesUpTo(const std::string& path, const std::vector<SaveEntry>& entries,
                               std::uint64_t limit) noexcept {
    try {
        std::set<std::string> names;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const SaveEntry& e = entries[i];
            const int index = static_cast<int>(i);
            if (e.name.empty()) return Failure(index, "an entry has no name");
            if (e.name.size() > kMaxEntryName) return Failure(index, "entry name too long: " + e.name);
            if (e.name.find('\0') != std::string::npos) return Failure(index, "entry name holds a NUL byte");
            if (!e.write) return Failure(index, "entry " + e.name + " has no writer");
            if (!names.insert(e.name).second) return Failure(index, "entry " + e.name + " given twice");
        }
        if (path.empty()) return Failure(-1, "no file name");

        AtomicFile file(path);
        if (!file.Open()) return Failure(-1, file.Error(), file.ErrorNumber());
        FdIo io;
        io.fd = file.Descriptor();
        zlib_filefunc64_def functions = FdFunctions(&io);
        zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
        if (!zip) return Failure(-1, "cannot start the container " + path);

        for (std::size_t i = 0; i < entries.size(); ++i) {
            int err = 0;
            std::string failure = WriteEntry(zip, entries[i], limit, io, err);
            if (!failure.empty()) {
                zipClose(zip, nullptr);  // frees minizip's state; the temporary file is dropped
                return Failure(static_cast<int>(i), "entry " + entries[i].name + ": " + failure, err);
            }
        }
        if (zipClose(zip, nullptr) != ZIP_OK || io.err)
            return Failure(-1, "cannot finish the container " + path + (io.err ? ": " + ErrorText(io.err) : ""),
                           io.err);
        if (!file.Commit()) return Failure(-1, file.Error(), file.ErrorNumber());
        return {true, -1, {}, 0};
    } catch (const std::bad_alloc& e) {
        return Failure(-1, e.what(), ENOMEM);
    } catch (const std::exception& e) {
        return Failure(-1, e.what());
    } catch (...) {
        return Failure(-1, "unexpected failure");
    }
}

bool ReadFileEntry(const std::string& path, const std::string& name, std::string& content) noexcept {
    return ReadFileEntryUpTo(path, name, content, kMaxEntrySize);
}

bool ReadFileEntryUpTo(const std::string& path, const std::string& name, std::string& content,
                       std::uint64_t limit) noexcept {
    EntryRefusal why = EntryRefusal::None;
    std::uint64_t declared = 0;
    return ReadFileEntryUpTo(path, name, content, limit, why, declared);
}

bool ReadFileEntryUpTo(const std::string& path, const std::string& name, std::string& content,
                       std::uint64_t limit, EntryRefusal& why, std::uint64_t& declared) noexcept {
    why = EntryRefusal::Unreadable;
    declared = 0;
    try {
        ContainerFile file;
        Directory directory;
        CentralEntry entry;
        if (name.empty() || !file.Open(path) || !FindEntry(file, name, directory, entry)) return false;
        declared = entry.unpacked;
        if (entry.unpacked > limit) {
            why = EntryRefusal::TooLarge;
            return false;
        }
        std::string text;
        const bool ok = ReadEntry(
            file, directory, entry, limit,
            [&](const char* p, std::size_t n) {
                text.append(p, n);
                return true;
            },
            [&](std::uint64_t declaredSize, std::uint64_t most) {
                // Room for the whole entry at once (a large entry grown step by step is copied
                // over and over); a header that claims more than the packed data can give gets
                // no more than that.
                text.reserve(static_cast<std::size_t>(std::min(declaredSize, most)));
            });
        if (!ok) return false;
        content = std::move(text);
        why = EntryRefusal::None;
        return true;
    } catch (const std::bad_alloc&) {
        why = EntryRefusal::OutOfMemory;
        return false;
    } catch (...) {
        return false;
    }
}

namespace {

// Adds (or replaces) one entry of an existing container, rewriting it as a whole.
bool AddEntry(const std::string& path, const std::string& name, std::string_view text) {
    ContainerFile old;
    Directory directory;
    if (!old.Open(path) || !FindDirectory(old, directory)) return false;
    std::vector<CentralEntry> kept;
    bool writable = true;
    const bool walked = WalkDirectory(old, directory, [&](CentralEntry&& e) {
        // A name we could not write again (SaveFileEntries refuses it).
        if (e.name.empty() || e.name.size() > kMaxEntryName || e.name.find('\0') != std::string::npos)
            writable = false;
        else if (e.name != name)
            kept.push_back(std::move(e));
        return writable;
    });
    if (!walked || !writable) return false;

    std::vector<SaveEntry> entries;
    entries.reserve(kept.size() + 1);
    for (const CentralEntry& e : kept) {
        entries.push_back({e.name, [&old, &directory, &e](std::ostream& os) {
                               return ReadEntry(
                                   old, directory, e, kMaxEntrySize, [&](const char* p, std::size_t n) { return WriteText(os, {p, n}); },
                                   [](std::uint64_t, std::uint64_t) {});
                           }});
    }
    entries.push_back(SaveEntry::View(name, text));
    return SaveFileEntries(path, entries).ok;
}

}  // namespace
}  // namespace xfio

extern "C" bool OpenFileXML(const char* path, const char* entry, std::stringstream* stream) noexcept {
    if (!path || !entry || !stream) return false;
    try {
        std::string text;
        if (!xfio::ReadFileEntry(path, entry, text)) return false;
        stream->write(text.data(), static_cast<std::streamsize>(text.size()));
        return !stream->fail();
    } catch (...) {
        return false;
    }
}

extern "C" bool SaveFileXML(const char* path, const char* entry, std::stringstream* stream, bool createNew) noexcept {
    if (!path || !entry || !stream) return false;
    try {
        if (stream->bad()) return false;
        const std::string_view text = stream->view();
        if (!createNew) return xfio::AddEntry(path, entry, text);
        return xfio::SaveFileEntries(path, {xfio::SaveEntry::View(entry, text)}).ok;
    } catch (...) {
        return false;
    }
}
