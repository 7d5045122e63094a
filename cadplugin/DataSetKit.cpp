/*
 * The shared stream and preview helpers: the polyline section writer, which records names and
 * cut-off warnings in the document, and the polyline and arrow drawers.
 */
#include "cadplugin/DataSetKit.h"

#include <cmath>

#include "cadplugin/CDocData.h"
#include "platform/Text.h"

namespace harvil {

std::wstring QuotedName(const std::wstring& text) { return L"\"" + text + L"\""; }

bool WritePolyline(CArchive& ar, const std::vector<CPntStr>& points, const std::wstring& name, CDocData& doc) {
    // Below two points there is no line, so only the zero count goes out and no name is recorded.
    if (points.size() < 2) {
        ar << int32_t(0);
        return false;
    }
    const int32_t n = int32_t(std::min<size_t>(points.size(), kMaxExportPoints));
    ar << n;
    for (int32_t k = 0; k < n; ++k) ar << points[size_t(k)].x << points[size_t(k)].y;
    const std::wstring quoted = QuotedName(name);
    doc.exportedNames.push_back(quoted);
    // Compares the full size, not n: 5001 points write 5000 and add the warning naming the item.
    if (points.size() > size_t(kMaxExportPoints))
        doc.exportWarnings.push_back(Format(L"注意：%s的点数超过5000，只导出前5000个点\n", quoted.c_str()));
    return true;
}

void DrawPolyline(Graphics& g, const Pen& pen, const CConvert& conv, const std::vector<CPntStr>& points) {
    if (points.size() < 2) return;
    std::vector<PointF> px;
    px.reserve(points.size());
    for (const CPntStr& p : points) px.push_back(ToPointF(conv.ToScreen(p)));
    g.DrawLines(pen, px);
}

void DrawArrow(Graphics& g, const Pen& pen, PixelPoint from, PixelPoint to) {
    constexpr double kHeadLength = 10.0;
    constexpr double kHalfWidth = 10.0 / 3.0;  // the double 3.3333333333333335
    // For an arrow straight down, from.y - to.y is negative and theta is -90°, so cos is 0 and sin
    // -1, and the barbs land at (to.x + 3, to.y - 10) and (to.x - 3, to.y - 10), above the tip.
    const double theta = std::atan2(double(from.y - to.y), double(from.x - to.x));  // from the head back
    const double c = std::cos(theta), s = std::sin(theta);
    const PixelPoint barb1{to.x + int(std::trunc(kHeadLength * c - kHalfWidth * s)),
                           to.y + int(std::trunc(kHeadLength * s + kHalfWidth * c))};
    const PixelPoint barb2{to.x + int(std::trunc(kHeadLength * c + kHalfWidth * s)),
                           to.y + int(std::trunc(kHeadLength * s - kHalfWidth * c))};
    const PointF shaft[] = {ToPointF(from), ToPointF(to), ToPointF(barb1)};
    g.DrawLines(pen, shaft);
    g.DrawLine(pen, ToPointF(to), ToPointF(barb2));
}

}  // namespace harvil
