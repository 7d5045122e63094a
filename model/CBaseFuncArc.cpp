// Circle operations of CBaseFunc: a trial slip circle against the slope surface, and the
// circle constructions of the entry-and-exit searches. A slip surface is the lower half of its
// circle. These run for every trial circle of a search, from many threads at once: they keep no
// state and allocate only where a caller's list grows.
#include "model/CBaseFunc.h"

#include <algorithm>
#include <cmath>

#include "model/CScanArcInfo.h"
#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"

namespace {

constexpr double kMinSpanWidth = 0.1;       // narrower pairs of crossings are no slip surface
constexpr double kChordWidthTolerance = 0.1;  // same-chord mode: allowed change of the x width

void SetCrossing(CPntStr& p, double x, double y) {
    p.id = -1;
    p.x = x;
    p.y = y;
}

}  // namespace

bool CBaseFunc::GetArcGroundPoints(const std::vector<CPntStr>& surface,
                                   std::pair<CPntStr, CPntStr>& ends, int mode,
                                   const CScanArcInfo& arc) const {
    if (surface.size() < 2) return false;
    // One crossing list per thread, reused from trial to trial: the search calls this for every
    // trial circle and would otherwise allocate each time.
    thread_local std::vector<CPntStr> crossings;
    crossings.clear();
    IntersectPolylineArc(surface, crossings, arc.centre.x, arc.centre.y, arc.r);
    if (crossings.size() < 2) return false;
    return SelectArcSpan(crossings, surface, ends, mode, arc);
}

void CBaseFunc::IntersectPolylineArc(const std::vector<CPntStr>& pl, std::vector<CPntStr>& out,
                                     double cx, double cy, double r) const {
    CPntStr hit[2];
    for (size_t i = 1; i < pl.size(); ++i) {
        const int n = IntersectSegmentArc(pl[i - 1], pl[i], hit, cx, cy, r);
        for (int k = 0; k < n; ++k) out.push_back(hit[k]);
    }
    // Every crossing lies on the lower half circle, where one x has one height: ties in x are
    // the same point, so the sort's order among them does not matter.
    std::sort(out.begin(), out.end(), LessPntX);
    // A shared vertex counts once.
    RemoveDuplicatePoints(out);
}

int CBaseFunc::IntersectSegmentArc(const CPntStr& a, const CPntStr& b, CPntStr out[2], double cx,
                                   double cy, double r) const {
    const CPntStr& lo = a.x > b.x ? b : a;
    const CPntStr& hi = a.x > b.x ? a : b;
    const double ax = lo.x, ay = lo.y, by = hi.y;
    double bx = hi.x;
    if (std::fabs(ax - bx) < kCoordEps) bx = ax;  // treated as vertical from here on

    const double dA = std::sqrt((ax - cx) * (ax - cx) + (ay - cy) * (ay - cy));
    const double dB = std::sqrt((bx - cx) * (bx - cx) + (by - cy) * (by - cy));
    if (r - dA > kCoordEps && r - dB > kCoordEps) return 0;  // wholly inside
    if (dA - r > kCoordEps && dB - r > kCoordEps &&
        GetPointSegmentDistance(CPntStr(cx, cy), CPntStr(ax, ay), CPntStr(bx, by)) - r > kCoordEps)
        return 0;  // both ends outside and the segment passes the circle by

    if (ax == bx) {
        const double disc = r * r - (ax - cx) * (ax - cx);
        if (disc < 0) return 0;
        const double y = std::fabs(disc) < kCoordEps ? cy : cy - std::sqrt(disc);  // lower crossing only
        if (y < std::min(ay, by) - kCoordEps || y > std::max(ay, by) + kCoordEps) return 0;
        SetCrossing(out[0], ax, y);
        return 1;
    }

    // Line y = ay + k (x - ax) put into the circle: A x² - 2 B x + ... = 0.
    const double k = (by - ay) / (bx - ax);
    const double A = 1.0 + k * k;
    const double c1 = k * ax - ay + cy;
    const double B = c1 * k + cx;
    const double disc = A * r * r - (k * cx - c1) * (k * cx - c1);
    if (disc < 0) return 0;
    const double root = std::sqrt(disc);
    const double candidates[2] = {(B - root) / A, (B + root) / A};
    const int nCandidates = std::fabs(disc) < kCoordEps ? 1 : 2;  // a tangent touches once
    int n = 0;
    for (int i = 0; i < nCandidates; ++i) {
        const double x = candidates[i];
        if (!(ax - x < kCoordEps && x - bx < kCoordEps)) continue;
        const double y = ay + k * (x - ax);
        if (y < cy) SetCrossing(out[n++], x, y);  // the upper half is no slip surface
    }
    return n;
}

bool CBaseFunc::SelectArcSpan(const std::vector<CPntStr>& crossings,
                              const std::vector<CPntStr>& surface, std::pair<CPntStr, CPntStr>& ends,
                              int mode, const CScanArcInfo& arc) const {
    const bool needMid = mode == ARCSPAN_HAS_MID || mode == ARCSPAN_SAME_CHORD;
    const double mid = (arc.start.x + arc.end.x) / 2.0;
    const double storedWidth = std::fabs(arc.start.x - arc.end.x);
    double bestWidth = kMinSpanWidth;
    bool found = false;
    for (size_t i = 1; i < crossings.size(); ++i) {
        const CPntStr& p = crossings[i - 1];
        const CPntStr& q = crossings[i];
        const double width = std::fabs(q.x - p.x);
        if (needMid && !(p.x <= mid && mid <= q.x)) continue;
        if (mode == ARCSPAN_SAME_CHORD && std::fabs(width - storedWidth) > kChordWidthTolerance)
            continue;
        // The pair bounds a slip surface only where the ground lies above the arc between them.
        const double xm = (p.x + q.x) / 2.0;
        double yArc = 0.0, yGround = 0.0;
        if (!GetArcY(arc.r, xm, arc.centre.x, arc.centre.y, &yArc)) continue;
        if (!GetYAtX(surface, xm, &yGround)) continue;
        if (!(yGround > yArc)) continue;
        if (width > bestWidth) {  // strict: among equally wide pairs the leftmost stays
            ends.first = p;
            ends.second = q;
            bestWidth = width;
            found = true;
        }
    }
    return found;
}

bool CBaseFunc::GetArcY(double r, double x, double cx, double cy, double* y) const {
    const double disc = r * r - (x - cx) * (x - cx);
    if (disc < 0) return false;
    *y = cy - std::sqrt(disc);
    return true;
}

float CBaseFunc::GetArcAngle(const CPntStr& centre, const CPntStr& p) const {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    if (std::fabs(dy) < kCoordEps) return dx >= 0 ? 0.0f : 180.0f;
    if (std::fabs(dx) < kCoordEps) return dy > 0 ? 270.0f : 90.0f;
    // Model y points up and screen y down, so the counter-clockwise model angle is negated.
    const float a = static_cast<float>(RadToDeg(std::atan(dy / dx)));
    float angle;
    if (dx < 0)
        angle = 180.0f - a;
    else if (dy < 0)
        angle = -a;
    else
        angle = 360.0f - a;
    // Just above the +x axis 360 - a rounds to 360 in single precision; that is angle 0.
    if (angle >= 360.0f) angle -= 360.0f;
    return angle;
}

bool CBaseFunc::GetSagPoint(const CPntStr& a, const CPntStr& b, double sag, CPntStr& out) const {
    if (std::fabs(a.x - b.x) < kCoordEps) return false;  // no point of a vertical chord lies below it
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    out.id = -1;
    if (std::fabs(dy / dx) < kCoordEps) {  // level chord: the bisector is taken as vertical
        out.x = mx;
        out.y = b.y - std::sqrt(sag * sag + dy * dy / 4.0);
        return true;
    }
    // Unit normal of the chord that points downwards, scaled to the sag.
    const double s = std::fabs(sag) / std::sqrt(dx * dx + dy * dy) * (dx > 0 ? 1.0 : -1.0);
    out.x = mx + s * dy;
    out.y = my - s * dx;
    return true;
}

bool CBaseFunc::GetCircumcircle(const CPntStr& a, const CPntStr& b, const CPntStr& c,
                                CPntStr& centre, double* r) const {
    const double ab = GetDistance(a, b), ac = GetDistance(a, c), bc = GetDistance(b, c);
    const double s = (ab + ac + bc) / 2.0;
    // s equals a side exactly when the three points are collinear (or two coincide).
    if (s - ab < kCoordEps || s - ac < kCoordEps || s - bc < kCoordEps) return false;
    const double area = std::sqrt(s * (s - ab) * (s - ac) * (s - bc));  // Heron
    const double a2 = a.x * a.x + a.y * a.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const double c2 = c.x * c.x + c.y * c.y;
    const double D = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    *r = ab * ac * bc / (4.0 * area);
    centre.x = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / D;
    centre.y = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / D;
    return true;
}
