// The container's re-basing: the data sets' relative data from their entered data, the soil
// regions from the outline and the soil lines, and the view fitted to the section.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/CMySlide.h"
#include "model/Rebase.h"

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

void CMySlide::RebuildSoilPolygons() {
    MessageList lines;
    RebuildSoilPolygons(lines);
    m_messages.Append(lines);
}

void CMySlide::RebuildSoilPolygons(MessageList& msgs, int maxSplitPasses) {
    std::map<int, CSoilPntInfo>& lines = m_soil.SoilPntLists;
    // Every crossing of the soil lines becomes a vertex of both lines, so that the builder meets
    // them as shared points.
    for (auto& [key, line] : lines) m_baseFunc.SplitAtSelfCrossings(line.Points);
    for (auto a = lines.begin(); a != lines.end(); ++a)
        for (auto b = std::next(a); b != lines.end(); ++b) m_baseFunc.SplitAtCrossings(a->second.Points, b->second.Points);

    CSoilPolygon& sp = m_soilPolygon;
    // The regions being replaced hand their soils on to the new regions they overlap.
    if (!sp.m_polygons.empty()) sp.m_oldPolygons = sp.m_polygons;
    sp.Clear();
    sp.m_outline = m_ground.OutlinePoints;
    if (sp.m_outline.empty()) return;

    std::vector<CPntStr> outline = m_ground.OutlinePoints;
    for (auto& [key, line] : lines) m_baseFunc.SplitAtCrossings(line.Points, outline);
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

bool CMySlide::DrawnExtents(CPntStr& lowerLeft, CPntStr& upperRight) const {
    if (m_ground.OriginPoints.empty()) return false;  // Draw shows nothing
    ExtentBox box;
    box.Add(m_ground.OutlinePoints);
    box.Add(m_ground.Points);

    const CSurfaceData& sf = m_surface;
    if (m_setting.SurfaceType == SURFACE_POLYLINE) {
        box.Add(sf.SurfacePoint);
    } else if (m_setting.GetSurface == SEARCH_GIVEN_CIRCLE) {
        if (sf.bCalArc) {
            box.Add(sf.CentrePoint);
            box.AddArc(sf.CentrePoint, sf.Radius, sf.StartPoint, sf.EndPoint);
        }
    } else if (m_setting.GetSurface == SEARCH_CENTRE_GRID) {
        if (sf.ScanCentreData) {
            box.Add(sf.LBPoint);
            box.Add(sf.RTPoint);
        }
    } else if (m_setting.GetSurface == SEARCH_ENTRY_EXIT) {
        box.Add(sf.LeftSet);
        box.Add(sf.LeftDivisionSet);
        box.Add(sf.RightSet);
        box.Add(sf.RightDivisionSet);
    } else if (m_setting.GetSurface == SEARCH_AUTOMATIC) {
        box.Add(sf.AutoDivisionSet);
    }

    for (const CLoadArrow& a : m_pntLoad.DrawArrow) box.Add(a);
    for (const CLoadArrow& a : m_distLoad.DrawMidArrow) box.Add(a);
    for (const CLoadArrow& a : m_distLoad.DrawSideArrow) box.Add(a);
    // An anchor whose tip lies outside the section (data 2) is shown once as a notice, not as a
    // part of the picture: it does not widen the view.
    for (const auto& [key, a] : m_anchor.AnchorPoint) {
        if (a.data != 1) continue;
        box.Add(a.start);
        box.Add(a.end);
    }

    // The results as CResultData::Draw shows them in the current state.
    const CResultData& r = m_result;
    const CResultData::RunState state = r.GetRunState();
    if (state.status == CALC_RUNNING && state.critical >= 0) {
        const CScanArcInfo& a = state.criticalArc;
        box.Add(a.centre);
        box.AddArc(a.centre, a.r, a.start, a.end);
    } else if (state.status == CALC_DONE && m_displayState == DISP_QUERY) {
        for (const CTwoPntInfo& line : r.sliceLines) {
            box.Add(line.groundPoint);
            box.Add(line.slipPoint);
        }
        const int critical = r.GetCritical();
        if (critical >= 0 && size_t(critical) < r.scanArcs.size()) {
            const CScanArcInfo& c = r.scanArcs[size_t(critical)];
            box.Add(c.centre);
            box.Add(c.start);
            box.Add(c.end);
            const bool markCentres = r.DispCenter || r.DispCenValue;
            const bool drawArcs = r.DispArc || r.DispCenterLine;
            for (size_t i = 0; i < r.scanArcs.size(); ++i) {
                if (r.IsArcHidden(int(i), r.CalPurpose)) continue;
                const CScanArcInfo& a = r.scanArcs[i];
                if (markCentres || r.DispCenterLine) box.Add(a.centre);
                if (drawArcs) box.AddArc(a.centre, a.r, a.start, a.end);
            }
            for (const COnePointResulte& pick : r.pickedCircles) {
                const CPntStr centre(pick.cx, pick.cy);
                box.Add(centre);
                box.AddArc(centre, (pick.right - pick.left) * 0.5, CPntStr(pick.sx, pick.sy), CPntStr(pick.ex, pick.ey));
            }
        }
        if (r.showChart) {
            const CResultData::ChartRange& c = r.chart;
            box.Add(c.originX, c.baseY - c.extra);
            box.Add(c.originX + c.width, c.baseY + c.height);
        }
    }

    if (!box.any) return false;
    lowerLeft = CPntStr(box.x0, box.y0);
    upperRight = CPntStr(box.x1, box.y1);
    return true;
}

void CMySlide::ZoomAll() {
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
}
