#include "model/RegionCover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <queue>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/PointPositions.h"

namespace {

// Coordinates on the grid take up to kCoverGridBits bits, counted from the lower-left corner:
// a y at an x (a product of two) stays within 107 bits; compared across two edges (a product of
// three) it reaches 160, which ProductCompare compares exactly.
using CoverWide = __int128;
constexpr int kCoverGridBits = 53;
// The grid: a micrometre, the last of the six decimals a document stores, so that the points a
// document holds lie on it as they stand, however far apart: the tolerances keep their meaning
// wherever the section's other points lie.
constexpr double kCoverGridStep = 1e-6;

// The regions' points on the grid, by their positions among the work points.
struct CoverPoints {
    std::vector<int64_t> x, y;
};

// One ring of a sweep: point positions without the closing repeat or consecutive repeats,
// the region it belongs to, and whether it is walked backwards (against its stored order) to
// turn as the region needs: an outer ring counter-clockwise, a hole clockwise.
struct CoverRing {
    const std::vector<int32_t>* points;
    int tag;
    bool reversed;
};

// An edge between two events, oriented left to right. Crossing it upwards changes the number of
// regions by w. `above` is that number in the space between it and the next edge up, whose area
// is measured from gapStart on.
struct CoverEdge {
    int64_t x1, y1, x2, y2;
    uint32_t id;
    int32_t tag;
    int32_t w;
    mutable int32_t above;
    mutable long double gapStart;
};

// The sign of a * p - b * q, exactly, for |a|, |b| < 2^107 and 0 < p, q < 2^53.
inline int ProductCompare(CoverWide a, int64_t p, CoverWide b, int64_t q) {
    // Within 2^74 both products fit in 127 bits: the common case, a section under 60 km across.
    constexpr CoverWide kNarrow = CoverWide(1) << 74;
    if (a > -kNarrow && a < kNarrow && b > -kNarrow && b < kNarrow) {
        const CoverWide l = a * p, r = b * q;
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    const bool negA = a < 0, negB = b < 0;
    if (negA != negB) return negA ? -1 : 1;
    // Three 64-bit limbs of |v| * m, most significant first.
    using U = unsigned __int128;
    auto limbs = [](CoverWide v, int64_t m, uint64_t out[3]) {
        const U mag = v < 0 ? U(0) - U(v) : U(v);
        const U low = U(uint64_t(mag)) * uint64_t(m);
        const U high = U(uint64_t(mag >> 64)) * uint64_t(m) + (low >> 64);
        out[0] = uint64_t(high >> 64);
        out[1] = uint64_t(high);
        out[2] = uint64_t(low);
    };
    uint64_t l[3], r[3];
    limbs(a, p, l);
    limbs(b, q, r);
    int magnitude = 0;
    for (int k = 0; k < 3 && magnitude == 0; ++k) magnitude = l[k] < r[k] ? -1 : (l[k] > r[k] ? 1 : 0);
    // Both negative: the larger magnitude is the smaller number.
    return negA ? -magnitude : magnitude;
}

// The edge's y at x, times x2 - x1 (x within its span).
inline CoverWide CoverNumerator(const CoverEdge& e, int64_t x) {
    return CoverWide(e.y1) * (e.x2 - e.x1) + CoverWide(e.y2 - e.y1) * (x - e.x1);
}

// a's y at x against b's: -1 below, 0 level, 1 above.
inline int CoverCompareY(const CoverEdge& a, const CoverEdge& b, int64_t x) {
    return ProductCompare(CoverNumerator(a, x), b.x2 - b.x1, CoverNumerator(b, x), a.x2 - a.x1);
}

// The order of the edges just to the right of x: by their y at x, then by slope, then by id.
inline bool CoverLess(const CoverEdge& a, const CoverEdge& b, int64_t x) {
    if (const int y = CoverCompareY(a, b, x); y != 0) return y < 0;
    const CoverWide sa = CoverWide(a.y2 - a.y1) * (b.x2 - b.x1);
    const CoverWide sb = CoverWide(b.y2 - b.y1) * (a.x2 - a.x1);
    if (sa != sb) return sa < sb;
    return a.id < b.id;
}

// A height at the sweep's x, to find the edges through a span of the event line.
struct CoverHeight {
    int64_t y;
};

struct CoverOrder {
    const int64_t* x;
    using is_transparent = void;
    bool operator()(const CoverEdge& a, const CoverEdge& b) const { return CoverLess(a, b, *x); }
    bool operator()(const CoverEdge& a, const CoverHeight& h) const {
        return CoverNumerator(a, *x) < CoverWide(h.y) * (a.x2 - a.x1);
    }
    bool operator()(const CoverHeight& h, const CoverEdge& a) const {
        return CoverWide(h.y) * (a.x2 - a.x1) < CoverNumerator(a, *x);
    }
};

// What a sweep may measure before it stops, in grid steps: the area lying in two regions in
// pieces thicker than `width` across, and the area in thinner ones.
struct CoverLimits {
    long double thick, thin, width;
};

// Where the sweep stopped, and what it saw there.
struct CoverStop {
    bool stopped = false;
    // The regions' own counts (tag, count) of the space where the measured area passed the limit;
    // empty when a guard on the sweep's cost stopped it.
    std::vector<std::pair<int, int>> counts;
    // The guard that stopped it, and its limit: crossings of edges, or edges passing through other
    // rings' points. Neither is a verdict on the area: the sweep went no further.
    enum Guard { None, Crossings, Passings } guard = None;
    size_t limit = 0;
};

// The sweep over the rings of one question: all regions together, or one region's rings.
class CoverSweep {
public:
    CoverSweep(const CoverPoints& pts, const std::vector<CoverRing>& rings, const CoverLimits& limits,
               std::vector<int32_t>& scratch)
        : m_pts(pts), m_rings(rings), m_limits(limits), m_set(CoverOrder{&m_x}), m_scratch(scratch) {}

    // Sweeps until the end or until a measured area passes its limit.
    void Run();
    double Thick() const { return double(m_thick); }
    double Thin() const { return double(m_thin); }
    const CoverStop& Stop() const { return m_stop; }

private:
    using Iter = std::set<CoverEdge, CoverOrder>::iterator;
    struct Crossing {
        uint32_t bucket;  // the event before which the two edges are exchanged
        long double x;    // where they cross, for the area and the order within the bucket
        uint32_t lower, upper;
        bool operator>(const Crossing& o) const { return bucket != o.bucket ? bucket > o.bucket : x > o.x; }
    };
    struct Vertical {
        uint32_t event;
        int64_t lo, hi;
    };

    void Prepare();
    CoverEdge MakeEdge(uint32_t id) const;
    // The edge's two points in the ring's walking order.
    std::pair<int32_t, int32_t> Ends(size_t ring, size_t k) const;
    void Crossings(uint32_t k);
    void Events(uint32_t k);
    void Exchange(Iter lower, Iter upper, long double t, uint32_t k);
    void Schedule(Iter lower, Iter upper, uint32_t from);
    void CloseGap(Iter e, long double t);
    void StopAt(Iter e);
    void CountCrossing(bool passing);
    static long double YAt(const CoverEdge& e, long double t) {
        return (long double)e.y1 + (long double)(e.y2 - e.y1) * (t - (long double)e.x1) / (long double)(e.x2 - e.x1);
    }
    static int Excess(int count) { return count >= 2 ? count - 1 : (count < 0 ? -count : 0); }
    static long double Cos(const CoverEdge& e) {
        const long double dx = (long double)(e.x2 - e.x1), dy = (long double)(e.y2 - e.y1);
        return dx / std::sqrt(dx * dx + dy * dy);
    }

    const CoverPoints& m_pts;
    const std::vector<CoverRing>& m_rings;
    const CoverLimits m_limits;
    int64_t m_x = 0;
    std::set<CoverEdge, CoverOrder> m_set;
    std::unordered_map<uint32_t, Iter> m_handle;
    std::priority_queue<Crossing, std::vector<Crossing>, std::greater<Crossing>> m_queue;
    std::vector<int32_t>& m_scratch;  // by point position: its event while preparing, else -1

    std::vector<size_t> m_ringBase;     // first edge id of each ring, and the total at the end
    std::vector<int64_t> m_xs;          // the events: distinct x of the rings' points
    std::vector<int64_t> m_pointY;      // the points' y, by event, ascending
    std::vector<size_t> m_pointBegin;   // first of each event's in m_pointY
    std::vector<uint32_t> m_starts;     // non-vertical edges by the event of their left end
    std::vector<size_t> m_startBegin;
    std::vector<Vertical> m_verticals;  // by event, then by lower end
    size_t m_crossingLimit = 0;  // edges exchanged where they cross
    size_t m_crossings = 0;
    size_t m_passingLimit = 0;   // edges passing through a point of another ring's, or along it
    size_t m_passing = 0;
    long double m_thick = 0, m_thin = 0;
    CoverStop m_stop;
};

std::pair<int32_t, int32_t> CoverSweep::Ends(size_t ring, size_t k) const {
    const std::vector<int32_t>& p = *m_rings[ring].points;
    const int32_t a = p[k], b = p[(k + 1) % p.size()];
    return m_rings[ring].reversed ? std::make_pair(b, a) : std::make_pair(a, b);
}

CoverEdge CoverSweep::MakeEdge(uint32_t id) const {
    const size_t ring = size_t(std::upper_bound(m_ringBase.begin(), m_ringBase.end(), size_t(id)) - m_ringBase.begin()) - 1;
    const auto [a, b] = Ends(ring, id - m_ringBase[ring]);
    CoverEdge e{};
    e.id = id;
    e.tag = m_rings[ring].tag;
    // Walked left to right, a ring turning counter-clockwise has its inside above the edge.
    e.w = m_pts.x[size_t(a)] < m_pts.x[size_t(b)] ? 1 : -1;
    const int32_t l = e.w > 0 ? a : b, r = e.w > 0 ? b : a;
    e.x1 = m_pts.x[size_t(l)];
    e.y1 = m_pts.y[size_t(l)];
    e.x2 = m_pts.x[size_t(r)];
    e.y2 = m_pts.y[size_t(r)];
    return e;
}

void CoverSweep::Prepare() {
    // Edge ids and the events.
    m_ringBase.assign(1, 0);
    std::vector<int32_t> used;  // the rings' points, each once
    for (const CoverRing& r : m_rings) {
        const size_t n = r.points->size();
        m_ringBase.push_back(m_ringBase.back() + (n >= 2 ? n : 0));
        for (int32_t p : *r.points)
            if (m_scratch[size_t(p)] < 0) {
                m_scratch[size_t(p)] = 0;
                used.push_back(p);
            }
    }
    if (m_ringBase.back() >= size_t(std::numeric_limits<uint32_t>::max())) throw std::bad_alloc();
    m_xs.reserve(used.size());
    for (int32_t p : used) m_xs.push_back(m_pts.x[size_t(p)]);
    std::sort(m_xs.begin(), m_xs.end());
    m_xs.erase(std::unique(m_xs.begin(), m_xs.end()), m_xs.end());
    for (int32_t p : used)
        m_scratch[size_t(p)] = int32_t(std::lower_bound(m_xs.begin(), m_xs.end(), m_pts.x[size_t(p)]) - m_xs.begin());
    // The points of each event, by y.
    std::sort(used.begin(), used.end(), [this](int32_t a, int32_t b) {
        return m_scratch[size_t(a)] != m_scratch[size_t(b)] ? m_scratch[size_t(a)] < m_scratch[size_t(b)]
                                                            : m_pts.y[size_t(a)] < m_pts.y[size_t(b)];
    });
    m_pointBegin.assign(m_xs.size() + 1, 0);
    m_pointY.reserve(used.size());
    for (int32_t p : used) {
        ++m_pointBegin[size_t(m_scratch[size_t(p)]) + 1];
        m_pointY.push_back(m_pts.y[size_t(p)]);
    }
    for (size_t k = 0; k < m_xs.size(); ++k) m_pointBegin[k + 1] += m_pointBegin[k];

    // Edges by the event of their left end (a counting sort); vertical ones apart.
    m_startBegin.assign(m_xs.size() + 1, 0);
    size_t edges = 0;
    for (size_t ring = 0; ring < m_rings.size(); ++ring)
        for (size_t k = 0; k < m_ringBase[ring + 1] - m_ringBase[ring]; ++k) {
            const auto [a, b] = Ends(ring, k);
            const int64_t xa = m_pts.x[size_t(a)], xb = m_pts.x[size_t(b)];
            if (xa == xb) {
                if (m_pts.y[size_t(a)] != m_pts.y[size_t(b)])
                    m_verticals.push_back({uint32_t(m_scratch[size_t(a)]), std::min(m_pts.y[size_t(a)], m_pts.y[size_t(b)]),
                                           std::max(m_pts.y[size_t(a)], m_pts.y[size_t(b)])});
                continue;
            }
            ++m_startBegin[size_t(m_scratch[size_t(xa < xb ? a : b)]) + 1];
            ++edges;
        }
    for (size_t k = 0; k < m_xs.size(); ++k) m_startBegin[k + 1] += m_startBegin[k];
    m_starts.resize(edges);
    std::vector<size_t> fill(m_startBegin.begin(), m_startBegin.end() - 1);
    for (size_t ring = 0; ring < m_rings.size(); ++ring)
        for (size_t k = 0; k < m_ringBase[ring + 1] - m_ringBase[ring]; ++k) {
            const auto [a, b] = Ends(ring, k);
            const int64_t xa = m_pts.x[size_t(a)], xb = m_pts.x[size_t(b)];
            if (xa != xb) m_starts[fill[size_t(m_scratch[size_t(xa < xb ? a : b)])]++] = uint32_t(m_ringBase[ring] + k);
        }
    std::sort(m_verticals.begin(), m_verticals.end(), [](const Vertical& a, const Vertical& b) {
        return a.event != b.event ? a.event < b.event : a.lo < b.lo;
    });
    for (int32_t p : used) m_scratch[size_t(p)] = -1;
    // The guards count only what the faces of a planar subdivision do not hold: edges meeting at a
    // point count for neither, and an edge ending on another passes through it. A build's
    // rounding leaves crossings only where edges nearly meet, far fewer than its edges; edges
    // taken onto one line by the grid (lines micrometres apart) pass through one another's
    // points along it, a few times for each edge.
    m_crossingLimit = edges + 1024;
    m_passingLimit = 16 * edges + 4096;
}

void CoverSweep::Run() {
    Prepare();
    for (uint32_t k = 0; k < m_xs.size() && !m_stop.stopped; ++k) {
        Crossings(k);
        if (m_stop.stopped) break;
        m_x = m_xs[k];
        Events(k);
    }
}

void CoverSweep::StopAt(Iter e) {
    m_stop.stopped = true;
    std::unordered_map<int, int> counts;
    for (Iter it = e;; --it) {
        counts[it->tag] += it->w;
        if (it == m_set.begin()) break;
    }
    m_stop.counts.assign(counts.begin(), counts.end());
    std::sort(m_stop.counts.begin(), m_stop.counts.end());
}

void CoverSweep::CountCrossing(bool passing) {
    if (passing ? ++m_passing <= m_passingLimit : ++m_crossings <= m_crossingLimit) return;
    if (m_stop.stopped) return;
    m_stop.stopped = true;
    m_stop.guard = passing ? CoverStop::Passings : CoverStop::Crossings;
    m_stop.limit = passing ? m_passingLimit : m_crossingLimit;
}

void CoverSweep::CloseGap(Iter e, long double t) {
    if (m_stop.stopped) return;
    const Iter s = std::next(e);
    if (s == m_set.end()) return;
    const int excess = Excess(e->above);
    const long double t0 = e->gapStart;
    if (excess == 0 || !(t > t0)) return;
    const long double h0 = YAt(*s, t0) - YAt(*e, t0);
    const long double h1 = YAt(*s, t) - YAt(*e, t);
    // Across the piece: its height times the cosine of the flatter edge, what the height of a
    // sliver between two nearly parallel edges is on the slant.
    const bool thin = std::max(h0, h1) * std::max(Cos(*e), Cos(*s)) <= m_limits.width;
    (thin ? m_thin : m_thick) += excess * (t - t0) * (h0 + h1) / 2;
    if (m_thick > m_limits.thick || m_thin > m_limits.thin) StopAt(e);
}

void CoverSweep::Schedule(Iter lower, Iter upper, uint32_t from) {
    const CoverEdge& a = *lower;
    const CoverEdge& b = *upper;
    const int64_t end = std::min(a.x2, b.x2);
    const uint32_t last = uint32_t(std::lower_bound(m_xs.begin(), m_xs.end(), end) - m_xs.begin());
    // They cross when b lies below a where the first of them ends. Level there, they meet at that
    // end and part no further: edges of a subdivision meeting at a point, or one ending on the
    // other; the event takes the ending one away, and nothing is exchanged.
    if (from > last || CoverCompareY(b, a, m_xs[last]) >= 0) return;
    // The first event by which the two have changed places.
    uint32_t lo = from, hi = last;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (CoverLess(b, a, m_xs[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    // Where they cross, for the area measured on either side: it lies after the event before.
    const long double sa = (long double)(a.y2 - a.y1) / (long double)(a.x2 - a.x1);
    const long double sb = (long double)(b.y2 - b.y1) / (long double)(b.x2 - b.x1);
    long double x = (long double)m_xs[lo];
    if (sa != sb) x = ((long double)b.y1 - (long double)a.y1 + sa * (long double)a.x1 - sb * (long double)b.x1) / (sa - sb);
    const long double before = lo > 0 ? (long double)m_xs[lo - 1] : (long double)m_xs[lo];
    x = std::clamp(x, before, (long double)m_xs[lo]);
    m_queue.push({lo, x, a.id, b.id});
}

void CoverSweep::Exchange(Iter lower, Iter upper, long double t, uint32_t k) {
    const Iter below = lower == m_set.begin() ? m_set.end() : std::prev(lower);
    if (below != m_set.end()) CloseGap(below, t);
    CloseGap(lower, t);
    CloseGap(upper, t);
    if (m_stop.stopped) return;
    // The nodes keep their places in the tree and exchange their edges: the tree's order becomes
    // the order after the crossing.
    CoverEdge& l = const_cast<CoverEdge&>(*lower);
    CoverEdge& u = const_cast<CoverEdge&>(*upper);
    std::swap(l, u);
    m_handle[l.id] = lower;
    m_handle[u.id] = upper;
    const int32_t depth = below != m_set.end() ? below->above : 0;
    l.above = depth + l.w;
    u.above = l.above + u.w;
    l.gapStart = u.gapStart = t;
    if (below != m_set.end()) {
        below->gapStart = t;
        Schedule(below, lower, k);
    }
    if (const Iter next = std::next(upper); next != m_set.end()) Schedule(upper, next, k);
    CountCrossing(false);
}

void CoverSweep::Crossings(uint32_t k) {
    // Crossings before this event, in the order of their x; within a bucket each exchanged pair
    // may bring another pair together that crosses before the event too.
    long double clock = k > 0 ? (long double)m_xs[k - 1] : (long double)m_xs[0];
    while (!m_queue.empty() && m_queue.top().bucket <= k && !m_stop.stopped) {
        const Crossing c = m_queue.top();
        m_queue.pop();
        const auto a = m_handle.find(c.lower);
        const auto b = m_handle.find(c.upper);
        if (a == m_handle.end() || b == m_handle.end()) continue;  // one of them has ended
        const Iter lower = a->second, upper = b->second;
        // A pair found twice, or no longer neighbours: the pair now next to each other is queued.
        if (std::next(lower) != upper || !CoverLess(*upper, *lower, m_xs[k])) continue;
        clock = std::max(clock, c.x);
        Exchange(lower, upper, clock, k);
    }
}

void CoverSweep::Events(uint32_t k) {
    const int64_t x = m_xs[k];
    const long double t = (long double)x;
    // The spans of the event line that points and vertical edges take, merged.
    std::vector<std::pair<int64_t, int64_t>> spans;
    {
        size_t p = m_pointBegin[k];
        auto v = std::lower_bound(m_verticals.begin(), m_verticals.end(), k,
                                  [](const Vertical& a, uint32_t e) { return a.event < e; });
        while (p < m_pointBegin[k + 1] || (v != m_verticals.end() && v->event == k)) {
            std::pair<int64_t, int64_t> s;
            if (v == m_verticals.end() || v->event != k || (p < m_pointBegin[k + 1] && m_pointY[p] <= v->lo)) {
                s = {m_pointY[p], m_pointY[p]};
                ++p;
            } else {
                s = {v->lo, v->hi};
                ++v;
            }
            if (!spans.empty() && s.first <= spans.back().second)
                spans.back().second = std::max(spans.back().second, s.second);
            else
                spans.push_back(s);
        }
    }
    // The edges beginning here, by the y of their left end.
    std::vector<CoverEdge> starts;
    starts.reserve(m_startBegin[k + 1] - m_startBegin[k]);
    for (size_t i = m_startBegin[k]; i < m_startBegin[k + 1]; ++i) starts.push_back(MakeEdge(m_starts[i]));
    std::sort(starts.begin(), starts.end(), [x](const CoverEdge& a, const CoverEdge& b) { return CoverLess(a, b, x); });
    size_t next = 0;

    for (const auto& [lo, hi] : spans) {
        // Every edge through the span: ending here, passing, or (below) beginning here. Their
        // counts are taken again from the edge below, the one count that is still right.
        const Iter first = m_set.lower_bound(CoverHeight{lo});
        const Iter below = first == m_set.begin() ? m_set.end() : std::prev(first);
        if (below != m_set.end()) CloseGap(below, t);
        for (Iter it = first; it != m_set.end() && !CoverOrder{&m_x}(CoverHeight{hi}, *it); ++it) CloseGap(it, t);
        if (m_stop.stopped) return;
        while (next < starts.size() && starts[next].y1 < lo) ++next;  // cannot happen: every left end is a point here
        for (Iter it = first; it != m_set.end() && !CoverOrder{&m_x}(CoverHeight{hi}, *it);) {
            if (it->x2 == x) {
                m_handle.erase(it->id);
                it = m_set.erase(it);
                continue;
            }
            // An edge through a point or across a vertical edge here, that neither ends nor
            // begins there: a crossing.
            CountCrossing(true);
            ++it;
        }
        for (; next < starts.size() && starts[next].y1 <= hi; ++next) {
            const auto placed = m_set.insert(starts[next]).first;
            m_handle[placed->id] = placed;
        }
        int32_t depth = below != m_set.end() ? below->above : 0;
        if (below != m_set.end()) below->gapStart = t;
        Iter it = below != m_set.end() ? std::next(below) : m_set.begin();
        Iter prev = below;
        for (; it != m_set.end() && !CoverOrder{&m_x}(CoverHeight{hi}, *it); prev = it, ++it) {
            depth += it->w;
            it->above = depth;
            it->gapStart = t;
            if (prev != m_set.end()) Schedule(prev, it, k);
        }
        if (prev != m_set.end() && it != m_set.end()) Schedule(prev, it, k);
        if (m_stop.stopped) return;
    }
}

// Consecutive points of one grid point taken once, the closing repeat dropped.
void CoverRingPoints(std::vector<int32_t>& ring, const CoverPoints& pts) {
    auto same = [&pts](int32_t a, int32_t b) {
        return pts.x[size_t(a)] == pts.x[size_t(b)] && pts.y[size_t(a)] == pts.y[size_t(b)];
    };
    size_t kept = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        if (kept == 0 || !same(ring[kept - 1], ring[i])) ring[kept++] = ring[i];
    while (kept > 1 && same(ring[kept - 1], ring[0])) --kept;
    ring.resize(kept);
}

// Twice the ring's signed area on the grid: positive counter-clockwise.
CoverWide CoverTwiceArea(const std::vector<int32_t>& ring, const CoverPoints& pts) {
    // Each term is within 2^107 and so is the whole, but the running sum of millions of terms may
    // not be: it is taken modulo 2^128, which leaves the whole exact.
    unsigned __int128 sum = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const size_t a = size_t(ring[i]), b = size_t(ring[(i + 1) % ring.size()]);
        sum += (unsigned __int128)(CoverWide(pts.x[a]) * pts.y[b] - CoverWide(pts.x[b]) * pts.y[a]);
    }
    return CoverWide(sum);
}

}  // namespace

RegionCoverCheck CheckRegionCover(const std::map<int, CWorkPntStr>& points, const std::vector<CPolygonInfo>& regions,
                                  const RegionCoverTolerance& tolerance) {
    RegionCoverCheck out;
    auto refuse = [&out](RegionOutlineFault::Kind kind, int region, int other, int second) {
        RegionOutlineFault f;
        f.kind = kind;
        f.region = region;
        f.other = other;
        f.second = second;
        out.fault = f;
        return out;
    };
    // A guard on the sweep's cost: what it counted and how far, and the region whose own rings it
    // swept (-1: all regions together).
    auto refuseGuard = [&out, &refuse](const CoverStop& stop, int region) {
        refuse(stop.guard == CoverStop::Crossings ? RegionOutlineFault::TooManyCrossings
                                                  : RegionOutlineFault::TooManyPassings,
               region, 0, 0);
        out.fault->limit = stop.limit;
        return out;
    };
    const size_t n = regions.size();
    auto counted = [&regions](size_t i) { return regions[i].PointId.size() >= 3; };

    // 1. The outlines by the positions of their points among the work points. An id that names no
    // point is left to the copy of the points, which refuses the document for it.
    const PointPositions positions(points);
    std::vector<std::vector<int32_t>> rings(n);
    std::vector<char> used(points.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        if (!counted(i)) continue;
        rings[i].reserve(regions[i].PointId.size());
        for (int id : regions[i].PointId) {
            const int32_t at = positions.Find(id);
            if (at < 0) return out;
            rings[i].push_back(at);
            used[size_t(at)] = 1;
        }
    }

    // 2. Each naming of an inner region takes its outline into the sweeps once more. A build names
    // a region as the inner region of one region, or of two where their outlines run together;
    // named over and over, the outlines would be swept far more often than the document holds
    // them.
    {
        size_t outlines = 0, named = 0;
        for (size_t i = 0; i < n; ++i) {
            outlines += rings[i].size();
            for (int h : regions[i].InnerPolygonId)
                if (h >= 0 && size_t(h) < n) named += rings[size_t(h)].size();
        }
        if (named > 2 * outlines + 4096) {
            std::vector<int> host(n, -1);
            for (size_t i = 0; i < n; ++i)
                for (int h : regions[i].InnerPolygonId) {
                    if (h < 0 || size_t(h) >= n) continue;
                    if (host[size_t(h)] >= 0) return refuse(RegionOutlineFault::InnerTwice, h, host[size_t(h)], int(i));
                    host[size_t(h)] = int(i);
                }
        }
    }

    // 3. The points on the grid.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    {
        size_t k = 0;
        for (const auto& [key, wp] : points) {
            if (used[k++]) {
                x0 = std::min(x0, wp.point.x);
                x1 = std::max(x1, wp.point.x);
                y0 = std::min(y0, wp.point.y);
                y1 = std::max(y1, wp.point.y);
            }
        }
    }
    if (!(x1 >= x0)) return out;  // no region to check
    const double spread = std::max(x1 - x0, y1 - y0);
    // Beyond the grid's reach lie only points the section's own coordinate check refuses.
    if (!(spread / kCoverGridStep < std::ldexp(1.0, kCoverGridBits))) return out;
    CoverPoints pts;
    pts.x.assign(points.size(), 0);
    pts.y.assign(points.size(), 0);
    {
        size_t k = 0;
        for (const auto& [key, wp] : points) {
            if (used[k]) {
                pts.x[k] = int64_t(std::nearbyint((wp.point.x - x0) / kCoverGridStep));
                pts.y[k] = int64_t(std::nearbyint((wp.point.y - y0) / kCoverGridStep));
            }
            ++k;
        }
    }
    std::vector<CoverWide> area(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!counted(i)) continue;
        CoverRingPoints(rings[i], pts);
        area[i] = CoverTwiceArea(rings[i], pts);
    }
    // The tolerances on the grid.
    const long double cell = (long double)kCoverGridStep * kCoverGridStep;
    const CoverLimits limits{tolerance.area / cell, tolerance.sliverArea / cell,
                             tolerance.width / (long double)kCoverGridStep};
    std::vector<int32_t> scratch(points.size(), -1);

    // 4. All regions together, each with its holes: how much lies in two.
    auto ringsOf = [&](size_t i, std::vector<CoverRing>& list) {
        list.push_back({&rings[i], int(i), area[i] < 0});
        for (int h : regions[i].InnerPolygonId)
            if (h >= 0 && size_t(h) < n && counted(size_t(h))) list.push_back({&rings[size_t(h)], int(i), area[size_t(h)] > 0});
    };
    {
        std::vector<CoverRing> all;
        for (size_t i = 0; i < n; ++i)
            if (counted(i)) ringsOf(i, all);
        CoverSweep sweep(pts, all, limits, scratch);
        sweep.Run();
        out.overlap = sweep.Thick() * kCoverGridStep * kCoverGridStep;
        out.slivers = sweep.Thin() * kCoverGridStep * kCoverGridStep;
        const CoverStop& stop = sweep.Stop();
        if (stop.stopped) {
            if (stop.guard != CoverStop::None) return refuseGuard(stop, -1);
            std::vector<int> holding;
            for (const auto& [tag, count] : stop.counts)
                if (count >= 1) holding.push_back(tag);
            if (holding.size() >= 2) return refuse(RegionOutlineFault::Overlap, holding[0], holding[1], 0);
            for (const auto& [tag, count] : stop.counts)
                if (count != 0 && count != 1) return refuse(RegionOutlineFault::NotSimple, tag, 0, 0);
        }
    }

    // 5. Each region's own rings: its outline once round, its holes inside it and apart.
    for (size_t i = 0; i < n; ++i) {
        if (!counted(i)) continue;
        std::vector<CoverRing> own;
        ringsOf(i, own);
        CoverSweep sweep(pts, own, limits, scratch);
        sweep.Run();
        if (sweep.Stop().guard != CoverStop::None) return refuseGuard(sweep.Stop(), int(i));
        if (sweep.Stop().stopped) return refuse(RegionOutlineFault::NotSimple, int(i), 0, 0);
    }
    return out;
}
