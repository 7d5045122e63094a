// The force chart of the query state: the residual sliding force dF passed on from slice to slice
// (and, in a thrust run, the dF of the factor-of-safety pass, dP) plotted above the section over
// the slip surface's x span.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/CResultData.h"
#include "model/DrawLabel.h"
#include "platform/Text.h"

namespace {

constexpr uint32_t kChartBlue = 0xFF0096F5;
constexpr uint32_t kDfColour = 0xFFFF0000;
constexpr uint32_t kDpColour = 0xFF0000FF;
constexpr double kMinHeight = 5.0;   // m: the chart is never flatter than this
constexpr double kGap = 5.0;         // m between the section's top and the chart's zero line
constexpr double kForceStep = 4.0;   // kN: the largest force is rounded up to a multiple of it

}  // namespace

bool CResultData::CalcChartRange() {
    if (sliceLines.size() < 2) return false;
    double groundTop = -std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    for (const CTwoPntInfo& line : sliceLines) {
        groundTop = std::max(groundTop, line.groundPoint.y);
        bottom = std::min(bottom, line.slipPoint.y);
    }
    double top = groundTop;
    if (top - bottom < kMinHeight) top = bottom + kMinHeight;

    // Forces that are not finite would make the scale, and the grid below the axis, endless.
    double fMax = 0.0, fMin = 0.0;
    bool any = false;
    auto take = [&](double v) {
        if (!std::isfinite(v)) return;
        fMax = any ? std::max(fMax, v) : v;
        fMin = any ? std::min(fMin, v) : v;
        any = true;
    };
    for (const CSliceForceInfo& s : slices) take(s.dF);
    if (CalPurpose == PURPOSE_THRUST) {
        // The thrust run's lower bound also covers the factor-of-safety pass; its upper bound
        // stays with dF.
        const double keepMax = fMax;
        const bool hadAny = any;
        for (const CSliceForceInfo& s : slices) take(s.dP);
        if (hadAny) fMax = keepMax;
    }

    fMax = std::round(fMax - std::fmod(fMax, kForceStep)) + kForceStep;
    // A largest force of -4 or below rounds to 0 or less; the scale divides by it.
    if (!(fMax > 0.0)) fMax = kForceStep;
    const double height = top - bottom;
    double extra = 0.0;
    if (fMin < -0.01) {
        fMin = std::round(std::fmod(fMin, kForceStep) + fMin) - kForceStep;
        extra = std::ceil(-fMin / (fMax * 0.25)) * (height * 0.25);
    }

    chart.top = top;
    chart.bottom = bottom;
    chart.height = height;
    chart.width = sliceLines.back().slipPoint.x - sliceLines.front().slipPoint.x;
    chart.fMax = fMax;
    chart.fMin = fMin;
    chart.extra = extra;
    chart.originX = sliceLines.front().slipPoint.x;
    chart.baseY = groundTop + kGap + extra;
    return true;
}

void CResultData::DrawChart(Graphics& g, const CConvert& conv) const {
    const ChartRange& c = chart;
    const Font font = LabelFont(conv);
    const Brush blue(kChartBlue);
    StringFormat labelFormat;
    labelFormat.lineAlignment = StringAlignment::Center;
    const double labelX = c.width > 0.0 ? c.originX + c.width : c.originX;
    auto label = [&](const std::wstring& text, double y) {
        g.DrawString(text, font, blue, conv.ViewPoint(labelX, y), labelFormat);
    };
    const double left = std::min(c.originX, c.originX + c.width);
    const double right = std::max(c.originX, c.originX + c.width);
    auto hLine = [&](const Pen& pen, double y) { g.DrawLine(pen, conv.ViewPoint(left, y), conv.ViewPoint(right, y)); };

    const Pen frame(kChartBlue, 2.0f);
    const PointF topLeft = conv.ViewPoint(left, c.baseY + c.height);
    g.DrawRectangle(frame, RectF{topLeft.x, topLeft.y, float(conv.ViewLength(right - left)),
                                 float(conv.ViewLength(c.height + c.extra))});
    if (c.extra > 1e-5) hLine(frame, c.baseY);

    const Pen grid(kChartBlue, 1.0f, DashStyle::Dash);
    label(Format(L"%.1f", 0.0), c.baseY);
    for (int i = 1; i <= 3; ++i) {
        hLine(grid, c.baseY + c.height * i / 4.0);
        label(Format(L"%.1f", c.fMax * i / 4.0), c.baseY + c.height * i / 4.0);
    }
    label(Format(L"%.1f", c.fMax), c.baseY + c.height);
    if (c.extra > 0.001 && c.height > 0.0) {
        for (int j = 1; j * c.height / 4.0 < c.extra + 0.001; ++j) {
            hLine(grid, c.baseY - j * c.height / 4.0);
            label(Format(L"-%.1f", c.fMax * j / 4.0), c.baseY - j * c.height / 4.0);
        }
    }
    for (size_t j = 1; j + 1 < sliceLines.size(); ++j) {
        const double x = sliceLines[j].slipPoint.x;
        g.DrawLine(grid, conv.ViewPoint(x, c.baseY - c.extra), conv.ViewPoint(x, c.baseY + c.height));
    }

    if (slices.empty() || !(c.fMax > 0.0)) return;
    auto curve = [&](uint32_t colour, double CSliceForceInfo::*field) {
        std::vector<PointF> pts;
        pts.reserve(slices.size() + 1);
        pts.push_back(conv.ViewPoint(c.originX, c.baseY));
        for (size_t j = 1; j < slices.size() && j < sliceLines.size(); ++j)
            pts.push_back(conv.ViewPoint(sliceLines[j].slipPoint.x, c.baseY + slices[j - 1].*field * c.height / c.fMax));
        pts.push_back(conv.ViewPoint(c.originX + c.width, c.baseY + slices.back().*field * c.height / c.fMax));
        g.DrawLines(Pen(colour, 2.0f), pts);
    };
    curve(kDfColour, &CSliceForceInfo::dF);
    if (CalPurpose == PURPOSE_THRUST) curve(kDpColour, &CSliceForceInfo::dP);
}
