// "result01.xml", a document's results entry, as text. The text is the results tree's
// (CResultData::ReadWriteXml): the same elements, attributes and order, the property tree
// writer's layout (one tab a level, declared encoding "utf-8"), and every double in the 17-digit
// form that reads back to the same double. What earlier versions wrote ("%f", six decimals)
// reads as it always did.
//
// Its trial list may hold hundreds of thousands of entries (an automatic search at the smallest
// step along a long slope), far too many for a property tree, which spends some 400 bytes on
// each of an entry's twelve nodes. So the writer puts the text straight into the stream that
// packs it, and the reader takes the trial list with a linear parse of its own, allocating only
// the list itself; the rest of the text, small whatever the search, goes through the tree.
// Before either reading the whole text passes the scan every XML text from outside passes
// (platform/XmlNesting.h): no document type, elements nested at most kMaxXmlNesting deep, and a
// text the parser reads to its end; the trial parse follows the parser's reading of markup,
// references and attribute values, so that it finds the list, its entries and their values where
// the tree would.
//
// A document's results are bounded by its section, as read from "data.xml": no run of the section
// leaves more trials than its search settings make (CMySlide::MostTrials), and the rest of the
// results grows with its slices and anchors, not with the search. ResultXmlLimitsFor gives those
// bounds; the reader refuses a text beyond them and the save keeps no results that would not fit
// them, so that whatever is saved reopens whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

class CMySlide;
class CResultData;

// XML nodes (ScanXml's count: each element and attribute, and the XML declaration) of one trial
// list entry: the element and its eleven attributes.
inline constexpr std::size_t kTrialXmlNodes = 12;
// The most bytes one trial entry takes as written (its line, with the largest numbers), with
// room for what earlier versions wrote ("%f" of a large value runs longer).
inline constexpr std::uint64_t kTrialXmlBytes = 1024;
// The fewest: every version writes all eleven attributes, each at least one character long
// ("\t\t<Arc id="0" cx="0" … force="0"/>\n"). No entry of the container holds more trials than
// its size over this, whatever the section's search makes, so that a list of empty elements
// cannot make the reader allocate some 20 times the text.
inline constexpr std::uint64_t kShortestTrialXmlBytes = 91;
// The nodes outside the trial list that any run of a section may leave, before those that grow
// with the section's slice boundaries and anchors: the Info values and the lists' own nodes, and
// room for the slices that crossings with soil and water lines add to the divisions (some
// thousand of them).
inline constexpr std::size_t kResultRestXmlNodes = 200'000;
// Nodes a slice boundary may bring: its slice (42 nodes), its slice line (6) and its parts above
// and below the water table (a polygon of 3 nodes and 3 a point), with room to spare.
inline constexpr std::size_t kBoundaryXmlNodes = 200;
// Nodes an anchor's result takes (30), with room to spare.
inline constexpr std::size_t kAnchorXmlNodes = 64;
// Bytes a node outside the trial list may take as written, on average.
inline constexpr std::uint64_t kRestXmlNodeBytes = 64;

// The run time as the results' sTime shows it: local calendar text "%Y-%m-%d/%H:%M:%S"; empty when
// the time cannot be converted.
std::string ResultTimeText(std::int64_t seconds);

// What a document's "result01.xml" may hold.
struct ResultXmlLimits {
    std::uint64_t trials = 0;     // entries of the trial list
    std::size_t restNodes = 0;    // nodes outside the trial list
    std::size_t nodes = 0;        // nodes of the whole text: restNodes and the trial entries'
    std::uint64_t bytes = 0;      // bytes of the text; never more than the container's entry
};

// The bounds for the results of `section`: its MostTrials (at most what `largestEntry` holds of
// the shortest trial entries), kResultRestXmlNodes and the nodes of
// its slice boundaries (SliceNum for a circular slip surface, the polyline's points for a
// polyline one) and anchors, and the bytes those take, at most `largestEntry` (the container's
// largest entry, xfio::kMaxEntrySize).
ResultXmlLimits ResultXmlLimitsFor(const CMySlide& section, std::uint64_t largestEntry);

// The refusal of results whose reading ran out of memory: too large to read.
inline constexpr const wchar_t* kResultsTooLargeToRead = L"计算结果过大，内存不足，无法读取";

// "计算结果过大：" with the entry's size and the most the section's results may take, for an
// entry refused by its bytes.
std::wstring ResultXmlTooLarge(std::uint64_t bytes, const ResultXmlLimits& limits);

// What WriteResultXml writes for `r`, counted by writing it into nothing.
struct ResultXmlSize {
    std::uint64_t trials = 0;
    std::size_t restNodes = 0;
    std::size_t nodes = 0;
    std::uint64_t bytes = 0;
};
ResultXmlSize MeasureResultXml(const CResultData& r);

// Why results of this size cannot be kept within `limits`, in the program's words
// ("计算结果过大：…"); empty when they fit.
std::wstring ResultXmlMisfit(const ResultXmlSize& size, const ResultXmlLimits& limits);

// Writes the results text of `r` into `os`, as the tree writer writes the tree ReadWriteXml
// builds. A value that is no finite number, which the reader would refuse, is written as the value
// its attribute reads as when missing. False when the stream failed.
bool WriteResultXml(std::ostream& os, const CResultData& r);

// Reading a results text into a block.
struct ResultXmlRead {
    bool ok = false;
    // Why the text was refused, in the program's words, for the line after
    // CKorvaneDoc::kResultsRefusedLine; empty when the refusal has nothing to say to the user (a
    // value that does not read, a list missing: the document is damaged).
    std::wstring why;
};

// Reads `text` into `r` as ReadWriteXml reads the tree of it, within `limits`: refused, with
// `why`, for a document type, nesting beyond kMaxXmlNesting, a text the parser does not read,
// more nodes, trials, or nodes outside the trial list than the limits allow, an attribute given
// twice in a trial entry, and an allocation that fails ("too large"); refused without a reason
// for a value that does not read or a list that is missing. On a refusal `r` holds whatever had
// been read; the caller resets it. Never throws.
ResultXmlRead ReadResultXml(std::string_view text, const ResultXmlLimits& limits, CResultData& r);
