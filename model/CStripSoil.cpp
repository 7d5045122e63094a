#include "model/CStripSoil.h"

#include <algorithm>
#include <cmath>

#include "model/SliceSoilRules.h"

namespace {

using slice_soil::kMinArea;
using slice_soil::kWholeMargin;

// Bands around the shared thresholds where the strip cut leaves the decision to the guarded path.
// The guarded path's areas carry its library's grid error (some 1e-6 m² at 100 m), far inside.
constexpr double kAreaBandLow = 0.5 * kMinArea;
constexpr double kAreaBandHigh = 2.0 * kMinArea;
constexpr double kSureWeight = 1e-3;  // kN/m
// The guarded path retries against the column grown by 1e-4; the widened column used to bound
// that retry reaches 2e-4 beyond each side, which holds the grown column with its grid error.
constexpr double kWiden = 2e-4;
// Piece edges closer than this to the base box's sides leave the strength to the guarded path.
constexpr double kBoxMargin = 1e-7;
// Narrower bases are degenerate slices.
constexpr double kMinWidth = 1e-9;

thread_local CStripSoil::Counts counts;

bool IsFinite(const CPntStr& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// True when the closed segment a-b meets the closed box [x0, x1] x [y0, y1] (Liang-Barsky).
bool SegmentMeetsBox(double ax, double ay, double bx, double by, double x0, double y0, double x1,
                     double y1) {
    double t0 = 0.0, t1 = 1.0;
    const auto clip = [&](double d, double lo, double hi) {  // lo <= a + t d <= hi
        if (d == 0.0) return lo <= 0.0 && 0.0 <= hi;
        double ta = lo / d, tb = hi / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    return clip(bx - ax, x0 - ax, x1 - ax) && clip(by - ay, y0 - ay, y1 - ay);
}

}  // namespace

void CStripSoil::Clear() {
    m_edges.clear();
    m_polygons.clear();
    m_pieces.clear();
}

void CStripSoil::Prepare(const std::vector<CSoilGeoInfo>& pieces) {
    Clear();
    const auto grow = [](Box& b, double x, double y) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
    };
    constexpr Box kEmpty{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const CSoilGeoInfo& source : pieces) {
        Piece piece{kEmpty, source.idSoil, source.belowWater, static_cast<int>(m_polygons.size()), 0};
        for (const GeoPolygon& gp : source.geometry) {
            Polygon poly{kEmpty, static_cast<int>(m_edges.size()), 0};
            const auto addRing = [&](const GeoRing& ring) {
                for (size_t k = 0; k < ring.size(); ++k) {
                    const GeoPoint& a = ring[k];
                    // Rings are closed in the library's form; an open one closes here.
                    const GeoPoint& b = ring[k + 1 < ring.size() ? k + 1 : 0];
                    m_edges.push_back({a.x(), a.y(), b.x(), b.y()});
                    grow(poly.box, a.x(), a.y());
                }
            };
            addRing(gp.outer());
            for (const GeoRing& hole : gp.inners()) addRing(hole);
            poly.edgeCount = static_cast<int>(m_edges.size()) - poly.firstEdge;
            if (poly.edgeCount == 0) continue;
            grow(piece.box, poly.box.x0, poly.box.y0);
            grow(piece.box, poly.box.x1, poly.box.y1);
            m_polygons.push_back(poly);
            ++piece.polygonCount;
        }
        m_pieces.push_back(piece);
    }
    for (const Edge& e : m_edges) {
        if (!std::isfinite(e.xa) || !std::isfinite(e.ya) || !std::isfinite(e.xb) ||
            !std::isfinite(e.yb)) {
            Clear();
            return;
        }
    }
}

CStripSoil::Counts CStripSoil::ThreadCounts() { return counts; }

CStripSoil::Integral CStripSoil::Cut(const Polygon& poly, const Column& col) const {
    // For a ring running clockwise (the library's outer rings) the area inside the column is
    // the sum over its edges of the integral, along the edge in its direction, of
    // f(x) = clamp(y(x), base(x), top) - base(x); holes run the other way and subtract. The
    // moment of y takes (clamp² - base²) / 2 in place of f. Within a stretch where the clamp
    // keeps one branch both integrands are linear or quadratic in x: the trapezoid and
    // Simpson's rule are exact there.
    Integral sum;
    const Edge* e = m_edges.data() + poly.firstEdge;
    const Edge* const end = e + poly.edgeCount;
    for (; e != end; ++e) {
        if (e->xa == e->xb) continue;  // a vertical edge bounds nothing in x
        const double lo = std::max(std::min(e->xa, e->xb), col.x0);
        const double hi = std::min(std::max(e->xa, e->xb), col.x1);
        if (!(lo < hi)) continue;
        const double sign = e->xb > e->xa ? 1.0 : -1.0;
        const double k = (e->yb - e->ya) / (e->xb - e->xa);
        const auto edgeY = [&](double x) { return e->ya + k * (x - e->xa); };
        const auto baseY = [&](double x) { return col.by + col.m * (x - col.bx); };

        // Where the edge crosses the base and the top inside (lo, hi): the clamp's branches.
        double cuts[4] = {lo, hi, hi, hi};
        int n = 1;
        const double dBase = k - col.m;  // slope of edge minus base
        if (dBase != 0.0) {
            const double x = lo - (edgeY(lo) - baseY(lo)) / dBase;
            if (x > lo && x < hi) cuts[n++] = x;
        }
        if (k != 0.0) {
            const double x = lo - (edgeY(lo) - col.top) / k;
            if (x > lo && x < hi) cuts[n++] = x;
        }
        if (n == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
        cuts[n++] = hi;

        for (int j = 0; j + 1 < n; ++j) {
            const double a = cuts[j], b = cuts[j + 1];
            if (!(a < b)) continue;
            const double mid = 0.5 * (a + b);
            const auto clamped = [&](double x) {
                return std::min(std::max(edgeY(x), baseY(x)), col.top);
            };
            const double ca = clamped(a), cm = clamped(mid), cb = clamped(b);
            const double la = baseY(a), lm = baseY(mid), lb = baseY(b);
            const double w = b - a;
            sum.area += sign * 0.5 * w * ((ca - la) + (cb - lb));
            sum.moment += sign * w / 12.0 *
                          ((ca * ca - la * la) + 4.0 * (cm * cm - lm * lm) + (cb * cb - lb * lb));
        }
    }
    return sum;
}

int CStripSoil::Touches(const Polygon& poly, const Box& box) const {
    const Box inner{box.x0 + kBoxMargin, box.y0 + kBoxMargin, box.x1 - kBoxMargin,
                    box.y1 - kBoxMargin};
    const Box outer{box.x0 - kBoxMargin, box.y0 - kBoxMargin, box.x1 + kBoxMargin,
                    box.y1 + kBoxMargin};
    if (poly.box.x1 < outer.x0 || poly.box.x0 > outer.x1 || poly.box.y1 < outer.y0 ||
        poly.box.y0 > outer.y1)
        return 0;
    const Edge* const first = m_edges.data() + poly.firstEdge;
    const Edge* const end = first + poly.edgeCount;
    bool near = false;
    for (const Edge* e = first; e != end; ++e) {
        if (std::max(e->xa, e->xb) < outer.x0 || std::min(e->xa, e->xb) > outer.x1 ||
            std::max(e->ya, e->yb) < outer.y0 || std::min(e->ya, e->yb) > outer.y1)
            continue;  // the edge's box misses the box: neither test can hold
        if (SegmentMeetsBox(e->xa, e->ya, e->xb, e->yb, inner.x0, inner.y0, inner.x1, inner.y1))
            return 1;
        near = near ||
               SegmentMeetsBox(e->xa, e->ya, e->xb, e->yb, outer.x0, outer.y0, outer.x1, outer.y1);
    }
    if (near) return -1;
    // No edge comes near the box: it lies wholly inside the polygon or wholly outside. Count
    // the edges crossing the ray to the right of its centre (holes included, so a hole's
    // crossings cancel the outer ring's).
    const double px = 0.5 * (box.x0 + box.x1), py = 0.5 * (box.y0 + box.y1);
    bool inside = false;
    for (const Edge* e = first; e != end; ++e) {
        if ((e->ya > py) == (e->yb > py)) continue;
        const double x = e->xa + (py - e->ya) * (e->xb - e->xa) / (e->yb - e->ya);
        if (x > px) inside = !inside;
    }
    return inside ? 1 : 0;
}

StripSoilResult CStripSoil::CalcSliceSoil(int i, const CPntStr& p, const CPntStr& q, double top,
                                          bool withCentroid, const std::map<int, CSoilInfo>& soils,
                                          std::vector<CSliceInfo>* slices) const {
    const auto unsure = [] {
        ++counts.unsure;
        return StripSoilResult::Unsure;
    };
    if (m_pieces.empty() || slices == nullptr || i < 0 || static_cast<size_t>(i) >= slices->size())
        return unsure();
    if (!IsFinite(p) || !IsFinite(q) || !std::isfinite(top)) return unsure();
    const double x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
    if (!(x1 - x0 > kMinWidth) || std::max(p.y, q.y) >= top) return unsure();

    CSliceInfo& slice = (*slices)[i];
    const double m = (q.y - p.y) / (q.x - p.x);
    const Column col{x0, x1, p.x, p.y, m, top};
    // The column widened by kWiden on every side, to bound what the guarded path's retry
    // against the grown column could find.
    const double drop = kWiden * std::sqrt(1.0 + m * m);
    const Column wide{x0 - kWiden, x1 + kWiden, p.x, p.y - drop, m, top + kWiden};
    const double columnArea = (x1 - x0) * (top - 0.5 * (p.y + q.y));
    const Box reach{wide.x0, std::min(p.y, q.y) - drop, wide.x1, wide.top};
    const Box baseBox{slice.midX - slice_soil::kBaseBoxWidth, slice.midY, slice.midX,
                      slice.midY + slice_soil::kBaseBoxHeight};

    slice_soil::Sums sums;
    sums.c = slice.c;
    sums.fi = slice.fi;
    double area = 0.0, moment = 0.0;
    for (const Piece& piece : m_pieces) {
        if (piece.box.x1 < reach.x0 || piece.box.x0 > reach.x1 || piece.box.y1 < reach.y0 ||
            piece.box.y0 > reach.y1)
            continue;
        double sum = 0.0, pieceMoment = 0.0;
        const Polygon* const polys = m_polygons.data() + piece.firstPolygon;
        for (int k = 0; k < piece.polygonCount; ++k) {
            const Polygon& poly = polys[k];
            if (poly.box.x1 < reach.x0 || poly.box.x0 > reach.x1 || poly.box.y1 < reach.y0 ||
                poly.box.y0 > reach.y1)
                continue;
            const Integral part = Cut(poly, col);
            if (part.area >= kAreaBandHigh) {
                if (part.area > columnArea - kWholeMargin - kAreaBandHigh) return unsure();
                sum += part.area;
                pieceMoment += part.moment;
                continue;
            }
            if (part.area > kAreaBandLow) return unsure();
            if (Cut(poly, wide).area > kAreaBandLow) return unsure();
        }
        if (sum == 0.0) continue;  // each counted part holds at least 2e-4 m²
        const CSoilInfo& soil = slice_soil::SoilOf(soils, piece.idSoil);
        sums.AddPiece(soil, piece.belowWater, sum);
        area += sum;
        moment += pieceMoment;
        if (sums.c < 0.0) {
            int touch = 0;
            for (int k = 0; k < piece.polygonCount && touch == 0; ++k)
                touch = Touches(polys[k], baseBox);
            if (touch < 0) return unsure();
            if (touch > 0) sums.TakeBaseStrength(soil, piece.belowWater);
        }
    }
    // No part counted, or none weighs anything: the guarded path finds weight 0 as well.
    if (sums.weight == 0.0) {
        ++counts.failed;
        return StripSoilResult::Failed;
    }
    if (sums.weight < kSureWeight) return unsure();  // near (or below) kMinWeight

    sums.WriteTo(slice);
    if (withCentroid && area > 0.0) slice.LQhc = moment / area;
    ++counts.done;
    return StripSoilResult::Done;
}
