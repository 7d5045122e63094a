#include "exchange/DxfReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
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

// One group: its code and its value line. Kept small, as one entity of a large file may hold
// millions of groups; the value's line number is found again when a report needs it.
struct Group {
    const char* data = nullptr;  // the value line, in the text read
    std::uint32_t size = 0;
    int code = 0;
    std::string_view value() const { return {data, size}; }
};
// The groups of one entity. A deque grows without moving what it holds: an entity of millions of
// groups never needs twice its room.
using Groups = std::deque<Group>;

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
            Note(LineOf(codeLine.data()), codeLine);
            return Fail(DxfStatus::Malformed);
        }
        g.data = valueLine.data();
        g.size = static_cast<std::uint32_t>(valueLine.size());  // the text is at most kDxfMaxBytes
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
    // The line (from 1) of the text that starts at `at`, a place in the text read.
    int LineOf(const char* at) const {
        return 1 + static_cast<int>(std::count(bytes_.data(), at, '\n'));
    }
    // Keeps the first line that could not be read, for the caller's report.
    void Note(int line, std::string_view text) {
        if (badLine_ != 0) return;
        badLine_ = line;
        badText_ = std::string(Trim(text).substr(0, 40));
    }
    // The same for the value of `g`.
    void Note(const Group& g) { Note(LineOf(g.data), g.value()); }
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
        return true;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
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
        if (!ParseDouble(g.value(), v) && !malformed_) malformed_ = &g;
        return v;
    }
    int Integer(const Group& g) const {
        int v = 0;
        if (!ParseInt(g.value(), v) && !malformed_) malformed_ = &g;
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
    // The last text of a code, spaces trimmed; `def` when absent.
    std::string_view TextOf(int code, std::string_view def) const {
        for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
            if (it->code == code) return Trim(it->value());
        return def;
    }
    size_t CountOf(int code) const {
        return static_cast<size_t>(std::count_if(groups_.begin(), groups_.end(), [code](const Group& g) { return g.code == code; }));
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

// The records of one space as the reader makes them. A deque grows without moving what it holds:
// the records of a large file are never moved about, nor held twice while the room grows.
using Records = std::deque<CadEntity>;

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
    out.reserve(out.size() + v.CountOf(xCode) + 1);  // exactly, and room to close the figure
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

void ReadLine(const EntityValues& v, Records& out) {
    CadPolyline p;
    p.line = true;
    p.points = {{v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)}, {v.NumberOf(11, 0.0), v.NumberOf(21, 0.0)}};
    out.emplace_back(std::move(p));
}

// The 10/20 pairs of an LWPOLYLINE, read as its groups come (as CollectPoints reads them): a
// polyline of millions of vertices would otherwise hold two groups a point until its end. The
// first number that does not parse is kept, for the entity to report when it is read.
struct Vertices {
    std::vector<CadPoint> points;
    std::optional<Group> bad;

    void Take(const Group& g) {
        double v = 0.0;
        if (!ParseDouble(g.value(), v) && !bad) bad = g;
        if (g.code == 10) points.push_back({v, 0.0});
        else if (!points.empty()) points.back().y = v;
    }
};

// True when a group of `code` holds a bulge other than 0: an arc between two vertices. A value
// that is no number is no arc (bulges are not otherwise read).
bool HasArc(const Groups& groups, int code) {
    return std::any_of(groups.begin(), groups.end(), [code](const Group& g) {
        double bulge = 0.0;
        return g.code == code && ParseDouble(g.value(), bulge) && bulge != 0.0;
    });
}

void ReadLwPolyline(const EntityValues& v, Vertices& vertices, Records& out, const Group*& malformed) {
    const int side = v.PlaneSide();
    if (side == 0) return;
    if (vertices.bad && !malformed) malformed = &*vertices.bad;
    CadPolyline p;
    p.points = std::move(vertices.points);
    if (side < 0)
        for (CadPoint& q : p.points) q.x = -q.x;
    if (v.IntegerOf(70, 0) & 1) CloseFigure(p.points);
    out.emplace_back(std::move(p));
}

void ReadArc(const EntityValues& v, bool circle, Records& out) {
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

void ReadSpline(const EntityValues& v, Records& out) {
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
        s.knots.reserve(v.CountOf(40));
        for (const Group& g : v.groups())
            if (g.code == 40) s.knots.push_back(v.Number(g));
    }
    if (flags & 1) CloseFigure(s.fitPoints);
    out.emplace_back(std::move(s));
}

// The points of a record as the read's work counts them (DxfReader.h).
std::uint64_t PointCount(const CadEntity& e) {
    if (const auto* p = std::get_if<CadPolyline>(&e)) return p->points.size();
    if (const auto* s = std::get_if<CadSpline>(&e)) return s->fitPoints.size() + s->ctrlPoints.size() + s->knots.size();
    return 1;
}

// The work of one read against kDxfMaxPoints, as DxfReader.h counts it. Sums stop just beyond
// the bound: how far beyond does not matter, and no sum can overflow.
constexpr std::uint64_t kOver = std::uint64_t(kDxfMaxPoints) + 1;
std::uint64_t AddWork(std::uint64_t a, std::uint64_t b) { return std::min(kOver, std::min(a, kOver) + std::min(b, kOver)); }
std::uint64_t MulWork(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kOver / b ? kOver : std::min(kOver, a * b);
}

class Budget {
public:
    // Adds `points`; false once the read has spent more than it may.
    bool Spend(std::uint64_t points) {
        spent_ = AddWork(spent_, points);
        return !Over();
    }
    bool Over() const { return spent_ > kDxfMaxPoints; }

private:
    std::uint64_t spent_ = 0;
};

// Names met in a read, each stored once and known by its index.
class Names {
public:
    // The index of `name`; `added` tells that it was met for the first time.
    std::uint32_t Of(std::string_view name, bool& added) {
        const auto it = index_.find(name);
        added = it == index_.end();
        if (!added) return it->second;
        const auto n = static_cast<std::uint32_t>(names_.size());  // the budget keeps it far below 2^32
        names_.emplace_back(name);
        index_.emplace(names_.back(), n);
        return n;
    }
    std::optional<std::uint32_t> Find(std::string_view name) const {
        const auto it = index_.find(name);
        if (it == index_.end()) return std::nullopt;
        return it->second;
    }
    // The names in the order of their indices; the table is empty after.
    std::vector<std::string> Take() {
        index_.clear();  // before its keys move away
        std::vector<std::string> out;
        out.reserve(names_.size());
        for (std::string& n : names_) out.push_back(std::move(n));
        names_.clear();
        return out;
    }

private:
    std::deque<std::string> names_;  // the index's keys view into these: a deque never moves them
    std::unordered_map<std::string_view, std::uint32_t> index_;
};

// What one read keeps beside its spaces: the kinds and layers met, and the work spent.
struct ReadState {
    Names kinds;
    Names layers;
    Budget budget;

    std::uint32_t Kind(std::string_view name) { return Name(kinds, name.substr(0, 40)); }
    std::uint32_t Layer(std::string_view name) { return Name(layers, name); }

private:
    std::uint32_t Name(Names& names, std::string_view name) {
        bool added = false;
        const std::uint32_t n = names.Of(name, added);
        if (added) budget.Spend(kDxfRecordWork);
        return n;
    }
};

// Entities left out, counted by kind and layer in the order first met.
class SkipCounts {
public:
    void Add(std::uint32_t kind, std::uint32_t layer, int count) {
        const std::uint64_t key = (std::uint64_t(kind) << 32) | layer;
        const auto [it, added] = index_.try_emplace(key, list_.size());
        if (added) list_.push_back({kind, layer, 0});
        list_[it->second].count += count;
    }
    const std::vector<CadSkipped>& List() const { return list_; }
    std::vector<CadSkipped> Take() {
        index_.clear();
        return std::move(list_);
    }

private:
    std::vector<CadSkipped> list_;
    std::unordered_map<std::uint64_t, size_t> index_;  // (kind, layer) -> its place in list_
};

// The layer an entity names (group 8, at most 255 bytes); "0" without one.
std::string_view LayerOf(const EntityValues& v) { return v.TextOf(8, "0").substr(0, 255); }

struct Space;

// An INSERT as read: a block placed by its insertion point, scales, rotation and plane, and
// repeated in rows and columns (MINSERT).
struct InsertRef {
    size_t at = 0;  // the records of its space before it
    std::string block;  // the block's name as BlockKey gives it
    // The block, looked up once when all blocks are read: a name may be megabytes long, and a
    // reference is copied millions of times. Null when there is no such block.
    const Space* target = nullptr;
    std::uint32_t layer = 0;
    int side = 1;  // the plane, as PlaneSide gives it
    CadPoint insertion;
    double xScale = 1.0, yScale = 1.0, rotation = 0.0;  // rotation in degrees
    int columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
};

// Model space, or one block: its records in order and the references among them.
struct Space {
    Records records;
    std::vector<CadSource> sources;  // one per record
    // Per record, whether it is a polyline whose arcs (bulges) became straight segments; as long
    // as the last such record, empty when there is none.
    std::vector<bool> chords;
    SkipCounts skipped;              // its entities that made no record
    std::vector<InsertRef> inserts;
    CadPoint base;  // a block's base point
};

// Block names compare without regard to case, as CAD programs treat them.
std::string BlockKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}
using Blocks = std::map<std::string, Space>;

// The last record of `space`, made from an entity of `kind` on `layer` when the records grew past
// `before`; otherwise that entity is counted as left out. `chords`: the record's arcs became
// straight segments.
void Took(Space& space, ReadState& state, size_t before, std::string_view kind, std::string_view layer,
          bool chords = false) {
    const CadSource source{state.Kind(kind), state.Layer(layer)};
    if (space.records.size() == before) {
        space.skipped.Add(source.kind, source.layer, 1);
        return;
    }
    space.sources.push_back(source);
    if (chords) {
        space.chords.resize(space.records.size());
        space.chords.back() = true;
    }
    state.budget.Spend(kDxfRecordWork + PointCount(space.records.back()));
}

// A POLYLINE and its VERTEX entities, gathered until SEQEND.
class PolylineBuilder {
public:
    void Start(const EntityValues& header) {
        layer_ = std::string(LayerOf(header));
        paper_ = header.InPaperSpace();
        active_ = true;
        const int flags = header.IntegerOf(70, 0);
        const bool mesh = (flags & (16 | 64)) != 0;
        const bool is3d = (flags & 8) != 0;
        side_ = is3d ? 1 : header.PlaneSide();
        skip_ = mesh || header.InPaperSpace() || side_ == 0;
        closed_ = (flags & 1) != 0;
        arcs_ = false;
        points_.clear();
    }
    void Vertex(const EntityValues& v) {
        if (!active_ || skip_) return;
        if (v.IntegerOf(70, 0) & 16) return;  // a spline's frame point, not on the curve
        points_.push_back({side_ * v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)});
        arcs_ = arcs_ || HasArc(v.groups(), 42);
    }
    void Finish(Space& space, ReadState& state) {
        if (!active_) return;
        active_ = false;
        if (paper_) return;
        const size_t before = space.records.size();
        if (!skip_) {
            CadPolyline p;
            p.points = std::move(points_);
            if (closed_) CloseFigure(p.points);
            space.records.emplace_back(std::move(p));
        }
        Took(space, state, before, "POLYLINE", layer_, arcs_);
    }

private:
    std::string layer_;
    bool paper_ = false;
    bool active_ = false;
    bool skip_ = false;
    bool closed_ = false;
    bool arcs_ = false;  // a vertex begins an arc
    int side_ = 1;
    std::vector<CadPoint> points_;
};

InsertRef ReadInsert(const EntityValues& v, size_t at, ReadState& state) {
    InsertRef r;
    r.at = at;
    r.block = BlockKey(v.TextOf(2, ""));
    r.layer = state.Layer(LayerOf(v));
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

// One entity whose groups are complete, counted in the read's work. The group whose number did
// not parse, null when all did.
const Group* TakeEntity(std::string_view type, const Groups& groups, Vertices& vertices, PolylineBuilder& polyline,
                        Space& space, ReadState& state) {
    state.budget.Spend(1);
    const Group* malformed = nullptr;
    const EntityValues v(groups, malformed);
    if (type == "VERTEX") {
        polyline.Vertex(v);
    } else if (type == "SEQEND") {
        polyline.Finish(space, state);
    } else {
        polyline.Finish(space, state);  // a POLYLINE without SEQEND ends at the next entity
        if (type == "POLYLINE") {
            polyline.Start(v);
        } else if (type == "INSERT") {
            if (!v.InPaperSpace()) {
                space.inserts.push_back(ReadInsert(v, space.records.size(), state));
                state.budget.Spend(kDxfRecordWork);  // kept like a record
            }
        } else if (!v.InPaperSpace() && type != "ATTRIB" && type != "ATTDEF") {  // attributes belong to a block
            const size_t before = space.records.size();
            if (type == "LINE") ReadLine(v, space.records);
            else if (type == "LWPOLYLINE") ReadLwPolyline(v, vertices, space.records, malformed);
            else if (type == "SPLINE") ReadSpline(v, space.records);
            else if (type == "ARC") ReadArc(v, false, space.records);
            else if (type == "CIRCLE") ReadArc(v, true, space.records);
            Took(space, state, before, type, LayerOf(v), type == "LWPOLYLINE" && HasArc(groups, 42));
        }
    }
    return malformed;
}

// The body of the ENTITIES section (into `main`) or of the BLOCKS section (into `blocks`, each
// BLOCK … ENDBLK one space), through its ENDSEC. Stops, refused, when the work goes beyond the
// bound.
bool ReadSpaces(GroupReader& in, ReadState& state, Space* main, Blocks* blocks) {
    PolylineBuilder polyline;
    Space* space = main;    // where entities go; null between the blocks
    std::string_view type;  // empty before the first entity
    Groups groups;
    Vertices vertices;      // of an LWPOLYLINE
    bool lwPolyline = false;
    int appGroupDepth = 0;  // inside "102 {NAME … 102 }": another application's data
    Space ignored;
    Group g;
    while (in.NextData(g)) {
        if (g.code == 0) {
            if (blocks && type == "BLOCK") {
                polyline.Finish(ignored, state);
                const Group* malformed = nullptr;
                const EntityValues v(groups, malformed);
                std::string name;
                for (const Group& b : groups)
                    if (b.code == 2) name = std::string(Trim(b.value()));
                space = &(*blocks)[BlockKey(name)];
                *space = Space{};
                space->base = {v.NumberOf(10, 0.0), v.NumberOf(20, 0.0)};
                state.budget.Spend(1 + kDxfRecordWork);  // kept like a record
                if (malformed) {
                    in.Note(*malformed);
                    return in.Fail(DxfStatus::Malformed);
                }
            } else if (blocks && type == "ENDBLK") {
                polyline.Finish(space ? *space : ignored, state);
                space = nullptr;
            } else if (!type.empty()) {
                if (const Group* bad = TakeEntity(type, groups, vertices, polyline, space ? *space : ignored, state)) {
                    in.Note(*bad);
                    return in.Fail(DxfStatus::Malformed);
                }
            }
            if (state.budget.Over()) return in.Fail(DxfStatus::TooManyPoints);
            type = Trim(g.value());
            groups.clear();
            vertices = Vertices{};
            lwPolyline = type == "LWPOLYLINE";
            appGroupDepth = 0;
            if (type == "ENDSEC") {
                polyline.Finish(space ? *space : ignored, state);
                return true;
            }
            if (type == "SECTION" || type == "EOF") return in.Fail(DxfStatus::Malformed);
        } else if (g.code == 102) {
            const std::string_view v = Trim(g.value());
            if (!v.empty() && v.front() == '{') ++appGroupDepth;
            else if (v == "}" && appGroupDepth > 0) --appGroupDepth;
        } else if (appGroupDepth == 0) {
            if (lwPolyline && (g.code == 10 || g.code == 20)) vertices.Take(g);
            else groups.push_back(g);
            // One entity alone may hold no more: its groups and vertices take the room of points.
            if (groups.size() + vertices.points.size() > kDxfMaxPoints) return in.Fail(DxfStatus::TooManyPoints);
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

const Space* FindBlock(const Blocks& blocks, const InsertRef& r) {
    const auto block = blocks.find(r.block);
    return block == blocks.end() ? nullptr : &block->second;
}

// What the copies of the block references cost before any is made: the work (DxfReader.h) and
// the records they make. An arc counts as a record, though a scale may make it an ellipse: the
// count stays at or above what the expansion spends.
class CopyCost {
public:
    struct Cost {
        std::uint64_t work = 0;
        std::uint64_t records = 0;
    };

    // The copies that reference `r`, met at `depth`, make.
    Cost OfReference(const InsertRef& r, int depth) {
        const Space* block = r.target;
        if (!block || r.side == 0 || depth >= kMaxBlockDepth) return {};
        const Cost one = OfCopy(*block, depth + 1);
        const std::uint64_t copies = std::uint64_t(r.rows) * std::uint64_t(r.columns);
        return {MulWork(copies, AddWork(one.work, 1)), MulWork(copies, one.records)};
    }

private:
    // One copy of `block` at `depth`: each of its entities met, its records, and its references'
    // own copies.
    Cost OfCopy(const Space& block, int depth) {
        const auto known = memo_.find({&block, depth});
        if (known != memo_.end()) return known->second;
        Cost c;
        for (const CadEntity& e : block.records) c.work = AddWork(c.work, 1 + kDxfRecordWork + PointCount(e));
        c.records = block.records.size();
        for (const CadSkipped& s : block.skipped.List()) c.work = AddWork(c.work, std::uint64_t(s.count));
        for (const InsertRef& r : block.inserts) {
            const Cost nested = OfReference(r, depth);
            c.work = AddWork(c.work, AddWork(1, nested.work));
            c.records = AddWork(c.records, nested.records);
        }
        memo_.emplace(std::make_pair(&block, depth), c);
        return c;
    }

    std::map<std::pair<const Space*, int>, Cost> memo_;
};

// Model space with its references expanded in their places: the records, their sources and the
// entities left out. Counts each spline's samples in the read's work and stops when it goes
// beyond the bound (`tooMany`).
struct Expansion {
    static constexpr std::uint32_t kNoLayer = UINT32_MAX;

    ReadState& state;
    double unit;  // metres in a drawing unit, in which a paste samples the splines
    CadEntities& out;
    std::vector<CadSource>& sources;
    std::vector<size_t>& chords;  // the records of `out` whose arcs became straight segments
    SkipCounts& skipped;
    std::uint32_t layer0 = kNoLayer;  // "0"; none when no entity names it
    bool tooMany = false;

    void Model(Space& model) {
        size_t next = 0;
        // Each record moves out in order and leaves the space as it goes: no record is held twice.
        auto emit = [&](size_t until) {
            for (; next < until && !tooMany; ++next) {
                Emit(std::move(model.records.front()), model.sources[next], Chords(model, next));
                model.records.pop_front();
            }
        };
        for (const InsertRef& r : model.inserts) {
            emit(r.at);
            if (tooMany) return;
            Insert(r, Affine{}, kNoLayer, 0);
            if (tooMany) return;
        }
        emit(model.sources.size());
        for (const CadSkipped& s : model.skipped.List()) skipped.Add(s.kind, s.layer, s.count);
    }

private:
    // Entities of a block on layer "0" take the layer of the reference that brought the block in.
    std::uint32_t OnLayer(std::uint32_t own, std::uint32_t reference) const {
        return own == layer0 && reference != kNoLayer ? reference : own;
    }

    static bool Chords(const Space& space, size_t record) {
        return record < space.chords.size() && space.chords[record];
    }

    void Emit(CadEntity&& e, const CadSource& source, bool arcsAsChords) {
        if (const auto* s = std::get_if<CadSpline>(&e); s && !state.budget.Spend(SplineSampleBound(*s, unit))) {
            tooMany = true;
            return;
        }
        if (arcsAsChords) chords.push_back(out.size());
        out.push_back(std::move(e));
        sources.push_back(source);
    }

    // One copy of `space` moved by `m`, its references expanded in their place. `layer`: the
    // layer of the reference that brought the block in.
    void Copy(const Space& space, const Affine& m, std::uint32_t layer, int depth) {
        size_t next = 0;
        auto emit = [&](size_t until) {
            for (; next < until && !tooMany; ++next) {
                const CadSource source{space.sources[next].kind, OnLayer(space.sources[next].layer, layer)};
                CadEntity e = space.records[next];
                if (Move(e, m)) Emit(std::move(e), source, Chords(space, next));
                else skipped.Add(source.kind, source.layer, 1);
            }
        };
        for (const InsertRef& r : space.inserts) {
            emit(r.at);
            if (tooMany) return;
            Insert(r, m, layer, depth);
            if (tooMany) return;
        }
        emit(space.records.size());
        for (const CadSkipped& s : space.skipped.List()) skipped.Add(s.kind, OnLayer(s.layer, layer), s.count);
    }

    void Insert(const InsertRef& r, const Affine& m, std::uint32_t layer, int depth) {
        const std::uint32_t onLayer = OnLayer(r.layer, layer);
        const Space* block = r.target;
        const size_t before = out.size();
        if (block && r.side != 0 && depth < kMaxBlockDepth)
            for (int row = 0; row < r.rows; ++row)
                for (int column = 0; column < r.columns; ++column) {
                    Copy(*block, m.After(InsertMatrix(r, block->base, column, row)), onLayer, depth + 1);
                    if (tooMany) return;
                }
        if (out.size() == before) skipped.Add(state.Kind("INSERT"), onLayer, 1);
    }
};

// A section other than ENTITIES, through its ENDSEC; notes the HEADER's $ACADVER and $INSUNITS.
bool SkipSection(GroupReader& in, std::optional<std::string_view>& version, std::optional<std::string_view>& units) {
    std::string_view variable;  // the header variable whose value follows
    Group g;
    while (in.NextData(g)) {
        if (g.code == 0) {
            const std::string_view name = Trim(g.value());
            if (name == "ENDSEC") return true;
            if (name == "SECTION" || name == "EOF") return in.Fail(DxfStatus::Malformed);
        }
        if (g.code == 9) {
            variable = Trim(g.value());
            continue;
        }
        if (variable == "$ACADVER" && g.code == 1) version = Trim(g.value());
        if (variable == "$INSUNITS" && g.code == 70) units = Trim(g.value());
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

    ReadState state;
    Space model;
    Blocks blocks;
    GroupReader in(bytes);
    std::optional<std::string_view> version;
    std::optional<std::string_view> units;
    bool eof = false;
    Group g;
    const auto fault = [&](DxfStatus s) {
        d.line = in.BadLine();
        d.value = in.BadText();
        return s;
    };
    while (!eof && in.NextData(g)) {
        const std::string_view name = Trim(g.value());
        if (g.code != 0) {
            in.Note(in.LineOf(g.data) - 1, std::to_string(g.code));
            return fault(DxfStatus::Malformed);
        }
        if (name == "EOF") {
            eof = true;  // whatever follows (padding, a ^Z) is not read
        } else if (name == "SECTION") {
            Group section;
            if (!in.NextData(section)) return fault(in.Fault().value_or(DxfStatus::CutShort));
            if (section.code != 2) {
                in.Note(section);
                return fault(DxfStatus::Malformed);
            }
            const std::string_view sectionName = Trim(section.value());
            const bool ok = sectionName == "ENTITIES" ? ReadSpaces(in, state, &model, nullptr)
                            : sectionName == "BLOCKS" ? ReadSpaces(in, state, nullptr, &blocks)
                                                      : SkipSection(in, version, units);
            if (!ok) return fault(in.Fault().value_or(DxfStatus::Malformed));
        } else {
            in.Note(g);
            return fault(DxfStatus::Malformed);
        }
    }
    if (in.Fault()) return fault(*in.Fault());
    if (!eof) return DxfStatus::CutShort;
    if (version) d.version = std::string(version->substr(0, 40));
    if (version && !KnownVersion(*version)) return DxfStatus::BadVersion;

    auto resolve = [&blocks](Space& s) {
        for (InsertRef& r : s.inserts) r.target = FindBlock(blocks, r);
    };
    resolve(model);
    for (auto& [name, block] : blocks) resolve(block);

    // The copies are counted before any is made: a refusal costs no memory.
    CopyCost cost;
    std::uint64_t records = model.records.size();
    for (const InsertRef& r : model.inserts) {
        const CopyCost::Cost c = cost.OfReference(r, 0);
        state.budget.Spend(c.work);
        records = AddWork(records, c.records);
    }
    if (state.budget.Over()) return DxfStatus::TooManyPoints;

    const std::optional<int> code = units ? DxfUnitCode(*units) : std::nullopt;
    CadEntities entities;
    entities.reserve(records);
    std::vector<CadSource> sources;
    sources.reserve(records);
    std::vector<size_t> chords;
    SkipCounts skipped;
    Expansion expansion{state, code ? DxfUnitMetres(*code).value_or(1.0) : 1.0, entities, sources, chords, skipped};
    expansion.layer0 = state.layers.Find("0").value_or(Expansion::kNoLayer);
    expansion.Model(model);
    if (expansion.tooMany || state.budget.Over()) return DxfStatus::TooManyPoints;

    if (units) d.units = std::string(units->substr(0, 40));
    d.unitCode = code;
    d.origins.kinds = state.kinds.Take();
    d.origins.layers = state.layers.Take();
    d.origins.sources = std::move(sources);
    d.origins.chords = std::move(chords);
    d.origins.skipped = skipped.Take();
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

std::optional<int> DxfUnitCode(std::string_view text) {
    int code = 0;
    if (!ParseInt(text, code)) return std::nullopt;
    return code;
}

std::optional<double> DxfUnitMetres(int code) {
    // One drawing unit in metres, by code; 0 for "unitless".
    static constexpr double kMetres[] = {
        0.0,                             // 0 unitless
        0.0254,                          // 1 inch
        0.3048,                          // 2 foot
        1609.344,                        // 3 mile
        0.001,                           // 4 millimetre
        0.01,                            // 5 centimetre
        1.0,                             // 6 metre
        1000.0,                          // 7 kilometre
        0.0254e-6,                       // 8 microinch
        0.0254e-3,                       // 9 mil, a thousandth of an inch
        0.9144,                          // 10 yard
        1e-10,                           // 11 angstrom
        1e-9,                            // 12 nanometre
        1e-6,                            // 13 micron
        0.1,                             // 14 decimetre
        10.0,                            // 15 decametre
        100.0,                           // 16 hectometre
        1e9,                             // 17 gigametre
        149597870700.0,                  // 18 astronomical unit
        9460730472580800.0,              // 19 light year: a Julian year of light
        149597870700.0 * 648000.0 / kPi,  // 20 parsec: an astronomical unit at one arc second
        1200.0 / 3937.0,                 // 21 US survey foot
        100.0 / 3937.0,                  // 22 US survey inch
        3600.0 / 3937.0,                 // 23 US survey yard
        6336000.0 / 3937.0,              // 24 US survey mile: 5280 survey feet
    };
    if (code <= 0 || code >= static_cast<int>(std::size(kMetres))) return std::nullopt;
    return kMetres[code];
}
