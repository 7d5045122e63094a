// Reading a section for the command-line runner, without the desktop program: the model entry
// "data.xml" of a .kvan container, that entry's text in a file of its own (the form of the
// sample sections in examples/), or a document of an earlier version through the
// previous-version reader.
#pragma once

#include <string>

#include "model/CMySlide.h"
#include "model/DocumentFormat.h"

// Reads the section at `path` into `slide`, which should be freshly built. Only a regular file
// is read, and opening it never blocks: a folder, a FIFO or a device (/dev/zero never ends) is
// refused before anything is read. A container is read through xfio, its "data.xml" no larger
// than kMaxSectionXmlBytes (model/SectionReader.h: a larger one is refused by the size the
// container gives, nothing unpacked); a file that is not a container holds at most as much (a larger one
// is refused by its size, unread), and is taken as the entry's XML text when it begins with '<'
// (after blanks and a UTF-8 byte-order mark). Any other file goes to the previous-version
// reader (libpxfio.so, loaded from the running program's own folder, as the desktop program
// does), which translates a document of an earlier version, the entry "data.in" of a
// ZIP archive, into the current model XML; *earlierVersion (when given) then becomes true. Then
// the section reader the desktop program uses (model/SectionReader.h), with its refusals and
// output lines (an earlier version's kLowVersionLine among them). False, with `error`
// ("path: why", one line), when the file cannot be read, holds no section or is refused, the
// reader missing or refusing the file included; `slide` may then hold part of the file and must
// not be used. Never throws: a failure of the system while reading is such a refusal too, and
// memory that runs out refuses the file as too large to read.
// The calculation state of the file is not taken over: the section comes back not calculated,
// in the input display state.
bool LoadSectionFile(const std::string& path, CMySlide& slide, std::string& error,
                     bool* earlierVersion = nullptr);
