// Drawing of the results block in the section view.
#include "analysis/CResultData.h"

#include "model/CBaseFunc.h"

void CResultData::Draw(Graphics& g, CConvert conv, int /*displayState*/) {
    // One read of the running state: the worker may replace the critical trial, or clear the
    // trial list, at any moment after it.
    const RunState state = GetRunState();
    if (state.status == CALC_RUNNING) DrawCriticalArc(g, conv, state);
}

// The progress text at the top left and the best trial so far: its arc from entry to exit and
// its two radii, in red.
void CResultData::DrawCriticalArc(Graphics& g, const CConvert& conv, const RunState& state) const {
    g.DrawString(state.statusText, Font(L"Arial", 12.0f), Brush(0xFF000000), {0.0f, 3.0f}, StringFormat());
    if (state.critical < 0) return;
    const CScanArcInfo& arc = state.criticalArc;
    const Pen red(0xFFFF0000);
    const CBaseFunc bf;
    const float startAngle = bf.GetArcAngle(arc.centre, arc.start);
    const float sweep = bf.GetArcAngle(arc.centre, arc.end) - startAngle;
    const PointF topLeft = conv.ViewPoint(arc.centre.x - arc.r, arc.centre.y + arc.r);
    const float diameter = float(conv.ViewLength(2.0 * arc.r));
    g.DrawArc(red, RectF{topLeft.x, topLeft.y, diameter, diameter}, startAngle, sweep);
    const PointF centre = conv.ViewPoint(arc.centre);
    g.DrawLine(red, centre, conv.ViewPoint(arc.start));
    g.DrawLine(red, centre, conv.ViewPoint(arc.end));
}
