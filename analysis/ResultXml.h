// "result01.xml", a document's results entry, as text. The text is the results tree's
// (CResultData::ReadWriteXml): the same elements, attributes and order, the property tree
// writer's layout (one tab a level, declared encoding "utf-8"), and every double in the 17-digit
// form that reads back to the same double. What earlier versions wrote ("%f", six decimals)
// reads as it always did.
//
// Its trial list may hold hundreds of thousands of entries (an automatic search at the smallest
// step along a long slope), and its slice lists tens of thousands (a polyline slip surface of
// many points, soil lines crossing the slip surface at every few centimetres): far too many for
// a property tree, which spends some 400 bytes on each node. So the writer puts the text straight
// into the stream that packs it, and the reader takes every list entry by entry straight from
// the text, allocating only the lists themselves; only the frame around the lists' entries (the
// Info values and the lists' own elements), small whatever the run, goes through the tree.
// Before either reading the whole text passes the scan every XML text from outside passes
// (platform/XmlNesting.h): no document type, elements nested at most kMaxXmlNesting deep, and a
// text the parser reads to its end; the lists are read through the parser's own rules
// (platform/XmlPieces.h), so that their entries and values are found where the tree would find
// them.
//
// What the results cost to read is bounded by their own text, whatever the section says: every
// version writes each entry of a list whole (all its attributes and groups, each value at least
// one character), so a list's text holds at most so many entries of the shortest form
// (kShortest…XmlBytes), and a list claiming more is no list the program wrote. Once read, a
// record takes at most about twice the text of its shortest entry (a slice less than it, a
// trial half as much again, a slice line or a polygon of the smallest ring about twice), so the
// records of a text take at most some twice its bytes: a results entry at the container's
// largest, 256 MiB, takes some 800 MB at the most with its text, whatever it holds.
//
// The section, as read from "data.xml", then checks that the results are what its run could
// have left: no run of the section leaves more trials than its search settings make
// (CMySlide::MostTrials), more slice boundaries than its slicing can make
// (CMySlide::MostSliceBoundaries), more anchor results than it has anchors, more points of slice
// polygons than its slices and its outline and water points can give, and the frame holds the
// same few values whatever the run. ResultXmlLimitsFor gives those bounds, part by part. The
// reader refuses a text beyond its own bytes or beyond any bound of its section before it
// allocates for it, and the save keeps no results the reader would refuse, so that whatever is
// saved reopens whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class CMySlide;
class CResultData;

// What one entry of each list takes as written: its XML nodes (ScanXml's count: each element and
// attribute) and, with room for what earlier versions wrote ("%f" of a large value runs longer),
// its bytes.
inline constexpr std::size_t kTrialXmlNodes = 12;      // the element and its eleven attributes
inline constexpr std::uint64_t kTrialXmlBytes = 1024;
inline constexpr std::size_t kSliceXmlNodes = 42;      // the element, its id, five groups of 35 values
inline constexpr std::uint64_t kSliceXmlBytes = 4096;
inline constexpr std::size_t kAnchorXmlNodes = 30;     // the element, its id, three groups of 25 values
inline constexpr std::uint64_t kAnchorXmlBytes = 3072;
inline constexpr std::size_t kSliceLineXmlNodes = 6;   // the element and its five attributes
inline constexpr std::uint64_t kSliceLineXmlBytes = 512;
inline constexpr std::size_t kPolygonXmlNodes = 3;     // the element, its key and point count
inline constexpr std::uint64_t kPolygonXmlBytes = 128;
inline constexpr std::size_t kPolygonPointXmlNodes = 3;  // the element, x and y
inline constexpr std::uint64_t kPolygonPointXmlBytes = 256;
// The fewest bytes an entry of each list takes as every version writes it: all its attributes
// and groups, each value one character long, and no blank between its tags (a text laid out by
// another writer reads the same). A list whose text is shorter than its entries at these sizes
// is refused (with room for a few entries written shorter still, kShortEntriesXmlRoom).
// A trial: <Arc id="0" cx="0" cy="0" r="0" Fs="0" sx="0" sy="0" ex="0" ey="0" order="0" force="0"/>.
// No entry of the container holds more trials than its size over this, whatever the section's
// search makes.
inline constexpr std::uint64_t kShortestTrialXmlBytes = 88;
// A slice: its id and the five groups of its 35 values. Read, it takes 288 bytes: less.
inline constexpr std::uint64_t kShortestSliceXmlBytes = 332;
// An anchor result: its id and the three groups of its 25 values.
inline constexpr std::uint64_t kShortestAnchorXmlBytes = 231;
// A slice line: <Line id="0" gx="0" gy="0" sx="0" sy="0"/>.
inline constexpr std::uint64_t kShortestSliceLineXmlBytes = 42;
// A slice polygon as the program writes it: the closed ring of a triangle at the least, its key,
// its point count and four points; a point: <Point x="0" y="0"/>.
inline constexpr std::uint64_t kPolygonTagsXmlBytes = 29;  // <Poly key="0" num="4"></Poly>
inline constexpr std::uint64_t kShortestPolygonPointXmlBytes = 20;
inline constexpr std::size_t kFewestPolygonPoints = 4;
inline constexpr std::uint64_t kShortestPolygonXmlBytes =
    kPolygonTagsXmlBytes + kFewestPolygonPoints * kShortestPolygonPointXmlBytes;
// Room in each list's text for entries written shorter than the forms above (an attribute left
// out by hand): a few kilobytes of text, which cannot make more than some hundred kilobytes of
// records.
inline constexpr std::uint64_t kShortEntriesXmlRoom = 4096;
// Room in each list for what is not an entry (a comment, text, a foreign element): nothing the
// program writes.
inline constexpr std::size_t kListSlackXmlNodes = 64;
// The most attributes a start tag inside a list may have: an entry the program writes has a few
// dozen. A tag of more is refused by their count before any of them is looked at, so that a tag
// of millions costs no record of each (the check for an attribute given twice keeps one).
inline constexpr std::size_t kMostResultXmlAttributes = 1024;
// The frame of the text, outside the lists' entries: the declaration, the root, the Info values
// and the six list elements, some forty nodes and a kilobyte as written, whatever the run.
inline constexpr std::size_t kResultFrameXmlNodes = 1000;
inline constexpr std::uint64_t kResultFrameXmlBytes = 64 * 1024;
// The slice polygons of a run: the parts of each slice's column inside the slope body above and
// below the water table. Above the water, a part of a column lies between the slip surface or the
// water table and the slope surface, below it between the slip surface and the water table, so a
// column has one part on each side but where the outline or the water table turns inside it; a
// part's points are the column's corners, the crossings of its sides with the outline and water
// lines, and the outline and water points within the slice's x range, and each ring closes with
// its first point again. A point lies within the range of at most two slices. So a run's
// polygons and their points are at most these many for each slice and for each point of the
// section's outline and water table, with room to spare (a run writes about 2 polygons and 10
// points a slice).
inline constexpr std::uint64_t kPolygonsPerSlice = 4;
inline constexpr std::uint64_t kPolygonsPerOutlinePoint = 4;
inline constexpr std::uint64_t kPolygonPointsPerSlice = 32;
inline constexpr std::uint64_t kPolygonPointsPerOutlinePoint = 16;

// The run time as the results' sTime shows it: local calendar text "%Y-%m-%d/%H:%M:%S"; empty when
// the time cannot be converted.
std::string ResultTimeText(std::int64_t seconds);

// What a document's "result01.xml" may hold.
struct ResultXmlLimits {
    std::uint64_t trials = 0;         // entries of the trial list
    std::uint64_t boundaries = 0;     // slice lines; the slices are fewer
    std::uint64_t anchors = 0;        // anchor results
    std::uint64_t polygons = 0;       // slice polygons above and below the water table together
    std::uint64_t polygonPoints = 0;  // their points
    std::size_t frameNodes = kResultFrameXmlNodes;      // nodes and bytes outside the lists'
    std::uint64_t frameBytes = kResultFrameXmlBytes;    // contents
    std::size_t nodes = 0;            // nodes of the whole text: the frame's and each list's
    std::uint64_t bytes = 0;          // bytes of the text; never more than the container's entry
    // The least critical index the results may name; above it, the index must name a trial read.
    // 0 for a circle search; -1 for a polyline, whose run names its one surface so.
    int leastCritical = 0;
};

// No node the scan counts takes fewer bytes of its text than this: markup "<!>", an element's
// start tag "<a>" or "<a/>" (an entry of any list takes 7 bytes or more), an attribute a="". A
// text holds no more entries of a list, nor nodes, than its bytes over this.
inline constexpr std::uint64_t kFewestXmlBytesANode = 3;

// The bounds for the results of `section`: its MostTrials (at most what `largestEntry` holds of
// the shortest trial entries), its MostSliceBoundaries, its anchors, the polygons and their
// points of its slices and of its outline and water points (none of a water table the run
// refuses), the nodes of the frame and of each list's entries, and the bytes those take, at most
// `largestEntry` (the container's largest entry, xfio::kMaxEntrySize).
// Given the size of the text to be judged (`textBytes`: the entry's size in the container, or
// the size of the text a save writes), a polyline's crossings are counted only until the slice
// boundaries pass the nodes a text of that size can have (of a size beyond `largestEntry`, which
// is refused for its size alone, as one of `largestEntry`): beyond that, no list and no count of
// nodes the text can hold comes near any bound, so the text is judged as against the whole count,
// and the count stops where such a text needs it to, not where two lines doubling back across each
// other do (millions of crossings for a results entry of some kilobytes). Without it, the whole.
ResultXmlLimits ResultXmlLimitsFor(const CMySlide& section, std::uint64_t largestEntry,
                                   std::optional<std::uint64_t> textBytes = std::nullopt);

// The refusal of results whose reading ran out of memory: too large to read.
inline constexpr const wchar_t* kResultsTooLargeToRead = L"计算结果过大，内存不足，无法读取";

// "计算结果过大：" with the entry's size and the most the section's results may take, for an
// entry refused by its bytes.
std::wstring ResultXmlTooLarge(std::uint64_t bytes, const ResultXmlLimits& limits);

// What WriteResultXml writes for `r`, counted by writing it into nothing.
struct ResultXmlSize {
    std::uint64_t trials = 0;
    std::uint64_t slices = 0;
    std::uint64_t sliceLines = 0;
    std::uint64_t anchors = 0;
    std::uint64_t polygons = 0;       // above and below the water table together
    std::uint64_t polygonPoints = 0;
    std::size_t frameNodes = 0;       // nodes outside the lists' entries
    std::uint64_t frameBytes = 0;
    std::size_t nodes = 0;
    std::uint64_t bytes = 0;
    int critical = 0;                 // the critical index written
    // The bytes of each list's contents, between its start and end tags: what its entries take
    // of the text. The polygons' of both lists together.
    std::uint64_t trialBytes = 0;
    std::uint64_t sliceBytes = 0;
    std::uint64_t anchorBytes = 0;
    std::uint64_t sliceLineBytes = 0;
    std::uint64_t polygonBytes = 0;
};
ResultXmlSize MeasureResultXml(const CResultData& r);

// Why results of this size cannot be kept within `limits`, in the program's words
// ("计算结果过大：…"), or would be refused for lists longer than their text holds (never for
// what the program writes); empty when they fit.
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
// `why`, for more bytes than the limits allow, a document type, nesting beyond kMaxXmlNesting, a
// text the parser does not read, more nodes than the whole text, a list or the frame may hold,
// more entries in a list than the limits allow, more entries in a list than its text holds of
// their shortest form (kShortest…XmlBytes), an attribute given twice, a value or a list
// given twice where one is read, a critical index that names no trial read, and an allocation
// that fails ("too large"); refused without a reason for a value that does not read or a list
// that is missing. On a refusal `r` holds whatever had been read; the caller resets it. Never
// throws.
ResultXmlRead ReadResultXml(std::string_view text, const ResultXmlLimits& limits, CResultData& r);
