// The container's re-basing: the data sets' relative data from their entered data, the soil
// regions from the outline and the soil lines, and the view fitted to the section.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "model/CMySlide.h"
#include "model/Rebase.h"
#include "model/SectionSize.h"
#include "platform/Text.h"

namespace {

// The data origin lies on a 100 m grid, one step below and left of the surface, so that the
// relative coordinates stay small and positive and an origin does not move for small edits.
constexpr double kOriginGrid = 100.0;
// A water table below the outline's bottom pulls the bottom this far below its lowest point, so
// that the water table never runs along the bottom edge itself.
constexpr double kWaterBelowBottom = 0.1;
// How far the water table's ends may miss the outline's bottom corners in x and still count as
// spanning the whole bottom (m).
constexpr double kSpanTolerance = 1e-5;
// Pixels kept free around the section on each side by the view fitting.
constexpr int kZoomMargin = 40;

// Share of the fitted box's width or height kept free beyond a drawn item that reaches past the
// section's own widened box, so that a grid frame or an arc does not touch the window's edge.
constexpr double kItemMargin = 0.05;

// A rectangle of view pixels: left, top, right, bottom.
struct PixelBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

    static PixelBox Of(const RectF& r) { return {r.x, r.y, double(r.x) + r.width, double(r.y) + r.height}; }
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

double OriginOnGrid(double v) { return std::floor(v / kOriginGrid) * kOriginGrid - kOriginGrid; }

// Lower-left and upper-right corner of a set of model points; points that are not finite are
// left out, so a damaged record cannot make the whole box NaN.
struct ExtentBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    bool any = false;

    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void Add(const CPntStr& p) { Add(p.x, p.y); }
    void Add(const std::vector<CPntStr>& pts) {
        for (const CPntStr& p : pts) Add(p);
    }
    // The arc the view draws from `from` to `to` about `centre` (CBaseFunc::GetArcAngle's start
    // angle and sweep): its ends and every axis extreme the sweep passes.
    void AddArc(const CPntStr& centre, double r, const CPntStr& from, const CPntStr& to) {
        Add(from);
        Add(to);
        if (!(r > 0.0) || !std::isfinite(r)) return;
        const CBaseFunc bf;
        const double a0 = bf.GetArcAngle(centre, from);
        const double a1 = bf.GetArcAngle(centre, to);
        const double lo = std::min(a0, a1), hi = std::max(a0, a1);
        for (double q = std::ceil(lo / 90.0) * 90.0; q <= hi; q += 90.0) {
            // Screen angles turn clockwise with y down: the model point is (cos q, -sin q).
            const int quarter = int(std::lround(q / 90.0)) & 3;
            const double dx[] = {1.0, 0.0, -1.0, 0.0}, dy[] = {0.0, -1.0, 0.0, 1.0};
            Add(centre.x + r * dx[quarter], centre.y + r * dy[quarter]);
        }
    }
    void Add(const CLoadArrow& a) {
        Add(a.from);
        Add(a.to);
    }
};

}  // namespace

// ---- chains ---------------------------------------------------------------------------------

void CMySlide::RebaseAll(MessageList& msgs) {
    RebaseGround();
    RebaseSoilLines();
    RebaseWater();
    RebasePntLoads(msgs);
    RebaseDistLoads(msgs);
    RebaseAnchors(msgs);
    RebaseSurface(msgs);
    RebuildSoilPolygons(msgs);
}

void CMySlide::RebaseSoilLineChain(MessageList& msgs) {
    RebaseOutlineChain(msgs);
}

void CMySlide::RebaseWaterChain(MessageList& msgs) {
    RebaseOutlineChain(msgs);
}

void CMySlide::RebaseOutlineChain(MessageList& msgs) {
    // The steps only ever lower the bottom: start from the surface's own outline, or a soil line
    // deleted or raised would keep the section as deep as it reached.
    if (!m_ground.Points.empty()) m_ground.BuildOutline();
    RebaseSoilLines();
    RebaseWater();
    // The bottom may have moved either way, and the anchors' bond check reads it.
    RebaseAnchors(msgs);
    RebuildSoilPolygons(msgs);
}

// ---- steps ----------------------------------------------------------------------------------

void CMySlide::RebaseGround() {
    const std::vector<CPntStr>& entered = m_ground.OriginPoints;
    if (entered.empty()) return;
    const CPntStr& F = entered.front();
    const CPntStr& L = entered.back();
    m_convert.DataOrigin.x = OriginOnGrid(F.x);
    m_convert.DataOrigin.y = OriginOnGrid(std::min(F.y, L.y));

    m_ground.Points.clear();
    if (entered.size() >= 2) RelativePoints(entered, m_convert.DataOrigin, m_ground.Points);
    m_ground.BuildOutline();

    const std::vector<CPntStr>& pts = m_ground.Points;
    if (pts.size() >= 2) m_setting.Direction = pts.front().y - pts.back().y > 0.0 ? SLIDE_RIGHT : SLIDE_LEFT;
}

void CMySlide::RebaseSoilLines() {
    if (m_ground.Points.empty()) return;
    m_soil.ToRelative(m_convert.DataOrigin.x, m_convert.DataOrigin.y);

    std::vector<CPntStr>& outline = m_ground.OutlinePoints;
    if (outline.size() < 4) return;
    // Outline points 1 and 2 are the bottom corners. A soil line that overlaps the bottom edge
    // in x and reaches below it takes the bottom down to its lowest point, so that the regions
    // below it are closed by the outline.
    for (const auto& [key, line] : m_soil.SoilPntLists) {
        const std::vector<CPntStr>& p = line.Points;
        if (p.empty()) continue;
        const auto [minX, maxX] = std::minmax_element(p.begin(), p.end(),
                                                      [](const CPntStr& a, const CPntStr& b) { return a.x < b.x; });
        const double minY = std::min_element(p.begin(), p.end(),
                                             [](const CPntStr& a, const CPntStr& b) { return a.y < b.y; })->y;
        if (outline[1].x <= maxX->x && minX->x <= outline[2].x && minY < outline[1].y) {
            outline[1].y = minY;
            outline[2].y = minY;
        }
    }
}

void CMySlide::RebaseWater() {
    const std::vector<CPntStr>& surface = m_ground.Points;
    if (surface.empty()) return;
    CWaterData& w = m_water;
    std::vector<CPntStr>& pts = w.Points;

    pts.clear();
    if (w.OriginPoints.size() >= 2) {
        RelativePoints(w.OriginPoints, m_convert.DataOrigin, pts);
        if (w.outWater) w.outWH = RelativeCoord(w.outWHOrigin, m_convert.DataOrigin.y);
    }

    if (pts.size() >= 2) {
        // A line of fewer than two distinct points has no course to clip: it is no water table
        // (kept as one point it would stand for a line the calculation cannot follow).
        if (!m_baseFunc.ClipPolylineX(pts, true, surface.front().x, surface.back().x)) {
            pts.clear();
        } else {
            std::vector<CPntStr> surfaceCopy = surface;
            m_baseFunc.SplitAtCrossings(pts, surfaceCopy);
            if (w.outWater)
                for (CPntStr& p : pts) p.y = std::max(p.y, w.outWH);
        }
    }

    std::vector<CPntStr>& outline = m_ground.OutlinePoints;
    if (outline.size() >= 4 && !pts.empty()) {
        const auto [minX, maxX] = std::minmax_element(pts.begin(), pts.end(),
                                                      [](const CPntStr& a, const CPntStr& b) { return a.x < b.x; });
        const double minY = std::min_element(pts.begin(), pts.end(),
                                             [](const CPntStr& a, const CPntStr& b) { return a.y < b.y; })->y;
        if (outline[1].x - minX->x <= kSpanTolerance && maxX->x - outline[2].x <= kSpanTolerance &&
            outline[1].y > minY) {
            outline[1].y = minY - kWaterBelowBottom;
            outline[2].y = minY - kWaterBelowBottom;
        }
    }

    // Each vertex but the last says whether the segment it starts lies in the section.
    for (size_t k = 1; k < pts.size(); ++k) {
        const CPntStr mid((pts[k - 1].x + pts[k].x) / 2.0, (pts[k - 1].y + pts[k].y) / 2.0);
        pts[k - 1].id = m_geoFunc.IsPointInPolygon(outline, mid) ? 1 : 0;
    }
}

void CMySlide::RebasePntLoads(MessageList& msgs) {
    if (m_ground.Points.empty()) return;
    m_pntLoad.ToRelative(m_convert.DataOrigin.x, m_convert.DataOrigin.y);
    m_pntLoad.FitToGround(m_ground.Points, msgs);
}

void CMySlide::RebaseDistLoads(MessageList& msgs) {
    if (m_ground.Points.empty()) return;
    m_distLoad.ToRelative(m_convert.DataOrigin.x, m_convert.DataOrigin.y);
    m_distLoad.FitToGround(m_ground.Points, msgs);
}

void CMySlide::RebaseAnchors(MessageList& msgs) {
    if (m_ground.Points.empty()) return;
    CAnchorData& a = m_anchor;
    a.AnchorPoint = a.AnchorPointOrigin;
    for (auto& [key, anchor] : a.AnchorPoint) {
        anchor.data = 0;
        anchor.x = RelativeCoord(anchor.x, m_convert.DataOrigin.x);
        anchor.y = RelativeCoord(anchor.y, m_convert.DataOrigin.y);
    }
    a.showOutside = true;
    a.FitToOutline(m_ground.OutlinePoints, msgs);
}

void CMySlide::RebaseSurface(MessageList& msgs) {
    const std::vector<CPntStr>& surface = m_ground.Points;
    if (surface.empty()) return;
    const CSetting& set = m_setting;
    m_surface.ToRelative(set.SurfaceType, set.GetSurface, m_convert.DataOrigin.x, m_convert.DataOrigin.y);
    if (set.SurfaceType == SURFACE_CIRCULAR)
        m_surface.FitCircleToGround(surface, set.GetSurface, msgs);
    else
        m_surface.FitPolylineToGround(surface);
}

bool CMySlide::StraightenStoredPolyline(MessageList& msgs, bool* verticesMoved) {
    if (!m_surface.PolylineRunsBackwards()) return false;
    const bool moved = m_surface.StraightenVertices();
    if (verticesMoved) *verticesMoved = moved;
    m_surface.ToRelative(SURFACE_POLYLINE, m_setting.GetSurface, m_convert.DataOrigin.x, m_convert.DataOrigin.y);
    if (!m_ground.Points.empty()) m_surface.FitPolylineToGround(m_ground.Points);
    msgs.push_back(CSurfaceData::kStoredZShapeLine);
    return true;
}

void CMySlide::RebuildSoilPolygons() {
    MessageList lines;
    RebuildSoilPolygons(lines);
    m_messages.Append(lines);
}

void CMySlide::RebuildSoilPolygons(MessageList& msgs, int maxSplitPasses) {
    std::map<int, CSoilPntInfo>& lines = m_soil.SoilPntLists;
    // Every crossing of the soil lines becomes a vertex of both lines, so that the builder meets
    // them as shared points.
    // Lines crossing each other thousands of times (a hatch pasted as soil lines) would take
    // minutes and make a section no document can hold: past that size the splitting stops, and
    // the section is left with no regions and with lines that say how large it grew
    // (SectionXmlNodes), for the paste that brought them to refuse.
    const size_t budget = SoilLinePointBudget(lines);
    size_t points = 0;
    std::vector<std::vector<CPntStr>*> linePoints;
    linePoints.reserve(lines.size());
    for (auto& [key, line] : lines) {
        m_baseFunc.SplitAtSelfCrossings(line.Points);
        points += line.Points.size();
        linePoints.push_back(&line.Points);
    }
    bool withinBudget = points <= budget && m_baseFunc.SplitAtMutualCrossings(linePoints, budget);

    CSoilPolygon& sp = m_soilPolygon;
    // The regions being replaced hand their soils on to the new regions they overlap.
    if (!sp.m_polygons.empty()) sp.m_oldPolygons = sp.m_polygons;
    sp.Clear();
    sp.m_outline = m_ground.OutlinePoints;
    std::vector<CPntStr> outline = m_ground.OutlinePoints;
    if (withinBudget && !outline.empty()) {
        points = 0;
        for (const auto& [key, line] : lines) points += line.Points.size();
        for (auto& [key, line] : lines) {
            const size_t before = line.Points.size();
            m_baseFunc.SplitAtCrossings(line.Points, outline);
            points += line.Points.size() - before;
            if (points > budget) {
                withinBudget = false;
                break;
            }
        }
    }
    if (!withinBudget) {
        sp.m_oldPolygons.clear();
        sp.m_outline.clear();
        msgs.push_back(Format(kSoilLinesTooLargeLine, budget));
        return;
    }
    if (sp.m_outline.empty()) return;

    sp.AddPolyline(outline);
    for (const auto& [key, line] : lines) sp.AddPolyline(line.Points);
    sp.Build(maxSplitPasses);
    sp.TracePolygons();
    if (sp.HasUnsplitCrossings()) msgs.push_back(kUnsplitCrossingsWarning);

    m_geoFunc.AssignSoilByOverlap(&sp.m_polygons, sp.m_oldPolygons);
    sp.m_oldPolygons.clear();

    // A region of a deleted soil, or one that overlaps no old region, takes the first soil.
    const std::map<int, CSoilInfo>& soils = m_soil.SoilList;
    if (soils.empty()) return;
    const int firstKey = soils.begin()->first;
    for (CPolygonInfo& r : sp.m_polygons)
        if (!soils.contains(r.idSoil)) r.idSoil = firstKey;
}

// ---- view -----------------------------------------------------------------------------------

namespace {

// Hands `take` each item Draw shows besides the outline and the surface, as the box of its
// geometry in model coordinates, in the current state: the slip-surface input of the current
// SurfaceType and GetSurface, the load arrows, the fitted anchors inside the section, and the
// results as CResultData::Draw shows them. A box without a finite point is not handed on.
template <class Take>
void ForEachDrawnItem(const CMySlide& s, Take&& takeAny) {
    auto take = [&](const ExtentBox& b) {
        if (b.any) takeAny(b);
    };
    auto points = [](const auto&... parts) {
        ExtentBox b;
        (b.Add(parts), ...);
        return b;
    };

    const CSurfaceData& sf = s.m_surface;
    if (s.m_setting.SurfaceType == SURFACE_POLYLINE) {
        take(points(sf.SurfacePoint));
    } else if (s.m_setting.GetSurface == SEARCH_GIVEN_CIRCLE) {
        if (sf.bCalArc) {
            ExtentBox b = points(sf.CentrePoint);
            b.AddArc(sf.CentrePoint, sf.Radius, sf.StartPoint, sf.EndPoint);
            take(b);
        }
    } else if (s.m_setting.GetSurface == SEARCH_CENTRE_GRID) {
        if (sf.ScanCentreData) take(points(sf.LBPoint, sf.RTPoint));
    } else if (s.m_setting.GetSurface == SEARCH_ENTRY_EXIT) {
        for (const auto* set : {&sf.LeftSet, &sf.LeftDivisionSet, &sf.RightSet, &sf.RightDivisionSet}) take(points(*set));
    } else if (s.m_setting.GetSurface == SEARCH_AUTOMATIC) {
        take(points(sf.AutoDivisionSet));
    }

    for (const CLoadArrow& a : s.m_pntLoad.DrawArrow) take(points(a));
    for (const CLoadArrow& a : s.m_distLoad.DrawMidArrow) take(points(a));
    for (const CLoadArrow& a : s.m_distLoad.DrawSideArrow) take(points(a));
    // An anchor whose tip lies outside the section (data 2) is shown once as a notice, not as a
    // part of the picture: it does not widen the view.
    for (const auto& [key, a] : s.m_anchor.AnchorPoint)
        if (a.data == 1) take(points(a.start, a.end));

    // The results as CResultData::Draw shows them in the current state.
    const CResultData& r = s.m_result;
    const CResultData::RunState state = r.GetRunState();
    if (state.status == CALC_RUNNING && state.critical >= 0) {
        const CScanArcInfo& a = state.criticalArc;
        ExtentBox b = points(a.centre);
        b.AddArc(a.centre, a.r, a.start, a.end);
        take(b);
    } else if (state.status == CALC_DONE && s.m_displayState == DISP_QUERY) {
        for (const CTwoPntInfo& line : r.sliceLines) take(points(line.groundPoint, line.slipPoint));
        const int critical = r.GetCritical();
        if (critical >= 0 && size_t(critical) < r.scanArcs.size()) {
            const CScanArcInfo& c = r.scanArcs[size_t(critical)];
            take(points(c.centre, c.start, c.end));
            const bool markCentres = r.DispCenter || r.DispCenValue;
            const bool drawArcs = r.DispArc || r.DispCenterLine;
            for (size_t i = 0; i < r.scanArcs.size(); ++i) {
                if (r.IsArcHidden(int(i), r.CalPurpose)) continue;
                const CScanArcInfo& a = r.scanArcs[i];
                ExtentBox b;
                if (markCentres || r.DispCenterLine) b.Add(a.centre);
                if (drawArcs) b.AddArc(a.centre, a.r, a.start, a.end);
                take(b);
            }
            for (const COnePointResulte& pick : r.pickedCircles) {
                const CPntStr centre(pick.cx, pick.cy);
                ExtentBox b = points(centre);
                b.AddArc(centre, (pick.right - pick.left) * 0.5, CPntStr(pick.sx, pick.sy), CPntStr(pick.ex, pick.ey));
                take(b);
            }
        }
        if (r.showChart) {
            const CResultData::ChartRange& c = r.chart;
            ExtentBox b;
            b.Add(c.originX, c.baseY - c.extra);
            b.Add(c.originX + c.width, c.baseY + c.height);
            take(b);
        }
    }
}

// Whether the pixel rectangle `r` and the closed polygon `ring` (view pixels) have a point in
// common: a vertex inside the rectangle, a rectangle corner inside the polygon, or an edge
// crossing one of the rectangle's.
bool RectMeetsRing(const PixelBox& r, const std::vector<PointF>& ring) {
    if (ring.size() < 3) return false;
    for (const PointF& p : ring)
        if (p.x > r.x0 && p.x < r.x1 && p.y > r.y0 && p.y < r.y1) return true;
    auto inside = [&](double x, double y) {  // even-odd rule
        bool in = false;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    if (inside(r.x0, r.y0) || inside(r.x1, r.y0) || inside(r.x0, r.y1) || inside(r.x1, r.y1)) return true;
    // What is left is an edge that runs across the rectangle with both ends outside it: clip
    // each edge to the rectangle (Liang-Barsky).
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double x0 = ring[j].x, y0 = ring[j].y, dx = ring[i].x - x0, dy = ring[i].y - y0;
        double t0 = 0.0, t1 = 1.0;
        bool cut = true;
        for (const auto& [p, q] : {std::pair{-dx, x0 - r.x0}, std::pair{dx, r.x1 - x0}, std::pair{-dy, y0 - r.y0},
                                   std::pair{dy, r.y1 - y0}}) {
            if (p == 0.0) {
                if (q <= 0.0) cut = false;
                continue;
            }
            const double t = q / p;
            if (p < 0.0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (cut && t0 < t1) return true;
    }
    return false;
}

}  // namespace

bool CMySlide::DrawnExtents(CPntStr& lowerLeft, CPntStr& upperRight) const {
    if (m_ground.OriginPoints.empty()) return false;  // Draw shows nothing
    ExtentBox box;
    box.Add(m_ground.OutlinePoints);
    box.Add(m_ground.Points);
    ForEachDrawnItem(*this, [&](const ExtentBox& item) {
        box.Add(item.x0, item.y0);
        box.Add(item.x1, item.y1);
    });
    if (!box.any) return false;
    lowerLeft = CPntStr(box.x0, box.y0);
    upperRight = CPntStr(box.x1, box.y1);
    return true;
}

void CMySlide::ZoomAll(Graphics* measure) {
    CConvert& c = m_convert;
    const std::vector<CPntStr>& outline = m_ground.OutlinePoints;
    if (outline.size() >= 4) {
        // Point 1 is the bottom corner below the first surface point, point 3 the last surface
        // point.
        const double x1 = outline[1].x;
        const double y1 = outline[1].y;
        const double x3 = outline[3].x;
        double ymax = outline.front().y;
        for (const CPntStr& p : outline) ymax = std::max(ymax, p.y);
        const double left = x1 - (x3 - x1) * 0.5;
        // From the widened left: the right margin is three quarters of the section's width.
        const double right = x3 + (x3 - left) * 0.5;
        const double top = ymax + (ymax - y1) * 0.5;
        c.LBDraw = CPntStr(left, y1);
        c.LBDraw.id = outline[1].id;
        c.RTDraw = CPntStr(right, top);
        c.RTDraw.id = outline[3].id;
    }
    // Whatever else the view draws may reach past that box: a centre grid below the section, an
    // old document's grid above it, loads, anchors, the trial circles. Those sides grow to take
    // it in, with a little room beyond.
    CPntStr lo, hi;
    if (DrawnExtents(lo, hi)) {
        const double x0 = std::min(c.LBDraw.x, lo.x), x1 = std::max(c.RTDraw.x, hi.x);
        const double y0 = std::min(c.LBDraw.y, lo.y), y1 = std::max(c.RTDraw.y, hi.y);
        const double mx = (x1 - x0) * kItemMargin, my = (y1 - y0) * kItemMargin;
        if (lo.x < c.LBDraw.x) c.LBDraw.x = lo.x - mx;
        if (hi.x > c.RTDraw.x) c.RTDraw.x = hi.x + mx;
        if (lo.y < c.LBDraw.y) c.LBDraw.y = lo.y - my;
        if (hi.y > c.RTDraw.y) c.RTDraw.y = hi.y + my;
    }

    // Only a side wider than its margins gives a scale; the larger scale fits both.
    double s = 0.0;
    bool any = false;
    auto fit = [&](double extent, int pixels) {
        if (pixels <= kZoomMargin) return true;
        const double ratio = extent / (pixels - kZoomMargin);
        if (!std::isfinite(ratio)) return false;
        s = any ? std::max(s, ratio) : ratio;
        any = true;
        return true;
    };
    if (!fit(c.RTDraw.x - c.LBDraw.x, c.Screen.w) || !fit(c.RTDraw.y - c.LBDraw.y, c.Screen.h)) return;
    if (!any || !(s > 0.0)) return;
    c.blc = s;
    c.blcFull = s;
    c.Start = {c.LBDraw.x - kZoomMargin * s, c.LBDraw.y - kZoomMargin * s};
    if (measure) KeepLegendsClear(*measure);
}

void CMySlide::KeepLegendsClear(Graphics& g) {
    if (m_ground.OriginPoints.empty()) return;  // Draw shows nothing, legends neither
    CConvert& c = m_convert;
    std::vector<PixelBox> legends;
    RectF r;
    if (m_soil.LegendBounds(g, r)) legends.push_back(PixelBox::Of(r));
    if (m_result.LegendBounds(g, c, m_displayState, r)) legends.push_back(PixelBox::Of(r));
    CPntStr lo, hi;
    if (legends.empty() || !DrawnExtents(lo, hi)) return;
    const CGroundData::FrameReach reach = m_ground.FrameReachPixels(g);

    // What the fitted view shows of the section, each part where it stands: the body, the axis
    // frame's three scales with their labels, every other item's geometry, the loads' values.
    auto pixels = [&](const ExtentBox& b) {
        return PixelBox{c.ViewX(b.x0), c.ViewY(b.y1), c.ViewX(b.x1), c.ViewY(b.y0)};
    };
    std::vector<PointF> body;
    for (const CPntStr& p : m_ground.OutlinePoints) body.push_back(c.ViewPoint(p));
    std::vector<PixelBox> parts;
    const std::vector<CPntStr>& outline = m_ground.OutlinePoints;
    if (outline.size() >= 5) {
        const double left = c.ViewX(outline[1].x), right = c.ViewX(outline[2].x), bottom = c.ViewY(outline[1].y);
        parts.push_back({left - reach.left, bottom, right + reach.right, bottom + reach.bottom});
        parts.push_back({left - reach.left, c.ViewY(outline[0].y) - reach.top, left, bottom});
        parts.push_back({right, c.ViewY(outline[3].y) - reach.top, right + reach.right, bottom});
    }
    CLabelLayout labels;  // in the order Draw places them
    m_pntLoad.PlaceLabels(g, c, labels);
    m_distLoad.PlaceLabels(g, c, labels);
    for (const RectF& box : labels.Boxes()) parts.push_back(PixelBox::Of(box));
    auto coveredBy = [&](const PixelBox& part) {
        return std::any_of(legends.begin(), legends.end(), [&](const PixelBox& l) { return l.Overlaps(part); });
    };
    bool covered = std::any_of(parts.begin(), parts.end(), coveredBy) ||
                   std::any_of(legends.begin(), legends.end(), [&](const PixelBox& l) { return RectMeetsRing(l, body); });
    ForEachDrawnItem(*this, [&](const ExtentBox& item) { covered = covered || coveredBy(pixels(item)); });
    if (!covered) return;

    // The box to keep clear: everything drawn, with the frame's labels and the loads' values
    // beyond it (those stand in pixels beside their points).
    ExtentBox all;
    all.Add(lo);
    all.Add(hi);
    const PixelBox drawn = pixels(all);
    double padL = reach.left, padT = reach.top, padR = reach.right, padB = reach.bottom;
    for (const RectF& box : labels.Boxes()) {
        const PixelBox b = PixelBox::Of(box);
        padL = std::max(padL, drawn.x0 - b.x0);
        padT = std::max(padT, drawn.y0 - b.y0);
        padR = std::max(padR, b.x1 - drawn.x1);
        padB = std::max(padB, b.y1 - drawn.y1);
    }

    // Every part of the view that lies on one side of each legend (right of, left of, below or
    // above it): with two legends sixteen, the largest of which are below both, beside one and
    // below the other, and between them.
    const double width = hi.x - lo.x, height = hi.y - lo.y;
    const double padX = padL + padR, padY = padT + padB;
    const PixelBox view{kLegendClearance, kLegendClearance, c.Screen.w - kLegendClearance,
                        c.Screen.h - kLegendClearance};
    double best = 0.0;
    PixelBox bestPart;
    size_t choices = 1;
    for (size_t i = 0; i < legends.size(); ++i) choices *= 4;
    for (size_t choice = 0; choice < choices; ++choice) {
        PixelBox part = view;
        size_t sides = choice;
        for (const PixelBox& l : legends) {
            switch (sides % 4) {
            case 0: part.x0 = std::max(part.x0, l.x1 + kLegendClearance); break;
            case 1: part.x1 = std::min(part.x1, l.x0 - kLegendClearance); break;
            case 2: part.y0 = std::max(part.y0, l.y1 + kLegendClearance); break;
            default: part.y1 = std::min(part.y1, l.y0 - kLegendClearance); break;
            }
            sides /= 4;
        }
        const double roomX = part.x1 - part.x0 - padX, roomY = part.y1 - part.y0 - padY;
        if (!(roomX > 0.0) || !(roomY > 0.0)) continue;
        const double scale = std::max(width / roomX, height / roomY);
        if (!std::isfinite(scale)) continue;
        if (best == 0.0 || scale < best) {
            best = scale;
            bestPart = part;
        }
    }
    if (!(best > 0.0)) return;

    // Never closer in than the fit without legends: the legends only take room from it.
    const double s = std::max(best, c.blc);
    const double left = (bestPart.x0 + bestPart.x1 - (width / s + padX)) / 2.0 + padL;
    const double top = (bestPart.y0 + bestPart.y1 - (height / s + padY)) / 2.0 + padT;
    c.blc = s;
    c.blcFull = s;
    c.Start = {lo.x - left * s, hi.y - (c.Screen.h - top) * s};
}
