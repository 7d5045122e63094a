/*
 * Writes a file's new content to a hidden temporary file created exclusively beside the target,
 * then renames it over the target. Open resolves a symbolic link, requires the target to be a
 * regular file or absent, creates the temporary file and copies an existing target's permission
 * bits onto it. Write sends bytes through the descriptor, and Commit flushes, closes, renames and
 * then flushes the folder. The descriptor fd_ and the path temp_ are the shared state, set only
 * between a successful Open and the end of Commit or Discard. Discard, also run by the destructor,
 * removes any temporary file left, and every failure records a message and errno through Fail.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Longest part of the target's name that goes into the temporary name: a folder entry holds at
// most 255 bytes, and the rest of the name takes 15.
constexpr std::size_t kMaxNameInTemp = 200;
// How many random names Open tries while each one is already taken before it gives up.
constexpr int kNameAttempts = 100;

std::string RandomLetters(std::size_t n) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Each thread seeds its own generator once, so objects used on different threads share no
    // generator state.
    thread_local std::mt19937_64 gen{std::random_device{}()};
    // sizeof counts the terminating NUL, so the last index is sizeof - 2: the 62 characters give
    // indices 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kLetters) - 2);
    std::string s(n, ' ');
    for (char& c : s) c = kLetters[pick(gen)];
    return s;
}

std::string ErrorText(int err) { return std::generic_category().message(err); }

}  // namespace

AtomicFile::AtomicFile(fs::path target, mode_t newFileMode)
    : target_(std::move(target)), newFileMode_(newFileMode) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(const std::string& what, int err) {
    error_ = what + ": " + ErrorText(err);
    errorNumber_ = err;
    return false;
}

bool AtomicFile::Open() {
    Discard();
    error_.clear();
    errorNumber_ = 0;
    struct stat st {};
    // lstat looks at the link itself; only a link is made canonical, so the rename replaces the
    // file it names and the link stays.
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path resolved = fs::canonical(target_, ec);
        if (!ec) target_ = std::move(resolved);  // a dangling link is replaced by the file
    }
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        error_ = target_.string() + ": not a regular file";
        return false;
    }
    // An absent target is allowed and becomes a new file; any other stat failure, such as a
    // permission error, ends Open.
    if (!exists && errno != ENOENT) return Fail(target_.string(), errno);

    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    std::string name = target_.filename().string();
    // A longer name is replaced by "file", so a 230-byte name gives a temporary name like
    // ".file.Ab3xYz09.tmp".
    if (name.size() > kMaxNameInTemp) name = "file";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp_ = folder / ("." + name + "." + RandomLetters(8) + ".tmp");
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode_);
        // Only a name clash tries again; any other error leaves the loop with fd_ below zero.
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        // errno is saved first because clearing the path and building the message may change it.
        const int err = errno;
        temp_.clear();
        return Fail("cannot create a file in " + folder.string(), err);
    }
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type
    // bits of st_mode.
    if (exists && ::fchmod(fd_, st.st_mode & 07777) != 0) {
        const int err = errno;
        Discard();
        return Fail("cannot keep the permissions of " + target_.string(), err);
    }
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t n) {
    if (fd_ < 0) {
        error_ = "write to a file that is not open";
        errorNumber_ = 0;
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t done = ::write(fd_, p, n);
        if (done < 0) {
            // An interrupted write is retried as it was; a partial write advances p and reduces n
            // by the bytes written.
            if (errno == EINTR) continue;
            return Fail("cannot write " + temp_.string(), errno);
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) {
        error_ = "commit of a file that is not open";
        errorNumber_ = 0;
        return false;
    }
    int err = 0;
    std::string what;
    // The first error wins: a close failure is recorded only when fsync succeeded, and the rename
    // runs only when neither failed.
    if (::fsync(fd_) != 0) {
        err = errno;
        what = "cannot flush " + temp_.string();
    }
    // close may report a write-back failure that fsync did not see (network file systems).
    if (::close(fd_) != 0 && err == 0) {
        err = errno;
        what = "cannot close " + temp_.string();
    }
    // The descriptor is marked closed whatever close returned, so Discard never closes it a second
    // time.
    fd_ = -1;
    if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        err = errno;
        what = "cannot replace " + target_.string();
    }
    if (err != 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return Fail(what, err);
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder's entry; a folder that cannot be
    // flushed (some file systems refuse) does not undo a completed replacement.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    // The folder is opened only to flush its entry; a failure to open or flush it is ignored.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Because fd_ and temp_ are reset, a second call, or the destructor after Commit, does
    // nothing.
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}
