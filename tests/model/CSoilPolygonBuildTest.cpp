#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/CSoilPolygon.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/SoilPolygonTestSupport.h"

namespace {

// The 10 m square section, closed by repeating its first point.
const char* const kSquare = "0 0, 10 0, 10 10, 0 10, 0 0";

// Shoelace area, positive for a counter-clockwise closed list.
double SignedArea(const Line& closed) {
    double a = 0.0;
    for (size_t i = 0; i + 1 < closed.size(); ++i)
        a += closed[i].x * closed[i + 1].y - closed[i + 1].x * closed[i].y;
    return a / 2.0;
}

// Crossing-number test for a closed list (points in the tests lie well inside or outside).
bool Inside(const Line& closed, double x, double y) {
    bool in = false;
    for (size_t i = 0; i + 1 < closed.size(); ++i) {
        const CPntStr& a = closed[i];
        const CPntStr& b = closed[i + 1];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

// The region whose outline holds (x, y) and none of whose holes does; -1 when none, -2 when
// several (the regions would overlap).
int RegionAt(const CSoilPolygon& sp, double x, double y) {
    int found = -1;
    for (const CPolygonInfo& r : sp.m_polygons) {
        if (!Inside(r.points, x, y)) continue;
        bool inHole = false;
        for (int h : r.InnerPolygonId) inHole = inHole || Inside(sp.m_polygons[size_t(h)].points, x, y);
        if (inHole) continue;
        found = found == -1 ? r.id : -2;
    }
    return found;
}

// What every build must give: ids are positions, soils unassigned, lists closed, counter-
// clockwise, starting at the first lowest point, and `points` matching PointId.
void ExpectWellFormed(const CSoilPolygon& sp) {
    for (size_t i = 0; i < sp.m_polygons.size(); ++i) {
        SCOPED_TRACE("region " + std::to_string(i));
        const CPolygonInfo& r = sp.m_polygons[i];
        EXPECT_EQ(r.id, int(i));
        EXPECT_EQ(r.idSoil, -1);
        ASSERT_GE(r.PointId.size(), 4u);
        EXPECT_EQ(r.PointId.front(), r.PointId.back());
        ASSERT_EQ(r.points.size(), r.PointId.size());
        for (size_t k = 0; k < r.PointId.size(); ++k) {
            const CPntStr& p = sp.m_points.at(r.PointId[k]).point;
            EXPECT_EQ(r.points[k].x, p.x);
            EXPECT_EQ(r.points[k].y, p.y);
            EXPECT_EQ(r.points[k].id, p.id);
            EXPECT_GE(r.points[k].y, r.points.front().y);
        }
        EXPECT_GT(SignedArea(r.points), 0.0);
    }
}

std::vector<int> Ints(std::initializer_list<int> v) { return v; }

}  // namespace

TEST(CSoilPolygon, DirectionAngleCoversTheCircle) {
    struct Case { const char* name; double x, y, expected, tol; };
    // Diagonals: atan(1) with the system's π 3.1415926535 is 45 within about 2e-9 degrees.
    const Case cases[] = {
        {"+x", 1, 0, 0, 0},           {"+y", 0, 1, 90, 0},          {"-x", -1, 0, 180, 0},
        {"-y", 0, -1, 270, 0},        {"first quadrant", 1, 1, 45, 1e-8},
        {"second", -1, 1, 135, 1e-8}, {"third", -1, -1, 225, 1e-8}, {"fourth", 1, -1, 315, 1e-8},
        {"dy below 1e-5 is flat", 1, 0.000009, 0, 0},
        {"dx below 1e-5 is upright", 0.000009, -1, 270, 0},
        {"same point", 0, 0, 0, 0},
        {"tiny negative dx", -1e-7, 0, 180, 0},
    };
    CSoilPolygon sp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = sp.DirectionAngle(CPntStr(0, 0), CPntStr(c.x, c.y));
        EXPECT_NEAR(a, c.expected, c.tol);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 360.0);
    }
}

TEST(CSoilPolygon, AddPolylineNumbersPointsAndEdgesOnFromTheLast) {
    CSoilPolygon sp;
    EXPECT_FALSE(sp.AddPolyline({}));
    EXPECT_TRUE(sp.AddPolyline(Pts("0 0, 1 0, 2 0", true)));
    EXPECT_TRUE(sp.AddPolyline(Pts("5 5", true)));  // a point, no edge
    EXPECT_TRUE(sp.AddPolyline(Pts("7 7, 8 8", true)));
    ASSERT_EQ(sp.m_inPoints.size(), 6u);
    EXPECT_EQ(sp.m_inPoints.at(3).x, 5.0);
    EXPECT_EQ(sp.m_inPoints.at(4).id, 0);  // the point keeps its own id
    ASSERT_EQ(sp.m_inEdges.size(), 3u);
    EXPECT_EQ(sp.m_inEdges.at(1).start, 1);
    EXPECT_EQ(sp.m_inEdges.at(1).end, 2);
    EXPECT_EQ(sp.m_inEdges.at(2).start, 4);
    EXPECT_EQ(sp.m_inEdges.at(2).end, 5);
}

// The merge box is 1e-4 per axis, strict; the 5e-4 point equality plays no part.
TEST(CSoilPolygon, MergeToleranceIsATenthOfAMillimetre) {
    struct Case { const char* name; double dx, dy; bool merged; };
    const Case cases[] = {
        {"0.00009 in both", 0.00009, 0.00009, true},
        {"0.00011 in x", 0.00011, 0.0, false},
        {"0.00011 in y", 0.0, -0.00011, false},
        {"0.0003: equal points, not merged", 0.0003, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilPolygon sp;
        sp.AddPolyline({CPntStr(3, 3), CPntStr(9, 9)});
        sp.AddPolyline({CPntStr(3 + c.dx, 3 + c.dy), CPntStr(0, 9)});
        EXPECT_EQ(sp.MergePoints(), c.merged);
        EXPECT_EQ(sp.m_inPoints.size(), c.merged ? 3u : 4u);
        EXPECT_EQ(sp.m_inEdges.at(1).start, c.merged ? 0 : 2);
    }
}

TEST(CSoilPolygon, MergeChainsIntoTheFirstPointAndDropsDuplicateEdges) {
    CSoilPolygon sp;
    // Points 0, 1, 2 each 0.00008 from the next; 0 and 2 are 0.00016 apart.
    sp.AddPolyline({CPntStr(0, 0), CPntStr(5, 0)});              // 0, 1
    sp.AddPolyline({CPntStr(0.00008, 0), CPntStr(5, 5)});        // 2, 3
    sp.AddPolyline({CPntStr(0.00016, 0), CPntStr(0, 5)});        // 4, 5
    sp.AddPolyline({CPntStr(5, 0.00005), CPntStr(0, 0.00005)});  // 6 ~ 1, 7 ~ 0: edge 0 reversed
    EXPECT_TRUE(sp.MergePoints());
    EXPECT_EQ(sp.m_inPoints.size(), 4u);  // 0, 1, 3, 5
    EXPECT_EQ(sp.m_inEdges.at(1).start, 0);
    EXPECT_EQ(sp.m_inEdges.at(1).end, 3);
    EXPECT_EQ(sp.m_inEdges.at(2).start, 0);
    EXPECT_EQ(sp.m_inEdges.at(2).end, 5);
    // The reversed copy of edge 0 became {0, 1} by the swap of a changed edge: a duplicate.
    EXPECT_EQ(sp.m_inEdges.count(3), 0u);
}

TEST(CSoilPolygon, RectangleAloneIsOneRegionFromItsLowestPoint) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {});
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    ExpectWellFormed(sp);
    // Points 0 (0,0), 1 (10,0), 2 (10,10), 3 (0,10); the closing point 4 merged into 0. The
    // lowest points are 0 and 1; the walk lists 0 first.
    EXPECT_EQ(sp.m_polygons[0].PointId, Ints({0, 1, 2, 3, 0}));
    EXPECT_TRUE(sp.m_polygons[0].InnerPolygonId.empty());
    EXPECT_TRUE(sp.m_showRejects);
    EXPECT_FALSE(sp.HasUnsplitCrossings());
    EXPECT_TRUE(sp.m_inPoints.empty());
    EXPECT_TRUE(sp.m_inEdges.empty());
}

TEST(CSoilPolygon, OneDividingLineGivesUpperAndLowerRegions) {
    // The rebuild step inserts the soil line's ends into the outline first; the second case
    // leaves that to the splitting.
    struct Case { const char* name; const char* outline; };
    const Case cases[] = {
        {"ends inserted in the outline", "0 0, 10 0, 10 5, 10 10, 0 10, 0 5, 0 0"},
        {"ends found by splitting", kSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilPolygon sp;
        BuildSection(sp, Pts(c.outline, true), {Pts("0 5, 10 5", true)});
        ASSERT_EQ(sp.m_polygons.size(), 2u);
        ExpectWellFormed(sp);
        const int lower = RegionAt(sp, 5, 2.5);
        const int upper = RegionAt(sp, 5, 7.5);
        ASSERT_GE(lower, 0);
        ASSERT_GE(upper, 0);
        EXPECT_NE(lower, upper);
        EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(lower)].points), 50.0);
        EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(upper)].points), 50.0);
        EXPECT_TRUE(sp.m_polygons[0].InnerPolygonId.empty());
        EXPECT_TRUE(sp.m_polygons[1].InnerPolygonId.empty());
        for (const auto& [key, wp] : sp.m_points) EXPECT_FALSE(wp.done) << key;
    }
    // Traced by hand for the first case: points 0 (0,0), 1 (10,0), 2 (10,5), 3 (10,10), 4 (0,10),
    // 5 (0,5); the walk of edge 0 closes the lower face first, the upper face starts at (10,5).
    CSoilPolygon sp;
    BuildSection(sp, Pts(cases[0].outline, true), {Pts("0 5, 10 5", true)});
    EXPECT_EQ(sp.m_polygons[0].PointId, Ints({0, 1, 2, 5, 0}));
    EXPECT_EQ(sp.m_polygons[1].PointId, Ints({2, 3, 4, 5, 2}));
}

TEST(CSoilPolygon, TwoCrossingLinesGiveFourQuarters) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {Pts("0 5, 10 5", true), Pts("5 0, 5 10", true)});
    ASSERT_EQ(sp.m_polygons.size(), 4u);
    ExpectWellFormed(sp);
    const double probes[4][2] = {{2.5, 2.5}, {7.5, 2.5}, {7.5, 7.5}, {2.5, 7.5}};
    std::vector<int> seen;
    for (const auto& q : probes) {
        const int r = RegionAt(sp, q[0], q[1]);
        ASSERT_GE(r, 0);
        EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(r)].points), 25.0);
        seen.push_back(r);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, Ints({0, 1, 2, 3}));
    // The proper crossing is a point of its own, carrying id -1, shared by all four regions.
    int crossing = -1;
    for (const auto& [key, wp] : sp.m_points)
        if (wp.point.x == 5.0 && wp.point.y == 5.0) crossing = key;
    ASSERT_GE(crossing, 0);
    EXPECT_EQ(sp.m_points.at(crossing).point.id, -1);
    for (const CPolygonInfo& r : sp.m_polygons)
        EXPECT_NE(std::find(r.PointId.begin(), r.PointId.end(), crossing), r.PointId.end());
    EXPECT_FALSE(sp.HasUnsplitCrossings());
}

TEST(CSoilPolygon, DanglingLineIsPrunedToWhereItMeetsTheOutline) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {Pts("0 5, 3 5, 5 6", true)});
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    ExpectWellFormed(sp);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[0].points), 100.0);
    int done = 0;
    for (const auto& [key, wp] : sp.m_points) {
        SCOPED_TRACE(key);
        const bool onLine = (wp.point.x == 3 && wp.point.y == 5) || (wp.point.x == 5 && wp.point.y == 6);
        EXPECT_EQ(wp.done, onLine);
        EXPECT_EQ(wp.edges.empty(), onLine);
        done += wp.done ? 1 : 0;
    }
    EXPECT_EQ(done, 2);
    int excluded = 0;
    for (const auto& [id, e] : sp.m_edges) excluded += e.excluded ? 1 : 0;
    EXPECT_EQ(excluded, 2);
    // The point where the line met the outline stays, as an outline vertex of the region.
    EXPECT_EQ(sp.m_polygons[0].PointId.size(), 6u);
}

TEST(CSoilPolygon, LinePartlyOutsideKeepsOnlyItsInsidePart) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {Pts("-5 5, 5 5, 15 5", true)});
    ASSERT_EQ(sp.m_polygons.size(), 2u);
    ExpectWellFormed(sp);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[0].points), 50.0);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[1].points), 50.0);
    for (const auto& [key, wp] : sp.m_points) {
        SCOPED_TRACE(key);
        EXPECT_EQ(wp.done, wp.point.x < 0 || wp.point.x > 10);
    }
    for (const auto& [id, e] : sp.m_edges) {
        const double x1 = sp.m_points.at(e.start).point.x;
        const double x2 = sp.m_points.at(e.end).point.x;
        EXPECT_EQ(e.excluded, x1 < 0 || x2 < 0 || x1 > 10 || x2 > 10) << id;
    }
}

TEST(CSoilPolygon, EdgeBetweenOutlinePointsRunningOutsideIsExcluded) {
    // An L-shaped section; the line joins the two inner corners' neighbours across the notch.
    CSoilPolygon sp;
    BuildSection(sp, Pts("0 0, 10 0, 10 4, 4 4, 4 10, 0 10, 0 0", true), {Pts("10 4, 4 10", true)});
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    ExpectWellFormed(sp);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[0].points), 64.0);  // 100 - the 6 x 6 notch
    int excluded = 0;
    for (const auto& [id, e] : sp.m_edges) excluded += e.excluded ? 1 : 0;
    EXPECT_EQ(excluded, 1);
    for (const auto& [key, wp] : sp.m_points) EXPECT_FALSE(wp.done) << key;
}

TEST(CSoilPolygon, NestedClosedLinesAreHolesOfTheDirectOuterRegionOnly) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true),
                 {Pts("2 2, 8 2, 8 8, 2 8, 2 2", true), Pts("4 4, 6 4, 6 6, 4 6, 4 4", true)});
    ASSERT_EQ(sp.m_polygons.size(), 3u);
    ExpectWellFormed(sp);
    const int outer = RegionAt(sp, 1, 1);
    const int middle = RegionAt(sp, 3, 3);
    const int inner = RegionAt(sp, 5, 5);
    ASSERT_GE(outer, 0);
    ASSERT_GE(middle, 0);
    ASSERT_GE(inner, 0);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(outer)].points), 100.0);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(middle)].points), 36.0);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(inner)].points), 4.0);
    EXPECT_EQ(sp.m_polygons[size_t(outer)].InnerPolygonId, Ints({middle}));
    EXPECT_EQ(sp.m_polygons[size_t(middle)].InnerPolygonId, Ints({inner}));
    EXPECT_TRUE(sp.m_polygons[size_t(inner)].InnerPolygonId.empty());
}

// A closed line touching, with its leftmost point, the left side of the region around it: the
// region's walk leaves it out (the one shared point pinches it off), so it is still a hole of
// that region. Both start at the same x, the edge case of the search for the regions that can lie
// within another. The lens's inside then belongs to the lens alone, and the regions less their
// holes tile the section.
TEST(CSoilPolygon, LensTouchingTheLeftSideOfItsRegionIsAHole) {
    struct Case {
        const char* name;
        const char* outline;
        std::vector<Line> lines;
        double lensX, lensY;    // a point inside the lens
        double outerX, outerY;  // a point of the region around it, outside the lens
        double lensArea;        // diagonals / 2
    };
    const Case cases[] = {
        {"the section's left side, inside an edge", kSquare, {Pts("0 5, 3 3, 6 5, 3 7, 0 5", true)}, 2, 5, 8, 5, 12},
        {"the section's left side, at an outline vertex", "0 0, 10 0, 10 10, 0 10, 0 5, 0 0",
         {Pts("3 3, 6 5, 3 7, 0 5, 3 3", true)}, 2, 5, 8, 5, 12},
        {"the left side of the bottom layer", kSquare,
         {Pts("0 5, 10 5", true), Pts("0 2, 4 1, 8 2, 4 3, 0 2", true)}, 3, 2, 9, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilPolygon sp;
        BuildSection(sp, Pts(c.outline, true), c.lines);
        ExpectWellFormed(sp);
        double tiled = 0.0;
        for (const CPolygonInfo& r : sp.m_polygons) {
            tiled += SignedArea(r.points);
            for (int h : r.InnerPolygonId) tiled -= SignedArea(sp.m_polygons[size_t(h)].points);
        }
        EXPECT_DOUBLE_EQ(tiled, 100.0);
        const int lens = RegionAt(sp, c.lensX, c.lensY);
        const int outer = RegionAt(sp, c.outerX, c.outerY);
        EXPECT_GE(lens, 0) << "-2: the lens's inside belongs to two regions";
        EXPECT_GE(outer, 0);
        if (lens < 0 || outer < 0) continue;
        ASSERT_NE(lens, outer);
        EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[size_t(lens)].points), c.lensArea);
        EXPECT_EQ(sp.m_polygons[size_t(outer)].InnerPolygonId, Ints({lens}));
    }
}

// A CAD surface of 6,000 vertices closed by two base corners: the section's one region holds
// every vertex. A walk is limited by the number of points, not by a fixed 5000 steps.
TEST(CSoilPolygon, SurfaceOf6000PointsFormsOneRegion) {
    const int n = 6000;
    Line outline;
    outline.emplace_back(0, -20);
    outline.emplace_back(60, -20);
    for (int i = n - 1; i >= 0; --i) {  // surface from right to left, 1 cm apart
        const double x = i * 0.01;
        outline.emplace_back(x, 10 + std::sin(x));
    }
    outline.push_back(outline.front());
    for (size_t i = 0; i < outline.size(); ++i) outline[i].id = int(i);
    CSoilPolygon sp;
    BuildSection(sp, outline, {});
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    ExpectWellFormed(sp);
    EXPECT_EQ(sp.m_polygons[0].PointId.size(), size_t(n + 2 + 1));  // every vertex, closed
}

// Two consecutive points of a line closer than the merge box collapse one edge to a point. That
// edge must not become a loop at the point, which would end the walk along the line's upper side
// in a one-point face and lose the upper region.
TEST(CSoilPolygon, EdgeCollapsedByMergingCostsNoRegion) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {Pts("0 5, 5 5, 5.00005 5, 10 5", true)});
    ASSERT_EQ(sp.m_polygons.size(), 2u);
    ExpectWellFormed(sp);
    for (const auto& [id, e] : sp.m_edges) EXPECT_NE(e.start, e.end) << id;
}

// An outline drawn past its start instead of repeating it has no two equal points, so the first
// merge finds nothing; its crossing must still be split.
TEST(CSoilPolygon, OutlineWithoutRepeatedStartIsStillSplit) {
    CSoilPolygon sp;
    const Line outline = Pts("0 0, 10 0, 10 10, 0 10, 0 -1", true);
    BuildSection(sp, outline, {});
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    EXPECT_DOUBLE_EQ(SignedArea(sp.m_polygons[0].points), 100.0);
}

TEST(CSoilPolygon, ClearKeepsOldRegionsSelectionAndRejectSwitch) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {});
    sp.m_oldPolygons = sp.m_polygons;
    sp.m_selected = 0;
    sp.m_showRejects = false;
    sp.m_paths.emplace(0, GraphicsPath());
    sp.m_regions.emplace(0, GraphicsRegion());
    sp.Clear();
    EXPECT_TRUE(sp.m_polygons.empty());
    EXPECT_TRUE(sp.m_points.empty());
    EXPECT_TRUE(sp.m_edges.empty());
    EXPECT_TRUE(sp.m_outline.empty());
    EXPECT_TRUE(sp.m_paths.empty());
    EXPECT_TRUE(sp.m_regions.empty());
    EXPECT_EQ(sp.m_oldPolygons.size(), 1u);
    EXPECT_EQ(sp.m_selected, 0);
    EXPECT_FALSE(sp.m_showRejects);
}

TEST(CSoilPolygon, EmptyOutlineGivesNoRegion) {
    CSoilPolygon sp;
    BuildSection(sp, {}, {Pts("0 5, 10 5", true)});
    EXPECT_TRUE(sp.m_polygons.empty());
}

// A line crossed by many others receives several cuts in one pass; it must become a chain in
// order along it, or the overlapping pieces multiply pass after pass (with a dozen crossings the
// old order left thousands of points and wrong regions at the pass limit).
TEST(CSoilPolygon, LineCrossedByManyLinesBecomesPlanarInOnePass) {
    for (int n : {2, 12, 40}) {
        SCOPED_TRACE(n);
        std::vector<Line> lines{{CPntStr(0, 50), CPntStr(100, 50)}};
        for (int i = 1; i <= n; ++i) {
            const double x = 100.0 * i / (n + 1);
            lines.push_back({CPntStr(x, 0), CPntStr(x, 100)});
        }
        CSoilPolygon sp;
        BuildSection(sp, Pts("0 0, 100 0, 100 100, 0 100, 0 0", true), lines);
        EXPECT_FALSE(sp.HasUnsplitCrossings());
        // n + 1 columns, each cut in two; the points: 4 corners, 2 n ends of the verticals on the
        // outline, n crossings on the line and its 2 ends.
        ASSERT_EQ(sp.m_polygons.size(), size_t(2 * (n + 1)));
        ExpectWellFormed(sp);
        EXPECT_EQ(sp.m_points.size(), size_t(4 + 3 * n + 2));
        const double area = 100.0 / (n + 1) * 50.0;
        for (const CPolygonInfo& r : sp.m_polygons) EXPECT_NEAR(SignedArea(r.points), area, 1e-9 * area);
    }
}

// When the pass limit stops the planarisation with crossings left, the count is there for the
// caller's warning; here a limit of 0 leaves the two crossing lines and their four ends on the
// outline uncut.
TEST(CSoilPolygon, CrossingsLeftAtThePassLimitAreReported) {
    auto build = [](CSoilPolygon& sp, int limit) {
        BuildSection(sp, Pts(kSquare, true), {Pts("0 5, 10 5", true), Pts("5 0, 5 10", true)}, limit);
    };
    CSoilPolygon sp;
    build(sp, 0);
    EXPECT_TRUE(sp.HasUnsplitCrossings());
    EXPECT_EQ(sp.UnsplitCrossings(), 2 + 4);  // the crossing cuts both lines; each end one side
    build(sp, CSoilPolygon::kMaxSplitPasses);
    EXPECT_FALSE(sp.HasUnsplitCrossings());
    EXPECT_EQ(sp.m_polygons.size(), 4u);
    sp.Clear();
    EXPECT_FALSE(sp.HasUnsplitCrossings());
}

// An ordinary layered section, regions worked out by hand. Outline (with the soil lines' ends on
// it inserted, as the rebuild step does): a base 40 m wide, a right side 20 m high, a crest from
// x 40 to 25 at y 20, a slope down to (15, 10), a toe at y 10 to x 0. Soil lines: layer
// boundaries at y 4 (with a middle vertex) and y 8; a lens hanging from the y-8 line, its ends on
// that line between its vertices; a closed lens inside the bottom layer; a line from the right
// side ending inside the top layer.
//   bottom layer  (0,0) (40,0) (40,4) (20,4) (0,4)                    40 x 4 = 160, hole: lens B
//   lens B        (20,1) (23,2) (20,3) (17,2)                         diagonals 6 x 2 / 2 = 6
//   middle layer  (0,4) (20,4) (40,4) (40,8) (18,8) (14,6) (10,8) (0,8)   160 - 8 = 152
//   lens A        (14,6) (18,8) (10,8)                                base 8 x height 2 / 2 = 8
//   top layer     (0,8) (10,8) (18,8) (40,8) (40,12) (40,20) (25,20) (15,10) (0,10)
//                 area under the surface 15 x 10 + 10 x 15 + 15 x 20 = 600, less 320 below = 280
// The line to (30,12) is pruned: (30,12) is rejected, (40,12) stays a vertex of the top layer.
TEST(CSoilPolygon, LayeredSectionWithLensesAndADanglingLine) {
    const Line outline = Pts("0 0, 40 0, 40 4, 40 8, 40 12, 40 20, 25 20, 15 10, 0 10, 0 8, 0 4, 0 0", true);
    const std::vector<Line> lines = {
        Pts("0 4, 20 4, 40 4", true),
        Pts("0 8, 40 8", true),
        Pts("10 8, 14 6, 18 8", true),
        Pts("17 2, 20 1, 23 2, 20 3, 17 2", true),
        Pts("40 12, 30 12", true),
    };
    struct Expected { const char* name; double px, py; Line loop; double area; };
    const Expected expected[] = {
        {"bottom", 5, 2, Pts("0 0, 40 0, 40 4, 20 4, 0 4", true), 160},
        {"lens B", 20, 2, Pts("20 1, 23 2, 20 3, 17 2", true), 6},
        {"middle", 5, 6, Pts("0 4, 20 4, 40 4, 40 8, 18 8, 14 6, 10 8, 0 8", true), 160 - 8},
        {"lens A", 14, 7, Pts("14 6, 18 8, 10 8", true), 8},
        {"top", 5, 9, Pts("0 8, 10 8, 18 8, 40 8, 40 12, 40 20, 25 20, 15 10, 0 10", true), 280},
    };
    CSoilPolygon sp;
    BuildSection(sp, outline, lines);
    EXPECT_FALSE(sp.HasUnsplitCrossings());
    ASSERT_EQ(sp.m_polygons.size(), 5u);
    ExpectWellFormed(sp);

    std::vector<int> ids;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const int id = RegionAt(sp, e.px, e.py);
        ASSERT_GE(id, 0);
        ids.push_back(id);
        const Line& got = sp.m_polygons[size_t(id)].points;
        // The same cycle of vertices (exact: every vertex is an input point or a merged copy of
        // one), begun at one of its lowest points.
        ASSERT_EQ(got.size(), e.loop.size() + 1);
        size_t shift = 0;
        while (shift < e.loop.size() && !(e.loop[shift].x == got[0].x && e.loop[shift].y == got[0].y)) ++shift;
        ASSERT_LT(shift, e.loop.size());
        for (size_t k = 0; k < e.loop.size(); ++k) {
            const CPntStr& want = e.loop[(shift + k) % e.loop.size()];
            EXPECT_EQ(got[k].x, want.x) << k;
            EXPECT_EQ(got[k].y, want.y) << k;
        }
        EXPECT_DOUBLE_EQ(SignedArea(got), e.area);
    }
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Ints({0, 1, 2, 3, 4}));
    // Lens B is the only hole, and only of the bottom layer; lens A touches the line above it.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        const std::vector<int> holes = i == 0 ? Ints({ids[1]}) : Ints({});
        EXPECT_EQ(sp.m_polygons[size_t(ids[i])].InnerPolygonId, holes);
    }
    // What was rejected: the free end of the dangling line and its one edge, nothing else.
    for (const auto& [key, wp] : sp.m_points) {
        SCOPED_TRACE(key);
        EXPECT_EQ(wp.done, wp.point.x == 30 && wp.point.y == 12);
    }
    int excluded = 0;
    for (const auto& [id, e] : sp.m_edges) excluded += e.excluded ? 1 : 0;
    EXPECT_EQ(excluded, 1);
    // One work point per location: outline 11, the y-4 line's middle 1, lens A 3 (its ends cut
    // into the y-8 line), lens B 4, the dangling end 1.
    EXPECT_EQ(sp.m_points.size(), 20u);
}

// A CAD surface of 6,000 vertices with dense soil lines: three layer lines of 6,000 points that
// run past both sides, and a line that weaves in and out across the surface (its points lie
// outside, inside and near the boundary). Which points and edges are rejected must be exactly
// what the polygon test says of them, and the regions must tile the section (its build time is
// measured in bench/SoilPolygonBench.cpp).
TEST(CSoilPolygon, DenseSoilLinesOnALongSurfaceAreSortedByThePolygonTest) {
    const Line outline = LongSection(6000, 0.01);
    std::vector<Line> lines = DenseLayerLines();
    lines.push_back(WeavingLine());

    CSoilPolygon sp;
    BuildSection(sp, outline, lines);
    EXPECT_FALSE(sp.HasUnsplitCrossings());
    ExpectWellFormed(sp);

    // No line ends inside, so nothing is pruned: a point is rejected exactly when it is outside,
    // an edge when one of its points is, or its midpoint. Each polygon test costs a pass over the
    // outline: all points and edges near the surface (the weave's) are checked, every tenth of
    // the others, and every one past the sides.
    const CGeoFunc geo;
    auto check = [](int key, const CPntStr& p) { return p.y > 8 || p.x < 0 || p.x > 59.99 || key % 10 == 0; };
    int outside = 0;
    for (const auto& [key, wp] : sp.m_points) {
        if (!check(key, wp.point)) continue;
        const bool in = geo.IsPointInPolygon(outline, wp.point);
        ASSERT_EQ(wp.done, !in) << key << " at " << wp.point.x << ", " << wp.point.y;
        outside += in ? 0 : 1;
    }
    EXPECT_GT(outside, 500);  // the parts of the lines past the sides and above the surface
    for (const auto& [id, e] : sp.m_edges) {
        const CPntStr& a = sp.m_points.at(e.start).point;
        const CPntStr& b = sp.m_points.at(e.end).point;
        if (!check(id, a) && !check(id, b)) continue;
        const bool in = !sp.m_points.at(e.start).done && !sp.m_points.at(e.end).done &&
                        geo.IsPointInPolygon(outline, CPntStr((a.x + b.x) / 2, (a.y + b.y) / 2));
        ASSERT_EQ(e.excluded, !in) << id;
    }
    // The regions tile the section: no holes here, so their areas add up to the outline's (the
    // tolerance covers the rounding of the crossings, far below a square millimetre).
    double sum = 0.0;
    for (const CPolygonInfo& r : sp.m_polygons) {
        EXPECT_TRUE(r.InnerPolygonId.empty());
        sum += SignedArea(r.points);
    }
    EXPECT_NEAR(sum, SignedArea(outline), 1e-6);
    // 4 layers, and one pocket wherever the weave runs below the surface: it lies 0.5 sin 7x above
    // it, below on ((2m + 1) π / 7, (2m + 2) π / 7), which meets the surface's x range (0, 59.99)
    // for m = 0 … 66 (the last pocket closed by the right side). Each pocket holds about
    // 0.5 × 2 / 7 = 0.143 m²; a crossing left unconnected would merge one into the top layer.
    EXPECT_EQ(sp.m_polygons.size(), 4u + 67u);
    for (const CPolygonInfo& r : sp.m_polygons) EXPECT_GT(SignedArea(r.points), 0.1) << r.id;
}

// A line ending on another line, or crossing it, near one of its vertices but beyond the merge
// box: the other line must still be cut there, or the end stays unconnected (the lens below is
// then pruned as a dangling line, and a crossing line leaves a spike in the region it fails to
// divide). Cases just inside and just outside the merge box, and a proper crossing.
TEST(CSoilPolygon, LineMeetingAnotherNearItsVertexIsConnected) {
    struct Case { const char* name; Line lens; double area; };
    // The layer line at y 5 has a vertex at (5, 5). Lens areas: base × depth 2 / 2.
    const Case cases[] = {
        {"end 0.3 mm from the vertex", Pts("5.0003 5, 6.5 3, 8 5", true), (8 - 5.0003) * 2 / 2},
        {"end 0.12 mm from the vertex", Pts("4.99988 5, 6.5 3, 8 5", true), (8 - 4.99988) * 2 / 2},
        {"end 0.05 mm from the vertex, merged into it", Pts("5.00005 5, 6.5 3, 8 5", true), (8 - 5.0) * 2 / 2},
        {"end 0.3 mm from the vertex along the segment before it", Pts("4.9997 5, 3 3, 2 5", true), (4.9997 - 2) * 2 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilPolygon sp;
        BuildSection(sp, Pts("0 0, 10 0, 10 5, 10 10, 0 10, 0 5, 0 0", true),
                     {Pts("0 5, 5 5, 10 5", true), c.lens});
        EXPECT_FALSE(sp.HasUnsplitCrossings());
        ASSERT_EQ(sp.m_polygons.size(), 3u);
        ExpectWellFormed(sp);
        const int upper = RegionAt(sp, 5, 7.5);
        const int lens = RegionAt(sp, c.lens[1].x, 4);
        const int lower = RegionAt(sp, 9, 1);
        ASSERT_GE(upper, 0);
        ASSERT_GE(lens, 0);
        ASSERT_GE(lower, 0);
        EXPECT_NEAR(SignedArea(sp.m_polygons[size_t(upper)].points), 50.0, 1e-9);
        EXPECT_NEAR(SignedArea(sp.m_polygons[size_t(lens)].points), c.area, 1e-9);
        EXPECT_NEAR(SignedArea(sp.m_polygons[size_t(lower)].points), 50.0 - c.area, 1e-9);
        for (const auto& [key, wp] : sp.m_points) EXPECT_FALSE(wp.done) << key;
    }
    // A line crossing the layer line 0.3 mm from its vertex divides the upper region in two.
    CSoilPolygon sp;
    BuildSection(sp, Pts("0 0, 10 0, 10 5, 10 10, 0 10, 0 5, 0 0", true),
                 {Pts("0 5, 5 5, 10 5", true), Pts("5.0003 5, 5.0003 10", true)});
    EXPECT_FALSE(sp.HasUnsplitCrossings());
    ASSERT_EQ(sp.m_polygons.size(), 3u);
    ExpectWellFormed(sp);
    const int left = RegionAt(sp, 2, 7.5);
    ASSERT_GE(left, 0);
    EXPECT_NEAR(SignedArea(sp.m_polygons[size_t(left)].points), 5.0003 * 5, 1e-9);
}

// With crossings left at the pass limit a line can end in a point left with one edge on the
// boundary of a long face: here a line from a surface vertex down to (30, 0), out past the right
// side to (70, 0) and back to the base corner, with no split pass allowed. Every walk along the
// face from one of its 20,000 edges runs into that point and gives up; the one started on the
// line closes on the surface vertex, so the face still comes out once, as the whole section.
// Walking the face to the dead end from each of its edges took seconds (bench/SoilPolygonBench.cpp).
TEST(CSoilPolygon, FaceWithADeadEndIsWalkedToItOnce) {
    const int n = 20000;
    Line outline{CPntStr(0, -20), CPntStr(60, -20)};
    for (int i = n - 1; i >= 0; --i) outline.emplace_back(i * 0.003, 10 + std::sin(i * 0.003));
    outline.push_back(outline.front());
    const CPntStr v = outline[size_t(2 + n / 2)];  // the surface vertex at x 30
    CSoilPolygon sp;
    BuildSection(sp, outline, {{v, CPntStr(v.x, 0), CPntStr(70, 0), CPntStr(60, -20)}}, 0);
    EXPECT_TRUE(sp.HasUnsplitCrossings());
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    ExpectWellFormed(sp);
    EXPECT_EQ(sp.m_polygons[0].PointId.size(), size_t(n + 2 + 1));
    EXPECT_NEAR(SignedArea(sp.m_polygons[0].points), SignedArea(outline), 1e-9 * SignedArea(outline));
}

// A crossing at a coordinate the arithmetic cannot hold is no point of the subdivision. A soil
// line reaching to 1e308 crosses the square's right side at (10, 5), but the crossing with the
// right side, computed through the line's length, comes out as (NaN, NaN). Taken as a split
// point it compared equal to every outline vertex in the index's sorted search and so counted as
// inside, and the faces through it (whose direction angles are NaN) were all kept: two regions
// held (NaN, NaN), one of them the outline walked clockwise. The section stays one region.
TEST(CSoilPolygon, CrossingThatIsNotFiniteSplitsNothing) {
    CSoilPolygon sp;
    BuildSection(sp, Pts(kSquare, true), {Pts("-1 5, 1e308 5")});
    ExpectWellFormed(sp);
    for (const CPolygonInfo& r : sp.m_polygons)
        for (const CPntStr& p : r.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    EXPECT_NEAR(SignedArea(sp.m_polygons[0].points), 100.0, 1e-9);
}

// A soil line with a vertex that is not a number (from a damaged record) adds nothing: that vertex
// lies in no outline, and no face through it is kept. The line still cuts where it can.
TEST(CSoilPolygon, VertexThatIsNotANumberTakesNoPart) {
    struct Case {
        const char* name;
        Line line;
        size_t regions;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"NaN vertex after a dividing line", Line{CPntStr(0, 5), CPntStr(10, 5), CPntStr(nan, nan)}, 2},
        {"NaN vertex inside", Line{CPntStr(0, 5), CPntStr(nan, 5), CPntStr(10, 5)}, 1},
        {"NaN x only", Line{CPntStr(5, 0), CPntStr(nan, 10)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilPolygon sp;
        BuildSection(sp, Pts(kSquare, true), {c.line});
        ExpectWellFormed(sp);
        for (const CPolygonInfo& r : sp.m_polygons)
            for (const CPntStr& p : r.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_EQ(sp.m_polygons.size(), c.regions);
    }
}
