// Swedish and simplified Bishop factors of safety against closed forms and hand calculations.
#include "analysis/CFBSolution.h"

#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "tests/analysis/SliceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kStop = 1e-4;        // the Bishop iteration's stop tolerance

double TanDeg(double deg) { return std::tan(DegToRad(deg)); }

// Slices of an infinite slope: parallel bases of inclination beta (tan beta = alf), dry, c = 0.
// Weights differ from slice to slice; the factor does not depend on them.
std::vector<CSliceForceInfo> InfiniteSlopeSlices(int n, double alf, double fiDeg) {
    std::vector<CSliceForceInfo> s(n);
    for (int i = 0; i < n; ++i) {
        s[i].id = i;
        s[i].b = 2.0;
        s[i].w = 40.0 + 15.0 * i;
        s[i].alf = alf;
        s[i].dl = s[i].b * std::sqrt(1.0 + alf * alf);
        s[i].c = 0.0;
        s[i].fi = fiDeg;
    }
    return s;
}

// The textbook sums for dry, unloaded slices.
double SwedishRatio(const std::vector<CSliceForceInfo>& s) {
    double R = 0, T = 0;
    for (const CSliceForceInfo& x : s) {
        const double cosA = 1 / std::sqrt(1 + x.alf * x.alf);
        R += TanDeg(x.fi) * x.w * cosA + x.c * x.dl;
        T += x.w * x.alf * cosA;
    }
    return R / T;
}

double BishopRatio(const std::vector<CSliceForceInfo>& s, double F) {
    double R = 0, T = 0;
    for (const CSliceForceInfo& x : s) {
        const double cosA = 1 / std::sqrt(1 + x.alf * x.alf), tanPhi = TanDeg(x.fi);
        const double m = (1 + tanPhi * x.alf / F) * cosA;
        R += (x.w * tanPhi + x.c * x.b) / m;
        T += x.w * x.alf * cosA;
    }
    return R / T;
}

// The root of F = BishopRatio(F) between lo and hi, by bisection to the last bit.
double BishopRoot(const std::vector<CSliceForceInfo>& s, double lo, double hi) {
    const bool riseAtLo = lo - BishopRatio(s, lo) > 0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        ((mid - BishopRatio(s, mid) > 0) == riseAtLo ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Infinite slope, c = 0, dry: Fs = tan(phi) / tan(beta) for both methods. The Swedish value is
// the fixed point of the Bishop ratio here, so Bishop stops after one iteration on the same value.
TEST(CFBSolution, InfiniteSlopeGivesTanPhiOverTanBeta) {
    struct Case { const char* name; double fiDeg, alf; };
    const Case cases[] = {{"phi30 1:2", 30, 0.5}, {"phi45 45deg", 45, 1.0},
                          {"phi20 steep, Fs<1", 20, 2.0}, {"phi35 gentle", 35, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The closed form with the true π; 1e-9: the engine's π differs from it in the 11th digit.
        const double expected = std::tan(c.fiDeg * std::numbers::pi / 180) / c.alf;
        auto s = InfiniteSlopeSlices(5, c.alf, c.fiDeg);
        ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
        EXPECT_NEAR(s.back().dFs, expected, 1e-9);
        EXPECT_NEAR(s.front().dFs, expected, 1e-9);  // every running prefix is the same slope

        s = InfiniteSlopeSlices(5, c.alf, c.fiDeg);
        std::vector<std::wstring> trace;
        ASSERT_EQ(CFBSolution().SolveBishop(1, s, trace), RET_OK);
        EXPECT_NEAR(s.back().dFs, expected, 1e-9);
        EXPECT_EQ(trace.size(), 3u);
    }
}

// Three slices with every term the Swedish method reads, by hand (tan 45 = 1, tan 0 = 0):
//  slice 0: alf 0.75 (cos 0.8, sin 0.6), w 100, Pv 20, U 20, c 10, dl 2.5, MPhc 5
//           V = 120; dR = (120 - 20) x 0.8 + 10 x 2.5 = 105; dT = 120 x 0.6 - 5 = 67
//           R = 105, T = 67, dFs = 105 / 67
//  slice 1: alf 0, w 200, Qv 10, c 5, dl 2, MQhc 3, AFnr 4, AMnc 2, AFtr 1
//           V = 210; dR = 210 + 10 = 220; dT = 3; R = 105 + 220 + 4 + 2 + 1 = 332, T = 70
//  slice 2: alf -0.75 (sin -0.6), w 50, c 0, phi 0: dR = 0, dT = -30; R = 332, T = 40
//  Fs = 332 / 40 = 8.3
TEST(CFBSolution, SwedishHandCalculation) {
    std::vector<CSliceForceInfo> s(3);
    s[0].alf = 0.75;  s[0].w = 100;  s[0].Pv = 20;  s[0].U = 20;  s[0].c = 10;  s[0].fi = 45;
    s[0].b = 2;  s[0].dl = 2.5;  s[0].MPhc = 5;
    s[1].alf = 0;  s[1].w = 200;  s[1].Qv = 10;  s[1].c = 5;  s[1].fi = 45;  s[1].b = 2;
    s[1].dl = 2;  s[1].MQhc = 3;  s[1].AFnr = 4;  s[1].AMnc = 2;  s[1].AFtr = 1;
    s[2].alf = -0.75;  s[2].w = 50;  s[2].c = 0;  s[2].fi = 0;  s[2].b = 1;  s[2].dl = 1.25;

    ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
    const double tol = 1e-7;  // tan 45 with the engine's pi is 1 - 4.5e-11, times sums of ~300
    EXPECT_NEAR(s[0].dR, 105, tol);   EXPECT_NEAR(s[0].dT, 67, tol);
    EXPECT_NEAR(s[0].dFs, 105.0 / 67.0, tol);
    EXPECT_NEAR(s[1].dR, 220, tol);   EXPECT_NEAR(s[1].dT, 3, tol);
    EXPECT_NEAR(s[1].R, 332, tol);    EXPECT_NEAR(s[1].T, 70, tol);
    EXPECT_NEAR(s[2].dR, 0, tol);     EXPECT_NEAR(s[2].dT, -30, tol);
    EXPECT_NEAR(s[2].R, 332, tol);    EXPECT_NEAR(s[2].T, 40, tol);
    EXPECT_NEAR(s[2].dFs, 8.3, tol);
    // atan(0.75) = 36.869897646 degrees
    EXPECT_NEAR(s[0].dalf, 36.869897646, 1e-6);
    EXPECT_EQ(s[1].dalf, 0.0);
    EXPECT_NEAR(s[2].dalf, -36.869897646, 1e-6);
    for (const CSliceForceInfo& x : s) {  // the Swedish method has neither psi nor m
        EXPECT_EQ(x.psi, 1.0);
        EXPECT_EQ(x.m, 1.0);
    }
}

// On a real circle Bishop differs from Swedish and lands on the root of F = g(F), found here by
// bisection. The iteration stops when two successive values are within kStop (1e-4); the Newton
// step before that leaves the value returned within about 1e-9 of the root (its error is of the
// order of the square of the previous one), so 1e-6 holds with room, while a stop tolerance ten
// times looser ends one step earlier, some 5e-5 off.
TEST(CFBSolution, DryCircleMatchesTextbookSums) {
    for (int n : {8, 30, 60}) {
        SCOPED_TRACE(n);
        auto s = CircleSlices(n);
        const double swedish = SwedishRatio(s);
        ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
        EXPECT_NEAR(s.back().dFs, swedish, 1e-12);  // same sums, summed in the same order

        std::vector<std::wstring> trace;
        ASSERT_EQ(CFBSolution().SolveBishop(1, s, trace), RET_OK);
        const double F = s.back().dFs;
        EXPECT_NEAR(F, BishopRoot(s, 1.0, 5.0), 1e-6);
        EXPECT_GT(F, swedish + 0.01);  // Bishop above the ordinary method on this circle
        EXPECT_GT(trace.size(), 3u);   // at least two iterations
        for (const CSliceForceInfo& x : s) {
            const double cosA = 1 / std::sqrt(1 + x.alf * x.alf);
            EXPECT_NEAR(x.dR, x.w * TanDeg(25) + 10 * x.b, 1e-9);  // width, not base length
            EXPECT_GT(x.m, 0.5 * cosA);
        }
    }
}

// Anchors: mode 1 (and any odd mode) adds AFnr outside the division by m; mode 2 puts AFv in the
// normal force and adds AMnc instead. AFtr counts in both. Checked on the fixed-point sums.
TEST(CFBSolution, BishopAnchorModes) {
    auto base = CircleSlices(12);
    for (size_t i = 4; i < 8; ++i) {
        base[i].AFtr = 6.0;  base[i].AFnr = 9.0;  base[i].AMnc = 3.0;  base[i].AFv = 25.0;
    }
    auto ratio = [&](int mode, double F) {
        double R = 0, T = 0;
        for (const CSliceForceInfo& x : base) {
            const double cosA = 1 / std::sqrt(1 + x.alf * x.alf), tanPhi = TanDeg(x.fi);
            const double m = (1 + tanPhi * x.alf / F) * cosA;
            const double A = mode == 2 ? x.AFv : 0.0;
            R += ((x.w + A) * tanPhi + x.c * x.b) / m + x.AFtr + (mode == 2 ? x.AMnc : x.AFnr);
            T += x.w * x.alf * cosA;
        }
        return R / T;
    };
    double fs[4] = {};
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        auto s = base;
        std::vector<std::wstring> trace;
        ASSERT_EQ(CFBSolution().SolveBishop(mode, s, trace), RET_OK);
        fs[mode] = s.back().dFs;
        EXPECT_NEAR(fs[mode], ratio(mode == 2 ? 2 : 1, fs[mode]), kStop);
    }
    EXPECT_EQ(fs[3], fs[1]);
    EXPECT_GT(std::fabs(fs[1] - fs[2]), 10 * kStop);  // the two modes really differ here

    // The Swedish method adds AFnr + AMnc + AFtr whatever the mode.
    auto s = base;
    ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
    double extra = 0, T = 0;
    for (const CSliceForceInfo& x : base) {
        extra += x.AFnr + x.AMnc + x.AFtr;
        T += x.w * x.alf / std::sqrt(1 + x.alf * x.alf);
    }
    EXPECT_NEAR(s.back().dFs, SwedishRatio(base) + extra / T, 1e-12);
}

// No driving force: every running factor is 1000, and Bishop starts and stays there.
TEST(CFBSolution, NoDrivingForceReports1000) {
    auto s = InfiniteSlopeSlices(4, 0.0, 30);
    ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
    for (const CSliceForceInfo& x : s) EXPECT_EQ(x.dFs, 1000.0);

    // Only the first slice lacks driving force: its own running factor is 1000, the rest not.
    auto t = InfiniteSlopeSlices(3, 0.5, 30);
    t[0].alf = 0;
    ASSERT_EQ(CFBSolution().SolveSwedish(t), RET_OK);
    EXPECT_EQ(t[0].dFs, 1000.0);
    EXPECT_LT(t[2].dFs, 10.0);

    std::vector<std::wstring> trace;
    s = InfiniteSlopeSlices(4, 0.0, 30);
    ASSERT_EQ(CFBSolution().SolveBishop(2, s, trace), RET_OK);
    EXPECT_EQ(s.back().dFs, 1000.0);
    EXPECT_EQ(trace, (std::vector<std::wstring>{L"迭代次数：安全系数", L"1：1000.00000",
                                                 L"2：1000.00000"}));
}

// A negative running driving sum is no reason for 1000: the running factor is R / T, negative,
// wherever |T| >= 1e-5, and 1000 only where |T| < 1e-5. Level slices (m-alpha = 1: Bishop's
// ratio does not depend on F, so it stops after one iteration on the Swedish value) driven by the
// seismic moment term MQhc alone: running T -3, -4e-6, -2.4e-5, then +27 (the whole mass drives
// forward) or -33 (the whole mass drives backward). Each slice resists 10 tan 30 + 5.
TEST(CFBSolution, NegativeDrivingSumsGiveTheRatioNot1000) {
    struct Case { const char* name; double lastDrive; };
    const Case cases[] = {{"leading slices drive backward", 30.0}, {"the whole mass drives backward", -30.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double drive[] = {-3.0, 3.0 - 4e-6, -2e-5, c.lastDrive};
        std::vector<CSliceForceInfo> base = InfiniteSlopeSlices(4, 0.0, 30);
        for (size_t i = 0; i < base.size(); ++i) {
            base[i].w = 10.0;
            base[i].c = 5.0;
            base[i].b = base[i].dl = 1.0;
            base[i].MQhc = drive[i];
        }
        for (bool bishop : {false, true}) {
            SCOPED_TRACE(bishop ? "Bishop" : "Swedish");
            auto s = base;
            std::vector<std::wstring> trace;
            ASSERT_EQ(bishop ? CFBSolution().SolveBishop(1, s, trace) : CFBSolution().SolveSwedish(s), RET_OK);
            double T = 0.0;
            for (size_t i = 0; i < s.size(); ++i) {
                SCOPED_TRACE(i);
                T += drive[i];
                const double R = (i + 1) * (10.0 * TanDeg(30) + 5.0);
                EXPECT_NEAR(s[i].T, T, 1e-12);
                if (std::fabs(T) < 1e-5)
                    EXPECT_EQ(s[i].dFs, 1000.0);
                else
                    EXPECT_NEAR(s[i].dFs, R / T, 1e-9 * std::fabs(R / T));
            }
        }
    }

    // A real circle with every base tilted the other way: the mass drives backward everywhere,
    // tan(alpha) tan(phi) / F keeps its value with F negated, and both factors are the circle's
    // own, negated.
    const auto forward = CircleSlices(30);
    auto s = forward;
    for (CSliceForceInfo& x : s) x.alf = -x.alf;
    ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
    EXPECT_NEAR(s.back().dFs, -SwedishRatio(forward), 1e-12);
    for (const CSliceForceInfo& x : s) {
        ASSERT_LT(x.T, -1e-5);
        EXPECT_EQ(x.dFs, x.R / x.T);
    }
    std::vector<std::wstring> trace;
    ASSERT_EQ(CFBSolution().SolveBishop(1, s, trace), RET_OK);
    EXPECT_NEAR(s.back().dFs, -BishopRoot(forward, 1.0, 5.0), 1e-6);
    for (const CSliceForceInfo& x : s) EXPECT_EQ(x.dFs, x.R / x.T);
}

// The trace of a converging run: header, Swedish start value, one line per iteration from 2.
TEST(CFBSolution, BishopTraceLines) {
    // tan 30 / 0.5 = 1.154700538
    auto s = InfiniteSlopeSlices(5, 0.5, 30);
    std::vector<std::wstring> trace{L"left over from a previous solve"};
    ASSERT_EQ(CFBSolution().SolveBishop(1, s, trace), RET_OK);
    EXPECT_EQ(trace, (std::vector<std::wstring>{L"迭代次数：安全系数", L"1：1.15470", L"2：1.15470"}));

    auto c = CircleSlices(30);
    ASSERT_EQ(CFBSolution().SolveBishop(1, c, trace), RET_OK);
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace[0], L"迭代次数：安全系数");
    EXPECT_EQ(trace[1].substr(0, 2), L"1：");
    for (size_t i = 2; i < trace.size(); ++i)
        EXPECT_EQ(trace[i].substr(0, trace[i].find(L'：')), std::to_wstring(i)) << i;
    const double last = std::stod(trace.back().substr(trace.back().find(L'：') + 1));
    EXPECT_NEAR(last, c.back().dFs, 5e-6);  // printed with five decimals
}

// A ratio with no fixed point: two slices of tan(alpha) = 1 and phi = 45 with a negative anchor
// term AFtr = -w / (2 sqrt 2) each give g(F) = 2F / (F + 1) - 0.5, and F - g(F) never comes
// within 0.3 of zero. The Newton steps wander until the cap: 1000 iterations, then 113.
TEST(CFBSolution, BishopGivesUpAfter1000Iterations) {
    auto s = InfiniteSlopeSlices(2, 1.0, 45);
    for (CSliceForceInfo& x : s) {
        x.w = 100;
        x.AFtr = -100 / (2 * std::sqrt(2.0));
    }
    std::vector<std::wstring> trace;
    ASSERT_EQ(CFBSolution().SolveBishop(1, s, trace), RET_NOT_CONVERGED);
    ASSERT_EQ(trace.size(), 1u + 1u + 1000u + 1u);
    EXPECT_EQ(trace[1], L"1：0.50000");  // Swedish: (2 x 100 cos45 - 2 x 35.36) / (2 x 100 sin45)
    EXPECT_EQ(trace[1001].substr(0, 5), L"1001：");
    EXPECT_EQ(trace.back(), L"无法收敛迭代失败");
}

// Refusals, all RET_FAILED. Too few slices leave slices and trace untouched.
TEST(CFBSolution, Refusals) {
    // m vanishes: slice 0 has alf -1 and phi 45 (m = (1 - 1/F) cos a), and the slices are
    // balanced so that the Swedish start is F = 1: R = 100 cos45 + 50 x sqrt2 = 141.42,
    // T = (300 - 100) sin45 = 141.42.
    std::vector<CSliceForceInfo> mZero(2);
    mZero[0].alf = -1;  mZero[0].w = 100;  mZero[0].fi = 45;  mZero[0].c = 0;
    mZero[0].b = 1;  mZero[0].dl = std::sqrt(2.0);
    mZero[1].alf = 1;  mZero[1].w = 300;  mZero[1].fi = 0;  mZero[1].c = 50;
    mZero[1].b = 1;  mZero[1].dl = std::sqrt(2.0);

    struct Case { const char* name; std::vector<CSliceForceInfo> slices; int mode;
                  bool swedishOk; size_t traceLines; };
    const Case cases[] = {
        {"no slices", {}, 1, false, 1},
        {"one slice", InfiniteSlopeSlices(1, 0.5, 30), 1, false, 1},
        {"anchor mode 0", InfiniteSlopeSlices(3, 0.5, 30), 0, true, 2},
        {"anchor mode 4", InfiniteSlopeSlices(3, 0.5, 30), 4, true, 2},
        {"m vanishes", mZero, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = c.slices;
        EXPECT_EQ(CFBSolution().SolveSwedish(s), c.swedishOk ? RET_OK : RET_FAILED);
        if (!c.swedishOk && !s.empty()) {
            EXPECT_EQ(s[0].dFs, 0.0);  // nothing written
        }

        s = c.slices;
        std::vector<std::wstring> trace{L"sentinel"};
        EXPECT_EQ(CFBSolution().SolveBishop(c.mode, s, trace), RET_FAILED);
        ASSERT_EQ(trace.size(), c.traceLines);
        if (c.traceLines == 1) {
            EXPECT_EQ(trace[0], L"sentinel");
        }
    }
    // The start value of the vanishing-m case really is 1.
    auto s = mZero;
    ASSERT_EQ(CFBSolution().SolveSwedish(s), RET_OK);
    EXPECT_NEAR(s.back().dFs, 1.0, 1e-9);
}

}  // namespace
