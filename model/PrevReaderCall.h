// The one call into the previous-version reader, for the program's open and soil import and for
// the runner alike. The reader is a shared library beside the program (kPrevReaderLibrary),
// loaded only when a file needs it, asked once through its export
//     bool OpenPrevFile(const char* path, const char* entryName, std::stringstream* out)
// and unloaded right after that call, before the text is parsed. True from it means it has
// emptied `out` and written the whole document XML of the old file into it. The stream crosses
// the library boundary, so the reader is built with this program's compiler and standard library.
#pragma once

#include <sstream>
#include <string>

// File name of the previous-version reader, in the program's own folder.
inline constexpr const char* kPrevReaderLibrary = "libpxfio.so";

enum class PrevReadOutcome {
    Translated,  // `out` holds the old file's document XML
    NotLoaded,   // the library is not beside the program, or cannot be loaded
    NoExport,    // the library lacks OpenPrevFile
    Failed,      // the reader could not translate the file (or threw)
};

// Loads `library` from beside the program, has it translate the "data.in" of the file at
// `nativePath` into `out`, and unloads it. `loadError`, when given, takes the loader's reason
// for NotLoaded.
PrevReadOutcome ReadThroughPrevReader(const std::string& library, const char* nativePath, std::stringstream& out,
                                      std::string* loadError = nullptr);
