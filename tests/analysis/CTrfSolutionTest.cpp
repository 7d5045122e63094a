// Transfer-coefficient method: the force terms of both seismic forms, the transfer coefficient,
// the three passes, the Fs solve with its step reduction, and the residual thrust at a design
// factor. Expected values are hand calculations (3-4-5 bases keep cos and sin exact) or the
// classical imbalance-thrust recursion written out independently.
#include "analysis/CTrfSolution.h"
#include "model/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {


// tan φ of the engine for φ = 45°: the short π makes it 1 − 4.5e-11, so results built from it
// with forces of a few hundred kN carry errors of about 1e-8.
constexpr double kTan45Tol = 1e-7;

// A slice of width b on a base of gradient alf (tan α), carrying what the slice preparation
// writes: the base length and the inclination in degrees.
CSliceForceInfo Slice(double b, double w, double alf, double c, double fiDeg) {
    CSliceForceInfo f;
    f.b = b;
    f.w = w;
    f.alf = alf;
    f.dl = b * std::sqrt(1.0 + alf * alf);
    f.dalf = RadToDeg(std::atan(alf));
    f.c = c;
    f.fi = fiDeg;
    return f;
}

double Degrees(double tangent) { return RadToDeg(std::atan(tangent)); }

enum class Form { Explicit, Implicit };

int Solve(const CTrfSolution& trf, Form form, std::vector<CSliceForceInfo>& s, double* pFs,
          std::vector<std::wstring>& trace) {
    return form == Form::Explicit ? trf.SolveFsExplicit(s, pFs, trace)
                                  : trf.SolveFsImplicit(s, pFs, trace);
}

int Thrust(const CTrfSolution& trf, Form form, double Fst, std::vector<CSliceForceInfo>& s) {
    return form == Form::Explicit ? trf.ThrustExplicit(Fst, s) : trf.ThrustImplicit(Fst, s);
}

// Base at tan α = 0.75 (cos 0.8, sin 0.6), b = 4 so dl = 5, φ = 45°, c = 10, with every term
// the forces read: V = Qv + w + Pv = 10 + 100 + 20 = 130, U = 30, Ph = 5.
//   along the base:  dR = ((130 − 30)·0.8 + 5·0.6)·1 + 10·5              = 133
//                    dT = 130·0.6 − 5·0.8 + Qh                            = 74 + Qh
//   horizontal:      dR = ((130 − 30·0.8)·0.8 + (5 − Qh)·0.6)·1 + 10·5    = 137.8 − 0.6·Qh
//                    dT = 130·0.6 − (5 − Qh)·0.8                          = 74 + 0.8·Qh
// So along the base all of Qh drives and none presses on the base; horizontally Qh·cos α drives
// and Qh·sin α is taken off the normal force. The pore force enters once or twice with cos α.
TEST(CTrfSolution, PrepareForcesInBothSeismicForms) {
    struct Case { const char* name; bool parallel; double Qh, dR, dT; };
    const Case cases[] = {
        {"along base, no Qh", true, 0.0, 133.0, 74.0},
        {"along base, Qh 10", true, 10.0, 133.0, 84.0},
        {"horizontal, no Qh", false, 0.0, 137.8, 74.0},
        {"horizontal, Qh 10", false, 10.0, 131.8, 82.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSliceForceInfo f = Slice(4.0, 100.0, 0.75, 10.0, 45.0);
        f.Qv = 10.0;  f.Pv = 20.0;  f.U = 30.0;  f.Ph = 5.0;  f.Qh = c.Qh;
        f.MQhc = 99.0;  f.MPhc = 99.0;  f.AMnc = 99.0;  f.AFv = 99.0;  f.AFh = 99.0;  // not read
        std::vector<CSliceForceInfo> s{f};
        CTrfSolution trf;
        trf.SetParallel = c.parallel;
        trf.PrepareForces(s);
        EXPECT_NEAR(s[0].dR, c.dR, kTan45Tol);
        EXPECT_NEAR(s[0].dT, c.dT, 1e-12);  // no tan φ in dT
    }
}

// One slice: no transfer coefficient, and the start value (dR + AFnr + AFtr) / dT already makes
// the explicit thrust vanish. The implicit form divides only dR and AFnr by K, so with anchors it
// iterates to F = (dR + AFnr) / (dT − AFtr) (from dT − (dR + AFnr)/F − AFtr = 0).
// Slice: dR = 100·0.8·1 + 10·5 = 130, dT = 100·0.6 = 60.
TEST(CTrfSolution, OneSlice) {
    struct Case { const char* name; Form form; double AFnr, AFtr, start, Fs, tol; bool firstIteration; };
    const Case cases[] = {
        // 1e-7: tan 45° as above; the first pass already meets |P| < 0.001.
        {"explicit, anchors", Form::Explicit, 7.0, 3.0, 140.0 / 60.0, 140.0 / 60.0, kTan45Tol, true},
        {"explicit, none", Form::Explicit, 0.0, 0.0, 130.0 / 60.0, 130.0 / 60.0, kTan45Tol, true},
        {"implicit, none", Form::Implicit, 0.0, 0.0, 130.0 / 60.0, 130.0 / 60.0, kTan45Tol, true},
        // |P| < 0.001 with dP/dK = 137/F² ≈ 23.7 leaves |F − F*| < 4.3e-5.
        {"implicit, anchors", Form::Implicit, 7.0, 3.0, 140.0 / 60.0, 137.0 / 57.0, 5e-5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSliceForceInfo f = Slice(4.0, 100.0, 0.75, 10.0, 45.0);
        f.AFnr = c.AFnr;  f.AFtr = c.AFtr;
        std::vector<CSliceForceInfo> s{f};
        std::vector<std::wstring> trace;
        double Fs = 1000.0;
        ASSERT_EQ(Solve(CTrfSolution(), c.form, s, &Fs, trace), RET_OK);
        EXPECT_NEAR(Fs, c.Fs, c.tol);
        EXPECT_LT(std::fabs(s[0].dF), CTrfSolution::kThrustTolerance);
        EXPECT_EQ(s[0].psi, 0.0);
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace[0], L"迭代次数：安全系数，剩余下滑力");
        EXPECT_EQ(trace[1].rfind(Format(L"1：%.5f，", c.start), 0), 0u);  // the start value
        if (c.firstIteration) {
            EXPECT_EQ(trace.size(), 2u);
        } else {
            EXPECT_GT(trace.size(), 2u);
        }
    }
}

// Two slices on one straight base (equal dalf, so ψ = cos 0 = 1 in both forms), both driving:
//   slice 1: w 100, dR1 = 80 + 50 = 130, dT1 = 60;  slice 2: w 200, dR2 = 160 + 50 = 210, dT2 = 120.
// Without SetZero both forms solve 180·K − 340 = 0 (explicit) or 180 − 340/K = 0 (implicit):
// Fs = 340/180, and the first slice passes on its negative thrust 60·Fs − 130 = −16.67.
// With SetZero that thrust is carried as 0 and the sums restart at slice 2: the second slice
// alone decides, 120·K − 210 = 0, Fs = 1.75, and its dFs is its own 210/120.
TEST(CTrfSolution, TwoCollinearSlices) {
    struct Case { const char* name; Form form; bool setZero; double Fs, dF0, tol; };
    const Case cases[] = {
        // The start value is already the root: only tan 45° limits the match.
        {"explicit, carried", Form::Explicit, false, 340.0 / 180.0, 60.0 * 340.0 / 180.0 - 130.0, kTan45Tol},
        {"implicit, carried", Form::Implicit, false, 340.0 / 180.0, 60.0 - 130.0 * 180.0 / 340.0, kTan45Tol},
        // Stops at |P| < 0.001 with dP/dK = 120 (explicit) or 210/K² ≈ 68.6 (implicit).
        {"explicit, zeroed", Form::Explicit, true, 1.75, 0.0, 1e-5},
        {"implicit, zeroed", Form::Implicit, true, 1.75, 0.0, 2e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSliceForceInfo> s{Slice(4.0, 100.0, 0.75, 10.0, 45.0),
                                       Slice(4.0, 200.0, 0.75, 10.0, 45.0)};
        CTrfSolution trf;
        trf.SetZero = c.setZero;
        std::vector<std::wstring> trace;
        double Fs = 1000.0;
        ASSERT_EQ(Solve(trf, c.form, s, &Fs, trace), RET_OK);
        EXPECT_NEAR(Fs, c.Fs, c.tol);
        EXPECT_EQ(s[0].psi, 1.0);
        EXPECT_EQ(s[1].psi, 0.0);
        EXPECT_NEAR(s[0].dF, c.dF0, 1e-3);            // within the solve's own stop test
        EXPECT_NEAR(s[1].dFs, c.Fs, kTan45Tol);  // carried: R/T at Fs; zeroed: 210/120 whatever K
        if (!c.setZero) {
            EXPECT_EQ(trace.size(), 2u);  // converged at the start value
        }
    }
}

// Transfer coefficient over a bend Δ = dalf(i−1) − dalf(i): ψ = cos Δ − tan φ·sin Δ (explicit)
// or cos Δ − tan φ·sin Δ / K (implicit), carried as at most 1 and at least 0.
TEST(CTrfSolution, TransferCoefficientIsClampedToZeroOne) {
    struct Case { const char* name; Form form; double K, dalf0, dalf1, fi1, psi; };
    const double c10 = std::cos(10.0 * std::numbers::pi / 180), s10 = std::sin(10.0 * std::numbers::pi / 180);
    const Case cases[] = {
        {"explicit, steep bend below 0", Form::Explicit, 1.3, 70, 10, 45, 0.0},   // 0.5 − 0.866
        {"explicit, reverse bend above 1", Form::Explicit, 1.3, 10, 40, 45, 1.0},  // 0.866 + 0.5
        {"explicit, mild bend", Form::Explicit, 1.3, 30, 20, 30, c10 - s10 / std::sqrt(3.0)},
        {"implicit, steep bend below 0", Form::Implicit, 1.5, 70, 10, 45, 0.0},   // 0.5 − 0.866/1.5
        {"implicit, reverse bend above 1", Form::Implicit, 2.0, 10, 40, 45, 1.0},  // 0.866 + 0.25
        {"implicit, steep bend at K 2", Form::Implicit, 2.0, 70, 10, 45, 0.5 - std::sqrt(3.0) / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double alf0 = std::tan(DegToRad(c.dalf0)), alf1 = std::tan(DegToRad(c.dalf1));
        std::vector<CSliceForceInfo> s{Slice(3.0, 150.0, alf0, 5.0, 30.0),
                                       Slice(3.0, 150.0, alf1, 5.0, c.fi1)};
        CTrfSolution trf;
        trf.SetZero = false;
        ASSERT_EQ(Thrust(trf, c.form, c.K, s), RET_OK);
        EXPECT_NEAR(s[0].psi, c.psi, 1e-9);  // degree-radian round trip and the short π
        EXPECT_EQ(s[1].psi, 0.0);
        // The second slice receives ψ times the first one's thrust.
        const double own = c.form == Form::Explicit ? s[1].dT * c.K - s[1].dR
                                                    : s[1].dT - s[1].dR / c.K;
        EXPECT_NEAR(s[1].dF, s[0].psi * s[0].dF + own, 1e-9);
    }
}

// A driving slice followed by one on a rising base, 3-4-5 geometry both sides of a 73.74° bend
// (cos Δ = 0.28, sin Δ = 0.96); φ0 = 45°, tan φ1 = 0.25, c = 0:
//   slice 0: dR0 = 100·0.8·1 = 80, dT0 = 60;  slice 1: dR1 = 100·0.8·0.25 = 20, dT1 = −60.
// Explicit at K = 2: ψ = 0.28 − 0.25·0.96 = 0.04, dF0 = 120 − 80 = 40; the rising slice is not
// scaled by K and counts on the resisting side:
//   R1 = 0.04·80 + 20 + 60 = 83.2, T1 = 0.04·60 = 2.4, dF1 = 0.04·40 − 60 − 20 = −78.4,
//   D = 0.04·60 + 0 = 2.4.
// Start pass (K = 1): dF0 = −20 carried as 0 and the sums keep both signs:
//   R1 = 3.2 + 20 = 23.2, T1 = 2.4 − 60 = −57.6, dF1 = −80.
// Implicit at K = 2: ψ = 0.28 − 0.24/2 = 0.16, dF0 = 60 − 40 = 20:
//   R1 = 0.16·40 + 10 = 16.4, T1 = 9.6 − 60 = −50.4, dF1 = 3.2 − 60 − 10 = −66.8,
//   dFs1 = 20 / (3.2 − 60) = −0.352113, D = (80/4)·(0.28 + 0.24/4) + 20/4 = 11.8.
TEST(CTrfSolution, RisingBaseInEachPass) {
    struct Case { const char* name; int pass; double R1, T1, dF1, dFs1, D; };
    const Case cases[] = {
        {"explicit K 2", 0, 83.2, 2.4, -78.4, 83.2 / 2.4, 2.4},
        {"start pass", 1, 23.2, -57.6, -80.0, 23.2 / -57.6, 0.0},
        {"implicit K 2", 2, 16.4, -50.4, -66.8, 20.0 / -56.8, 11.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSliceForceInfo> s{Slice(4.0, 100.0, 0.75, 0.0, 45.0),
                                       Slice(4.0, 100.0, -0.75, 0.0, Degrees(0.25))};
        CTrfSolution trf;
        trf.PrepareForces(s);
        double P = 0.0, D = 0.0;
        if (c.pass == 0) trf.PassExplicit(2.0, s, P, D);
        if (c.pass == 1) trf.StartPass(s);
        if (c.pass == 2) trf.PassImplicit(2.0, s, P, D);
        EXPECT_NEAR(s[1].R, c.R1, kTan45Tol);
        EXPECT_NEAR(s[1].T, c.T1, 1e-9);
        EXPECT_NEAR(s[1].dF, c.dF1, kTan45Tol);
        EXPECT_NEAR(s[1].dFs, c.dFs1, kTan45Tol);
        if (c.pass != 1) {
            EXPECT_EQ(P, s[1].dF);
            EXPECT_NEAR(D, c.D, kTan45Tol);
        }
    }
}

// SetZero restarts the running sums after a thrust that is not passed on. Three slices on one
// line (ψ = 1), explicit at K = 1, c = 0, tan α = 0.75, so dR = 0.8·w·tan φ and dT = 0.6·w:
//   slice 0: w 100, φ 45°: dR 80, dT 60, thrust −20;
//   slice 1: w 100, φ 0:   dR 0,  dT 60;
//   slice 2: w 400, φ 45°: dR 320, dT 240.
// SetZero on: slice 1 receives 0 and restarts at R = 0, T = 60, passing on 60; slice 2 then
// carries on: R = 320, T = 300, thrust 60 + 240 − 320 = −20.
// SetZero off: R1 = 80, T1 = 120, thrust −20 + 60 = 40; R2 = 400, T2 = 360, thrust −40.
TEST(CTrfSolution, SetZeroRestartsTheSums) {
    struct Case { const char* name; bool setZero; double dF0, R1, T1, dF1, R2, T2, dF2; };
    const Case cases[] = {
        {"SetZero on", true, 0.0, 0.0, 60.0, 60.0, 320.0, 300.0, -20.0},
        {"SetZero off", false, -20.0, 80.0, 120.0, 40.0, 400.0, 360.0, -40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSliceForceInfo> s{Slice(2.0, 100.0, 0.75, 0.0, 45.0),
                                       Slice(2.0, 100.0, 0.75, 0.0, 0.0),
                                       Slice(2.0, 400.0, 0.75, 0.0, 45.0)};
        CTrfSolution trf;
        trf.SetZero = c.setZero;
        ASSERT_EQ(trf.ThrustExplicit(1.0, s), RET_OK);
        EXPECT_NEAR(s[0].dF, c.dF0, kTan45Tol);
        EXPECT_NEAR(s[1].R, c.R1, kTan45Tol);
        EXPECT_NEAR(s[1].T, c.T1, 1e-9);
        EXPECT_NEAR(s[1].dF, c.dF1, kTan45Tol);
        EXPECT_NEAR(s[2].R, c.R2, kTan45Tol);
        EXPECT_NEAR(s[2].T, c.T2, 1e-9);
        EXPECT_NEAR(s[2].dF, c.dF2, kTan45Tol);
        EXPECT_NEAR(s[2].dFs, c.R2 / c.T2, kTan45Tol);
    }
}

// Slices of a circular slip surface of radius 15 from 55° down to −15°, with pore forces, a load
// and seismic forces: a general case for the round trip Fs → residual thrust at Fs.
std::vector<CSliceForceInfo> CircleSlices() {
    std::vector<CSliceForceInfo> s;
    const double r = 15.0;
    for (int i = 0; i < 10; ++i) {
        const double a = (55.0 - 7.0 * i - 3.5) * std::numbers::pi / 180;  // base mid angle
        const double b = r * (std::sin((55.0 - 7.0 * i) * std::numbers::pi / 180) -
                              std::sin((48.0 - 7.0 * i) * std::numbers::pi / 180));
        const double h = 2.0 + 6.0 * std::sin((i + 0.5) * std::numbers::pi / 10);  // column height
        CSliceForceInfo f = Slice(b, 19.0 * b * h, std::tan(a), i == 0 ? 60.0 : 8.0 + i, 18.0 + i % 3 * 4);
        f.id = i;
        f.U = i >= 5 ? 9.8 * b * 1.5 : 0.0;
        f.Qv = -0.02 * f.w;
        f.Qh = 0.1 * f.w;
        f.Pv = i == 1 ? 40.0 : 0.0;
        f.Ph = i == 1 ? 5.0 : 0.0;
        f.AFnr = i == 8 ? 15.0 : 0.0;
        f.AFtr = i == 8 ? 10.0 : 0.0;
        s.push_back(f);
    }
    return s;
}

// At the converged Fs the slices hold the pass at Fs; the residual thrust at Fst = Fs repeats
// that pass exactly and stays below the solve's tolerance. Callers keep the Fs thrust line in dP.
TEST(CTrfSolution, ResidualThrustAtConvergedFsVanishes) {
    for (Form form : {Form::Explicit, Form::Implicit}) {
        for (bool setZero : {true, false}) {
            for (bool parallel : {true, false}) {
                SCOPED_TRACE(::testing::Message() << (form == Form::Explicit ? "explicit" : "implicit")
                                                  << " SetZero " << setZero << " SetParallel " << parallel);
                CTrfSolution trf;
                trf.SetZero = setZero;
                trf.SetParallel = parallel;
                std::vector<CSliceForceInfo> s = CircleSlices();
                std::vector<std::wstring> trace;
                double Fs = 1000.0;
                ASSERT_EQ(Solve(trf, form, s, &Fs, trace), RET_OK);
                EXPECT_GT(Fs, 0.5);
                EXPECT_LT(Fs, 5.0);
                EXPECT_LT(std::fabs(s.back().dF), 0.001);
                const int n = static_cast<int>(trace.size()) - 1;
                EXPECT_EQ(trace.back().rfind(Format(L"%d：%.5f，", n, Fs), 0), 0u);
                for (CSliceForceInfo& f : s) f.dP = f.dF;
                ASSERT_EQ(Thrust(trf, form, Fs, s), RET_OK);
                EXPECT_LT(std::fabs(s.back().dF), 0.001);
                for (const CSliceForceInfo& f : s) EXPECT_EQ(f.dF, f.dP) << "slice " << f.id;
            }
        }
    }
}

// No driving force anywhere (horizontal bases, no loads): the start value is 1000, the explicit
// derivative estimate is 0 and the solve fails without writing Fs.
TEST(CTrfSolution, NoDrivingForceFailsExplicitSolve) {
    std::vector<CSliceForceInfo> s{Slice(2.0, 80.0, 0.0, 10.0, 25.0), Slice(2.0, 90.0, 0.0, 10.0, 25.0),
                                   Slice(2.0, 70.0, 0.0, 10.0, 25.0)};
    CTrfSolution trf;
    trf.PrepareForces(s);
    trf.StartPass(s);
    EXPECT_EQ(s.back().dFs, 1000.0);
    double P = 0.0, D = -1.0;
    trf.PassExplicit(1000.0, s, P, D);
    EXPECT_EQ(D, 0.0);
    EXPECT_LT(P, 0.0);

    std::vector<std::wstring> trace;
    double Fs = -7.0;
    EXPECT_EQ(trf.SolveFsExplicit(s, &Fs, trace), RET_FAILED);
    EXPECT_EQ(Fs, -7.0);
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[1].rfind(L"1：1000.00000，", 0), 0u);
}

TEST(CTrfSolution, EmptySliceListIsRefused) {
    std::vector<CSliceForceInfo> s;
    std::vector<std::wstring> trace;
    double Fs = -7.0;
    CTrfSolution trf;
    EXPECT_EQ(trf.SolveFsExplicit(s, &Fs, trace), RET_FAILED);
    EXPECT_EQ(trf.SolveFsImplicit(s, &Fs, trace), RET_FAILED);
    EXPECT_EQ(trf.ThrustExplicit(1.2, s), RET_FAILED);
    EXPECT_EQ(trf.ThrustImplicit(1.2, s), RET_FAILED);
    EXPECT_EQ(Fs, -7.0);
}

// The Newton iteration and its stop rules, driven by model passes P(K).
TEST(CTrfSolution, IterationStopRules) {
    struct Case {
        const char* name;
        double K0;
        double (*P)(double K, int call);
        double (*D)(double K);
        int rc;
        size_t traceLines;  // iteration lines plus the failure line
        int calls;          // passes evaluated
        bool failureLine;
        double Fs;          // NaN: must stay unwritten
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // P = K − 3: one Newton step lands on the root; the pass at 3 serves iteration 2.
        {"linear root", 5.0, [](double K, int) { return K - 3.0; }, [](double) { return 1.0; },
         RET_OK, 2, 2, false, 3.0},
        // Newton on atan from 3 + 2 overshoots to −0.536 where |P| = 1.295 > 1.107: one
        // reduction pulls it back to 2.232, then plain steps 3.273, 2.987, 3.000 (5 lines,
        // 4 Newton passes + 1 reduction + the first pass).
        {"atan needs a reduction", 5.0, [](double K, int) { return std::atan(K - 3.0); },
         [](double K) { return 1.0 / (1.0 + (K - 3.0) * (K - 3.0)); }, RET_OK, 5, 6, false, 3.0},
        {"flat thrust", 2.0, [](double, int) { return 1.0; }, [](double) { return 0.0; },
         RET_FAILED, 1, 1, false, none},
        // Every evaluation grows: the 51st reduction ends the solve with no line of its own.
        {"51 reductions", 2.0, [](double, int call) { return 1.0 + call; }, [](double) { return 1.0; },
         RET_NOT_CONVERGED, 1, 1 + 1 + 51, false, none},
        // A thrust that neither shrinks nor grows: 10000 iterations, then the failure line.
        {"10000 iterations", 2.0, [](double, int) { return 1.0; }, [](double) { return 1.0; },
         RET_NOT_CONVERGED, 10001, 1 + 10000, true, none},
        {"not finite", 2.0, [](double, int) { return std::numeric_limits<double>::quiet_NaN(); },
         [](double) { return 1.0; }, RET_NOT_CONVERGED, 2, 1, true, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        auto pass = [&](double K, double& P, double& D) {
            P = c.P(K, calls++);
            D = c.D(K);
        };
        std::vector<std::wstring> trace;
        double Fs = -7.0;
        EXPECT_EQ(CTrfSolution::IterateFs(c.K0, pass, &Fs, trace), c.rc);
        EXPECT_EQ(trace.size(), c.traceLines);
        EXPECT_EQ(calls, c.calls);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.front().rfind(Format(L"1：%.5f，", c.K0), 0), 0u);
        EXPECT_EQ(trace.back() == L"无法收敛迭代失败", c.failureLine);
        if (std::isnan(c.Fs)) {
            EXPECT_EQ(Fs, -7.0);
        } else {
            EXPECT_NEAR(Fs, c.Fs, 0.001);  // |P| < 0.001 with |dP/dK| ≈ 1 near the root
        }
    }
}

// Three blocks on the polyline (0, 20) – (10, 10) – (25, 5) – (40, 3), sliding toward +x, dry,
// no loads, at the design factor 1.3, negative thrusts not passed on. The classical imbalance
// thrust of block i is
//   P_i = max(P_{i−1}, 0)·ψ_{i−1} + Fst·W_i·sin α_i − (W_i·cos α_i·tan φ_i + c_i·l_i),
//   ψ_{i−1} = cos(α_{i−1} − α_i) − sin(α_{i−1} − α_i)·tan φ_i.
// By hand: α = 45°, 18.435°, 7.595°; l = 14.142, 15.811, 15.133;
//   block 1: T = 424.264, R = 295.841, P1 = 255.702;
//   block 2: T = 474.342, R = 699.540, ψ = 0.74912, P2 = 108.656;
//   block 3: T = 92.515,  R = 198.010, ψ = 0.94899, P3 = 25.373 kN/m.
TEST(CTrfSolution, ThreeBlockPolylineMatchesClassicalRecursion) {
    const double x[] = {0, 10, 25, 40}, y[] = {20, 10, 5, 3};
    const double W[] = {600, 1500, 700}, c[] = {10, 15, 5}, fi[] = {20, 18, 10};
    const double Fst = 1.3;
    const double rad = std::numbers::pi / 180;

    double expected[3];
    double P = 0.0, alphaPrev = 0.0;
    std::vector<CSliceForceInfo> s;
    for (int i = 0; i < 3; ++i) {
        const double alpha = std::atan2(y[i] - y[i + 1], x[i + 1] - x[i]);
        const double l = std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
        const double T = W[i] * std::sin(alpha);
        const double R = W[i] * std::cos(alpha) * std::tan(fi[i] * rad) + c[i] * l;
        const double psi = i == 0 ? 0.0
                                  : std::cos(alphaPrev - alpha) - std::sin(alphaPrev - alpha) * std::tan(fi[i] * rad);
        P = std::max(P, 0.0) * psi + Fst * T - R;
        expected[i] = P;
        alphaPrev = alpha;
        s.push_back(Slice(x[i + 1] - x[i], W[i], (y[i] - y[i + 1]) / (x[i + 1] - x[i]), c[i], fi[i]));
    }
    EXPECT_NEAR(expected[0], 255.702, 5e-4);  // the figures above, to their printed digits
    EXPECT_NEAR(expected[1], 108.656, 5e-4);
    EXPECT_NEAR(expected[2], 25.373, 5e-4);

    ASSERT_EQ(CTrfSolution().ThrustExplicit(Fst, s), RET_OK);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The engine's short π shifts tan φ by about 3e-11 relative: far below 1e-6 kN/m.
        EXPECT_NEAR(s[i].dF, expected[i], 1e-6);
    }
}

}  // namespace
