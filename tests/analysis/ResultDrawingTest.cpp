// The results block in the section view: the chart ranges and chart, the slice picking, the
// anchor force labels, the query-state picture and its one-shot highlights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/CResultData.h"
#include "platform/RecordingGraphics.h"
#include "tests/analysis/FinishedRunFixture.h"

namespace {

CConvert View() {
    CConvert conv;
    conv.blc = 0.1;
    conv.blcFull = 0.1;
    conv.Start = {-2.0, -40.0};
    conv.Screen = {800, 1000};
    return conv;
}

std::vector<std::wstring> Texts(const RecordingGraphics& g) {
    std::vector<std::wstring> out;
    for (const GraphicsCall& c : g.Calls())
        if (c.op == "DrawString") out.push_back(c.text);
    return out;
}

bool HasText(const RecordingGraphics& g, const std::wstring& t) {
    const auto texts = Texts(g);
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

int CountFills(const RecordingGraphics& g, HatchStyle style) {
    int n = 0;
    for (const GraphicsCall& c : g.Calls())
        if (c.op == "FillPolygon" && c.brush.kind == Brush::Kind::Hatch && c.brush.hatch == style) ++n;
    return n;
}

// Two slice lines 20 m high apart, with the given forces on two slices.
void TwoLines(CResultData& r, std::vector<double> dF, std::vector<double> dP = {}) {
    r.sliceLines.assign(2, CTwoPntInfo());
    r.sliceLines[0].groundPoint = CPntStr(0, 25);
    r.sliceLines[0].slipPoint = CPntStr(0, 10);
    r.sliceLines[1].groundPoint = CPntStr(10, 30);
    r.sliceLines[1].slipPoint = CPntStr(10, 10);  // height 30 - 10 = 20
    r.slices.assign(dF.size(), CSliceForceInfo());
    for (size_t i = 0; i < dF.size(); ++i) {
        r.slices[i].dF = dF[i];
        r.slices[i].dP = dP.empty() ? dF[i] : dP[i];
    }
}

}  // namespace

// The ranges by hand: Fmax rounds up to the multiple of 4 above it, Fmin below -0.01 to
// round(fmod(Fmin, 4) + Fmin) - 4, and the extra depth counts the quarter-height grid steps
// of Fmax / 4 that Fmin needs.
TEST(ResultChart, RangesFromTheSliceForces) {
    struct Case {
        const char* what;
        int purpose;
        std::vector<double> dF, dP;
        double fMax, fMin, extra;
    };
    const Case cases[] = {
        // -5: fmod -1, -6 - 4 = -10; 9 -> 8 + 4 = 12; ceil(10 / 3) = 4 quarters of 20 = 20.
        {"smallest -5, largest 9", 0, {9, 3, -5}, {}, 12, -10, 20},
        {"no negative force", 0, {2, 7.5}, {}, 8, 2, 0},
        {"-0.01 is not below", 0, {4, -0.01}, {}, 8, -0.01, 0},
        // Every force -4 or below: the largest would round to 0 (-4) or -4 (-9); the scale
        // stays 4. Fmin -9: fmod -1, -10 - 4 = -14; ceil(14 / 1) = 14 quarters of 20.
        {"every force -4 or below", 0, {-4, -9}, {}, 4, -14, 70},
        {"largest -9", 0, {-9}, {}, 4, -14, 70},
        // A thrust run takes the smaller of dF and dP for Fmin, the largest dF for Fmax.
        {"thrust run, dP lower", 1, {5, 1}, {30, -5}, 8, -10, 25},
        {"factor run ignores dP", 0, {5, 1}, {30, -5}, 8, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CResultData r;
        r.CalPurpose = c.purpose;
        TwoLines(r, c.dF, c.dP);
        ASSERT_TRUE(r.CalcChartRange());
        EXPECT_DOUBLE_EQ(r.chart.fMax, c.fMax);
        EXPECT_DOUBLE_EQ(r.chart.fMin, c.fMin);
        EXPECT_DOUBLE_EQ(r.chart.extra, c.extra);
        EXPECT_DOUBLE_EQ(r.chart.height, 20.0);
        EXPECT_DOUBLE_EQ(r.chart.width, 10.0);
        EXPECT_DOUBLE_EQ(r.chart.originX, 0.0);
        EXPECT_DOUBLE_EQ(r.chart.baseY, 30.0 + 5.0 + c.extra);
    }
}

TEST(ResultChart, FlatSectionAndTooFewLines) {
    CResultData r;
    EXPECT_FALSE(r.CalcChartRange());
    TwoLines(r, {1.0});
    r.sliceLines.pop_back();
    r.chart.fMax = 77.0;
    EXPECT_FALSE(r.CalcChartRange());
    EXPECT_EQ(r.chart.fMax, 77.0);  // nothing changed

    // Ground 2 m above the slip surface: the chart is still 5 m high, its base above the ground.
    TwoLines(r, {1.0});
    r.sliceLines[0].groundPoint.y = 12.0;
    r.sliceLines[1].groundPoint.y = 11.0;
    ASSERT_TRUE(r.CalcChartRange());
    EXPECT_DOUBLE_EQ(r.chart.height, 5.0);
    EXPECT_DOUBLE_EQ(r.chart.baseY, 12.0 + 5.0);
}

// Labels of the grid above and below the zero line, and the curve scaled to the height: with
// every force -4 or below the chart still ends (14 grid steps below the axis) and stays finite.
TEST(ResultChart, DrawsGridLabelsAndCurve) {
    CResultData r;
    TwoLines(r, {9, 3, -5});
    r.sliceLines.insert(r.sliceLines.begin() + 1, CTwoPntInfo());
    r.sliceLines[1].groundPoint = CPntStr(4, 27);
    r.sliceLines[1].slipPoint = CPntStr(4, 12);
    r.sliceLines.insert(r.sliceLines.begin() + 2, CTwoPntInfo());
    r.sliceLines[2].groundPoint = CPntStr(7, 28);
    r.sliceLines[2].slipPoint = CPntStr(7, 11);
    ASSERT_TRUE(r.CalcChartRange());
    CConvert conv;  // 1 m per pixel, Start (0, 0), height 500
    RecordingGraphics g;
    r.DrawChart(g, conv);
    const std::vector<std::wstring> want = {L"0.0", L"3.0", L"6.0", L"9.0", L"12.0", L"-3.0", L"-6.0", L"-9.0", L"-12.0"};
    EXPECT_EQ(Texts(g), want);
    // The dF curve: base 55, height 20, Fmax 12: y = 55 + dF * 20 / 12.
    const GraphicsCall* curve = nullptr;
    for (const GraphicsCall& c : g.Calls())
        if (c.op == "DrawLines" && c.pen.color == 0xFFFF0000) curve = &c;
    ASSERT_NE(curve, nullptr);
    const std::vector<PointF> pts = {{0, 500 - 55.0f}, {4, float(500 - (55 + 9 * 20.0 / 12))},
                                     {7, float(500 - (55 + 3 * 20.0 / 12))}, {10, float(500 - (55 - 5 * 20.0 / 12))}};
    ASSERT_EQ(curve->points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(curve->points[i].x, pts[i].x, 1e-4);
        EXPECT_NEAR(curve->points[i].y, pts[i].y, 1e-4);
    }

    TwoLines(r, {-4, -9});
    ASSERT_TRUE(r.CalcChartRange());
    RecordingGraphics low;
    r.DrawChart(low, conv);
    EXPECT_TRUE(HasText(low, L"-14.0"));
    EXPECT_FALSE(HasText(low, L"-15.0"));
    for (const GraphicsCall& c : low.Calls())
        for (const PointF& p : c.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.op;
}

// The anchor's key names it; the force is per metre of slope (F / PS, a spacing not above 0
// counting as 1); trailing zeros and point go; magenta while the tendon could carry more.
TEST(ResultDrawing, AnchorForceLabels) {
    struct Case {
        int id;
        double F, PS, TC;
        std::wstring text;
        uint32_t colour;
    };
    const Case cases[] = {
        {1, 25.0, 2.0, 30.0, L"锚杆1:F=12.5kN", 0xFFFF00FF},
        {1, 12.0, 0.0, 12.0, L"锚杆1:F=12kN", 0xFF5C2200},
        {4, 12.0, -3.0, 5.0, L"锚杆4:F=12kN", 0xFF5C2200},
        {2, 10.0, 4.0, 20.0, L"锚杆2:F=2.5kN", 0xFFFF00FF},
    };
    for (const Case& c : cases) {
        CResultData r;
        CAnchorResultInfo a;
        a.id = c.id;
        a.F = c.F;
        a.PS = c.PS;
        a.TC = c.TC;
        a.Angle = 200.0;
        a.s = CPntStr(10, 10);
        a.e = CPntStr(0, 6);
        r.anchorResults.push_back(a);
        RecordingGraphics g;
        r.DrawAnchorForces(g, View());
        ASSERT_EQ(Texts(g).size(), 1u);
        EXPECT_EQ(Texts(g)[0], c.text);
        for (const GraphicsCall& call : g.Calls()) {
            if (call.op == "DrawString") {
                EXPECT_EQ(call.brush.color, c.colour) << c.F;
            }
            // Pointing left: turned by -200 - 180 so the text reads left to right.
            if (call.op == "RotateTransform") {
                EXPECT_FLOAT_EQ(call.startAngle, -380.0f);
            }
        }
    }
}

// Below-water polygons first, then above-water, each by key: a point in both gives the lower
// polygon's key. Outside the slice lines' x span, or in no polygon: -1. The pick is kept.
TEST(ResultDrawing, HitTestSlice) {
    CResultData r;
    TwoLines(r, {1.0});
    r.upWaterPolys.emplace(0, std::vector<CPntStr>{{0, 10}, {10, 10}, {10, 20}, {0, 20}});
    r.downWaterPolys.emplace(3, std::vector<CPntStr>{{5, 10}, {10, 10}, {10, 15}, {5, 15}});
    r.downWaterPolys.emplace(1, std::vector<CPntStr>{{0, 10}, {3, 10}, {3, 12}, {0, 12}});
    struct Case {
        CPntStr p;
        int want;
    };
    const Case cases[] = {
        {{7, 12}, 3},     // in lower 3 and upper 0
        {{1, 11}, 1},     // in lower 1 and upper 0
        {{2, 18}, 0},     // upper only
        {{10, 20}, 0},    // on the last line and the upper polygon's corner
        {{-0.5, 15}, -1}, // left of the first line
        {{4, 25}, -1},    // above every polygon
    };
    for (const Case& c : cases) {
        r.selSlice = 99;
        EXPECT_EQ(r.HitTestSlice(c.p), c.want) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.selSlice, c.want);
    }
}

// The finished run in query mode: the critical value, the legend only with more than one
// trial, the centre markers of the shown trials, the anchor label; nothing in the other states.
TEST(ResultDrawing, QueryStatePicture) {
    CResultData r;
    finished_run::Fill(r);
    RecordingGraphics g;
    r.Draw(g, View(), DISP_QUERY);
    EXPECT_TRUE(HasText(g, L"1.184"));
    EXPECT_TRUE(HasText(g, L"计算结果图例"));
    EXPECT_TRUE(HasText(g, L"锚杆1:F=12.5kN"));
    EXPECT_EQ(r.centreMarkers.size(), r.scanArcs.size());
    // The slip line dashed through the 9 slice lines' slip points.
    bool slipLine = false;
    for (const GraphicsCall& c : g.Calls())
        if (c.op == "DrawLines" && c.pen == Pen(0xFFFF0000, 1.0f, DashStyle::Dash) && c.points.size() == 9) slipLine = true;
    EXPECT_TRUE(slipLine);

    // Screened trials get no marker.
    r.SurfaceOption = 2;
    r.DispMostNum = 3;
    RecordingGraphics best;
    r.Draw(best, View(), DISP_QUERY);
    EXPECT_EQ(r.centreMarkers.size(), 3u);

    r.scanArcs.resize(1);
    RecordingGraphics single;
    r.Draw(single, View(), DISP_QUERY);
    EXPECT_FALSE(HasText(single, L"计算结果图例"));
    EXPECT_TRUE(HasText(single, L"1.184"));

    RecordingGraphics calcView;
    r.Draw(calcView, View(), DISP_CALC);
    EXPECT_TRUE(calcView.Calls().empty());
    r.Status = CALC_NONE;
    r.Draw(calcView, View(), DISP_QUERY);
    EXPECT_TRUE(calcView.Calls().empty());
}

// A slice or anchor highlighted from the output pane shows in the next painting only.
TEST(ResultDrawing, HighlightShowsOnce) {
    CResultData r;
    finished_run::Fill(r);
    const int deep = 4;  // a slice with parts above and below the water line
    ASSERT_EQ(r.upWaterPolys.count(deep), 1u);
    ASSERT_EQ(r.downWaterPolys.count(deep), 1u);
    r.selSlice = deep;
    r.selAnchor = 1;
    RecordingGraphics first;
    r.Draw(first, View(), DISP_QUERY);
    EXPECT_EQ(CountFills(first, HatchStyle::ForwardDiagonal), 1);
    EXPECT_EQ(CountFills(first, HatchStyle::DiagonalCross), 1);
    for (const GraphicsCall& c : first.Calls())
        if (c.op == "FillPolygon") {
            EXPECT_EQ(c.brush.hatch == HatchStyle::ForwardDiagonal
                          ? c.brush == Brush(HatchStyle::ForwardDiagonal, 0xC8000000, 0x01000000)
                          : c.brush == Brush(HatchStyle::DiagonalCross, 0xC80000FF, 0x01000000),
                      true);
        }
    bool bonded = false;
    for (const GraphicsCall& c : first.Calls())
        if (c.op == "DrawLine" && c.pen == Pen(0xFFFF0000, 4.0f)) bonded = true;
    EXPECT_TRUE(bonded);
    EXPECT_EQ(r.selSlice, -1);
    EXPECT_EQ(r.selAnchor, -1);

    RecordingGraphics second;
    r.Draw(second, View(), DISP_QUERY);
    EXPECT_EQ(CountFills(second, HatchStyle::ForwardDiagonal) + CountFills(second, HatchStyle::DiagonalCross), 0);
    for (const GraphicsCall& c : second.Calls()) EXPECT_FALSE(c.op == "DrawLine" && c.pen.width == 4.0f);

    // A slice number beyond the slice lines draws nothing and is cleared too.
    r.selSlice = 500;
    RecordingGraphics bad;
    r.Draw(bad, View(), DISP_QUERY);
    EXPECT_EQ(CountFills(bad, HatchStyle::ForwardDiagonal), 0);
    EXPECT_EQ(r.selSlice, -1);
}
