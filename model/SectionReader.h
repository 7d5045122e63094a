// The one reader of a section's model tree, the "data.xml" entry of a document, for the desktop
// program and the command-line runner alike: the header with its rules, then the model's
// sections. Getting the text out of its file (the container, the previous-version reader, a
// plain text file) is the caller's; so is reading the results of a calculated section.
//
// The rules, in order; the first that fails refuses the section:
//  1. the text is no more than kMaxSectionXmlBytes bytes, holds no document type declaration and
//     no more than kMaxSectionXmlNodes nodes (elements, attributes and other markup, counted
//     before the parser sees it: the parser and the tree spend some hundreds of bytes on each, so
//     a few megabytes of empty elements would take gigabytes), parses as XML, its elements nest
//     no deeper than kMaxXmlNesting levels (platform/XmlNesting.h; checked before the parser,
//     which recurses once per level, sees it), no element gives an attribute twice, and its root
//     element is "Korvane"; memory that runs out while it is read refuses it as too large;
//  2. "fileVer" (model/DocumentFormat.h) is a whole number, kUnversionedSectionFile when the
//     root has none, and not above kSectionFileVersion;
//  3. the display and the calculation state of the status header are whole numbers (ParseInt,
//     the rule of every whole number of the document), DISP_CALC and CALC_NONE when missing; a value outside their codes counts as that default, and
//     CALC_RUNNING as CALC_NONE (no calculation runs in a section just read, and a running
//     state would refuse every edit);
//  4. the model's sections read (CMySlide::ReadWriteXml): a missing list, a soil region naming
//     no point, a soil region's outline that visits a point again before it closes or holds more
//     ids than its section's points allow (CSoilPolygon::ReadWriteXml), or a coordinate that is
//     not valid refuses the section (Damaged). So does a value
//     that is present but no number of its type (model/PersistKit.h: an int a whole number
//     within int's range, a double a finite number, a bool 1, 0, true or false; blanks around
//     allowed), with a reason naming the value and quoting its text (BadNumber): the value at
//     Korvane/Ground/OriginPoints/Point[3]/@x "abc" is not a finite number; a missing value
//     takes its read default. So does a stored code outside its set (model/KorvaneCodes.h: the
//     sliding direction, stress method, slip-surface type, search mode, calculation purpose,
//     given-circle state and seismic intensity; BadCode): the sliding direction "2" is not one
//     of 0, 1; and a value outside the range its dialog or table allows (model/SectionLimits.h:
//     Fst, SliceNum, the pull-out safety factor K, the seismic coefficients, a soil's values and
//     an anchor's lengths, spacing, capacity and diameter; OutOfRange): the slice count "3" is
//     outside 5-500, the cohesion of soil "粘土" "-1" is below 0; so does a name longer than
//     kMaxXmlNameLength characters (OutOfRange). An element or attribute that the header or the
//     model reads as one value, given twice, refuses the section with its place (Repeated):
//     Korvane/Setting/SliceNum is given twice;
//  5. an older version opens in the input state, not calculated, and kLowVersionLine (with the
//     version's two digits, 32 giving 3.2) is appended to the output lines;
//  6. the methods that run are settled (CSetting::TakeOfferedMethods): a stored main and check
//     method pair that the surface type and purpose do not offer gives way to the pair stored
//     for the surface type, with its line; when that changes the main method of a calculated
//     section, its results (left by the other method) are not taken: it opens in the input
//     state, not calculated, and kMethodResultsNotTaken ends the line;
//  7. values beyond a dialog's clamp are taken at its limit, each with its line: friction angles
//     (CSoilData::ClampToDialogLimits), the anchors' normal-force factors (CAnchorData), negative
//     load values (CPntLoadData, CDistLoadData) and the search numbers (CSurfaceData): the section
//     opens, and the user can mend it; a polyline slip surface that runs backwards in x is
//     straightened and fitted again as the paste does it (CMySlide::StraightenStoredPolyline),
//     with its line; when a vertex of a calculated polyline section moved, its results (of
//     another surface) are not taken, as in 6.
//
// The reason is English, for the command-line runner; the window words the same refusal in
// Chinese (SectionRefusalText), from the details the result carries.
// The section then stands in the states so found (m_displayState, m_result.Status).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "model/CMySlide.h"
#include "model/DocumentFormat.h"
#include "model/PersistKit.h"
#include "platform/XmlText.h"

// Why a section was refused.
enum class SectionRefusal {
    None,          // read
    TooLarge,      // more bytes or XML nodes than any section holds, or more than memory takes
    NotXml,        // the text does not parse as XML, nests too deep or holds a document type
    NotASection,   // no root element "Korvane"
    BadHeader,     // a version or state that is not a number
    NewerVersion,  // written by a newer program
    Damaged,       // the model's sections cannot be read
    BadCode,       // a stored code outside its set
    BadNumber,     // a value present but no number of its type
    OutOfRange,    // a value outside the range its dialog allows, a name too long
    Repeated,      // an element or attribute read as one value is given more than once
};

// What made a section Damaged.
enum class SectionDamage {
    Other,           // anything else the reading threw (out of memory, say)
    MissingElement,  // a list or element the model requires is missing: `place` names it
    BadCoordinate,   // a coordinate that is not a finite number within kMaxCoordinate
    UnknownPoint,    // a soil region names a point the section does not hold
    RegionOutline,   // a soil region's outline that no build forms: `outline` says how
};

struct SectionReadResult {
    SectionRefusal refusal = SectionRefusal::None;
    // One line saying why, UTF-8 and in English; empty when read. A newer version gives
    // kNewerVersionText.
    std::string reason;
    unsigned fileVer = kUnversionedSectionFile;  // as the header gave it (when it could be read)

    // The details the window words its refusal from (SectionRefusalText):
    XmlTextRead text;         // TooLarge, NotXml: the text check's outcome
    XmlRefusedValue value;    // BadHeader, BadCode, BadNumber, OutOfRange: the value refused
    SectionDamage damage = SectionDamage::Other;  // Damaged
    std::string place;        // Damaged by a missing element: where it belongs ("Korvane/SoilList");
                              // Repeated: what is repeated ("Korvane/Seismic/Info/@seismicFh")
    RegionOutlineFault outline;  // Damaged by a region's outline
    std::size_t times = 0;    // Repeated: how often it is given

    bool Ok() const { return refusal == SectionRefusal::None; }
};

// The refusal as the window words it, in Chinese, on one line: "文档中的圆弧条分块数为"3"，超出
// 允许范围5-500". Empty for a section read. Every refusal kind has its wording here, so a new
// kind cannot reach the window in the runner's English.
std::wstring SectionRefusalText(const SectionReadResult& r);

// Parses `text` and reads it into `slide`, which should be freshly built (the data sets are
// filled, not emptied first). After a refusal `slide` may hold part of the text and must not be
// used. A string stream read from its start gives its text up to the parser, which rewrites it
// where it lies: the stream is empty afterwards. Never throws.
SectionReadResult ReadSectionXml(std::istream& text, CMySlide& slide);
// The same from a tree already parsed.
SectionReadResult ReadSectionTree(ptree& tree, CMySlide& slide);

// The most XML nodes (ScanXml) a section text may hold. Reading costs some 400 bytes a node
// besides about twice the text: the worst text accepted (64 MiB in a million nodes) takes some
// 650 MB, a million empty elements some 400 MB, and a section of soil lines at the bound some
// 460 MB and one to three seconds.
// The program keeps to it where data comes in: the pastes and the plug-in's stream
// (CMySlide::ImportPolyline, ImportArchive) count the nodes the section will write
// (SectionXmlNodes, model/SectionSize.h) and refuse, changing nothing, what would go past it, so
// that every section they build opens again. The count goes by the points a section holds,
// derived ones included: a point of a list is 4 nodes (an element with its id, x and y); a soil
// line's point 8 (entered, and relative to the data origin) and, as a point of the soil regions
// built from the lines, 5 more and about 0.1 for its places in the regions' outlines (30 ids to
// an element): 13 in all, so some 75,000 soil-line points fit, 37 pasted lines of 2,000 points,
// ten times and more what a slope section drawn from a survey holds. The lines' crossings count
// too: a hatch pasted as soil lines, whose crossings alone would pass the bound, is refused
// before its regions are built (SoilLinePointBudget). Loads and anchors take 6 to 12 nodes an
// entry, a line load one entry for each surface segment under it.
// Bytes: the largest section of national-grid coordinates the paste lets in takes 14 bytes a node
// (13.7 MB); a node of the program's writing takes at most some 26 (a point with ten-digit
// coordinates: 77 bytes for 4 nodes; a region's point with its places in the outlines), so at
// the bound data.xml stays near 26 MB besides the texts of names, far below kMaxSectionXmlBytes.
inline constexpr std::size_t kMaxSectionXmlNodes = 1'000'000;

// The most bytes of XML a section text may hold, "data.xml" of a document or a text of its own:
// checked before the text is unpacked or read (an entry that declares more is refused from the
// container's directory, and one whose data runs past what it declares is refused at that point
// while it is unpacked), so nothing larger is ever held. The program writes a point stored
// (an element and three attributes, six decimals) in some 50 to 70 bytes, 13 to 17 bytes a
// node: kMaxSectionXmlNodes nodes of points take under 20 MB, and a region's outline of 4,999
// point ids some 30 KB more. 64 MiB leaves three times that for what else a section may hold.
// Reading costs about twice the text besides the nodes (kMaxSectionXmlNodes). The soil table's
// import reads the same texts and takes the same bound.
inline constexpr std::size_t kMaxSectionXmlBytes = std::size_t{64} * 1024 * 1024;

// The refusal of a section text of `bytes` bytes, more than kMaxSectionXmlBytes, `what` naming
// the text: for the runner "data.xml is too large: 209715200 bytes, more than a section may hold
// (67108864 bytes, 64 MiB)", for the window "文档过大：data.xml共209715200字节，剖面最多67108864
// 字节（64 MiB）". `bytes` 0: a size not known, only that it is larger (the count is left out).
std::string SectionTooLargeReason(const std::string& what, std::uint64_t bytes);
std::wstring SectionTooLargeText(const std::string& what, std::uint64_t bytes);

// The window's words for a section that memory ran out on while it was read.
inline constexpr wchar_t kSectionOutOfMemoryText[] = L"文档过大：内存不足，无法读取";
// That refusal (TooLarge, its text check OutOfMemory), for a reader that ran out of memory
// around the section reader.
SectionReadResult SectionOutOfMemory();

// The refusal of a newer version, as the program has always worded it.
inline constexpr char kNewerVersionText[] = "错误！较高版本文件";
// What ends the methods' line (rule 6) when the results of a calculated section are set aside.
inline constexpr const wchar_t* kMethodResultsNotTaken = L"；文档中的计算结果未读取，请重新计算。";

// The output line of an older version: its major and minor digit.
inline constexpr const wchar_t* kLowVersionLine = L">>打开的是%d.%d低版本文件，不导入计算结果，请重新计算。";
