// Expected values: by hand where stated, otherwise from tests/spline/reference_values.py, which
// finds them without this code (the natural cubic spline through the fit points from its
// tridiagonal system, de Boor's algorithm for control points, a recursive Douglas-Peucker).
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "spline/CBezalline.h"
#include "tests/spline/SplineTestSupport.h"

namespace {

// Control points from an LU solve of values about 10 in size: a few units in the last place.
constexpr double kSolveTolerance = 1e-12;

// The second derivative at the start (forward) or the end (backward) of the range from four
// curve points one step h apart: 2 S0 - 5 S1 + 4 S2 - S3 over h^2 is exact for a cubic, so it
// measures S'' itself as long as the four points lie in the first (last) span.
SplinePoint SecondDerivativeAtEnd(const CBezalline& s, double u0, double h) {
    const SplinePoint p[4] = {s.curvePoint(u0), s.curvePoint(u0 + h), s.curvePoint(u0 + 2 * h),
                              s.curvePoint(u0 + 3 * h)};
    return {(2 * p[0].x - 5 * p[1].x + 4 * p[2].x - p[3].x) / (h * h),
            (2 * p[0].y - 5 * p[1].y + 4 * p[2].y - p[3].y) / (h * h)};
}

// Processor time of the calling thread, seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

std::unique_ptr<CBezalline> Fit(const std::string& points) { return CBezalline::FromFitPoints(Pts(points)); }

}  // namespace

// Two fit points: a cubic that is the straight line, its control points a third of the way
// apart; 13 samples (length 11.18), all on the line, thinned to the two ends exactly.
TEST(CBezalline, TwoFitPointsGiveTheStraightLine) {
    auto s = Fit("0 0, 10 5");
    ASSERT_NE(s, nullptr);
    const double L = std::sqrt(125.0);
    const std::vector<double> knots{0, 0, 0, 0, L, L, L, L};
    ASSERT_EQ(s->Knots().size(), knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_DOUBLE_EQ(s->Knots()[i], knots[i]) << i;
    ExpectNear(s->ControlPoints(), {{0, 0}, {10.0 / 3, 5.0 / 3}, {20.0 / 3, 10.0 / 3}, {10, 5}}, kSolveTolerance);

    const std::vector<SplinePoint> samples = s->samplePolyline();
    EXPECT_EQ(samples.size(), 13u);
    for (const SplinePoint& p : samples) EXPECT_NEAR(p.y, p.x / 2, 1e-12);  // rounding only

    const std::vector<SplinePoint> line = s->getPolyline(0.01);
    ASSERT_EQ(line.size(), 2u);
    ExpectExactly(line[0], {0, 0});
    ExpectExactly(line[1], {10, 5});
}

// Three fit points: chord-length knots (the chords are both sqrt(34)); control points found by
// hand from the two end rows (P0 - 1.5 P1 + 0.5 P2 = 0 and its mirror) and S(sqrt 34) = (5, 3).
TEST(CBezalline, ThreeFitPointsInterpolateWithNaturalEnds) {
    auto s = Fit("0 0, 5 3, 10 0");
    ASSERT_NE(s, nullptr);
    const double c = std::sqrt(34.0);
    const std::vector<double> knots{0, 0, 0, 0, c, 2 * c, 2 * c, 2 * c, 2 * c};
    ASSERT_EQ(s->Knots().size(), knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_DOUBLE_EQ(s->Knots()[i], knots[i]) << i;
    ExpectNear(s->ControlPoints(), {{0, 0}, {5.0 / 3, 1.5}, {5, 4.5}, {25.0 / 3, 1.5}, {10, 0}}, kSolveTolerance);
    ExpectNear(s->curvePoint(c), {5, 3}, kSolveTolerance);

    // Against the natural spline's own values half way along each chord.
    ExpectNear(s->curvePoint(2.9154759474226504), {2.5, 2.0625}, kSolveTolerance);
    ExpectNear(s->curvePoint(8.746427842267952), {7.5, 2.0625}, kSolveTolerance);

    // The natural end conditions (S'' of this curve elsewhere is about 0.3 in y).
    ExpectNear(SecondDerivativeAtEnd(*s, 0.0, 1.0), {0, 0}, 1e-12);
    ExpectNear(SecondDerivativeAtEnd(*s, 2 * c, -1.0), {0, 0}, 1e-12);

    const std::vector<SplinePoint> samples = s->samplePolyline();
    EXPECT_EQ(samples.size(), 13u);
    const std::vector<SplinePoint> line = s->getPolyline(0.01);
    ASSERT_EQ(line.size(), 13u);  // every sample is more than 0.01 off its chord
    for (std::size_t i = 0; i < line.size(); ++i) EXPECT_TRUE(SamePoint(line[i], samples[i])) << i;
    ExpectNear(line[6], {5.041052505905829, 2.999697474750112}, 1e-12);
}

// Five fit points: the curve passes through each at its knot, starts and ends exactly at the
// first and the last, and thins to the reference's 24 points at 0.01.
TEST(CBezalline, FitCurvePassesThroughEveryFitPoint) {
    const std::vector<SplinePoint> fit = Pts("0 0, 3 1, 7 -2, 12 4, 20 0");
    auto s = CBezalline::FromFitPoints(fit);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->ControlPoints().size(), 7u);
    for (std::size_t j = 0; j < fit.size(); ++j) {
        SCOPED_TRACE("fit point " + std::to_string(j));
        ExpectNear(s->curvePoint(s->Knots()[3 + j]), fit[j], 1e-12);
    }
    const std::vector<double> knots = s->Knots();
    ExpectExactly(s->curvePoint(knots[3]), fit.front());
    ExpectExactly(s->curvePoint(knots[knots.size() - 4]), fit.back());
    ExpectNear(s->curvePoint(5.66227766016838), {5.1360677790572495, -0.538103009814772}, 1e-12);
    ExpectNear(s->curvePoint(20.444663291074612), {15.71789146338959, 3.694848616381105}, 1e-12);
    ExpectNear(SecondDerivativeAtEnd(*s, 0.0, 0.5), {0, 0}, 1e-11);
    ExpectNear(SecondDerivativeAtEnd(*s, knots.back(), -0.5), {0, 0}, 1e-11);

    EXPECT_EQ(s->samplePolyline().size(), 27u);
    const std::vector<SplinePoint> line = s->getPolyline(0.01);
    ExpectExactly(line.front(), fit.front());
    ExpectExactly(line.back(), fit.back());
    // Sample positions agree to the last places: rounding of the two evaluations only.
    ExpectNear(line,
               {{0.0, 0.0},
                {0.9298534422133287, 0.531814049907255},
                {1.8484025965124826, 0.9245334608828397},
                {2.7443431749832867, 1.0390635939950834},
                {3.6069722902604955, 0.7552055886540209},
                {4.431623512671793, 0.1424238074541839},
                {5.962306126916531, -1.3528209205679416},
                {6.66605766071223, -1.874752502203196},
                {7.327502135383594, -2.011764952487857},
                {7.951954496221302, -1.7231461483044574},
                {8.550862381903011, -1.1007720155485994},
                {9.1359362288638, -0.24220013412030805},
                {10.311423552362884, 1.7933065551534637},
                {10.92525790177132, 2.775126203198891},
                {11.572099958199113, 3.6029132803166433},
                {12.263510962230926, 4.180241119767517},
                {13.0041912577634, 4.462689047861675},
                {13.789261150376587, 4.478453634508913},
                {14.613128850079585, 4.26112917516393},
                {15.470202566881483, 3.844309965281419},
                {16.35489051079138, 3.261590300316075},
                {17.26160089181836, 2.546564475722594},
                {18.184741919971522, 1.7328267869556693},
                {20.0, 0.0}},
               1e-12);
}

// A Bezier arc given by control points (clamped knots 0 and 1): S(0.5) = (P0 + 3 P1 + 3 P2 +
// P3) / 8 = (2, 1.5) by hand; 7 samples (length estimate 5.27), ending exactly at the last
// control point by the end-span rule.
TEST(CBezalline, ControlPointsAndKnotsAreTakenAsTheyStand) {
    auto s = CBezalline::FromControlPoints(Pts("0 0, 1 2, 3 2, 4 0"), {0, 0, 0, 0, 1, 1, 1, 1});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->FitPoints().empty());
    ExpectNear(s->curvePoint(0.5), {2, 1.5}, 1e-15);
    const std::vector<SplinePoint> samples = s->samplePolyline();
    ASSERT_EQ(samples.size(), 7u);
    ExpectExactly(samples.front(), {0, 0});
    ExpectExactly(samples.back(), {4, 0});
    const std::vector<SplinePoint> line = s->getPolyline(0.01);
    ExpectExactly(line.back(), {4, 0});
}

// Non-uniform knots with a double inner knot, against de Boor's algorithm; and the sum over
// the span's four basis functions is bit for bit the sum over all of them.
TEST(CBezalline, CurvePointMatchesDeBoorAndTheFullSum) {
    CBezalline s(Pts("0 0, 1 3, 2 -1, 4 2, 5 5, 7 0"), {0, 0, 0, 0, 1, 1, 2.5, 2.5, 2.5, 2.5});
    struct Case { double u; SplinePoint expected; };
    const Case cases[] = {{0.0, {0, 0}},
                          {0.25, {0.746875, 1.128125}},
                          {0.5, {1.475, 0.775}},
                          {1.0, {2.8, 0.2}},  // at the double knot
                          {1.3, {3.5056, 1.3504}},
                          {2.0, {5.288888888888888, 2.674074074074074}},
                          {2.5, {7, 0}}};  // the range's end
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        ExpectNear(s.curvePoint(c.u), c.expected, 1e-14);
    }
    for (double u = -0.5; u <= 3.0; u += 0.0625) {
        SCOPED_TRACE(u);
        SplinePoint full{0, 0};
        for (int i = 0; i < 6; ++i) {
            full.x += s.basisFunction(i, 4, u) * s.ControlPoints()[i].x;
            full.y += s.basisFunction(i, 4, u) * s.ControlPoints()[i].y;
        }
        ExpectExactly(s.curvePoint(u), full);
    }
}

// Fewer than 3 samples come back unsampled: the two ends of a curve shorter than one unit, the
// single point of an empty parameter range (knot[3] = knot[4] = 1).
TEST(CBezalline, ShortCurvesAndEmptyRanges) {
    auto shortCurve = Fit("0 0, 0.3 0.2, 0.5 0");
    ASSERT_NE(shortCurve, nullptr);
    const std::vector<SplinePoint> ends = shortCurve->getPolyline(0.01);
    ASSERT_EQ(ends.size(), 2u);
    ExpectExactly(ends[0], {0, 0});
    ExpectExactly(ends[1], {0.5, 0});

    auto point = CBezalline::FromControlPoints(Pts("0 0, 1 2, 3 2, 4 0"), {0, 0, 0, 1, 1, 2, 2, 2});
    ASSERT_NE(point, nullptr);
    const std::vector<SplinePoint> one = point->getPolyline(0.01);
    ASSERT_EQ(one.size(), 1u);
    ExpectExactly(one[0], point->curvePoint(1.0));
}

// Douglas-Peucker cases worked by hand.
TEST(CBezalline, SimplifyKeepsPointsFartherThanTheTolerance) {
    struct Case {
        const char* name;
        std::vector<SplinePoint> points;
        double tolerance;
        std::vector<SplinePoint> expected;
    };
    const Case cases[] = {
        // first = last: distances to that point (1, sqrt 2, 1), so the far corner divides.
        {"closed square", Pts("0 0, 1 0, 1 1, 0 1, 0 0"), 1.0, Pts("0 0, 1 1, 0 0")},
        {"closed square, tight", Pts("0 0, 1 0, 1 1, 0 1, 0 0"), 0.5, Pts("0 0, 1 0, 1 1, 0 1, 0 0")},
        // (3 3) is 0.6 off the whole chord; then (1 1) and (2 2) lie exactly on 0 0 - 3 3.
        {"tolerance 0, collinear run", Pts("0 0, 1 1, 2 2, 3 3, 3 4"), 0.0, Pts("0 0, 3 3, 3 4")},
        {"tolerance 0, a hair off", Pts("0 0, 1 1e-12, 2 0"), 0.0, Pts("0 0, 1 1e-12, 2 0")},
        // (1 1) and (2 1) are both 1 off; the first divides, then (2 1) is 0.447 off 1 1 - 3 0.
        {"equal distances: the first divides", Pts("0 0, 1 1, 2 1, 3 0"), 0.5, Pts("0 0, 1 1, 3 0")},
        {"three samples, exactly at the tolerance", Pts("0 0, 1 0.01, 2 0"), 0.01, Pts("0 0, 2 0")},
        {"three samples, beyond it", Pts("0 0, 1 0.0100001, 2 0"), 0.01, Pts("0 0, 1 0.0100001, 2 0")},
        {"two samples", Pts("0 0, 5 5"), 0.01, Pts("0 0, 5 5")},
        {"negative tolerance acts as 0", Pts("0 0, 1 0, 2 0"), -1.0, Pts("0 0, 2 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SplinePoint> result;
        CBezalline::simplifyPolyline(c.points, 0, c.points.size() - 1, c.tolerance, result);
        ASSERT_EQ(result.size(), c.expected.size());
        for (std::size_t i = 0; i < result.size(); ++i) ExpectExactly(result[i], c.expected[i]);
    }
}

// A damaged spline must not take the call stack: on a spiral of three samples a turn, growing
// outwards, every range divides next to its end, so the ranges nest 4,000 deep. Thinned on a
// thread with a 64 KiB stack, which such a depth of recursion would overflow.
TEST(CBezalline, SimplifyNeedsNoDeepCallStack) {
    constexpr int kCount = 6000;
    constexpr double kPi = 3.14159265358979323846;
    struct Work {
        std::vector<SplinePoint> points, result;
    } work;
    for (int i = 0; i < kCount; ++i) {
        const double r = 1 + i * 1e-3, a = 2 * kPi * i / 3;
        work.points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 64 * 1024), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        auto* w = static_cast<Work*>(arg);
        CBezalline::simplifyPolyline(w->points, 0, w->points.size() - 1, 0.0, w->result);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(work.result.size(), work.points.size());  // no three samples are collinear
    for (std::size_t i = 0; i < work.result.size(); i += 997) ExpectExactly(work.result[i], work.points[i]);
}

// Input the factories refuse with an empty pointer, beside the limits they accept.
TEST(CBezalline, FactoriesRefuseWhatTheyCannotFit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto line = [](std::size_t n) {
        std::vector<SplinePoint> p(n);
        for (std::size_t i = 0; i < n; ++i) p[i] = {double(i), std::sin(double(i))};
        return p;
    };
    auto clamped = [](std::size_t ctrl) {
        std::vector<double> t(ctrl + 4);
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = double(std::clamp<std::size_t>(i, 3, ctrl) - 3);
        return t;
    };

    struct FitCase { const char* name; std::vector<SplinePoint> fit; bool accepted; };
    const FitCase fits[] = {
        {"no point", {}, false},
        {"one point", Pts("1 1"), false},
        {"two points that are one", Pts("1 1, 1 1"), false},
        {"two points closer than 1e-9", Pts("1 1, 1 1.0000000005"), false},
        {"two points", Pts("1 1, 2 1"), true},
        {"1,000 points", line(1000), true},
        {"1,001 points", line(1001), false},
        {"a NaN", {{0, 0}, {nan, 1}, {2, 0}}, false},
        {"an infinity", {{0, 0}, {1, inf}, {2, 0}}, false},
        {"chords overflow", {{-1e308, 0}, {1e308, 0}, {-1e308, 1}}, false},
    };
    for (const FitCase& c : fits) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CBezalline::FromFitPoints(c.fit) != nullptr, c.accepted);
    }

    struct CtrlCase { const char* name; std::vector<SplinePoint> ctrl; std::vector<double> knots; bool accepted; };
    const CtrlCase ctrls[] = {
        {"four control points", line(4), clamped(4), true},
        {"three control points", line(3), {0, 0, 0, 0, 1, 1, 1}, false},
        {"knots one short", line(4), {0, 0, 0, 0, 1, 1, 1}, false},
        {"knots one over", line(4), {0, 0, 0, 0, 1, 1, 1, 1, 1}, false},
        {"a decreasing knot", line(5), {0, 0, 0, 0, 2, 1, 3, 3, 3}, false},
        {"10,000 control points", line(10000), clamped(10000), true},
        {"10,001 control points", line(10001), clamped(10001), false},
        {"a NaN control point", {{0, 0}, {1, nan}, {2, 0}, {3, 0}}, clamped(4), false},
        {"an infinite knot", line(4), {0, 0, 0, 0, inf, inf, inf, inf}, false},
        {"a NaN knot", line(4), {0, 0, 0, 0, nan, 1, 1, 1}, false},
    };
    for (const CtrlCase& c : ctrls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CBezalline::FromControlPoints(c.ctrl, c.knots) != nullptr, c.accepted);
    }
}

// A repeated fit point gives a repeated knot and a singular system: unmerged the fit fails (the
// curve it would give misses the point), merged it is the three-point curve through (5, 3).
TEST(CBezalline, RepeatedFitPointsAreMergedBeforeFitting) {
    CBezalline raw(Pts("0 0, 5 3, 5 3, 10 0"));
    EXPECT_TRUE(raw.ControlPoints().empty());
    EXPECT_TRUE(raw.getPolyline(0.01).empty());

    auto merged = Fit("0 0, 5 3, 5 3, 10 0");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->FitPoints().size(), 3u);
    ExpectNear(merged->ControlPoints(), {{0, 0}, {5.0 / 3, 1.5}, {5, 4.5}, {25.0 / 3, 1.5}, {10, 0}}, kSolveTolerance);
    ExpectNear(merged->curvePoint(std::sqrt(34.0)), {5, 3}, kSolveTolerance);

    // A run of near points keeps its first; points 2e-9 apart stay separate.
    auto near = Fit("0 0, 5 3, 5 3.0000000005, 5.0000000005 3, 10 0");
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->FitPoints().size(), 3u);
    ExpectExactly(near->FitPoints()[1], {5, 3});
    auto apart = Fit("0 0, 5 3, 5 3.000000002, 10 0");
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(apart->FitPoints().size(), 4u);
}

// The work is bounded whatever the clipboard held: a straight spline 10^7 units long gets at
// most 100,000 samples (about 100 units apart), and a range 1e-3 wide at knots near 1e12 (eight
// steps of a double there) is sampled as the same range starting at 0. The limit on the thread's
// processor time (not the wall clock, which a loaded machine stretches) guards against a hang:
// both take 0.1 to 0.3 s of it, the latter with the machine's cores all busy.
TEST(CBezalline, SamplingIsBoundedForLongCurvesAndCoarseParameters) {
    const double start = ThreadSeconds();

    auto longLine = Fit("0 0, 10000000 0");
    ASSERT_NE(longLine, nullptr);
    const std::vector<SplinePoint> samples = longLine->samplePolyline();
    EXPECT_LE(samples.size(), CBezalline::kMaxSamples);
    EXPECT_GE(samples.size(), CBezalline::kMaxSamples - 1);
    ExpectNear(samples[1], {100.001, 0}, 1e-6);  // 10^7 / 99,999
    ExpectExactly(samples.back(), {1e7, 0});
    const std::vector<SplinePoint> line = longLine->getPolyline(0.01);
    ASSERT_EQ(line.size(), 2u);
    ExpectExactly(line[1], {1e7, 0});

    // The range is 1e-3 wide, 8 steps of the parameter's resolution at 1e12 (1.2e-4): a sampling
    // step (3e-7), and even the length estimate's (5e-5), added to the parameter there adds
    // nothing.
    const double k = 1e12;
    auto coarse = CBezalline::FromControlPoints(Pts("0 0, 1000 0, 2000 1000, 3000 0"),
                                                {k, k, k, k, k + 1e-3, k + 1e-3, k + 1e-3, k + 1e-3});
    ASSERT_NE(coarse, nullptr);
    const std::vector<SplinePoint> stalled = coarse->samplePolyline();
    EXPECT_LE(stalled.size(), CBezalline::kMaxSamples);
    ExpectExactly(stalled.front(), {0, 0});
    ExpectExactly(stalled.back(), {3000, 0});
    const std::vector<SplinePoint> ends = coarse->getPolyline(0.01);
    ASSERT_GE(ends.size(), 2u);
    ExpectExactly(ends.front(), {0, 0});
    ExpectExactly(ends.back(), {3000, 0});

    EXPECT_LT(ThreadSeconds() - start, 1.0);
}

// A B-spline does not depend on where its parameter starts. Knots near 1e16, where a double
// steps by 2, once took 100,000 samples of one point, as the sampler's step left the parameter
// where it was (60 ms a spline), and drew the curve as the segment between its ends. Each offset
// (exactly representable, so the moved knots are exactly 0 and 4) gives the curve of knots 0 …
// 4 point for point, and no more samples than the curve's bound.
TEST(CBezalline, KnotsFarFromZeroDrawTheSameCurve) {
    const std::vector<SplinePoint> ctrl = Pts("0 0, 10 0, 10 10, 0 10");
    auto knots = [](double k) { return std::vector<double>{k, k, k, k, k + 4, k + 4, k + 4, k + 4}; };
    auto reference = CBezalline::FromControlPoints(ctrl, knots(0));
    ASSERT_NE(reference, nullptr);
    const std::vector<SplinePoint> expected = reference->getPolyline(0.01);
    ASSERT_EQ(expected.size(), 21u);  // the paste's control drawing
    ASSERT_EQ(reference->SampleIntervals(), 30u);  // the control polygon: 30 units

    const double start = ThreadSeconds();
    for (const double k : {1e12, 1e15, 1e16, -1e16, 4503599627370496.0 /* 2^52 */, 3e17}) {
        SCOPED_TRACE(k);
        auto s = CBezalline::FromControlPoints(ctrl, knots(k));
        ASSERT_NE(s, nullptr);
        if (k + 4 == k) {  // 3e17 + 4 is 3e17: an empty range, its one point
            ASSERT_EQ(s->getPolyline(0.01).size(), 1u);
            continue;
        }
        const std::vector<SplinePoint> samples = s->samplePolyline();
        EXPECT_EQ(samples.size(), reference->samplePolyline().size());
        EXPECT_LE(samples.size(), s->SampleIntervals() + 1);
        const std::vector<SplinePoint> line = s->getPolyline(0.01);
        ASSERT_EQ(line.size(), expected.size());
        for (std::size_t i = 0; i < line.size(); ++i) ExpectExactly(line[i], expected[i]);
    }
    EXPECT_LT(ThreadSeconds() - start, 0.1);  // a millisecond or two; 0.3 s before
}

// The samples never go beyond the intervals the curve's own bound allows, however its length is
// estimated: one for each unit of the control polygon (or 4 times the fit points' polygon), the
// samples between them and the end. Knots that differ by less than the basis recursion resolves
// make sums of basis functions other than 1, and curves that leave their control polygon.
TEST(CBezalline, SamplesStayWithinTheCurvesBound) {
    struct Case {
        const char* name;
        std::unique_ptr<CBezalline> spline;
        std::size_t intervals;  // ceil of the bounding length, at least 1
    };
    std::vector<Case> cases;
    cases.push_back({"a 10 x 10 hook", CBezalline::FromControlPoints(Pts("0 0, 10 0, 10 10, 0 10"),
                                                                      {0, 0, 0, 0, 4, 4, 4, 4}),
                     30});
    cases.push_back({"all control points at one place", CBezalline::FromControlPoints(Pts("5 5, 5 5, 5 5, 5 5"),
                                                                                       {0, 0, 0, 0, 1, 1, 1, 1}),
                     1});
    cases.push_back({"a knot gap below the recursion's resolution",
                     CBezalline::FromControlPoints(Pts("1000 1000, 1001 1000, 1001 1001, 1000 1001, 1000 1002"),
                                                   {0, 0, 0, 0, 1e-14, 1, 1, 1, 1}),
                     4});
    cases.push_back({"three fit points", Fit("0 0, 5 3, 10 0"), 47});  // 4 x 2 sqrt(34) = 46.6
    cases.push_back({"a fit polygon 10^7 long", Fit("0 0, 5000000 0, 10000000 0"), CBezalline::kMaxSamples - 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.spline, nullptr);
        EXPECT_EQ(c.spline->SampleIntervals(), c.intervals);
        const std::vector<SplinePoint> samples = c.spline->samplePolyline();
        ASSERT_GE(samples.size(), 2u);
        EXPECT_LE(samples.size(), c.intervals + 1);
    }
}

// Splines a damaged or hostile clipboard may hold, each once a freeze of seconds to a minute:
// - fit points near 1e168 and 6e197 (found by the fuzz target; a thinning tolerance below 0):
//   every distance from a chord overflows to infinity, so every range divided next to its
//   start and the thinning of 100,000 samples measured 5e9 distances;
// - 1,000 fit points zigzagging over 10^6 units: the dense fit alone took seconds.
// Each now takes a fraction of a second of the thread's processor time, keeps the curve's ends
// and returns no more points than samples; where the distances overflow, every sample is kept.
TEST(CBezalline, HostileSplinesAreThinnedInBoundedTime) {
    std::vector<SplinePoint> zigzag;
    for (int i = 0; i < 1000; ++i) zigzag.push_back({i * 1000.0, (i % 2) * 1000.0});
    const std::vector<SplinePoint> repeated(29, SplinePoint{-4096, -4096});
    auto withTail = [&](std::vector<SplinePoint> head) {
        head.insert(head.end(), repeated.begin(), repeated.end());
        return head;
    };
    struct Case {
        const char* name;
        std::vector<SplinePoint> fit;
        double tolerance;
        bool everySampleKept;
    };
    const Case cases[] = {
        {"fit points near 1e168",
         withTail({{-2.227377823277027e+168, -2.227377823277027e+168}, {-2.2273778232769323e+168, -4096}}), -4096,
         true},
        {"fit points near 6e197", withTail({{-4032.125, -7.5674025747828886e+191}, {5.9793521758310132e+197, -4096}}),
         -4096, true},
        {"1,000 fit points over 10^6 units", zigzag, 0.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = ThreadSeconds();
        auto spline = CBezalline::FromFitPoints(c.fit);
        ASSERT_NE(spline, nullptr);
        const std::vector<SplinePoint> line = spline->getPolyline(c.tolerance);
        // Measured at 0.1 to 0.5 s with the machine's cores all busy; 44 s and 74 s before for
        // the first two, 4.4 s for the fit of the third.
        EXPECT_LT(ThreadSeconds() - start, 2.0);
        const std::vector<SplinePoint> samples = spline->samplePolyline();
        EXPECT_GE(samples.size(), CBezalline::kMaxSamples - 1);  // curves far longer than 100,000 units
        ASSERT_GE(line.size(), 2u);
        EXPECT_LE(line.size(), samples.size());
        ExpectExactly(line.front(), samples.front());
        ExpectExactly(line.back(), samples.back());
        if (c.everySampleKept) {
            EXPECT_EQ(line.size(), samples.size());
        }
    }
    // The zigzag passes through its fit points (a sparse solve, the same curve as a dense one).
    auto fitted = CBezalline::FromFitPoints(zigzag);
    ASSERT_NE(fitted, nullptr);
    const std::vector<double>& t = fitted->Knots();
    for (std::size_t j = 0; j < zigzag.size(); j += 111) ExpectNear(fitted->curvePoint(t[3 + j]), zigzag[j], 1e-6);
}

// The thinning's bound on its own: 100,000 points of a spiral, three a turn and growing outwards,
// make every range divide next to its end (n^2 / 2 distances in full). The work per point is
// bounded, and what is left unthinned keeps its points: all of them, as no three are collinear.
TEST(CBezalline, ThinningWorkIsBoundedPerPoint) {
    constexpr int kCount = 100000;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<SplinePoint> spiral;
    for (int i = 0; i < kCount; ++i) {
        const double r = 1 + i * 1e-3, a = 2 * kPi * i / 3;
        spiral.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const double start = ThreadSeconds();
    std::vector<SplinePoint> result;
    CBezalline::simplifyPolyline(spiral, 0, spiral.size() - 1, 0.0, result);
    EXPECT_LT(ThreadSeconds() - start, 1.0);  // 256 distances a point: tens of milliseconds
    ASSERT_EQ(result.size(), spiral.size());
    for (std::size_t i = 0; i < result.size(); i += 9973) ExpectExactly(result[i], spiral[i]);
    ExpectExactly(result.back(), spiral.back());
}
