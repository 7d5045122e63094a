// The previous-version reader's one export: an old document (a ZIP archive holding the text
// entry "data.in") converted into the current document XML, in the caller's stream.
//
// The program loads this library only for a file whose "data.xml" cannot be read, calls the
// export once and unloads the library right after it, so nothing the call makes outlives it: the
// archive is closed, the container and the text are gone, and no exception leaves the export.
// A standard string stream crosses the boundary, so the library is built with the program's
// compiler and standard library. Only the export is visible; the copies of the program's code
// linked in here stay private to the library.
#include <unzip.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "prevreader/CMySlide.h"

namespace {

// The reader takes an entry in chunks of this many bytes, and an entry's name into a buffer of
// this many bytes.
constexpr unsigned kChunk = 256;
constexpr size_t kNameBuffer = 256;
// An old document's text is tens of kilobytes; one that unpacks to more than this is damaged or
// built to exhaust memory, and is not read on. The records made from a text take up to about
// twenty times its size (a region point key of two bytes gives an int and a copied point), so
// this bounds the memory of a conversion too.
constexpr size_t kMaxTextSize = size_t{16} * 1024 * 1024;

// The DOS directory attribute among an entry's external attributes.
constexpr uLong kDirectoryAttribute = 0x10;

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// A folder entry: the directory attribute (with or without others, as ZIP tools of other
// systems write it) or a name ending in '/'. It holds no text and is passed over.
bool IsDirectory(const unz_file_info64& info, const char* name) {
    const bool nameIsFolder = info.size_filename > 0 && info.size_filename <= kNameBuffer &&
                              name[info.size_filename - 1] == '/';
    return (info.external_fa & kDirectoryAttribute) != 0 || nameIsFolder;
}

// The entry's name is `wanted`, byte for byte. The name buffer is terminated only when the name
// is shorter than it, so the length minizip reports decides.
bool NameIs(const unz_file_info64& info, const char* name, const char* wanted) {
    const size_t length = std::strlen(wanted);
    return info.size_filename == length && length <= kNameBuffer && std::memcmp(name, wanted, length) == 0;
}

// The whole text of the current entry. False when it does not open, a read fails (damaged data),
// it is longer than kMaxTextSize, or its CRC does not match what the archive says: a text cut
// short or changed can still parse, and must not become a document.
bool ReadEntryText(unzFile zip, std::string& text) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    char chunk[kChunk];
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(zip, chunk, kChunk);
        if (n == 0) break;
        if (n < 0 || text.size() + static_cast<size_t>(n) > kMaxTextSize) {
            ok = false;
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    // After the whole entry the close compares the CRC (UNZ_CRCERROR on a mismatch).
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    return ok && closed;
}

// Reads the current entry as an old document and, when it is one, writes its XML into `out`.
bool ConvertEntry(unzFile zip, std::stringstream& out) {
    std::string text;
    if (!ReadEntryText(zip, text)) return false;
    std::istringstream in(std::move(text));
    pxfio::CMySlide slide;
    if (!slide.ReadPrevText(in)) return false;
    return slide.WriteXml(out);
}

bool OpenPrev(const char* archivePath, const char* entryName, std::stringstream& out) {
    ZipHandle zip(unzOpen64(archivePath));
    if (!zip) return false;  // missing, unreadable, or no ZIP archive
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK || global.number_entry == 0) return false;
    // The walk ends at the named entry, at the last one, or where the central directory cannot
    // be read on: a damaged entry count cannot make it run past the archive's real entries.
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info{};
        char name[kNameBuffer];
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, kNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (!IsDirectory(info, name) && NameIs(info, name, entryName)) return ConvertEntry(zip.get(), out);
        if (i + 1 < global.number_entry && unzGoToNextFile(zip.get()) != UNZ_OK) return false;
    }
    return false;
}

}  // namespace

// True when the archive at `archivePath` (the file system's bytes) holds an entry named exactly
// `entryName` whose text is a complete old document: `out` then holds the whole document XML
// from its beginning, its earlier text gone. False in every other case, `out` untouched (text,
// positions and error state).
extern "C" __attribute__((visibility("default"))) bool OpenPrevFile(const char* archivePath, const char* entryName,
                                                                    std::stringstream* out) {
    if (!archivePath || !entryName || !out) return false;
    try {
        return OpenPrev(archivePath, entryName, *out);
    } catch (...) {
        // bad_alloc, or anything else: the caller learns only that the file was not converted,
        // and its stream is as it was (WriteXml changes it last, by a move that does not throw).
        return false;
    }
}
