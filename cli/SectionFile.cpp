#include "cli/SectionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <sstream>
#include <utility>

#include "model/SectionReader.h"
#include "model/PrevReaderCall.h"
#include "xfio/xfio.h"

namespace {

// A section's text, on its own or as the container's entry, is read up to the most a section may
// hold: a larger one is no section the program could have saved, and is refused before any of it
// is read.
constexpr std::uint64_t kMaxSectionText = kMaxSectionXmlBytes;
constexpr std::size_t kChunk = 64 * 1024;

std::string SystemError(int err) { return std::strerror(err); }

// What a file of this mode is, when it is not a regular file.
std::string NotRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) return SystemError(EISDIR);
    const char* kind = S_ISFIFO(mode)                    ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "of an unknown kind";
    return std::string("not a regular file (") + kind + ")";
}

// A descriptor closed when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens `path` for reading as a regular file. The open does not block (a FIFO would wait for a
// writer for ever); what is not a regular file (a folder, a FIFO, a device such as /dev/zero,
// which never ends) is refused before anything is read.
bool OpenRegularFile(const std::string& path, Descriptor& file, std::uint64_t& size, std::string& error) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        error = SystemError(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = SystemError(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegularReason(st.st_mode);
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

std::string TooLarge(std::uint64_t size) { return SectionTooLargeReason("the file", size); }

// The whole of the open regular file, at most kMaxSectionText bytes (a file that grows while it
// is read is cut off there and refused).
bool ReadText(const Descriptor& file, std::uint64_t size, std::string& text, std::string& error) {
    if (size > kMaxSectionText) {
        error = TooLarge(size);
        return false;
    }
    text.reserve(static_cast<std::size_t>(size));
    char buffer[kChunk];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = SystemError(errno);
            return false;
        }
        if (n == 0) return true;
        if (text.size() + static_cast<std::size_t>(n) > kMaxSectionText) {
            error = TooLarge(text.size() + static_cast<std::size_t>(n));
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// A plain entry text begins, after a byte-order mark and blanks, with its XML declaration or root.
bool LooksLikeXml(const std::string& text) {
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    return i < text.size() && text[i] == '<';
}

// The model XML of a document of an earlier version, through the previous-version reader
// beside the program: loaded for this one call and unloaded right after it, as the desktop
// program does. False with `error` when the reader cannot be loaded, lacks its export or cannot
// translate the file (which is then no document of any version).
bool ReadEarlierVersion(const std::string& path, std::stringstream& stream, std::string& error) {
    const std::string noEntry = std::string("no readable \"") + kSectionDataEntry +
                                "\" entry, and the previous-version reader " + kPrevReaderLibrary;
    std::string loadError;
    switch (ReadThroughPrevReader(kPrevReaderLibrary, path.c_str(), stream, &loadError)) {
    case PrevReadOutcome::Translated: return true;
    case PrevReadOutcome::NotLoaded: error = noEntry + " cannot be loaded: " + loadError; return false;
    case PrevReadOutcome::NoExport: error = noEntry + " lacks OpenPrevFile"; return false;
    case PrevReadOutcome::Failed: break;
    }
    error = std::string("not a Korvane document (no readable \"") + kSectionDataEntry +
            "\" entry, nor an earlier version's \"data.in\")";
    return false;
}

// LoadSectionFile without its guard; `error` without the path.
bool Load(const std::string& path, CMySlide& slide, std::string& error, bool& earlier) {
    Descriptor file;
    std::uint64_t size = 0;
    if (!OpenRegularFile(path, file, size, error)) return false;
    std::stringstream stream;
    xfio::EntryRefusal why = xfio::EntryRefusal::None;
    std::uint64_t declared = 0;
    if (std::string entry; xfio::ReadFileEntryUpTo(path, kSectionDataEntry, entry, kMaxSectionText, why, declared)) {
        stream.str(std::move(entry));
    } else if (why == xfio::EntryRefusal::TooLarge) {
        // Refused by the size the container gives, nothing unpacked; no earlier version either.
        error = SectionTooLargeReason(kSectionDataEntry, declared);
        return false;
    } else if (why == xfio::EntryRefusal::OutOfMemory) {
        error = std::string(kSectionDataEntry) + " is too large to read: out of memory";
        return false;
    } else {
        std::string text;
        if (!ReadText(file, size, text, error)) return false;
        if (LooksLikeXml(text)) {
            stream.str(std::move(text));
        } else {
            stream.str(std::string());
            stream.clear();
            if (!ReadEarlierVersion(path, stream, error)) return false;
            earlier = true;
        }
    }
    stream.seekg(0);
    const SectionReadResult read = ReadSectionXml(stream, slide);
    if (!read.Ok()) {
        error = read.reason;
        return false;
    }
    // The runner calculates anew: whatever state the file was saved in.
    slide.m_result.Status = CALC_NONE;
    slide.m_displayState = DISP_CALC;
    return true;
}

}  // namespace

bool LoadSectionFile(const std::string& path, CMySlide& slide, std::string& error, bool* earlierVersion) {
    std::string why;
    bool ok = false;
    bool earlier = false;
    try {
        ok = Load(path, slide, why, earlier);
    } catch (const std::bad_alloc&) {
        why = "too large to read: out of memory";
    } catch (const std::exception& e) {
        why = std::string("cannot be read: ") + e.what();
    } catch (...) {
        why = "cannot be read";
    }
    if (!ok) error = path + ": " + why;
    if (earlierVersion) *earlierVersion = ok && earlier;
    return ok;
}
