#include "cadplugin/CSurfaceData.h"

#include <cmath>
#include <numbers>

#include "cadplugin/CDocData.h"
#include "cadplugin/DataSetKit.h"

namespace harvil {

namespace {

// Screen direction of the ray from c to p in degrees, clockwise from the x axis (y is down).
double ScreenAngle(double cx, double cy, PixelPoint p) {
    return std::atan2(p.y - cy, p.x - cx) * 180.0 / std::numbers::pi;
}

// The flag and, when set, the two points of a segment or box.
void WriteTwoPoints(CArchive& ar, int32_t flag, const CPntStr (&p)[2]) {
    ar << flag;
    if (flag != 0) ar << p[0].x << p[0].y << p[1].x << p[1].y;
}

}  // namespace

void CSurfaceData::Serialize(CArchive& ar, CDocData& doc) const {
    if (!ar.IsStoring()) return;
    WritePolyline(ar, polyline, L"指定滑面", doc);
    ar << int32_t(arcType);
    if (arcType != 0) {
        ar << centre.x << centre.y << radius << arcStart.x << arcStart.y << arcEnd.x << arcEnd.y;
        doc.exportedNames.push_back(QuotedName(L"指定圆弧"));
    }
    WriteTwoPoints(ar, boxSet, box);
    if (boxSet != 0) doc.exportedNames.push_back(QuotedName(L"圆心搜索范围"));
    WriteTwoPoints(ar, leftSet, left);
    if (leftSet != 0) doc.exportedNames.push_back(QuotedName(L"左侧出入口"));
    WriteTwoPoints(ar, rightSet, right);
    if (rightSet != 0) doc.exportedNames.push_back(QuotedName(L"右侧出入口"));
}

void CSurfaceData::Draw(Graphics& g, const CDocData& doc) const {
    const CConvert& conv = doc.convert;
    const uint32_t red = PreviewColor(255, 0, 0);
    const Pen dashed(red, 1.0f, DashStyle::Dash);
    const Pen solid(red, 1.0f);

    DrawPolyline(g, dashed, conv, polyline);

    if (arcType == 1 || arcType == 2) {
        // The square around the circle, from its upper-left to its lower-right pixel.
        const PixelPoint tl = conv.ToScreen(CPntStr(centre.x - radius, centre.y + radius));
        const PixelPoint br = conv.ToScreen(CPntStr(centre.x + radius, centre.y - radius));
        const RectF rect{float(tl.x), float(tl.y), float(br.x - tl.x), float(br.y - tl.y)};
        if (arcType == 1) {
            g.DrawEllipse(dashed, rect);
        } else {
            // From the radial through the start to the radial through the end, anticlockwise on
            // the screen as the arc runs in the drawing: a negative sweep. Coinciding radials
            // draw the whole circle.
            const PixelPoint s = conv.ToScreen(arcStart);
            const PixelPoint e = conv.ToScreen(arcEnd);
            const PixelPoint c = conv.ToScreen(centre);
            const double cx = (tl.x + br.x) / 2.0, cy = (tl.y + br.y) / 2.0;
            const double startAngle = ScreenAngle(cx, cy, s);
            double turn = std::fmod(startAngle - ScreenAngle(cx, cy, e), 360.0);
            if (turn <= 0.0) turn += 360.0;
            g.DrawArc(dashed, rect, float(startAngle), float(-turn));
            const PointF radii[] = {ToPointF(s), ToPointF(c), ToPointF(e)};
            g.DrawLines(solid, radii);
        }
    }

    if (boxSet != 0) {
        const PixelPoint a = conv.ToScreen(box[0]);
        const PixelPoint b = conv.ToScreen(box[1]);
        const PointF outline[] = {{float(a.x), float(a.y)}, {float(b.x), float(a.y)}, {float(b.x), float(b.y)},
                                  {float(a.x), float(b.y)}, {float(a.x), float(a.y)}};
        g.DrawLines(solid, outline);
    }
    if (leftSet != 0)
        g.DrawLine(Pen(PreviewColor(0, 255, 255), 4.0f), ToPointF(conv.ToScreen(left[0])), ToPointF(conv.ToScreen(left[1])));
    if (rightSet != 0)
        g.DrawLine(Pen(PreviewColor(0, 0, 255), 4.0f), ToPointF(conv.ToScreen(right[0])), ToPointF(conv.ToScreen(right[1])));
}

}  // namespace harvil
