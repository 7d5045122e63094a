#include "exchange/DxfReader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Text.h"

namespace {

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr int kFirstVersion = 1009;  // AC1009, R12
constexpr int kLastVersion = 1032;   // AC1032, 2018
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

struct Group {
    int code = 0;
    std::string_view value;
    int line = 0;  // of the value, from 1
};
using Groups = std::vector<Group>;

// The file as a sequence of groups: a code line and a value line each.
class GroupReader {
public:
    explicit GroupReader(std::string_view bytes) : bytes_(bytes) {}

    // The next group; false at the end of the text or on a fault (then Fault() says which).
    bool Next(Group& g) {
        std::string_view codeLine;
        if (!NextLine(codeLine)) return false;
        std::string_view valueLine;
        if (!NextLine(valueLine)) return Fail(DxfStatus::CutShort);
        if (!ParseInt(Trim(codeLine), g.code)) {
            Note(line_ - 1, codeLine);
            return Fail(DxfStatus::Malformed);
        }
        g.value = valueLine;
        g.line = line_;
        return true;
    }
    // The next group that is not a comment (999).
    bool NextData(Group& g) {
        while (Next(g))
            if (g.code != 999) return true;
        return false;
    }
    const std::optional<DxfStatus>& Fault() const { return fault_; }
    bool Fail(DxfStatus s) {
        if (!fault_) fault_ = s;
        return false;
    }
    // Keeps the first line that could not be read, for the caller's report.
    void Note(int line, std::string_view text) {
        if (badLine_ != 0) return;
        badLine_ = line;
        badText_ = std::string(Trim(text).substr(0, 40));
    }
    int BadLine() const { return badLine_; }
    const std::string& BadText() const { return badText_; }

private:
    // A line without its LF and the CR before it; the last line may lack its LF.
    bool NextLine(std::string_view& line) {
        if (pos_ >= bytes_.size()) return false;
        const size_t lf = bytes_.find('\n', pos_);
        const size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
        line = bytes_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
        ++line_;
        return true;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    int line_ = 0;
    std::optional<DxfStatus> fault_;
    int badLine_ = 0;
    std::string badText_;
};

// Values of one entity's groups. A number that does not parse marks the file malformed.
class EntityValues {
public:
    EntityValues(const Groups& groups, const Group*& malformed) : groups_(groups), malformed_(malformed) {}

    double Number(const Group& g) const {
        double v = 0.0;
        if (!ParseDouble(g.value, v) && !malformed_) malformed_ = &g;
        return v;
    }
    int Integer(const Group& g) const {
        int v = 0;
        if (!ParseInt(g.value, v) && !malformed_) malformed_ = &g;
        return v;
    }
    // The last value of a code, `def` when absent.
    double NumberOf(int code, double def) const {
        for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
            if (it->code == code) return Number(*it);
        return def;
    }
    int IntegerOf(int code, int def) const {
        for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
            if (it->code == code) return Integer(*it);
        return def;
    }
    bool InPaperSpace() const { return IntegerOf(67, 0) == 1; }

    // How the entity's own plane lies in the drawing: +1 the drawing plane, −1 the drawing plane
    // seen from below (x negated), 0 tilted out of it.
    int PlaneSide() const {
        const double x = NumberOf(210, 0.0), y = NumberOf(220, 0.0), z = NumberOf(230, 1.0);
        const double length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 0.0) || !std::isfinite(length)) return 0;
        // Writers put the unit normal's exact zeros; 1e-9 absorbs a rounded normalisation.
        constexpr double kFlat = 1e-9;
        if (std::fabs(x / length) > kFlat || std::fabs(y / length) > kFlat) return 0;
        return z > 0.0 ? 1 : -1;
    }

    const Groups& groups() const { return groups_; }

private:
    const Groups& groups_;
    const Group*& malformed_;  // the first group whose number did not parse
};

double NormalAngle(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0.0) a += kTwoPi;
    return a >= kTwoPi ? 0.0 : a;
}

void CloseFigure(std::vector<CadPoint>& points) {
    if (points.size() >= 2) points.push_back(points.front());
}

// Collects 10/20 (or another x and y code) pairs: each x code starts a point.
void CollectPoints(const EntityValues& v, int xCode, int yCode, std::vector<CadPoint>& out) {
    for (const Group& g : v.groups()) {
        if (g.code == xCode) out.push_back({v.Number(g), 0.0});
        else if (g.code == yCode && !out.empty()) out.back().y = v.Number(g);
    }
}

std::optional<CadPoint> OptionalPoint(const EntityValues& v, int xCode, int yCode) {
    std::optional<CadPoint> p;
    for (const Group& g : v.groups()) {
        if (g.code == xCode) p = CadPoint{v.Number(g), p ? p->y : 0.0};
        else if (g.code == yCode) p = CadPoint{p ? p->x : 0.0, v.Number(g)};
    }
    return p;
}

void ReadLine(const EntityValues& v, CadEntities& out) {
    CadPolyline p;
    p.line = true;
    p.points = {{v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)}, {v.NumberOf(11, 0.0), v.NumberOf(21, 0.0)}};
    out.emplace_back(std::move(p));
}

void ReadLwPolyline(const EntityValues& v, CadEntities& out) {
    const int side = v.PlaneSide();
    if (side == 0) return;
    CadPolyline p;
    CollectPoints(v, 10, 20, p.points);
    if (side < 0)
        for (CadPoint& q : p.points) q.x = -q.x;
    if (v.IntegerOf(70, 0) & 1) CloseFigure(p.points);
    out.emplace_back(std::move(p));
}

void ReadArc(const EntityValues& v, bool circle, CadEntities& out) {
    const int side = v.PlaneSide();
    if (side == 0) return;
    CadArc a;
    a.circle = circle;
    a.centre = {side * v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)};
    a.radius = v.NumberOf(40, 0.0);
    if (!circle) {
        const double start = v.NumberOf(50, 0.0) * kPi / 180.0;
        const double end = v.NumberOf(51, 0.0) * kPi / 180.0;
        // Seen from below, counter-clockwise turns clockwise: the mirrored end is the new start.
        a.startAngle = NormalAngle(side > 0 ? start : kPi - end);
        a.endAngle = NormalAngle(side > 0 ? end : kPi - start);
        a.start = {a.centre.x + a.radius * std::cos(a.startAngle), a.centre.y + a.radius * std::sin(a.startAngle)};
        a.end = {a.centre.x + a.radius * std::cos(a.endAngle), a.centre.y + a.radius * std::sin(a.endAngle)};
    }
    out.emplace_back(std::move(a));
}

void ReadSpline(const EntityValues& v, CadEntities& out) {
    CadSpline s;
    CollectPoints(v, 11, 21, s.fitPoints);
    s.startTangent = OptionalPoint(v, 12, 22);
    s.endTangent = OptionalPoint(v, 13, 23);
    const int flags = v.IntegerOf(70, 0);
    bool cubicPolynomial = v.IntegerOf(71, 3) == 3;
    for (const Group& g : v.groups())
        if (g.code == 41 && v.Number(g) != 1.0) cubicPolynomial = false;  // a rational spline
    if (cubicPolynomial) {
        CollectPoints(v, 10, 20, s.ctrlPoints);
        for (const Group& g : v.groups())
            if (g.code == 40) s.knots.push_back(v.Number(g));
    }
    if (flags & 1) CloseFigure(s.fitPoints);
    out.emplace_back(std::move(s));
}

// Where each record came from, and what was left out, as the reader goes.
struct Origins {
    std::vector<CadSource> sources;
    std::vector<CadSkipped> skipped;
    void Skip(std::string_view kind, const std::string& layer) {
        for (CadSkipped& s : skipped)
            if (s.kind == kind && s.layer == layer) {
                ++s.count;
                return;
            }
        skipped.push_back({std::string(kind), layer, 1});
    }
    // The records from `before` on came from `kind`; none: it was left out.
    void Took(size_t before, const CadEntities& out, std::string_view kind, const std::string& layer) {
        if (out.size() == before) return Skip(kind, layer);
        while (sources.size() < out.size()) sources.push_back({std::string(kind), layer});
    }
};

std::string LayerOf(const EntityValues& v) {
    for (auto it = v.groups().rbegin(); it != v.groups().rend(); ++it)
        if (it->code == 8) return std::string(Trim(it->value).substr(0, 255));
    return "0";
}

// A POLYLINE and its VERTEX entities, gathered until SEQEND.
class PolylineBuilder {
public:
    void Start(const EntityValues& header) {
        layer_ = LayerOf(header);
        paper_ = header.InPaperSpace();
        active_ = true;
        const int flags = header.IntegerOf(70, 0);
        const bool mesh = (flags & (16 | 64)) != 0;
        const bool is3d = (flags & 8) != 0;
        side_ = is3d ? 1 : header.PlaneSide();
        skip_ = mesh || header.InPaperSpace() || side_ == 0;
        closed_ = (flags & 1) != 0;
        points_.clear();
    }
    void Vertex(const EntityValues& v) {
        if (!active_ || skip_) return;
        if (v.IntegerOf(70, 0) & 16) return;  // a spline's frame point, not on the curve
        points_.push_back({side_ * v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)});
    }
    void Finish(CadEntities& out, Origins& origins) {
        if (!active_) return;
        active_ = false;
        if (paper_) return;
        const size_t before = out.size();
        if (!skip_) {
            CadPolyline p;
            p.points = std::move(points_);
            if (closed_) CloseFigure(p.points);
            out.emplace_back(std::move(p));
        }
        origins.Took(before, out, "POLYLINE", layer_);
    }

private:
    std::string layer_;
    bool paper_ = false;
    bool active_ = false;
    bool skip_ = false;
    bool closed_ = false;
    int side_ = 1;
    std::vector<CadPoint> points_;
};

// An INSERT as read: a block placed by its insertion point, scales, rotation and plane, and
// repeated in rows and columns (MINSERT).
struct InsertRef {
    size_t at = 0;  // the records of its space before it
    std::string name;
    std::string layer;
    int side = 1;  // the plane, as PlaneSide gives it
    CadPoint insertion;
    double xScale = 1.0, yScale = 1.0, rotation = 0.0;  // rotation in degrees
    int columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
};

// Model space, or one block: its records in order and the references among them.
struct Space {
    CadEntities records;
    Origins origins;
    std::vector<InsertRef> inserts;
    CadPoint base;  // a block's base point
};

InsertRef ReadInsert(const EntityValues& v, size_t at) {
    InsertRef r;
    r.at = at;
    for (auto it = v.groups().rbegin(); it != v.groups().rend(); ++it)
        if (it->code == 2) {
            r.name = std::string(Trim(it->value));
            break;
        }
    r.layer = LayerOf(v);
    r.side = v.PlaneSide();
    r.insertion = {v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)};
    r.xScale = v.NumberOf(41, 1.0);
    r.yScale = v.NumberOf(42, 1.0);
    r.rotation = v.NumberOf(50, 0.0);
    r.columnSpacing = v.NumberOf(44, 0.0);
    r.rowSpacing = v.NumberOf(45, 0.0);
    // Without a spacing the copies would lie on one another: one is enough, as CAD programs draw it.
    r.columns = r.columnSpacing != 0.0 ? std::max(1, v.IntegerOf(70, 1)) : 1;
    r.rows = r.rowSpacing != 0.0 ? std::max(1, v.IntegerOf(71, 1)) : 1;
    return r;
}

// One entity whose groups are complete. The group whose number did not parse, null when all did.
const Group* TakeEntity(std::string_view type, const Groups& groups, PolylineBuilder& polyline, Space& space) {
    CadEntities& out = space.records;
    Origins& origins = space.origins;
    const Group* malformed = nullptr;
    const EntityValues v(groups, malformed);
    if (type == "VERTEX") {
        polyline.Vertex(v);
    } else if (type == "SEQEND") {
        polyline.Finish(out, origins);
    } else {
        polyline.Finish(out, origins);  // a POLYLINE without SEQEND ends at the next entity
        if (type == "POLYLINE") {
            polyline.Start(v);
        } else if (type == "INSERT") {
            if (!v.InPaperSpace()) space.inserts.push_back(ReadInsert(v, out.size()));
        } else if (!v.InPaperSpace() && type != "ATTRIB" && type != "ATTDEF") {  // attributes belong to a block
            const size_t before = out.size();
            if (type == "LINE") ReadLine(v, out);
            else if (type == "LWPOLYLINE") ReadLwPolyline(v, out);
            else if (type == "SPLINE") ReadSpline(v, out);
            else if (type == "ARC") ReadArc(v, false, out);
            else if (type == "CIRCLE") ReadArc(v, true, out);
            origins.Took(before, out, type.substr(0, 40), LayerOf(v));
        }
    }
    return malformed;
}

// Block names compare without regard to case, as CAD programs treat them.
std::string BlockKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}
using Blocks = std::map<std::string, Space>;

// The body of the ENTITIES section (into `main`) or of the BLOCKS section (into `blocks`, each
// BLOCK … ENDBLK one space), through its ENDSEC.
bool ReadSpaces(GroupReader& in, Space* main, Blocks* blocks) {
    PolylineBuilder polyline;
    Space* space = main;    // where entities go; null between the blocks
    std::string_view type;  // empty before the first entity
    Groups groups;
    int appGroupDepth = 0;  // inside "102 {NAME … 102 }": another application's data
    Space ignored;
    Group g;
    while (in.NextData(g)) {
        if (g.code == 0) {
            if (blocks && type == "BLOCK") {
                polyline.Finish(ignored.records, ignored.origins);
                const Group* malformed = nullptr;
                const EntityValues v(groups, malformed);
                std::string name;
                for (const Group& b : groups)
                    if (b.code == 2) name = std::string(Trim(b.value));
                space = &(*blocks)[BlockKey(name)];
                *space = Space{};
                space->base = {v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)};
                if (malformed) {
                    in.Note(malformed->line, malformed->value);
                    return in.Fail(DxfStatus::Malformed);
                }
            } else if (blocks && type == "ENDBLK") {
                polyline.Finish(space ? space->records : ignored.records, space ? space->origins : ignored.origins);
                space = nullptr;
            } else if (!type.empty()) {
                if (const Group* bad = TakeEntity(type, groups, polyline, space ? *space : ignored)) {
                    in.Note(bad->line, bad->value);
                    return in.Fail(DxfStatus::Malformed);
                }
            }
            type = Trim(g.value);
            groups.clear();
            appGroupDepth = 0;
            if (type == "ENDSEC") {
                polyline.Finish(space ? space->records : ignored.records, space ? space->origins : ignored.origins);
                return true;
            }
            if (type == "SECTION" || type == "EOF") return in.Fail(DxfStatus::Malformed);
        } else if (g.code == 102) {
            const std::string_view v = Trim(g.value);
            if (!v.empty() && v.front() == '{') ++appGroupDepth;
            else if (v == "}" && appGroupDepth > 0) --appGroupDepth;
        } else if (appGroupDepth == 0) {
            groups.push_back(g);
        }
    }
    return in.Fail(DxfStatus::CutShort);
}

// ---- block references ----

// x' = a x + b y + e, y' = c x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    CadPoint operator()(const CadPoint& p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
    CadPoint Direction(const CadPoint& p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }
    // This after `n`.
    Affine After(const Affine& n) const {
        return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c, c * n.b + d * n.d,
                a * n.e + b * n.f + e, c * n.e + d * n.f + f};
    }
};

// Where one copy (column, row) of an insert puts its block's points: the block's base point to
// the insertion point, scaled, then rotated, in the insert's plane.
Affine InsertMatrix(const InsertRef& r, const CadPoint& base, int column, int row) {
    const double t = r.rotation * kPi / 180.0;
    const double cs = std::cos(t), sn = std::sin(t);
    const double l00 = cs * r.xScale, l01 = -sn * r.yScale, l10 = sn * r.xScale, l11 = cs * r.yScale;
    const double ox = column * r.columnSpacing, oy = row * r.rowSpacing;
    const double tx = r.insertion.x + cs * ox - sn * oy - (l00 * base.x + l01 * base.y);
    const double ty = r.insertion.y + sn * ox + cs * oy - (l10 * base.x + l11 * base.y);
    return {r.side * l00, r.side * l01, l10, l11, r.side * tx, ty};
}

size_t PointCount(const CadEntity& e) {
    if (const auto* p = std::get_if<CadPolyline>(&e)) return p->points.size();
    if (const auto* s = std::get_if<CadSpline>(&e)) return s->fitPoints.size() + s->ctrlPoints.size();
    return 1;
}

// The record moved by `m`; false for an arc or circle that `m` does not keep round (a scale
// that differs between x and y): an ellipse, which the records cannot hold.
bool Move(CadEntity& e, const Affine& m) {
    if (auto* p = std::get_if<CadPolyline>(&e)) {
        for (CadPoint& q : p->points) q = m(q);
    } else if (auto* s = std::get_if<CadSpline>(&e)) {
        for (CadPoint& q : s->fitPoints) q = m(q);
        for (CadPoint& q : s->ctrlPoints) q = m(q);
        if (s->startTangent) s->startTangent = m.Direction(*s->startTangent);
        if (s->endTangent) s->endTangent = m.Direction(*s->endTangent);
    } else if (auto* a = std::get_if<CadArc>(&e)) {
        const double det = m.a * m.d - m.b * m.c;
        const double size = std::sqrt(std::fabs(det));
        // Round when the columns are equally long and at right angles, to rounding of the sines.
        const double tolerance = 1e-9 * std::max(1.0, size);
        const bool proper = std::fabs(m.a - m.d) <= tolerance && std::fabs(m.b + m.c) <= tolerance;
        const bool mirrored = std::fabs(m.a + m.d) <= tolerance && std::fabs(m.b - m.c) <= tolerance;
        if (!(size > 0.0) || (!proper && !mirrored)) return false;
        const CadPoint start = m(a->start), end = m(a->end);
        a->centre = m(a->centre);
        a->radius *= size;
        if (a->circle) return true;
        // Seen in a mirror the arc runs the other way round: its end is the new start.
        a->start = det > 0 ? start : end;
        a->end = det > 0 ? end : start;
        a->startAngle = NormalAngle(std::atan2(a->start.y - a->centre.y, a->start.x - a->centre.x));
        a->endAngle = NormalAngle(std::atan2(a->end.y - a->centre.y, a->end.x - a->centre.x));
    } else if (auto* t = std::get_if<CadText>(&e)) {
        t->at = m(t->at);
    }
    return true;
}

// Nested references are followed this deep; a block that holds itself ends there.
constexpr int kMaxBlockDepth = 16;

struct Expansion {
    const Blocks& blocks;
    CadEntities& out;
    Origins& origins;
    size_t points = 0;
    bool tooMany = false;

    // The records of `space` moved by `m`, its references expanded in their place. `layer`: the
    // layer of the reference that brought the block in (its entities on layer "0" take it);
    // empty for model space.
    void Expand(const Space& space, const Affine& m, const std::string& layer, int depth) {
        size_t next = 0;
        auto emit = [&](size_t until) {
            for (; next < until && !tooMany; ++next) {
                CadEntity e = space.records[next];
                const CadSource& source = space.origins.sources[next];
                const std::string onLayer = source.layer == "0" && !layer.empty() ? layer : source.layer;
                if (!Move(e, m)) {
                    origins.Skip(source.kind, onLayer);
                    continue;
                }
                points += PointCount(e);
                if (points > kDxfMaxPoints) tooMany = true;
                out.push_back(std::move(e));
                origins.sources.push_back({source.kind, onLayer});
            }
        };
        for (const InsertRef& r : space.inserts) {
            emit(r.at);
            if (tooMany) return;
            Insert(r, m, layer, depth);
        }
        emit(space.records.size());
        for (const CadSkipped& s : space.origins.skipped)
            for (int i = 0; i < s.count; ++i) origins.Skip(s.kind, s.layer == "0" && !layer.empty() ? layer : s.layer);
    }

    void Insert(const InsertRef& r, const Affine& m, const std::string& layer, int depth) {
        const std::string onLayer = r.layer == "0" && !layer.empty() ? layer : r.layer;
        const auto block = blocks.find(BlockKey(r.name));
        const size_t before = out.size();
        if (block != blocks.end() && r.side != 0 && depth < kMaxBlockDepth)
            for (int row = 0; row < r.rows && !tooMany; ++row)
                for (int column = 0; column < r.columns && !tooMany; ++column) {
                    Expand(block->second, m.After(InsertMatrix(r, block->second.base, column, row)), onLayer, depth + 1);
                    // A grid of empty copies costs time, not points: count each copy.
                    if (++points > kDxfMaxPoints) tooMany = true;
                }
        if (out.size() == before) origins.Skip("INSERT", onLayer);
    }
};

// A section other than ENTITIES, through its ENDSEC; notes the HEADER's $ACADVER and $INSUNITS.
bool SkipSection(GroupReader& in, std::optional<std::string_view>& version, int& units) {
    std::string_view variable;  // the header variable whose value follows
    Group g;
    while (in.NextData(g)) {
        if (g.code == 0) {
            const std::string_view name = Trim(g.value);
            if (name == "ENDSEC") return true;
            if (name == "SECTION" || name == "EOF") return in.Fail(DxfStatus::Malformed);
        }
        if (g.code == 9) {
            variable = Trim(g.value);
            continue;
        }
        if (variable == "$ACADVER" && g.code == 1) version = Trim(g.value);
        // A unit that is no integer says nothing: the drawing counts as one without a unit.
        if (variable == "$INSUNITS" && g.code == 70 && !ParseInt(Trim(g.value), units)) units = 0;
        variable = {};
    }
    return in.Fail(DxfStatus::CutShort);
}

bool KnownVersion(std::string_view v) {
    int number = 0;
    return v.size() == 6 && v.substr(0, 2) == "AC" && ParseInt(v.substr(2), number) && v[2] != '+' &&
           number >= kFirstVersion && number <= kLastVersion;
}

}  // namespace

DxfStatus ReadDxf(std::string_view bytes, CadEntities& out, DxfDetails* details) {
    DxfDetails local;
    DxfDetails& d = details ? *details : local;
    d = DxfDetails{};
    out.clear();
    if (bytes.size() > kDxfMaxBytes) return DxfStatus::TooLarge;
    if (bytes.substr(0, kBinarySentinel.size()) == kBinarySentinel) return DxfStatus::Binary;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

    Space model;
    Blocks blocks;
    GroupReader in(bytes);
    std::optional<std::string_view> version;
    int units = 0;
    bool eof = false;
    Group g;
    const auto fault = [&](DxfStatus s) {
        d.line = in.BadLine();
        d.value = in.BadText();
        return s;
    };
    while (!eof && in.NextData(g)) {
        const std::string_view name = Trim(g.value);
        if (g.code != 0) {
            in.Note(g.line - 1, std::to_string(g.code));
            return fault(DxfStatus::Malformed);
        }
        if (name == "EOF") {
            eof = true;  // whatever follows (padding, a ^Z) is not read
        } else if (name == "SECTION") {
            Group section;
            if (!in.NextData(section)) return fault(in.Fault().value_or(DxfStatus::CutShort));
            if (section.code != 2) {
                in.Note(section.line, section.value);
                return fault(DxfStatus::Malformed);
            }
            const std::string_view sectionName = Trim(section.value);
            const bool ok = sectionName == "ENTITIES" ? ReadSpaces(in, &model, nullptr)
                            : sectionName == "BLOCKS" ? ReadSpaces(in, nullptr, &blocks)
                                                      : SkipSection(in, version, units);
            if (!ok) return fault(in.Fault().value_or(DxfStatus::Malformed));
        } else {
            in.Note(g.line, g.value);
            return fault(DxfStatus::Malformed);
        }
    }
    if (in.Fault()) return fault(*in.Fault());
    if (!eof) return DxfStatus::CutShort;
    if (version) d.version = std::string(version->substr(0, 40));
    if (version && !KnownVersion(*version)) return DxfStatus::BadVersion;
    d.units = units;
    CadEntities entities;
    Origins origins;
    Expansion expansion{blocks, entities, origins};
    expansion.Expand(model, Affine{}, std::string(), 0);
    if (expansion.tooMany) return DxfStatus::TooManyPoints;
    d.sources = std::move(origins.sources);
    d.skipped = std::move(origins.skipped);
    out = std::move(entities);
    return DxfStatus::Ok;
}

DxfStatus ReadDxfFile(const std::filesystem::path& path, CadEntities& out, DxfDetails* details) {
    if (details) *details = DxfDetails{};
    out.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return DxfStatus::NotAFile;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return DxfStatus::NotAFile;
    if (size > kDxfMaxBytes) return DxfStatus::TooLarge;
    std::ifstream file(path, std::ios::binary);
    if (!file) return DxfStatus::NotAFile;
    // Read to the end but no further than one chunk past the limit: a file that grew since its
    // size was taken is refused by ReadDxf.
    std::string bytes;
    std::vector<char> chunk(1 << 16);
    while (file && bytes.size() <= kDxfMaxBytes) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        bytes.append(chunk.data(), static_cast<size_t>(file.gcount()));
    }
    if (file.bad()) return DxfStatus::NotAFile;
    return ReadDxf(bytes, out, details);
}
