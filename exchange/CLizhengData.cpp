/*
 * Builds a comma-separated text data file for a section. Each parameter line A to J is an array of
 * preformatted fields, each ending in "," or, for the last field of a line, "\n", so that joining
 * an array gives whole lines. The setters turn model geometry into file coordinates relative to an
 * origin that SetGround picks, and they mirror a right-hand slide. SetGround must therefore run
 * before the other geometric setters, and its stored ground points are matched by SetSoils and
 * walked by WriteGround and UnwrittenLoadKeys. The Write functions append their lines to a
 * caller's string and change nothing.
 */
#include "exchange/CLizhengData.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "model/KorvaneCodes.h"
#include "platform/Text.h"

namespace {

// "%f" followed by the field separator.
std::string Real(double v) { return FormatFixed(v) + ","; }
// Whole numbers carry the same trailing separator, e.g. Int(3) is "3,".
std::string Int(int v) { return std::to_string(v) + ","; }

// Concatenates the fields as they are, adding no separator, because each field already carries its
// own.
std::string Join(const std::string* fields, size_t n) {
    std::string line;
    for (size_t k = 0; k < n; ++k) line += fields[k];
    return line;
}
template <size_t N>
std::string Join(const std::array<std::string, N>& fields) {
    return Join(fields.data(), N);
}

// Ends of a load on a surface segment are compared with this margin (metres).
constexpr double kOnSegment = 1e-5;

// The six default slip vertices: (k, 2k), with own strength c 10 and φ 30.
CPlineSurfInfo DefaultSlipVertex(int k) {
    // Vertex k lies at (k, 2k): for example, vertex 3 lies at (3, 6).
    CPlineSurfInfo v;
    v.id = k;
    v.Point = CPntStr(k, 2.0 * k);
    v.Point.id = k;
    v.bCustom = true;
    v.c = 10.0;
    v.fi = 30.0;
    return v;
}
constexpr int kDefaultSlipVertices = 6;

// Strength of the vertices taken from the critical surface's slice lines.
constexpr double kSliceLineC = 10.0;
constexpr double kSliceLineFi = 30.0;

// The fixed Chinese texts of the closing lines, GBK bytes: "计算简图", "计算结果图" and
// "混凝土钢筋计算标识".
constexpr const char* kSketchGbk = "\xbc\xc6\xcb\xe3\xbc\xf2\xcd\xbc";
constexpr const char* kResultGbk = "\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb\xcd\xbc";
constexpr const char* kConcreteGbk = "\xbb\xec\xc4\xfd\xcd\xc1\xb8\xd6\xbd\xee\xbc\xc6\xcb\xe3\xb1\xea\xca\xb6";

// An angle in [0, 360): Fmod360 keeps the sign of the angle.
double Angle360(double a) {
    const double r = Fmod360(a);
    return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

// Every field starts at a default literal, so a line that no setter touches is still complete. The
// slip polyline starts as the six default vertices, which matches the "5," already in m_b[5].
CLizhengData::CLizhengData()
    : m_a{"0,", "0,", "0,", "0.250000,", "1.000000,", "1,", "1,", "0,", "0,", "0,",
          "0,", "1,", "1.000000,", "1.000000,", "1,", "0,", "0,", "0.500000,", "0\n"},
      m_b{"0,", "0,", "0,", "0.000000,", "0.000000,", "5,", "0.000000,", "0.000000,", "0,",
          "1,", "0,", "3.000000,", "0,", "6,", "0.000000,", "1.500000,", "25\n"},
      m_c{"0,", "0,", "2,", "10.000000,", "20.000000,", "23.000000,", "-5.000000,", "4.000000,",
          "5.000000,", "10.000000,", "1.000000,", "1.000000,", "0.500000,", "1.000000,", "25.000000,", "1\n"},
      m_d{"-5.000000,", "0.000000,", "10.000000,", "15.000000,", "1.000000,", "1.000000,", "1000.00000,",
          "-1000.000000,", "1.000000,", "2\n"},
      m_e{"1.000000,0,1.000000\n", "0,1.000000,30.000000,0.500000,1.000000,10.000000,40.000000\n"},
      m_f{"0,", "1.000000,", "1,1,1.000000,1.000000,0,100.000000,50.000000,2,", "1\n"},
      m_g{"0.050000,", "0.100000,", "0.200000,", "0.400000,",
          "0.400000,0.000000,0.025000,0.050000,0.100000,0.100000\n"},
      m_h{"0,2.000000,1.000000,1,1\n", "0.000010,0.000100,50,0.200000,0\n", "1,1,0,0\n",
          "300,0,0,0,5.000000,45.000000,1.000000,1.000000,-5.000000,5.000000,0.000000,20.000000,1,100\n"},
      m_i{"1.000000,2,1.000000,1.300000,1.000000,0.690000,", "2.600000,",
          "0.500000,15.000000,0.000000,4.000000,0,1220.000000,0.000000,0,2.000000\n"},
      m_j{"7,", "5,", "0.010000,", "0\n"} {
    for (int k = 0; k < kDefaultSlipVertices; ++k) m_slip.push_back(DefaultSlipVertex(k));
}

// Picks field n, counting from 1, of line 'A' to 'J'. An unknown line, n of zero or less, or n
// beyond the line's size gives a shared empty string instead of throwing; for example, Field('B',
// 1) is m_b[0].
const std::string& CLizhengData::Field(char line, int n) const {
    static const std::string none;
    auto pick = [n](const auto& fields) -> const std::string& {
        return n >= 1 && size_t(n) <= fields.size() ? fields[size_t(n) - 1] : none;
    };
    switch (line) {
    case 'A': return pick(m_a);
    case 'B': return pick(m_b);
    case 'C': return pick(m_c);
    case 'D': return pick(m_d);
    case 'E': return pick(m_e);
    case 'F': return pick(m_f);
    case 'G': return pick(m_g);
    case 'H': return pick(m_h);
    case 'I': return pick(m_i);
    case 'J': return pick(m_j);
    default: return none;
    }
}

// Only y is shifted here, by the origin's y; x goes through FileX with the direction. The id of
// the input point is kept.
CPntStr CLizhengData::ToFile(const CPntStr& p, int direction) const {
    CPntStr q(FileX(p.x, direction), p.y - m_originY);
    q.id = p.id;
    return q;
}

// ---- slope surface and line loads ----------------------------------------------------------

bool CLizhengData::SetGround(const std::vector<CPntStr>& points, int direction) {
    // Four points give "3," in m_b[0], the count of segments. The origin is the first point for a
    // left slide and the last point otherwise, and every later coordinate is taken relative to it.
    if (points.empty()) return false;
    const size_t n = points.size();
    m_b[0] = Int(int(n) - 1);
    const CPntStr& origin = direction == SLIDE_LEFT ? points.front() : points.back();
    m_originX = origin.x;
    m_originY = origin.y;
    m_ground.clear();
    for (size_t k = 0; k < n; ++k) {
        // A right slide is stored in reverse order, so file order always starts at the origin. Ids
        // are 0, -1, -2 and so on, never positive, which keeps them apart from the numbered soil
        // points.
        CPntStr q = ToFile(direction == SLIDE_LEFT ? points[k] : points[n - 1 - k], direction);
        q.id = -int(k);
        m_ground.push_back(q);
    }
    return true;
}

// Builds one entry for each segment of p whose box, widened by kOnSegment, holds both ends of a
// load. Loads whose data is 0 are skipped. Every other key is recorded in m_placedLoadKeys even
// when it fits no segment.
bool CLizhengData::SetLineLoads(const std::vector<CPntStr>& p, const std::map<int, CDistLoadInfo>& loads,
                                int direction) {
    m_loads.clear();
    m_placedLoadKeys.clear();
    const size_t n = p.size();
    for (const auto& [key, load] : loads) {
        if (load.data == 0) continue;
        m_placedLoadKeys.push_back(key);
        const CPntStr e1(load.x1, load.y1), e2(load.x2, load.y2);
        for (size_t i = 1; i < n; ++i) {
            const double xLo = p[i - 1].x - kOnSegment, xHi = p[i].x + kOnSegment;
            const double yLo = std::min(p[i - 1].y, p[i].y) - kOnSegment;
            const double yHi = std::max(p[i - 1].y, p[i].y) + kOnSegment;
            auto within = [&](const CPntStr& e) { return e.x > xLo && e.x < xHi && e.y > yLo && e.y < yHi; };
            if (!within(e1) || !within(e2)) continue;
            SegmentLoad r;
            r.key = key;
            // A right slide mirrors the segment index to match m_ground's reversed order: with n =
            // 4 and i = 1, the index is 2.
            r.segment = direction == SLIDE_LEFT ? int(i) - 1 : int(n - 1 - i);
            // The offset is measured from the end of the segment that comes first in file order.
            // The nearer load end supplies nearLoad.
            const CPntStr& start = direction == SLIDE_LEFT ? p[i - 1] : p[i];
            const double d1 = m_baseFunc.GetDistance(start, e1);
            const double d2 = m_baseFunc.GetDistance(start, e2);
            if (d1 < d2) {
                r.offset = d1;
                r.nearLoad = load.load1;
                r.farLoad = load.load2;
            } else {
                r.offset = d2;
                r.nearLoad = load.load2;
                r.farLoad = load.load1;
            }
            r.length = m_baseFunc.GetDistance(e1, e2);
            // Mirroring the section turns a direction a into 180 - a.
            r.angle = direction == SLIDE_LEFT ? load.angle : Fmod360(540.0 - load.angle);
            m_loads.push_back(r);
        }
    }
    return true;
}

// Keeps at most kMaxLoadsPerSegment entries per segment, in m_loads order, and leaves any later
// entries out of the file.
std::vector<const CLizhengData::SegmentLoad*> CLizhengData::WrittenLoads(int segment) const {
    std::vector<const SegmentLoad*> out;
    for (const SegmentLoad& r : m_loads)
        if (r.segment == segment && out.size() < size_t(kMaxLoadsPerSegment)) out.push_back(&r);
    return out;
}

// Returns the placed keys that appear on no written segment. This covers keys that fit no segment
// and keys whose entries were all cut by the per-segment limit. A key written on any one segment
// counts as written.
std::vector<int> CLizhengData::UnwrittenLoadKeys() const {
    std::set<int> written;
    for (size_t k = 1; k < m_ground.size(); ++k)
        for (const SegmentLoad* r : WrittenLoads(int(k) - 1)) written.insert(r->key);
    std::vector<int> out;
    for (int key : m_placedLoadKeys)
        if (!written.count(key)) out.push_back(key);
    return out;
}

void CLizhengData::WriteGround(std::string& out) const {
    // A ground of fewer than two points has no segments and writes nothing.
    if (m_ground.size() < 2) return;
    for (size_t k = 1; k < m_ground.size(); ++k) {
        const std::vector<const SegmentLoad*> loads = WrittenLoads(int(k) - 1);
        // Each segment is a line of dx, dy and its load count, followed by one line per written
        // load.
        out += Real(m_ground[k].x - m_ground[k - 1].x) + Real(m_ground[k].y - m_ground[k - 1].y) +
               std::to_string(loads.size()) + "\n";
        for (const SegmentLoad* r : loads)
            out += Real(r->offset) + Real(r->length) + Real(r->nearLoad) + Real(r->farLoad) +
                   FormatFixed(r->angle) + ",0,3.200000\n";
    }
}

// ---- water ---------------------------------------------------------------------------------

bool CLizhengData::SetWater(const std::vector<CPntStr>& points, int direction) {
    m_water.clear();
    // With no water, the count field is set to "6,", which matches the six default lines that
    // WriteWater then writes, and false is returned. m_b[1] is not touched.
    if (points.empty()) {
        m_b[2] = "6,";
        return false;
    }
    const size_t n = points.size();
    m_b[1] = "1,";
    // Water ids count up from 0, and m_b[4] takes the y of the first water point in file order.
    m_b[2] = Int(int(n) - 1);
    for (size_t k = 0; k < n; ++k) {
        CPntStr q = ToFile(direction == SLIDE_LEFT ? points[k] : points[n - 1 - k], direction);
        q.id = int(k);
        m_water.push_back(q);
    }
    m_b[4] = Real(m_water.front().y);
    return true;
}

void CLizhengData::WriteWater(std::string& out) const {
    if (m_water.empty()) {
        // These are the six default water lines, written only when there are no water points.
        out += "1.000000,0.500000\n2.000000,1.000000\n3.000000,1.000000\n"
               "4.000000,1.000000\n5.000000,1.000000\n6.000000,0.500000\n";
    } else {
        for (size_t k = 1; k < m_water.size(); ++k)
            out += Real(m_water[k].x - m_water[k - 1].x) + FormatFixed(m_water[k].y - m_water[k - 1].y) + "\n";
    }
    // This fixed block of six lines follows in every case.
    out += "1.000000,0.500000\n2.000000,0.500000\n3.000000,1.000000\n"
           "4.000000,0.500000\n5.000000,0.500000\n6.000000,1.000000\n";
}

// ---- slip polyline ---------------------------------------------------------------------------

// The setters' fallback: the six default vertices, announced with the short "0," forms.
void CLizhengData::SetDefaultSlip() {
    m_slip.clear();
    for (int k = 0; k < kDefaultSlipVertices; ++k) m_slip.push_back(DefaultSlipVertex(k));
    m_b[5] = "5,";
    m_b[6] = "0,";
    m_b[7] = "0,";
}

// The vertices are shifted by the origin first; for a right slide, the list is then reversed and x
// is negated.
void CLizhengData::SetSlipVertices(std::vector<CPlineSurfInfo> v, int direction, bool shiftStrengths) {
    const size_t n = v.size();
    m_b[5] = Int(int(n) - 1);
    for (size_t k = 0; k < n; ++k) {
        v[k].id = int(k);
        v[k].Point = CPntStr(v[k].Point.x - m_originX, v[k].Point.y - m_originY);
        v[k].Point.id = int(k);
    }
    if (direction == SLIDE_RIGHT) {
        std::reverse(v.begin(), v.end());
        for (CPlineSurfInfo& vertex : v) vertex.Point.x = -vertex.Point.x;
        // A vertex's strength belongs to the segment ending at it; reversed, that segment ends
        // at the vertex before it.
        if (shiftStrengths) {
            // For example, strengths s0, s1 and s2, once reversed, read s2, s1, s0 and become s2,
            // s2, s1. The first vertex keeps its own strength. The loop needs n of at least 1,
            // which both callers ensure by turning an empty list away.
            for (size_t k = n - 1; k >= 1; --k) {
                v[k].bCustom = v[k - 1].bCustom;
                v[k].c = v[k - 1].c;
                v[k].fi = v[k - 1].fi;
            }
        }
    }
    m_slip = std::move(v);
    // The first vertex is not written as a segment. Its position goes into m_b[6] and m_b[7]
    // instead.
    m_b[6] = Real(m_slip.front().Point.x);
    m_b[7] = Real(m_slip.front().Point.y);
}

// An empty list falls back to the default vertices and returns false.
bool CLizhengData::SetSlipPolyline(const std::vector<CPlineSurfInfo>& vertices, int direction) {
    if (vertices.empty()) {
        SetDefaultSlip();
        return false;
    }
    SetSlipVertices(vertices, direction, true);
    return true;
}

// Takes one vertex from each line's slipPoint, marks it not custom and gives it the fixed
// slice-line strength. The strengths are uniform, so no shift is needed when the list is reversed.
bool CLizhengData::SetSliceLine(const std::vector<CTwoPntInfo>& lines, int direction) {
    if (lines.empty()) {
        SetDefaultSlip();
        return false;
    }
    std::vector<CPlineSurfInfo> v;
    for (const CTwoPntInfo& line : lines) {
        CPlineSurfInfo vertex;
        vertex.Point = line.slipPoint;
        vertex.bCustom = false;
        vertex.c = kSliceLineC;
        vertex.fi = kSliceLineFi;
        v.push_back(vertex);
    }
    SetSlipVertices(std::move(v), direction, false);
    return true;
}

// Each vertex after the first gives one line: dx, dy, 0, the custom flag, the strength pair
// written twice, then 0.
void CLizhengData::WriteSlipPolyline(std::string& out) const {
    for (size_t k = 1; k < m_slip.size(); ++k) {
        const CPlineSurfInfo& v = m_slip[k];
        const std::string strength = Real(v.c) + Real(v.fi);
        out += Real(v.Point.x - m_slip[k - 1].Point.x) + Real(v.Point.y - m_slip[k - 1].Point.y) + "0.000000," +
               (v.bCustom ? "1," : "0,") + strength + strength + "0\n";
    }
}

// ---- circle, search range, entry and exit ----------------------------------------------------

void CLizhengData::SetCircle(const CPntStr& centre, double radius, int direction) {
    // The centre becomes m_c[3] and m_c[4] and the radius m_c[5]; the radius is not mirrored.
    m_c[3] = Real(FileX(centre.x, direction));
    m_c[4] = Real(centre.y - m_originY);
    m_c[5] = Real(radius);
}

void CLizhengData::SetCentreRange(const CPntStr& first, const CPntStr& second, int direction) {
    m_c[6] = Real(FileX(first.x, direction));
    m_c[7] = Real(first.y - m_originY);
    m_c[8] = Real(FileX(second.x, direction));
    m_c[9] = Real(second.y - m_originY);
}

void CLizhengData::SetEntryExit(const CPntStr& left1, const CPntStr& left2, const CPntStr& right1,
                                const CPntStr& right2, int direction) {
    // A right slide takes the four points in reverse order, starting from right2, and writes only
    // their x values into m_d[0] to m_d[3].
    const std::array<const CPntStr*, 4> order =
        direction == SLIDE_LEFT ? std::array<const CPntStr*, 4>{&left1, &left2, &right1, &right2}
                       : std::array<const CPntStr*, 4>{&right2, &right1, &left2, &left1};
    for (size_t k = 0; k < order.size(); ++k) m_d[k] = Real(FileX(order[k]->x, direction));
}

// ---- anchors -------------------------------------------------------------------------------

bool CLizhengData::SetAnchors(const std::map<int, CAnchorInfo>& anchors, int direction) {
    // Anchors whose data is 0 are left out, both of the list and of the count in m_b[8].
    m_anchors.clear();
    for (const auto& [key, anchor] : anchors) {
        if (anchor.data == 0) continue;
        CAnchorInfo a = anchor;
        a.y = anchor.y - m_originY;
        // Typed angles may be negative (they are stored as typed): -20 is the anchor of 340.
        const double angle = Angle360(anchor.angle);
        // For example, -20 is normalised to 340, which becomes 20 for a left slide and 160 for a
        // right slide.
        a.angle = direction == SLIDE_LEFT ? 360.0 - angle : angle - 180.0;
        m_anchors.push_back(a);
    }
    m_b[8] = Int(int(m_anchors.size()));
    return true;
}

void CLizhengData::WriteAnchors(std::string& out) const {
    // Each anchor writes three lines. Only the first two carry anchor values; the rest are fixed
    // literals.
    for (const CAnchorInfo& a : m_anchors) {
        out += Real(a.y) + Real(a.planeSpace) + Real(a.length) + Real(a.angle) + Real(a.tensileCapacity) +
               Real(a.bondLength) + FormatFixed(a.diameter) + ",40.000000,1,22,1182\n";
        out += "1.000000,0.000000,0.000000," + FormatFixed(a.kn) + "\n";
        out += "0.000000,2100.000000,0.000000\n";
    }
}

// ---- parameter lines -----------------------------------------------------------------------

void CLizhengData::SetSeismic(double horizontal, int code) {
    // The value is four times the horizontal coefficient, e.g. 0.1 gives "0.400000,". It goes into
    // one slot of m_g chosen by the code. The other slots keep whatever they held before, and the
    // default case touches none of them.
    const std::string value = Real(4.0 * horizontal);
    switch (code) {
    case SEISMIC_7_010G:
    case SEISMIC_7_015G:
        m_a[2] = "2,";
        m_g[1] = value;
        break;
    case SEISMIC_8_020G:
    case SEISMIC_8_030G:
        m_a[2] = "3,";
        m_g[2] = value;
        break;
    case SEISMIC_9_040G:
        m_a[2] = "4,";
        m_g[3] = value;
        break;
    default: m_a[2] = "0,";  // no seismic load
    }
}

void CLizhengData::SetSettings(int purpose, int surfaceType, int searchMode, int circleMethod, int polylineMethod,
                               int stressMethod, double Fst) {
    // A thrust purpose sets the polyline flag in m_a[0] even for a circular surface.
    const bool thrust = purpose == PURPOSE_THRUST;
    m_a[0] = surfaceType == SURFACE_POLYLINE || thrust ? "1," : "0,";
    m_a[5] = stressMethod == STRESS_EFFECTIVE ? "0," : "1,";
    m_c[0] = circleMethod == CALMETHOD_BISHOP ? "1," : "0,";
    switch (searchMode) {
    case SEARCH_CENTRE_GRID: m_c[2] = "1,"; break;
    case SEARCH_ENTRY_EXIT: m_c[2] = "4,"; break;
    case SEARCH_AUTOMATIC: m_c[2] = "0,"; break;
    default: m_c[2] = "2,";  // the given circle
    }
    m_f[0] = thrust ? "0," : "3,";
    m_f[1] = Real(Fst);
    m_f[3] = polylineMethod == CALMETHOD_TRF_EXPLICIT ? "0\n" : "1\n";
}

// kFormatLine is followed by a line end, then line A and line B.
void CLizhengData::WriteHeader(std::string& out) const {
    out += kFormatLine;
    out += "\n";
    out += Join(m_a);
    out += Join(m_b);
}

// m_e holds two lines and m_h four, because each of their fields ends in "\n". m_f's third field
// packs several values into one string.
void CLizhengData::WriteParameters(std::string& out) const {
    out += Join(m_c);
    out += Join(m_d);
    out += Join(m_e);
    out += Join(m_f);
    out += Join(m_g);
    out += Join(m_h);
    out += Join(m_i);
    out += Join(m_j);
}

// ---- soil points and regions ---------------------------------------------------------------

bool CLizhengData::SetSoils(const std::map<int, CWorkPntStr>& points, const std::vector<CPolygonInfo>& regions,
                            const std::map<int, CSoilInfo>& soils, int direction) {
    m_soilPoints.clear();
    // Points marked done are left out. The rest are keyed as in the model and converted to file
    // coordinates.
    for (const auto& [key, work] : points)
        if (!work.done) m_soilPoints[key] = ToFile(work.point, direction);

    int counter = 1;
    for (auto& [key, p] : m_soilPoints) {
        bool onSurface = false;
        for (const CPntStr& q : m_ground) {
            // A soil point equal to a ground point, by CPntStr's ==, takes that ground point's
            // copy, including its id of zero or less. Such a point is then referred to by its
            // ground id and is not written again.
            if (p == q) {
                p = q;
                onSurface = true;
            }
        }
        // Other points are numbered 1, 2 and so on in key order. m_j[0] is their count.
        if (!onSurface) p.id = counter++;
    }
    m_j[0] = Int(counter - 1);
    m_j[1] = Int(int(regions.size()));

    m_regions.clear();
    for (const CPolygonInfo& polygon : regions) {
        Region r;
        // The last id of PointId is left out. Ids that name no kept soil point are skipped.
        const size_t count = polygon.PointId.empty() ? 0 : polygon.PointId.size() - 1;
        for (size_t k = 0; k < count; ++k) {
            const auto it = m_soilPoints.find(polygon.PointId[k]);
            if (it != m_soilPoints.end()) r.outline.push_back(it->second.id);
        }
        const auto soil = soils.find(polygon.idSoil);
        // A region whose soil id is unknown gets a default CSoilInfo.
        r.soil = soil != soils.end() ? soil->second : CSoilInfo();
        m_regions.push_back(std::move(r));
    }
    return true;
}

void CLizhengData::WriteSoils(std::string& out) const {
    for (const auto& [key, p] : m_soilPoints)
        if (p.id > 0) out += "0," + Real(p.x) + FormatFixed(p.y) + "\n";

    constexpr int kSlotsPerLine = 10;
    constexpr int kLineWithTail = 3;  // the line of slots that the format continues with ",1,2,22"
    for (const Region& r : m_regions) {
        const CSoilInfo& s = r.soil;
        out += Int(int(r.outline.size())) + Real(s.r) + Real(s.rsat) + Real(s.c) + Real(s.fi) + "0.100000,2\n";
        out += "0," + Real(s.csat) + FormatFixed(s.fisat) + ",35.000000,0.000000,35.000000,0.000000\n";
        out += "0,10.000000,25.000000,10.000000,25.000000\n";
        // The outline ids fill kIdSlots slots, ten per line. Unused slots are written as 0, and
        // ids beyond kIdSlots are dropped. The third line of slots ends with ",1,2,22".
        for (int line = 1; line <= kIdSlots / kSlotsPerLine; ++line) {
            for (int k = 0; k < kSlotsPerLine; ++k) {
                const size_t slot = size_t((line - 1) * kSlotsPerLine + k);
                if (k > 0) out += ",";
                out += slot < r.outline.size() ? std::to_string(r.outline[slot]) : "0";
            }
            if (line == kLineWithTail) out += ",1,2,22";
            out += "\n";
        }
        out += FormatFixed(s.frbk) + "\n";
    }
}

// ---- closing lines -------------------------------------------------------------------------

void CLizhengData::WriteTail(std::string& out, const std::string& title, const std::string& name) const {
    // Writes the name line, two lines that pair the title with DXF and RTF file names, the fixed
    // concrete line, and a final "1".
    out += "##Name " + name + "\n";
    out += std::string("##ChaXun ") + kSketchGbk + " " + title + "_WD_FZ_JT.DXF " + title + "_WD_FZ.RTF\n";
    out += std::string("##ChaXun ") + kResultGbk + " " + title + "_WD_FZ_AQXS.DXF " + title + "_WD_FZ.RTF\n";
    out += std::string("##") + kConcreteGbk + "\n";
    out += "1\n";
}
