#include "analysis/ResultXml.h"

#include <boost/property_tree/detail/rapidxml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CResultData.h"
#include "model/CMySlide.h"
#include "platform/Text.h"
#include "platform/XmlNesting.h"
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

// More trials than the section's search makes.
std::wstring TooManyTrials(std::uint64_t trials, const ResultXmlLimits& limits) {
    return Format(L"试算滑面%llu个，多于本剖面的搜索设置可产生的%llu个", static_cast<unsigned long long>(trials),
                  static_cast<unsigned long long>(limits.trials));
}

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

// A list element with its count: "<name num="n">" and its entries, or "<name num="0"/>".
template <class Entries>
void List(XmlOut& out, std::string_view name, std::size_t count, Entries&& entries) {
    out.Open(1, name);
    out.Attr("num", static_cast<std::int64_t>(count));
    if (count == 0) {
        out.EndEmpty();
        return;
    }
    out.EndOpen();
    entries();
    out.Close(1, name);
}

// The attributes and read defaults of the tree's ScanArcXml, in its order.
void WriteTrial(XmlOut& out, const CScanArcInfo& a) {
    out.Open(2, "Arc");
    out.Attr("id", std::int64_t{a.id});
    out.Attr("cx", a.centre.x, -1.0);
    out.Attr("cy", a.centre.y, -1.0);
    out.Attr("r", a.r, -1.0);
    out.Attr("Fs", a.Fs, -1.0);
    out.Attr("sx", a.start.x, -1.0);
    out.Attr("sy", a.start.y, -1.0);
    out.Attr("ex", a.end.x, -1.0);
    out.Attr("ey", a.end.y, -1.0);
    out.Attr("order", std::int64_t{a.order});
    out.Attr("force", a.force, -1.0);
    out.EndEmpty();
}

struct Field {
    const char* name;
    double value;
    double def;  // the read default
};

void Group(XmlOut& out, std::string_view name, std::initializer_list<Field> fields) {
    out.Open(3, name);
    for (const Field& f : fields) out.Attr(f.name, f.value, f.def);
    out.EndEmpty();
}

void WriteSlice(XmlOut& out, const CSliceForceInfo& s) {
    out.Open(2, "Slice");
    out.Attr("id", std::int64_t{s.id});
    out.EndOpen();
    Group(out, "Base", {{"w", s.w, 0}, {"b", s.b, 0}, {"dl", s.dl, 0}, {"c", s.c, 0}, {"fi", s.fi, 0},
                        {"alf", s.alf, 0}, {"dalf", s.dalf, 0}, {"psi", s.psi, 1}, {"m", s.m, 0}});
    Group(out, "Force", {{"U", s.U, 0}, {"dT", s.dT, 0}, {"dR", s.dR, 0}, {"T", s.T, 0}, {"R", s.R, 0},
                         {"dF", s.dF, 0}, {"dP", s.dP, 0}, {"dFs", s.dFs, 0}});
    Group(out, "Seismic", {{"Qv", s.Qv, 1}, {"Qh", s.Qh, 0}, {"MQhc", s.MQhc, 0}, {"LQhc", s.LQhc, 0},
                           {"MQhn", s.MQhn, 0}, {"LQhn", s.LQhn, 0}});
    Group(out, "Load", {{"Pv", s.Pv, 0}, {"Ph", s.Ph, 0}, {"MPhc", s.MPhc, 1}, {"LPhc", s.LPhc, 0},
                        {"MPhn", s.MPhn, 0}, {"LPhn", s.LPhn, 0}});
    Group(out, "Anchor", {{"AFv", s.AFv, 0}, {"AFh", s.AFh, 0}, {"AFnr", s.AFnr, 0}, {"AFtr", s.AFtr, 0},
                          {"AMnc", s.AMnc, 0}, {"AMnn", s.AMnn, 0}});
    out.Close(2, "Slice");
}

void WriteAnchor(XmlOut& out, const CAnchorResultInfo& a) {
    out.Open(2, "Anchor");
    out.Attr("id", std::int64_t{a.id});
    out.EndOpen();
    out.Open(3, "Base");
    out.Attr("slice", std::int64_t{a.slice});
    for (const Field& f : {Field{"EBL", a.EBL, 0}, Field{"D", a.D, 0}, Field{"Kn", a.Kn, 0}, Field{"BC", a.BC, 0},
                           Field{"TC", a.TC, 0}, Field{"Angle", a.Angle, 0}, Field{"BA", a.BA, 0}, Field{"PS", a.PS, 0}})
        out.Attr(f.name, f.value, f.def);
    out.EndEmpty();
    Group(out, "Force", {{"F", a.F, 0}, {"Fv", a.Fv, 0}, {"Fh", a.Fh, 0}, {"Fn", a.Fn, 0}, {"Fnr", a.Fnr, 0},
                         {"Ftr", a.Ftr, 0}, {"Mnc", a.Mnc, 0}, {"Mnn", a.Mnn, 0}});
    Group(out, "Point", {{"cx", a.c.x, 0}, {"cy", a.c.y, 0}, {"sx", a.s.x, 0}, {"sy", a.s.y, 0}, {"mx", a.m.x, 0},
                         {"my", a.m.y, 0}, {"ex", a.e.x, 0}, {"ey", a.e.y, 0}});
    out.Close(2, "Anchor");
}

void WriteLine(XmlOut& out, const CTwoPntInfo& l) {
    out.Open(2, "Line");
    out.Attr("id", std::int64_t{l.id});
    out.Attr("gx", l.groundPoint.x, 0.0);
    out.Attr("gy", l.groundPoint.y, 0.0);
    out.Attr("sx", l.slipPoint.x, 0.0);
    out.Attr("sy", l.slipPoint.y, 0.0);
    out.EndEmpty();
}

void WritePolygons(XmlOut& out, std::string_view name, const std::multimap<int, std::vector<CPntStr>>& polys) {
    List(out, name, polys.size(), [&] {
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

// The whole text; `trialNodes` gets the nodes of the trial list's entries.
bool WriteText(XmlOut& out, const CResultData& r, std::size_t& trialNodes) {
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
    out.Close(1, "Info");

    List(out, "ScanArcList", r.scanArcs.size(), [&] {
        for (const CScanArcInfo& a : r.scanArcs) WriteTrial(out, a);
    });
    trialNodes = kTrialXmlNodes * r.scanArcs.size();
    List(out, "SliceList", r.slices.size(), [&] {
        for (const CSliceForceInfo& s : r.slices) WriteSlice(out, s);
    });
    List(out, "AnchorList", r.anchorResults.size(), [&] {
        for (const CAnchorResultInfo& a : r.anchorResults) WriteAnchor(out, a);
    });
    List(out, "SliceLine", r.sliceLines.size(), [&] {
        for (const CTwoPntInfo& l : r.sliceLines) WriteLine(out, l);
    });
    WritePolygons(out, "UpWaterPolyList", r.upWaterPolys);
    WritePolygons(out, "DownWaterPolyList", r.downWaterPolys);
    out.Close(0, "Result");
    return out.Flush();
}

// ---- reading ----------------------------------------------------------------------------------

// The parser's own character classes (as the scan uses them), so that a name, a blank or a
// reference ends where the parser ends it.
using ParserTables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

bool IsBlank(char c) { return ParserTables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
bool IsNameChar(char c) { return ParserTables::lookup_node_name[static_cast<unsigned char>(c)] != 0; }
bool IsAttributeNameChar(char c) { return ParserTables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; }
constexpr unsigned char kNoDigit = 0xFF;
unsigned char DigitValue(char c) { return ParserTables::lookup_digits[static_cast<unsigned char>(c)]; }

// The markup of a text that ScanXml found the parser reads to its end, piece by piece, as the
// parser reads it, between two places of the text that lie outside markup. Every step moves on,
// whatever the text: a text the scan did not pass ends the walk early, never loops or reads past
// the end.
class Walker {
public:
    enum class Piece { End, StartTag, EndTag, Other };

    Walker(std::string_view text, std::size_t from, std::size_t to) : m_text(text), m_pos(from), m_to(to) {}

    Piece Next() {
        while (m_pos < m_to) {
            if (Here() != '<') {
                const std::size_t lt = m_text.find('<', m_pos);
                m_pos = lt == std::string_view::npos || lt > m_to ? m_to : lt;
                continue;
            }
            tagStart = m_pos++;
            if (Here() == '?') return PastClose("?>");
            if (Here() == '!') {
                if (At(m_pos + 1) == '-' && At(m_pos + 2) == '-') {
                    m_pos += 3;
                    return PastClose("-->");
                }
                if (m_text.substr(m_pos + 1).starts_with("[CDATA[")) {
                    m_pos += 8;
                    return PastClose("]]>");
                }
                ++m_pos;  // any other "<!…" runs to its first '>' (a document type was refused)
                return PastClose(">");
            }
            if (Here() == '/') {
                // An end tag closes the element open, whatever name it gives.
                ++m_pos;
                while (IsNameChar(Here())) ++m_pos;
                SkipBlanks();
                if (Here() == '>') ++m_pos;
                return Piece::EndTag;
            }
            return StartTag();
        }
        return Piece::End;
    }

    // Calls f(name, raw value) for each attribute of the start tag just read, in its order.
    template <class F>
    void Attributes(F&& f) const {
        std::size_t p = attrsFrom;
        while (p < attrsTo && IsAttributeNameChar(At(p))) {
            const std::size_t from = p;
            while (IsAttributeNameChar(At(p))) ++p;
            const std::string_view attr = m_text.substr(from, p - from);
            while (IsBlank(At(p))) ++p;
            if (At(p) != '=') return;
            ++p;
            while (IsBlank(At(p))) ++p;
            const char quote = At(p);
            if (quote != '"' && quote != '\'') return;
            const std::size_t value = ++p;
            p = std::min(m_text.find(quote, p), attrsTo);
            f(attr, m_text.substr(value, p - value));
            ++p;
            while (IsBlank(At(p))) ++p;
        }
    }

    // The start tag just read.
    std::string_view name;
    bool empty = false;             // closed by "/>"
    std::size_t attrsFrom = 0, attrsTo = 0;
    std::size_t tagStart = 0;       // the '<' of the piece just read
    std::size_t Position() const { return m_pos; }

private:
    char At(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    char Here() const { return At(m_pos); }
    void SkipBlanks() {
        while (IsBlank(Here())) ++m_pos;
    }
    Piece PastClose(std::string_view close) {
        const std::size_t at = m_text.find(close, m_pos);
        m_pos = at == std::string_view::npos ? m_to : at + close.size();
        return Piece::Other;
    }
    Piece StartTag() {
        const std::size_t from = m_pos;
        while (IsNameChar(Here())) ++m_pos;
        name = m_text.substr(from, m_pos - from);
        SkipBlanks();
        attrsFrom = m_pos;
        while (IsAttributeNameChar(Here())) {
            while (IsAttributeNameChar(Here())) ++m_pos;
            SkipBlanks();
            if (Here() != '=') break;
            ++m_pos;
            SkipBlanks();
            const char quote = Here();
            if (quote != '"' && quote != '\'') break;
            const std::size_t close = m_text.find(quote, m_pos + 1);
            m_pos = close == std::string_view::npos ? m_to : close + 1;
            SkipBlanks();
        }
        attrsTo = m_pos;
        empty = Here() == '/';
        m_pos += empty ? 2 : 1;
        if (name.empty()) return Piece::Other;  // not an element the parser reads (the scan refuses it)
        return Piece::StartTag;
    }

    std::string_view m_text;
    std::size_t m_pos;
    std::size_t m_to;
};

// Where the first element named Result at the top level holds its first child named ScanArcList,
// as the tree's path "Result.ScanArcList" finds it: the list's contents, [from, to).
struct ListPlace {
    bool found = false;
    std::size_t from = 0, to = 0;
};

ListPlace FindTrialList(std::string_view text, std::size_t start) {
    Walker w(text, start, text.size());
    std::size_t depth = 0;
    bool inResult = false;
    for (;;) {
        switch (w.Next()) {
        case Walker::Piece::End: return {};
        case Walker::Piece::Other: break;
        case Walker::Piece::EndTag:
            if (depth == 0) return {};
            if (--depth == 0 && inResult) return {};  // the first Result ended without the list
            break;
        case Walker::Piece::StartTag:
            if (depth == 0 && w.name == "Result") {
                if (w.empty) return {};
                inResult = true;
            } else if (depth == 1 && inResult && w.name == "ScanArcList") {
                ListPlace place{true, w.Position(), w.Position()};
                if (w.empty) return place;
                // Its contents run to the end tag that brings the walk back to this depth.
                std::size_t inner = 0;
                for (;;) {
                    const Walker::Piece p = w.Next();
                    if (p == Walker::Piece::End) return {};
                    if (p == Walker::Piece::StartTag && !w.empty) ++inner;
                    if (p != Walker::Piece::EndTag) continue;
                    if (inner == 0) {
                        place.to = w.tagStart;
                        return place;
                    }
                    --inner;
                }
            }
            if (!w.empty) ++depth;
            break;
        }
    }
}

// An attribute's value as the parser gives it: its references expanded (the five named ones,
// and numeric ones as UTF-8; any other '&' stands for itself), whitespace kept. Only a value
// holding '&' is copied, into `scratch`.
std::string_view AttributeValue(std::string_view raw, std::string& scratch) {
    if (raw.find('&') == std::string_view::npos) return raw;
    scratch.clear();
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < raw.size() ? raw[k] : '\0'; };
    while (i < raw.size()) {
        if (raw[i] != '&') {
            scratch += raw[i++];
            continue;
        }
        const std::string_view rest = raw.substr(i + 1);
        if (rest.starts_with("amp;")) {
            scratch += '&';
            i += 5;
        } else if (rest.starts_with("apos;")) {
            scratch += '\'';
            i += 6;
        } else if (rest.starts_with("quot;")) {
            scratch += '"';
            i += 6;
        } else if (rest.starts_with("gt;")) {
            scratch += '>';
            i += 4;
        } else if (rest.starts_with("lt;")) {
            scratch += '<';
            i += 4;
        } else if (at(i + 1) == '#') {
            const bool hex = at(i + 2) == 'x';
            i += hex ? 3 : 2;
            unsigned long code = 0;  // the parser's own type, so that both wrap alike
            for (unsigned char d = DigitValue(at(i)); d != kNoDigit; d = DigitValue(at(i))) {
                code = code * (hex ? 16 : 10) + d;
                ++i;
            }
            if (code < 0x80) {
                scratch += static_cast<char>(code);
            } else if (code < 0x800) {
                scratch += static_cast<char>(0xC0 | (code >> 6));
                scratch += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                scratch += static_cast<char>(0xE0 | (code >> 12));
                scratch += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                scratch += static_cast<char>(0x80 | (code & 0x3F));
            } else {  // below 0x110000: the scan refuses any other
                scratch += static_cast<char>(0xF0 | (code >> 18));
                scratch += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                scratch += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                scratch += static_cast<char>(0x80 | (code & 0x3F));
            }
            if (at(i) == ';') ++i;
        } else {
            scratch += raw[i++];
        }
    }
    return scratch;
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

// The entries of the trial list's contents, each start tag checked for a repeated attribute:
// calls entry(walker) for each element named Arc directly in the list. False, with `repeated`
// naming the element and attribute, at the first tag that repeats an attribute.
template <class Entry>
bool ForEachTrial(std::string_view text, const ListPlace& list, std::vector<std::string_view>& names,
                  std::wstring& repeated, Entry&& entry) {
    Walker w(text, list.from, list.to);
    std::size_t depth = 0;
    std::size_t arcs = 0;
    for (Walker::Piece p = w.Next(); p != Walker::Piece::End; p = w.Next()) {
        if (p == Walker::Piece::EndTag) {
            if (depth > 0) --depth;
            continue;
        }
        if (p != Walker::Piece::StartTag) continue;
        const bool isArc = depth == 0 && w.name == "Arc";
        if (isArc) ++arcs;
        names.clear();
        w.Attributes([&](std::string_view n, std::string_view) { names.push_back(n); });
        if (const std::string_view twice = Repeated(names); !twice.empty()) {
            std::string place = "Result/ScanArcList/" + std::string(w.name);
            if (isArc) place += "[" + std::to_string(arcs) + "]";
            const auto times = static_cast<std::size_t>(std::count(names.begin(), names.end(), twice));
            repeated = L"XML中的" + XmlRepeatedText(place + "/@" + std::string(twice), times);
            return false;
        }
        if (isArc && !entry(w)) return false;
        if (!w.empty) ++depth;
    }
    return true;
}

// The attributes of a trial entry and their read defaults, as the tree's ScanArcXml reads them.
bool ReadTrial(const Walker& w, std::string& scratch, CScanArcInfo& a) {
    a = CScanArcInfo();
    a.id = -1;
    a.centre.x = a.centre.y = a.r = a.Fs = a.start.x = a.start.y = a.end.x = a.end.y = a.force = -1.0;
    a.order = -1;
    bool ok = true;
    w.Attributes([&](std::string_view name, std::string_view raw) {
        if (!ok) return;
        double* d = nullptr;
        int* i = nullptr;
        if (name == "id") i = &a.id;
        else if (name == "cx") d = &a.centre.x;
        else if (name == "cy") d = &a.centre.y;
        else if (name == "r") d = &a.r;
        else if (name == "Fs") d = &a.Fs;
        else if (name == "sx") d = &a.start.x;
        else if (name == "sy") d = &a.start.y;
        else if (name == "ex") d = &a.end.x;
        else if (name == "ey") d = &a.end.y;
        else if (name == "order") i = &a.order;
        else if (name == "force") d = &a.force;
        else return;  // an attribute the results do not have
        const std::string_view value = AttributeValue(raw, scratch);
        ok = d ? ParseDouble(value, *d) : ParseInt(value, *i);
    });
    return ok;
}

ResultXmlRead Refused(std::wstring why) { return {false, std::move(why)}; }

// The refusal of the tree's reading, with an allocation that failed said as too large.
ResultXmlRead RefusedText(const XmlTextRead& read, const XmlTextLimits& limits) {
    if (read.refusal == XmlTextRefusal::OutOfMemory ||
        (read.refusal == XmlTextRefusal::Failed && read.message == std::bad_alloc().what()))
        return Refused(kResultsTooLargeToRead);
    return Refused(XmlRefusalReason(read, limits));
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

    // The parser reads no further than the first NUL.
    const std::string_view t = text.substr(0, std::min(text.find('\0'), text.size()));
    const std::size_t start = t.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a UTF-8 byte-order mark
    const ListPlace list = FindTrialList(t, start);

    std::vector<CScanArcInfo> trials;
    std::string rest;
    std::string_view restText = t;
    if (list.found) {
        std::vector<std::string_view> names;
        std::wstring repeated;
        std::uint64_t count = 0;
        const auto counted = [&](const Walker&) {
            ++count;
            return true;
        };
        if (!ForEachTrial(t, list, names, repeated, counted)) return Refused(repeated);
        if (count > limits.trials) return Refused(TooManyTrials(count, limits));
        trials.reserve(static_cast<std::size_t>(count));
        std::string scratch;
        bool values = true;
        ForEachTrial(t, list, names, repeated, [&](const Walker& w) {
            values = ReadTrial(w, scratch, trials.emplace_back());
            return values;
        });
        if (!values) return Refused({});  // a value that does not read: a damaged document
        // The rest of the text without the list's contents, for the tree.
        rest.reserve(t.size() - (list.to - list.from));
        rest.append(t.substr(0, list.from));
        rest.append(t.substr(list.to));
        restText = rest;
    }
    const XmlTextLimits restLimits{limits.restNodes, kMaxXmlNesting};
    if (const XmlTextRead read = ReadXmlText(restText, restLimits, tree); !read.Ok())
        return RefusedText(read, restLimits);
    rest = std::string();
    r.ReadXml(tree, list.found ? &trials : nullptr);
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

ResultXmlLimits ResultXmlLimitsFor(const CMySlide& section, std::uint64_t largestEntry) {
    ResultXmlLimits l;
    l.trials = std::min(section.MostTrials(), largestEntry / kShortestTrialXmlBytes);
    // Slice boundaries: the divisions of a circle, or the points of a polyline, and one more.
    const std::uint64_t boundaries =
        (section.m_setting.SurfaceType == SURFACE_POLYLINE ? section.m_surface.SurfacePoint.size()
                                                           : static_cast<std::uint64_t>(std::max(section.m_setting.SliceNum, 0))) + 1;
    const std::uint64_t anchors = std::max(section.m_anchor.AnchorPoint.size(), section.m_anchor.AnchorPointOrigin.size());
    const std::uint64_t rest = SaturatingAdd(SaturatingAdd(kResultRestXmlNodes, SaturatingMul(kBoundaryXmlNodes, boundaries)),
                                             SaturatingMul(kAnchorXmlNodes, anchors));
    l.restNodes = static_cast<std::size_t>(rest);
    l.nodes = static_cast<std::size_t>(SaturatingAdd(rest, SaturatingMul(kTrialXmlNodes, l.trials)));
    l.bytes = std::min(largestEntry, SaturatingAdd(SaturatingMul(kRestXmlNodeBytes, rest), SaturatingMul(kTrialXmlBytes, l.trials)));
    return l;
}

ResultXmlSize MeasureResultXml(const CResultData& r) {
    XmlOut out(nullptr);
    std::size_t trialNodes = 0;
    WriteText(out, r, trialNodes);
    ResultXmlSize size;
    size.trials = r.scanArcs.size();
    size.nodes = out.Nodes();
    size.restNodes = out.Nodes() - trialNodes;
    size.bytes = out.Bytes();
    return size;
}

std::wstring ResultXmlMisfit(const ResultXmlSize& size, const ResultXmlLimits& limits) {
    // The size first: a run too large for the file has more trials than the file holds too.
    if (size.bytes > limits.bytes) return ResultXmlTooLarge(size.bytes, limits);
    if (size.trials > limits.trials) return TooManyTrials(size.trials, limits);
    if (size.restNodes > limits.restNodes || size.nodes > limits.nodes)
        return Format(L"XML节点过多：%llu个，超过上限%llu个", static_cast<unsigned long long>(size.nodes),
                      static_cast<unsigned long long>(limits.nodes));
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
    std::size_t trialNodes = 0;
    return WriteText(out, r, trialNodes);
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
