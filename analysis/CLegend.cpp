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

void CLegend::Draw(Graphics& g, float x) const {
    const Font font(L"Arial", 12.0f);
    const Brush black(0xFF000000);
    const Pen outline(0xFF000000, 2.0f);
    StringFormat centredLine;
    centredLine.lineAlignment = StringAlignment::Center;

    g.DrawString(L"计算结果图例", font, black, {x - 5.0f, 58.0f}, centredLine);
    constexpr float kTop = 90.0f;
    constexpr float kSquare = 25.0f;
    for (int k = 0; k < kColorCount; ++k) {
        const float y = kTop + kSquare * float(k);
        const RectF square{x + 20.0f, y, kSquare, kSquare};
        g.FillRectangle(Brush(colors[k]), square);
        g.DrawRectangle(outline, square);
        g.DrawString(Format(L"%.3f", breaks[k]), font, black, {x + 46.0f, y}, centredLine);
    }
    g.DrawString(Format(L"%.3f", breaks[kColorCount]), font, black,
                 {x + 46.0f, kTop + kSquare * float(kColorCount)}, centredLine);
}
