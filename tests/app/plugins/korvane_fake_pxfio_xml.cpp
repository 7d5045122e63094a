// A stand-in for the previous-version reader that translates: its "old format" is the document
// XML itself, kept in the entry the caller names. Like the real reader it leaves the stream
// untouched when it fails, and on success empties it and writes the whole XML.
#include <sstream>
#include <string>

#include "xfio/xfio.h"

extern "C" __attribute__((visibility("default"))) bool OpenPrevFile(const char* path, const char* entryName,
                                                                    std::stringstream* out) {
    std::string text;
    if (!path || !entryName || !out || !xfio::ReadFileEntry(path, entryName, text) || text.empty()) return false;
    out->str(std::string());
    out->clear();
    *out << text;
    return true;
}
