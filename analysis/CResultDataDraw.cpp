// Drawing of the results block in the section view.
#include "analysis/CResultData.h"

#include "model/CAnchorData.h"
#include "model/CBaseFunc.h"
#include "model/DrawLabel.h"
#include "platform/Text.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kHatchBack = 0x01000000;
constexpr uint32_t kUpperHatch = 0xC8000000;
constexpr uint32_t kLowerHatch = 0xC80000FF;
constexpr uint32_t kAnchorLabel = 0xFF5C2200;
constexpr uint32_t kAnchorLabelShort = 0xFFFF00FF;  // tensile capacity above the design force
// Half the arm length, in view units, of the cross marking a trial centre: a centre at view (120,
// 80) gets arms from x 117 to 123 and from y 77 to 83.
constexpr float kCrossHalf = 3.0f;
// LegendBounds and DrawResult both place the legend at the screen width minus this, so the
// reported bounds match where it is drawn.
constexpr float kLegendFromRight = 200.0f;

// The arc of a circle between two points on it, along the lower side as the trials run, and
// optionally its two radii.
void DrawArcBetween(Graphics& g, const CConvert& conv, const Pen& pen, const CPntStr& centre, double r,
                    const CPntStr& from, const CPntStr& to) {
    // The start angle is taken from the centre to `from`, and the sweep is the difference to the
    // angle of `to`; the sign of the sweep follows GetArcAngle. The circle's bounding square has
    // its corner at (x − r, y + r) in section units and a side of 2r scaled by ViewLength.
    const CBaseFunc bf;
    const float startAngle = bf.GetArcAngle(centre, from);
    const float sweep = bf.GetArcAngle(centre, to) - startAngle;
    const PointF topLeft = conv.ViewPoint(centre.x - r, centre.y + r);
    const float diameter = float(conv.ViewLength(2.0 * r));
    g.DrawArc(pen, RectF{topLeft.x, topLeft.y, diameter, diameter}, startAngle, sweep);
}

void DrawRadii(Graphics& g, const CConvert& conv, const Pen& pen, const CPntStr& centre, const CPntStr& a,
               const CPntStr& b) {
    const PointF c = conv.ViewPoint(centre);
    g.DrawLine(pen, c, conv.ViewPoint(a));
    g.DrawLine(pen, c, conv.ViewPoint(b));
}

// A value standing above its point.
void DrawValueAbove(Graphics& g, const std::wstring& text, const Font& font, uint32_t argb, PointF at) {
    StringFormat format;
    // Far line alignment puts the text's lower edge at `at`; the horizontal alignment keeps its
    // default.
    format.lineAlignment = StringAlignment::Far;
    g.DrawString(text, font, Brush(argb), at, format);
}

std::vector<PointF> ViewPoints(const CConvert& conv, const std::vector<CPntStr>& pts) {
    std::vector<PointF> out;
    out.reserve(pts.size());
    for (const CPntStr& p : pts) out.push_back(conv.ViewPoint(p));
    return out;
}

void FillSlicePolygons(Graphics& g, const CConvert& conv, const std::multimap<int, std::vector<CPntStr>>& polys,
                       int k, const Brush& brush) {
    // A slice may own several polygons under one key, or none, in which case nothing is filled.
    const auto [first, last] = polys.equal_range(k);
    for (auto it = first; it != last; ++it) g.FillPolygon(brush, ViewPoints(conv, it->second));
}

}  // namespace

std::wstring CResultData::HoverLabelText(const CScanArcInfo& arc, const CConvert& conv, int purpose) {
    // Stored centres are relative to the data origin; adding it back shows absolute coordinates. A
    // centre (2, 3) with origin (100, 50) reads C(102.000,53.000).
    const double x = arc.centre.x + conv.DataOrigin.x;
    const double y = arc.centre.y + conv.DataOrigin.y;
    // Only the thrust purpose shows the force; every other purpose shows Fs.
    if (purpose == PURPOSE_THRUST) return Format(L"C(%.3f,%0.3f) R=%0.3f F=%.3f", x, y, arc.r, arc.force);
    return Format(L"C(%.3f,%0.3f) R=%0.3f Fs=%.3f", x, y, arc.r, arc.Fs);
}

void CResultData::DrawHoverLabel(Graphics& g, const CConvert& conv, const CScanArcInfo& arc, int purpose) {
    DrawArcBetween(g, conv, Pen(kBlack, 1.0f, DashStyle::Dash), arc.centre, arc.r, arc.start, arc.end);
    DrawRadii(g, conv, Pen(kBlack, 1.0f), arc.centre, arc.start, arc.end);
    DrawValueAbove(g, HoverLabelText(arc, conv, purpose), LabelFont(conv), kBlack, conv.ViewPoint(arc.centre));
}

void CResultData::Draw(Graphics& g, CConvert conv, int displayState) {
    // One read of the running state: the worker may replace the critical trial, or clear the
    // trial list, at any moment after it.
    const RunState state = GetRunState();
    // While running, only the progress text and the best trial are drawn; a finished run shows
    // results only in the query display state, and any other state draws nothing.
    if (state.status == CALC_RUNNING) {
        DrawCriticalArc(g, conv, state);
    } else if (state.status == CALC_DONE && displayState == DISP_QUERY) {
        DrawResult(g, conv);
        DrawAnchorForces(g, conv);
    }
}

bool CResultData::LegendBounds(Graphics& g, const CConvert& conv, int displayState, RectF& bounds) const {
    // The conditions under which Draw and DrawResult reach the legend.
    if (GetRunState().status != CALC_DONE || displayState != DISP_QUERY || !ShowsLegend()) return false;
    // Uses the same x and height as the legend.Draw call in DrawResult.
    bounds = legend.Bounds(g, float(conv.Screen.w) - kLegendFromRight, conv.Screen.h);
    return true;
}

bool CResultData::ShowsLegend() const {
    const int critical = GetCritical();
    // Besides a valid critical index, at least two trials are needed; a single trial gets no
    // legend.
    return critical >= 0 && size_t(critical) < scanArcs.size() && scanArcs.size() > 1;
}

// The progress text at the top left and the best trial so far: its arc from entry to exit and
// its two radii, in red.
void CResultData::DrawCriticalArc(Graphics& g, const CConvert& conv, const RunState& state) const {
    g.DrawString(state.statusText, Font(L"Arial", 12.0f), Brush(kBlack), {0.0f, 3.0f}, StringFormat());
    // A negative index means no trial has been kept yet, so only the text is drawn.
    if (state.critical < 0) return;
    // Reads the copy held in the state, not scanArcs, which the worker may clear meanwhile.
    const CScanArcInfo& arc = state.criticalArc;
    const Pen red(kRed);
    DrawArcBetween(g, conv, red, arc.centre, arc.r, arc.start, arc.end);
    DrawRadii(g, conv, red, arc.centre, arc.start, arc.end);
}

void CResultData::DrawResult(Graphics& g, const CConvert& conv) {
    const Font font = LabelFont(conv);
    const Pen red(kRed);
    // The dashed slip surface joins the slip points of the slice lines in list order; it needs at
    // least two points.
    if (sliceLines.size() >= 2) {
        std::vector<PointF> slip;
        slip.reserve(sliceLines.size());
        for (const CTwoPntInfo& line : sliceLines) slip.push_back(conv.ViewPoint(line.slipPoint));
        g.DrawLines(Pen(kRed, 1.0f, DashStyle::Dash), slip);
    }
    if (showSliceInfo) {
        for (const CTwoPntInfo& line : sliceLines)
            g.DrawLine(red, conv.ViewPoint(line.groundPoint), conv.ViewPoint(line.slipPoint));
    }

    // The stored critical index is checked against the list, so a block read from a damaged
    // document cannot make the drawing index past it.
    const int critical = GetCritical();
    if (critical >= 0 && size_t(critical) < scanArcs.size()) {
        const CScanArcInfo& arc = scanArcs[size_t(critical)];
        DrawRadii(g, conv, red, arc.centre, arc.start, arc.end);
        // The value label above the critical centre appears only for the factor-of-safety and
        // thrust purposes.
        if (CalPurpose == PURPOSE_FS || CalPurpose == PURPOSE_THRUST) {
            const double v = CalPurpose == PURPOSE_THRUST ? arc.force : arc.Fs;
            DrawValueAbove(g, Format(L"%.3f", v), font, kRed, conv.ViewPoint(arc.centre));
        }
        if (ShowsLegend()) legend.Draw(g, float(conv.Screen.w) - kLegendFromRight, conv.Screen.h);

        // The same value drives both the legend colour and the centre label, so the two always
        // agree.
        auto valueOf = [&](const CScanArcInfo& a) { return CalPurpose == PURPOSE_THRUST ? a.force : a.Fs; };
        // Rebuilt on each painting, so it lists only the centres marked in this one, in view
        // coordinates.
        centreMarkers.clear();
        // Showing values alone also marks the centres and records them.
        const bool markCentres = DispCenter || DispCenValue;
        const bool drawArcs = DispArc || DispCenterLine;
        for (size_t i = 0; i < scanArcs.size(); ++i) {
            // Hidden trials get no cross, label or arc, and no entry in centreMarkers.
            if (IsArcHidden(int(i), CalPurpose)) continue;
            const CScanArcInfo& a = scanArcs[i];
            const uint32_t colour = legend.GetColor(valueOf(a), CalPurpose);
            const PointF c = conv.ViewPoint(a.centre);
            if (markCentres) {
                centreMarkers.emplace_back(int(i), CPntStr(c.x, c.y));
                const Pen pen(colour);
                g.DrawLine(pen, c.x - kCrossHalf, c.y, c.x + kCrossHalf, c.y);
                g.DrawLine(pen, c.x, c.y - kCrossHalf, c.x, c.y + kCrossHalf);
            }
            if (DispCenValue) DrawValueAbove(g, Format(L"%.3f", valueOf(a)), font, colour, c);
            if (drawArcs) {
                DrawArcBetween(g, conv, Pen(colour, 1.0f, DashStyle::Dash), a.centre, a.r, a.start, a.end);
                if (DispCenterLine) DrawRadii(g, conv, Pen(colour), a.centre, a.start, a.end);
            }
        }

        const Pen black(kBlack);
        // Picked circles are drawn only when the critical index is valid. Their radius is half of
        // right − left: left 10 and right 30 give r = 10.
        for (const COnePointResulte& pick : pickedCircles) {
            const CPntStr centre(pick.cx, pick.cy), entry(pick.sx, pick.sy), exit(pick.ex, pick.ey);
            DrawRadii(g, conv, black, centre, entry, exit);
            DrawArcBetween(g, conv, black, centre, (pick.right - pick.left) * 0.5, entry, exit);
            DrawValueAbove(g, pick.value, font, kRed, conv.ViewPoint(centre));
        }
    }

    // A highlight shows in one painting: the output pane sets it again on every click.
    if (selSlice >= 0 && size_t(selSlice) < sliceLines.size()) DrawSelectedSlice(g, conv, selSlice);
    // The index is cleared even when out of range, so a stale selection never survives a painting.
    selSlice = -1;
    // Only negativity is checked here; an id matching no result draws nothing in
    // DrawSelectedAnchor.
    if (selAnchor >= 0) DrawSelectedAnchor(g, conv, selAnchor);
    selAnchor = -1;
    if (showChart) DrawChart(g, conv);
}

void CResultData::DrawSelectedSlice(Graphics& g, const CConvert& conv, int k) const {
    // Both polygon sets of slice k are hatched, each with its own style, over a shared background
    // colour.
    FillSlicePolygons(g, conv, upWaterPolys, k, Brush(HatchStyle::ForwardDiagonal, kUpperHatch, kHatchBack));
    FillSlicePolygons(g, conv, downWaterPolys, k, Brush(HatchStyle::DiagonalCross, kLowerHatch, kHatchBack));
}

void CResultData::DrawSelectedAnchor(Graphics& g, const CConvert& conv, int id) const {
    // Every result with this id is drawn: a thin line from s to e, then a 4-wide line from c to e
    // over it.
    for (const CAnchorResultInfo& a : anchorResults) {
        if (a.id != id) continue;
        g.DrawLine(Pen(kRed), conv.ViewPoint(a.s), conv.ViewPoint(a.e));
        g.DrawLine(Pen(kRed, 4.0f), conv.ViewPoint(a.c), conv.ViewPoint(a.e));
    }
}

// The label names the anchor by its key, the number the anchor table and the anchor drawing
// show, and gives its force per metre of slope.
void CResultData::DrawAnchorForces(Graphics& g, const CConvert& conv) const {
    const Font font = LabelFont(conv);
    for (const CAnchorResultInfo& a : anchorResults) {
        const std::wstring text =
            Format(L"锚杆%d:F=", a.id) + FormatLabelValue(a.F / CAnchorData::UsablePlaneSpace(a.PS)) + L"kN";
        // The label changes colour when the tensile capacity TC exceeds F.
        const Brush brush(a.TC > a.F ? kAnchorLabelShort : kAnchorLabel);
        DrawAlongAnchor(g, conv, text, font, brush, a.s, a.e, a.Angle);
    }
}

int CResultData::HitTestSlice(const CPntStr& p) {
    // The selection is cleared first, so any miss leaves nothing highlighted.
    selSlice = -1;
    if (sliceLines.empty()) return -1;
    const double x0 = sliceLines.front().groundPoint.x;
    const double x1 = sliceLines.back().groundPoint.x;
    // The first and last ground points may come in either order. The negated test also rejects a
    // NaN x.
    if (!(p.x >= std::min(x0, x1) && p.x <= std::max(x0, x1))) return -1;
    // The downWaterPolys set is searched before upWaterPolys, and the first polygon containing p
    // wins. Its key becomes selSlice, which the next DrawResult consumes once.
    for (const auto* polys : {&downWaterPolys, &upWaterPolys}) {
        for (const auto& [key, poly] : *polys) {
            if (m_geoFunc.IsPointInPolygon(poly, p)) {
                selSlice = key;
                return key;
            }
        }
    }
    return -1;
}
