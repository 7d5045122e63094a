#include "analysis/CLegend.h"

#include <algorithm>
#include <utility>

#include "model/KorvaneCodes.h"
#include "platform/Text.h"

namespace {

// Factors of safety above this are all shown in the last colour.
constexpr double kMaxLegendFs = 6.0;
// A smallest factor of safety below this starts the legend at 0; otherwise the legend starts
// this far below it, so that the critical value itself falls inside the first band.
constexpr double kFsMargin = 0.1;
// The fine part of the legend: the first eight bands, each 1/24 of the range.
constexpr int kFineBands = 8;
constexpr double kFineSteps = 24.0;

// The drawn legend, in pixels from its x.
constexpr const wchar_t* kLegendTitleText = L"计算结果图例";
constexpr float kLegendTitleX = -5.0f;
constexpr float kLegendSquareX = 20.0f;
constexpr float kLegendValueX = 46.0f;
constexpr float kLegendOutlineWidth = 2.0f;
constexpr StringFormat kLegendValueLine{StringAlignment::Near, StringAlignment::Center};

Font ResultLegendFont() { return Font(L"Arial", 12.0f); }

}  // namespace

void CLegend::SetRange(double min, double max, bool descending) {
    if (min > max) std::swap(min, max);
    double from = max, to = min;  // descending: from the highest thrust down to the lowest
    if (!descending) {
        const double high = std::min(max, kMaxLegendFs);
        const double low = std::min(min < kFsMargin ? 0.0 : min - kFsMargin, high);
        from = low;
        to = high;
    }
    const double span = to - from;  // signed: negative when descending
    for (int k = 0; k <= kFineBands; ++k) breaks[k] = from + k * span / kFineSteps;
    const double b8 = breaks[kFineBands];
    breaks[9] = b8 + (to - b8) * 0.25;
    breaks[10] = b8 + (to - b8) * 0.5;
    breaks[11] = b8 + (to - b8) * 0.75;
    breaks[12] = to;
    minValue = std::min(from, to);
    maxValue = std::max(from, to);
}

uint32_t CLegend::GetColor(double v, int purpose) const {
    if (purpose == PURPOSE_THRUST) {
        for (int k = 1; k < kColorCount; ++k)
            if (v > breaks[k]) return colors[k - 1];
        return colors[kColorCount - 1];
    }
    for (int k = kColorCount - 1; k >= 0; --k)
        if (v > breaks[k]) return colors[k];
    return colors[0];
}

CLegend::Layout CLegend::LayoutFor(Graphics& g, int viewHeight) {
    Layout l;
    const float halfLine = g.GetLineHeight(ResultLegendFont()) / 2.0f;
    // Room for the twelve steps between the first square's top and the last value's line.
    const float room = float(viewHeight) - kBottomGap - halfLine - l.top;
    if (room < l.step * float(kColorCount)) l.step = std::max(room / float(kColorCount), kMinStep);
    // The values' lines must not overlap.
    const float line = 2.0f * halfLine;
    for (const int every : {1, 2, 3, 4, 6, 12}) {
        l.valueEvery = every;
        if (l.step * float(every) >= line) break;
    }
    return l;
}

void CLegend::Draw(Graphics& g, float x, int viewHeight) const {
    const Layout l = LayoutFor(g, viewHeight);
    const Font font = ResultLegendFont();
    const Brush black(0xFF000000);
    const Pen outline(0xFF000000, kLegendOutlineWidth);

    g.DrawString(kLegendTitleText, font, black, {x + kLegendTitleX, l.titleY}, kLegendValueLine);
    for (int k = 0; k < kColorCount; ++k) {
        const float y = l.top + l.step * float(k);
        const RectF square{x + kLegendSquareX, y, l.step, l.step};
        g.FillRectangle(Brush(colors[k]), square);
        g.DrawRectangle(outline, square);
        if (k % l.valueEvery == 0) g.DrawString(Format(L"%.3f", breaks[k]), font, black, {x + kLegendValueX, y}, kLegendValueLine);
    }
    g.DrawString(Format(L"%.3f", breaks[kColorCount]), font, black,
                 {x + kLegendValueX, l.top + l.step * float(kColorCount)}, kLegendValueLine);
}

RectF CLegend::Bounds(Graphics& g, float x, int viewHeight) const {
    const Layout l = LayoutFor(g, viewHeight);
    const Font font = ResultLegendFont();
    const float line = g.GetLineHeight(font);
    const float pen = kLegendOutlineWidth / 2.0f;  // the outline's half beyond each square's edge
    float right = x + kLegendSquareX + l.step + pen;
    for (int k = 0; k <= kColorCount; ++k)
        if (k % l.valueEvery == 0)
            right = std::max(right, x + kLegendValueX + g.MeasureString(Format(L"%.3f", breaks[k]), font).width);
    const float left = x + kLegendTitleX;
    right = std::max(right, left + g.MeasureString(kLegendTitleText, font).width);
    const float top = std::min(l.titleY - line / 2.0f, l.top - pen);
    const float lastSquare = l.top + l.step * float(kColorCount) + pen;
    const float bottom = std::max(lastSquare, l.top + l.step * float(kColorCount) + line / 2.0f);
    return {left, top, right - left, bottom - top};
}
