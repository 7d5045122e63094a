// The one reader of a section's model tree, the "data.xml" entry of a document, for the desktop
// program and the command-line runner alike: the header with its rules, then the model's
// sections. Getting the text out of its file (the container, the previous-version reader, a
// plain text file) is the caller's; so is reading the results of a calculated section.
//
// The rules, in order; the first that fails refuses the section:
//  1. the text parses as XML, its elements nest no deeper than kMaxXmlNesting levels
//     (platform/XmlNesting.h; checked before the parser, which recurses once per level, sees
//     it) and its root element is "Korvane";
//  2. "fileVer" (model/DocumentFormat.h) is a whole number, kUnversionedSectionFile when the
//     root has none, and not above kSectionFileVersion;
//  3. the display and the calculation state of the status header are numbers, DISP_CALC and
//     CALC_NONE when missing; a value outside their codes counts as that default, and
//     CALC_RUNNING as CALC_NONE (no calculation runs in a section just read, and a running
//     state would refuse every edit);
//  4. the model's sections read (CMySlide::ReadWriteXml): a missing list, a soil region naming
//     no point or a coordinate that is not valid refuses the section;
//  5. an older version opens in the input state, not calculated, and kLowVersionLine (with the
//     version's two digits, 32 giving 3.2) is appended to the output lines;
//  6. search numbers beyond the search dialog's limits are taken at the limit, each with its
//     line (CSurfaceData::ClampToDialogLimits): the section opens, and the user can mend it.
// The section then stands in the states so found (m_displayState, m_result.Status).
#pragma once

#include <istream>
#include <string>

#include "model/CMySlide.h"
#include "model/DocumentFormat.h"

// Why a section was refused.
enum class SectionRefusal {
    None,          // read
    NotXml,        // the text does not parse as XML, or nests too deep
    NotASection,   // no root element "Korvane"
    BadHeader,     // a version or state that is not a number
    NewerVersion,  // written by a newer program
    Damaged,       // the model's sections cannot be read
};

struct SectionReadResult {
    SectionRefusal refusal = SectionRefusal::None;
    // One line saying why, UTF-8; empty when read. A newer version gives kNewerVersionText.
    std::string reason;
    unsigned fileVer = kUnversionedSectionFile;  // as the header gave it (when it could be read)

    bool Ok() const { return refusal == SectionRefusal::None; }
};

// Parses `text` and reads it into `slide`, which should be freshly built (the data sets are
// filled, not emptied first). After a refusal `slide` may hold part of the text and must not be
// used. Never throws.
SectionReadResult ReadSectionXml(std::istream& text, CMySlide& slide);
// The same from a tree already parsed.
SectionReadResult ReadSectionTree(ptree& tree, CMySlide& slide);

// The refusal of a newer version, as the program has always worded it.
inline constexpr char kNewerVersionText[] = "错误！较高版本文件";
// The output line of an older version: its major and minor digit.
inline constexpr const wchar_t* kLowVersionLine = L">>打开的是%d.%d低版本文件，不导入计算结果，请重新计算。";
