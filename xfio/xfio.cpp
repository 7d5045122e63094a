#include "xfio/xfio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <system_error>

#include "platform/AtomicFile.h"

namespace xfio {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr unsigned long kFlagEncrypted = 0x1;
constexpr unsigned long kMethodStored = 0;
constexpr unsigned long kFlagUtf8Name = 0x800;  // general purpose bit 11: the name is UTF-8
constexpr unsigned long kVersionMadeByUnix = (3 << 8) | 20;  // host system 3 (Unix), format 2.0

// --- minizip's file access over a descriptor we opened ---------------------------------------
// minizip would otherwise open the path itself with fopen; owning the descriptor lets the reader
// refuse what is not a regular file before reading (a FIFO would block for ever), and lets the
// writer work inside an AtomicFile.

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

// An open container for reading; not copyable (minizip keeps a pointer to io_).
class ZipReader {
public:
    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader() {
        if (zip_) unzClose(zip_);
        if (io_.fd >= 0) ::close(io_.fd);
    }

    bool Open(const std::string& path) {
        // Non-blocking only for the open itself, so a FIFO cannot stall it; refused just below.
        io_.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (io_.fd < 0) return false;
        struct stat st {};
        if (::fstat(io_.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = static_cast<std::uint64_t>(st.st_size);
        if (::fcntl(io_.fd, F_SETFL, ::fcntl(io_.fd, F_GETFL) & ~O_NONBLOCK) != 0) return false;
        zlib_filefunc64_def functions = FdFunctions(&io_);
        zip_ = unzOpen2_64(path.c_str(), &functions);
        return zip_ != nullptr;
    }
    unzFile Handle() const { return zip_; }
    std::uint64_t FileSize() const { return size_; }

private:
    FdIo io_;
    std::uint64_t size_ = 0;
    unzFile zip_ = nullptr;
};

// Deflate packs at most 1032 bytes into one: no entry of a file unpacks to more than this many
// times the file's size, whatever its header says.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Reads the entry the reader stands on, in chunks, into `sink` (which returns false to stop).
// Before the first chunk, `announce` gets the unpacked size the header gives, once that has
// passed the checks. False on every refusal; `sink` may have been given part of the entry by
// then.
template <class Sink, class Announce>
bool ReadCurrentEntry(unzFile zip, Sink&& sink, Announce&& announce) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.flag & kFlagEncrypted) return false;
    // minizip hands out the packed bytes of a method it cannot unpack (bzip2) as if they were
    // the content, unchecked: only store and deflate are read.
    if (info.compression_method != kMethodStored && info.compression_method != Z_DEFLATED) return false;
    if (info.uncompressed_size > kMaxEntrySize) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    announce(info.uncompressed_size);

    std::unique_ptr<char[]> buffer(new char[kChunk]);
    std::uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.get(), static_cast<unsigned>(kChunk));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > info.uncompressed_size || !sink(buffer.get(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    // A short entry ends without an error from the read: its size tells. The CRC is compared
    // when the entry is closed after all of it was read.
    if (total != info.uncompressed_size) ok = false;
    const int closed = unzCloseCurrentFile(zip);
    return ok && closed == UNZ_OK;
}

// --- writing -------------------------------------------------------------------------------

// Stream buffer that compresses what it is given into the entry open in `zip`, refusing more
// than kMaxEntrySize bytes.
class EntryBuffer : public std::streambuf {
public:
    explicit EntryBuffer(zipFile zip) : zip_(zip), buffer_(new char[kChunk]) {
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
        if (n > kMaxEntrySize - written_) {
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

SaveResult Failure(int entry, std::string reason) { return {false, entry, std::move(reason)}; }

// Writes one entry into the open container; an empty text on success, else what failed.
std::string WriteEntry(zipFile zip, const SaveEntry& entry, const FdIo& io) {
    zip_fileinfo zi = NowInfo();
    // Made on Unix, as a plain file readable by all: other tools then take the name's bytes as
    // they stand (an MS-DOS origin would make them convert it from an OEM code page) and
    // extract the entry with mode 0644.
    zi.external_fa = static_cast<uLong>(S_IFREG | 0644) << 16;
    const uLong flags = AsciiOnly(entry.name) ? 0 : kFlagUtf8Name;
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                0, kVersionMadeByUnix, flags, 0) != ZIP_OK)
        return "cannot start the entry" + (io.err ? ": " + ErrorText(io.err) : std::string());

    EntryBuffer buffer(zip);
    std::ostream os(&buffer);
    bool wrote = false;
    std::string thrown;
    try {
        wrote = entry.write(os);
    } catch (const std::exception& e) {
        thrown = e.what();
    } catch (...) {
        thrown = "an unknown exception";
    }
    // What the buffer refused comes first: the writer's failure is then only its consequence.
    buffer.Flush();
    std::string failure;
    if (buffer.TooLarge())
        failure = "it is larger than 256 MiB";
    else if (buffer.Failed())
        failure = "cannot write it" + (io.err ? ": " + ErrorText(io.err) : std::string());
    else if (!thrown.empty())
        failure = "its writer failed: " + thrown;
    else if (!wrote)
        failure = "its writer failed";
    else if (!os)
        failure = "its writer left the stream failed";
    if (failure.empty() && zipCloseFileInZip(zip) != ZIP_OK)
        failure = "cannot finish it" + (io.err ? ": " + ErrorText(io.err) : std::string());
    return failure;
}

}  // namespace

SaveResult SaveFileEntries(const std::string& path, const std::vector<SaveEntry>& entries) noexcept {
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
        if (!file.Open()) return Failure(-1, file.Error());
        FdIo io;
        io.fd = file.Descriptor();
        zlib_filefunc64_def functions = FdFunctions(&io);
        zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
        if (!zip) return Failure(-1, "cannot start the container " + path);

        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::string failure = WriteEntry(zip, entries[i], io);
            if (!failure.empty()) {
                zipClose(zip, nullptr);  // frees minizip's state; the temporary file is dropped
                return Failure(static_cast<int>(i), "entry " + entries[i].name + ": " + failure);
            }
        }
        if (zipClose(zip, nullptr) != ZIP_OK || io.err)
            return Failure(-1, "cannot finish the container " + path + (io.err ? ": " + ErrorText(io.err) : ""));
        if (!file.Commit()) return Failure(-1, file.Error());
        return {true, -1, {}};
    } catch (const std::exception& e) {
        return Failure(-1, e.what());
    } catch (...) {
        return Failure(-1, "unexpected failure");
    }
}

bool ReadFileEntry(const std::string& path, const std::string& name, std::string& content) noexcept {
    try {
        ZipReader reader;
        if (!reader.Open(path)) return false;
        if (name.empty() || unzLocateFile(reader.Handle(), name.c_str(), 1) != UNZ_OK) return false;
        std::string text;
        const bool ok = ReadCurrentEntry(
            reader.Handle(),
            [&](const char* p, std::size_t n) {
                text.append(p, n);
                return true;
            },
            [&](std::uint64_t declared) {
                // Room for the whole entry at once (a large entry grown step by step is copied
                // over and over); a header that claims more than the file can hold gets no more
                // than that.
                text.reserve(static_cast<std::size_t>(std::min(declared, reader.FileSize() * kMaxDeflateRatio)));
            });
        if (!ok) return false;
        content = std::move(text);
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// Adds (or replaces) one entry of an existing container, rewriting it as a whole.
bool AddEntry(const std::string& path, const std::string& name, std::string_view text) {
    ZipReader old;
    if (!old.Open(path)) return false;
    struct Kept {
        std::string name;
        unz64_file_pos pos;
    };
    std::vector<Kept> kept;
    int rc = unzGoToFirstFile(old.Handle());
    while (rc == UNZ_OK) {
        char entryName[kMaxEntryName + 1] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(old.Handle(), &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return false;
        if (info.size_filename > kMaxEntryName) return false;  // a name we could not write again
        Kept k{entryName, {}};
        if (unzGetFilePos64(old.Handle(), &k.pos) != UNZ_OK) return false;
        if (k.name != name) kept.push_back(std::move(k));
        rc = unzGoToNextFile(old.Handle());
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) return false;

    std::vector<SaveEntry> entries;
    entries.reserve(kept.size() + 1);
    for (Kept& k : kept) {
        entries.push_back({k.name, [&old, pos = k.pos](std::ostream& os) mutable {
                               if (unzGoToFilePos64(old.Handle(), &pos) != UNZ_OK) return false;
                               return ReadCurrentEntry(
                                   old.Handle(), [&](const char* p, std::size_t n) { return WriteText(os, {p, n}); },
                                   [](std::uint64_t) {});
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
