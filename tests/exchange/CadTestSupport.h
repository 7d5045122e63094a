// Helpers of the CAD exchange tests: entities texts written in one line, polylines shown as
// text, and what a paste through a clipboard gives.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/CCadData.h"
#include "platform/Clipboard.h"
#include "platform/Text.h"

namespace cad_test {

// The built spline library, and a path where none is.
inline const std::filesystem::path kBezal = KORVANE_BEZAL_LIBRARY;
inline const std::filesystem::path kNoBezal = "/nonexistent-korvane-test/libBezal32.so";

// "0 0, 10 5" -> <Point x="0" y="0"/><Point x="10" y="5"/> (with `element` as the name).
inline std::string Points(const std::string& text, const char* element = "Point") {
    std::string out;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        std::stringstream xy(item);
        std::string x, y;
        xy >> x >> y;
        out += std::string("<") + element + " x=\"" + x + "\" y=\"" + y + "\"/>";
    }
    return out;
}
inline std::string Polyline(const std::string& pts) { return "<polyline>" + Points(pts) + "</polyline>"; }
inline std::string Line(const std::string& pts) { return "<line>" + Points(pts) + "</line>"; }
inline std::string Circle(const char* x0, const char* y0, const char* r, const char* element = "circle") {
    return std::string("<") + element + "><Center x0=\"" + x0 + "\" y0=\"" + y0 + "\"/><Radius>" + r +
           "</Radius></" + element + ">";
}
// The entities text around `body`, with the version attribute given (none when null).
inline std::string Entities(const std::string& body, const char* version = "1.0") {
    std::string root = version ? std::string("<entities version=\"") + version + "\">" : "<entities>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + root + body + "</entities>";
}

// A polyline as "x y, x y" in %g: the fixtures' values print exactly in six digits.
inline std::string Show(const CPolyline& p) {
    std::string out;
    for (const CPntStr& q : p) {
        if (!out.empty()) out += ", ";
        out += FormatA("%g %g", q.x, q.y);
    }
    return out;
}
inline std::vector<std::string> Show(const std::vector<CPolyline>& lines) {
    std::vector<std::string> out;
    for (const CPolyline& p : lines) out.push_back(Show(p));
    return out;
}

// A record as one line of text, numbers in %g: six significant digits, which the fixtures'
// values print exactly and which hide the last-bit rounding of a sine or cosine.
inline std::string Describe(const std::vector<CadPoint>& points) {
    std::string out;
    for (const CadPoint& q : points) out += (out.empty() ? "" : ", ") + FormatA("%g %g", q.x, q.y);
    return out;
}
inline std::string Describe(const CadEntity& e) {
    if (const auto* p = std::get_if<CadPolyline>(&e)) return (p->line ? "line: " : "polyline: ") + Describe(p->points);
    if (const auto* s = std::get_if<CadSpline>(&e)) {
        std::string out = "spline: fit " + Describe(s->fitPoints) + "; ctrl " + Describe(s->ctrlPoints) + "; knots";
        for (double k : s->knots) out += FormatA(" %g", k);
        if (s->startTangent) out += FormatA("; start %g %g", s->startTangent->x, s->startTangent->y);
        if (s->endTangent) out += FormatA("; end %g %g", s->endTangent->x, s->endTangent->y);
        return out;
    }
    if (const auto* a = std::get_if<CadArc>(&e)) {
        if (a->circle) return FormatA("circle: %g %g r %g", a->centre.x, a->centre.y, a->radius);
        return FormatA("arc: %g %g r %g from %g to %g (%g %g) (%g %g)", a->centre.x, a->centre.y, a->radius,
                       a->startAngle, a->endAngle, a->start.x, a->start.y, a->end.x, a->end.y) +
               (a->text.empty() ? "" : " '" + Utf8FromWide(a->text) + "'");
    }
    const auto& t = std::get<CadText>(e);
    return FormatA("text: %g %g '", t.at.x, t.at.y) + Utf8FromWide(t.text) + "'";
}
inline std::vector<std::string> Describe(const CadEntities& entities) {
    std::vector<std::string> out;
    for (const CadEntity& e : entities) out.push_back(Describe(e));
    return out;
}

// One paste as the view runs it, through a clipboard of this process.
struct PasteResult {
    bool ok = false;
    std::vector<CPolyline> polylines;
    MessageList msgs;                 // the paste's lines but the listing
    MessageList listing;              // what it took and left out (CCadData::kTakenPrefix, kLeftOutPrefix)
    std::vector<std::wstring> boxes;  // the error boxes shown
    int drawingUnit = -1;             // the unit of the drawing copied from, as the reader gave it
};

inline PasteResult Paste(Clipboard& clipboard, int type, const std::filesystem::path& bezal = kBezal) {
    PasteResult r;
    CCadData reader([&r](const std::wstring& text) { r.boxes.push_back(text); }, bezal);
    MessageList all;
    r.ok = reader.ReadCadClipboard(clipboard, type, r.polylines, all, &r.drawingUnit);
    for (const std::wstring& line : all) {
        const bool listed = line.starts_with(CCadData::kTakenPrefix) || line.starts_with(CCadData::kLeftOutPrefix);
        (listed ? r.listing : r.msgs).push_back(line);
    }
    for (const CPolyline& p : r.polylines)
        for (const CPntStr& q : p) EXPECT_EQ(q.id, -1);
    return r;
}

inline PasteResult PasteText(const std::string& text, int type, const std::filesystem::path& bezal = kBezal) {
    MemoryClipboard clipboard;
    clipboard.SetText8(text);
    return Paste(clipboard, type, bezal);
}

}  // namespace cad_test
