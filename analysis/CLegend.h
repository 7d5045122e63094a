// Colour legend of a result map: twelve colour bands between thirteen break values, colouring the
// trial centres, values and circles by factor of safety or by residual sliding thrust.
//
// The first eight bands cover, in steps of 1/24 of the range, the third next to the critical end
// (the lowest factors of safety, or the highest thrusts); the last four cut the remaining two
// thirds into quarters. Either way the critical end is red and the other end blue.
//
// Invariant: the breaks are monotone, non-decreasing for factors of safety (SetRange ascending)
// and non-increasing for thrusts (descending), which the colour lookup relies on.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Graphics.h"

class CLegend {
public:
    static constexpr int kColorCount = 12;
    static constexpr int kBreakCount = kColorCount + 1;

    CLegend() = default;
    CLegend(const CLegend&) = default;
    CLegend& operator=(const CLegend&) = default;
    virtual ~CLegend() = default;

    // Places the breaks over [min, max] (given in either order).
    // Ascending (factors of safety): the low end is min - 0.1, or 0 when min < 0.1; the high end
    // is max, but no more than 6 (larger factors are of no interest); when the low end would lie
    // above that (every value above 6.1) it is lowered to the high end, giving one flat legend
    // at 6 instead of one running backwards. Break k = low + k * span / 24 for k = 0 .. 8;
    // breaks 9, 10, 11 lie a quarter, a half and three quarters of the way from break 8 to the
    // high end; break 12 is the high end.
    // Descending (thrusts): no limits; break 0 is max, break k = max - k * span / 24 for k = 1 .. 8,
    // breaks 9 to 11 step on from break 8 towards min in quarters, break 12 is min.
    // minValue and maxValue become the low and the high end of the range placed.
    void SetRange(double min, double max, bool descending);

    // Colour of a value for a calculation purpose (1 residual thrust, anything else factor of
    // safety). Factor of safety: colour k for the largest k (11 .. 0) with v > break k, colour 0
    // when v is not above break 0. Thrust: colour k - 1 for the first k (1 .. 11) with
    // v > break k, colour 11 when there is none. A value on a break takes the band below it in
    // the order of the breaks.
    uint32_t GetColor(double v, int purpose) const;

    // Where the legend's parts stand in a view viewHeight pixels high, in pixels. In a view
    // high enough for it, the full layout: title line centred at 58, squares from 90 down in
    // steps of 25, every value. In a lower one the step shrinks until the last value's line ends
    // kBottomGap above the view's lower edge, but not below kMinStep (a view lower than about
    // 180 pixels cuts the legend off); where that would make the values' lines overlap only
    // every valueEvery-th break is written (2, 3, 4, 6 or 12, so both ends always are). `g`
    // measures the font's line height.
    struct Layout {
        float titleY = 58.0f;  // centre of the title's line
        float top = 90.0f;     // upper edge of the first square
        float step = 25.0f;    // square size and distance between breaks
        int valueEvery = 1;    // break k is written when k % valueEvery == 0
    };
    static constexpr float kBottomGap = 5.0f;
    static constexpr float kMinStep = 6.0f;
    static Layout LayoutFor(Graphics& g, int viewHeight);

    // The legend at the view's right edge, x being its left edge in pixels, laid out for a view
    // viewHeight pixels high (l = LayoutFor): the title "计算结果图例" centred on its line at
    // (x - 5, l.titleY), then per band k a square of side l.step at (x + 20, l.top + l.step k)
    // filled with colour k and outlined in black (2 pixels), with the value of break k ("%.3f")
    // at (x + 46, l.top + l.step k) centred on that line, so each value sits on the upper edge of
    // its square; the last break at (x + 46, l.top + 12 l.step). Arial 12 pt, not scaled with
    // the zoom. In the full layout the squares are 25 pixels from y 90 and the last break stands
    // at y 390.
    void Draw(Graphics& g, float x, int viewHeight) const;
    // The pixels Draw covers: title, squares with their outline and the values written.
    RectF Bounds(Graphics& g, float x, int viewHeight) const;

    double minValue = 0.0;  // low end of the range last placed
    double maxValue = 6.0;  // high end
    // ARGB, red through green to blue.
    std::array<uint32_t, kColorCount> colors = {0xFFFF0000, 0xFFFF4A00, 0xFFFFD200, 0xFFF9FF00,
                                                0xFF91FF00, 0xFF14FF00, 0xFF00FF14, 0xFF00FF91,
                                                0xFF00FFF9, 0xFF00D2FF, 0xFF004AFF, 0xFF0000FF};
    // Colour k belongs to the band between break k and break k + 1.
    std::array<double, kBreakCount> breaks = {0.0, 0.5, 1.0, 1.2, 1.4, 1.6, 1.8,
                                              2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
};
