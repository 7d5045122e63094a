// Slicing of trial slip surfaces: entry, exit and division points of a circle, the slice
// boundaries along a circle or a given polyline, and the calculation frame that the soil look-up
// of every slice relies on. Sections are entered and re-based as a user's are; the tables give
// entered coordinates (see SectionTestSupport.h).
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "model/CMySlide.h"
#include "platform/ParallelFor.h"
#include "tests/analysis/ExampleSections.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

using namespace section_test;

// The circle of the slicing tests: centre (10, 3), radius 3.75, so it leaves the ground y = 0 at
// x = 10 ± 2.25 (a 2.25-3-3.75 triangle): a chord of 4.5. Tables give x as offsets from the
// centre's x.
constexpr double kCx = 10.0, kCy = 3.0, kR = 3.75;

double LowerCircleY(double dx) { return kCy - std::sqrt(kR * kR - dx * dx); }

// A circle about the tests' centre, handed over relative as the search does; startDx and endDx
// are the stored entry and exit the span modes read.
CScanArcInfo TestCircle(double cx = kCx, double cy = kCy, double r = kR, double startDx = 0,
                        double endDx = 0) {
    return Circle(cx + kShift, cy + kShift, r, kCx + startDx + kShift, kCx + endDx + kShift);
}

// Flat ground y = 0 from x = 0 to 20, outline bottom at y = -5; soil regions side by side,
// divided by vertical soil lines at the centre's x plus `dividers`.
bool MakeVerticalLayers(CMySlide& s, const std::vector<double>& dividers) {
    std::vector<Line> lines;
    for (double dx : dividers) lines.push_back({CPntStr(kCx + dx, -5), CPntStr(kCx + dx, 0)});
    return EnterSection(s, Pts("0 0, 20 0"), lines) &&
           s.m_soilPolygon.m_polygons.size() == dividers.size() + 1;
}

TEST(IntersectArcGround, EntryDivisionsAndExit) {
    struct Case {
        const char* name;
        const char* surface;
        CScanArcInfo arc;
        int sliceNum, mode;
        int expectedCount;  // points; their ids run 0 .. count - 1
        double entryDx, exitDx, entryY, exitY;
    };
    // A trench with vertical walls 0.5 either side of the centre cuts the circle there.
    const char* const trench = "0 0, 9.5 0, 9.5 -10, 10.5 -10, 10.5 0, 20 0";
    const double wallY = LowerCircleY(0.5);
    const Case cases[] = {
        // 4.5 / 30 = 0.15 is below 0.2: 5 slices per whole metre, 20 of 0.225.
        {"30 wanted, chord 4.5: 20 of 0.225", "0 0, 20 0", TestCircle(), 30, 0, 21, -2.25, 2.25, 0,
         0},
        {"10 wanted, chord 4.5: 10 of 0.45", "0 0, 20 0", TestCircle(), 10, 0, 11, -2.25, 2.25, 0,
         0},
        // Two equally wide pairs either side of the trench: the widest-pair mode keeps the left
        // one, whose 1.75 m chord gives 5 slices; the middle mode takes the pair round 1.5.
        {"trench, widest pair", trench, TestCircle(), 30, ARCSPAN_WIDEST, 6, -2.25, -0.5, 0, wallY},
        {"trench, pair round the stored middle", trench, TestCircle(kCx, kCy, kR, 1.0, 2.0), 30,
         ARCSPAN_HAS_MID, 6, 0.5, 2.25, wallY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(EnterSection(s, Pts(c.surface)));
        s.m_setting.SliceNum = c.sliceNum;
        std::vector<CPntStr> out = Pts("7 7, 8 8");  // stale contents must go
        ASSERT_EQ(s.IntersectArcGround(c.arc, &out, c.mode), RET_OK);
        ASSERT_EQ(static_cast<int>(out.size()), c.expectedCount);
        const int n = c.expectedCount - 1;
        const double width = (c.exitDx - c.entryDx) / n;
        for (int i = 0; i <= n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(out[i].id, i);
            // Crossings are solved on the segments, division points stepped: both to rounding.
            const double dx = c.entryDx + i * width;
            EXPECT_NEAR(out[i].x, kShift + kCx + dx, 1e-12);
            const double y = i == 0 ? c.entryY : i == n ? c.exitY : LowerCircleY(dx);
            EXPECT_NEAR(out[i].y, kShift + y, 1e-12);
        }
    }
}

TEST(IntersectArcGround, ShortChordsAndMisses) {
    struct Case {
        const char* name;
        CScanArcInfo arc;
        CalReturnCode rc;
        int count;
    };
    const Case cases[] = {
        // Chord 0.8 (crossings at ±0.4): 0.8 / 30 is too narrow and 5 × 0 slices leave the
        // entry and exit alone, both numbered 0 until the boundaries are cut.
        {"chord 0.8: one slice", TestCircle(kCx, 0.3, 0.5), RET_OK, 2},
        {"chord 0.4: too small", TestCircle(kCx, 0.15, 0.25), RET_SURFACE_TOO_SMALL, 0},
        {"circle above the ground", TestCircle(kCx, 10, 2), RET_NO_INTERSECTION, 0},
        {"circle inside the body", TestCircle(kCx, -3, 1), RET_NO_INTERSECTION, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(EnterSection(s, Pts("0 0, 20 0")));
        s.m_setting.SliceNum = 30;
        std::vector<CPntStr> out = Pts("7 7");
        EXPECT_EQ(s.IntersectArcGround(c.arc, &out, ARCSPAN_WIDEST), c.rc);
        ASSERT_EQ(static_cast<int>(out.size()), c.count);
        for (const CPntStr& p : out) EXPECT_EQ(p.id, 0);
        if (c.count == 2) {
            EXPECT_NEAR(out[0].x, kShift + kCx - 0.4, 1e-12);
            EXPECT_NEAR(out[1].x, kShift + kCx + 0.4, 1e-12);
        }
    }
    CMySlide s;
    ASSERT_TRUE(EnterSection(s, Pts("0 0, 20 0")));
    EXPECT_EQ(s.IntersectArcGround(TestCircle(), nullptr, ARCSPAN_WIDEST), RET_FAILED);
}

// y of the slip polyline at dx: the chord between the division points around it, worked from
// the circle (the tests' circle with SliceNum 10: division points every 0.45 from -2.25).
double ChordY(double dx) {
    const double x0 = -2.25 + 0.45 * std::floor((dx + 2.25) / 0.45);
    const double y0 = LowerCircleY(x0), y1 = LowerCircleY(x0 + 0.45);
    return y0 + (y1 - y0) * (dx - x0) / 0.45;
}

TEST(CutSlices, CircleBoundariesAroundSoilCrossings) {
    struct Case {
        const char* name;
        std::vector<double> dividers;  // vertical soil boundaries
        std::vector<double> dxs;       // expected boundaries
    };
    // Division points every 0.45; a clearance of 0.2 × 0.45 = 0.09 around each crossing.
    const Case cases[] = {
        {"no soil crossing: entry, divisions, exit", {},
         {-2.25, -1.8, -1.35, -0.9, -0.45, 0, 0.45, 0.9, 1.35, 1.8, 2.25}},
        {"crossing clear of the divisions adds a boundary", {0.2},
         {-2.25, -1.8, -1.35, -0.9, -0.45, 0, 0.2, 0.45, 0.9, 1.35, 1.8, 2.25}},
        {"division 0.05 from a crossing gives way to it", {0.05},
         {-2.25, -1.8, -1.35, -0.9, -0.45, 0.05, 0.45, 0.9, 1.35, 1.8, 2.25}},
        // -0.9 lies 0.07 from the crossing at -0.97 and goes; the two crossings lie 0.03 apart
        // in x and about 0.01 in y and merge into the left one.
        {"close crossings merge into the smaller x", {-1.0, -0.97},
         {-2.25, -1.8, -1.35, -1.0, -0.45, 0, 0.45, 0.9, 1.35, 1.8, 2.25}},
        // 0.03 from the exit in x and 0.02 in y: the crossing becomes the last boundary.
        {"crossing next to the exit replaces it", {2.22},
         {-2.25, -1.8, -1.35, -0.9, -0.45, 0, 0.45, 0.9, 1.35, 1.8, 2.22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeVerticalLayers(s, c.dividers));
        s.m_setting.SliceNum = 10;
        std::vector<CPntStr> pts;
        ASSERT_EQ(s.IntersectArcGround(TestCircle(), &pts, ARCSPAN_WIDEST), RET_OK);
        const std::vector<CPntStr> arcPoints = pts;
        ASSERT_EQ(s.CutSlices(&pts, true), RET_OK);
        ASSERT_EQ(pts.size(), c.dxs.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            SCOPED_TRACE(i);
            const double dx = c.dxs[i];
            EXPECT_EQ(pts[i].id, static_cast<int>(i));
            // Crossings solved on the chords, entered lines re-based: rounding.
            EXPECT_NEAR(pts[i].x, kShift + kCx + dx, 1e-9);
            bool isArcPoint = false;
            for (const CPntStr& a : arcPoints) isArcPoint |= std::fabs(a.x - pts[i].x) < 1e-9;
            // Entry, exit and division points lie on the circle; crossings on its chords.
            EXPECT_NEAR(pts[i].y, kShift + (isArcPoint ? LowerCircleY(dx) : ChordY(dx)), 1e-9);
        }
    }
}

// A given polyline through the two-layer section: boundaries at its vertices and where it crosses
// the layer boundary (y 6) and a water table of 3 points (y 8); SliceNum plays no part.
TEST(CutSlices, PolylineAtVerticesAndCrossingsOnly) {
    struct Case {
        const char* name;
        const char* polyline;
        const char* water;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"vertices, layer and water crossings", "2 10, 8 4, 12 4, 18 10", "0 8, 10 8, 20 8",
         {2, 4, 6, 8, 12, 14, 16, 18}},
        {"a water table of 2 points adds none", "2 10, 8 4, 12 4, 18 10", "0 8, 20 8",
         {2, 6, 8, 12, 14, 18}},
        {"a vertex 0.03 after another merges into it", "2 10, 8 4, 8.03 4.01, 12 4, 18 10",
         "0 8, 10 8, 20 8", {2, 4, 6, 8, 12, 14, 16, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeTwoLayerSection(s));
        s.m_water.OriginPoints = Pts(c.water);
        MessageList msgs;
        s.RebaseWaterChain(msgs);
        ASSERT_TRUE(SetSoilAt(s, 10, 8, 1) && SetSoilAt(s, 10, 3, 2));
        s.m_setting.SliceNum = 30;
        EnterPolylineSurface(s, Pts(c.polyline));
        std::vector<CPntStr> pts = s.m_surface.SurfacePoint;
        ASSERT_EQ(s.CutSlices(&pts, false), RET_OK);
        ASSERT_EQ(pts.size(), c.xs.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pts[i].id, static_cast<int>(i));
            EXPECT_NEAR(pts[i].x, kShift + c.xs[i], 1e-12);
            // On the polyline: falling 1:1 to y 4 at x 8, flat, rising 1:1 from x 12.
            const double x = c.xs[i];
            EXPECT_NEAR(pts[i].y, kShift + (x <= 8 ? 12 - x : (x >= 12 ? x - 8 : 4)), 1e-12);
        }
    }
}

TEST(CutSlices, RefusesWhatLeavesNoSlice) {
    struct Case {
        const char* name;
        const char* polyline;
        bool withDivisions;
    };
    const Case cases[] = {
        {"two vertices within 0.05 inside one soil", "5 3, 5.03 3.02", false},
        {"one point", "5 3", false},
        {"nothing", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeTwoLayerSection(s));
        const std::vector<CPntStr> before = Rel(Pts(c.polyline, true));
        std::vector<CPntStr> pts = before;
        EXPECT_EQ(s.CutSlices(&pts, c.withDivisions), RET_SURFACE_TOO_SMALL);
        ExpectSamePoints(pts, before);
    }
    CMySlide s;
    EXPECT_EQ(s.CutSlices(nullptr, true), RET_FAILED);
}

double Area(const GeoPolygon& p) { return boost::geometry::area(p); }

// Surface from (0, 10) down to (20, 0) and on to (30, 0): outline bottom 5 below the lowest point,
// so the frame runs from -5.5 to 10.5, 16 m high, over the 30 m of the surface.
TEST(BuildCalcFrame, FrameAndRegionsAboveAndBelowWater) {
    struct Case {
        const char* name;
        const char* water;
        double above, below;  // areas worked from the frame and the water level
    };
    const Case cases[] = {
        {"water at y 2", "0 2, 30 2", 30 * 8.5, 30 * 7.5},
        {"no water table: the whole frame lies above", "", 30 * 16.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(EnterSection(s, Pts("0 10, 10 10, 20 0, 30 0"), {}, Pts(c.water)));
        ASSERT_TRUE(s.BuildCalcFrame());
        EXPECT_DOUBLE_EQ(s.m_frameTop, kShift + 10.5);
        EXPECT_DOUBLE_EQ(s.m_frameBottom, kShift - 5.5);
        // The body: 10 m wide of 15 m, the 1:1 slope's trapezoid, 10 m wide of 5 m. Areas
        // of exact coordinates near 100: rounding.
        EXPECT_NEAR(Area(s.m_slopeGeo.m_body), 150 + 100 + 50, 1e-9);
        EXPECT_NEAR(Area(s.m_slopeGeo.m_aboveWater), c.above, 1e-9);
        EXPECT_NEAR(Area(s.m_slopeGeo.m_belowWater), c.below, 1e-9);
    }
}

TEST(BuildCalcFrame, RefusalsLeaveNoRunnableModel) {
    {
        SCOPED_TRACE("no slope surface: nothing changes");
        CMySlide s;
        s.m_frameTop = 7.0;
        s.m_frameBottom = -7.0;
        EXPECT_FALSE(s.BuildCalcFrame());
        EXPECT_FALSE(s.PrepareSlopeGeo());
        EXPECT_EQ(s.m_frameTop, 7.0);
        EXPECT_EQ(s.m_frameBottom, -7.0);
    }
    {
        SCOPED_TRACE("a water point that is not a number");
        CMySlide s;
        ASSERT_TRUE(MakeTwoLayerSection(s));
        s.m_water.Points[1].y = std::numeric_limits<double>::quiet_NaN();
        EXPECT_FALSE(s.BuildCalcFrame());
        EXPECT_FALSE(s.PrepareSlopeGeo());
    }
    {
        SCOPED_TRACE("no soil region");
        CMySlide s;
        ASSERT_TRUE(MakeTwoLayerSection(s));
        s.m_soilPolygon.m_polygons.clear();
        EXPECT_FALSE(s.PrepareSlopeGeo());
        EXPECT_TRUE(s.m_slopeGeo.m_pieces.empty());
    }
}

TEST(PrepareSlopeGeo, RebuildsThePiecesFromScratch) {
    CMySlide s;
    ASSERT_TRUE(MakeTwoLayerSection(s));
    // Soil 1 above and below the water table, soil 2 wholly below it: three pieces, every time.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(s.PrepareSlopeGeo());
        EXPECT_EQ(s.m_slopeGeo.m_pieces.size(), 3u);
        EXPECT_EQ(s.m_slopeGeo.m_soilRegions.size(), 2u);
        EXPECT_DOUBLE_EQ(s.m_frameTop, kShift + 10.5);
        EXPECT_DOUBLE_EQ(s.m_frameBottom, kShift - 0.5);
    }
}

// The most boundaries a run of the section can make holds every slicing of its search: circles of
// many centres and radii through a soil line that zigzags about one of them (crossing it at every
// segment, as a pasted line can) and a water table of many points zigzagging across them all, and a
// polyline slip surface that zigzags across the same lines. A bound below any of them would drop a
// run's results at the save.
TEST(MostSliceBoundaries, HoldsEverySlicingOfTheSection) {
    // Its points 0.064 apart in x, beyond the distance at which boundaries merge.
    Line zigzag{CPntStr(0, -2)};
    for (int i = 0; i < 70; ++i) {
        const double x = kCx - 2.2 + 4.4 * i / 69;
        zigzag.emplace_back(x, LowerCircleY(x - kCx) + (i % 2 ? 0.05 : -0.05));
    }
    zigzag.emplace_back(20, -2);
    Line water;
    for (int i = 0; i < 300; ++i) water.emplace_back(20.0 * i / 299, -0.5 + (i % 2 ? 0.3 : -0.3));
    CMySlide s;
    ASSERT_TRUE(EnterSection(s, Pts("0 0, 20 0"), {zigzag}, water));
    s.m_setting.SliceNum = 30;
    const std::uint64_t circles = s.MostSliceBoundaries();
    std::size_t most = 0;
    std::vector<CPntStr> points;
    for (double dx = -1.0; dx <= 1.0; dx += 0.25) {
        for (double dy = -0.5; dy <= 2.0; dy += 0.25) {
            for (double dr = -0.5; dr <= 1.0; dr += 0.25) {
                if (s.IntersectArcGround(TestCircle(kCx + dx, kCy + dy, kR + dr), &points, 0) != RET_OK) continue;
                ASSERT_EQ(s.CutSlices(&points, true), RET_OK);
                most = std::max(most, points.size());
                ASSERT_LE(points.size(), circles) << dx << " " << dy << " " << dr;
            }
        }
    }
    EXPECT_GT(most, 60u);  // the premise: the crossings, far beyond the 30 divisions

    Line polyline{CPntStr(kCx - 2.5, 1)};
    for (int i = 0; i < 200; ++i) polyline.emplace_back(kCx - 2.0 + 4.0 * i / 199, -0.75 + (i % 2 ? 0.6 : -0.6));
    polyline.emplace_back(kCx + 2.5, 1);
    EnterPolylineSurface(s, polyline);
    points = s.m_surface.SurfacePoint;
    ASSERT_EQ(s.CutSlices(&points, false), RET_OK);
    EXPECT_GT(points.size(), 300u);
    EXPECT_LE(points.size(), s.MostSliceBoundaries());
}


// The y of an entered line at x, the line's ends held level beyond them.
double SlicingTestLineY(const std::vector<CPntStr>& line, double x) {
    if (x <= line.front().x) return line.front().y;
    for (size_t i = 1; i < line.size(); ++i) {
        if (x <= line[i].x) {
            const CPntStr& a = line[i - 1];
            const CPntStr& b = line[i];
            return b.x == a.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return line.back().y;
}

// The polyline sample under a water table of 161 points, left to right, wavering 0.3 m about its
// slip surface wherever that lies 0.5 m or more below the ground (about the ground less 0.5 m
// elsewhere): nearly every segment of the table crosses the slip surface. The run of the section
// cuts the surface at every crossing as well as at its vertices and soil lines, and the most
// boundaries the section gives holds its slices, or a save would drop the run's results.
TEST(MostSliceBoundaries, HoldsAPolylineRunUnderAWaterTableThatCrossesIt) {
    CMySlide s;
    ASSERT_TRUE(ReadExample("weak_layer_polyline", s));
    ASSERT_EQ(s.m_setting.SurfaceType, SURFACE_POLYLINE);
    std::vector<CPntStr> slip;
    for (const CPlineSurfInfo& v : s.m_surface.SurfaceInfo) slip.push_back(v.OriginPoint);
    const std::vector<CPntStr> ground = s.m_ground.OriginPoints;
    std::vector<CPntStr> water;
    for (int i = 0; i <= 160; ++i) {
        const double x = ground.front().x + (ground.back().x - ground.front().x) * i / 160;
        const double y = std::min(SlicingTestLineY(slip, x), SlicingTestLineY(ground, x) - 0.5);
        water.emplace_back(x, y + (i % 2 ? 0.3 : -0.3));
    }
    s.m_water.OriginPoints = water;
    MessageList msgs;
    s.RebaseWaterChain(msgs);
    ASSERT_EQ(s.m_water.Points.size(), 161u);
    const std::uint64_t bound = s.MostSliceBoundaries();

    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
    const CResultData& r = s.m_result;
    ASSERT_EQ(r.Status.load(), CALC_DONE);
    // The premise: the crossings, far more slices than the surface has vertices.
    EXPECT_GT(r.slices.size(), 2 * s.m_surface.SurfacePoint.size());
    EXPECT_LE(r.sliceLines.size(), bound);
    EXPECT_LT(r.slices.size(), bound);
}

}  // namespace
