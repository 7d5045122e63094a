// Reading a section for the command-line runner, without the desktop program: the model entry
// "data.xml" of a .kvan container, or that entry's text in a file of its own (the form of the
// sample sections in examples/).
#pragma once

#include <string>

#include "model/CMySlide.h"
#include "model/DocumentFormat.h"

// Reads the section at `path` into `slide`, which should be freshly built. Only a regular file
// is read, and opening it never blocks: a folder, a FIFO or a device (/dev/zero never ends) is
// refused before anything is read. A container is read through xfio; a file that is not a
// container is taken as the entry's XML text when it begins with '<' (after blanks and a UTF-8
// byte-order mark) and holds at most 256 MiB, the most a container's entry may hold (a larger
// one is refused by its size, unread). Then the section reader the desktop program uses
// (model/SectionReader.h), with its refusals and output lines. False, with `error` ("path: why",
// one line), when the file cannot be read, holds no section or is refused; `slide` may then hold
// part of the file and must not be used. Never throws: a failure of the system or of memory
// while reading is such a refusal too.
// The calculation state of the file is not taken over: the section comes back not calculated,
// in the input display state.
bool LoadSectionFile(const std::string& path, CMySlide& slide, std::string& error);
