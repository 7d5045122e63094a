// Plain CAD geometry as the program exchanges it with CAD programs: entity records, and the
// "entities" text, the XML form of a list of them.
//
// The records are a faithful image of what a source holds; they judge nothing. Whoever uses
// them applies its own rules (the paste, for instance, takes a polyline only from 2 points up).
// Readers of other forms (exchange/DxfReader.h) produce the same records, so a drawing read from
// any source is handled by one code path, and a writer of any form starts from them.
//
// The entities text:
//
//     <?xml version="1.0" encoding="utf-8"?>
//     <entities version="1.0">
//         <polyline><Point x="0.000000" y="0.000000"/><Point x="10.000000" y="5.000000"/></polyline>
//         <line><Point x="…" y="…"/><Point x="…" y="…"/></line>
//         <spline><FitPoint x y/>… <CtrlPoint x y/>… <Knot>0.5</Knot>…
//                 <StartTangent x y z/> <EndTangent x y z/></spline>
//         <arc><Center x0 y0/><Radius>r</Radius><Start x y/><End x y/>
//              <Startangle>rad</Startangle><Endangle>rad</Endangle><Text>1.234</Text></arc>
//         <circle><Center x0 y0/><Radius>r</Radius></circle>
//         <text><Point x y/><Text>label</Text></text>
//     </entities>
//
// Element and attribute names are case-sensitive; numbers are decimal text with a point.
// Drawing units; angles in radians, counter-clockwise from +x.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/XmlText.h"
#include "spline/Bezal.h"

struct CadPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const CadPoint&) const = default;
};

// "polyline" or "line": points in drawing order. A closed figure repeats its first point at the
// end; the record has no closed flag.
struct CadPolyline {
    std::vector<CadPoint> points;
    bool line = false;  // written as "line" (two points by convention), else "polyline"
    bool operator==(const CadPolyline&) const = default;
};

// "spline": what a CAD program knows of one spline. Either list may be empty. A tangent that the
// source does not give is absent (not a zero vector).
struct CadSpline {
    std::vector<CadPoint> fitPoints;
    std::vector<CadPoint> ctrlPoints;
    std::vector<double> knots;
    std::optional<CadPoint> startTangent;
    std::optional<CadPoint> endTangent;
    bool operator==(const CadSpline&) const = default;
};

// "arc" or "circle". Readers of the paste use the centre and the radius only: an arc counts as
// its full circle. For an arc, the start and end points and angles describe the drawn part,
// counter-clockwise from start to end, angles in [0, 2π).
struct CadArc {
    CadPoint centre;
    double radius = 0.0;
    bool circle = false;        // written as "circle" (centre and radius only), else "arc"
    CadPoint start;
    CadPoint end;
    double startAngle = 0.0;    // radians
    double endAngle = 0.0;
    std::wstring text;          // an arc's label ("Text"); empty: none written
    bool operator==(const CadArc&) const = default;
};

// "text": a label at an insertion point.
struct CadText {
    CadPoint at;
    std::wstring text;
    bool operator==(const CadText&) const = default;
};

using CadEntity = std::variant<CadPolyline, CadSpline, CadArc, CadText>;

// Where the records of a reader came from, for the report of a paste: each record's kind as its
// source names it ("LWPOLYLINE", "LINE", … of a DXF) and its layer, and the entities the reader
// met and made no record of. Every kind and every layer is named once, in `kinds` and `layers`;
// records and groups refer to the names by their index, so that millions of records on one layer
// hold one copy of its name.
struct CadSource {
    std::uint32_t kind = 0;   // index into CadOrigins::kinds
    std::uint32_t layer = 0;  // index into CadOrigins::layers
    bool operator==(const CadSource&) const = default;
};
// Entities of one kind and layer that a reader met and made no record of.
struct CadSkipped {
    std::uint32_t kind = 0;
    std::uint32_t layer = 0;
    int count = 0;
    bool operator==(const CadSkipped&) const = default;
};
struct CadOrigins {
    std::vector<std::string> kinds;
    std::vector<std::string> layers;
    std::vector<CadSource> sources;   // one per record; none for a source without layers
    std::vector<CadSkipped> skipped;  // in the order first met, each kind and layer once
    // The records (their indices, increasing) of polylines whose arcs the records cannot hold:
    // each arc is there as its chord, the straight segment between its ends.
    std::vector<std::size_t> chords;
};

// The spline library samples a curve about one drawing unit apart, at most this many points
// (spline/Bezal.h).
inline constexpr std::size_t kSplineMaxSamples = kBezalMaxSamples;
// A curve through fit points is sampled as at most this many times as long as the polygon of its
// points. Its knots are the chord lengths, so the curve runs along the polygon: over many
// adversarial point sets the samples stayed below twice the polygon.
inline constexpr double kFitCurveStretch = kBezalFitStretch;

// The most points a paste samples `spline` to through the spline library, its lengths taken
// `scale` times (metres in a drawing unit): 0 when it has no data for the library (3 fit points,
// or 3 control points and 3 knots); else one for each unit of the curve's length and its two
// ends, at most kSplineMaxSamples. The length is the control polygon's, and kFitCurveStretch
// times the polygon of the fit points; with data for both, the larger, as a paste samples either.
// The library never takes more (spline/Bezal.h: one sample fewer, which absorbs the rounding of
// a length summed from scaled points), wherever the knots lie. Cheap: a paste counts it before
// any sample is taken.
std::size_t SplineSampleBound(const CadSpline& spline, double scale = 1.0);

// The entities of one drawing or one copy, in the order their source holds them.
using CadEntities = std::vector<CadEntity>;

// The highest "version" attribute the reader accepts; the writer writes "1.0".
inline constexpr double kEntitiesTextMaxVersion = 1.01;

enum class EntitiesTextStatus {
    Ok,
    NotXml,          // not well-formed XML, more than kEntitiesTextMaxBytes bytes, nested deeper
                     // than kEntitiesTextMaxDepth, holding more than kEntitiesTextMaxNodes nodes,
                     // holding a document type (<!DOCTYPE) or an attribute given twice in an
                     // element, or too large for the memory there is to read it
    NoEntities,      // well-formed, but the root element is not "entities"
    VersionTooNew,   // "version" above kEntitiesTextMaxVersion
};

// Elements nested deeper than this are refused before the XML parser sees the text: the parser
// recurses once per level and a text of a few hundred kilobytes of open tags would overflow the
// stack. The text itself needs 3 levels.
inline constexpr int kEntitiesTextMaxDepth = 64;

// Texts of more nodes than this (ScanXml: elements, attributes, other markup) are refused
// before the parser sees them: the parser and the tree spend some 400 bytes on a node, so a copy
// of millions of points would take gigabytes before any limit of the paste could look at it.
// Whatever a copy brings goes into a section, and a section's text holds at most 1,000,000 nodes
// (kMaxSectionXmlNodes, model/SectionReader.h) at 8 nodes a stored point (entered and relative):
// no section holds more than 125,000 points. The text spends 3 nodes on a point (its element, x
// and y) and one on each entity, so those points as two-point lines, the costliest form at 3.5
// nodes a point, take 437,500 nodes. Twice that leaves room for what a copy holds beside the
// lines a paste takes (texts, arcs, the drawing's other layers); rounded up, 1,000,000 nodes,
// some 400 MB to read at the bound. The program's own result drawing (at most 500 slices, and
// some 15 nodes a picked circle) stays far below it.
inline constexpr std::size_t kEntitiesTextMaxNodes = 1'000'000;

// Texts of more bytes than this are refused before anything else is looked at: the node bound
// does not see bytes, and a text of one attribute of hundreds of megabytes is a few nodes. The
// plug-in writes a point in 57 bytes at the widest coordinates (two tabs, "%f" of -1e9 for x
// and y): the points the node bound lets through, 333,332 in one polyline, take 19 MB, and a
// copy with fewer points carries fewer bytes. 32 MiB leaves room for other indentation, line
// ends and more decimals; reading takes at most some 100 MB for the text besides the nodes.
inline constexpr std::size_t kEntitiesTextMaxBytes = std::size_t{32} * 1024 * 1024;

// The limits an entities text is read with (platform/XmlText.h).
inline constexpr XmlTextLimits kEntitiesTextLimits{kEntitiesTextMaxNodes, kEntitiesTextMaxDepth, kEntitiesTextMaxBytes};

// True when the first element of `text` (after an optional byte-order mark, white space, the XML
// declaration, processing instructions, comments and a document type), as the XML parser would
// read it (FirstXmlElement, platform/XmlNesting.h), is named "entities". Says nothing of the rest
// of the text: a cheap test of what a text wants to be.
bool IsEntitiesText(std::string_view text);

// Reads an entities text (UTF-8) into `out`, which is emptied first; on a status other than Ok
// it stays empty. Reading rules:
// - the root element must be "entities"; its "version" reads as a number, 1.0 when absent or not
//   a number, and the text is refused above kEntitiesTextMaxVersion;
// - every child element of the root named in the table above becomes one record, in document
//   order; any other element, attribute or content is ignored;
// - "polyline" and "line" keep all their "Point" children (none, one or many); a "spline" its
//   "FitPoint", "CtrlPoint", "Knot", "StartTangent" and "EndTangent" children in any order (the
//   last tangent element of a kind wins; "z" is ignored); "arc" and "circle" their "Center",
//   "Radius", "Start", "End", "Startangle", "Endangle" and "Text"; "text" its "Point" and "Text".
//   Each of these last is one value: given twice it refuses the text (NotXml; `xml` Repeated,
//   naming it: "entities/circle[2]/Radius");
// - a number that is absent reads as 0;
// - an element holding a number that is present but does not read as a finite number ("abc",
//   "nan", "inf", "1e400", "") makes no record: a point moved to 0 would be a wrong drawing.
//   Each such element is appended to `refused` (when given; emptied first), in document order.
// `xml`, when given, takes the outcome of the XML reading (platform/XmlText.h): on NotXml, which
// check refused the text, with its figures; memory that runs out while the records are made
// refuses the text too (NotXml, OutOfMemory).
// Never throws.
struct EntitiesTextRefusal {
    std::string element;  // "polyline", "line", "spline", "arc", "circle" or "text"
    int index = 0;        // its place among the root's elements that make records, from 1
    std::string value;    // the first text in it that is no number (at most 40 bytes)
    bool operator==(const EntitiesTextRefusal&) const = default;
};
EntitiesTextStatus ReadEntitiesText(std::string_view text, CadEntities& out,
                                    std::vector<EntitiesTextRefusal>* refused = nullptr, XmlTextRead* xml = nullptr);

// The entities text of `entities`: UTF-8, declaration with encoding "utf-8", one tab per level,
// root "entities" with version "1.0", every number "%f" (six decimals, a point whatever the
// locale). An arc's children are written in the order Center, Radius, Start, End, Startangle,
// Endangle and, when it has one, Text; a circle writes Center and Radius only; a spline writes
// its fit points, control points, knots, then the tangents it has (z="0.000000").
std::string WriteEntitiesText(const CadEntities& entities);
