// A file replaced as a whole or not at all.
//
// The new content goes to a temporary file created exclusively in the target's folder (named
// "." + the target's name + "." + random letters + ".tmp"). Commit flushes it to the disk and
// renames it onto the target, so a reader sees the old file or the complete new one, never a
// mixture, and any failure before the rename leaves the old file byte for byte and nothing new
// at a new path. Without a successful Commit (Discard, destruction) the temporary file is
// removed.
//
// Permissions: an existing target keeps its permission bits; a new file gets `newFileMode` less
// the process umask, as any file the program creates. A target that is a symbolic link is
// resolved first: the link stays and the file it names is replaced.
//
// Usage:
//     AtomicFile file(path);
//     if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Commit())
//         report(file.Error());
//
// Not for several threads at once on one object; distinct objects are independent.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target, mode_t newFileMode = 0666);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False (Error() says why) when the target's folder does not
    // exist or takes no new file, or when the target exists and is not a regular file.
    bool Open();
    // The temporary file, open for reading and writing at its current position; -1 when not
    // open. Callers may seek and write through it; Commit flushes whatever it holds.
    int Descriptor() const { return fd_; }
    // Writes all n bytes at the current position. False (Error()) on a failed write.
    bool Write(const void* data, std::size_t n);
    // Flushes the temporary file to the disk, closes it and renames it onto the target. False
    // (Error()) when any step fails; the temporary file is then removed and the target is as
    // it was. An AtomicFile commits at most once.
    bool Commit();
    // Drops the temporary file; the target is left as it was.
    void Discard();

    const std::filesystem::path& Target() const { return target_; }
    const std::string& Error() const { return error_; }
    // The system's error number (errno) behind Error(); 0 when the failure had none (a target
    // that is not a regular file, a file not open) or nothing failed.
    int ErrorNumber() const { return errorNumber_; }

private:
    bool Fail(const std::string& what, int err);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    mode_t newFileMode_;
    int fd_ = -1;
    std::string error_;
    int errorNumber_ = 0;
};
