// xfio: the document container of Korvane, a ZIP file of named entries ("data.xml" holds the
// model, "result01.xml" the results of a finished calculation).
//
// Paths are UTF-8 (Linux file names are bytes; any name the file system takes works, Chinese
// included); entry names are matched exactly, case included.
//
// Reading never trusts the file: an entry is refused (false, nothing delivered) when the
// container is missing, is not a regular file or not a ZIP, lacks the entry, when the entry is
// encrypted, stored by a method other than store or deflate, fails its CRC check or does not
// hold the size its header gives, and when it holds more than kMaxEntrySize bytes unpacked. The
// header's size is checked before anything is read, and the data read is counted against it, so
// no allocation follows a size taken from the file unchecked. An entry is found by its whole
// name (one named "data.xml" and more bytes after a NUL is not "data.xml"); sizes and places
// that do not fit 32 bits are taken from the zip64 extra field; the packed data must end exactly
// where its deflate stream ends, unpacking to the declared size, no more (data beyond the
// declared size means the header lied, and the entry is refused).
//
// Saving never damages what is on the disk: the whole container is written to a temporary file
// in the target's folder, flushed, and renamed onto the target only when every entry is written
// (platform/AtomicFile.h). Any failure leaves an existing file byte for byte and nothing new at
// a new path. A replaced file keeps its permission bits; a new one gets 0666 less the umask.
// An entry over kMaxEntrySize is refused at saving, so no save writes a file that reading would
// refuse.
//
// No function throws; every function may be called from several threads at once (on different
// files, or reading one file).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#define XFIO_API __attribute__((visibility("default")))

namespace xfio {

// Largest entry, unpacked, that is read or written: 256 MiB.
inline constexpr std::uint64_t kMaxEntrySize = std::uint64_t{256} * 1024 * 1024;
// Entry names are at most this many bytes (the longest name the reader can look up).
inline constexpr std::size_t kMaxEntryName = 255;

// Writes all of `text` into `os`; false when the stream did not take it.
inline bool WriteText(std::ostream& os, std::string_view text) {
    return static_cast<bool>(os.write(text.data(), static_cast<std::streamsize>(text.size())));
}

// One entry of a container to save. `write` puts the entry's complete content into the stream
// it is given (the stream compresses into the container as it goes); returning false, leaving
// the stream failed, or throwing fails the save. It is called once, in the order of the list.
struct SaveEntry {
    std::string name;  // not empty, at most kMaxEntryName bytes, unique within one save
    std::function<bool(std::ostream&)> write;

    // An entry whose content is the given text, copied into the entry.
    static SaveEntry Text(std::string name, std::string text) {
        return {std::move(name), [t = std::move(text)](std::ostream& os) { return WriteText(os, t); }};
    }
    // An entry whose content is the given text, not copied: it must live until the save ends.
    static SaveEntry View(std::string name, std::string_view text) {
        return {std::move(name), [text](std::ostream& os) { return WriteText(os, text); }};
    }
};

struct SaveResult {
    bool ok = false;
    // The entry (index into the list) that failed; -1 when the save succeeded or the container
    // itself failed (folder missing, target not a regular file, disk full at closing, rename).
    int failedEntry = -1;
    std::string reason;  // what failed, with the system's error text; empty on success
    // The system's error number (errno) of the failure, for a caller that words it in its own
    // language: ENOSPC for a full disk, EFBIG for a file over the size allowed, ENOMEM for a
    // writer that ran out of memory, and so on. 0 on success and for failures without one (a
    // refused name, an entry over the entry limit, a writer that returned false or threw
    // anything but std::bad_alloc).
    int errorNumber = 0;
};

// Writes a new container at `path` holding exactly `entries`, in that order, replacing any file
// there only when all of them are written. An empty list writes an empty container. Names that
// are empty, too long or given twice fail the save before anything is created.
XFIO_API SaveResult SaveFileEntries(const std::string& path, const std::vector<SaveEntry>& entries) noexcept;

// Reads the complete content of entry `name` of the container at `path` into `content` (which
// is replaced). False, with `content` untouched, on any refusal listed above.
XFIO_API bool ReadFileEntry(const std::string& path, const std::string& name, std::string& content) noexcept;

// The two calls above with another largest entry than kMaxEntrySize, so that the limit's edges
// can be shown on small entries; the document calls always take kMaxEntrySize.
XFIO_API SaveResult SaveFileEntriesUpTo(const std::string& path, const std::vector<SaveEntry>& entries,
                                        std::uint64_t limit) noexcept;
XFIO_API bool ReadFileEntryUpTo(const std::string& path, const std::string& name, std::string& content,
                                std::uint64_t limit) noexcept;

// Why ReadFileEntryUpTo refused an entry, for a reader that words its refusals apart.
enum class EntryRefusal {
    None,         // read
    Unreadable,   // no container, no such entry, or an entry that fails a check (damaged)
    TooLarge,     // the entry declares more than the limit: refused from the container's
                  // directory, nothing unpacked
    OutOfMemory,  // memory ran out while the entry was unpacked
};
// ReadFileEntryUpTo, saying why it refused: `why` takes the refusal, and `declared` the unpacked
// size the container's directory gives for the entry (0 when there is none).
XFIO_API bool ReadFileEntryUpTo(const std::string& path, const std::string& name, std::string& content,
                                std::uint64_t limit, EntryRefusal& why, std::uint64_t& declared) noexcept;

}  // namespace xfio

extern "C" {

// Reads entry `entry` of the container at `path` and writes its complete text into `stream` at
// its put position (the caller empties the stream and clears its state first, then parses it
// from its start). False when any argument is null, on every refusal of ReadFileEntry, and when
// the stream takes no more (its state is then failed); on a refusal the stream is left as it
// was.
XFIO_API bool OpenFileXML(const char* path, const char* entry, std::stringstream* stream) noexcept;

// Stores the complete current content of `stream` (all of it, wherever its positions are) as
// entry `entry` of the container at `path`. The stream is not changed. False when any argument
// is null, when the stream has lost data (bad state), and when SaveFileEntries fails; the file
// at `path` is then as it was.
//
// createNew true: the container is made anew with this one entry; any previous file at the path
// is replaced.
// createNew false: the entry is added to the container already at `path`. The container is
// rewritten as a whole by the same rule as any save: a new container holding every entry of the
// existing one, in their order, each read back and checked as OpenFileXML checks it (an entry
// of the same name is dropped, so the new one replaces it), then the new entry last, renamed
// onto the path when complete. When the existing container cannot be read, or any of its
// entries fails the check, nothing is written and false is returned. A document that stores
// several entries together should call SaveFileEntries once instead: two calls leave the first
// entry saved when the second fails.
XFIO_API bool SaveFileXML(const char* path, const char* entry, std::stringstream* stream, bool createNew) noexcept;

}  // extern "C"
