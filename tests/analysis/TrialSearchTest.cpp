// The trial list of a circular run, the evaluation of one circle by the main method, and the local
// searches around one list entry: radii around a grid centre, sags through an entry and exit pair.
// Sections are entered and re-based as a user's are (see SectionTestSupport.h); the expected
// factors and thrusts are summed here again from the circle's own geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/TrialScan.h"
#include "model/CMySlide.h"
#include "model/EngineMath.h"
#include "tests/analysis/HomogeneousSlopeByHand.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

using namespace section_test;
using namespace hand_slope;

void ExpectSame(const CPntStr& got, const CPntStr& want) {
    EXPECT_EQ(got.id, want.id);
    EXPECT_DOUBLE_EQ(got.x, want.x);
    EXPECT_DOUBLE_EQ(got.y, want.y);
}

// ---- the trial list ------------------------------------------------------------------------

TEST(BuildTrialArcs, GridCentresRowByRowFromTheBottom) {
    CMySlide s;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.LBPoint = CPntStr(10, 30);
    s.m_surface.RTPoint = CPntStr(30, 45);
    s.m_surface.numX = 10;
    s.m_surface.numY = 10;
    std::vector<CScanArcInfo> arcs(3);  // a stale list must go
    ASSERT_EQ(s.BuildTrialArcs(arcs), 121);
    ASSERT_EQ(arcs.size(), 121u);
    // Steps 20 / 10 = 2 and 15 / 10 = 1.5 are exact, and so is every centre.
    for (int k = 0; k < 121; ++k) {
        SCOPED_TRACE(k);
        const CScanArcInfo& e = arcs[k];
        EXPECT_EQ(e.id, k);
        EXPECT_EQ(e.centre.id, -1);
        EXPECT_EQ(e.centre.x, 10 + (k % 11) * 2.0);
        EXPECT_EQ(e.centre.y, 30 + (k / 11) * 1.5);
        EXPECT_EQ(e.r, 0.0);
        EXPECT_EQ(e.Fs, -1.0);
        EXPECT_EQ(e.force, 0.0);
        EXPECT_EQ(e.order, 0);
    }
    EXPECT_EQ(arcs[10].centre.x, 30.0);  // the first row ends at the right edge
    EXPECT_EQ(arcs[11].centre.x, 10.0);  // centre 11 opens the second row
    EXPECT_EQ(arcs[11].centre.y, 31.5);
    EXPECT_EQ(arcs[120].centre.y, 45.0);
}

// The counts come from documents and stored defaults: a list longer than an int can count is
// refused (-1, nothing built) but still counted, wide, for the run's line.
TEST(BuildTrialArcs, GridCountsFromDocumentsAreGuarded) {
    struct Case {
        const char* name;
        int numX, numY, built;
        std::uint64_t counted;
    };
    const Case cases[] = {
        {"0 by 0 counts as 1 by 1", 0, 0, 4, 4},
        {"negative counts as 1", -3, 2, 6, 6},
        {"100,000 by 100,000: 10^10 entries", 100000, 100000, -1, 10000200001ull},
        {"65,535 by 65,535: 2^32 entries", 65535, 65535, -1, 4294967296ull},
        {"INT_MAX by INT_MAX: 2^62", INT_MAX, INT_MAX, -1, 4611686018427387904ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
        s.m_surface.LBPoint = CPntStr(0, 0);
        s.m_surface.RTPoint = CPntStr(4, 4);
        s.m_surface.numX = c.numX;
        s.m_surface.numY = c.numY;
        EXPECT_EQ(s.TrialCount(), c.counted);
        std::vector<CScanArcInfo> arcs(2);
        EXPECT_EQ(s.BuildTrialArcs(arcs), c.built);
        EXPECT_EQ(arcs.size(), c.built < 0 ? 0u : static_cast<size_t>(c.built));
    }
    // With one division the grid is the rectangle's four corners.
    CMySlide s;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.LBPoint = CPntStr(0, 0);
    s.m_surface.RTPoint = CPntStr(4, 6);
    s.m_surface.numX = 0;
    s.m_surface.numY = -1;
    std::vector<CScanArcInfo> arcs;
    ASSERT_EQ(s.BuildTrialArcs(arcs), 4);
    EXPECT_EQ(arcs[1].centre.x, 4.0);
    EXPECT_EQ(arcs[2].centre.y, 6.0);
}

TEST(BuildTrialArcs, EntryAndExitPairs) {
    CMySlide s;
    s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
    s.m_surface.LeftDivisionSet = {Pt(0, 1, 20), Pt(1, 2, 20), Pt(2, 3, 20)};
    // Right point 1 lies within 0.2 of left point 2 in x and y; right point 2 is as close in x
    // only, and makes a pair.
    s.m_surface.RightDivisionSet = {Pt(10, 30, 10), Pt(11, 3.15, 19.85), Pt(12, 3.1, 20.5),
                                    Pt(13, 40, 10)};
    EXPECT_EQ(s.TrialCount(), 11u);  // counted without pairing every point
    std::vector<CScanArcInfo> arcs;
    ASSERT_EQ(s.BuildTrialArcs(arcs), 11);
    struct Pair {
        int left, right;
    };
    const Pair expected[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1},
                             {1, 2}, {1, 3}, {2, 0}, {2, 2}, {2, 3}};
    ASSERT_EQ(arcs.size(), std::size(expected));
    for (size_t k = 0; k < arcs.size(); ++k) {
        SCOPED_TRACE(k);
        const CScanArcInfo& e = arcs[k];
        EXPECT_EQ(e.id, static_cast<int>(k));
        ExpectSame(e.start, s.m_surface.RightDivisionSet[expected[k].right]);
        ExpectSame(e.end, s.m_surface.LeftDivisionSet[expected[k].left]);
        ExpectSame(e.centre, Pt(-1, 0, 0));
        EXPECT_EQ(e.r, 0.0);
        EXPECT_EQ(e.Fs, -1.0);
    }
}

TEST(BuildTrialArcs, AutomaticPairs) {
    CMySlide s;
    s.m_setting.GetSurface = SEARCH_AUTOMATIC;
    for (int i = 0; i < 5; ++i) s.m_surface.AutoDivisionSet.push_back(Pt(i, i * 5.0, 20 - i));
    EXPECT_EQ(s.TrialCount(), 10u);
    std::vector<CScanArcInfo> arcs;
    ASSERT_EQ(s.BuildTrialArcs(arcs), 10);
    struct Pair {
        int start, end;
    };
    const Pair expected[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 1},
                             {3, 1}, {4, 1}, {3, 2}, {4, 2}, {4, 3}};
    for (size_t k = 0; k < arcs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(arcs[k].id, static_cast<int>(k));
        ExpectSame(arcs[k].start, s.m_surface.AutoDivisionSet[expected[k].start]);
        ExpectSame(arcs[k].end, s.m_surface.AutoDivisionSet[expected[k].end]);
        EXPECT_EQ(arcs[k].r, 0.0);
    }
}

// The bound on what a document's results may hold: a polyline run keeps its one surface, a
// circular run every trial of its search mode, whatever the other mode's input says.
TEST(MostTrials, EverySurfaceTypeAndSearchMode) {
    struct Case {
        const char* name;
        SlipSurfaceType type;
        CircleSearchMode mode;
        bool fitted;
        std::uint64_t most;
    };
    const Case cases[] = {
        {"polyline", SURFACE_POLYLINE, SEARCH_CENTRE_GRID, false, 1},
        {"polyline, automatic input present", SURFACE_POLYLINE, SEARCH_AUTOMATIC, false, 1},
        {"given circle, fitted", SURFACE_CIRCULAR, SEARCH_GIVEN_CIRCLE, true, 1},
        {"given circle, not fitted", SURFACE_CIRCULAR, SEARCH_GIVEN_CIRCLE, false, 0},
        {"grid of 7 x 3 divisions", SURFACE_CIRCULAR, SEARCH_CENTRE_GRID, false, 32},
        {"entry and exit ranges of 3 and 4 points", SURFACE_CIRCULAR, SEARCH_ENTRY_EXIT, false, 12},
        {"automatic, 725 points", SURFACE_CIRCULAR, SEARCH_AUTOMATIC, false, 725 * 724 / 2},
        {"a surface type nobody writes", static_cast<SlipSurfaceType>(2), SEARCH_AUTOMATIC, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_setting.SurfaceType = c.type;
        s.m_setting.GetSurface = c.mode;
        s.m_surface.bCalArc = c.fitted;
        s.m_surface.numX = 7;
        s.m_surface.numY = 3;
        for (int i = 0; i < 3; ++i) s.m_surface.LeftDivisionSet.push_back(Pt(i, i, 20));
        for (int i = 0; i < 4; ++i) s.m_surface.RightDivisionSet.push_back(Pt(i, 30 + i, 10));
        for (int i = 0; i < 725; ++i) s.m_surface.AutoDivisionSet.push_back(Pt(i, i * 0.1, 20 - i * 0.01));
        EXPECT_EQ(s.MostTrials(), c.most);
    }
}

TEST(BuildTrialArcs, GivenCircle) {
    CMySlide s;
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
    s.m_surface.CentrePoint = Pt(0, 25, 32);
    s.m_surface.Radius = 24;
    s.m_surface.StartPoint = Pt(1, 4.2, 20);
    s.m_surface.EndPoint = Pt(2, 34.6, 10);
    s.m_surface.bCalArc = true;
    std::vector<CScanArcInfo> arcs;
    ASSERT_EQ(s.BuildTrialArcs(arcs), 1);
    ExpectSame(arcs[0].centre, Pt(-1, 25, 32));
    EXPECT_EQ(arcs[0].r, 24.0);
    ExpectSame(arcs[0].start, Pt(1, 4.2, 20));
    ExpectSame(arcs[0].end, Pt(2, 34.6, 10));
    EXPECT_EQ(arcs[0].id, 0);
    EXPECT_EQ(arcs[0].Fs, -1.0);
}

TEST(BuildTrialArcs, NothingToSearch) {
    struct Case {
        const char* name;
        int mode;
        bool bCalArc;
        int left, right, automatic;
    };
    const Case cases[] = {
        {"given circle not fitted to the surface", 0, false, 2, 2, 2},
        {"no left points", 2, true, 0, 3, 3},
        {"no right points", 2, true, 3, 0, 3},
        {"one automatic point", 3, true, 3, 3, 1},
        {"unknown mode", 7, true, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_setting.GetSurface = static_cast<CircleSearchMode>(c.mode);
        s.m_surface.bCalArc = c.bCalArc;
        for (int i = 0; i < c.left; ++i) s.m_surface.LeftDivisionSet.push_back(Pt(i, i, 20));
        for (int i = 0; i < c.right; ++i) s.m_surface.RightDivisionSet.push_back(Pt(i, 40 + i, 10));
        for (int i = 0; i < c.automatic; ++i) s.m_surface.AutoDivisionSet.push_back(Pt(i, 5 * i, 20));
        std::vector<CScanArcInfo> arcs(4);
        EXPECT_EQ(s.BuildTrialArcs(arcs), 0);
        EXPECT_TRUE(arcs.empty());
    }
}

// ---- the step rule and the values a scan tries ---------------------------------------------

TEST(TrialScanSteps, UsableAndCoarseSteps) {
    using trial_scan::CoarseStep;
    using trial_scan::UsableStep;
    struct Case {
        const char* name;
        double configured, span, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"40 steps exactly: kept", 1.0, 40.0, 1.0},
        {"span 100, step 1: a fortieth cut to 0.1", 1.0, 100.0, 2.5},
        {"span 41.3: trunc(10.325) / 10", 1.0, 41.3, 1.0},
        {"span 57, step 0.5: trunc(14.25) / 10", 0.5, 57.0, 1.4},
        {"span 3, step 1e-12: the cut is 0, a fortieth uncut", 1e-12, 3.0, 0.075},
        {"step 0 counts as 1", 0.0, 10.0, 1.0},
        {"negative step counts as 1", -2.0, 10.0, 1.0},
        {"NaN step counts as 1", nan, 10.0, 1.0},
        {"infinite step counts as 1", inf, 10.0, 1.0},
        {"step above the span: kept", 5.0, 3.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(CoarseStep(UsableStep(c.configured), c.span), c.expected);
    }
}

// The values a scan tries with its outcomes, for a made-up quality |v - target| (lower is better).
struct Recorder {
    explicit Recorder(double t) : target(t) {}
    double target;
    std::vector<double> coarse, refined;
    double best = 1e300;
    trial_scan::Candidate operator()(double v, bool refining) {
        (refining ? refined : coarse).push_back(v);
        const double q = std::fabs(v - target);
        if (q >= best) return trial_scan::Candidate::Tried;
        best = q;
        return trial_scan::Candidate::Better;
    }
};

TEST(TrialScanSteps, RadiiOverASpanOf100) {
    // rmin 0, rmax 100, RadiusStep 1: step 2.5, radii 2.5 .. 97.5, best 47.5 for a target of 47.3;
    // then halving around the best: 1.25, 0.625 change nothing, 0.3125 moves to 47.1875, 0.15625
    // to 47.34375 (its lower try is 47.1875 - 0.15625).
    Recorder rec{47.3};
    const double step = trial_scan::CoarseStep(trial_scan::UsableStep(1.0), 100.0);
    ASSERT_TRUE(trial_scan::ScanValues(0.0, 100.0, step, rec));
    ASSERT_EQ(rec.coarse.size(), 39u);
    for (size_t k = 0; k < rec.coarse.size(); ++k) EXPECT_DOUBLE_EQ(rec.coarse[k], 2.5 * (k + 1));
    const std::vector<double> refined = {48.75,   46.25,   48.125,   46.875,
                                         47.8125, 47.1875, 47.34375, 47.03125};
    EXPECT_EQ(rec.refined, refined);
}

TEST(TrialScanSteps, TinyStepOverASpanOf3EndsAfterAbout40Values) {
    Recorder rec{1.0};
    const double step = trial_scan::CoarseStep(trial_scan::UsableStep(1e-12), 3.0);
    ASSERT_TRUE(trial_scan::ScanValues(0.0, 3.0, step, rec));
    // 3 / 40 = 0.075: k·0.075 below 3 for k up to 39 (40 when 40·0.075 rounds below 3).
    EXPECT_GE(rec.coarse.size(), 39u);
    EXPECT_LE(rec.coarse.size(), 40u);
    EXPECT_TRUE(rec.refined.empty());  // 0.075 is below the refinement's 0.2
}

TEST(TrialScanSteps, AnUpperValueWithoutCircleSkipsThePass) {
    // Coarse values 1, 2, 3 (below 3.5); best 2. Refinement 0.5: 2.5 makes no circle, so 1.5 is
    // not tried; 0.25: 2.25 and 1.75; 0.125: 2.125 and 1.875.
    std::vector<double> tried;
    auto tryValue = [&](double v, bool refining) {
        if (refining) tried.push_back(v);
        if (v == 2.5) return trial_scan::Candidate::NoCircle;
        return v == 2.0 ? trial_scan::Candidate::Better : trial_scan::Candidate::Tried;
    };
    ASSERT_TRUE(trial_scan::ScanValues(0.0, 3.5, 1.0, tryValue));
    EXPECT_EQ(tried, (std::vector<double>{2.5, 2.25, 1.75, 2.125, 1.875}));
    // Nothing better in the coarse values: no refinement, no result.
    tried.clear();
    EXPECT_FALSE(trial_scan::ScanValues(0.0, 3.5, 1.0, [&](double v, bool refining) {
        if (refining) tried.push_back(v);
        return trial_scan::Candidate::Tried;
    }));
    EXPECT_TRUE(tried.empty());
}

// ---- one circle on the homogeneous 1:2 slope ------------------------------------------------

// The homogeneous slope with its polygon model, cut into 30 slices per circle; the soil of
// MakeHomogeneousSlope unless a test gives its own.
void MakeSlope(CMySlide& s, int method, const CSoilInfo& soil = Soil(19, 19, 10, 25, 10, 25, 50)) {
    ASSERT_TRUE(MakeHomogeneousSlope(s));
    s.m_soil.SoilList[0] = soil;
    ASSERT_EQ(s.m_setting.Direction, 1);
    s.m_setting.SliceNum = 30;
    s.m_setting.Method = method;
    ASSERT_TRUE(s.PrepareSlopeGeo());
}

struct Out {
    std::vector<CSliceForceInfo> slices;
    std::vector<CPntStr> line;
    std::vector<CAnchorResultInfo> anchors;
};

TEST(EvaluateArcFs, OrdinaryAndBishopFactorsOfTheCircle) {
    struct Case {
        const char* name;
        int method;
        double cx, cy, r;
    };
    // The polygon model may recompute a doubtful intersection against an operand grown by 1e-4,
    // which moves slice weights by parts in 10^7; Bishop's own stop test (1e-4 between Newton
    // steps) lands far closer than that.
    constexpr double kTol = 1e-6;
    const Case cases[] = {
        {"ordinary, deep circle", CALMETHOD_SWEDISH, 25, 32, 24},
        {"ordinary, shallow circle", CALMETHOD_SWEDISH, 23, 24, 16.5},
        {"Bishop, deep circle", CALMETHOD_BISHOP, 25, 32, 24},
        {"Bishop, shallow circle", CALMETHOD_BISHOP, 23, 24, 16.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        MakeSlope(s, c.method);
        const HandSlices h = SliceByHand(c.cx, c.cy, c.r, 30);
        ASSERT_LT(h.x1, 10);  // enters the crest and leaves the toe
        ASSERT_GT(h.x2, 30);
        const double expected =
            c.method == CALMETHOD_SWEDISH ? SwedishByHand(h, 10, 25) : BishopByHand(h, 10, 25);

        CScanArcInfo a = Circle(c.cx + kShift, c.cy + kShift, c.r);
        a.id = 7;
        Out out;
        out.line = Pts("1 1, 2 2");  // stale contents must go
        ASSERT_EQ(s.EvaluateArcFs(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), RET_OK);
        EXPECT_NEAR(a.Fs, expected, kTol);
        EXPECT_EQ(a.id, 7);
        EXPECT_EQ(out.slices.size(), 30u);
        ASSERT_EQ(out.line.size(), 31u);
        // The ends of the arc become the slip line's: the crossings with crest and toe.
        ExpectSame(a.start, out.line.front());
        ExpectSame(a.end, out.line.back());
        EXPECT_NEAR(a.start.x, h.x1 + kShift, 1e-9);  // crossings solved near 100: rounding
        EXPECT_NEAR(a.start.y, 20 + kShift, 1e-9);
        EXPECT_NEAR(a.end.x, h.x2 + kShift, 1e-9);
        EXPECT_NEAR(a.end.y, 10 + kShift, 1e-9);
    }
}

TEST(EvaluateArcFs, TransferCoefficientFactorAndThrust) {
    // The implicit form solves P(K) = 0 for the factor; the hand thrust at that factor must
    // vanish, and the evaluation reports the last slice's thrust there.
    for (int method : {CALMETHOD_TRF_IMPLICIT}) {
        CMySlide s;
        MakeSlope(s, method);
        const HandSlices h = SliceByHand(25, 32, 24, 30);
        // Bisection on the hand thrust: P rises with K (each resisting term shrinks as 1/K).
        double lo = 0.5, hi = 5.0;
        ASSERT_LT(ImplicitThrustByHand(h, 10, 25, lo), 0);
        ASSERT_GT(ImplicitThrustByHand(h, 10, 25, hi), 0);
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (ImplicitThrustByHand(h, 10, 25, mid) < 0 ? lo : hi) = mid;
        }
        CScanArcInfo a = Circle(25 + kShift, 32 + kShift, 24);
        Out out;
        ASSERT_EQ(s.EvaluateArcFs(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), RET_OK);
        // The solver stops once |P| < 0.001 kN/m; dP/dK is some hundreds of kN/m here.
        EXPECT_NEAR(a.Fs, lo, 1e-5);
        EXPECT_LT(std::fabs(a.force), 0.001);
    }
}

TEST(EvaluateArcFs, RefusalsLeaveTheTrialAsItWas) {
    struct Case {
        const char* name;
        int method;
        double cy, r;
        CalReturnCode expected;
    };
    const Case cases[] = {
        {"circle above the ground", CALMETHOD_BISHOP, 40, 5, RET_NO_INTERSECTION},
        {"not a main method", CALMETHOD_CORPS, 32, 24, RET_FAILED},
        {"no method", 0, 32, 24, RET_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        MakeSlope(s, c.method);
        CScanArcInfo a = Circle(25 + kShift, c.cy + kShift, c.r, 1, 2);
        a.Fs = -1;
        a.force = 3;
        const CScanArcInfo before = a;
        Out out;
        EXPECT_EQ(s.EvaluateArcFs(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), c.expected);
        EXPECT_EQ(a.Fs, before.Fs);
        EXPECT_EQ(a.force, before.force);
        ExpectSame(a.start, before.start);
        ExpectSame(a.end, before.end);
        if (c.method != 0) continue;
        EXPECT_EQ(s.EvaluateArcThrust(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST),
                  RET_FAILED);
        EXPECT_EQ(a.Fs, before.Fs);
    }
    // Only the transfer-coefficient forms give a thrust.
    CMySlide s;
    MakeSlope(s, CALMETHOD_BISHOP);
    CScanArcInfo a = Circle(25 + kShift, 32 + kShift, 24);
    Out out;
    EXPECT_EQ(s.EvaluateArcThrust(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), RET_FAILED);
    EXPECT_EQ(a.Fs, -1.0);
}

TEST(EvaluateArcThrust, ThrustAtTheDesignFactor) {
    CMySlide s;
    MakeSlope(s, CALMETHOD_TRF_IMPLICIT);
    s.m_setting.Fst = 1.3;
    const HandSlices h = SliceByHand(25, 32, 24, 30);
    CScanArcInfo a = Circle(25 + kShift, 32 + kShift, 24);
    Out out;
    ASSERT_EQ(s.EvaluateArcThrust(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), RET_OK);
    // One pass over some 10^3 kN of driving and resisting forces, whose weights may differ by
    // parts in 10^7 (see above).
    EXPECT_NEAR(a.force, ImplicitThrustByHand(h, 10, 25, 1.3), 1e-3);
    // The factor of safety solved first is kept; each slice holds that pass's thrust in dP.
    CScanArcInfo f = Circle(25 + kShift, 32 + kShift, 24);
    Out fsOut;
    ASSERT_EQ(s.EvaluateArcFs(f, fsOut.slices, fsOut.line, fsOut.anchors, ARCSPAN_WIDEST), RET_OK);
    EXPECT_EQ(a.Fs, f.Fs);
    ASSERT_EQ(out.slices.size(), fsOut.slices.size());
    for (size_t i = 0; i < out.slices.size(); ++i) EXPECT_EQ(out.slices[i].dP, fsOut.slices[i].dF);
    ExpectSame(a.start, out.line.front());
    ExpectSame(a.end, out.line.back());
}

TEST(EvaluateArcThrust, FailedFactorSolveLeaves1000AndTheThrustCounts) {
    // Without strength the implicit factor solve has nothing to scale (every resisting term is
    // 0) and fails; the thrust is then the driving forces carried down by ψ = cos Δα.
    CMySlide s;
    MakeSlope(s, CALMETHOD_TRF_IMPLICIT, Soil(19, 19, 0, 0, 0, 0, 50));
    const HandSlices h = SliceByHand(25, 32, 24, 30);
    CScanArcInfo a = Circle(25 + kShift, 32 + kShift, 24);
    Out out;
    ASSERT_EQ(s.EvaluateArcThrust(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), RET_OK);
    EXPECT_EQ(a.Fs, 1000.0);
    EXPECT_NEAR(a.force, ImplicitThrustByHand(h, 0, 0, 1.3), 1e-3);  // as above
    EXPECT_GT(a.force, 0);

    // A grid search over the same centre keeps it: the thrust counts, and the entry says the
    // factor was not solved.
    CScanArcInfo e;
    e.centre = Rel(25, 32);
    e.id = 4;
    ASSERT_EQ(s.ScanRadiusThrust(e, out.slices, out.line, out.anchors), RET_OK);
    EXPECT_EQ(e.Fs, 1000.0);
    EXPECT_GT(e.force, 0);
    EXPECT_EQ(e.id, 4);
}

// ---- the searches ---------------------------------------------------------------------------

// Distance from p to the segment ab, written out for the tests' own radius range.
double SegmentDistance(const CPntStr& p, const CPntStr& a, const CPntStr& b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * vx, p.y - a.y - t * vy);
}

// The radii a scan around `centre` spans: the nearest distance to the surface's segments and the
// farthest of its vertices.
std::pair<double, double> RadiusRange(const Line& ground, const CPntStr& centre) {
    double rmin = 1e300, rmax = 0;
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const double d = SegmentDistance(centre, ground[i], ground[i + 1]);
        rmin = std::min(rmin, d);
        rmax = std::max(rmax, d);
    }
    for (const CPntStr& p : ground)
        rmax = std::max(rmax, std::hypot(p.x - centre.x, p.y - centre.y));
    return {rmin, rmax};
}

TEST(ScanRadiusFs, GridMinimumIsNotBeatenByItsNeighbours) {
    CMySlide s;
    MakeSlope(s, CALMETHOD_BISHOP);
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.LBPoint = Rel(18, 28);
    s.m_surface.RTPoint = Rel(30, 40);
    s.m_surface.numX = 4;
    s.m_surface.numY = 4;
    s.m_surface.RadiusStep = 1.0;
    std::vector<CScanArcInfo> arcs;
    ASSERT_EQ(s.BuildTrialArcs(arcs), 25);
    Out best;
    int bestIndex = -1;
    for (CScanArcInfo& e : arcs) {
        Out out;
        if (s.ScanRadiusFs(e, out.slices, out.line, out.anchors) != RET_OK) continue;
        ASSERT_GT(e.Fs, 0);
        ASSERT_LT(e.Fs, 1000);
        if (bestIndex < 0 || e.Fs < arcs[bestIndex].Fs) {
            bestIndex = e.id;
            best = out;
        }
    }
    ASSERT_GE(bestIndex, 0);
    const CScanArcInfo& m = arcs[bestIndex];
    // The entry and the out lists describe the same circle: the hand Bishop of that circle.
    ASSERT_EQ(best.line.size(), 31u);
    ExpectSame(m.start, best.line.front());
    ExpectSame(m.end, best.line.back());
    const HandSlices h = SliceByHand(m.centre.x - kShift, m.centre.y - kShift, m.r, 30);
    EXPECT_NEAR(m.Fs, BishopByHand(h, 10, 25), 1e-6);  // as for the single circles

    // No circle one grid step away, one coarse radius step away or one finest refinement step
    // away is lower.
    const double dx = 3, dy = 3;
    const auto [rmin, rmax] = RadiusRange(s.m_ground.Points, m.centre);
    const double coarse = (rmax - rmin) > 40 ? std::trunc((rmax - rmin) * 0.25) / 10 : 1.0;
    struct Neighbour {
        double ddx, ddy, dr;
    };
    const Neighbour around[] = {{-dx, 0, 0}, {dx, 0, 0},       {0, -dy, 0},      {0, dy, 0},
                                {0, 0, -coarse}, {0, 0, coarse}, {0, 0, -0.15625}, {0, 0, 0.15625}};
    for (const Neighbour& n : around) {
        SCOPED_TRACE(std::to_string(n.ddx) + " " + std::to_string(n.ddy) + " " + std::to_string(n.dr));
        CScanArcInfo a = Circle(m.centre.x + n.ddx, m.centre.y + n.ddy, m.r + n.dr);
        Out out;
        if (s.EvaluateArcFs(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST) != RET_OK) continue;
        EXPECT_GE(a.Fs, m.Fs);
    }
}

TEST(ScanRadiusFs, LevelGroundGivesNoCircle) {
    // Level ground under the centre: every circle is symmetric, has no driving force and so a
    // factor of 1000, which never counts. The entry keeps what the list gave it.
    CMySlide s;
    s.m_soil.SoilList[0] = Soil(19, 19, 10, 25, 10, 25, 50);
    ASSERT_TRUE(EnterSection(s, Pts("0 10, 40 10")));
    s.m_setting.SliceNum = 20;
    s.m_setting.Method = CALMETHOD_SWEDISH;
    ASSERT_TRUE(s.PrepareSlopeGeo());
    CScanArcInfo e;
    e.id = 3;
    e.centre = Rel(20, 18);
    e.centre.id = -1;
    const CScanArcInfo before = e;
    Out out;
    EXPECT_EQ(s.ScanRadiusFs(e, out.slices, out.line, out.anchors), RET_FAILED);
    EXPECT_EQ(e.Fs, before.Fs);
    EXPECT_EQ(e.r, before.r);
    ExpectSame(e.centre, before.centre);
    // The circles themselves were fine: the one of radius 12 reports the 1000 of no driving force.
    CScanArcInfo a = Circle(20 + kShift, 18 + kShift, 12);
    ASSERT_EQ(s.EvaluateArcFs(a, out.slices, out.line, out.anchors, ARCSPAN_WIDEST), RET_OK);
    EXPECT_EQ(a.Fs, 1000.0);
}

TEST(ScanRadiusThrust, OnlyNegativeThrustsKeepTheLeastNegativeCoarseOne) {
    // A strong soil at a design factor of 1: every circle holds, every thrust is negative. The
    // search keeps the largest of the coarse radii, and its refinement, which wants a positive
    // thrust, keeps it.
    CMySlide s;
    MakeSlope(s, CALMETHOD_TRF_IMPLICIT, Soil(19, 19, 60, 35, 60, 35, 50));
    s.m_setting.Fst = 1.0;
    s.m_surface.RadiusStep = 1.0;
    CScanArcInfo e;
    e.id = 9;
    e.centre = Rel(24, 34);
    Out out;
    ASSERT_EQ(s.ScanRadiusThrust(e, out.slices, out.line, out.anchors), RET_OK);
    EXPECT_EQ(e.id, 9);

    // The coarse radii worked out here: nearest distance to the surface's segments, farthest
    // vertex, steps of 1 (the span is below 40) from rmin + 1.
    const auto [rmin, rmax] = RadiusRange(s.m_ground.Points, e.centre);
    ASSERT_LT(rmax - rmin, 40);
    double bestForce = -1e300, bestR = 0;
    int counted = 0;
    for (int k = 1; rmin + k < rmax; ++k) {
        CScanArcInfo a = Circle(e.centre.x, e.centre.y, rmin + k);
        Out o;
        if (s.EvaluateArcThrust(a, o.slices, o.line, o.anchors, ARCSPAN_WIDEST) != RET_OK) continue;
        ++counted;
        ASSERT_LT(a.force, 0) << "radius " << rmin + k;
        if (a.force > bestForce) {
            bestForce = a.force;
            bestR = rmin + k;
        }
    }
    ASSERT_GT(counted, 3);
    EXPECT_EQ(e.force, bestForce);
    EXPECT_NEAR(e.r, bestR, 1e-12);  // rmin + k·1 against the scan's own sum
    ExpectSame(e.start, out.line.front());
}

// Chord of the pair scans: entry on the crest at x 4, exit on the toe at x 40.
const CPntStr kEntry = Rel(4, 20), kExit = Rel(40, 10);

CScanArcInfo PairEntry(const CPntStr& start, const CPntStr& end) {
    CScanArcInfo e;
    e.id = 2;
    e.start = start;
    e.end = end;
    return e;
}

// The sag of a circle through the chord's ends: how far its lowest point on the chord's
// bisector lies below the chord's midpoint.
double SagOf(const CScanArcInfo& e, const CPntStr& a, const CPntStr& b) {
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const double d = std::hypot(e.centre.x - mx, e.centre.y - my);
    return e.r - d;  // the centres lie above the chord here
}

// The circle through a, b and the point `sag` below the chord's midpoint, written out.
CScanArcInfo CircleThrough(const CPntStr& a, const CPntStr& b, double sag) {
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const double len = std::hypot(b.x - a.x, b.y - a.y), half = len / 2;
    // Unit normal pointing up (the chord runs to +x).
    const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    const double r = (half * half + sag * sag) / (2 * sag);
    const double off = r - sag;  // centre above the midpoint along the normal
    CScanArcInfo c = Circle(mx + nx * off, my + ny * off, r);
    c.start = a;
    c.end = b;
    return c;
}

TEST(ScanChordFs, BestCircleThroughThePair) {
    CMySlide s;
    MakeSlope(s, CALMETHOD_BISHOP);
    s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
    s.m_surface.CircleOutRadiusStep = 1.0;
    CScanArcInfo e = PairEntry(kEntry, kExit);
    Out out;
    ASSERT_EQ(s.ScanChordFs(e, out.slices, out.line, out.anchors), RET_OK);
    EXPECT_EQ(e.id, 2);
    // Every circle passes through the pair: the slip line's ends are the pair, to rounding.
    EXPECT_NEAR(std::hypot(e.centre.x - kEntry.x, e.centre.y - kEntry.y), e.r, 1e-9);
    EXPECT_NEAR(std::hypot(e.centre.x - kExit.x, e.centre.y - kExit.y), e.r, 1e-9);
    EXPECT_NEAR(e.start.x, kEntry.x, 1e-9);
    EXPECT_NEAR(e.end.x, kExit.x, 1e-9);
    ExpectSame(e.start, out.line.front());
    ExpectSame(e.end, out.line.back());
    const HandSlices h = SliceByHand(e.centre.x - kShift, e.centre.y - kShift, e.r, 30);
    EXPECT_NEAR(e.Fs, BishopByHand(h, 10, 25), 1e-6);

    // Sags one coarse step (1) and one finest step (0.125) either side are not lower.
    const double sag = SagOf(e, kEntry, kExit);
    for (double d : {-1.0, 1.0, -0.125, 0.125}) {
        SCOPED_TRACE(d);
        CScanArcInfo a = CircleThrough(kEntry, kExit, sag + d);
        Out o;
        if (s.EvaluateArcFs(a, o.slices, o.line, o.anchors, ARCSPAN_SAME_CHORD) != RET_OK) continue;
        EXPECT_GE(a.Fs, e.Fs);
    }
}

TEST(ScanChordFs, PairsThatMakeNoCircle) {
    struct Case {
        const char* name;
        CPntStr start, end;
    };
    const Case cases[] = {
        {"vertical chord", Rel(20, 15), Rel(20, 5)},
        {"zero-length chord", Rel(20, 15), Rel(20, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        MakeSlope(s, CALMETHOD_BISHOP);
        s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
        CScanArcInfo e = PairEntry(c.start, c.end);
        Out out;
        EXPECT_EQ(s.ScanChordFs(e, out.slices, out.line, out.anchors), RET_FAILED);
        EXPECT_EQ(s.ScanChordThrust(e, out.slices, out.line, out.anchors), RET_FAILED);
        EXPECT_EQ(e.Fs, -1.0);
        EXPECT_EQ(e.r, 0.0);
        ExpectSame(e.start, c.start);
    }
}

TEST(ScanChordFs, StepsThatCannotBeUsed) {
    // A pair 6 apart on the slope's face (half chord 3). A configured step of 1e-12 becomes a
    // fortieth of the span: the sags are multiples of 0.075, too fine for any refinement. A step
    // of 0, a negative one or NaN stands for 1.0 and finds what 1.0 finds.
    const double u = 6 / std::sqrt(5.0);  // the face falls 1 in 2
    const CPntStr a = Rel(12, 19), b = Rel(12 + 2 * u, 19 - u);
    CMySlide s;
    MakeSlope(s, CALMETHOD_SWEDISH);
    s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
    auto scan = [&](double step, CScanArcInfo& e) {
        s.m_surface.CircleOutRadiusStep = step;
        e = PairEntry(a, b);
        Out out;
        return s.ScanChordFs(e, out.slices, out.line, out.anchors);
    };
    CScanArcInfo tiny, one;
    ASSERT_EQ(scan(1e-12, tiny), RET_OK);
    const double k = SagOf(tiny, a, b) / 0.075;
    EXPECT_NEAR(k, std::round(k), 1e-6);  // a coarse sag, to rounding of the circle's centre
    EXPECT_GE(std::round(k), 1);
    EXPECT_LE(std::round(k), 40);

    ASSERT_EQ(scan(1.0, one), RET_OK);
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        CScanArcInfo e;
        ASSERT_EQ(scan(bad, e), RET_OK);
        EXPECT_EQ(e.Fs, one.Fs);
        EXPECT_EQ(e.r, one.r);
    }
}

TEST(ScanChordFs, AutomaticSearchStepsByItsOwnSetting) {
    CMySlide s;
    MakeSlope(s, CALMETHOD_BISHOP);
    auto scan = [&](int mode, double outStep, double autoStep) {
        s.m_setting.GetSurface = static_cast<CircleSearchMode>(mode);
        s.m_surface.CircleOutRadiusStep = outStep;
        s.m_surface.AutoCircleRadiusStep = autoStep;
        CScanArcInfo e = PairEntry(kEntry, kExit);
        Out out;
        EXPECT_EQ(s.ScanChordFs(e, out.slices, out.line, out.anchors), RET_OK);
        return e;
    };
    const CScanArcInfo byOut3 = scan(2, 3.0, 0.7);
    const CScanArcInfo byOut07 = scan(2, 0.7, 3.0);
    ASSERT_NE(byOut3.r, byOut07.r);  // the two steps find different circles
    const CScanArcInfo automatic = scan(3, 0.7, 3.0);
    EXPECT_EQ(automatic.r, byOut3.r);
    EXPECT_EQ(automatic.Fs, byOut3.Fs);
}

// The circle a scan through the pair a, b must settle on when its coarse sag step is `coarse`:
// the sags the scans' value sequence gives for that step (trial_scan::ScanValues, checked on its
// own above), each made into a circle here and evaluated; the lowest factor above 0 wins. Fs
// stays -1 when no circle counts.
CScanArcInfo LowestThroughPair(const CMySlide& s, const CPntStr& a, const CPntStr& b, double coarse) {
    const double half = std::hypot(b.x - a.x, b.y - a.y) / 2;
    CScanArcInfo best = PairEntry(a, b);
    double lowest = kNoFactor;
    trial_scan::ScanValues(0.0, half, coarse, [&](double sag, bool /*refining*/) {
        CScanArcInfo t = CircleThrough(a, b, sag);
        Out o;
        if (s.EvaluateArcFs(t, o.slices, o.line, o.anchors, ARCSPAN_SAME_CHORD) != RET_OK || !(t.Fs > 0) ||
            !(t.Fs < lowest))
            return trial_scan::Candidate::Tried;
        lowest = t.Fs;
        best = t;
        return trial_scan::Candidate::Better;
    });
    return best;
}

// Each pair search takes its sag step from its own setting: the entry and exit ranges from
// CircleOutRadiusStep, the automatic search from AutoCircleRadiusStep; AutoCircleStep is the
// automatic search's spacing of points along the surface, no sag step. The coarse step is worked
// out over the sags still to try after the first, half the chord less one step: on the pair's
// half chord of 18.68 a step of 0.46 leaves 18.22 = 39.6 steps, at most 40, so it is kept as it
// is; over the whole 18.68 it would be 40.6 steps and cut to a fortieth, trunc(4.67) / 10 = 0.4.
// Every case holds three different steps, and each step the scan must not take finds another
// circle on this pair.
TEST(ScanChordFs, EachPairSearchStepsByItsOwnSetting) {
    struct Case {
        const char* name;
        CircleSearchMode mode;
        double outRadiusStep, autoRadiusStep, autoStep;
        double coarse;                 // the coarse sag step, by hand
        std::vector<double> notTaken;  // coarse steps of the wrong setting or span
    };
    const Case cases[] = {
        {"entry and exit ranges", SEARCH_ENTRY_EXIT, 0.46, 1.3, 0.9, 0.46, {1.3, 0.9, 0.4}},
        {"automatic search", SEARCH_AUTOMATIC, 1.3, 0.46, 0.9, 0.46, {1.3, 0.9, 0.4}},
    };
    CMySlide s;
    MakeSlope(s, CALMETHOD_BISHOP);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CScanArcInfo want = LowestThroughPair(s, kEntry, kExit, c.coarse);
        ASSERT_GT(want.Fs, 0);
        for (double other : c.notTaken) {
            SCOPED_TRACE(other);
            ASSERT_GT(std::fabs(LowestThroughPair(s, kEntry, kExit, other).r - want.r), 1e-3);
        }

        s.m_setting.GetSurface = c.mode;
        s.m_surface.CircleOutRadiusStep = c.outRadiusStep;
        s.m_surface.AutoCircleRadiusStep = c.autoRadiusStep;
        s.m_surface.AutoCircleStep = c.autoStep;
        CScanArcInfo e = PairEntry(kEntry, kExit);
        Out out;
        ASSERT_EQ(s.ScanChordFs(e, out.slices, out.line, out.anchors), RET_OK);
        // The scan builds its circles from the sag point and the circumcircle, the test from the
        // radius formula: the two agree to rounding.
        EXPECT_NEAR(e.r, want.r, 1e-9);
        EXPECT_NEAR(SagOf(e, kEntry, kExit), SagOf(want, kEntry, kExit), 1e-9);
        EXPECT_NEAR(e.Fs, want.Fs, 1e-9);
    }
}

TEST(ScanChordThrust, BestThrustThroughThePair) {
    // Weak soil at Fst 1.3: thrusts are positive; the best is the largest of the circles tried,
    // and a circle one coarse sag step either side gives no more.
    CMySlide s;
    MakeSlope(s, CALMETHOD_TRF_EXPLICIT, Soil(19, 19, 2, 15, 2, 15, 50));
    s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
    s.m_setting.Fst = 1.3;
    s.m_surface.CircleOutRadiusStep = 1.0;
    CScanArcInfo e = PairEntry(kEntry, kExit);
    Out out;
    ASSERT_EQ(s.ScanChordThrust(e, out.slices, out.line, out.anchors), RET_OK);
    EXPECT_GT(e.force, 0);
    EXPECT_EQ(out.slices.back().dF, e.force);
    const double sag = SagOf(e, kEntry, kExit);
    for (double d : {-1.0, 1.0}) {
        SCOPED_TRACE(d);
        CScanArcInfo a = CircleThrough(kEntry, kExit, sag + d);
        Out o;
        if (s.EvaluateArcThrust(a, o.slices, o.line, o.anchors, ARCSPAN_SAME_CHORD) != RET_OK) continue;
        EXPECT_LE(a.force, e.force);
    }
}

// ---- many threads on one model --------------------------------------------------------------

TEST(TrialSearch, ConcurrentScansMatchSerialOnes) {
    CMySlide s;
    MakeSlope(s, CALMETHOD_BISHOP);
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.LBPoint = Rel(18, 28);
    s.m_surface.RTPoint = Rel(30, 40);
    s.m_surface.numX = 3;
    s.m_surface.numY = 3;
    std::vector<CScanArcInfo> serial;
    ASSERT_EQ(s.BuildTrialArcs(serial), 16);
    std::vector<CScanArcInfo> parallel = serial;
    std::vector<CalReturnCode> serialRc(serial.size()), parallelRc(serial.size());
    std::vector<size_t> serialSlices(serial.size()), parallelSlices(serial.size());
    for (size_t i = 0; i < serial.size(); ++i) {
        Out out;
        serialRc[i] = s.ScanRadiusFs(serial[i], out.slices, out.line, out.anchors);
        serialSlices[i] = out.slices.size();
    }
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Out out;  // kept from entry to entry, as a pool thread keeps its lists
            for (size_t i = t; i < parallel.size(); i += kThreads) {
                parallelRc[i] = s.ScanRadiusFs(parallel[i], out.slices, out.line, out.anchors);
                parallelSlices[i] = out.slices.size();
            }
        });
    for (std::thread& th : threads) th.join();
    for (size_t i = 0; i < serial.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parallelRc[i], serialRc[i]);
        EXPECT_EQ(parallel[i].Fs, serial[i].Fs);
        EXPECT_EQ(parallel[i].r, serial[i].r);
        ExpectSame(parallel[i].start, serial[i].start);
        if (serialRc[i] == RET_OK) {
            EXPECT_EQ(parallelSlices[i], serialSlices[i]);
        }
    }
}

}  // namespace
