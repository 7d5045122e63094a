#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/CBaseFunc.h"
#include "model/CScanArcInfo.h"
#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using Ends = std::pair<CPntStr, CPntStr>;

// Marks an output so that a test can see it was left alone.
CPntStr Untouched() {
    CPntStr p(-999, -999);
    p.id = 77;
    return p;
}

// Closed-form doubles below are computed the same way as in the code (a sqrt of an exact
// integer, a quadratic with exact coefficients); 1e-12 allows for the order of operations.
constexpr double kTol = 1e-12;

// ---- segment and lower half circle --------------------------------------------------------

// Circle about (0, 0) with r = 5 unless a case says otherwise.
TEST(CBaseFunc, IntersectSegmentArcTable) {
    struct Case {
        const char* name;
        Line seg;
        double cx, cy, r;
        Line expected;  // by increasing x
    };
    const double s = 5 / std::sqrt(2.0);
    const Case cases[] = {
        {"both ends inside, long segment", Pts("-3 -1, 3 -1"), 0, 0, 5, {}},
        // The rim lies 2e-5 beyond the lower end, within the 1e-5 x tolerance of a steep segment:
        // still no crossing, since both ends are inside.
        {"steep segment ending 2e-5 inside the rim", Pts("0.001 -1, 0.002 -4.99998"), 0, 0, 5, {}},
        {"both ends outside through the lower half", Pts("-10 -3, 10 -3"), 0, 0, 5,
         Pts("-4 -3, 4 -3")},
        {"same, ends given right to left", Pts("10 -3, -10 -3"), 0, 0, 5, Pts("-4 -3, 4 -3")},
        {"through the upper half only", Pts("-10 3, 10 3"), 0, 0, 5, {}},
        {"passes below the circle", Pts("-10 -6, 10 -6"), 0, 0, 5, {}},
        {"one end inside", Pts("0 -3, 10 -3"), 0, 0, 5, Pts("4 -3")},
        {"touches the bottom: one point", Pts("-10 -5, 10 -5"), 0, 0, 5, Pts("0 -5")},
        {"diagonal: the upper crossing is dropped", Pts("-10 -10, 10 10"), 0, 0, 5,
         {CPntStr(-s, -s)}},
        {"end at the centre's height is not below it", Pts("-5 0, 0 -5"), 0, 0, 5, Pts("0 -5")},
        {"vertical through both halves: lower crossing", Pts("3 10, 3 -10"), 0, 0, 5,
         Pts("3 -4")},
        {"vertical above the lower crossing", Pts("3 1, 3 10"), 0, 0, 5, {}},
        {"vertical outside the circle", Pts("6 -10, 6 10"), 0, 0, 5, {}},
        {"nearly vertical is taken as vertical at the left x", Pts("3.000005 10, 3 -10"), 0, 0, 5,
         Pts("3 -4")},
        {"vertical touching the side: at the centre's height", Pts("5 -3, 5 3"), 0, 0, 5,
         Pts("5 0")},
        {"circle off the origin", Pts("0 12, 20 12"), 10, 15, 5, Pts("6 12, 14 12")},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntStr out[2] = {Untouched(), Untouched()};
        const int n = f.IntersectSegmentArc(c.seg[0], c.seg[1], out, c.cx, c.cy, c.r);
        ASSERT_EQ(n, static_cast<int>(c.expected.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(out[i].id, -1);
            EXPECT_NEAR(out[i].x, c.expected[i].x, 1e-9);  // quadratic roots of exact data
            EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-9);
        }
    }
}

TEST(CBaseFunc, IntersectPolylineArcSortsMergesAndAppends) {
    const CBaseFunc f;
    // V touching the circle about (0, 5), r 5, at its vertex (0, 0): both segments report the
    // vertex; their other crossing is at the centre's height and does not count.
    Line out;
    f.IntersectPolylineArc(Pts("-10 10, 0 0, 10 10"), out, 0, 5, 5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].x, 0, kTol);
    EXPECT_NEAR(out[0].y, 0, kTol);

    // Polyline given right to left through a shared vertex on the circle about (0, 0), r 5:
    // segment (0,-5)-(10,-3) lies on y = 0.2x - 5, so 1.04x² - 2x = 0 and x = 0 or 2/1.04.
    // The list already holds a point; the whole list is sorted, the shared vertex kept once.
    out = Pts("50 50");
    f.IntersectPolylineArc(Pts("10 -3, 0 -5, -10 -3"), out, 0, 0, 5);
    const double x = 2 / 1.04;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0].x, -x, kTol);  EXPECT_NEAR(out[0].y, 0.2 * x - 5, kTol);  // symmetric
    EXPECT_NEAR(out[1].x, 0, kTol);   EXPECT_NEAR(out[1].y, -5, kTol);
    EXPECT_NEAR(out[2].x, x, kTol);   EXPECT_NEAR(out[2].y, 0.2 * x - 5, kTol);
    EXPECT_EQ(out[3].x, 50);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].id, -1);
}

// Three vertical walls 3e-4 apart cut the bottom of the circle about (0, 5), r 5, at x 0, 3e-4
// and 6e-4 (heights below 4e-8). Neighbours are equal (5e-4) but the outer two are not: each
// crossing is compared with the last one kept, so the middle one goes and the third stays.
TEST(CBaseFunc, IntersectPolylineArcMergesAgainstTheLastKept) {
    const CBaseFunc f;
    Line out;
    f.IntersectPolylineArc(Pts("0 -1, 0 1, 3e-4 1, 3e-4 -1, 6e-4 -1, 6e-4 1"), out, 0, 5, 5);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].x, 0, kTol);
    EXPECT_NEAR(out[1].x, 6e-4, kTol);
    EXPECT_NEAR(out[1].y, 5 - std::sqrt(25 - 3.6e-7), kTol);
}

// ---- entry and exit --------------------------------------------------------------------------

// Circle about (0, 5), r 5, against a level surface at y 2 with a notch from x -2 to 1 down to
// y -1. The lower half meets y = 2 at x = ±4 and the notch walls at y = 5 - sqrt(25 - x²).
// Crossings: -4, -2, 1, 4. Pairs: (-4,-2) 2 wide, ground above the arc; (-2,1) 3 wide, ground
// (the notch floor) below the arc; (1,4) 3 wide, ground above.
const char* const kNotchedSurface = "-10 2, -2 2, -2 -1, 1 -1, 1 2, 10 2";
const CPntStr kLeftEntry(-4, 2), kLeftExit(-2, 5 - std::sqrt(21.0));
const CPntStr kRightEntry(1, 5 - std::sqrt(24.0)), kRightExit(4, 2);

TEST(CBaseFunc, GetArcGroundPointsEachModeOnFourCrossings) {
    struct Case {
        const char* name;
        int mode;
        double startX, endX;  // stored ends of the trial circle (modes 1 and 2)
        bool found;
        CPntStr entry, exit;
    };
    const Case cases[] = {
        {"widest: right pair, 3 wide", ARCSPAN_WIDEST, 0, 0, true, kRightEntry, kRightExit},
        {"widest ignores the stored ends", ARCSPAN_WIDEST, -4, -2, true, kRightEntry, kRightExit},
        {"has-mid: narrower pair holding the middle beats the widest", ARCSPAN_HAS_MID, -3.5,
         -2.5, true, kLeftEntry, kLeftExit},
        {"has-mid: middle over the notch, ground below the arc", ARCSPAN_HAS_MID, -3, 2, false,
         {}, {}},
        {"has-mid: middle in the right pair, any width", ARCSPAN_HAS_MID, 0.5, 4.5, true,
         kRightEntry, kRightExit},
        {"has-mid: middle outside every pair", ARCSPAN_HAS_MID, 5, 7, false, {}, {}},
        {"same chord: equal width", ARCSPAN_SAME_CHORD, -4, -2, true, kLeftEntry, kLeftExit},
        {"same chord: width within 0.1", ARCSPAN_SAME_CHORD, 1.03, 3.97, true, kRightEntry,
         kRightExit},
        {"same chord: width off by 0.2", ARCSPAN_SAME_CHORD, -4.1, -1.9, false, {}, {}},
        {"same chord: middle fits but width off by 1", ARCSPAN_SAME_CHORD, 0.5, 4.5, false, {},
         {}},
    };
    const CBaseFunc f;
    const Line surface = Pts(kNotchedSurface);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ends ends(Untouched(), Untouched());
        ASSERT_EQ(f.GetArcGroundPoints(surface, ends, c.mode, Circle(0, 5, 5, c.startX, c.endX)),
                  c.found);
        const Ends expected = c.found ? Ends(c.entry, c.exit) : Ends(Untouched(), Untouched());
        const int id = c.found ? -1 : 77;
        EXPECT_EQ(ends.first.id, id);
        EXPECT_EQ(ends.second.id, id);
        EXPECT_NEAR(ends.first.x, expected.first.x, kTol);
        EXPECT_NEAR(ends.first.y, expected.first.y, kTol);
        EXPECT_NEAR(ends.second.x, expected.second.x, kTol);
        EXPECT_NEAR(ends.second.y, expected.second.y, kTol);
    }
}

TEST(CBaseFunc, GetArcGroundPointsRefusals) {
    struct Case {
        const char* name;
        Line surface;
        CScanArcInfo arc;
    };
    const Case cases[] = {
        {"one surface point", Pts("0 0"), Circle(0, 5, 5)},
        {"circle touches the surface at one point", Pts("-10 0, 10 0"), Circle(0, 5, 5)},
        {"circle touches a V at its vertex", Pts("-10 10, 0 0, 10 10"), Circle(0, 5, 5)},
        {"crossings above the centre do not count", Pts("-10 3, 10 3"), Circle(0, 0, 5)},
        {"circle wholly below the surface", Pts("-10 20, 10 20"), Circle(0, 5, 5)},
        {"surface wholly inside the circle", Pts("-1 4, 1 4"), Circle(0, 5, 5)},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode : {ARCSPAN_WIDEST, ARCSPAN_HAS_MID, ARCSPAN_SAME_CHORD}) {
            Ends ends(Untouched(), Untouched());
            EXPECT_FALSE(f.GetArcGroundPoints(c.surface, ends, mode, c.arc));
            EXPECT_EQ(ends.first.id, 77);
            EXPECT_EQ(ends.second.x, -999);
        }
    }
}

TEST(CBaseFunc, EqualWidthPairsKeepTheLeftOne) {
    // Symmetric notch from -1 to 1: crossings -4, -1, 1, 4, both outer pairs exactly 3 wide.
    const CBaseFunc f;
    Ends ends;
    ASSERT_TRUE(f.GetArcGroundPoints(Pts("-10 2, -1 2, -1 -1, 1 -1, 1 2, 10 2"), ends,
                                     ARCSPAN_WIDEST, Circle(0, 5, 5)));
    EXPECT_NEAR(ends.first.x, -4, kTol);
    EXPECT_NEAR(ends.second.x, -1, kTol);
    EXPECT_NEAR(ends.second.y, 5 - std::sqrt(24.0), kTol);
}

// Crossings handed in directly, on the circle about (0, 5) with r 5, under a level surface at 1.
TEST(CBaseFunc, SelectArcSpanWidthAndGroundChecks) {
    auto onArc = [](double x) { return CPntStr(x, 5 - std::sqrt(25 - x * x)); };
    struct Case {
        const char* name;
        Line crossings;
        bool found;
    };
    const Case cases[] = {
        {"pair exactly 0.1 wide", {onArc(-0.05), onArc(0.05)}, false},
        {"pair just over 0.1 wide", {onArc(-0.0505), onArc(0.0505)}, true},
        {"single crossing", {onArc(-2)}, false},
        {"pair beyond the surface's x range", {CPntStr(20, 0), CPntStr(22, 0)}, false},
        {"middle of the pair outside the circle", {CPntStr(6, 0), CPntStr(8, 0)}, false},
        {"ground below the arc at the pair's middle", {onArc(3.2), onArc(4.8)}, false},
        {"ground level with the arc at the middle (x 3, y 1)", {onArc(2), onArc(4)}, false},
    };
    const CBaseFunc f;
    const Line surface = Pts("-10 1, 10 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ends ends(Untouched(), Untouched());
        EXPECT_EQ(f.SelectArcSpan(c.crossings, surface, ends, ARCSPAN_WIDEST, Circle(0, 5, 5)),
                  c.found);
        if (c.found) {
            EXPECT_EQ(ends.first.x, c.crossings[0].x);
            EXPECT_EQ(ends.second.x, c.crossings[1].x);
        } else {
            EXPECT_EQ(ends.first.id, 77);
        }
    }
}

// The search evaluates trial circles from many threads at once; results must not depend on it.
TEST(CBaseFunc, GetArcGroundPointsConcurrentMatchesSerial) {
    const Line surface = Pts(kNotchedSurface);
    std::vector<CScanArcInfo> trials;
    for (int i = 0; i < 200; ++i) trials.push_back(Circle(-3 + 0.03 * i, 5 + 0.01 * i, 4 + 0.02 * i));
    const CBaseFunc f;
    std::vector<Ends> serial(trials.size());
    std::vector<char> serialFound(trials.size());
    for (size_t i = 0; i < trials.size(); ++i)
        serialFound[i] = f.GetArcGroundPoints(surface, serial[i], ARCSPAN_WIDEST, trials[i]);

    std::vector<Ends> parallel(trials.size());
    std::vector<char> parallelFound(trials.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int rep = 0; rep < 50; ++rep)
                for (size_t i = t; i < trials.size(); i += 4)
                    parallelFound[i] =
                        CBaseFunc().GetArcGroundPoints(surface, parallel[i], ARCSPAN_WIDEST, trials[i]);
        });
    for (std::thread& th : threads) th.join();
    int found = 0;
    for (size_t i = 0; i < trials.size(); ++i) {
        ASSERT_EQ(parallelFound[i], serialFound[i]) << i;
        if (!serialFound[i]) continue;
        ++found;
        EXPECT_EQ(parallel[i].first.x, serial[i].first.x) << i;
        EXPECT_EQ(parallel[i].second.y, serial[i].second.y) << i;
    }
    EXPECT_GT(found, 0);  // the fixture does produce slip surfaces
}

// ---- heights, angles, sag points, circumcircles ------------------------------------------

TEST(CBaseFunc, GetArcYTable) {
    struct Case { const char* name; double x; bool ok; double y; };
    const Case cases[] = {
        {"3-4-5 point", 3, true, 1},      {"other side", -4, true, 2},
        {"bottom", 0, true, 0},           {"rim at centre height", 5, true, 5},
        {"just outside", 5.0001, false, 0}, {"far outside", -7, false, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double y = 123;
        ASSERT_EQ(f.GetArcY(5, c.x, 0, 5, &y), c.ok);
        EXPECT_EQ(y, c.ok ? c.y : 123);  // sqrt of a perfect square is exact
    }
}

// Degrees clockwise on screen from +x (model y up): the convention of the arc drawing calls.
TEST(CBaseFunc, GetArcAngleConvention) {
    struct Case { const char* name; double dx, dy; float expected; };
    const double c30 = 2 * std::cos(kPi / 6), s30 = 1.0;  // 30° at radius 2
    const Case cases[] = {
        {"right", 3, 0, 0},
        {"below", 0, -3, 90},
        {"left", -3, 0, 180},
        {"above", 0, 3, 270},
        {"below-right diagonal", 2, -2, 45},
        {"below-left diagonal", -2, -2, 135},
        {"above-left diagonal", -2, 2, 225},
        {"above-right diagonal", 2, 2, 315},
        {"30 degrees below right", c30, -s30, 30},
        {"30 degrees above right", c30, s30, 330},
        {"dy within 1e-5 counts as level", -3, 9e-6, 180},
        {"dx within 1e-5 counts as vertical", 9e-6, -3, 90},
        {"centre itself", 0, 0, 0},
        {"a hair above +x wraps to 0, not 360", 1e4, 1e-4, 0},
    };
    const CBaseFunc f;
    const CPntStr centre(1, 2);  // off the origin so that offsets must be taken
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float a = f.GetArcAngle(centre, CPntStr(1 + c.dx, 2 + c.dy));
        EXPECT_NEAR(a, c.expected, 1e-4);  // single precision near 360: ulp 3e-5
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
    // A slip arc from entry to exit sweeps through 90 (below the centre): entry (-3, 1) and exit
    // (3, 1) on the circle about (0, 5) lie at 180 - 53.13 and 53.13 (atan 4/3 = 53.1301°).
    const CPntStr c0(0, 5);
    EXPECT_NEAR(f.GetArcAngle(c0, CPntStr(-3, 1)), 126.8699, 1e-4);
    EXPECT_NEAR(f.GetArcAngle(c0, CPntStr(3, 1)), 53.1301, 1e-4);
}

TEST(CBaseFunc, GetSagPointTable) {
    struct Case { const char* name; Line chord; double sag; bool ok; double x, y; };
    const Case cases[] = {
        {"level chord 10 long, sag 2", Pts("0 0, 10 0"), 2, true, 5, -2},
        {"level chord given right to left", Pts("10 0, 0 0"), 2, true, 5, -2},
        {"sag 0 gives the midpoint", Pts("0 0, 10 0"), 0, true, 5, 0},
        // Chord (0,0)-(6,8): midpoint (3,4), downward unit normal (0.8,-0.6), times 5.
        {"rising chord", Pts("0 0, 6 8"), 5, true, 7, 1},
        {"rising chord given right to left", Pts("6 8, 0 0"), 5, true, 7, 1},
        // Chord (0,8)-(6,0): downward unit normal (-0.8,-0.6).
        {"falling chord", Pts("0 8, 6 0"), 5, true, -1, 1},
        // Slope 5e-6 counts as level: straight below the midpoint, at the second end's height
        // minus sqrt(sag² + dy²/4).
        {"nearly level chord", Pts("0 0, 10 5e-5"), 2, true, 5, 5e-5 - std::sqrt(4 + 6.25e-10)},
        {"vertical chord", Pts("2 0, 2 10"), 2, false, 0, 0},
        {"nearly vertical chord", Pts("2 0, 2.000005 10"), 2, false, 0, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntStr out = Untouched();
        ASSERT_EQ(f.GetSagPoint(c.chord[0], c.chord[1], c.sag, out), c.ok);
        if (!c.ok) {
            EXPECT_EQ(out.id, 77);
            EXPECT_EQ(out.x, -999);
            continue;
        }
        EXPECT_EQ(out.id, -1);
        EXPECT_NEAR(out.x, c.x, 1e-12);  // a few roundings of values below 10
        EXPECT_NEAR(out.y, c.y, 1e-12);
    }
}

TEST(CBaseFunc, GetCircumcircleTable) {
    struct Case { const char* name; Line abc; bool ok; double cx, cy, r; };
    const Case cases[] = {
        {"half of a unit circle", Pts("0 0, 2 0, 1 1"), true, 1, 0, 1},
        {"right triangle 6-8-10", Pts("0 0, 6 0, 0 8"), true, 3, 4, 5},
        {"slip circle through entry, sag point, exit", Pts("-3 1, 0 0, 3 1"), true, 0, 5, 5},
        // Relative to (110, 201): centre (0, k) with 9 + k² = (4 - k)², so k = 7/8 and r = 25/8.
        {"off the origin, points in clockwise order", Pts("110 205, 113 201, 107 201"), true, 110,
         201.875, 3.125},
        {"collinear", Pts("0 0, 1 1, 2 2"), false, 0, 0, 0},
        {"two points coincide", Pts("1 1, 1 1, 3 0"), false, 0, 0, 0},
        {"all three coincide", Pts("1 1, 1 1, 1 1"), false, 0, 0, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntStr centre = Untouched();
        double r = 123;
        ASSERT_EQ(f.GetCircumcircle(c.abc[0], c.abc[1], c.abc[2], centre, &r), c.ok);
        EXPECT_EQ(centre.id, 77);  // only the coordinates are written
        if (!c.ok) {
            EXPECT_EQ(centre.x, -999);
            EXPECT_EQ(r, 123);
            continue;
        }
        EXPECT_NEAR(centre.x, c.cx, 1e-9);  // determinant of coordinates up to 2e2: 1e-9 is
        EXPECT_NEAR(centre.y, c.cy, 1e-9);  // far above its rounding, far below any real error
        EXPECT_NEAR(r, c.r, 1e-9);
    }
}

// How the entry-and-exit search builds a trial circle: the sag point below a chord and the
// circle through both chord ends and it; the circle must cross a level surface at the chord ends.
TEST(CBaseFunc, SagPointAndCircumcircleRebuildTheChord) {
    const CBaseFunc f;
    const CPntStr s(-3, 1), t(3, 1);
    CPntStr p, centre;
    double r = 0;
    ASSERT_TRUE(f.GetSagPoint(s, t, 1, p));
    ASSERT_TRUE(f.GetCircumcircle(s, t, p, centre, &r));
    CScanArcInfo arc = Circle(centre.x, centre.y, r, s.x, t.x);
    Ends ends;
    ASSERT_TRUE(f.GetArcGroundPoints(Pts("-10 1, 10 1"), ends, ARCSPAN_SAME_CHORD, arc));
    EXPECT_NEAR(ends.first.x, -3, 1e-9);  // circle rebuilt from rounded data
    EXPECT_NEAR(ends.second.x, 3, 1e-9);
}

}  // namespace
