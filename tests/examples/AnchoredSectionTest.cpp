// A clay slope held by one strong horizontal tieback, entered in code as a user enters it, and
// its interslice-force factors against the equilibrium worked out in the test
// (tests/examples/SectionByHand.h) over the same slices.
//
// The section: ground (0, 10), (20, 10), (40, 30), (60, 30), bottom y 5; one soil, γ 98, c 350,
// φ 0, dry; the mass slides toward -x. One anchor from (20, 20) horizontally into the slope,
// 36.5 long and bonded over its whole length, spacing 1, K 1; its bond (1000 kPa on a body of
// 1 m, about 59,000 beyond either circle below) is far above the tendon, so the design force is
// the tendon's capacity, 9,000 per metre unless a test sets another.
//
// Without friction the base normal force of a slice has a pole where α + θ reaches 90°: a
// circle that enters the crest steeply leaves the interslice force little room to incline before
// its steepest slices turn over, and there force and moment equilibrium may not meet at all. The
// independent solver is asked for a solution on the regular branch (SolveRegular) for that reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/CMorgen.h"
#include "model/CMySlide.h"
#include "platform/Text.h"
#include "tests/analysis/SectionTestSupport.h"
#include "tests/examples/SectionByHand.h"

namespace {

constexpr double kDesignForce = 9000.0;  // kN per metre of slope

struct Circle {
    double cx, cy, r;  // entered coordinates
};
// Through the anchor 17.7 m from its head, entering the crest at 48° (Bishop 2.889 at 30 slices).
constexpr Circle kHeldCircle{16.0, 50.0, 37.0};
// The steep circle through the toe, entering the crest at 70°.
constexpr Circle kSteepCircle{17.169, 34.480, 24.465};

// The section in the engine, with an anchor of tendon capacity `force` (none for 0) and 30 slices.
bool MakeAnchoredSection(CMySlide& s, double force) {
    s.m_soil.SoilList[0] = section_test::Soil(98, 98, 350, 0, 350, 0, 1000);
    s.m_setting.SliceNum = 30;
    s.m_setting.Method = CALMETHOD_BISHOP;
    s.m_anchor.UnliftFactor = 1.0;
    if (force > 0) {
        CAnchorInfo a;
        a.x = 20;
        a.y = 20;
        a.angle = 0;
        a.length = 36.5;
        a.bondLength = 36.5;
        a.tensileCapacity = force;
        a.diameter = 1.0;
        a.planeSpace = 1.0;
        a.kn = 1.0;
        s.m_anchor.AnchorPointOrigin[1] = a;
    }
    return section_test::EnterSection(s, Pts("0 10, 20 10, 40 30, 60 30"), {Pts("0 5, 60 5")}) &&
           s.PrepareSlopeGeo();
}

// The same section as the test describes it.
by_hand::Section AnchoredByHand(double force) {
    by_hand::Section h;
    h.ground.pts = {{0, 10}, {20, 10}, {40, 30}, {60, 30}};
    h.soilAt = [](double, double) { return 0; };
    h.soils[0] = {98, 98, 350, 0, 350, 0, 1000};
    h.slide = -1;
    h.unliftFactor = 1.0;
    if (force > 0) h.anchors = {{20, 20, 0, 36.5, 36.5, force, 1.0, 1.0, 1.0}};
    return h;
}

// The engine's slices of a circle, as a trial of the search makes them.
std::vector<CSliceForceInfo> EngineSlices(const CMySlide& s, const Circle& c, std::vector<CAnchorResultInfo>* anchors,
                                          CScanArcInfo* arc) {
    std::vector<CSliceForceInfo> records;
    std::vector<CPntStr> slipLine;
    arc->centre = section_test::Rel(c.cx, c.cy);
    arc->r = c.r;
    EXPECT_EQ(s.EvaluateArcFs(*arc, records, slipLine, *anchors, ARCSPAN_WIDEST), RET_OK);
    return records;
}

// Spencer and Morgenstern-Price by the test's own equilibrium on the regular branch; NaN where
// the method has no solution there.
struct HandFactors {
    double spencer = by_hand::kNone, morgenstern = by_hand::kNone;
};
HandFactors FactorsByHand(const by_hand::Section& h, const by_hand::SlipSurface& circle,
                          const std::vector<by_hand::Slice>& slices) {
    HandFactors out;
    const double bishop = by_hand::Bishop(h, circle, slices);
    double F = 0, lambda = 0;
    by_hand::Interslice constant{h, slices, [](double) { return 1.0; }, circle.cx, circle.cy};
    constant.guess = bishop;
    if (constant.SolveRegular(&F, &lambda)) out.spencer = F;
    const double x1 = circle.x1, w = circle.x2 - circle.x1;
    by_hand::Interslice halfSine{h, slices, [=](double x) { return std::sin(kPi * (x - x1) / w); }, circle.cx,
                                 circle.cy};
    halfSine.guess = bishop;
    if (halfSine.SolveRegular(&F, &lambda)) out.morgenstern = F;
    return out;
}

// The test's slices of the circle: as many of equal width as the engine cut, between the same
// ends (the engine cuts a dry surface in one soil into SliceNum equal slices).
std::vector<by_hand::Slice> SameSlices(const CMySlide& s, const by_hand::Section& h, const by_hand::SlipSurface& circle,
                                       const CScanArcInfo& arc, size_t n) {
    const double ox = s.m_convert.DataOrigin.x;
    EXPECT_NEAR(std::min(arc.start.x, arc.end.x) + ox, circle.x1, 1e-6);
    EXPECT_NEAR(std::max(arc.start.x, arc.end.x) + ox, circle.x2, 1e-6);
    return by_hand::Cut(h, circle, static_cast<int>(n));
}

// The value after `key` in the first line that holds it; NaN when none does.
double ValueAfter(const MessageList& lines, const std::wstring& key) {
    for (const std::wstring& line : lines) {
        const size_t at = line.find(key);
        if (at != std::wstring::npos) return std::wcstod(line.c_str() + at + key.size(), nullptr);
    }
    return by_hand::kNone;
}

// Tolerances against the test's equilibrium on the same slices. Spencer: the two agree term by
// term but for where a slice's weight acts (its centroid in the test, the base midpoint in the
// engine) and the stop test (1e-4 on F); 1e-5 apart here. Morgenstern-Price: the engine's
// integral form sums the transfer of the interslice force over θ(x) by trapezoids where the
// test solves each slice's equilibrium: up to 6e-4 apart on these 30 slices. 1e-3 covers both.
constexpr double kFactorTolerance = 1e-3;

// The run as the start command makes it, on the given circle: the check lines of Spencer and
// Morgenstern-Price are factors, not ">>…法，计算失败", and equal the test's equilibrium (plus
// 0.0005 for the three decimals of the lines).
TEST(AnchoredSection, CheckLinesOfTheRunEqualTheEquilibriumByHand) {
    CMySlide s;
    ASSERT_TRUE(MakeAnchoredSection(s, kDesignForce));
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
    s.m_surface.CircleData = CIRCLE_FULL;
    s.m_surface.CentreOriginPoint = CPntStr(kHeldCircle.cx, kHeldCircle.cy);
    s.m_surface.Radius = kHeldCircle.r;
    MessageList msgs;
    s.RebaseSurface(msgs);
    ASSERT_TRUE(s.m_surface.bCalArc);
    s.m_setting.MethodCheck = CALMETHOD_BISHOP | CALMETHOD_SPENCER | CALMETHOD_MORGENSTERN;

    const size_t before = s.m_messages.Size();
    {
        CCalcRun run(&s, nullptr, ParallelMode::Serial);
        run.OnAnalyseCalc();
        run.WaitForWorker();
    }
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    const MessageList lines = s.m_messages.Since(before);
    ASSERT_EQ(s.m_result.anchorResults.size(), 1u);
    EXPECT_NEAR(s.m_result.anchorResults[0].F, kDesignForce, 1e-9);  // the tendon decides

    const by_hand::Section h = AnchoredByHand(kDesignForce);
    const by_hand::SlipSurface circle = by_hand::Circle(h, kHeldCircle.cx, kHeldCircle.cy, kHeldCircle.r);
    const HandFactors hand = FactorsByHand(h, circle, by_hand::Cut(h, circle, static_cast<int>(s.m_result.slices.size())));
    ASSERT_TRUE(std::isfinite(hand.spencer) && std::isfinite(hand.morgenstern));
    for (const std::wstring& line : lines) {
        EXPECT_EQ(line.find(L"计算失败"), std::wstring::npos) << Utf8FromWide(line);
    }
    EXPECT_NEAR(ValueAfter(lines, L">>Spencer法，稳定系数Fs="), hand.spencer, kFactorTolerance + 0.0005);
    EXPECT_NEAR(ValueAfter(lines, L">>Morgenstern-Price法，稳定系数Fs="), hand.morgenstern, kFactorTolerance + 0.0005);
}

// The anchor force from 0 to 1.5 times the design force on the held circle: wherever the test's
// equilibrium has a solution the engine finds it and equals it, and where it has none the method
// still fails. Without the anchor, Spencer has none on this circle (the force factor stays above
// the moment factor on the regular branch); every anchor force of the table gives both methods
// one, and the stronger ones made the plain Newton corrections fail.
TEST(AnchoredSection, AnchorForceSweepFollowsTheEquilibriumByHand) {
    const double forces[] = {0, 1800, 3600, 5400, 7200, 9000, 11250, 13500};
    int solved = 0;
    for (const double force : forces) {
        SCOPED_TRACE(testing::Message() << "anchor force " << force);
        CMySlide s;
        ASSERT_TRUE(MakeAnchoredSection(s, force));
        std::vector<CAnchorResultInfo> anchors;
        CScanArcInfo arc;
        const std::vector<CSliceForceInfo> records = EngineSlices(s, kHeldCircle, &anchors, &arc);
        ASSERT_EQ(anchors.size(), force > 0 ? 1u : 0u);
        if (force > 0) {
            EXPECT_NEAR(anchors[0].F, force, 1e-9);
        }

        const by_hand::Section h = AnchoredByHand(force);
        const by_hand::SlipSurface circle = by_hand::Circle(h, kHeldCircle.cx, kHeldCircle.cy, kHeldCircle.r);
        const HandFactors hand = FactorsByHand(h, circle, SameSlices(s, h, circle, arc, records.size()));
        const struct {
            int method;
            double hand;
        } methods[] = {{CALMETHOD_SPENCER, hand.spencer}, {CALMETHOD_MORGENSTERN, hand.morgenstern}};
        for (const auto& m : methods) {
            SCOPED_TRACE(m.method == CALMETHOD_SPENCER ? "Spencer" : "Morgenstern-Price");
            CMorgen solver;
            double fs = -1.0;
            const CalReturnCode rc = solver.Solve(s.m_setting.AnalysisMethod, m.method, records, &fs);
            if (std::isfinite(m.hand)) {
                ++solved;
                ASSERT_EQ(rc, RET_OK);
                EXPECT_NEAR(fs, m.hand, kFactorTolerance);
            } else {
                EXPECT_EQ(rc, RET_FAILED);
                EXPECT_EQ(fs, -1.0);
            }
        }
    }
    EXPECT_EQ(solved, 15);  // all but Spencer without the anchor
}

// The steep circle through the toe, with and without the anchor: on the regular branch the force
// factor stays above the moment factor (by 2 % to 4 %), so neither method has a
// solution, and both still fail. (The test's unrestricted solve reports a crossing beyond the
// pole of the steepest slices, which moves with the number of slices: λ 0.59 at 60 slices,
// 0.70 at 240.) The engine's search ends at the guards that keep it off that branch, within
// its bounds.
TEST(AnchoredSection, SteepCrestEntryHasNoSolutionAndFails) {
    for (const double force : {0.0, kDesignForce}) {
        SCOPED_TRACE(testing::Message() << "anchor force " << force);
        CMySlide s;
        ASSERT_TRUE(MakeAnchoredSection(s, force));
        std::vector<CAnchorResultInfo> anchors;
        CScanArcInfo arc;
        const std::vector<CSliceForceInfo> records = EngineSlices(s, kSteepCircle, &anchors, &arc);
        ASSERT_EQ(anchors.size(), force > 0 ? 1u : 0u);

        const by_hand::Section h = AnchoredByHand(force);
        const by_hand::SlipSurface circle = by_hand::Circle(h, kSteepCircle.cx, kSteepCircle.cy, kSteepCircle.r);
        const HandFactors hand = FactorsByHand(h, circle, SameSlices(s, h, circle, arc, records.size()));
        EXPECT_TRUE(std::isnan(hand.spencer));
        EXPECT_TRUE(std::isnan(hand.morgenstern));

        for (int method : {CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
            SCOPED_TRACE(method);
            CMorgen solver;
            double fs = -1.0;
            EXPECT_EQ(solver.Solve(s.m_setting.AnalysisMethod, method, records, &fs), RET_FAILED);
            EXPECT_EQ(fs, -1.0);
            EXPECT_GT(solver.SearchSums(), 0);
            EXPECT_LT(solver.SearchSums(), CMorgen::kMaxSearchSums);
        }
    }
}

}  // namespace
