#include "analysis/ResultXml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <map>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CResultData.h"
#include "model/CMySlide.h"
#include "model/PersistKit.h"
#include "platform/Text.h"
#include "platform/XmlNesting.h"
#include "platform/XmlPieces.h"
#include "platform/XmlText.h"

namespace {

// ---- sizes ------------------------------------------------------------------------------------

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                        : a * b;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The critical index of results that name none.
constexpr int kNoCritical = -2;

// Bytes as the lines about sizes show them: "45.2MB".
std::wstring Megabytes(std::uint64_t bytes) { return Format(L"%.1fMB", static_cast<double>(bytes) / (1024.0 * 1024.0)); }

// ---- writing ----------------------------------------------------------------------------------

constexpr std::size_t kChunk = std::size_t{1} << 16;  // written to the stream in pieces of this size

// The text as the tree writer lays it out, written into a stream or only counted: its bytes and
// the nodes ScanXml finds in it (each element, attribute and the declaration; an element's text
// counted too, so that the count is never below the scan's).
class XmlOut {
public:
    explicit XmlOut(std::ostream* os) : m_os(os) {
        if (m_os) m_buffer.reserve(2 * kChunk);
    }

    void Put(std::string_view s) {
        m_bytes += s.size();
        if (!m_os) return;
        m_buffer.append(s);
        if (m_buffer.size() >= kChunk) Flush();
    }
    bool Flush() {
        if (m_os && !m_buffer.empty()) {
            if (m_ok) m_ok = static_cast<bool>(m_os->write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size())));
            m_buffer.clear();
        }
        return m_ok;
    }

    void Declaration() {
        Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
        ++m_nodes;
    }
    // "<name" one tab a level in.
    void Open(int level, std::string_view name) {
        Put(std::string_view("\t\t\t\t", static_cast<std::size_t>(level)));
        Put("<");
        Put(name);
        ++m_nodes;
    }
    void Attr(std::string_view name, std::string_view value) {
        Put(" ");
        Put(name);
        Put("=\"");
        Put(value);
        Put("\"");
        ++m_nodes;
    }
    void Attr(std::string_view name, std::int64_t value) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Attr(name, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    // A double in the 17-digit form ("%.17g"); one that is no finite number as `def`, the value
    // the attribute reads as when missing.
    void Attr(std::string_view name, double value, double def) {
        char text[32];
        const auto end =
            std::to_chars(text, text + sizeof text, std::isfinite(value) ? value : def, std::chars_format::general, 17).ptr;
        Attr(name, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    void EndEmpty() { Put("/>\n"); }
    void EndOpen() { Put(">\n"); }
    void Close(int level, std::string_view name) {
        Put(std::string_view("\t\t\t\t", static_cast<std::size_t>(level)));
        Put("</");
        Put(name);
        Put(">\n");
    }
    // An element holding only text: "<name>text</name>", "<name/>" without text. The values
    // written are numbers, "true", "false" and the run time's digits: none needs escaping.
    void Leaf(int level, std::string_view name, std::string_view text) {
        Open(level, name);
        if (text.empty()) {
            EndEmpty();
            return;
        }
        Put(">");
        Put(text);
        ++m_nodes;
        Put("</");
        Put(name);
        Put(">\n");
    }
    void Leaf(int level, std::string_view name, std::int64_t value) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Leaf(level, name, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    void Leaf(int level, std::string_view name, bool value) {
        Leaf(level, name, std::string_view(value ? "true" : "false"));
    }

    std::size_t Nodes() const { return m_nodes; }
    std::uint64_t Bytes() const { return m_bytes; }

private:
    std::ostream* m_os;
    std::string m_buffer;
    bool m_ok = true;
    std::size_t m_nodes = 0;
    std::uint64_t m_bytes = 0;
};

// ---- the entries' values ------------------------------------------------------------------------

// One value of a list entry: an attribute, with the value it reads as when missing. A double is a
// member of the record, or a coordinate of one of its points; an int a member.
template <class T>
struct Field {
    constexpr Field(std::string_view n, double T::*m, double d) : name(n), real(m), def(d) {}
    constexpr Field(std::string_view n, CPntStr T::*p, double CPntStr::*c, double d)
        : name(n), point(p), coord(c), def(d) {}
    constexpr Field(std::string_view n, int T::*m, int d) : name(n), whole(m), def(d) {}

    double* Real(T& r) const { return real ? &(r.*real) : point ? &((r.*point).*coord) : nullptr; }
    double Real(const T& r) const { return real ? r.*real : (r.*point).*coord; }

    std::string_view name;
    double T::*real = nullptr;
    CPntStr T::*point = nullptr;
    double CPntStr::*coord = nullptr;
    int T::*whole = nullptr;
    double def;
};

// A child element of an entry holding values of its own ("Base", "Force", …).
template <class T>
struct Group {
    std::string_view name;
    std::span<const Field<T>> fields;
};

// What an entry holds: its own attributes and its groups, in the order they are written. Reading
// follows the tree's: the entry's own attributes and those of a group present take their read
// defaults when missing; a group missing (only the first of a name is read) leaves its values as
// the record's constructor made them.
template <class T>
struct Record {
    std::string_view name;
    std::span<const Field<T>> own;
    std::span<const Group<T>> groups;
};

using Arc = CScanArcInfo;
constexpr Field<Arc> kTrialFields[] = {
    {"id", &Arc::id, -1},
    {"cx", &Arc::centre, &CPntStr::x, -1.0}, {"cy", &Arc::centre, &CPntStr::y, -1.0},
    {"r", &Arc::r, -1.0}, {"Fs", &Arc::Fs, -1.0},
    {"sx", &Arc::start, &CPntStr::x, -1.0}, {"sy", &Arc::start, &CPntStr::y, -1.0},
    {"ex", &Arc::end, &CPntStr::x, -1.0}, {"ey", &Arc::end, &CPntStr::y, -1.0},
    {"order", &Arc::order, -1}, {"force", &Arc::force, -1.0},
};
constexpr Record<Arc> kTrial{"Arc", kTrialFields, {}};

using Slice = CSliceForceInfo;
constexpr Field<Slice> kSliceId[] = {{"id", &Slice::id, 0}};
constexpr Field<Slice> kSliceBase[] = {{"w", &Slice::w, 0}, {"b", &Slice::b, 0}, {"dl", &Slice::dl, 0},
                                       {"c", &Slice::c, 0}, {"fi", &Slice::fi, 0}, {"alf", &Slice::alf, 0},
                                       {"dalf", &Slice::dalf, 0}, {"psi", &Slice::psi, 1}, {"m", &Slice::m, 0}};
constexpr Field<Slice> kSliceForce[] = {{"U", &Slice::U, 0},   {"dT", &Slice::dT, 0}, {"dR", &Slice::dR, 0},
                                        {"T", &Slice::T, 0},   {"R", &Slice::R, 0},   {"dF", &Slice::dF, 0},
                                        {"dP", &Slice::dP, 0}, {"dFs", &Slice::dFs, 0}};
constexpr Field<Slice> kSliceSeismic[] = {{"Qv", &Slice::Qv, 1},     {"Qh", &Slice::Qh, 0},
                                          {"MQhc", &Slice::MQhc, 0}, {"LQhc", &Slice::LQhc, 0},
                                          {"MQhn", &Slice::MQhn, 0}, {"LQhn", &Slice::LQhn, 0}};
constexpr Field<Slice> kSliceLoad[] = {{"Pv", &Slice::Pv, 0},     {"Ph", &Slice::Ph, 0},
                                       {"MPhc", &Slice::MPhc, 1}, {"LPhc", &Slice::LPhc, 0},
                                       {"MPhn", &Slice::MPhn, 0}, {"LPhn", &Slice::LPhn, 0}};
constexpr Field<Slice> kSliceAnchor[] = {{"AFv", &Slice::AFv, 0},   {"AFh", &Slice::AFh, 0},
                                         {"AFnr", &Slice::AFnr, 0}, {"AFtr", &Slice::AFtr, 0},
                                         {"AMnc", &Slice::AMnc, 0}, {"AMnn", &Slice::AMnn, 0}};
constexpr Group<Slice> kSliceGroups[] = {{"Base", kSliceBase},     {"Force", kSliceForce}, {"Seismic", kSliceSeismic},
                                         {"Load", kSliceLoad},     {"Anchor", kSliceAnchor}};
constexpr Record<Slice> kSlice{"Slice", kSliceId, kSliceGroups};

using Anchor = CAnchorResultInfo;
constexpr Field<Anchor> kAnchorId[] = {{"id", &Anchor::id, 0}};
constexpr Field<Anchor> kAnchorBase[] = {{"slice", &Anchor::slice, 0}, {"EBL", &Anchor::EBL, 0}, {"D", &Anchor::D, 0},
                                         {"Kn", &Anchor::Kn, 0},       {"BC", &Anchor::BC, 0},   {"TC", &Anchor::TC, 0},
                                         {"Angle", &Anchor::Angle, 0}, {"BA", &Anchor::BA, 0},   {"PS", &Anchor::PS, 0}};
constexpr Field<Anchor> kAnchorForce[] = {{"F", &Anchor::F, 0},     {"Fv", &Anchor::Fv, 0},   {"Fh", &Anchor::Fh, 0},
                                          {"Fn", &Anchor::Fn, 0},   {"Fnr", &Anchor::Fnr, 0}, {"Ftr", &Anchor::Ftr, 0},
                                          {"Mnc", &Anchor::Mnc, 0}, {"Mnn", &Anchor::Mnn, 0}};
constexpr Field<Anchor> kAnchorPoint[] = {
    {"cx", &Anchor::c, &CPntStr::x, 0}, {"cy", &Anchor::c, &CPntStr::y, 0}, {"sx", &Anchor::s, &CPntStr::x, 0},
    {"sy", &Anchor::s, &CPntStr::y, 0}, {"mx", &Anchor::m, &CPntStr::x, 0}, {"my", &Anchor::m, &CPntStr::y, 0},
    {"ex", &Anchor::e, &CPntStr::x, 0}, {"ey", &Anchor::e, &CPntStr::y, 0}};
constexpr Group<Anchor> kAnchorGroups[] = {{"Base", kAnchorBase}, {"Force", kAnchorForce}, {"Point", kAnchorPoint}};
constexpr Record<Anchor> kAnchor{"Anchor", kAnchorId, kAnchorGroups};

using Line = CTwoPntInfo;
constexpr Field<Line> kLineFields[] = {
    {"id", &Line::id, 0},
    {"gx", &Line::groundPoint, &CPntStr::x, 0}, {"gy", &Line::groundPoint, &CPntStr::y, 0},
    {"sx", &Line::slipPoint, &CPntStr::x, 0},   {"sy", &Line::slipPoint, &CPntStr::y, 0},
};
constexpr Record<Line> kLine{"Line", kLineFields, {}};

// A polygon's point: x and y, 0 when missing.
constexpr Field<CPntStr> kPolygonPoint[] = {{"x", &CPntStr::x, 0.0}, {"y", &CPntStr::y, 0.0}};

// ---- the shortest entries ---------------------------------------------------------------------

// The bytes of attributes each one character long: ` name="0"`.
template <class T>
constexpr std::uint64_t ShortestAttributes(std::span<const Field<T>> fields) {
    std::uint64_t n = 0;
    for (const Field<T>& f : fields) n += 1 + f.name.size() + 4;
    return n;
}

// An entry with its attributes and groups at their shortest, without blanks: `<name …/>`, or
// `<name …>` with each group as `<group …/>` and `</name>`.
template <class T>
constexpr std::uint64_t ShortestEntry(const Record<T>& r) {
    std::uint64_t n = 1 + r.name.size() + ShortestAttributes(r.own);
    if (r.groups.empty()) return n + 2;
    n += 1;
    for (const Group<T>& g : r.groups) n += 1 + g.name.size() + ShortestAttributes(g.fields) + 2;
    return n + 2 + r.name.size() + 1;
}

static_assert(ShortestEntry(kTrial) == kShortestTrialXmlBytes);
static_assert(ShortestEntry(kSlice) == kShortestSliceXmlBytes);
static_assert(ShortestEntry(kAnchor) == kShortestAnchorXmlBytes);
static_assert(ShortestEntry(kLine) == kShortestSliceLineXmlBytes);
static_assert(ShortestEntry(Record<CPntStr>{"Point", kPolygonPoint, {}}) == kShortestPolygonPointXmlBytes);
// <Poly key="0" num="4"> and </Poly>: the tags the writer puts around a polygon's points.
static_assert(1 + 4 + (1 + 3 + 4) + (1 + 3 + 4) + 1 + 2 + 4 + 1 == kPolygonTagsXmlBytes);
// A slice read takes no more than its shortest text: the list a text of slices makes is smaller
// than the text.
static_assert(sizeof(CSliceForceInfo) <= kShortestSliceXmlBytes);

// ---- writing the lists ----------------------------------------------------------------------

template <class T>
void WriteFields(XmlOut& out, std::span<const Field<T>> fields, const T& r) {
    for (const Field<T>& f : fields) {
        if (f.whole)
            out.Attr(f.name, std::int64_t{r.*f.whole});
        else
            out.Attr(f.name, f.Real(r), f.def);
    }
}

// An entry one level inside its list: "<name …/>", or with its groups one level further in.
template <class T>
void WriteEntry(XmlOut& out, const Record<T>& record, const T& r) {
    out.Open(2, record.name);
    WriteFields(out, record.own, r);
    if (record.groups.empty()) {
        out.EndEmpty();
        return;
    }
    out.EndOpen();
    for (const Group<T>& g : record.groups) {
        out.Open(3, g.name);
        WriteFields(out, g.fields, r);
        out.EndEmpty();
    }
    out.Close(2, record.name);
}

// The lists' contents, between each list's start and end tags: what the reader takes out of
// the frame, and the bytes of each list (the polygons' of both lists together).
struct Contents {
    std::size_t nodes = 0;
    std::uint64_t bytes = 0;
    std::uint64_t trials = 0, slices = 0, anchors = 0, sliceLines = 0, polygons = 0;
};

// A list element with its count: "<name num="n">" and its entries, or "<name num="0"/>". Its
// contents are added to `contents`, and their bytes to `listBytes`: the entries, the line end
// after the start tag and the tab before the end tag.
template <class Entries>
void List(XmlOut& out, std::string_view name, std::size_t count, Contents& contents, std::uint64_t& listBytes,
          Entries&& entries) {
    out.Open(1, name);
    out.Attr("num", static_cast<std::int64_t>(count));
    if (count == 0) {
        out.EndEmpty();
        return;
    }
    out.EndOpen();
    const std::size_t nodes = out.Nodes();
    const std::uint64_t bytes = out.Bytes() - 1;
    entries();
    contents.nodes += out.Nodes() - nodes;
    contents.bytes += out.Bytes() + 1 - bytes;
    listBytes += out.Bytes() + 1 - bytes;
    out.Close(1, name);
}

template <class T>
void WriteList(XmlOut& out, std::string_view name, const Record<T>& record, const std::vector<T>& v,
               Contents& contents, std::uint64_t& listBytes) {
    List(out, name, v.size(), contents, listBytes, [&] {
        for (const T& r : v) WriteEntry(out, record, r);
    });
}

void WritePolygons(XmlOut& out, std::string_view name, const std::multimap<int, std::vector<CPntStr>>& polys,
                   Contents& contents) {
    List(out, name, polys.size(), contents, contents.polygons, [&] {
        for (const auto& [key, points] : polys) {
            out.Open(2, "Poly");
            out.Attr("key", std::int64_t{key});
            out.Attr("num", static_cast<std::int64_t>(static_cast<int>(points.size())));
            if (points.empty()) {
                out.EndEmpty();
                continue;
            }
            out.EndOpen();
            for (const CPntStr& p : points) {
                out.Open(3, "Point");
                out.Attr("x", p.x, 0.0);
                out.Attr("y", p.y, 0.0);
                out.EndEmpty();
            }
            out.Close(2, "Poly");
        }
    });
}

// The whole text; `contents` gets what the lists' contents take of it.
bool WriteText(XmlOut& out, const CResultData& r, Contents& contents) {
    out.Declaration();
    out.Open(0, "Result");
    out.EndOpen();
    out.Open(1, "Info");
    out.EndOpen();
    out.Leaf(2, "sTime", ResultTimeText(r.runTime));
    out.Leaf(2, "Time", r.runTime);
    out.Leaf(2, "Status", std::int64_t{r.Status.load()});
    out.Leaf(2, "MinFs", std::int64_t{r.GetCritical()});
    out.Leaf(2, "SurfaceOption", std::int64_t{r.SurfaceOption});
    out.Leaf(2, "Center", r.DispCenter != 0);
    out.Leaf(2, "CenValue", r.DispCenValue != 0);
    out.Leaf(2, "Arc", r.DispArc != 0);
    out.Leaf(2, "CenterLine", r.DispCenterLine != 0);
    out.Leaf(2, "CalPurpose", std::int64_t{r.CalPurpose});
    out.Leaf(2, "MostNum", std::int64_t{r.DispMostNum});
    // Only a stopped search has it: a complete one is written as before stops were recorded.
    if (r.stoppedAt) out.Leaf(2, "StoppedAt", FormatFull17(std::isfinite(*r.stoppedAt) ? *r.stoppedAt : 0.0));
    out.Close(1, "Info");

    WriteList(out, "ScanArcList", kTrial, r.scanArcs, contents, contents.trials);
    WriteList(out, "SliceList", kSlice, r.slices, contents, contents.slices);
    WriteList(out, "AnchorList", kAnchor, r.anchorResults, contents, contents.anchors);
    WriteList(out, "SliceLine", kLine, r.sliceLines, contents, contents.sliceLines);
    WritePolygons(out, "UpWaterPolyList", r.upWaterPolys, contents);
    WritePolygons(out, "DownWaterPolyList", r.downWaterPolys, contents);
    out.Close(0, "Result");
    return out.Flush();
}

// ---- reading ----------------------------------------------------------------------------------

// The lists, in the order they are written, with the name of their entries.
enum ListIndex { kTrials, kSlices, kAnchors, kSliceLines, kUpPolygons, kDownPolygons, kListCount };
constexpr const char* kListNames[kListCount] = {"ScanArcList", "SliceList",       "AnchorList",
                                                "SliceLine",   "UpWaterPolyList", "DownWaterPolyList"};
constexpr const char* kEntryNames[kListCount] = {"Arc", "Slice", "Anchor", "Line", "Poly", "Poly"};

// Levels of elements in the text: the root, a list, an entry and what an entry holds.
constexpr std::size_t kRootLevel = 1, kListLevel = 2, kEntryLevel = 3, kGroupLevel = 4;

// A start tag that, inside a polygon, is one of its points.
bool IsPolygonPoint(const XmlPieces& start) { return start.Level() == kGroupLevel && start.Name() == "Point"; }

// A list of the first element named Result at the top level, as the tree's path
// "Result.<list>" finds it when the text gives each once: the first child of that name.
struct ListPlace {
    bool found = false;
    std::size_t from = 0, to = 0;  // its contents
    std::size_t nodes = 0;         // the nodes of its contents
    std::uint64_t entries = 0;     // its children named as its entries
    std::uint64_t points = 0;      // a polygon list: the children named Point of its entries
};

// The nodes a list's contents may hold: those of its entries, with room for what is not an entry.
// A polygon list holds its polygons and their points, each an element and two attributes.
std::array<std::size_t, kListCount> ListNodeBounds(const ResultXmlLimits& l) {
    const auto nodes = [](std::uint64_t entries, std::size_t each, std::uint64_t more = 0) {
        return static_cast<std::size_t>(SaturatingAdd(SaturatingAdd(SaturatingMul(entries, each), more), kListSlackXmlNodes));
    };
    const std::size_t polygons = nodes(l.polygons, kPolygonXmlNodes, SaturatingMul(l.polygonPoints, kPolygonPointXmlNodes));
    return {nodes(l.trials, kTrialXmlNodes),   nodes(l.boundaries, kSliceXmlNodes), nodes(l.anchors, kAnchorXmlNodes),
            nodes(l.boundaries, kSliceLineXmlNodes), polygons, polygons};
}

// The first attribute name given twice among `names`; empty when each is given once. A tag of
// many attributes is sorted rather than compared pair by pair.
std::string_view Repeated(std::vector<std::string_view>& names) {
    constexpr std::size_t kPairwise = 16;
    if (names.size() <= kPairwise) {
        for (std::size_t i = 1; i < names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i] == names[j]) return names[i];
        return {};
    }
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    return twice == names.end() ? std::string_view() : *twice;
}

// Finds the lists in one walk of a text the scan found the parser reads to its end, and measures
// their contents, each start tag in them checked for more attributes than kMostResultXmlAttributes
// and for a repeated attribute (the frame is checked by the tree's reading). False, with `why`
// naming the element (and the attribute), at the first tag that has too many or repeats one. The
// walk ends with the first Result.
bool FindLists(std::string_view text, std::array<ListPlace, kListCount>& lists, std::wstring& why) {
    XmlPieces pieces(text);
    std::vector<std::string_view> names;
    bool inResult = false;
    int list = -1;            // the list whose contents the walk is in
    bool inEntry = false;     // … within one of its entries
    for (;;) {
        const XmlPieces::Piece piece = pieces.Next();
        if (piece == XmlPieces::Piece::End || piece == XmlPieces::Piece::Refused) return true;
        if (list >= 0) {
            ListPlace& l = lists[static_cast<std::size_t>(list)];
            if (piece == XmlPieces::Piece::EndTag && pieces.Depth() < kListLevel) {
                l.to = pieces.Start();
                list = -1;
                continue;
            }
            l.nodes += pieces.Nodes();
            if (piece != XmlPieces::Piece::StartTag) continue;
            const std::string_view entry = kEntryNames[list];
            if (pieces.Level() == kEntryLevel) {
                inEntry = pieces.Name() == entry;
                if (inEntry) ++l.entries;
            } else if (inEntry && list >= kUpPolygons && IsPolygonPoint(pieces)) {
                ++l.points;
            }
            const auto place = [&] {
                std::string p = std::string("Result/") + kListNames[list] + "/";
                if (inEntry) {
                    p += std::string(entry) + "[" + std::to_string(l.entries) + "]";
                    if (pieces.Level() > kEntryLevel) p += "/" + std::string(pieces.Name());
                } else {
                    p += std::string(pieces.Name());
                }
                return p;
            };
            // The parser's nodes of a start tag: the element and one for each attribute.
            if (const std::size_t attributes = pieces.Nodes() - 1; attributes > kMostResultXmlAttributes) {
                why = L"XML中的" + WideFromUtf8(place()) +
                      Format(L"有%zu个属性，计算结果中的元素至多有%zu个属性", attributes, kMostResultXmlAttributes);
                return false;
            }
            names.clear();
            pieces.ForEachAttribute([&](std::string_view n, std::string_view) { names.push_back(n); });
            if (const std::string_view twice = Repeated(names); !twice.empty()) {
                const auto times = static_cast<std::size_t>(std::count(names.begin(), names.end(), twice));
                why = L"XML中的" + XmlRepeatedText(place() + "/@" + std::string(twice), times);
                return false;
            }
            continue;
        }
        if (piece == XmlPieces::Piece::EndTag && inResult && pieces.Depth() == 0) return true;
        if (piece != XmlPieces::Piece::StartTag) continue;
        if (!inResult) {
            if (pieces.Level() != kRootLevel || pieces.Name() != "Result") continue;
            if (pieces.SelfClosed()) return true;
            inResult = true;
            continue;
        }
        if (pieces.Level() != kListLevel) continue;
        for (std::size_t i = 0; i < kListCount; ++i) {
            if (lists[i].found || pieces.Name() != kListNames[i]) continue;
            lists[i].found = true;
            lists[i].from = lists[i].to = pieces.Position();
            if (!pieces.SelfClosed()) {
                list = static_cast<int>(i);
                inEntry = false;
            }
            break;
        }
    }
}

// Reads the values of the tag `pieces` stands on into `r` by `fields`: each takes its read default,
// then the value of its attribute. False for a value that does not read.
template <class T>
bool ReadFields(const XmlPieces& pieces, std::span<const Field<T>> fields, std::string& scratch, T& r) {
    for (const Field<T>& f : fields) {
        if (f.whole)
            r.*f.whole = static_cast<int>(f.def);
        else
            *f.Real(r) = f.def;
    }
    bool ok = true;
    std::size_t next = 0;  // the field written after the last one read: the writer's order
    pieces.ForEachAttribute([&](std::string_view name, std::string_view raw) {
        if (!ok) return;
        std::size_t k = next < fields.size() && fields[next].name == name ? next : 0;
        while (k < fields.size() && fields[k].name != name) ++k;
        if (k == fields.size()) return;  // an attribute the results do not have
        const Field<T>& f = fields[k];
        const std::string_view value = XmlAttributeValue(raw, scratch);
        ok = f.whole ? ParseInt(value, r.*f.whole) : ParseDouble(value, *f.Real(r));
        next = k + 1;
    });
    return ok;
}

// The entries of a list's contents, each read by `entry(pieces, record)` when the walk stands on
// its start tag; the walk then goes on from where `entry` left it, inside the entry or past it.
// False when `entry` is.
template <class Entry>
bool ForEachEntry(std::string_view text, const ListPlace& list, std::string_view entryName, Entry&& entry) {
    XmlPieces pieces(text, list.from, list.to, kListLevel);
    for (;;) {
        const XmlPieces::Piece piece = pieces.Next();
        if (piece == XmlPieces::Piece::End || piece == XmlPieces::Piece::Refused) return true;
        if (piece == XmlPieces::Piece::StartTag && pieces.Level() == kEntryLevel && pieces.Name() == entryName &&
            !entry(pieces))
            return false;
    }
}

// An entry with its groups: the first child of each group's name, as the tree's lookup finds it.
template <class T>
bool ReadRecord(XmlPieces& pieces, const Record<T>& record, std::string& scratch, T& r) {
    r = T{};
    if (!ReadFields(pieces, record.own, scratch, r)) return false;
    if (pieces.SelfClosed() || record.groups.empty()) return true;
    std::array<bool, 8> seen{};
    for (;;) {
        const XmlPieces::Piece piece = pieces.Next();
        if (piece == XmlPieces::Piece::End || piece == XmlPieces::Piece::Refused) return true;
        if (piece == XmlPieces::Piece::EndTag && pieces.Depth() < kEntryLevel) return true;
        if (piece != XmlPieces::Piece::StartTag || pieces.Level() != kGroupLevel) continue;
        for (std::size_t g = 0; g < record.groups.size(); ++g) {
            if (seen[g] || pieces.Name() != record.groups[g].name) continue;
            seen[g] = true;
            if (!ReadFields(pieces, record.groups[g].fields, scratch, r)) return false;
            break;
        }
    }
}

template <class T>
bool ReadList(std::string_view text, const ListPlace& list, const Record<T>& record, std::vector<T>& v) {
    v.reserve(static_cast<std::size_t>(list.entries));
    std::string scratch;
    return ForEachEntry(text, list, record.name,
                        [&](XmlPieces& pieces) { return ReadRecord(pieces, record, scratch, v.emplace_back()); });
}

// A polygon: its key (0 when missing), and each child named Point with x and y (0 when missing);
// the point count written beside the key is not read.
bool ReadPolygons(std::string_view text, const ListPlace& list, std::multimap<int, std::vector<CPntStr>>& polys) {
    std::string scratch;
    return ForEachEntry(text, list, "Poly", [&](XmlPieces& pieces) {
        int key = 0;
        bool ok = true;
        pieces.ForEachAttribute([&](std::string_view name, std::string_view raw) {
            if (ok && name == "key") ok = ParseInt(XmlAttributeValue(raw, scratch), key);
        });
        if (!ok) return false;
        // Its points counted first, so that a polygon of millions takes their room and no more.
        std::size_t count = 0;
        for (XmlPieces ahead = pieces; !pieces.SelfClosed();) {
            const XmlPieces::Piece piece = ahead.Next();
            if (piece == XmlPieces::Piece::End || piece == XmlPieces::Piece::Refused ||
                (piece == XmlPieces::Piece::EndTag && ahead.Depth() < kEntryLevel))
                break;
            count += piece == XmlPieces::Piece::StartTag && IsPolygonPoint(ahead);
        }
        std::vector<CPntStr> points;
        points.reserve(count);
        for (bool open = !pieces.SelfClosed(); open;) {
            const XmlPieces::Piece piece = pieces.Next();
            if (piece == XmlPieces::Piece::End || piece == XmlPieces::Piece::Refused ||
                (piece == XmlPieces::Piece::EndTag && pieces.Depth() < kEntryLevel))
                break;
            if (piece != XmlPieces::Piece::StartTag || !IsPolygonPoint(pieces)) continue;
            if (!ReadFields(pieces, std::span<const Field<CPntStr>>(kPolygonPoint), scratch, points.emplace_back()))
                return false;
        }
        polys.emplace(key, std::move(points));  // after equal keys
        return true;
    });
}

ResultXmlRead Refused(std::wstring why) { return {false, std::move(why)}; }

// The refusal of the tree's reading, with an allocation that failed said as too large.
ResultXmlRead RefusedText(const XmlTextRead& read, const XmlTextLimits& limits) {
    if (read.refusal == XmlTextRefusal::OutOfMemory ||
        (read.refusal == XmlTextRefusal::Failed && read.message == std::bad_alloc().what()))
        return Refused(kResultsTooLargeToRead);
    return Refused(XmlRefusalReason(read, limits));
}

// The part of the text outside the lists, as the lines about its size name it.
constexpr std::string_view kFramePart = "计算结果的列表之外的部分";

std::wstring TooManyNodes(std::string_view part, std::size_t nodes, std::size_t most) {
    return WideFromUtf8(std::string(part)) + Format(L"中的XML节点过多：%llu个，超过上限%llu个",
                                                    static_cast<unsigned long long>(nodes),
                                                    static_cast<unsigned long long>(most));
}

// A critical index that names no trial read.
std::wstring NoSuchCritical(int critical, std::uint64_t trials) {
    if (trials == 0) return Format(L"最危险滑面的序号为%d，而计算结果中没有试算滑面", critical);
    return Format(L"最危险滑面的序号为%d，超出试算滑面的序号范围0-%llu", critical,
                  static_cast<unsigned long long>(trials - 1));
}

bool NamesATrial(int critical, std::uint64_t trials, const ResultXmlLimits& l) {
    return critical >= l.leastCritical && (critical < 0 || static_cast<std::uint64_t>(critical) < trials);
}

// More entries in a list than the section's run makes, the lists in their order; empty when each
// holds no more than it may. The reader and the save hold results to the same words.
std::wstring TooManyEntries(const ResultXmlSize& size, const ResultXmlLimits& l) {
    const auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    if (size.trials > l.trials)
        return Format(L"试算滑面%llu个，多于本剖面的搜索设置可产生的%llu个", n(size.trials), n(l.trials));
    if (size.slices > l.boundaries)
        return Format(L"滑面条块%llu个，多于本剖面的滑面可分的%llu个", n(size.slices), n(l.boundaries));
    if (size.anchors > l.anchors)
        return Format(L"锚杆计算结果%llu个，多于本剖面的锚杆%llu根", n(size.anchors), n(l.anchors));
    if (size.sliceLines > l.boundaries)
        return Format(L"条块分界线%llu条，多于本剖面的滑面可分的%llu条", n(size.sliceLines), n(l.boundaries));
    if (size.polygons > l.polygons)
        return Format(L"条块多边形%llu个，多于本剖面的条块可有的%llu个", n(size.polygons), n(l.polygons));
    if (size.polygonPoints > l.polygonPoints)
        return Format(L"条块多边形的顶点%llu个，多于本剖面的条块可有的%llu个", n(size.polygonPoints),
                      n(l.polygonPoints));
    return {};
}

// A list holding more entries than its text holds of their shortest form, the lists in their
// order; empty when each text holds its entries. The program's own results always fit: each
// entry it writes is at least as long as the shortest form, and each polygon a ring of
// kFewestPolygonPoints or more.
std::wstring BeyondTheirText(const ResultXmlSize& size) {
    const auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    const auto beyond = [](std::uint64_t entries, std::uint64_t each, std::uint64_t bytes) {
        return SaturatingMul(entries, each) > SaturatingAdd(bytes, kShortEntriesXmlRoom);
    };
    struct List {
        std::uint64_t entries, shortest, bytes;
        const wchar_t* count;  // the entries and one of them, as the line names them
        const wchar_t* one;
    };
    const List lists[] = {
        {size.trials, kShortestTrialXmlBytes, size.trialBytes, L"试算滑面%llu个", L"每个试算滑面"},
        {size.slices, kShortestSliceXmlBytes, size.sliceBytes, L"滑面条块%llu个", L"每个条块"},
        {size.anchors, kShortestAnchorXmlBytes, size.anchorBytes, L"锚杆计算结果%llu个", L"每个锚杆计算结果"},
        {size.sliceLines, kShortestSliceLineXmlBytes, size.sliceLineBytes, L"条块分界线%llu条", L"每条分界线"},
        {size.polygons, kShortestPolygonXmlBytes, size.polygonBytes, L"条块多边形%llu个", L"每个多边形"},
    };
    for (const List& l : lists)
        if (beyond(l.entries, l.shortest, l.bytes))
            return Format(l.count, n(l.entries)) +
                   Format(L"，而其文本只有%llu字节，%s至少%llu字节", n(l.bytes), l.one, n(l.shortest));
    // The points beside the polygons' own tags.
    const std::uint64_t tags = SaturatingMul(size.polygons, kPolygonTagsXmlBytes);
    const std::uint64_t left = size.polygonBytes > tags ? size.polygonBytes - tags : 0;
    if (beyond(size.polygonPoints, kShortestPolygonPointXmlBytes, left))
        return Format(L"条块多边形的顶点%llu个，而其文本除多边形本身外只有%llu字节，每个顶点至少%llu字节",
                      n(size.polygonPoints), n(left), n(kShortestPolygonPointXmlBytes));
    return {};
}

// The frame too large to be what the program writes around the lists.
std::wstring FrameTooLarge(std::uint64_t bytes, std::uint64_t most) {
    return Format(L"计算结果的列表之外的部分过大：%llu字节，最多%llu字节", static_cast<unsigned long long>(bytes),
                  static_cast<unsigned long long>(most));
}

ResultXmlRead ReadText(std::string_view text, const ResultXmlLimits& limits, CResultData& r) {
    if (text.size() > limits.bytes) return Refused(ResultXmlTooLarge(text.size(), limits));
    const XmlTextLimits whole{limits.nodes, kMaxXmlNesting};
    const XmlScan scan = ScanXml(text);
    XmlTextRead scanned;
    scanned.nodes = scan.nodes;
    if (scan.docType) {
        scanned.refusal = XmlTextRefusal::DocType;
        scanned.line = scan.docTypeLine;
    } else if (scan.nodes > limits.nodes) {
        scanned.refusal = XmlTextRefusal::TooManyNodes;
    } else if (scan.nesting > static_cast<std::size_t>(kMaxXmlNesting)) {
        scanned.refusal = XmlTextRefusal::TooDeep;
        scanned.nesting = kMaxXmlNesting;
    }
    if (!scanned.Ok()) return Refused(XmlRefusalReason(scanned, whole));

    ptree tree;
    if (!scan.complete) {
        // The parser's own words for where the text fails; it stops there, having built no tree.
        // (Should it read the text after all, the two disagree: nothing of it is taken.)
        const XmlTextRead read = ReadXmlText(text, whole, tree);
        return read.Ok() ? Refused({}) : RefusedText(read, whole);
    }

    // Each part within its bound before anything is allocated for it: the count of each list,
    // the nodes of each list and of the frame, the bytes of the frame.
    const std::string_view t = text.substr(0, std::min(text.find('\0'), text.size()));  // the parser's end
    std::array<ListPlace, kListCount> lists;
    if (std::wstring why; !FindLists(t, lists, why)) return Refused(std::move(why));
    ResultXmlSize counted;
    counted.trials = lists[kTrials].entries;
    counted.slices = lists[kSlices].entries;
    counted.anchors = lists[kAnchors].entries;
    counted.sliceLines = lists[kSliceLines].entries;
    counted.polygons = lists[kUpPolygons].entries + lists[kDownPolygons].entries;
    counted.polygonPoints = lists[kUpPolygons].points + lists[kDownPolygons].points;
    const auto bytesOf = [&lists](ListIndex i) { return std::uint64_t{lists[i].to - lists[i].from}; };
    counted.trialBytes = bytesOf(kTrials);
    counted.sliceBytes = bytesOf(kSlices);
    counted.anchorBytes = bytesOf(kAnchors);
    counted.sliceLineBytes = bytesOf(kSliceLines);
    counted.polygonBytes = bytesOf(kUpPolygons) + bytesOf(kDownPolygons);
    if (std::wstring why = TooManyEntries(counted, limits); !why.empty()) return Refused(std::move(why));
    if (std::wstring why = BeyondTheirText(counted); !why.empty()) return Refused(std::move(why));
    const std::array<std::size_t, kListCount> nodeBounds = ListNodeBounds(limits);
    std::size_t listNodes = 0;
    std::uint64_t listBytes = 0;
    for (std::size_t i = 0; i < kListCount; ++i) {
        if (lists[i].nodes > nodeBounds[i])
            return Refused(TooManyNodes(std::string("Result/") + kListNames[i], lists[i].nodes, nodeBounds[i]));
        listNodes += lists[i].nodes;
        listBytes += lists[i].to - lists[i].from;
    }
    if (t.size() - listBytes > limits.frameBytes) return Refused(FrameTooLarge(t.size() - listBytes, limits.frameBytes));
    if (scan.nodes - listNodes > limits.frameNodes)
        return Refused(TooManyNodes(kFramePart, scan.nodes - listNodes, limits.frameNodes));

    // The lists' entries, straight from the text.
    ResultLists read;
    if (lists[kTrials].found && !ReadList(t, lists[kTrials], kTrial, read.trials.emplace())) return Refused({});
    if (lists[kSlices].found && !ReadList(t, lists[kSlices], kSlice, read.slices.emplace())) return Refused({});
    if (lists[kAnchors].found && !ReadList(t, lists[kAnchors], kAnchor, read.anchors.emplace())) return Refused({});
    if (lists[kSliceLines].found && !ReadList(t, lists[kSliceLines], kLine, read.sliceLines.emplace()))
        return Refused({});
    if (lists[kUpPolygons].found && !ReadPolygons(t, lists[kUpPolygons], read.upWaterPolys.emplace())) return Refused({});
    if (lists[kDownPolygons].found && !ReadPolygons(t, lists[kDownPolygons], read.downWaterPolys.emplace()))
        return Refused({});

    // The frame, without the lists' contents, through the tree. A list not found where the tree
    // finds it stays in the frame, for the tree to read or refuse.
    std::string frame;
    frame.reserve(t.size() - listBytes);
    std::size_t at = 0;
    for (const ListPlace& l : lists) {
        if (!l.found) continue;
        frame.append(t.substr(at, l.from - at));
        at = l.to;
    }
    frame.append(t.substr(at));
    const XmlTextLimits frameLimits{limits.frameNodes, kMaxXmlNesting};
    if (const XmlTextRead parsed = ReadXmlTextInPlace(frame, frameLimits, tree); !parsed.Ok())
        return RefusedText(parsed, frameLimits);

    const int critical = XmlGetInt(tree, "Result.Info.MinFs", kNoCritical);
    r.ReadXml(tree, &read);
    if (!NamesATrial(critical, r.scanArcs.size(), limits)) return Refused(NoSuchCritical(critical, r.scanArcs.size()));
    return {true, {}};
}

}  // namespace

std::string ResultTimeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[64] = {};
    if (!localtime_r(&t, &local) || std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &local) == 0)
        return std::string();
    return text;
}

ResultXmlLimits ResultXmlLimitsFor(const CMySlide& section, std::uint64_t largestEntry,
                                   std::optional<std::uint64_t> textBytes) {
    ResultXmlLimits l;
    l.trials = std::min(section.MostTrials(), largestEntry / kShortestTrialXmlBytes);
    // Every bound below grows with the boundaries at least one for one, in entries and in nodes;
    // the bytes far faster (a text larger than the largest entry is refused by that alone).
    l.boundaries = textBytes ? section.MostSliceBoundaries(std::min(*textBytes, largestEntry) / kFewestXmlBytesANode + 1)
                             : section.MostSliceBoundaries();
    l.anchors = std::max(section.m_anchor.AnchorPoint.size(), section.m_anchor.AnchorPointOrigin.size());
    // A water table that runs backwards, which the run refuses, gives its slices no polygons.
    const std::uint64_t water = RunsBackwardsInX(section.m_water.Points) ? 0 : section.m_water.Points.size();
    const std::uint64_t outline = section.m_ground.OutlinePoints.size() + water;
    l.polygons = SaturatingAdd(SaturatingMul(kPolygonsPerSlice, l.boundaries), SaturatingMul(kPolygonsPerOutlinePoint, outline));
    l.polygonPoints = SaturatingAdd(SaturatingMul(kPolygonPointsPerSlice, l.boundaries),
                                    SaturatingMul(kPolygonPointsPerOutlinePoint, outline));
    l.leastCritical = section.m_setting.SurfaceType == SURFACE_POLYLINE ? -1 : 0;

    std::uint64_t nodes = l.frameNodes;
    for (const std::size_t list : ListNodeBounds(l)) nodes = SaturatingAdd(nodes, list);
    l.nodes = static_cast<std::size_t>(std::min<std::uint64_t>(nodes, std::numeric_limits<std::size_t>::max()));

    std::uint64_t bytes = l.frameBytes;
    for (const auto& [count, each] : {std::pair{l.trials, kTrialXmlBytes}, std::pair{l.boundaries, kSliceXmlBytes},
                                     std::pair{l.boundaries, kSliceLineXmlBytes}, std::pair{l.anchors, kAnchorXmlBytes},
                                     std::pair{l.polygons, kPolygonXmlBytes}, std::pair{l.polygonPoints, kPolygonPointXmlBytes}})
        bytes = SaturatingAdd(bytes, SaturatingMul(count, each));
    l.bytes = std::min(largestEntry, bytes);
    return l;
}

ResultXmlSize MeasureResultXml(const CResultData& r) {
    XmlOut out(nullptr);
    Contents contents;
    WriteText(out, r, contents);
    ResultXmlSize size;
    size.trials = r.scanArcs.size();
    size.slices = r.slices.size();
    size.sliceLines = r.sliceLines.size();
    size.anchors = r.anchorResults.size();
    for (const auto* polys : {&r.upWaterPolys, &r.downWaterPolys}) {
        size.polygons += polys->size();
        for (const auto& [key, points] : *polys) size.polygonPoints += points.size();
    }
    size.nodes = out.Nodes();
    size.bytes = out.Bytes();
    size.frameNodes = out.Nodes() - contents.nodes;
    size.frameBytes = out.Bytes() - contents.bytes;
    size.critical = r.GetCritical();
    size.trialBytes = contents.trials;
    size.sliceBytes = contents.slices;
    size.anchorBytes = contents.anchors;
    size.sliceLineBytes = contents.sliceLines;
    size.polygonBytes = contents.polygons;
    return size;
}

std::wstring ResultXmlMisfit(const ResultXmlSize& size, const ResultXmlLimits& limits) {
    // The size first: a run too large for the file has more trials than the file holds too.
    if (size.bytes > limits.bytes) return ResultXmlTooLarge(size.bytes, limits);
    if (std::wstring why = TooManyEntries(size, limits); !why.empty()) return why;
    if (std::wstring why = BeyondTheirText(size); !why.empty()) return why;
    if (size.frameBytes > limits.frameBytes) return FrameTooLarge(size.frameBytes, limits.frameBytes);
    if (size.frameNodes > limits.frameNodes) return TooManyNodes(kFramePart, size.frameNodes, limits.frameNodes);
    if (size.nodes > limits.nodes)
        return Format(L"XML节点过多：%llu个，超过上限%llu个", static_cast<unsigned long long>(size.nodes),
                      static_cast<unsigned long long>(limits.nodes));
    if (!NamesATrial(size.critical, size.trials, limits)) return NoSuchCritical(size.critical, size.trials);
    return {};
}

std::wstring ResultXmlTooLarge(std::uint64_t bytes, const ResultXmlLimits& limits) {
    std::wstring size = Megabytes(bytes), most = Megabytes(limits.bytes);
    if (size == most) {  // just beyond: the bytes tell the two apart
        size = Format(L"%llu字节", static_cast<unsigned long long>(bytes));
        most = Format(L"%llu字节", static_cast<unsigned long long>(limits.bytes));
    }
    return L"计算结果过大：" + size + L"，本剖面的计算结果最多" + most;
}

bool WriteResultXml(std::ostream& os, const CResultData& r) {
    XmlOut out(&os);
    Contents contents;
    return WriteText(out, r, contents);
}

ResultXmlRead ReadResultXml(std::string_view text, const ResultXmlLimits& limits, CResultData& r) {
    try {
        return ReadText(text, limits, r);
    } catch (const std::bad_alloc&) {
        return Refused(kResultsTooLargeToRead);
    } catch (const XmlRepeatedError& e) {
        return Refused(L"XML中的" + XmlRepeatedText(e.Place(), e.Times()));
    } catch (const std::exception&) {
        return Refused({});  // a list missing, a value that does not read: a damaged document
    }
}
