#include "model/CDistLoadData.h"

#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/RecordingGraphics.h"
#include "tests/model/LoadTestSupport.h"

namespace {

CDistLoadInfo Load(double x1, double y1, double q1, double x2, double y2, double q2, double angle = 270.0,
                   int data = 1, int color = 255) {
    CDistLoadInfo d;
    d.x1 = x1;
    d.y1 = y1;
    d.load1 = q1;
    d.x2 = x2;
    d.y2 = y2;
    d.load2 = q2;
    d.angle = angle;
    d.data = data;
    d.color = color;
    return d;
}

void ExpectLoadsNear(const std::map<int, CDistLoadInfo>& got, const std::map<int, CDistLoadInfo>& want,
                     double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (auto g = got.begin(), w = want.begin(); g != got.end(); ++g, ++w) {
        SCOPED_TRACE(w->first);
        EXPECT_EQ(g->first, w->first);
        EXPECT_NEAR(g->second.x1, w->second.x1, tol);
        EXPECT_NEAR(g->second.y1, w->second.y1, tol);
        EXPECT_NEAR(g->second.load1, w->second.load1, tol);
        EXPECT_NEAR(g->second.x2, w->second.x2, tol);
        EXPECT_NEAR(g->second.y2, w->second.y2, tol);
        EXPECT_NEAR(g->second.load2, w->second.load2, tol);
        EXPECT_EQ(g->second.angle, w->second.angle);
        EXPECT_EQ(g->second.color, w->second.color);
        EXPECT_EQ(g->second.data, w->second.data);
        EXPECT_EQ(g->second.i, w->second.i);
    }
}

void ExpectSameLoads(const std::map<int, CDistLoadInfo>& got, const std::map<int, CDistLoadInfo>& want) {
    ExpectLoadsNear(got, want, 0.0);
}

// A data set with every member away from its construction value.
CDistLoadData Filled() {
    CDistLoadData d;
    d.DistLoadListOrigin[2] = Load(100.125, 50.5, 12.5, 104.0, 51.0, 1.0 / 3.0, 300.0, 1, 0x00FF00);
    d.DistLoadListOrigin[9] = Load(130.0, 48.0, 0.0, 129.0, 49.0, 7.0, 270.0, 0, 255);
    d.DistLoadList[1] = Load(0.125, 0.5, 12.5, 4.0, 1.0, 1.0 / 3.0, 300.0, 1, 0x00FF00);
    d.DistLoadList[2] = Load(4.0, 1.0, 7.0, 5.0, 1.0, 7.0, 270.0, 0, 255);
    d.DistLoadList[1].i = 5;
    d.DrawMidArrow = {Arrow(0.5, 1.5, 0.125, 0.5, 0, 0, 0x00FF00), Arrow(4.0, 2.0, 4.0, 1.0)};
    d.DrawSideArrow = {Arrow(0.5, 1.5, 4.5, 1.25, 12.5, 1.0 / 3.0, 0x00FF00)};
    d.drawInfo = false;
    return d;
}

}  // namespace

// ---- fitting -------------------------------------------------------------------------------

// A load becomes one sub-load per segment of its path along the surface, the intensities
// following its linear law along the path's length; keys run on over all loads.
TEST(CDistLoadDataFit, SubLoadsAlongTheSurface) {
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        Line surface;
        std::map<int, CDistLoadInfo> loads;
        std::map<int, CDistLoadInfo> want;
        MessageList msgs;
    };
    // Two segments: (2, 2) → (5, 5) → (8, 5), lengths 3√2 and 3.
    const double L2 = 3 * r2 + 3;
    const double q2at5 = 10 + 30 * 3 * r2 / L2;
    // Three segments: (2, 0) → (4, 0) → (8, 4) → (10, 4), lengths 2, 4√2, 2.
    const double L3 = 4 + 4 * r2;
    // The left end lies off the surface and stays: (-3, 5) → (0, 0) → (6, 0), lengths √34 and 6.
    const double Lc = std::sqrt(34.0) + 6;
    const std::vector<Case> cases = {
        {"two segments", Pts("0 0, 5 5, 10 5"), {{7, Load(2, 2, 10, 8, 5, 40)}},
         {{1, Load(2, 2, 10, 5, 5, q2at5)}, {2, Load(5, 5, q2at5, 8, 5, 40)}}, {}},
        {"descending ends are exchanged with their intensities", Pts("0 0, 5 5, 10 5"),
         {{7, Load(8, 5, 40, 2, 2, 10)}},
         {{1, Load(2, 2, 10, 5, 5, q2at5)}, {2, Load(5, 5, q2at5, 8, 5, 40)}}, {}},
        {"three segments", Pts("0 0, 4 0, 8 4, 12 4"), {{1, Load(2, 0, 0, 10, 4, 30, 200, 1, 9)}},
         {{1, Load(2, 0, 0, 4, 0, 30 * 2 / L3, 200, 1, 9)},
          {2, Load(4, 0, 30 * 2 / L3, 8, 4, 30 * (2 + 4 * r2) / L3, 200, 1, 9)},
          {3, Load(8, 4, 30 * (2 + 4 * r2) / L3, 10, 4, 30, 200, 1, 9)}},
         {}},
        {"keys run on over the loads", Pts("0 0, 5 0, 10 0"),
         {{3, Load(2, 0, 10, 8, 0, 40)}, {5, Load(6, 0, 15, 7, 0, 15)}},
         {{1, Load(2, 0, 10, 5, 0, 25)}, {2, Load(5, 0, 25, 8, 0, 40)}, {3, Load(6, 0, 15, 7, 0, 15)}}, {}},
        {"left part beyond the surface", Pts("0 0, 10 0"), {{1, Load(-3, 5, 0, 6, 0, 11)}},
         {{1, Load(-3, 5, 0, 0, 0, 11 * std::sqrt(34.0) / Lc, 270, 0)},
          {2, Load(0, 0, 11 * std::sqrt(34.0) / Lc, 6, 0, 11)}},
         {L">>注意：左侧部分线荷载出界被剪切"}},
        {"right part beyond the surface", Pts("0 0, 10 0"), {{1, Load(4, 0, 10, 13, 3, 10)}},
         {{1, Load(4, 0, 10, 10, 0, 10)}, {2, Load(10, 0, 10, 13, 3, 10, 270, 0)}},
         {L">>注意：右侧部分线荷载出界被剪切"}},
        {"ends snapped onto one point: no sub-load", Pts("0 0, 10 0"), {{1, Load(5, 0.05, 10, 5, 0.02, 10)}}, {}, {}},
        {"ends snapped, reported", Pts("0 0, 10 0"), {{4, Load(2, 0.5, 10, 6, -0.2, 10)}},
         {{1, Load(2, 0, 10, 6, 0, 10)}},
         {L">>注意：线荷载4左侧端点沿Y轴平移纠正", L">>注意：线荷载4左侧端点沿Y轴平移纠正"}},
        // A vertical load on the step at x 5, entered from its upper end: q1 stays at the top.
        {"vertical load on a step", Pts("0 10, 5 10, 5 0, 10 0"), {{1, Load(5, 8, 10, 5, 2, 40)}},
         {{1, Load(5, 8, 10, 5, 2, 40)}}, {}},
        {"nearly vertical becomes exactly vertical", Pts("0 10, 5 10, 5 0, 10 0"),
         {{1, Load(5.000004, 2, 10, 5, 8, 40)}}, {{1, Load(5.000004, 2, 10, 5.000004, 8, 40)}}, {}},
        {"unplaced load", Pts("0 0, 10 0"), {{1, Load(2, 0, 10, 6, 0, 10, 270, 0)}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDistLoadData d;
        d.DistLoadList = c.loads;
        MessageList msgs;
        d.FitToGround(c.surface, msgs);
        ExpectLoadsNear(d.DistLoadList, c.want, 1e-12);  // a few roundings of lengths and ratios
        EXPECT_EQ(msgs, c.msgs);
        // The intensity at the cut follows the load's law through LoadAtChainage, so both sides agree.
        for (auto it = d.DistLoadList.begin(); it != d.DistLoadList.end() && std::next(it) != d.DistLoadList.end(); ++it) {
            if (it->second.x2 == std::next(it)->second.x1 && it->second.y2 == std::next(it)->second.y1) {
                EXPECT_EQ(it->second.load2, std::next(it)->second.load1);
            }
        }
        // One outline record per placed sub-load.
        size_t placed = 0;
        for (const auto& [key, e] : d.DistLoadList) placed += e.data != 0;
        EXPECT_EQ(d.DrawSideArrow.size(), placed);
    }
}

TEST(CDistLoadDataFit, FewerThanTwoSurfacePointsChangeNothing) {
    CDistLoadData d = Filled();
    MessageList msgs;
    d.FitToGround(Pts("3 3"), msgs);
    ExpectSameLoads(d.DistLoadList, Filled().DistLoadList);
    ExpectSameArrows(d.DrawMidArrow, Filled().DrawMidArrow);
    ExpectSameArrows(d.DrawSideArrow, Filled().DrawSideArrow);
    EXPECT_TRUE(msgs.empty());
}

TEST(CDistLoadDataFit, ToRelativeMovesBothEnds) {
    CDistLoadData d;
    d.DistLoadListOrigin[6] = Load(1000.0000004, 20.0000006, 5, 1003.5, 19.0, 7, 180, 0, 3);
    d.DistLoadList[1] = Load(0, 0, 0, 1, 1, 1);
    d.ToRelative(990.0, 10.0);
    ASSERT_EQ(d.DistLoadList.size(), 1u);
    const CDistLoadInfo& e = d.DistLoadList.at(6);
    EXPECT_NEAR(e.x1, 10.0, 1e-12);
    EXPECT_NEAR(e.y1, 10.000001, 1e-12);  // rounded to the micrometre, halves up
    EXPECT_NEAR(e.x2, 13.5, 1e-12);
    EXPECT_NEAR(e.y2, 9.0, 1e-12);
    EXPECT_EQ(e.load1, 5.0);
    EXPECT_EQ(e.load2, 7.0);
    EXPECT_EQ(e.data, 0);
}

TEST(CDistLoadDataFit, LoadAtChainage) {
    const std::map<int, CDistLoadInfo> list = {{1, Load(0, 0, 10, 4, 0, 30)}, {2, Load(0, 0, 8, 4, 0, 8.000005)}};
    struct Case {
        const char* name;
        int key;
        double s, L, want;
    };
    const Case cases[] = {
        {"start", 1, 0, 4, 10},       {"a quarter", 1, 1, 4, 15},     {"end", 1, 4, 4, 30},
        {"no length", 1, 2, 0, 30},   {"s below 1e-5", 1, 5e-6, 4, 10}, {"uniform within 1e-5", 2, 2, 4, 8},
        {"no such load", 3, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(CDistLoadData::LoadAtChainage(c.key, list, c.s, c.L), c.want);
    }
}

// Arrows every metre from the first end and one at the second end; their lengths interpolate
// log10(q + 2) between the ends; the outline joins the tails of the end arrows.
TEST(CDistLoadDataFit, ArrowLayout) {
    const double a = std::log10(2.0);  // a zero load, and any intensity of -2 or less
    struct Case {
        const char* name;
        CDistLoadInfo sub;
        std::vector<CLoadArrow> mid;
        CLoadArrow side;
    };
    // q 8 gives an arrow of exactly 1 m, q 98 one of 2 m.
    const std::vector<Case> cases = {
        {"uniform, 2.5 m: arrows at 0, 1, 2, 2.5", Load(0, 0, 8, 2.5, 0, 8),
         {Arrow(0, 1, 0, 0), Arrow(1, 1, 1, 0), Arrow(2, 1, 2, 0), Arrow(2.5, 1, 2.5, 0)},
         Arrow(0, 1, 2.5, 1, 8, 8)},
        {"growing, 3 m: arrows at 0, 1, 2, 3", Load(0, 0, 0, 3, 0, 98),
         {Arrow(0, a, 0, 0), Arrow(1, a + (2 - a) / 3, 1, 0), Arrow(2, a + (2 - a) * 2 / 3, 2, 0), Arrow(3, 2, 3, 0)},
         Arrow(0, a, 3, 2, 0, 98)},
        {"-2 at the first end", Load(0, 0, -2, 1, 0, 8), {Arrow(0, a, 0, 0), Arrow(1, 1, 1, 0)},
         Arrow(0, a, 1, 1, -2, 8)},
        {"-7 at the second end", Load(0, 0, 8, 1, 0, -7), {Arrow(0, 1, 0, 0), Arrow(1, a, 1, 0)},
         Arrow(0, 1, 1, a, 8, -7)},
        {"towards +x on a 3-4-5 slope", Load(0, 0, 8, 3, 4, 8, 0, 1, 7),
         {Arrow(-1, 0, 0, 0, 0, 0, 7), Arrow(-0.4, 0.8, 0.6, 0.8, 0, 0, 7), Arrow(0.2, 1.6, 1.2, 1.6, 0, 0, 7),
          Arrow(0.8, 2.4, 1.8, 2.4, 0, 0, 7), Arrow(1.4, 3.2, 2.4, 3.2, 0, 0, 7), Arrow(2, 4, 3, 4, 0, 0, 7)},
         Arrow(-1, 0, 2, 4, 8, 8, 7)},
        {"upwards", Load(0, 0, 8, 1, 0, 8, 90), {Arrow(0, -1, 0, 0), Arrow(1, -1, 1, 0)}, Arrow(0, -1, 1, -1, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDistLoadData d;
        d.DistLoadList[1] = c.sub;
        d.DistLoadList[2] = Load(5, 0, 10, 9, 0, 10, 270, 0);  // inactive: no arrows
        d.LayoutArrows();
        ASSERT_EQ(d.DrawMidArrow.size(), c.mid.size());
        for (size_t i = 0; i < c.mid.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(d.DrawMidArrow[i].from.x, c.mid[i].from.x, 1e-12);  // interpolation roundings
            EXPECT_NEAR(d.DrawMidArrow[i].from.y, c.mid[i].from.y, 1e-12);
            EXPECT_NEAR(d.DrawMidArrow[i].to.x, c.mid[i].to.x, 1e-12);
            EXPECT_NEAR(d.DrawMidArrow[i].to.y, c.mid[i].to.y, 1e-12);
            EXPECT_EQ(d.DrawMidArrow[i].load1, 0.0);
            EXPECT_EQ(d.DrawMidArrow[i].load2, 0.0);
            EXPECT_EQ(d.DrawMidArrow[i].color, c.mid[i].color);
        }
        ASSERT_EQ(d.DrawSideArrow.size(), 1u);
        const CLoadArrow& s = d.DrawSideArrow[0];
        EXPECT_NEAR(s.from.x, c.side.from.x, 1e-12);
        EXPECT_NEAR(s.from.y, c.side.from.y, 1e-12);
        EXPECT_NEAR(s.to.x, c.side.to.x, 1e-12);
        EXPECT_NEAR(s.to.y, c.side.to.y, 1e-12);
        EXPECT_EQ(s.load1, c.side.load1);
        EXPECT_EQ(s.load2, c.side.load2);
        EXPECT_EQ(s.color, c.side.color);
    }

    // A sub-load of no finite length (ends from a corrupt stream) gets its end arrow only instead
    // of arrows every metre without end.
    CDistLoadData corrupt;
    corrupt.DistLoadList[1] = Load(0, 0, 8, std::numeric_limits<double>::infinity(), 0, 8);
    corrupt.LayoutArrows();
    EXPECT_EQ(corrupt.DrawMidArrow.size(), 1u);
    EXPECT_EQ(corrupt.DrawSideArrow.size(), 1u);

    // A sub-load up to 1000 m long keeps its arrow a metre; a longer one gets 1000 arrows evenly
    // spread plus the end one. One arrow a metre over the 2e9 m that valid coordinates allow would
    // take some 100 GB.
    struct Long {
        double length, spacing;
        size_t arrows;
    };
    for (const Long& c : {Long{1000, 1, 1001}, Long{1000.5, 1.0005, 1001}, Long{2500, 2.5, 1001},
                          Long{2e9, 2e6, 1001}}) {
        SCOPED_TRACE(c.length);
        CDistLoadData d;
        d.DistLoadList[1] = Load(0, 0, 8, c.length, 0, 8);
        d.LayoutArrows();
        ASSERT_EQ(d.DrawMidArrow.size(), c.arrows);
        // Interpolated as x1 + (x2 - x1) t / g: a few roundings of the length's size.
        EXPECT_NEAR(d.DrawMidArrow[1].to.x, c.spacing, 1e-12 * c.length);
        EXPECT_NEAR(d.DrawMidArrow[999].to.x, 999 * c.spacing, 1e-12 * c.length);
        EXPECT_EQ(d.DrawMidArrow.back().to.x, c.length);
    }

    // The arrow lengths are exact along the axis directions, and a load the list lacks has none.
    const std::map<int, CDistLoadInfo> list = {{1, Load(0, 0, 8, 2, 0, 8, 180)}};
    const CPntStr tail = CDistLoadData::ArrowTailAt(1, list, 1, 2, 1, 0);
    EXPECT_EQ(tail.x, 2.0);
    EXPECT_EQ(tail.y, 0.0);
    const CPntStr none = CDistLoadData::ArrowTailAt(2, list, 1, 2, 1, 0);
    EXPECT_EQ(none.x, 1.0);
    EXPECT_EQ(none.y, 0.0);
}

// ---- slices --------------------------------------------------------------------------------

// The slice terms against sums worked by hand. Slices between boundaries at x 0, 2, 4, 6, 8 with
// base midpoints at y -2.5, -3, -3, -2.5 unless a case says otherwise; slip circle centre height
// 8, R = 10.
TEST(CDistLoadDataSlices, SliceTermsWorkedByHand) {
    const Line flat = Pts("-5 0, 20 0");
    const Line b = Pts("0 -2, 2 -3, 4 -3, 6 -3, 8 -2", true);
    const double R = 10.0, yc = 8.0;
    struct Case {
        const char* name;
        Line surface, boundaries;
        CDistLoadInfo sub;
        int direction;
        std::vector<LoadTerms> want;  // every other slice stays at zero
    };
    // A trapezoid from (1, 1) with 10 to (5, 3) with 30 (slope 1/2), pushing
    // towards +x, over slices 0 (x 0 … 2) and 1 (x 2 … 6), both with midY -1.5. The cut at x 2
    // lies a quarter along: y 1.5, q 15.
    const Line twoSlices = Pts("0 -1, 2 -2, 6 -1", true);
    const double F0 = (10 + 15) / 2.0 * std::sqrt(1 + 0.25);  // part 1 → 2, mid-height 1.25
    const double F1 = (15 + 30) / 2.0 * std::sqrt(9 + 2.25);  // part 2 → 5, mid-height 2.25
    // A vertical sub-load at x 4 from y 3 down to y 1, 10 and 30: 40 at mid-height 2.
    const Line stepAt4 = Pts("0 3, 4 3, 4 1, 10 1");
    const std::vector<Case> cases = {
        // Uniform 10 kPa down from x 1 to 7 on flat ground: 10 on slice 0, 20 on 1 and 2, 10 on 3.
        {"uniform over four slices", flat, b, Load(1, 0, 10, 7, 0, 10), 0,
         {{0, 10, 0, 0, 0, 0, 0}, {1, 20, 0, 0, 0, 0, 0}, {2, 20, 0, 0, 0, 0, 0}, {3, 10, 0, 0, 0, 0, 0}}},
        // Wholly inside slice 1: the mean 15 over 1 m.
        {"over one slice", flat, b, Load(2.5, 0, 10, 3.5, 0, 20), 0, {{1, 15, 0, 0, 0, 0, 0}}},
        // The part left of the sliced mass acts on nothing: 20 on slice 0, 10 on slice 1.
        {"partly left of the mass", flat, b, Load(-1, 0, 10, 3, 0, 10), 0,
         {{0, 20, 0, 0, 0, 0, 0}, {1, 10, 0, 0, 0, 0, 0}}},
        {"across a boundary", Pts("0 0.5, 1 1, 5 3, 10 3"), twoSlices, Load(1, 1, 10, 5, 3, 30, 0), 0,
         {{0, 0, F0, (8 - 1.25) / R * F0, (8 - 1.25) / R, (1.25 + 1.5) * F0, 1.25 + 1.5},
          {1, 0, F1, (8 - 2.25) / R * F1, (8 - 2.25) / R, (2.25 + 1.5) * F1, 2.25 + 1.5}}},
        {"across a boundary, sliding to +x", Pts("0 0.5, 1 1, 5 3, 10 3"), twoSlices, Load(1, 1, 10, 5, 3, 30, 0), 1,
         {{0, 0, -F0, -(8 - 1.25) / R * F0, (8 - 1.25) / R, -(1.25 + 1.5) * F0, 1.25 + 1.5},
          {1, 0, -F1, -(8 - 2.25) / R * F1, (8 - 2.25) / R, -(2.25 + 1.5) * F1, 2.25 + 1.5}}},
        // On the step at boundary 2 the load stands on the lower, left part: slice 1 (midY -3).
        {"vertical sub-load at a step", stepAt4, b, Load(4, 3, 10, 4, 1, 30, 0), 0,
         {{1, 0, 40, (8 - 2.0) / R * 40, (8 - 2.0) / R, (2 + 3) * 40.0, 2 + 3}}},
        // On the last boundary (x 8) the whole resultant goes to the last slice (midY -2.5).
        {"vertical sub-load on the last boundary", Pts("0 3, 10 3"), b, Load(8, 3, 10, 8, 1, 30, 0), 0,
         {{3, 0, 40, (8 - 2.0) / R * 40, (8 - 2.0) / R, (2 + 2.5) * 40.0, 2 + 2.5}}},
        {"vertical sub-load right of the mass", Pts("0 3, 9 3, 9 1, 10 1"), b, Load(9, 3, 10, 9, 1, 30, 0), 0, {}},
        {"inactive sub-load", flat, b, Load(1, 0, 10, 7, 0, 10, 270, 0), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDistLoadData d;
        d.DistLoadList[1] = c.sub;
        std::vector<CSliceInfo> s = SlicesOn(c.boundaries);
        d.AddSliceForces(c.surface, c.boundaries, c.direction, R, yc, s);
        // The engine's π is 9e-11 short of π: a 40 kN/m force keeps a cross term of a few 1e-9,
        // its moments of a few 1e-8.
        ExpectLoadTerms(s, c.want, 1e-7);
    }
    // The two parts of the trapezoid make up its resultant: mean 20 over √20.
    EXPECT_NEAR(F0 + F1, 20 * std::sqrt(20.0), 1e-12);
}

// Within the sliced mass the slices share out the whole resultant of each sub-load, whatever
// their widths; the terms add to what the slices already hold, and a caller's list shorter than
// the boundaries is never written past its end.
TEST(CDistLoadDataSlices, SlicesShareTheWholeResultant) {
    const Line surface = Pts("0 0, 4 2, 9 2.5, 14 0");
    const Line b = Pts("0 -1, 0.7 -2, 2.9 -3, 3.0 -3.1, 5.55 -3.2, 8.1 -3, 11 -2, 14 -1", true);
    CDistLoadData d;
    d.DistLoadList[1] = Load(0.5, 0.25, 5, 4, 2, 35);
    d.DistLoadList[2] = Load(4, 2, 35, 9, 2.5, 12);
    d.DistLoadList[3] = Load(9, 2.5, 12, 13.5, 0.25, 0);
    double want = 0;
    for (const auto& [key, e] : d.DistLoadList)
        want += (e.load1 + e.load2) / 2 * std::hypot(e.x2 - e.x1, e.y2 - e.y1);
    std::vector<CSliceInfo> s = SlicesOn(b);
    s[2].Pv = 100.0;
    d.AddSliceForces(surface, b, 0, -1.0, 0.0, s);
    double sum = -100.0;
    for (const CSliceInfo& r : s) {
        sum += r.Pv;
        EXPECT_EQ(r.MPhc, 0.0);  // polyline surface
    }
    EXPECT_NEAR(sum, want, 1e-9);  // sums of some twenty terms near 100

    std::vector<CSliceInfo> two = SlicesOn(b);
    two.resize(2);
    d.AddSliceForces(surface, b, 0, -1.0, 0.0, two);
    std::vector<CSliceInfo> none;
    d.AddSliceForces(surface, b, 0, -1.0, 0.0, none);
    d.AddSliceForces(surface, Pts("0 -1"), 0, -1.0, 0.0, two);
    EXPECT_NEAR(two[0].Pv + two[1].Pv, s[0].Pv + s[1].Pv, 1e-12);
}

// ---- data.xml ------------------------------------------------------------------------------

TEST(CDistLoadDataXml, WritesTheSectionInOrder) {
    ptree tree;
    Filled().ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);
    EXPECT_NE(text.find("<DistLoad><drawInfo>false</drawInfo><DistLoadListOrigin num=\"2\">"
                        "<Info key=\"2\" i=\"1\" data=\"1\" x1=\"100.125000\" y1=\"50.500000\" load1=\"12.500000\" "
                        "x2=\"104.000000\" y2=\"51.000000\" load2=\"0.333333\" angle=\"300.000000\" color=\"65280\"/>"),
              std::string::npos)
        << text;
    // "i" holds key - 1, whatever the field i holds.
    EXPECT_NE(text.find("<DistLoadList num=\"2\"><Info key=\"1\" i=\"0\" data=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<DrawMidArrow num=\"2\"><Info fromX=\"0.500000\" fromY=\"1.500000\" toX=\"0.125000\" "
                        "toY=\"0.500000\" color=\"65280\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<DrawSideArrow num=\"1\"><Info fromX=\"0.500000\" fromY=\"1.500000\" toX=\"4.500000\" "
                        "toY=\"1.250000\" load1=\"12.500000\" load2=\"0.333333\" color=\"65280\"/></DrawSideArrow>"
                        "</DistLoad>"),
              std::string::npos)
        << text;
}

// Written, read back and written again: the same text; the field i comes back as key - 1.
TEST(CDistLoadDataXml, RoundTrip) {
    ptree tree;
    Filled().ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);

    CDistLoadData d;
    d.selected = 3;
    ptree parsed = ParseXml(text);
    d.ReadWriteXml(parsed, true);
    CDistLoadData want = Filled();
    for (auto* list : {&want.DistLoadListOrigin, &want.DistLoadList})
        for (auto& [key, e] : *list) {
            e.load2 = std::round(e.load2 * 1e6) / 1e6;  // "%f"
            e.i = key - 1;
        }
    want.DrawSideArrow[0].load2 = std::round(want.DrawSideArrow[0].load2 * 1e6) / 1e6;
    ExpectSameLoads(d.DistLoadListOrigin, want.DistLoadListOrigin);
    ExpectSameLoads(d.DistLoadList, want.DistLoadList);
    ExpectSameArrows(d.DrawMidArrow, want.DrawMidArrow);
    ExpectSameArrows(d.DrawSideArrow, want.DrawSideArrow);
    EXPECT_FALSE(d.drawInfo);
    EXPECT_EQ(d.selected, 3);

    ptree again;
    d.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

TEST(CDistLoadDataXml, ReadDefaultsAndKeyRepair) {
    ptree tree = ParseXml(
        "<Korvane><DistLoad>"
        "<DistLoadListOrigin><Info key=\"600\" x1=\"3\"/><Info key=\"0\"/><Info key=\"7\" load2=\"4\"/>"
        "</DistLoadListOrigin>"
        "<DistLoadList><Info x2=\"2\"/></DistLoadList>"
        "<DrawMidArrow><Info/></DrawMidArrow><DrawSideArrow><Other/><Info toY=\"1\"/></DrawSideArrow>"
        "</DistLoad></Korvane>");
    CDistLoadData d = Filled();
    d.ReadWriteXml(tree, true);
    EXPECT_TRUE(d.drawInfo);
    auto def = [](double x1, double x2, double q2) {
        CDistLoadInfo e = Load(x1, 0, 0, x2, 0, q2, 270, 0, 255);
        e.i = 1;
        return e;
    };
    // Keys 0, 7 and 600 become 1, 2 and 3; the single sub-load keeps its key 0.
    ExpectSameLoads(d.DistLoadListOrigin, {{1, def(0, 0, 0)}, {2, def(0, 0, 4)}, {3, def(3, 0, 0)}});
    ExpectSameLoads(d.DistLoadList, {{0, def(0, 2, 0)}});
    ExpectSameArrows(d.DrawMidArrow, {CLoadArrow()});
    ExpectSameArrows(d.DrawSideArrow, {Arrow(0, 0, 0, 1)});
}

TEST(CDistLoadDataXml, MissingListFailsTheRead) {
    for (const char* missing : {"DistLoadListOrigin", "DistLoadList", "DrawMidArrow", "DrawSideArrow"}) {
        SCOPED_TRACE(missing);
        ptree tree;
        Filled().ReadWriteXml(tree, false);
        tree.get_child("Korvane.DistLoad").erase(missing);
        CDistLoadData d;
        EXPECT_THROW(d.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
    }
}

// ---- undo record ---------------------------------------------------------------------------

class CDistLoadDataSnapshot : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.CreateTemporary()); }
    CArchiveFile file;
};

TEST_F(CDistLoadDataSnapshot, RestoresExactlyWhatItStores) {
    CDistLoadData before = Filled();
    before.DrawMidArrow[0].load1 = 4.0;  // a mid arrow's loads are not part of the record
    before.DrawSideArrow[0].to.id = 3;
    before.StoreSnapshot(file, 0);
    // Per list: count, per load key, data, 7 doubles, color; mid arrows 4 doubles and color;
    // outline records 6 doubles and color.
    const uint64_t load = 4 + 4 + 7 * 8 + 4;
    EXPECT_EQ(file.GetPosition(), uint64_t(2 * (4 + 2 * load) + (4 + 2 * (4 * 8 + 4)) + (4 + 6 * 8 + 4)));

    CDistLoadData d;
    d.selected = 2;
    d.DistLoadList[8] = Load(1, 1, 1, 2, 2, 2);
    d.LoadSnapshot(file, 0);
    CDistLoadData want = Filled();
    want.DistLoadList[1].i = 0;  // i is not part of the record
    ExpectSameLoads(d.DistLoadListOrigin, want.DistLoadListOrigin);
    ExpectSameLoads(d.DistLoadList, want.DistLoadList);  // binary: 1/3 comes back exactly
    ExpectSameArrows(d.DrawMidArrow, want.DrawMidArrow);
    ExpectSameArrows(d.DrawSideArrow, want.DrawSideArrow);
    EXPECT_TRUE(d.drawInfo);
    EXPECT_EQ(d.selected, 2);
}

TEST_F(CDistLoadDataSnapshot, ShortRecordChangesNothing) {
    Filled().StoreSnapshot(file, 0);
    std::filesystem::resize_file(file.GetFilePath(), file.GetPosition() - 4);
    CDistLoadData d;
    d.DistLoadListOrigin[1] = Load(1, 2, 3, 4, 5, 6);
    EXPECT_THROW(d.LoadSnapshot(file, 0), CArchiveEofException);
    ExpectSameLoads(d.DistLoadListOrigin, {{1, Load(1, 2, 3, 4, 5, 6)}});
    EXPECT_TRUE(d.DistLoadList.empty());
    EXPECT_TRUE(d.DrawMidArrow.empty());
    EXPECT_TRUE(d.DrawSideArrow.empty());
}

// ---- imports -------------------------------------------------------------------------------

TEST(CDistLoadDataImport, ArchiveWritesTheFlaggedItems) {
    CArchive out;
    out << int32_t(3) << int32_t(1) << 1.0 << 2.0 << 3.0 << 4.0 << int32_t(0) << int32_t(-1) << 5.0 << 6.0 << 7.0
        << 8.0 << int32_t(77);
    CArchive in(out.Bytes());
    CDistLoadData d;
    d.DistLoadListOrigin[3] = Load(0, 0, 15, 0, 0, 25, 180, 0, 0x00FF00);
    MessageList msgs;
    EXPECT_TRUE(d.ImportArchive(in, msgs));
    EXPECT_EQ(msgs, MessageList{L">>线荷载导入2个"});
    ExpectSameLoads(d.DistLoadListOrigin,
                    {{1, Load(1, 2, 20, 3, 4, 20)}, {3, Load(5, 6, 15, 7, 8, 25, 180, 1, 0x00FF00)}});
    EXPECT_EQ(in.ReadInt32(), 77);


    // A refused section changes nothing; one ending inside its items changes no load.
    CArchive cut;
    cut << int32_t(0) << int32_t(2) << int32_t(1) << 1.0 << 2.0 << 3.0 << 4.0 << int32_t(1) << 5.0;
    CArchive cutIn(cut.Bytes());
    CDistLoadData e;
    msgs.clear();
    EXPECT_FALSE(e.ImportArchive(cutIn, msgs));
    EXPECT_THROW(e.ImportArchive(cutIn, msgs), CArchiveEofException);
    EXPECT_TRUE(e.DistLoadListOrigin.empty());
    EXPECT_TRUE(msgs.empty());
}

TEST(CDistLoadDataImport, PastedLinesBecomeLoadsBelowKey1000) {
    CDistLoadData d;
    d.DistLoadListOrigin[997] = Load(0, 0, 5, 1, 1, 5);
    MessageList msgs;
    // An empty polyline has no end to put a load at and uses no key.
    EXPECT_TRUE(d.ImportPolyline({Pts("1 5, 2 3, 9 9, 4 1"), {}, Pts("7 2, 3 2"), Pts("0 0, 1 1")}, msgs));
    EXPECT_EQ(msgs, (MessageList{L">>导入线荷载2个", L">>注意：编号最多到999，其余1个线荷载未导入"}));
    ExpectSameLoads(d.DistLoadListOrigin,
                    {{997, Load(0, 0, 5, 1, 1, 5)}, {998, Load(1, 5, 20, 4, 1, 20)}, {999, Load(7, 2, 20, 3, 2, 20)}});
    msgs.clear();
    EXPECT_FALSE(d.ImportPolyline({Pts("0 0, 1 1")}, msgs));
    EXPECT_EQ(msgs, (MessageList{L">>导入线荷载0个", L">>注意：编号最多到999，其余1个线荷载未导入"}));
}

// ---- drawing -------------------------------------------------------------------------------

// Model (x, y) relative is drawn at (10 x, 500 - 10 y); the data origin is (100, 50).
class CDistLoadDataDraw : public ::testing::Test {
protected:
    void SetUp() override {
        conv.blc = conv.blcFull = 0.1;
        conv.Screen = {300, 500};
        conv.DataOrigin = CPntStr(100, 50);
        d.DrawMidArrow = {Arrow(2, 1.5, 2, 0)};
        d.DrawSideArrow = {Arrow(2, 1.5, 6, 2, 12.5, 20)};
        d.DistLoadListOrigin[3] = Load(102, 51, 10, 105, 50, 10);
    }
    std::vector<std::string> Picture() const {
        return {"DrawLine pen(FFFF0000 w1 solid) (20,485) (20,500)", "DrawLine pen(FFFF0000 w1 solid) (20,500) (23,490)",
                "DrawLine pen(FFFF0000 w1 solid) (20,500) (17,490)", "DrawLine pen(FFFF0000 w1 solid) (20,485) (60,480)"};
    }
    std::vector<std::string> Drawn() {
        RecordingGraphics g;
        d.Draw(g, conv);
        return g.Lines();
    }
    CConvert conv;
    CDistLoadData d;
};

// Each intensity stands centred on its end, its top one line height (1.15 × 16 px) above it.
TEST_F(CDistLoadDataDraw, ArrowsOutlineAndIntensities) {
    std::vector<std::string> want = Picture();
    want.push_back(R"(DrawString "12.5kPa" font(Arial 12pt) brush(solid FFFF0000) at (20,466.6) align(center,near))");
    want.push_back(R"(DrawString "20kPa" font(Arial 12pt) brush(solid FFFF0000) at (60,461.6) align(center,near))");
    EXPECT_EQ(Drawn(), want);

    d.drawInfo = false;
    EXPECT_EQ(Drawn(), Picture());
}

// The highlight marks the load as entered, made relative to the data origin, once.
TEST_F(CDistLoadDataDraw, HighlightShowsOnce) {
    d.drawInfo = false;
    d.selected = 3;
    std::vector<std::string> want = Picture();
    for (const char* line : {"(14,490) (26,490)", "(20,496) (20,484)", "(44,500) (56,500)", "(50,506) (50,494)",
                             "(20,490) (50,500)"})
        want.push_back(std::string("DrawLine pen(FF0000FF w2 solid) ") + line);
    EXPECT_EQ(Drawn(), want);
    EXPECT_EQ(d.selected, -1);
    EXPECT_EQ(Drawn(), Picture());

    d.selected = 1;  // no such entered load
    EXPECT_EQ(Drawn(), Picture());
    EXPECT_EQ(d.selected, 1);
}
