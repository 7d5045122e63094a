// Legend ranges, colour lookup and the legend picture, against breaks worked out by hand.
#include "analysis/CLegend.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/RecordingGraphics.h"
#include "platform/Text.h"
#include "tests/RecordedPixels.h"

namespace {

using Breaks = std::array<double, CLegend::kBreakCount>;

void ExpectBreaks(const CLegend& legend, const Breaks& want, double tolerance) {
    for (int k = 0; k < CLegend::kBreakCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(legend.breaks[k], want[k], tolerance);
    }
}

// Ranges placed by hand: the fine steps are span / 24 over the first third, then quarters of the
// remaining two thirds.
TEST(CLegend, SetRangePlacesTheBreaks) {
    struct Case {
        const char* name;
        double min, max;
        bool descending;
        Breaks breaks;
        double tolerance;  // 5e-4 where the expected breaks are given rounded to 3 decimals
    };
    const Case cases[] = {
        {"Fs 0.95 to 2.0: low end 0.1 below the minimum", 0.95, 2.0, false,
         {0.850, 0.898, 0.946, 0.994, 1.042, 1.090, 1.137, 1.185, 1.233, 1.425, 1.617, 1.808, 2.000}, 5e-4},
        {"Fs 0.05 to 8: low end 0, high end capped at 6", 0.05, 8.0, false,
         {0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 4.0, 5.0, 6.0}, 1e-12},
        {"Fs given high first", 2.0, 0.95, false,
         {0.850, 0.898, 0.946, 0.994, 1.042, 1.090, 1.137, 1.185, 1.233, 1.425, 1.617, 1.808, 2.000}, 5e-4},
        {"Fs 6.05 to 9: low end 5.95 still below the cap", 6.05, 9.0, false,
         {5.95, 5.95 + 0.05 / 24, 5.95 + 0.1 / 24, 5.95 + 0.15 / 24, 5.95 + 0.2 / 24, 5.95 + 0.25 / 24,
          5.95 + 0.3 / 24, 5.95 + 0.35 / 24, 5.95 + 0.4 / 24, 5.95 + 0.05 / 2, 5.95 + 0.05 * 2 / 3,
          5.95 + 0.05 * 5 / 6, 6.0},
         1e-12},
        {"Fs 7 to 9: every value above the cap gives a flat legend at 6", 7.0, 9.0, false,
         {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 0.0},
        {"thrust 10 to 34", 10.0, 34.0, true, {34, 33, 32, 31, 30, 29, 28, 27, 26, 22, 18, 14, 10}, 1e-12},
        {"thrust with negative values", -12.0, 12.0, true,
         {12, 11, 10, 9, 8, 7, 6, 5, 4, 0, -4, -8, -12}, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLegend legend;
        legend.SetRange(c.min, c.max, c.descending);
        ExpectBreaks(legend, c.breaks, c.tolerance);
        EXPECT_EQ(legend.minValue, c.descending ? c.breaks[12] : c.breaks[0]);
        EXPECT_EQ(legend.maxValue, c.descending ? c.breaks[0] : c.breaks[12]);
    }
}

// The colour lookup assumes ordered breaks; no range may turn them around, above all not one of
// factors of safety that all lie beyond the cap of 6.
TEST(CLegend, BreaksStayMonotoneForEveryRange) {
    const double values[] = {-50.0, -1.0, 0.0, 0.05, 0.1, 0.95, 2.0, 5.9, 6.0, 6.1, 6.15, 7.0, 30.0, 1000.0};
    for (bool descending : {false, true}) {
        for (double a : values) {
            for (double b : values) {
                SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + (descending ? " desc" : " asc"));
                CLegend legend;
                legend.SetRange(a, b, descending);
                for (int k = 0; k + 1 < CLegend::kBreakCount; ++k) {
                    if (descending)
                        EXPECT_GE(legend.breaks[k], legend.breaks[k + 1]);
                    else
                        EXPECT_LE(legend.breaks[k], legend.breaks[k + 1]);
                }
            }
        }
    }
}

// A value on a break belongs to the band below it in the order of the breaks; beyond either end
// it takes the end colour.
TEST(CLegend, ColourOfAValue) {
    CLegend fs;  // the breaks of a new legend: 0, 0.5, 1.0, 1.2, ... 5.0, 6.0
    CLegend thrust;
    thrust.SetRange(10.0, 34.0, true);  // 34, 33, ... 26, 22, 18, 14, 10
    struct Case {
        const char* name;
        const CLegend& legend;
        int purpose;
        double v;
        int colour;
    };
    const Case cases[] = {
        {"Fs below break 0", fs, 0, -0.5, 0},
        {"Fs on break 0", fs, 0, 0.0, 0},
        {"Fs on break 3", fs, 0, 1.2, 2},
        {"Fs just above break 3", fs, 0, 1.2000001, 3},
        {"Fs on break 11", fs, 0, 5.0, 10},
        {"Fs above break 11", fs, 0, 5.5, 11},
        {"Fs above break 12", fs, 0, 60.0, 11},
        {"thrust above break 0", thrust, 1, 40.0, 0},
        {"thrust on break 0", thrust, 1, 34.0, 0},
        {"thrust on break 1", thrust, 1, 33.0, 1},
        {"thrust on break 9", thrust, 1, 22.0, 9},
        {"thrust just above break 11", thrust, 1, 14.5, 10},
        {"thrust on break 11", thrust, 1, 14.0, 11},
        {"thrust below break 12", thrust, 1, 2.0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.legend.GetColor(c.v, c.purpose), c.legend.colors[c.colour]);
    }
    // Red at the critical end, blue at the other.
    EXPECT_EQ(fs.colors[0], 0xFFFF0000u);
    EXPECT_EQ(fs.colors[11], 0xFF0000FFu);
}

// Title, twelve outlined colour squares and thirteen values, each value centred on its line at
// the upper edge of its square.
TEST(CLegend, DrawsTitleSquaresAndValues) {
    CLegend legend;
    legend.SetRange(0.95, 2.0, false);
    RecordingGraphics g;
    legend.Draw(g, 600.0f, 800);  // a view high enough for the full layout
    const std::vector<GraphicsCall>& calls = g.Calls();
    ASSERT_EQ(calls.size(), 1u + 12u * 3u + 1u);

    const Font font(L"Arial", 12.0f);
    auto expectText = [&](const GraphicsCall& c, const std::wstring& text, PointF at) {
        EXPECT_EQ(c.op, "DrawString");
        EXPECT_EQ(c.text, text);
        ASSERT_EQ(c.points.size(), 1u);
        EXPECT_EQ(c.points[0], at);
        EXPECT_EQ(c.font, font);
        EXPECT_EQ(c.brush, Brush(0xFF000000));
        EXPECT_EQ(c.format.alignment, StringAlignment::Near);
        EXPECT_EQ(c.format.lineAlignment, StringAlignment::Center);
    };
    expectText(calls[0], L"计算结果图例", {595.0f, 58.0f});
    const wchar_t* values[] = {L"0.850", L"0.898", L"0.946", L"0.994", L"1.042", L"1.090", L"1.137",
                               L"1.185", L"1.233", L"1.425", L"1.617", L"1.808", L"2.000"};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const float y = 90.0f + 25.0f * float(k);
        const RectF square{620.0f, y, 25.0f, 25.0f};
        const GraphicsCall& fill = calls[1 + 3 * k];
        const GraphicsCall& outline = calls[2 + 3 * k];
        EXPECT_EQ(fill.op, "FillRectangle");
        EXPECT_EQ(fill.rect, square);
        EXPECT_EQ(fill.brush, Brush(legend.colors[k]));
        EXPECT_EQ(outline.op, "DrawRectangle");
        EXPECT_EQ(outline.rect, square);
        EXPECT_EQ(outline.pen, Pen(0xFF000000, 2.0f));
        expectText(calls[3 + 3 * k], values[k], {646.0f, y});
    }
    expectText(calls.back(), values[12], {646.0f, 390.0f});
}

// In a view too low for the full legend (the section window beside a tall output pane) the
// squares shrink until the last value ends 5 pixels above the lower edge; where the values' lines
// (18.4 pixels on the recording surface) would overlap, every second, third ... break is written,
// both ends always. Below the smallest step (6 pixels) the legend no longer fits. Steps by hand:
// (h - 5 - 9.2 - 90) / 12.
TEST(CLegend, FitsALowView) {
    struct Case {
        const char* name;
        int h;
        float step;
        int every;
        bool fits;
    };
    const Case cases[] = {
        {"just high enough for the full legend", 405, 25.0f, 1, true},
        {"a pixel lower", 404, 299.8f / 12.0f, 1, true},
        {"every value still has its line", 340, 235.8f / 12.0f, 1, true},
        {"section window beside the slice table: every second", 295, 190.8f / 12.0f, 2, true},
        {"small squares: every third", 200, 95.8f / 12.0f, 3, true},
        {"below the smallest step", 150, 6.0f, 4, false},
    };
    CLegend legend;
    legend.SetRange(0.95, 2.0, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGraphics g;
        legend.Draw(g, 600.0f, c.h);
        std::vector<float> squareTops;
        std::vector<std::wstring> values;
        std::vector<PixelRect> texts;
        PixelRect all = Covered(g.Calls().front());
        for (const GraphicsCall& call : g.Calls()) {
            all = all.United(Covered(call));
            if (call.op == "FillRectangle") {
                EXPECT_FLOAT_EQ(call.rect.width, c.step);
                EXPECT_FLOAT_EQ(call.rect.height, c.step);
                squareTops.push_back(call.rect.y);
            } else if (call.op == "DrawString" && call.text != L"计算结果图例") {
                values.push_back(call.text);
                texts.push_back(Covered(call));
                // Each value on the upper edge of its square, or below the last one.
                const float steps = (call.points[0].y - 90.0f) / c.step;
                EXPECT_NEAR(steps, std::round(steps), 1e-4);
            }
        }
        ASSERT_EQ(squareTops.size(), 12u);
        for (size_t k = 0; k < squareTops.size(); ++k) EXPECT_FLOAT_EQ(squareTops[k], 90.0f + c.step * float(k));
        std::vector<std::wstring> want;
        for (int k = 0; k <= 12; k += c.every) want.push_back(Format(L"%.3f", legend.breaks[k]));
        EXPECT_EQ(values, want);
        for (size_t k = 1; k < texts.size(); ++k) EXPECT_FALSE(texts[k - 1].Overlaps(texts[k])) << k;
        if (c.fits) EXPECT_LE(all.y1, c.h - 5.0 + 1e-3);
        else EXPECT_GT(all.y1, double(c.h));
        // Bounds, by which the zoom keeps the legend's room, is what Draw covers.
        const RectF b = legend.Bounds(g, 600.0f, c.h);
        EXPECT_NEAR(b.x, all.x0, 1e-3);
        EXPECT_NEAR(b.y, all.y0, 1e-3);
        EXPECT_NEAR(b.x + b.width, all.x1, 1e-3);
        EXPECT_NEAR(b.y + b.height, all.y1, 1e-3);
    }
}

}  // namespace
