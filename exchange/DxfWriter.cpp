#include "exchange/DxfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/Text.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr int kColourByLayer = 256;
constexpr int kDefaultLayerColour = 7;  // white on dark screens, black on paper
constexpr int kKorvaneLayerColour = 1;  // red
// A radius below this is written as 0.000000: a circle of no size.
constexpr double kLeastRadius = 5e-7;

class DxfOut {
public:
    void Group(int code, std::string_view value) {
        text_ += FormatA("%3d\n", code);
        text_ += value;
        text_ += '\n';
    }
    void Group(int code, int value) { Group(code, FormatA("%d", value)); }
    // A record's numbers are finite; anything else would make the file unreadable, so it is 0.
    void Number(int code, double value) { Group(code, FormatFixed(std::isfinite(value) ? value : 0.0)); }
    void Point(int code, double x, double y) {
        Number(code, x);
        Number(code + 10, y);
    }
    void Point3(int code, double x, double y) {
        Point(code, x, y);
        Number(code + 20, 0.0);
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The ASCII form of a text value: "\U+XXXX" outside ASCII, a space for a control character.
std::string AsciiValue(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x20 || u == 0x7F)
            out += ' ';
        else if (u < 0x80)
            out += static_cast<char>(u);
        else if (u <= 0xFFFF)
            out += FormatA("\\U+%04X", static_cast<unsigned>(u));
        else
            out += '?';  // beyond the escape's four digits
    }
    return out;
}

std::string LayerName(const std::wstring& name) {
    if (name.empty()) return "0";
    std::string out = AsciiValue(name);
    // Only the characters themselves, not the backslash of the escapes made just now.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 3, "\\U+") == 0 && i + 7 <= out.size()) {
            i += 6;
            continue;
        }
        if (std::string_view("<>/\\\":;?*|=`").find(out[i]) != std::string_view::npos) out[i] = '_';
    }
    return out;
}

// The box of everything written.
class Extents {
public:
    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX_ = std::min(minX_, x);
        minY_ = std::min(minY_, y);
        maxX_ = std::max(maxX_, x);
        maxY_ = std::max(maxY_, y);
    }
    void Add(const CadPoint& p) { Add(p.x, p.y); }
    bool Empty() const { return minX_ > maxX_; }
    double MinX() const { return Empty() ? 0.0 : minX_; }
    double MinY() const { return Empty() ? 0.0 : minY_; }
    double MaxX() const { return Empty() ? 0.0 : maxX_; }
    double MaxY() const { return Empty() ? 0.0 : maxY_; }

private:
    double minX_ = std::numeric_limits<double>::infinity();
    double minY_ = std::numeric_limits<double>::infinity();
    double maxX_ = -std::numeric_limits<double>::infinity();
    double maxY_ = -std::numeric_limits<double>::infinity();
};

// Two points that the file writes alike ("%f", six decimals) are one point to its reader.
bool SameWritten(const CadPoint& a, const CadPoint& b) {
    return FormatFixed(a.x) == FormatFixed(b.x) && FormatFixed(a.y) == FormatFixed(b.y);
}

// A line or polyline whose points are all written alike draws nothing but a zero-length figure.
bool AllSameWritten(const std::vector<CadPoint>& points) {
    for (const CadPoint& p : points)
        if (!SameWritten(p, points.front())) return false;
    return true;
}

void EntityHead(DxfOut& out, const char* type, const std::string& layer) {
    out.Group(0, type);
    out.Group(8, layer);
    out.Group(62, kColourByLayer);
}

void WritePolyline(DxfOut& out, const std::string& layer, const std::vector<CadPoint>& points, Extents& box) {
    EntityHead(out, "POLYLINE", layer);
    out.Group(66, 1);  // vertices follow
    out.Point3(10, 0.0, 0.0);
    out.Group(70, 0);  // open; a closed figure repeats its first point
    for (const CadPoint& p : points) {
        EntityHead(out, "VERTEX", layer);
        out.Point3(10, p.x, p.y);
        box.Add(p);
    }
    EntityHead(out, "SEQEND", layer);
}

class EntityWriter {
public:
    EntityWriter(DxfOut& out, const std::string& layer, double textHeight, Extents& box)
        : out_(out), layer_(layer), textHeight_(textHeight), box_(box) {}

    void operator()(const CadPolyline& p) {
        if (p.points.size() < 2 || AllSameWritten(p.points)) return;
        if (p.line && p.points.size() == 2) {
            EntityHead(out_, "LINE", layer_);
            out_.Point(10, p.points[0].x, p.points[0].y);
            out_.Point(11, p.points[1].x, p.points[1].y);
            box_.Add(p.points[0]);
            box_.Add(p.points[1]);
            return;
        }
        WritePolyline(out_, layer_, p.points, box_);
    }
    void operator()(const CadSpline& s) {
        if (s.fitPoints.size() >= 2 && !AllSameWritten(s.fitPoints)) WritePolyline(out_, layer_, s.fitPoints, box_);
    }
    void operator()(const CadArc& a) {
        if (!(std::fabs(a.radius) >= kLeastRadius)) return;  // also a radius that is not a number
        EntityHead(out_, a.circle ? "CIRCLE" : "ARC", layer_);
        out_.Point(10, a.centre.x, a.centre.y);
        out_.Number(40, a.radius);
        if (!a.circle) {
            out_.Number(50, a.startAngle * kDegreesPerRadian);
            out_.Number(51, a.endAngle * kDegreesPerRadian);
        }
        // The whole circle's box: a little large for an arc, never too small.
        const double r = std::fabs(a.radius);
        box_.Add(a.centre.x - r, a.centre.y - r);
        box_.Add(a.centre.x + r, a.centre.y + r);
    }
    void operator()(const CadText& t) {
        EntityHead(out_, "TEXT", layer_);
        out_.Point(10, t.at.x, t.at.y);
        out_.Number(40, textHeight_);
        out_.Group(1, AsciiValue(t.text));
        box_.Add(t.at);
    }

private:
    DxfOut& out_;
    const std::string& layer_;
    const double textHeight_;
    Extents& box_;
};

// The layer table: name (as written) and colour, each name once.
std::vector<std::pair<std::string, int>> LayerTable(const DxfEntities& entities, const std::vector<DxfLayer>& layers) {
    std::vector<std::pair<std::string, int>> table = {{"0", kDefaultLayerColour},
                                                      {LayerName(kKorvaneLayer), kKorvaneLayerColour}};
    auto find = [&table](const std::string& name) {
        return std::find_if(table.begin(), table.end(), [&name](const auto& row) { return row.first == name; });
    };
    for (const DxfLayer& layer : layers) {
        const std::string name = LayerName(layer.name);
        const int colour = layer.colour >= 1 && layer.colour <= 255 ? layer.colour : kDefaultLayerColour;
        if (auto it = find(name); it != table.end())
            it->second = colour;
        else
            table.emplace_back(name, colour);
    }
    for (const DxfEntity& e : entities) {
        const std::string name = LayerName(e.layer);
        if (find(name) == table.end()) table.emplace_back(name, kDefaultLayerColour);
    }
    return table;
}

void WriteTables(DxfOut& out, const std::vector<std::pair<std::string, int>>& layers, double textHeight) {
    out.Group(0, "SECTION");
    out.Group(2, "TABLES");

    out.Group(0, "TABLE");
    out.Group(2, "LTYPE");
    out.Group(70, 1);
    out.Group(0, "LTYPE");
    out.Group(2, "CONTINUOUS");
    out.Group(70, 0);
    out.Group(3, "Solid line");
    out.Group(72, 65);  // alignment 'A', the only one there is
    out.Group(73, 0);   // no dashes
    out.Number(40, 0.0);
    out.Group(0, "ENDTAB");

    out.Group(0, "TABLE");
    out.Group(2, "LAYER");
    out.Group(70, static_cast<int>(layers.size()));
    for (const auto& [name, colour] : layers) {
        out.Group(0, "LAYER");
        out.Group(2, name);
        out.Group(70, 0);
        out.Group(62, colour);
        out.Group(6, "CONTINUOUS");
    }
    out.Group(0, "ENDTAB");

    out.Group(0, "TABLE");
    out.Group(2, "STYLE");
    out.Group(70, 1);
    out.Group(0, "STYLE");
    out.Group(2, "STANDARD");
    out.Group(70, 0);
    out.Number(40, 0.0);  // height given by each text
    out.Number(41, 1.0);  // width factor
    out.Number(50, 0.0);  // oblique angle
    out.Group(71, 0);
    out.Number(42, textHeight);  // the height last used
    out.Group(3, "txt");
    out.Group(4, "");
    out.Group(0, "ENDTAB");

    out.Group(0, "ENDSEC");
}

}  // namespace

DxfEntities OnLayer(const CadEntities& entities, const std::wstring& layer) {
    DxfEntities out;
    out.reserve(entities.size());
    for (const CadEntity& e : entities) out.push_back({layer, e});
    return out;
}

std::string WriteDxf(const DxfEntities& entities, const std::vector<DxfLayer>& layers, double textHeight) {
    // The entities first, for the extents the header needs.
    DxfOut body;
    Extents box;
    for (const DxfEntity& e : entities) {
        const std::string layer = LayerName(e.layer);
        std::visit(EntityWriter(body, layer, textHeight, box), e.entity);
    }

    DxfOut out;
    out.Group(0, "SECTION");
    out.Group(2, "HEADER");
    out.Group(9, "$ACADVER");
    out.Group(1, "AC1009");
    out.Group(9, "$EXTMIN");
    out.Point3(10, box.MinX(), box.MinY());
    out.Group(9, "$EXTMAX");
    out.Point3(10, box.MaxX(), box.MaxY());
    out.Group(0, "ENDSEC");

    WriteTables(out, LayerTable(entities, layers), textHeight);

    out.Group(0, "SECTION");
    out.Group(2, "ENTITIES");
    std::string text = out.Take();
    text += body.Take();
    DxfOut tail;
    tail.Group(0, "ENDSEC");
    tail.Group(0, "EOF");
    text += tail.Take();
    return text;
}
