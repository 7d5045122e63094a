#include "model/CBaseFunc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/GeoTypes.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry/index/rtree.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// Point equality of the section (5e-4 in both axes), as CPntStr::operator==.
inline bool Same(const CPntStr& a, const CPntStr& b) { return a == b; }

// Removes consecutive duplicates, comparing each point with the last one kept.
void RemoveConsecutiveDuplicates(std::vector<CPntStr>& v) { RemoveCloseRuns(v, Same); }

// Calls f(point) for each point of pl that differs from the last one passed; stops when f returns
// false. Lets the scans below work on the de-duplicated line without copying it.
template <class F>
void ForEachDistinct(const std::vector<CPntStr>& pl, F f) {
    const CPntStr* last = nullptr;
    for (const CPntStr& p : pl) {
        if (last && Same(p, *last)) continue;
        last = &p;
        if (!f(p)) return;
    }
}

size_t CountDistinct(const std::vector<CPntStr>& pl, size_t enough) {
    size_t n = 0;
    ForEachDistinct(pl, [&](const CPntStr&) { return ++n < enough; });
    return n;
}

// The crossing nearest to a reference value among the candidates of a nearest-crossing scan;
// of two equally near, the lower. An exact hit on the reference ends the scan at once.
struct NearestCrossing {
    explicit NearestCrossing(double reference) : ref(reference) {}
    void Offer(double c) {
        const double dc = std::fabs(ref - c), db = std::fabs(ref - best);
        if (!found || dc < db || (dc == db && c < best)) best = c;
        found = true;
    }
    bool Result(double* out) const {
        if (exact) {
            *out = ref;
            return true;
        }
        if (!found) return false;
        *out = best;
        return true;
    }
    double ref;
    double best = 0.0;
    bool found = false;
    bool exact = false;
};

// The points two segments share: at most one proper crossing or four touching end points.
struct SegmentHits {
    CPntStr p[4];
    int n = 0;
    bool proper = false;  // one crossing in both interiors

    // Consecutive duplicates out, each compared with the last one kept.
    void RemoveDuplicates() {
        int kept = 0;
        for (int i = 1; i < n; ++i)
            if (!Same(p[i], p[kept])) p[++kept] = p[i];
        n = n > 0 ? kept + 1 : 0;
    }
};

void IntersectInto(const CBaseFunc& f, SegmentHits& h, const CPntStr& a1, const CPntStr& a2,
                   const CPntStr& b1, const CPntStr& b2) {
    h.n = 0;
    h.proper = false;
    // Dead band on the raw cross products (twice the triangle area), not on a distance.
    const double d1 = f.Cross(a1, a2, b1);
    const double d2 = f.Cross(a1, a2, b2);
    const int s1 = f.CompareEps(d1, 0.0);
    const int s2 = f.CompareEps(d2, 0.0);
    const int s3 = f.CompareEps(f.Cross(b1, b2, a1), 0.0);
    const int s4 = f.CompareEps(f.Cross(b1, b2, a2), 0.0);
    if (s1 * s2 == -1 && s3 * s4 == -1) {
        // b1 and b2 lie on opposite sides, so d2 - d1 is not zero.
        h.proper = true;
        h.p[h.n++] = CPntStr((b1.x * d2 - b2.x * d1) / (d2 - d1), (b1.y * d2 - b2.y * d1) / (d2 - d1));
        return;
    }
    // Touching: an end point on the other closed segment, with its own id.
    if (s1 == 0 && f.DotSign(b1, a1, a2) <= 0) h.p[h.n++] = b1;
    if (s2 == 0 && f.DotSign(b2, a1, a2) <= 0) h.p[h.n++] = b2;
    if (s3 == 0 && f.DotSign(a1, b1, b2) <= 0) h.p[h.n++] = a1;
    if (s4 == 0 && f.DotSign(a2, b1, b2) <= 0) h.p[h.n++] = a2;
}

// A segment's bounding box and how far from it a point can still count as on the segment. Within
// the dead band of CompareEps a point counts as on a segment of length L when its cross product
// (L times its distance from the line) and its dot product (about L times how far it projects
// beyond an end) stay within kProductEps: so within sqrt(2) kProductEps / L of the box. Two
// segments whose boxes lie farther apart than either's reach, with a margin for the rounding of
// the products, neither cross nor touch. A segment of no length reaches everywhere; a box with a
// coordinate that is not a number is never apart (its comparisons are false).
struct SegmentBox {
    SegmentBox() = default;
    SegmentBox(const CPntStr& p, const CPntStr& q)
        : x0(std::min(p.x, q.x)), y0(std::min(p.y, q.y)), x1(std::max(p.x, q.x)),
          y1(std::max(p.y, q.y)) {
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        reach = length > 0.0 ? 2.0 * CBaseFunc::kProductEps / length : INFINITY;
        size = std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    }
    bool Apart(const SegmentBox& o) const {
        const double m = std::max(reach, o.reach) + 1e-9 * (1.0 + std::max(size, o.size));
        return x1 + m < o.x0 || o.x1 + m < x0 || y1 + m < o.y0 || o.y1 + m < y0;
    }
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double reach = INFINITY;  // m
    double size = 0.0;        // largest coordinate magnitude, for the rounding margin
};

// A box that may be empty (nothing in it: apart from every box).
struct Extent {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
};
bool Apart(const Extent& a, const Extent& b) { return a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0; }

// A segment's box grown by twice its own share of SegmentBox::Apart's margin, its reach and the
// rounding term: the shares of two segments add up to at least twice the margin of the pair, which
// leaves room for the rounding of the grown sides themselves (of the order of the larger box's
// coordinates over 2^53, which a margin sized by the smaller one alone need not cover), so segments
// whose grown boxes do not overlap are Apart.
struct GrownBox {
    double x0, x1, y0, y1;
    size_t index;  // the segment's index in its polyline
};

// The segment boxes of a polyline, for finding the segment pairs that can cross or touch without
// trying every pair: a double loop costs the product of the sizes, minutes for soil lines of
// thousands of points that meet nowhere. The grown boxes are kept sorted by their left side for a
// sweep in x; a box with a coordinate or a reach that is not finite is never apart, and such
// "wild" boxes are paired with every box.
struct SegmentIndex {
    template <class T>
    void Build(const std::vector<T>& pl) {
        Clear(pl.size());
        Add(pl);
        Sort();
    }
    // The segments of several polylines in one index, numbered one line after the other: segment
    // j of line k is index lineStart[k] + j.
    void BuildMany(const std::vector<const std::vector<CPntStr>*>& lines) {
        size_t segments = 0;
        for (const std::vector<CPntStr>* pl : lines) segments += pl->size() > 1 ? pl->size() - 1 : 0;
        Clear(segments);
        lineStart.clear();
        lineStart.reserve(lines.size());
        for (const std::vector<CPntStr>* pl : lines) {
            lineStart.push_back(boxes.size());
            Add(*pl);
        }
        Sort();
    }
    // The line of BuildMany that segment `index` belongs to, and the segment's index in it.
    std::pair<size_t, size_t> LineOf(size_t index) const {
        const size_t k = size_t(std::upper_bound(lineStart.begin(), lineStart.end(), index) - lineStart.begin()) - 1;
        return {k, index - lineStart[k]};
    }
    void Clear(size_t segments) {
        boxes.clear();
        grown.clear();
        wild.clear();
        bounds = Extent();
        boxes.reserve(segments);
        grown.reserve(segments);
    }
    template <class T>
    void Add(const std::vector<T>& pl) {
        for (size_t i = 0; i + 1 < pl.size(); ++i) {
            const SegmentBox& b = boxes.emplace_back(PointOf(pl[i]), PointOf(pl[i + 1]));
            const double g = 2.0 * (b.reach + 1e-9 * (1.0 + b.size));
            const GrownBox e{b.x0 - g, b.x1 + g, b.y0 - g, b.y1 + g, boxes.size() - 1};
            if (!(std::isfinite(e.x0) && std::isfinite(e.x1) && std::isfinite(e.y0) && std::isfinite(e.y1))) {
                wild.push_back(e);
                continue;
            }
            grown.push_back(e);
            bounds.x0 = std::min(bounds.x0, e.x0);
            bounds.x1 = std::max(bounds.x1, e.x1);
            bounds.y0 = std::min(bounds.y0, e.y0);
            bounds.y1 = std::max(bounds.y1, e.y1);
        }
    }
    void Sort() {
        std::sort(grown.begin(), grown.end(), [](const GrownBox& a, const GrownBox& b) { return a.x0 < b.x0; });
    }
    // True when no segment of this polyline can meet one of `o`.
    bool ApartFrom(const SegmentIndex& o) const { return wild.empty() && o.wild.empty() && Apart(bounds, o.bounds); }

    static const CPntStr& PointOf(const CPntStr& p) { return p; }
    static const CPntStr& PointOf(const ChainagePnt& p) { return p.point; }

    std::vector<SegmentBox> boxes;  // by segment index
    std::vector<GrownBox> grown;    // the finite ones, by ascending x0
    std::vector<GrownBox> wild;     // the others
    Extent bounds;                  // around every grown box
    std::vector<size_t> lineStart;  // BuildMany: each line's first segment index
};

inline bool Overlap(const GrownBox& a, const GrownBox& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Calls visit(i, j) for each segment pair, i of `a` and j of `b`, that is not Apart, once, in no
// particular order; the walk stops when visit returns false, and then says false. The pairs of
// finite boxes that overlap are found by findOverlaps(take), which calls take(p, q) for each
// (GrownBox p of a's, q of b's) and stops, false, as soon as take does; a wild box is paired with
// every box.
template <class FindOverlaps, class Visit>
bool ForEachNotApartPairFoundBy(const SegmentIndex& a, const SegmentIndex& b, FindOverlaps findOverlaps, Visit visit) {
    if (a.ApartFrom(b)) return true;
    auto take = [&](const GrownBox& p, const GrownBox& q) {
        return a.boxes[p.index].Apart(b.boxes[q.index]) || visit(p.index, q.index);
    };
    if (!findOverlaps(take)) return false;
    for (const GrownBox& w : a.wild) {
        for (const GrownBox& q : b.grown)
            if (!take(w, q)) return false;
        for (const GrownBox& q : b.wild)
            if (!take(w, q)) return false;
    }
    for (const GrownBox& w : b.wild)
        for (const GrownBox& p : a.grown)
            if (!take(p, w)) return false;
    return true;
}

// The pairs found by a sweep in x.
template <class Visit>
bool ForEachNotApartPair(const SegmentIndex& a, const SegmentIndex& b, Visit visit) {
    return ForEachNotApartPairFoundBy(a, b, [&a, &b](auto&& take) {
        // Both lists in ascending x0: each pair whose x spans meet is found from the one of the
        // two that begins first (a's on a tie), looking ahead in the other list.
        const std::vector<GrownBox>& A = a.grown;
        const std::vector<GrownBox>& B = b.grown;
        size_t i = 0, j = 0;
        while (i < A.size() && j < B.size()) {
            if (A[i].x0 <= B[j].x0) {
                for (size_t k = j; k < B.size() && B[k].x0 <= A[i].x1; ++k)
                    if (Overlap(A[i], B[k]) && !take(A[i], B[k])) return false;
                ++i;
            } else {
                for (size_t k = i; k < A.size() && A[k].x0 <= B[j].x1; ++k)
                    if (Overlap(A[k], B[j]) && !take(A[k], B[j])) return false;
                ++j;
            }
        }
        return true;
    }, visit);
}

// The pairs found through a tree of b's boxes instead of a sweep in x: a sweep tries every pair
// whose x spans meet, and a few thousand long edges lying under a line of tens of thousands of
// short segments meet all of them in x, none in y. Each of a's boxes is looked up among b's, so
// the cost follows the boxes that overlap.
template <class Visit>
bool ForEachNotApartPairIn2D(const SegmentIndex& a, const SegmentIndex& b, Visit visit) {
    return ForEachNotApartPairFoundBy(a, b, [&a, &b](auto&& take) {
        using Entry = std::pair<GeoBox, size_t>;  // a box of b's and its place in b.grown
        std::vector<Entry> entries;
        entries.reserve(b.grown.size());
        for (size_t k = 0; k < b.grown.size(); ++k) {
            const GrownBox& g = b.grown[k];
            entries.emplace_back(GeoBox(GeoPoint(g.x0, g.y0), GeoPoint(g.x1, g.y1)), k);
        }
        // Built at once from all entries (packed): a tree of boxes that overlap as little as can be.
        const boost::geometry::index::rtree<Entry, boost::geometry::index::rstar<16>> tree(entries);
        for (const GrownBox& p : a.grown) {
            const GeoBox box(GeoPoint(p.x0, p.y0), GeoPoint(p.x1, p.y1));
            for (auto it = tree.qbegin(boost::geometry::index::intersects(box)); it != tree.qend(); ++it)
                if (!take(p, b.grown[it->second])) return false;
        }
        return true;
    }, visit);
}

// The segment pairs (i, j), i of `a` and j of `b`, that are not Apart, in ascending (i, j): the
// order in which a double loop over all pairs meets them.
void CrossPairs(const SegmentIndex& a, const SegmentIndex& b, std::vector<std::pair<size_t, size_t>>& out) {
    out.clear();
    ForEachNotApartPair(a, b, [&out](size_t i, size_t j) {
        out.emplace_back(i, j);
        return true;
    });
    std::sort(out.begin(), out.end());
}

// The pairs of two different segments of one polyline that are not Apart, each in both orders,
// in ascending (i, j).
void SelfPairs(const SegmentIndex& s, std::vector<std::pair<size_t, size_t>>& out) {
    out.clear();
    auto take = [&](const GrownBox& p, const GrownBox& q) {
        if (s.boxes[p.index].Apart(s.boxes[q.index])) return;
        out.emplace_back(p.index, q.index);
        out.emplace_back(q.index, p.index);
    };
    const std::vector<GrownBox>& G = s.grown;
    for (size_t p = 0; p < G.size(); ++p)
        for (size_t q = p + 1; q < G.size() && G[q].x0 <= G[p].x1; ++q)
            if (Overlap(G[p], G[q])) take(G[p], G[q]);
    for (size_t w = 0; w < s.wild.size(); ++w) {
        for (const GrownBox& q : G) take(s.wild[w], q);
        for (size_t v = w + 1; v < s.wild.size(); ++v) take(s.wild[w], s.wild[v]);
    }
    std::sort(out.begin(), out.end());
}

// How far SplitAtCrossings lengthens each end of both lines before it looks for crossings.
constexpr double kEndExtension = 9e-5;

// The same segment, in either direction.
inline bool SameSegment(const CPntStr& a1, const CPntStr& a2, const CPntStr& b1, const CPntStr& b2) {
    return (Same(a1, b1) && Same(a2, b2)) || (Same(a1, b2) && Same(a2, b1));
}

void BuildChainage(const std::vector<CPntStr>& pl, std::vector<ChainagePnt>& list, const CBaseFunc& f) {
    list.resize(pl.size());
    double c = 0.0;
    for (size_t i = 0; i < pl.size(); ++i) {
        if (i > 0) c += f.GetDistance(pl[i - 1], pl[i]);
        list[i].point = pl[i];
        list[i].chainage = c;
    }
}

// Merges the insertions into the chainage list and rewrites the polyline from it. On equal
// chainage the vertices stay ahead of the insertions (stable sort), so a vertex wins the
// de-duplication over a crossing found at the same place.
void MergeInsertions(std::vector<ChainagePnt>& list, const std::vector<ChainagePnt>& inserts,
                     std::vector<CPntStr>& pl) {
    list.insert(list.end(), inserts.begin(), inserts.end());
    std::stable_sort(list.begin(), list.end(), LessChainage);
    size_t kept = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        if (!(list[i] == list[kept])) {
            ++kept;
            if (kept != i) list[kept] = list[i];
        }
    }
    list.resize(kept + 1);
    pl.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        pl[i].id = list[i].point.id;
        pl[i].x = list[i].point.x;
        pl[i].y = list[i].point.y;
    }
}

// A polyline as SplitAtCrossings looks at it: its chainage list with both ends lengthened by
// kEndExtension, which lets a line that stops just short of another (within the lengthening,
// along its end segment) still split it, and the index of the lengthened segments.
struct CrossingLine {
    void Build(const std::vector<CPntStr>& pl, const CBaseFunc& f) {
        BuildChainage(pl, list, f);
        ends[0] = list.front();
        ends[1] = list.back();
        f.ExtendEnds(list, kEndExtension);
        index.Build(list);
    }
    // Writes the line with `inserts` merged into it to `pl`; the list is spent (Build again).
    void Merge(const CBaseFunc& f, const std::vector<ChainagePnt>& inserts, std::vector<CPntStr>& pl) {
        f.ExtendEnds(list, -kEndExtension);
        // Shortening back may leave rounding in the last bits of the end points: restore them.
        list.front() = ends[0];
        list.back() = ends[1];
        MergeInsertions(list, inserts, pl);
    }

    std::vector<ChainagePnt> list;
    ChainagePnt ends[2];
    SegmentIndex index;
};

// The points where two lines cross or touch, each as an insertion into the line it does not
// already lie at a vertex of, at its chainage there; pairs in the order CrossPairs gives.
void FindInsertions(const CBaseFunc& f, const CrossingLine& la, const CrossingLine& lb,
                    const std::vector<std::pair<size_t, size_t>>& pairs, std::vector<ChainagePnt>& insA,
                    std::vector<ChainagePnt>& insB) {
    insA.clear();
    insB.clear();
    SegmentHits h;
    const std::vector<ChainagePnt>& ca = la.list;
    const std::vector<ChainagePnt>& cb = lb.list;
    for (const auto& [i, j] : pairs) {
        const CPntStr& a1 = ca[i].point;
        const CPntStr& a2 = ca[i + 1].point;
        const CPntStr& b1 = cb[j].point;
        const CPntStr& b2 = cb[j + 1].point;
        if (SameSegment(a1, a2, b1, b2)) continue;
        IntersectInto(f, h, a1, a2, b1, b2);
        h.RemoveDuplicates();
        for (int k = 0; k < h.n; ++k) {
            const CPntStr& p = h.p[k];
            if (!Same(p, a1) && !Same(p, a2)) insA.push_back({p, ca[i].chainage + f.GetDistance(a1, p)});
            if (!Same(p, b1) && !Same(p, b2)) insB.push_back({p, cb[j].chainage + f.GetDistance(b1, p)});
        }
    }
}

}  // namespace

double CBaseFunc::Cross(const CPntStr& p, const CPntStr& q, const CPntStr& r) const {
    return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
}

int CBaseFunc::CompareEps(double a, double b) const {
    if (std::fabs(a - b) <= kProductEps) return 0;
    return a > b ? 1 : -1;
}

int CBaseFunc::DotSign(const CPntStr& p, const CPntStr& q, const CPntStr& r) const {
    return CompareEps((q.x - p.x) * (r.x - p.x) + (q.y - p.y) * (r.y - p.y), 0.0);
}

double CBaseFunc::GetDistance(const CPntStr& a, const CPntStr& b) const {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

double CBaseFunc::GetPointSegmentDistance(const CPntStr& p, const CPntStr& a, const CPntStr& b) const {
    const double d1 = GetDistance(p, a);
    const double d2 = GetDistance(p, b);
    const double d3 = GetDistance(a, b);
    if (d1 < kCoordEps || d2 < kCoordEps) return 0.0;
    if (d3 < kCoordEps) return d1;
    if (d1 * d1 >= d2 * d2 + d3 * d3) return d2;  // the angle at b is not acute: b is nearest
    if (d2 * d2 >= d3 * d3 + d1 * d1) return d1;  // likewise at a
    // Height of the triangle, 2A / d3. Twice the area comes from the cross product rather than
    // Heron's formula, which cancels badly for thin triangles and turns negative (NaN) for a
    // point on the segment.
    return std::fabs(Cross(a, b, p)) / d3;
}

bool CBaseFunc::IntersectSegments(std::vector<CPntStr>& out, const CPntStr& a1, const CPntStr& a2,
                                  const CPntStr& b1, const CPntStr& b2) const {
    SegmentHits h;
    IntersectInto(*this, h, a1, a2, b1, b2);
    out.insert(out.end(), h.p, h.p + h.n);
    if (!h.proper) RemoveConsecutiveDuplicates(out);  // over the whole list, as callers expect
    return !out.empty();
}

void CBaseFunc::RemoveDuplicatePoints(std::vector<CPntStr>& pl) const { RemoveConsecutiveDuplicates(pl); }

namespace {

// Calls take(points, n) with the points where segment i of a and segment j of b meet, as the
// listing takes them: a shared segment as its two ends (from a), any other pair as IntersectInto
// finds them, de-duplicated among themselves only. The listing and the count both take pairs
// through here, so that they count alike.
template <class Take>
inline void TakeMeetingPoints(const CBaseFunc& f, SegmentHits& h, const std::vector<CPntStr>& a, size_t i,
                              const std::vector<CPntStr>& b, size_t j, Take&& take) {
    if (SameSegment(a[i], a[i + 1], b[j], b[j + 1])) {
        take(&a[i], 2);
        return;
    }
    IntersectInto(f, h, a[i], a[i + 1], b[j], b[j + 1]);
    h.RemoveDuplicates();
    take(h.p, h.n);
}

// Calls take(points, n) with the points of every segment pair of a (outer) and b (inner) that
// meet (TakeMeetingPoints), so that a crossing at a shared vertex comes once for every pair that
// finds it. Both lines have 2 points or more.
template <class Take>
void ForEachMeetingPair(const CBaseFunc& f, const std::vector<CPntStr>& a, const std::vector<CPntStr>& b, Take take) {
    // Per thread: a search calls this for every trial against every soil outline.
    thread_local std::vector<SegmentBox> boxes;
    boxes.resize(b.size() - 1);
    for (size_t j = 0; j + 1 < b.size(); ++j) boxes[j] = SegmentBox(b[j], b[j + 1]);
    SegmentHits h;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const SegmentBox box(a[i], a[i + 1]);
        for (size_t j = 0; j + 1 < b.size(); ++j)
            if (!box.Apart(boxes[j])) TakeMeetingPoints(f, h, a, i, b, j, take);
    }
}

}  // namespace

bool CBaseFunc::IntersectPolylines(const std::vector<CPntStr>& a, const std::vector<CPntStr>& b,
                                   std::vector<CPntStr>& out) const {
    if (a.size() < 2 || b.size() < 2) return false;
    out.clear();
    ForEachMeetingPair(*this, a, b, [&out](const CPntStr* p, int n) { out.insert(out.end(), p, p + n); });
    return true;
}

std::uint64_t CBaseFunc::CountPolylineCrossings(const std::vector<CPntStr>& a, const std::vector<CPntStr>& b,
                                                 std::uint64_t most) const {
    return CountPolylineCrossings(a, std::vector<const std::vector<CPntStr>*>{&b}, most);
}

std::uint64_t CBaseFunc::CountPolylineCrossings(const std::vector<CPntStr>& a,
                                                 const std::vector<const std::vector<CPntStr>*>& lines,
                                                 std::uint64_t most) const {
    if (a.size() < 2 || most == 0) return 0;
    // The pairs ForEachMeetingPair meets, each taken as it takes them, but found through an index
    // of the segments' boxes: lines of many thousand points that pass each other without meeting
    // would otherwise cost the product of their sizes, however early the count could stop. One
    // index holds the boxes of all the lines together: a line of many thousand points counted
    // against each of tens of thousands of small outlines in turn would index its own boxes again
    // for each of them.
    SegmentIndex ia, ib;
    ia.Build(a);
    ib.BuildMany(lines);
    std::uint64_t count = 0;
    SegmentHits h;
    ForEachNotApartPairIn2D(ia, ib, [&](size_t i, size_t j) {
        const auto [k, segment] = ib.LineOf(j);
        TakeMeetingPoints(*this, h, a, i, *lines[k], segment,
                          [&count](const CPntStr*, int n) { count += static_cast<std::uint64_t>(n); });
        return count < most;
    });
    return count;
}

bool CBaseFunc::ExtendEnds(std::vector<ChainagePnt>& list, double d) const {
    const size_t n = list.size();
    if (n < 2) return false;
    // Moves p by d away from q along q->p. A zero-length end segment has no direction: the
    // point stays (moving it would write NaN coordinates).
    auto moveAway = [this, d](CPntStr& p, const CPntStr& q) {
        const double len = GetDistance(p, q);
        if (len > 0.0) {
            p.x += d * (p.x - q.x) / len;
            p.y += d * (p.y - q.y) / len;
        }
    };
    moveAway(list[0].point, list[1].point);
    moveAway(list[n - 1].point, list[n - 2].point);
    list[1].chainage += d;
    list[n - 1].chainage += d;
    return true;
}

bool CBaseFunc::SplitAtCrossings(std::vector<CPntStr>& a, std::vector<CPntStr>& b) const {
    if (a.size() < 2 || b.size() < 2) return false;
    // Per thread, kept between calls: their buffers serve the next call.
    thread_local CrossingLine la, lb;
    thread_local std::vector<std::pair<size_t, size_t>> pairs;
    thread_local std::vector<ChainagePnt> insA, insB;
    la.Build(a, *this);
    lb.Build(b, *this);
    CrossPairs(la.index, lb.index, pairs);
    FindInsertions(*this, la, lb, pairs, insA, insB);
    if (!insA.empty()) la.Merge(*this, insA, a);
    if (!insB.empty()) lb.Merge(*this, insB, b);
    return true;
}

bool CBaseFunc::SplitAtMutualCrossings(const std::vector<std::vector<CPntStr>*>& lines, size_t maxPoints) const {
    // Each line is looked at once and again only after it changed: for hundreds of lines the
    // pairs are many, and most of them meet nowhere.
    std::vector<CrossingLine> seen(lines.size());
    size_t points = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        points += lines[i]->size();
        if (lines[i]->size() >= 2) seen[i].Build(*lines[i], *this);
    }
    if (points > maxPoints) return false;
    std::vector<std::pair<size_t, size_t>> pairs;
    std::vector<ChainagePnt> insA, insB;
    for (size_t a = 0; a < lines.size(); ++a) {
        if (lines[a]->size() < 2) continue;
        for (size_t b = a + 1; b < lines.size(); ++b) {
            if (lines[b]->size() < 2 || seen[a].index.ApartFrom(seen[b].index)) continue;
            CrossPairs(seen[a].index, seen[b].index, pairs);
            FindInsertions(*this, seen[a], seen[b], pairs, insA, insB);
            for (auto [i, ins] : {std::pair{a, &insA}, std::pair{b, &insB}}) {
                if (ins->empty()) continue;
                const size_t before = lines[i]->size();
                seen[i].Merge(*this, *ins, *lines[i]);
                seen[i].Build(*lines[i], *this);
                points += lines[i]->size() - before;
            }
            if (points > maxPoints) return false;
        }
    }
    return true;
}

bool CBaseFunc::SplitAtSelfCrossings(std::vector<CPntStr>& pl) const {
    if (pl.size() < 3) return false;
    std::vector<ChainagePnt> list, ins;
    BuildChainage(pl, list, *this);
    SegmentHits h;
    // Both orders of every pair are visited, so a crossing lands on both of its segments.
    thread_local SegmentIndex index;
    thread_local std::vector<std::pair<size_t, size_t>> pairs;
    index.Build(pl);
    SelfPairs(index, pairs);
    for (const auto& [i, j] : pairs) {
        const CPntStr& a1 = pl[i];
        const CPntStr& a2 = pl[i + 1];
        const CPntStr& b1 = pl[j];
        const CPntStr& b2 = pl[j + 1];
        if (SameSegment(a1, a2, b1, b2)) continue;
        IntersectInto(*this, h, a1, a2, b1, b2);
        h.RemoveDuplicates();
        for (int k = 0; k < h.n; ++k) {
            const CPntStr& p = h.p[k];
            if (Same(p, a1) || Same(p, a2) || Same(p, b1) || Same(p, b2)) continue;
            ins.push_back({p, list[i].chainage + GetDistance(a1, p)});
        }
    }
    if (!ins.empty()) MergeInsertions(list, ins, pl);
    return true;
}

bool CBaseFunc::GetYAtX(const std::vector<CPntStr>& pl, double x, double* y) const {
    const size_t n = pl.size();
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::fabs(x - pl[i].x) < kCoordEps) {
            *y = pl[i].y;
            return true;
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const CPntStr& p = pl[i];
        const CPntStr& q = pl[i + 1];
        if (p.x < x && x < q.x) {
            *y = p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x);
            return true;
        }
    }
    return false;
}

bool CBaseFunc::GetLastYAtX(const std::vector<CPntStr>& pl, double x, double* y) const {
    const size_t n = pl.size();
    if (n < 2) return false;
    for (size_t i = n; i-- > 0;) {
        if (std::fabs(x - pl[i].x) < kCoordEps) {
            *y = pl[i].y;
            return true;
        }
    }
    for (size_t i = n - 1; i-- > 0;) {
        const CPntStr& p = pl[i];
        const CPntStr& q = pl[i + 1];
        if (p.x < x && x < q.x) {
            *y = p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x);
            return true;
        }
    }
    return false;
}

bool CBaseFunc::GetNearestYAtX(const std::vector<CPntStr>& pl, double x, double yRef, double* y) const {
    if (CountDistinct(pl, 2) < 2) return false;
    *y = 0.0;
    // The vertices are taken in x order, so the scan stops once they lie clearly right of x.
    const double stopAhead = 0.1;
    NearestCrossing near(yRef);
    ForEachDistinct(pl, [&](const CPntStr& v) {
        if (v.x - x > stopAhead) return false;
        if (std::fabs(x - v.x) < kCoordEps) {
            if (std::fabs(yRef - v.y) < kCoordEps) {
                near.exact = true;
                return false;
            }
            near.Offer(v.y);
        }
        return true;
    });
    if (!near.exact) {
        const CPntStr* prev = nullptr;
        ForEachDistinct(pl, [&](const CPntStr& v) {
            if (!prev) {
                prev = &v;
                return true;
            }
            const CPntStr& p = *prev;
            prev = &v;
            if (p.x - x > stopAhead) return false;
            if (!(p.x - kCoordEps < x && x < v.x + kCoordEps)) return true;
            const double dx = v.x - p.x;
            if (std::fabs(dx) >= kCoordEps) {
                const double yi = p.y + (x - p.x) * (v.y - p.y) / dx;
                if (std::fabs(yi - yRef) < kCoordEps) {
                    near.exact = true;
                    return false;
                }
                near.Offer(yi);
            } else if (std::min(p.y, v.y) < yRef && yRef < std::max(p.y, v.y)) {
                near.exact = true;  // a vertical segment through yRef
                return false;
            }
            return true;
        });
    }
    return near.Result(y);
}

bool CBaseFunc::GetNearestXAtY(const std::vector<CPntStr>& pl, double y, double xRef, double* x) const {
    if (CountDistinct(pl, 2) < 2) return false;
    *x = 0.0;
    NearestCrossing near(xRef);
    ForEachDistinct(pl, [&](const CPntStr& v) {
        if (std::fabs(y - v.y) < kCoordEps) {
            if (std::fabs(xRef - v.x) < kCoordEps) {
                near.exact = true;
                return false;
            }
            near.Offer(v.x);
        }
        return true;
    });
    if (!near.exact) {
        const CPntStr* prev = nullptr;
        ForEachDistinct(pl, [&](const CPntStr& v) {
            if (!prev) {
                prev = &v;
                return true;
            }
            const CPntStr& p = *prev;
            prev = &v;
            if (!(std::min(p.y, v.y) - kCoordEps < y && y < std::max(p.y, v.y) + kCoordEps)) return true;
            const double dy = v.y - p.y;
            if (std::fabs(dy) >= kCoordEps) {
                const double xi = p.x + (y - p.y) * (v.x - p.x) / dy;
                if (std::fabs(xi - xRef) < kCoordEps) {
                    near.exact = true;
                    return false;
                }
                near.Offer(xi);
            } else if (p.x < xRef && xRef < v.x) {
                near.exact = true;  // a horizontal segment, running right, through xRef
                return false;
            }
            return true;
        });
    }
    return near.Result(x);
}

bool CBaseFunc::GetSubPolyline(std::vector<CPntStr> pl, std::vector<CPntStr>& out, CPntStr from,
                               CPntStr to) const {
    // from is the left end, or the lower one on a vertical.
    if (from.x - to.x > kCoordEps) std::swap(from, to);
    if (std::fabs(from.x - to.x) < kCoordEps && from.y - to.y > kCoordEps) std::swap(from, to);
    const bool vertical = std::fabs(from.x - to.x) < kCoordEps;
    // At a vertical step of the line an end point may lie anywhere on the step: the vertices of
    // the step between the end point and where the line leaves (left) or arrives (right) belong
    // to the part.
    double y0 = 0.0, y1 = 0.0;
    if (!GetLastYAtX(pl, from.x, &y0)) y0 = 0.0;
    if (!GetYAtX(pl, to.x, &y1)) y1 = 0.0;
    auto between = [](double v, double e1, double e2) {
        return std::min(e1, e2) - kCoordEps < v && v < std::max(e1, e2) + kCoordEps;
    };

    out.clear();
    out.push_back(from);
    for (const CPntStr& v : pl) {
        if (v.x > to.x + kCoordEps) break;
        if (!(from.x - kCoordEps < v.x && v.x < to.x + kCoordEps) || Same(v, from) || Same(v, to)) continue;
        bool take;
        if (vertical)
            take = from.y - kCoordEps < v.y && v.y < to.y + kCoordEps;
        else if (std::fabs(v.x - from.x) < kCoordEps)
            take = between(v.y, y0, from.y);
        else if (std::fabs(v.x - to.x) < kCoordEps)
            take = between(v.y, y1, to.y);
        else
            take = true;
        if (take) out.push_back(v);
    }
    out.push_back(to);
    RemoveConsecutiveDuplicates(out);
    return true;
}

bool CBaseFunc::ClipPolylineX(std::vector<CPntStr>& pl, bool extend, double xLeft, double xRight) const {
    RemoveConsecutiveDuplicates(pl);
    const size_t n = pl.size();
    if (n < 2) return false;
    // Nearly equal x become exactly equal, and x never runs backwards.
    for (size_t i = 1; i < n; ++i)
        if (pl[i].x < pl[i - 1].x + kCoordEps) pl[i].x = pl[i - 1].x;

    const CPntStr& first = pl.front();
    const CPntStr& last = pl.back();
    CPntStr L(xLeft, 0.0), R(xRight, 0.0);
    const bool hasL = GetYAtX(pl, xLeft, &L.y);
    const bool hasR = GetLastYAtX(pl, xRight, &R.y);
    // The end vertex of the line nearer to x.
    auto nearerEnd = [&](double x) -> const CPntStr& {
        return std::fabs(x - first.x) <= std::fabs(x - last.x) ? first : last;
    };
    if (hasL != hasR) {
        CPntStr& missing = hasL ? R : L;
        const CPntStr& end = nearerEnd(missing.x);
        if (extend)
            missing.y = end.y;  // flat extension at the end's height
        else
            missing = end;
    } else if (!hasL) {
        if (xLeft > last.x + kCoordEps) {  // the range lies wholly right of the line
            if (!extend) return false;
            L.y = last.y;
            R.y = last.y;
        } else if (first.x > xRight + kCoordEps) {  // wholly left
            if (!extend) return false;
            L.y = first.y;
            R.y = first.y;
        } else if (extend) {  // the range covers the line on both sides
            L.y = first.y;
            R.y = last.y;
        } else {
            L = first;
            R = last;
        }
    }
    // The line is moved into the by-value input before the output (the same vector) is cleared.
    return GetSubPolyline(std::move(pl), pl, L, R);
}

double Fmod360(double a) {
    const double r = std::fmod(a, 360.0);
    return r == 0.0 ? 0.0 : r;
}
