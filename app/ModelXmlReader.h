// The model XML of a document file, as the document's open and the soil table's import read it:
// the container's entry "data.xml", or, when the file has none that can be read, the
// translation of its "data.in" by the previous-version reader.
//
// The previous-version reader is called through model/PrevReaderCall.h.
#pragma once

#include <QString>

#include <sstream>
#include <string>

#include "app/CUserPrompts.h"
#include "model/PrevReaderCall.h"

// The texts of a failed previous-version read, and of a model too large to read; the open and
// the soil import word them apart.
struct PrevReaderTexts {
    QString notFound;  // the reader is not beside the program (or cannot be loaded)
    QString noExport;  // the reader lacks OpenPrevFile
    QString failed;    // the reader could not translate the file
    QString tooLarge;  // "data.xml" larger than a section may be; a line with the reason follows

    // "错误！无法找到libpxfio.so文件", "打开文件失败！代码I11", "打开文件失败！代码O02",
    // "打开文档失败。"
    static PrevReaderTexts ForOpen();
    // The same library text, "导入文件失败！代码I11", "导入文件失败！代码O02", "导入文件失败！"
    static PrevReaderTexts ForImport();
    // These texts, each followed by a line with `path`: which file could not be read, when
    // several are opened at once (the command line, a drop, a hand-over).
    PrevReaderTexts WithPath(const QString& path) const;
};

// Empties `stream` and clears its state, then reads the model XML of the document at `path`
// into it: the entry "data.xml" through the container library, else OpenPrevFile of
// `readerLibrary` (a bare file name beside the program; tests name their own) with "data.in".
// Only a regular file goes to either reader (app/ReadableFile.h): anything else is refused with
// `texts.failed`, the text of a file that is no document. A "data.xml" that is larger than
// kMaxSectionXmlBytes (model/SectionReader.h) is refused by the size the container gives, before
// any of it is unpacked, with `texts.tooLarge` and the line that says so (SectionTooLargeText),
// and so is one that memory runs out on while it is unpacked (kSectionOutOfMemoryText); such a
// file goes to no other reader.
// True: the stream holds the complete XML text, to be parsed from its start. False: one of the
// texts has been shown through `prompts` (none when the container read fails and the reader
// succeeds) and the stream's content is not to be used. A reader that throws counts as one that
// could not translate the file. Never throws.
bool ReadModelXml(const QString& path, std::stringstream& stream, const PrevReaderTexts& texts,
                  CUserPrompts& prompts, const std::string& readerLibrary = kPrevReaderLibrary);
