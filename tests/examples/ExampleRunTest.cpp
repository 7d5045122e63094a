// The sample sections through the calculation run in serial mode, as the start command runs them:
// every main method for the factor of safety and the residual thrust, with every check method,
// and the critical surface's values against the test's own equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "cli/SectionFile.h"
#include "platform/RecordingCalcHost.h"
#include "platform/Text.h"
#include "tests/examples/ExampleSections.h"
#include "tests/examples/SectionByHand.h"

namespace {

using namespace example_sections;

// The value after `key` in the first output line that holds it (the run writes three decimals);
// NaN when no line holds it.
double ValueAfter(const MessageList& lines, const std::wstring& key) {
    for (const std::wstring& line : lines) {
        const size_t at = line.find(key);
        if (at != std::wstring::npos) return std::wcstod(line.c_str() + at + key.size(), nullptr);
    }
    return by_hand::kNone;
}

// Runs the loaded section's search in serial mode and waits for it; the output lines of the run.
MessageList RunSerial(CMySlide& s) {
    const size_t before = s.m_messages.Size();
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
    const MessageList all = s.m_messages.Copy();
    return MessageList(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

// The example with a coarse grid of 4 x 4 centres over its own range (the files hold 9 x 9).
bool LoadCoarse(const char* name, CMySlide& s) {
    std::string error;
    if (!LoadSectionFile(ExamplePath(name), s, error)) return false;
    s.m_surface.numX = 3;
    s.m_surface.numY = 3;
    s.m_setting.MethodCheck = CALMETHOD_SWEDISH | CALMETHOD_BISHOP | CALMETHOD_TRF_EXPLICIT |
                              CALMETHOD_TRF_IMPLICIT | CALMETHOD_CORPS | CALMETHOD_SPENCER |
                              CALMETHOD_MORGENSTERN;
    return true;
}

// The critical circle of a finished run, in entered coordinates.
by_hand::SlipSurface CriticalByHand(const CMySlide& s, const by_hand::Section& h, CScanArcInfo* arc) {
    const int k = s.m_result.GetCritical();
    EXPECT_GE(k, 0);
    *arc = s.m_result.scanArcs.at(static_cast<size_t>(std::max(k, 0)));
    return by_hand::Circle(h, arc->centre.x + s.m_convert.DataOrigin.x, arc->centre.y + s.m_convert.DataOrigin.y,
                           arc->r);
}

struct MainMethod {
    int method;
    const wchar_t* line;  // the result line's beginning
};

// The circular examples, one test of each kind per example, so that they run side by side.
class CircularExample : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(ExampleRun, CircularExample,
                         ::testing::Values("homogeneous_slope", "three_layer_water", "loads_anchor_seismic"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Each main method for Fs: the run's critical Fs and every check line against the test's
// equilibrium on that circle. Tolerances as in ExamplesTest (0.5% moment and interslice methods
// over 240 slices, 1% transfer coefficient over SliceNum slices and Corps), plus 0.0005 for the
// three decimals of the lines.
TEST_P(CircularExample, FactorsAgreeWithTheEquilibriumByHand) {
    const char* name = GetParam();
    const MainMethod methods[] = {{CALMETHOD_SWEDISH, L">>瑞典条分法，稳定系数Fs="},
                                  {CALMETHOD_BISHOP, L">>简化BISHOP法，稳定系数Fs="},
                                  {CALMETHOD_TRF_EXPLICIT, L">>传递系数法显式解，稳定系数Fs="},
                                  {CALMETHOD_TRF_IMPLICIT, L">>传递系数法隐式解，稳定系数Fs="}};
    {
        const by_hand::Section h = FindExample(name).section();
        for (const MainMethod& m : methods) {
            SCOPED_TRACE(std::string(name) + " method " + std::to_string(m.method));
            CMySlide s;
            ASSERT_TRUE(LoadCoarse(name, s));
            s.m_setting.Method = m.method;
            const MessageList lines = RunSerial(s);
            ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
            CScanArcInfo arc;
            const by_hand::SlipSurface circle = CriticalByHand(s, h, &arc);
            const std::vector<by_hand::Slice> fine = by_hand::Cut(h, circle, 240);
            const std::vector<by_hand::Slice> asMany = by_hand::Cut(h, circle, s.m_setting.SliceNum);
            const auto transfer = [&](bool implicit) {
                return by_hand::Interslice::Root(1.0, 0.01, 0.05, [&](double k) {
                    return by_hand::TransferThrust(h, asMany, k, implicit);
                });
            };
            const double ordinary = by_hand::Ordinary(h, circle, fine);
            const double bishop = by_hand::Bishop(h, circle, fine);
            by_hand::Interslice constant{h, fine, [](double) { return 1.0; }, circle.cx, circle.cy};
            constant.guess = bishop;
            double spencer = 0, lambda = 0;
            ASSERT_TRUE(constant.Solve(&spencer, &lambda));
            const double drop = h.slide * (circle.y(circle.x1) - circle.y(circle.x2)) / (circle.x2 - circle.x1);
            const double corps = constant.ForceF(-drop);
            const double x1 = circle.x1, w = circle.x2 - circle.x1;
            by_hand::Interslice halfSine{h, fine, [=](double x) { return std::sin(kPi * (x - x1) / w); },
                                         circle.cx, circle.cy};
            halfSine.guess = spencer;
            double morgenstern = 0;
            ASSERT_TRUE(halfSine.Solve(&morgenstern, &lambda));

            const double hand[] = {ordinary, bishop, transfer(false), transfer(true)};
            const double mainHand = hand[m.method == 1 ? 0 : m.method == 2 ? 1 : m.method == 4 ? 2 : 3];
            const double mainTol = m.method <= 2 ? 0.005 : 0.01;
            EXPECT_NEAR(arc.Fs, mainHand, mainTol * mainHand);
            EXPECT_NEAR(ValueAfter(lines, m.line), mainHand, mainTol * mainHand + 0.0005);

            struct Check {
                const wchar_t* line;
                double hand, tol;
            };
            const Check checks[] = {{L">>瑞典条分法，稳定系数Fs=", ordinary, 0.005},
                                    {L">>简化BISHOP法，稳定系数Fs=", bishop, 0.005},
                                    {L">>传递系数法显式解，稳定系数Fs=", hand[2], 0.01},
                                    {L">>传递系数法隐式解，稳定系数Fs=", hand[3], 0.01},
                                    {L">>工程师团法，稳定系数Fs=", corps, 0.01},
                                    {L">>Spencer法，稳定系数Fs=", spencer, 0.005},
                                    {L">>Morgenstern-Price法，稳定系数Fs=", morgenstern, 0.005}};
            // After the heading, one line per check method, in this order.
            size_t heading = 0;
            while (heading < lines.size() && lines[heading] != L">>校核结果:") ++heading;
            ASSERT_LT(heading + 7, lines.size());
            for (size_t i = 0; i < 7; ++i) {
                const std::wstring& line = lines[heading + 1 + i];
                SCOPED_TRACE(Utf8FromWide(line));
                ASSERT_EQ(line.rfind(checks[i].line, 0), 0u);
                const double value = std::wcstod(line.c_str() + std::wcslen(checks[i].line), nullptr);
                EXPECT_NEAR(value, checks[i].hand, checks[i].tol * checks[i].hand + 0.0005);
            }
            // With anchors crossing the critical circle the main method runs once more without them.
            if (!h.anchors.empty()) {
                by_hand::Section bare = h;
                bare.anchors.clear();
                const std::vector<by_hand::Slice> bareFine = by_hand::Cut(bare, circle, 240);
                const std::vector<by_hand::Slice> bareMany = by_hand::Cut(bare, circle, s.m_setting.SliceNum);
                const auto bareTransfer = [&](bool implicit) {
                    return by_hand::Interslice::Root(1.0, 0.01, 0.05, [&](double k) {
                        return by_hand::TransferThrust(bare, bareMany, k, implicit);
                    });
                };
                const double want = m.method == 1   ? by_hand::Ordinary(bare, circle, bareFine)
                                    : m.method == 2 ? by_hand::Bishop(bare, circle, bareFine)
                                                    : bareTransfer(m.method == 8);
                size_t at = 0;
                while (at < lines.size() && lines[at] != L">>不考虑锚杆作用计算结果:") ++at;
                ASSERT_LT(at + 1, lines.size());
                ASSERT_EQ(lines[at + 1].rfind(m.line, 0), 0u);
                const double value = std::wcstod(lines[at + 1].c_str() + std::wcslen(m.line), nullptr);
                EXPECT_NEAR(value, want, mainTol * want + 0.0005);
                EXPECT_LT(value, mainHand);  // the anchor helps
            }
        }
    }
}

// The residual thrust by both transfer-coefficient forms: the critical
// trial is the one with the largest thrust at the design factor Fst, and its thrust is the test's
// transfer over SliceNum equal slices at Fst. Fst is raised to 2.0 so that every sample still
// pushes (their Fs lie between 1.1 and 1.8). Tolerance 1% of the summed driving forces: the
// thrust is a difference of two sums, so the room of the factor tests (the program's extra slice
// boundaries at soil and water crossings, up to 0.6% of the driving sum here) is a share of that
// sum, not of the thrust.
TEST_P(CircularExample, ThrustAgreesWithTheTransferByHand) {
    const char* name = GetParam();
    const by_hand::Section h = FindExample(name).section();
    for (const bool implicit : {true, false}) {
        SCOPED_TRACE(std::string(name) + (implicit ? " implicit" : " explicit"));
        CMySlide s;
        ASSERT_TRUE(LoadCoarse(name, s));
        s.m_setting.Purpose = PURPOSE_THRUST;
        s.m_setting.Fst = 2.0;
        s.m_setting.Method = implicit ? CALMETHOD_TRF_IMPLICIT : CALMETHOD_TRF_EXPLICIT;
        const MessageList lines = RunSerial(s);
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        CScanArcInfo arc;
        const by_hand::SlipSurface circle = CriticalByHand(s, h, &arc);
        const std::vector<by_hand::Slice> asMany = by_hand::Cut(h, circle, s.m_setting.SliceNum);
        const double thrust = by_hand::TransferThrust(h, asMany, 2.0, implicit);
        double drive = 0;
        for (const by_hand::Slice& x : asMany) drive += std::fabs(x.V * std::sin(x.alpha));
        EXPECT_NEAR(arc.force, thrust, 0.01 * drive);
        const wchar_t* key = implicit ? L">>传递系数法隐式解，剩余下滑力F=" : L">>传递系数法显式解，剩余下滑力F=";
        EXPECT_NEAR(ValueAfter(lines, key), arc.force, 0.0005);
        EXPECT_GT(arc.force, 0.0);
    }
}

// The critical circle of a grid search is beaten by none of the circles around it: the centres of
// the grid next to it at the same radius, and its own centre one coarse and one finest radius step
// (1 m and 1/8 m) either side. Each is evaluated on its own with the run's main method.
TEST(ExampleRun, CriticalCircleIsNotBeatenByItsNeighbours) {
    for (const char* name : {"homogeneous_slope", "three_layer_water", "loads_anchor_seismic"}) {
        SCOPED_TRACE(name);
        CMySlide s;
        ASSERT_TRUE(LoadCoarse(name, s));
        s.m_setting.MethodCheck = 0;
        RunSerial(s);
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        const CScanArcInfo best = s.m_result.scanArcs.at(static_cast<size_t>(s.m_result.GetCritical()));
        const double dx = std::fabs(s.m_surface.RTPoint.x - s.m_surface.LBPoint.x) / s.m_surface.numX;
        const double dy = std::fabs(s.m_surface.RTPoint.y - s.m_surface.LBPoint.y) / s.m_surface.numY;
        std::vector<CScanArcInfo> around;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) {
                if (i == 0 && j == 0) continue;
                CScanArcInfo a;
                a.centre = CPntStr(best.centre.x + i * dx, best.centre.y + j * dy);
                a.r = best.r;
                around.push_back(a);
            }
        for (const double dr : {-1.0, -0.125, 0.125, 1.0}) {
            CScanArcInfo a;
            a.centre = best.centre;
            a.r = best.r + dr;
            around.push_back(a);
        }
        int evaluated = 0;
        for (CScanArcInfo& a : around) {
            std::vector<CSliceForceInfo> records;
            std::vector<CPntStr> slipLine;
            std::vector<CAnchorResultInfo> anchors;
            if (s.EvaluateArcFs(a, records, slipLine, anchors, ARCSPAN_WIDEST) != RET_OK) continue;
            ++evaluated;
            EXPECT_GE(a.Fs, best.Fs) << a.centre.x << ", " << a.centre.y << " r " << a.r;
        }
        EXPECT_GE(evaluated, 4);  // the radii either side cut the slope at least
    }
}

// The weak-layer polyline through the run: the factor of safety by the implicit transfer method with
// every check method, then the residual thrust by both forms, against the test's own slices
// (tolerances as in ExamplesTest, plus 0.0005 for the three decimals of the lines). Fst is raised
// to 1.8 for the thrust, above the section's Fs of about 1.54, so that the surface still pushes.
TEST(ExampleRun, WeakLayerPolylineAgreesWithTheEquilibriumByHand) {
    const by_hand::Section h = WeakLayer();
    const by_hand::Polyline line = WeakLayerSurface();
    const by_hand::SlipSurface surf = by_hand::PolylineSurface(h, line);
    const std::vector<by_hand::Slice> atVertices = by_hand::CutAtVertices(h, surf, line, 1);
    const std::vector<by_hand::Slice> fine = by_hand::CutAtVertices(h, surf, line, 8);
    const auto transfer = [&](bool implicit) {
        return by_hand::Interslice::Root(
            1.0, 0.01, 0.05, [&](double k) { return by_hand::TransferThrust(h, atVertices, k, implicit); });
    };
    const double ox = (surf.x1 + surf.x2) / 2, oy = h.ground(surf.x1) + 10;
    by_hand::Interslice constant{h, fine, [](double) { return 1.0; }, ox, oy};
    double spencer = 0, lambda = 0;
    ASSERT_TRUE(constant.Solve(&spencer, &lambda));
    const double drop = (surf.y(surf.x1) - surf.y(surf.x2)) / (surf.x2 - surf.x1);
    const double corps = constant.ForceF(-drop);
    const double x1 = surf.x1, w = surf.x2 - surf.x1;
    by_hand::Interslice halfSine{h, fine, [=](double x) { return std::sin(kPi * (x - x1) / w); }, ox, oy};
    halfSine.guess = spencer;
    double morgenstern = 0;
    ASSERT_TRUE(halfSine.Solve(&morgenstern, &lambda));

    CMySlide s;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(ExamplePath("weak_layer_polyline"), s, error)) << error;
    s.m_setting.MethodCheck = CALMETHOD_TRF_EXPLICIT | CALMETHOD_CORPS | CALMETHOD_SPENCER | CALMETHOD_MORGENSTERN;
    MessageList lines = RunSerial(s);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    const double implicitFs = transfer(true);
    EXPECT_NEAR(ValueAfter(lines, L">>传递系数法隐式解，稳定系数Fs="), implicitFs, 1e-3 * implicitFs + 0.0005);
    EXPECT_NEAR(ValueAfter(lines, L">>传递系数法显式解，稳定系数Fs="), transfer(false), 1e-3 * implicitFs + 0.0005);
    EXPECT_NEAR(ValueAfter(lines, L">>工程师团法，稳定系数Fs="), corps, 0.01 * corps + 0.0005);
    EXPECT_NEAR(ValueAfter(lines, L">>Spencer法，稳定系数Fs="), spencer, 0.005 * spencer + 0.0005);
    EXPECT_NEAR(ValueAfter(lines, L">>Morgenstern-Price法，稳定系数Fs="), morgenstern, 0.005 * morgenstern + 0.0005);

    for (const bool implicit : {true, false}) {
        SCOPED_TRACE(implicit ? "implicit" : "explicit");
        CMySlide t;
        ASSERT_TRUE(LoadSectionFile(ExamplePath("weak_layer_polyline"), t, error)) << error;
        t.m_setting.Purpose = PURPOSE_THRUST;
        t.m_setting.Fst = 1.8;
        t.m_setting.Method = implicit ? CALMETHOD_TRF_IMPLICIT : CALMETHOD_TRF_EXPLICIT;
        lines = RunSerial(t);
        ASSERT_EQ(t.m_result.Status.load(), CALC_DONE);
        const double thrust = by_hand::TransferThrust(h, atVertices, 1.8, implicit);
        const wchar_t* key = implicit ? L">>传递系数法隐式解，剩余下滑力F=" : L">>传递系数法显式解，剩余下滑力F=";
        EXPECT_NEAR(ValueAfter(lines, key), thrust, 1e-3 * std::fabs(thrust) + 0.0005);
        EXPECT_GT(thrust, 0.0);
    }
}

// The weak-layer polyline gives 1.545 by its main method (transfer coefficient, implicit) and
// about 1.02 by Spencer and Morgenstern-Price. The 1.545 holds: the test's own transfer over the
// same slices (cut at the vertices) gives it too. The methods part at the sharp turn from the
// scarp (α 53.9°) into the weak layer (α 0, φ 8°): the transfer method passes the thrust on along
// the upper slice's base, and the turn keeps only ψ = cos Δα - tan φ sin Δα / F = 0.516 of the
// 1044 kN/m that arrives there; the rest counts as strength the turn does not have. The rigorous
// methods carry the scarp's push into the layer nearly horizontally (Spencer's interslice
// forces lean at atan λ, about -12°). Passed on whole at every turn, the same slices give 0.885:
// the reduction at the turn, not the slices' own forces, is what lifts the transfer value. These
// figures are the ones examples/README.md gives; tolerances are half a unit of their last digit.
TEST(ExampleRun, WeakLayerMethodsPartAtTheScarpsTurn) {
    const by_hand::Section h = WeakLayer();
    const by_hand::Polyline line = WeakLayerSurface();
    const by_hand::SlipSurface surf = by_hand::PolylineSurface(h, line);
    const std::vector<by_hand::Slice> atVertices = by_hand::CutAtVertices(h, surf, line, 1);
    const std::vector<by_hand::Slice> fine = by_hand::CutAtVertices(h, surf, line, 8);
    const double implicitFs = by_hand::Interslice::Root(
        1.0, 0.01, 0.05, [&](double k) { return by_hand::TransferThrust(h, atVertices, k, true); });
    EXPECT_NEAR(implicitFs, 1.545, 0.0005);
    const double ox = (surf.x1 + surf.x2) / 2, oy = h.ground(surf.x1) + 10;
    by_hand::Interslice constant{h, fine, [](double) { return 1.0; }, ox, oy};
    double spencer = 0, lambda = 0;
    ASSERT_TRUE(constant.Solve(&spencer, &lambda));
    EXPECT_NEAR(spencer, 1.019, 0.0005);
    EXPECT_NEAR(std::atan(lambda) * 180 / kPi, -12.0, 0.5);

    // The turn: the first slice of the weak layer's flat run after the scarp.
    size_t turn = 1;
    while (turn < atVertices.size() && atVertices[turn].alpha > 0.1) ++turn;
    ASSERT_LT(turn, atVertices.size());
    const by_hand::Slice& upper = atVertices[turn - 1];
    const by_hand::Slice& lower = atVertices[turn];
    const double dAlpha = upper.alpha - lower.alpha;
    EXPECT_NEAR(dAlpha * 180 / kPi, 53.9, 0.05);
    EXPECT_NEAR(std::atan(lower.tanPhi) * 180 / kPi, 8.0, 1e-6);
    const double psi = std::cos(dAlpha) - lower.tanPhi * std::sin(dAlpha) / implicitFs;
    EXPECT_NEAR(psi, 0.516, 0.0005);
    // The thrust that arrives at the turn at that factor: the implicit pass over the scarp's slices.
    const std::vector<by_hand::Slice> scarp(atVertices.begin(), atVertices.begin() + static_cast<std::ptrdiff_t>(turn));
    EXPECT_NEAR(by_hand::TransferThrust(h, scarp, implicitFs, true), 1044, 0.5);

    // Every thrust passed on whole: P_i = P_(i-1) + T - R / F.
    const double whole = by_hand::Interslice::Root(1.0, 0.01, 0.05, [&](double k) {
        double P = 0;
        for (const by_hand::Slice& x : atVertices)
            P = std::max(P, 0.0) + x.V * std::sin(x.alpha) - (x.V * std::cos(x.alpha) * x.tanPhi + x.c * x.l) / k;
        return P;
    });
    EXPECT_NEAR(whole, 0.885, 0.0005);
}

}  // namespace
