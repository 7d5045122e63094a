// The builder of the soil regions: a planar subdivision of the outline and the soil lines, whose
// counter-clockwise faces become the regions.
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "model/CSoilPolygon.h"
#include "model/EngineMath.h"

namespace {

// A point that must be added to split an input edge.
struct SplitRecord {
    int edge;
    CPntStr point;
};

// An input edge with its end points and its box grown by how far IntersectSegments may reach
// beyond the segment: its touching tests have a dead band of 1e-8 on cross and dot products,
// which is up to about 2e-8 / length in distance. Pairs whose grown boxes are apart cannot meet.
struct EdgeBox {
    int key;
    CPntStr a, b;
    double lox, hix, loy, hiy;
};

EdgeBox MakeEdgeBox(int key, const CPntStr& a, const CPntStr& b) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double grow = len > 0.0 ? 4e-8 / len + 1e-12 : std::numeric_limits<double>::infinity();
    return {key, a, b, std::min(a.x, b.x) - grow, std::max(a.x, b.x) + grow,
            std::min(a.y, b.y) - grow, std::max(a.y, b.y) + grow};
}

// True when the merge puts the two points together. A shared point counts as an end of an edge
// only then: with the wider 5e-4 point equality, a line ending on (or crossing) another 0.1 to
// 0.5 mm from one of its vertices would leave that line uncut while its own point there never
// merges with the vertex, so the two lines would not meet (a lens so attached is pruned as
// dangling, a dividing line leaves its two regions one).
bool WithinMergeBox(const CPntStr& p, const CPntStr& q) {
    return std::fabs(p.x - q.x) < CSoilPolygon::kMergeTolerance && std::fabs(p.y - q.y) < CSoilPolygon::kMergeTolerance;
}

// A box in a sweep over x.
struct Swept {
    double lowX, hix, loy, hiy;
    size_t index;  // in the list of boxes
};

// The pairs (i, j), i < j, of `swept` (in ascending lowX) whose boxes overlap, with keep(i, j)
// true, appended to `pairs`: each box looks ahead at those beginning within its x span.
template <class Keep>
void SweepPairs(const std::vector<Swept>& swept, std::vector<std::pair<size_t, size_t>>& pairs, Keep&& keep) {
    for (size_t p = 0; p < swept.size(); ++p) {
        const Swept& e = swept[p];
        for (size_t q = p + 1; q < swept.size(); ++q) {
            const Swept& g = swept[q];
            if (g.lowX > e.hix) break;
            if (g.loy > e.hiy || e.loy > g.hiy) continue;
            if (keep(e, g)) pairs.emplace_back(std::min(e.index, g.index), std::max(e.index, g.index));
        }
    }
}

// The pairs (i, j), i < j, of edge boxes that overlap, appended to `pairs` unsorted.
// Hundreds of lines side by side would give each edge's x span thousands of boxes to pass over
// (seconds for a section of many layers): where every coordinate is finite, the boxes are
// first dealt into horizontal bands, each box into every band its y span meets, and swept band
// by band; a pair is kept only in the band of the higher of its two lower sides, which both
// boxes reach, so it is found once. The bands are made fewer while boxes tall enough to meet
// many of them would be dealt out more than a few times each on average.
void CandidatePairs(const std::vector<EdgeBox>& boxes, std::vector<std::pair<size_t, size_t>>& pairs) {
    bool finite = true;
    double y0 = std::numeric_limits<double>::infinity(), y1 = -y0;
    for (const EdgeBox& b : boxes) {
        finite = finite && std::isfinite(b.lox) && std::isfinite(b.hix) && std::isfinite(b.loy) && std::isfinite(b.hiy);
        y0 = std::min(y0, b.loy);
        y1 = std::max(y1, b.hiy);
    }
    size_t bands = finite && y1 > y0 ? size_t(std::sqrt(double(boxes.size()))) : 1;
    constexpr size_t kDealsPerBox = 4;
    auto bandOf = [&](double y) {
        const double k = std::floor((y - y0) / (y1 - y0) * double(bands));
        return size_t(std::clamp(k, 0.0, double(bands - 1)));
    };
    while (bands > 1) {
        size_t deals = 0;
        for (const EdgeBox& b : boxes) deals += bandOf(b.hiy) - bandOf(b.loy) + 1;
        if (deals <= kDealsPerBox * boxes.size()) break;
        bands /= 2;
    }
    if (bands <= 1) {
        // One sweep over all. A box with a lower side that is not a number comes first, and one
        // with other sides so fails no test: it is paired with every box it reaches.
        auto lowX = [&](size_t i) { return std::isnan(boxes[i].lox) ? -std::numeric_limits<double>::infinity() : boxes[i].lox; };
        std::vector<size_t> order(boxes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return lowX(i) < lowX(j); });
        std::vector<Swept> swept;
        swept.reserve(order.size());
        for (size_t i : order) swept.push_back({lowX(i), boxes[i].hix, boxes[i].loy, boxes[i].hiy, i});
        SweepPairs(swept, pairs, [](const Swept&, const Swept&) { return true; });
        return;
    }
    std::vector<std::vector<Swept>> dealt(bands);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const EdgeBox& b = boxes[i];
        for (size_t k = bandOf(b.loy); k <= bandOf(b.hiy); ++k) dealt[k].push_back({b.lox, b.hix, b.loy, b.hiy, i});
    }
    for (size_t k = 0; k < bands; ++k) {
        std::vector<Swept>& band = dealt[k];
        std::sort(band.begin(), band.end(), [](const Swept& a, const Swept& b) { return a.lowX < b.lowX; });
        SweepPairs(band, pairs, [&](const Swept& e, const Swept& g) { return bandOf(std::max(e.loy, g.loy)) == k; });
    }
}

// The split records of SplitEdges, in its order: for each edge pair (e before f in key order),
// for each shared point in the order IntersectSegments gives, first e's record, then f's.
void FindSplits(const CBaseFunc& f, const std::map<int, CPntStr>& points,
                const std::map<int, CEdgeStr>& edges, std::vector<SplitRecord>& out) {
    out.clear();
    std::vector<EdgeBox> boxes;
    boxes.reserve(edges.size());
    for (const auto& [key, e] : edges) {
        const auto a = points.find(e.start);
        const auto b = points.find(e.end);
        if (a == points.end() || b == points.end()) continue;  // cannot happen: ends always exist
        boxes.push_back(MakeEdgeBox(key, a->second, b->second));
    }

    // The candidate pairs: boxes that overlap. Found by a sweep in x, then put in key order.
    std::vector<std::pair<size_t, size_t>> pairs;
    CandidatePairs(boxes, pairs);
    std::sort(pairs.begin(), pairs.end());

    std::vector<CPntStr> hits;
    for (const auto& [i, j] : pairs) {
        const EdgeBox& e = boxes[i];
        const EdgeBox& g = boxes[j];
        hits.clear();
        f.IntersectSegments(hits, e.a, e.b, g.a, g.b);
        for (const CPntStr& p : hits) {
            // Far beyond the arithmetic's reach (a line to 1e308) a crossing comes out as NaN; as a
            // point of the subdivision it would be equal to everything and inside everything.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (!WithinMergeBox(p, e.a) && !WithinMergeBox(p, e.b)) out.push_back({e.key, p});
            if (!WithinMergeBox(p, g.a) && !WithinMergeBox(p, g.b)) out.push_back({g.key, p});
        }
    }
}

// Applies the split records: each point gets the next point id, its edge is cut there (the edge
// keeps its start and ends at the new point; a new edge runs from there to the old end).
// Where one edge has several records, they are applied farthest from the edge's start first, so
// that each cut falls on the part still holding the old start and the edge becomes a chain in
// order along it. Taken in the order found instead, a later cut would shorten the edge past the
// pieces already made, leaving overlapping edges that the next passes split again and again
// (a line crossed by a dozen others then no longer becomes planar within the pass limit).
// Edges with one record are cut exactly as found.
void ApplySplits(std::vector<SplitRecord>& records, std::map<int, CPntStr>& points,
                 std::map<int, CEdgeStr>& edges) {
    std::map<int, std::vector<size_t>> byEdge;  // positions of each edge's records
    for (size_t i = 0; i < records.size(); ++i) byEdge[records[i].edge].push_back(i);
    for (const auto& [edge, slots] : byEdge) {
        if (slots.size() < 2) continue;
        const auto e = edges.find(edge);
        if (e == edges.end()) continue;
        const auto s = points.find(e->second.start);
        if (s == points.end()) continue;
        const CPntStr from = s->second;
        std::vector<SplitRecord> mine;
        mine.reserve(slots.size());
        for (size_t i : slots) mine.push_back(records[i]);
        auto dist2 = [&from](const SplitRecord& r) {
            return (r.point.x - from.x) * (r.point.x - from.x) + (r.point.y - from.y) * (r.point.y - from.y);
        };
        std::stable_sort(mine.begin(), mine.end(),
                         [&](const SplitRecord& a, const SplitRecord& b) { return dist2(a) > dist2(b); });
        for (size_t k = 0; k < slots.size(); ++k) records[slots[k]] = mine[k];
    }

    int nextPoint = points.empty() ? 0 : points.rbegin()->first + 1;
    int nextEdge = edges.empty() ? 0 : edges.rbegin()->first + 1;
    for (const SplitRecord& r : records) {
        const int t = nextPoint++;
        points.emplace(t, r.point);
        CEdgeStr& e = edges.at(r.edge);
        const int oldEnd = e.end;
        e.end = t;
        edges.emplace(nextEdge++, CEdgeStr(t, oldEnd));
    }
}

// Merges points closer than the merge tolerance in both axes into the one with the smaller id,
// moves edge ends along, and drops duplicate and collapsed edges. True when any pair was found.
bool MergeInputPoints(std::map<int, CPntStr>& points, std::map<int, CEdgeStr>& edges) {
    constexpr double tol = CSoilPolygon::kMergeTolerance;
    // Pairs (kept, removed), in the order of a scan over all point pairs by ascending id: found by
    // a sweep in x, then sorted. Points with a coordinate that is not a number merge with none.
    struct Item {
        double x, y;
        int key;
    };
    std::vector<Item> items;
    items.reserve(points.size());
    for (const auto& [key, p] : points)
        if (!std::isnan(p.x) && !std::isnan(p.y)) items.push_back({p.x, p.y, key});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.x < b.x; });
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size() && items[j].x - items[i].x < tol; ++j) {
            if (std::fabs(items[j].y - items[i].y) < tol)
                pairs.emplace_back(std::min(items[i].key, items[j].key), std::max(items[i].key, items[j].key));
        }
    }
    std::sort(pairs.begin(), pairs.end());

    // Where each removed point goes: the point kept by the first pair that removed it, itself
    // followed to the point that remains when an earlier pair removed it (kept < removed in every
    // pair, so that earlier pair has already been resolved). Edge ends move along.
    std::map<int, int> target;
    for (const auto& [kept, removed] : pairs) {
        if (target.count(removed)) continue;
        int k = kept;
        for (auto it = target.find(k); it != target.end(); it = target.find(k)) k = it->second;
        target.emplace(removed, k);
    }
    for (const auto& [removed, kept] : target) points.erase(removed);
    if (!target.empty()) {
        for (auto& [key, e] : edges) {
            const auto s = target.find(e.start);
            const auto t = target.find(e.end);
            if (s == target.end() && t == target.end()) continue;
            if (s != target.end()) e.start = s->second;
            if (t != target.end()) e.end = t->second;
            if (e.end < e.start) std::swap(e.start, e.end);
        }
    }

    // Duplicate edges as stored (same start, same end): the first in key order stays. An edge whose
    // two ends became one point goes as well: as a loop at that point it would close every walk
    // that takes it into a one-point face and so cost the face it lies in.
    std::map<std::pair<int, int>, int> seen;
    for (auto it = edges.begin(); it != edges.end();) {
        const CEdgeStr& e = it->second;
        if (e.start == e.end || !seen.emplace(std::make_pair(e.start, e.end), it->first).second)
            it = edges.erase(it);
        else
            ++it;
    }
    // Every edge runs from the smaller to the larger point id: an edge and its reverse are then
    // one edge to the duplicate test of the next merge.
    for (auto& [key, e] : edges)
        if (e.end < e.start) std::swap(e.start, e.end);
    return !pairs.empty();
}

// The outline's vertices and segments, for answering "in the outline" without the polygon test
// where the answer is known. A point at an outline vertex, or the midpoint of an edge that is an
// outline segment, lies on the boundary, which counts as inside. Any other point farther than
// kNearBoundary from every outline segment is inside exactly when the outline winds around it,
// which the segments of its horizontal strip decide; only points nearer than that to the
// boundary are left to the polygon test with its 1e-8 box. The polygon test costs a pass over
// the whole outline, so a surface and soil lines of thousands of vertices would otherwise cost a
// number of passes that grows with the product of their sizes (seconds on the UI thread).
class OutlineIndex {
public:
    explicit OutlineIndex(const std::vector<CPntStr>& outline) {
        bool finite = outline.size() >= 2;
        for (size_t i = 0; i < outline.size(); ++i) {
            const CPntStr& a = outline[i];
            if (!std::isfinite(a.x) || !std::isfinite(a.y)) {
                finite = false;
                continue;
            }
            m_vertices.emplace_back(a.x, a.y);
            if (i + 1 < outline.size()) {
                const CPntStr& b = outline[i + 1];
                if (std::isfinite(b.x) && std::isfinite(b.y)) m_segments.push_back(Key(a, b));
            }
        }
        std::sort(m_vertices.begin(), m_vertices.end());
        std::sort(m_segments.begin(), m_segments.end());
        // The polygon test gives no inside for an outline with a coordinate that is not finite;
        // every such question goes to it.
        m_finite = finite;
        if (finite) BuildStrips(outline);
    }
    // True also for an outline with a coordinate that is not finite; Contains does not use it then.
    bool IsVertex(const CPntStr& p) const {
        return std::binary_search(m_vertices.begin(), m_vertices.end(), std::make_pair(p.x, p.y));
    }
    bool IsSegment(const CPntStr& a, const CPntStr& b) const {
        return std::binary_search(m_segments.begin(), m_segments.end(), Key(a, b));
    }
    // CGeoFunc::IsPointInPolygon of the outline and p (inside, on the boundary or within 1e-8 of
    // it), answered from the strips where p is clear of the boundary.
    // A point that is not finite is in no outline; it is tested first, as a NaN compares equal to
    // every vertex in the sorted search of IsVertex.
    bool Contains(const CGeoFunc& geo, const std::vector<CPntStr>& outline, const CPntStr& p) const {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        if (!m_finite) return geo.IsPointInPolygon(outline, p);
        if (IsVertex(p)) return true;
        if (m_strips.empty()) return geo.IsPointInPolygon(outline, p);
        if (p.y < m_lowY - kNearBoundary || p.y > m_highY + kNearBoundary) return false;
        const size_t strip = StripOf(p.y);
        int winding = 0;
        for (const StripSegment& s : m_strips[strip]) {
            if (p.y < s.loy || p.y > s.hiy) continue;
            if (DistanceToSegment(p, s) < kNearBoundary) return geo.IsPointInPolygon(outline, p);
            // Winding number with half-open spans in y: an upward segment with p on its left
            // counts +1, a downward one with p on its right -1.
            const double side = (s.bx - s.ax) * (p.y - s.ay) - (p.x - s.ax) * (s.by - s.ay);
            if (s.ay <= p.y) {
                if (s.by > p.y && side > 0.0) ++winding;
            } else if (s.by <= p.y && side < 0.0) {
                --winding;
            }
        }
        return winding != 0;
    }

private:
    // Clear of the boundary by this much (metres), a point's answer does not depend on the
    // polygon test's 1e-8 box nor on rounding in the side test.
    static constexpr double kNearBoundary = 1e-6;

    struct StripSegment {
        double ax, ay, bx, by;  // in ring order
        double loy, hiy;        // its y span grown by kNearBoundary
    };

    // Horizontal strips of equal height over the outline's y span, each listing the segments
    // (the closing one included, as the polygon test closes the ring) whose grown y span meets
    // it. A segment spanning many strips is listed in each; where that would list the segments
    // more than some 32 times each, the strips are made fewer and taller until it does not (a
    // rough surface of thousands of points would otherwise send every question to the polygon
    // test, a pass over the whole outline each).
    void BuildStrips(const std::vector<CPntStr>& outline) {
        std::vector<StripSegment> segs;
        segs.reserve(outline.size());
        auto add = [&segs](const CPntStr& a, const CPntStr& b) {
            segs.push_back({a.x, a.y, b.x, b.y, std::min(a.y, b.y) - kNearBoundary,
                            std::max(a.y, b.y) + kNearBoundary});
        };
        for (size_t i = 0; i + 1 < outline.size(); ++i) add(outline[i], outline[i + 1]);
        if (outline.front().x != outline.back().x || outline.front().y != outline.back().y)
            add(outline.back(), outline.front());
        m_lowY = std::numeric_limits<double>::infinity();
        m_highY = -m_lowY;
        for (const CPntStr& p : outline) {
            m_lowY = std::min(m_lowY, p.y);
            m_highY = std::max(m_highY, p.y);
        }
        const size_t budget = 32 * segs.size() + 1024;
        for (size_t count = std::max<size_t>(1, segs.size());; count = (count + 1) / 2) {
            m_stripHeight = (m_highY - m_lowY) / double(count);
            if (!(m_stripHeight > 0.0) || !std::isfinite(m_stripHeight)) {
                m_stripHeight = 0.0;
                m_strips.assign(1, segs);
                return;
            }
            if (DealIntoStrips(segs, count, budget)) return;
            if (count == 1) break;  // one strip lists each segment once: not reached
        }
        m_strips.clear();
    }
    // Lists each segment in the `count` strips its span meets; false, the strips left empty, when
    // that takes more than `budget` entries.
    bool DealIntoStrips(const std::vector<StripSegment>& segs, size_t count, size_t budget) {
        m_strips.assign(count, {});
        size_t entries = 0;
        for (const StripSegment& s : segs) {
            const size_t first = StripOf(s.loy);
            const size_t last = StripOf(s.hiy);
            entries += last - first + 1;
            if (entries > budget) {
                m_strips.clear();
                return false;
            }
            for (size_t k = first; k <= last; ++k) m_strips[k].push_back(s);
        }
        return true;
    }
    size_t StripOf(double y) const {
        if (m_stripHeight <= 0.0) return 0;
        const double k = std::floor((y - m_lowY) / m_stripHeight);
        if (!(k > 0.0)) return 0;
        return std::min(m_strips.size() - 1, size_t(k));
    }
    static double DistanceToSegment(const CPntStr& p, const StripSegment& s) {
        const double dx = s.bx - s.ax;
        const double dy = s.by - s.ay;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0.0 ? ((p.x - s.ax) * dx + (p.y - s.ay) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p.x - (s.ax + t * dx), p.y - (s.ay + t * dy));
    }

    using Segment = std::tuple<double, double, double, double>;
    static Segment Key(const CPntStr& a, const CPntStr& b) {
        const auto pa = std::make_pair(a.x, a.y);
        const auto pb = std::make_pair(b.x, b.y);
        return pa < pb ? Segment(a.x, a.y, b.x, b.y) : Segment(b.x, b.y, a.x, a.y);
    }
    std::vector<std::pair<double, double>> m_vertices;
    std::vector<Segment> m_segments;
    bool m_finite = false;
    std::vector<std::vector<StripSegment>> m_strips;  // empty: ask the polygon test
    double m_lowY = 0.0, m_highY = 0.0, m_stripHeight = 0.0;
};

}  // namespace

double CSoilPolygon::DirectionAngle(CPntStr from, CPntStr to) const {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // Steps shorter than 1e-5 along an axis count as lying on the other axis; dy is tested
    // first, so a (near) zero step gives 0 or 180.
    if (std::fabs(dy) < 1e-5) return dx >= 0.0 ? 0.0 : 180.0;
    if (std::fabs(dx) < 1e-5) return dy > 0.0 ? 90.0 : 270.0;
    const double a = RadToDeg(std::atan(dy / dx));
    if (dx < 0.0) return a + 180.0;
    if (dy < 0.0) return a + 360.0;
    return a;
}

void CSoilPolygon::Clear() {
    m_inPoints.clear();
    m_inEdges.clear();
    m_edges.clear();
    m_points.clear();
    m_polygons.clear();
    m_paths.clear();
    m_regions.clear();
    m_outline.clear();
    m_deadEnd.clear();
    m_unsplitCrossings = 0;
}

bool CSoilPolygon::AddPolyline(std::vector<CPntStr> polyline) {
    if (polyline.empty()) return false;
    int nextPoint = m_inPoints.empty() ? 0 : m_inPoints.rbegin()->first + 1;
    int nextEdge = m_inEdges.empty() ? 0 : m_inEdges.rbegin()->first + 1;
    int previous = nextPoint;
    m_inPoints.emplace(nextPoint++, polyline.front());
    for (size_t i = 1; i < polyline.size(); ++i) {
        const int id = nextPoint++;
        m_inPoints.emplace(id, polyline[i]);
        m_inEdges.emplace(nextEdge++, CEdgeStr(previous, id));
        previous = id;
    }
    return true;
}

bool CSoilPolygon::MergePoints() { return MergeInputPoints(m_inPoints, m_inEdges); }

bool CSoilPolygon::SplitEdges() {
    std::vector<SplitRecord> records;
    FindSplits(m_baseFunc, m_inPoints, m_inEdges, records);
    ApplySplits(records, m_inPoints, m_inEdges);
    return !records.empty();
}

void CSoilPolygon::Build(int maxSplitPasses) {
    // Planarisation: merge, split, merge, … until a split finds nothing, or a merge after a
    // split finds nothing, or the pass limit. The first split runs even when the first merge finds
    // nothing (an outline without a repeated closing point), so crossing input is never taken as
    // planar; and the points of the last split allowed are still merged, so that the trace does
    // not meet two unconnected points at each of its crossings.
    bool planar = false;
    int splits = 0;
    for (;;) {
        if (!MergePoints() && splits > 0) break;
        if (splits >= maxSplitPasses) break;
        if (!SplitEdges()) {
            planar = true;
            break;
        }
        ++splits;
    }
    // What a further pass would still cut: the regions are traced on the edge set reached, and
    // the caller warns that they may be wrong.
    m_unsplitCrossings = 0;
    if (!planar) {
        std::vector<SplitRecord> records;
        FindSplits(m_baseFunc, m_inPoints, m_inEdges, records);
        m_unsplitCrossings = int(records.size());
    }

    // The work graph of the planar edges; chains that end in a point of one edge bound no face
    // and are pruned.
    BuildWorkGraph();
    for (const auto& [key, p] : m_points) PruneDanglingChain(key);

    // Points outside the outline (the boundary counts as inside) take no part, nor their edges.
    const OutlineIndex outline(m_outline);
    for (auto& [key, wp] : m_points) {
        if (wp.done) continue;
        if (outline.Contains(m_geoFunc, m_outline, wp.point)) continue;
        wp.done = true;
        // Every edge of this point that is not in its join list was removed there by the pruning,
        // which has already excluded it.
        for (const CJoinEdgeStr& j : wp.edges) {
            const auto e = m_edges.find(j.edge);
            if (e != m_edges.end()) e->second.excluded = true;
        }
    }
    // Edges between two boundary points can still run outside (a line from one bend of the
    // outline to another across a notch): they bound no region either.
    ExcludeOutsideEdges();
    // The faces are traced along the join lists, so these keep only the edges that take part.
    for (auto& [key, wp] : m_points) {
        if (wp.done) {
            wp.edges.clear();
            continue;
        }
        std::erase_if(wp.edges, [this](const CJoinEdgeStr& j) {
            const auto e = m_edges.find(j.edge);
            return e == m_edges.end() || e->second.excluded;
        });
    }
    // The input is spent: the work graph holds all the tracing needs, and the next build starts
    // from new input.
    m_inPoints.clear();
    m_inEdges.clear();
}

void CSoilPolygon::BuildWorkGraph() {
    m_edges.clear();
    m_deadEnd.clear();
    m_points.clear();
    int k = 0;
    for (const auto& [key, e] : m_inEdges) {
        CWorkEdgeStr w;
        w.start = e.start;
        w.end = e.end;
        m_edges.emplace(k++, std::move(w));
    }
    for (const auto& [key, p] : m_inPoints) {
        CWorkPntStr w;
        w.point = p;
        m_points.emplace(key, std::move(w));
    }
    // Each point lists its edges in ascending edge id: filling from the edges in id order gives
    // that order. An edge with both ends at one point is listed once, as starting there.
    for (const auto& [id, e] : m_edges) {
        const auto s = m_points.find(e.start);
        if (s != m_points.end()) s->second.edges.emplace_back(id, e.end, 1, 0.0);
        if (e.end == e.start) continue;
        const auto t = m_points.find(e.end);
        if (t != m_points.end()) t->second.edges.emplace_back(id, e.start, 2, 0.0);
    }
    for (auto& [key, wp] : m_points) {
        wp.count = int(wp.edges.size());
        for (CJoinEdgeStr& j : wp.edges) {
            const auto o = m_points.find(j.other);
            j.angle = o != m_points.end() ? DirectionAngle(wp.point, o->second.point) : 0.0;
        }
        std::stable_sort(wp.edges.begin(), wp.edges.end(),
                         [](const CJoinEdgeStr& a, const CJoinEdgeStr& b) { return a.angle < b.angle; });
    }
}

void CSoilPolygon::PruneDanglingChain(int point) {
    auto c = m_points.find(point);
    while (c != m_points.end()) {
        CWorkPntStr& cp = c->second;
        if (cp.edges.empty()) {
            cp.done = true;
            return;
        }
        if (cp.edges.size() >= 2) return;
        const int g = cp.edges.front().edge;
        cp.done = true;
        const auto e = m_edges.find(g);
        if (e == m_edges.end()) return;
        e->second.excluded = true;
        const int next = e->second.start == c->first ? e->second.end : e->second.start;
        c = m_points.find(next);
        if (c == m_points.end()) return;
        std::erase_if(c->second.edges, [g](const CJoinEdgeStr& j) { return j.edge == g; });
        c->second.count = int(c->second.edges.size());
    }
}

void CSoilPolygon::ExcludeOutsideEdges() {
    const OutlineIndex outline(m_outline);
    for (auto& [id, e] : m_edges) {
        if (e.excluded) continue;
        const auto a = m_points.find(e.start);
        const auto b = m_points.find(e.end);
        if (a == m_points.end() || b == m_points.end()) continue;
        const CPntStr& pa = a->second.point;
        const CPntStr& pb = b->second.point;
        CPntStr mid((pa.x + pb.x) / 2.0, (pa.y + pb.y) / 2.0);
        // The midpoint of an outline segment is on the boundary; the check of its distance keeps
        // the shortcut honest where rounding could put it farther than the polygon test's 1e-8.
        if (outline.IsSegment(pa, pb) && m_baseFunc.GetPointSegmentDistance(mid, pa, pb) < 1e-9) continue;
        if (!outline.Contains(m_geoFunc, m_outline, mid)) e.excluded = true;
    }
}

void CSoilPolygon::TraceLoop(int edge, int side) {
    const auto ge = m_edges.find(edge);
    if (ge == m_edges.end() || (side != 1 && side != 2)) return;
    if (ge->second.used & side) return;
    if (size_t(edge) < m_deadEnd.size() && (m_deadEnd[size_t(edge)] & side)) return;
    const int from = side == 1 ? ge->second.start : ge->second.end;
    const int to = side == 1 ? ge->second.end : ge->second.start;

    // Position of each point id on the walk, -1 when not on it (ids are keys of m_points).
    if (!m_points.empty() && m_walkPos.size() < size_t(m_points.rbegin()->first) + 1)
        m_walkPos.resize(size_t(m_points.rbegin()->first) + 1, -1);
    auto onMap = [this](int id) { return id >= 0 && size_t(id) < m_walkPos.size(); };
    if (!onMap(from) || !onMap(to) || from == to) return;

    std::vector<int> pointIds{from, to};
    std::vector<std::pair<int, int>> visited{{edge, side}};
    m_walkPos[size_t(from)] = 0;
    m_walkPos[size_t(to)] = 1;
    int current = edge;
    int at = to;
    bool closed = false;
    size_t closeAt = 0;
    // A walk closes at the latest when it meets one of its own points again, so it never takes
    // more steps than there are points; the limit only guards against a broken graph.
    const size_t stepLimit = m_points.size() + 3;
    bool gaveUp = false;
    for (size_t steps = 2; steps < stepLimit; ++steps) {
        const auto wp = m_points.find(at);
        if (wp == m_points.end() || wp->second.edges.size() < 2) {
            gaveUp = true;
            break;
        }
        const std::vector<CJoinEdgeStr>& E = wp->second.edges;
        // The next edge clockwise from the one just arrived by.
        size_t i = 0;
        while (i < E.size() && E[i].edge != current) ++i;
        const CJoinEdgeStr& next = (i >= 1 && i < E.size()) ? E[i - 1] : E.back();
        const auto ne = m_edges.find(next.edge);
        if (ne == m_edges.end() || (ne->second.used & next.side)) {
            gaveUp = true;
            break;
        }
        visited.emplace_back(next.edge, next.side);
        const int far = next.other;
        if (!onMap(far)) {
            gaveUp = true;
            break;
        }
        if (const int k = m_walkPos[size_t(far)]; k >= 0) {
            closeAt = size_t(k);
            closed = true;
            break;
        }
        m_walkPos[size_t(far)] = int(pointIds.size());
        pointIds.push_back(far);
        current = next.edge;
        at = far;
    }
    for (int id : pointIds) m_walkPos[size_t(id)] = -1;
    if (gaveUp || !closed) {
        // A walk from any edge direction of this one follows the same turns to the same dead end
        // (its points are all different, so it cannot close before), and would give up too.
        for (const auto& [e, bit] : visited)
            if (e >= 0 && size_t(e) < m_deadEnd.size()) m_deadEnd[size_t(e)] |= uint8_t(bit);
        return;
    }

    pointIds.erase(pointIds.begin(), pointIds.begin() + std::ptrdiff_t(closeAt));
    visited.erase(visited.begin(), visited.begin() + std::ptrdiff_t(closeAt));
    if (pointIds.size() < 3) return;
    CPolygonInfo region;
    region.id = -1;
    region.idSoil = -1;
    region.PointId = std::move(pointIds);
    m_polygons.push_back(std::move(region));
    for (const auto& [e, bit] : visited) m_edges.at(e).used |= bit;
}

void CSoilPolygon::RotateToLowestPoint(std::vector<int>& pointIds) const {
    if (pointIds.empty()) return;
    size_t lowest = 0;
    double lowY = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < pointIds.size(); ++i) {
        const auto p = m_points.find(pointIds[i]);
        if (p == m_points.end()) continue;
        if (p->second.point.y < lowY) {
            lowY = p->second.point.y;
            lowest = i;
        }
    }
    std::rotate(pointIds.begin(), pointIds.begin() + std::ptrdiff_t(lowest), pointIds.end());
}

void CSoilPolygon::TracePolygons() {
    // Every edge that takes part is walked in both directions: each of its sides bounds one face.
    m_walkPos.assign(m_points.empty() ? 0 : size_t(m_points.rbegin()->first) + 1, -1);
    m_deadEnd.assign(m_edges.empty() || m_edges.rbegin()->first < 0 ? 0 : size_t(m_edges.rbegin()->first) + 1, 0);
    for (const auto& [id, e] : m_edges) {
        if (e.excluded) continue;
        TraceLoop(id, 1);
        TraceLoop(id, 2);
    }
    // Each face starts at its lowest point; the faces walked clockwise (the outer boundary, and the
    // boundary of every hole seen from outside) go, and so do faces whose turn cannot be told
    // (a direction that is not a number: a point beyond the arithmetic's reach). A sliver whose
    // two sides at the lowest point are too close for the angles to tell them apart goes by the
    // sign of its area: a region must enclose something, turning counter-clockwise.
    for (CPolygonInfo& r : m_polygons) RotateToLowestPoint(r.PointId);
    std::erase_if(m_polygons, [this](const CPolygonInfo& r) {
        const CPntStr& p0 = m_points.at(r.PointId.front()).point;
        const CPntStr& p1 = m_points.at(r.PointId[1]).point;
        const CPntStr& pn = m_points.at(r.PointId.back()).point;
        const double last = DirectionAngle(p0, pn);
        const double first = DirectionAngle(p0, p1);
        if (!std::isfinite(last) || !std::isfinite(first) || last < first) return true;
        double area2 = 0.0;  // twice the signed area, over the closed ring
        const size_t n = r.PointId.size();
        for (size_t i = 0; i < n; ++i) {
            const CPntStr& a = m_points.at(r.PointId[i]).point;
            const CPntStr& b = m_points.at(r.PointId[(i + 1) % n]).point;
            area2 += a.x * b.y - b.x * a.y;
        }
        return !(area2 > 0.0);
    });
    // A region's point list is closed (its first point repeated), its id is its position in the
    // list, and its points are copied out for the polygon tests and the drawing.
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        CPolygonInfo& r = m_polygons[i];
        r.PointId.push_back(r.PointId.front());
        r.id = int(i);
        r.points.clear();
        r.points.reserve(r.PointId.size());
        for (int id : r.PointId) r.points.push_back(m_points.at(id).point);
    }
    // Holes: every region lying within another. A region's box must lie in the other's for it
    // to lie within, which spares the polygon test for most pairs.
    struct Box {
        double lox, hix, loy, hiy;
    };
    std::vector<Box> boxes;
    boxes.reserve(m_polygons.size());
    for (const CPolygonInfo& r : m_polygons) {
        Box b{r.points.front().x, r.points.front().x, r.points.front().y, r.points.front().y};
        for (const CPntStr& p : r.points) {
            b.lox = std::min(b.lox, p.x);
            b.hix = std::max(b.hix, p.x);
            b.loy = std::min(b.loy, p.y);
            b.hiy = std::max(b.hiy, p.y);
        }
        boxes.push_back(b);
    }
    constexpr double boxSlack = 1e-9;  // box corners are exact copies of points; slack for safety
    auto outside = [&](size_t s, size_t q) {
        const Box& o = boxes[q];
        const Box& i = boxes[s];
        return i.lox < o.lox - boxSlack || i.hix > o.hix + boxSlack || i.loy < o.loy - boxSlack ||
               i.hiy > o.hiy + boxSlack;
    };
    // Only the regions whose left side lies within another's x span can lie within it: with the
    // regions by their left side each looks at the ones in its own span, not at all of them
    // (tens of thousands of regions would otherwise cost billions of box tests). A box with a
    // coordinate that is not a number fails no test and is looked at from every region.
    // A region with a vertex outside another, clear of its outline (the point test's answer),
    // has a point in its exterior and does not lie within it. Two such tests spare most of the
    // polygon relations that the boxes leave, each of which costs far more: a region spanning
    // the section (under the surface, above the bottom) has the boxes of all the others inside
    // its own.
    auto VertexOutside = [this](const std::vector<CPntStr>& inner, const std::vector<CPntStr>& outer) {
        if (inner.empty()) return false;
        return !m_geoFunc.IsPointInPolygon(outer, inner.front()) ||
               !m_geoFunc.IsPointInPolygon(outer, inner[inner.size() / 2]);
    };
    auto hasNaN = [](const Box& b) { return std::isnan(b.lox) || std::isnan(b.hix) || std::isnan(b.loy) || std::isnan(b.hiy); };
    std::vector<size_t> byLeft, wild;
    for (size_t i = 0; i < boxes.size(); ++i) (hasNaN(boxes[i]) ? wild : byLeft).push_back(i);
    std::sort(byLeft.begin(), byLeft.end(), [&](size_t a, size_t b) { return boxes[a].lox < boxes[b].lox; });
    std::vector<size_t> candidates;
    for (size_t q = 0; q < m_polygons.size(); ++q) {
        candidates.clear();
        if (hasNaN(boxes[q])) {
            for (size_t s = 0; s < m_polygons.size(); ++s) candidates.push_back(s);
        } else {
            const double from = boxes[q].lox - boxSlack, to = boxes[q].hix + boxSlack;
            auto it = std::lower_bound(byLeft.begin(), byLeft.end(), from,
                                       [&](size_t a, double x) { return boxes[a].lox < x; });
            for (; it != byLeft.end() && boxes[*it].lox <= to; ++it) candidates.push_back(*it);
            candidates.insert(candidates.end(), wild.begin(), wild.end());
        }
        // In ascending order, as the holes are listed.
        std::sort(candidates.begin(), candidates.end());
        for (size_t s : candidates) {
            if (s == q || outside(s, q) || VertexOutside(m_polygons[s].points, m_polygons[q].points)) continue;
            if (m_geoFunc.Contains(m_polygons[q].points, m_polygons[s].points))
                m_polygons[q].InnerPolygonId.push_back(m_polygons[s].id);
        }
    }
    // Direct holes only: what lies inside a hole of r is not a hole of r.
    std::vector<std::vector<int>> all(m_polygons.size());
    for (size_t i = 0; i < m_polygons.size(); ++i) all[i] = m_polygons[i].InnerPolygonId;
    for (CPolygonInfo& r : m_polygons) {
        if (r.InnerPolygonId.empty()) continue;
        std::vector<int> deeper;
        for (int id : r.InnerPolygonId)
            if (id >= 0 && size_t(id) < all.size()) deeper.insert(deeper.end(), all[size_t(id)].begin(), all[size_t(id)].end());
        std::sort(deeper.begin(), deeper.end());
        deeper.erase(std::unique(deeper.begin(), deeper.end()), deeper.end());
        std::erase_if(r.InnerPolygonId,
                      [&](int id) { return std::binary_search(deeper.begin(), deeper.end(), id); });
    }
    // The next paint marks what this build rejected.
    m_showRejects = true;
}
