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
    const size_t before = s.m_messages.size();
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
    const MessageList all = s.CopyMessages();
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

// Each circular example, each main method for Fs: the run's critical Fs and every check line
// against the test's equilibrium on that circle. Tolerances as in ExamplesTest (0.5% moment and
// interslice methods over 240 slices, 1% transfer coefficient over SliceNum slices and Corps),
// plus 0.0005 for the three decimals of the lines.
void ExpectFactorsAgreeWithTheEquilibriumByHand(const char* name) {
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
        }
    }
}

// One test per example, so that they run side by side.
TEST(ExampleRun, HomogeneousSlopeAgreesWithTheEquilibriumByHand) {
    ExpectFactorsAgreeWithTheEquilibriumByHand("homogeneous_slope");
}
TEST(ExampleRun, ThreeLayerWaterAgreesWithTheEquilibriumByHand) {
    ExpectFactorsAgreeWithTheEquilibriumByHand("three_layer_water");
}
TEST(ExampleRun, LoadsAnchorSeismicAgreesWithTheEquilibriumByHand) {
    ExpectFactorsAgreeWithTheEquilibriumByHand("loads_anchor_seismic");
}

}  // namespace
