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

    // The legend at the view's right edge, x being its left edge in pixels: the title
    // "计算结果图例" centred on its line at (x - 5, 58), then per band k a 25-pixel square at
    // (x + 20, 90 + 25 k) filled with colour k and outlined in black (2 pixels), with the value of
    // break k ("%.3f") at (x + 46, 90 + 25 k) centred on that line, so each value sits on the upper
    // edge of its square; the last break at (x + 46, 390). Arial 12 pt, not scaled with the zoom.
    void Draw(Graphics& g, float x) const;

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
