// The given polyline slip surface: sliced at its vertices and crossings and evaluated once by the
// transfer-coefficient main method; then the check methods on its slices. The section is a slope
// over a weak layer, and the expected factors come from equilibrium formulations written here,
// on slices whose weights and strengths are worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "model/EngineMath.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

using namespace section_test;

// Ground (entered): level y 20 up to x 10, a 1:2 slope down to y 10 at x 30, level to x 60.
// Soil lines at y 8 and y 6 bound a weak layer; below 6 a strong base, above 8 the slope's soil.
// One unit weight everywhere (19), dry, so a slice weighs 19 times its column's area.
constexpr double kGamma = 19.0;
struct Strength {
    double c, fi;
};
constexpr Strength kUpper{15.0, 28.0};
constexpr Strength kWeak{5.0, 12.0};
constexpr Strength kBase{30.0, 32.0};

double GroundY(double x) { return x <= 10 ? 20.0 : x >= 30 ? 10.0 : 20.0 - (x - 10.0) / 2.0; }

bool MakeWeakLayerSlope(CMySlide& s) {
    s.m_soil.SoilList[1] = Soil(kGamma, kGamma, kUpper.c, kUpper.fi, kUpper.c, kUpper.fi, 60);
    s.m_soil.SoilList[2] = Soil(kGamma, kGamma, kWeak.c, kWeak.fi, kWeak.c, kWeak.fi, 30);
    s.m_soil.SoilList[3] = Soil(kGamma, kGamma, kBase.c, kBase.fi, kBase.c, kBase.fi, 120);
    return EnterSection(s, Pts("0 20, 10 20, 30 10, 60 10"),
                        {Pts("0 8, 60 8"), Pts("0 6, 60 6"), Pts("0 0, 60 0")}) &&
           s.m_soilPolygon.m_polygons.size() == 3 && SetSoilAt(s, 5, 15, 1) &&
           SetSoilAt(s, 5, 7, 2) && SetSoilAt(s, 5, 3, 3) && s.m_setting.Direction == 1;
}

// The slip surface: from the crest at x 4 down at 3:2 to the top of the weak layer at x 12, at 1:2
// into it, along it at y 7 to x 40, and up at 1:2 through the layer's top (x 42) to the level
// ground at x 46; a vertex every 2 m, so every slice is 2 m wide and its ground is straight.
Line WeakLayerSurface() {
    Line pts = Pts("4 20, 6 17, 8 14, 10 11, 12 8, 14 7");
    for (int x = 16; x <= 40; x += 2) pts.push_back(CPntStr(x, 7));
    for (const CPntStr& p : Pts("42 8, 44 9, 46 10")) pts.push_back(p);
    return pts;
}

// One slice of the hand calculation, entered coordinates.
struct HandSlice {
    double xa, ya, xb, yb;
    double w, alf, c, fi;
    double XMid() const { return (xa + xb) / 2; }
    double YMid() const { return (ya + yb) / 2; }
    double Alpha() const { return std::atan(alf); }
    double Dl() const { return std::hypot(xb - xa, yb - ya); }
};

// Weight: the column between base and ground is a trapezoid (the ground is straight over every
// slice). Strength: the layer of the base midpoint. Inclination: positive where the base falls
// toward +x, the sliding direction.
std::vector<HandSlice> HandSlices(const Line& surface) {
    std::vector<HandSlice> out;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        HandSlice h;
        h.xa = surface[i].x;
        h.ya = surface[i].y;
        h.xb = surface[i + 1].x;
        h.yb = surface[i + 1].y;
        const double b = h.xb - h.xa;
        h.w = kGamma * b * ((GroundY(h.xa) - h.ya) + (GroundY(h.xb) - h.yb)) / 2;
        h.alf = (h.ya - h.yb) / b;
        const Strength& st = h.YMid() > 8 ? kUpper : kWeak;
        h.c = st.c;
        h.fi = st.fi;
        out.push_back(h);
    }
    return out;
}

double TanFi(const HandSlice& h) { return std::tan(DegToRad(h.fi)); }

// The transfer-coefficient method as the residual-thrust method is taught: slice i passes on
//   P_i = psi_i P_(i-1) + K T_i - R_i  (explicit)   or   psi_i P_(i-1) + T_i - R_i / K  (implicit),
// T = W sin(a) the driving force (not scaled by K where it is not positive), R = W cos(a) tan(phi)
// + c l, psi_i = cos(a_(i-1) - a_i) - sin(a_(i-1) - a_i) tan(phi_i) (implicit: tan(phi_i) / K),
// kept within 0..1; a negative thrust of an inner slice is passed on as 0. Returns every slice's
// thrust, the inner negative ones as 0.
//
// The options of the pass: a negative thrust may instead be passed on as it is (carryNegative),
// and a horizontal seismic force kh W toward the slide either acts along the base, where all of
// it drives (T + kh W), or is resolved on the base as the horizontal force it is: kh W cos(a)
// drives and kh W sin(a) lifts the slice off its base (R less kh W sin(a) tan(phi)).
struct PassOptions {
    bool carryNegative = false;
    bool seismicAlongBase = true;
    double kh = 0.0;
};

std::vector<double> Thrusts(const std::vector<HandSlice>& s, double K, bool isExplicit,
                            const PassOptions& o = {}) {
    std::vector<double> P(s.size());
    double carried = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const HandSlice& h = s[i];
        const double a = h.Alpha();
        const double E = o.kh * h.w;  // the seismic force
        const double T = h.w * std::sin(a) + (o.seismicAlongBase ? E : E * std::cos(a));
        const double N = h.w * std::cos(a) - (o.seismicAlongBase ? 0.0 : E * std::sin(a));
        const double R = N * TanFi(h) + h.c * h.Dl();
        double psi = 0.0;
        if (i > 0) {
            const double d = s[i - 1].Alpha() - a;
            psi = std::cos(d) - std::sin(d) * TanFi(h) / (isExplicit ? 1.0 : K);
            psi = std::min(1.0, std::max(0.0, psi));
        }
        P[i] = isExplicit ? psi * carried + (T > 0 ? K * T : T) - R : psi * carried + T - R / K;
        if (!o.carryNegative && i + 1 < s.size() && P[i] < 0) P[i] = 0.0;
        carried = P[i];
    }
    return P;
}

// The root of f between lo and hi by bisection; f(lo) and f(hi) must differ in sign.
double Bisect(const std::function<double(double)>& f, double lo, double hi) {
    const bool loNeg = f(lo) < 0;
    EXPECT_NE(loNeg, f(hi) < 0);
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (lo + hi);
        ((f(m) < 0) == loNeg ? lo : hi) = m;
    }
    return 0.5 * (lo + hi);
}

// Spencer's method as equilibrium of the slices. The net interslice force Q on a slice is
// inclined at th (direction (cos th, sin th), x toward the slide, y up); the base direction is
// (cos a, -sin a). Equilibrium along and normal to the base, with S = (c l + N tan(phi)) / F:
//   Q = [c l + W cos(a) tan(phi) - F W sin(a)] / [F cos(a + th) + tan(phi) sin(a + th)].
// The whole mass: sum Q = 0, and, since W, N and S of a slice act through its base midpoint and
// the interslice forces cancel in pairs, sum Q (xm sin th - ym cos th) = 0 about the origin.
// For each th the force sum fixes F; th is then found where the moment sum vanishes.
double SpencerFs(const std::vector<HandSlice>& s) {
    auto Q = [](const HandSlice& h, double F, double th) {
        const double a = h.Alpha(), t = TanFi(h);
        return (h.c * h.Dl() + h.w * std::cos(a) * t - F * h.w * std::sin(a)) /
               (F * std::cos(a + th) + t * std::sin(a + th));
    };
    auto forceF = [&](double th) {
        return Bisect([&](double F) {
            double sum = 0.0;
            for (const HandSlice& h : s) sum += Q(h, F, th);
            return sum;
        }, 0.5, 5.0);
    };
    auto moment = [&](double th) {
        const double F = forceF(th);
        double sum = 0.0;
        for (const HandSlice& h : s)
            sum += Q(h, F, th) * (h.XMid() * std::sin(th) - h.YMid() * std::cos(th));
        return sum;
    };
    // The moment sum changes sign once between these inclinations (about -30 to +30 degrees).
    return forceF(Bisect(moment, -0.5, 0.5));
}

// A container with the weak-layer slope, its slip surface and the polygon model of a run.
struct WeakLayerRun {
    CMySlide s;
    bool ok = false;
    explicit WeakLayerRun(const Line& surface = WeakLayerSurface()) {
        ok = MakeWeakLayerSlope(s);
        EnterPolylineSurface(s, surface);
        ok = ok && s.PrepareSlopeGeo();
        s.m_setting.SetZero = true;
        s.m_setting.SetParallel = true;
        s.m_setting.AnalysisMethod = STRESS_TOTAL;
        s.m_setting.Purpose = PURPOSE_FS;
        s.m_setting.Fst = 1.35;
    }
};

// Boundary points, the records and their numbering, and the hand-worked slice terms.
void ExpectHandSlices(const std::vector<CPntStr>& points, const std::vector<CSliceForceInfo>& out,
                      const std::vector<HandSlice>& hand) {
    const Line surface = WeakLayerSurface();
    ASSERT_EQ(points.size(), surface.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].id, static_cast<int>(i));
        EXPECT_NEAR(points[i].x, surface[i].x + kShift, 1e-9);
        EXPECT_NEAR(points[i].y, surface[i].y + kShift, 1e-9);
    }
    ASSERT_EQ(out.size(), hand.size());
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].id, static_cast<int>(i));
        // A column lying wholly in one soil piece is measured against that piece grown by
        // 1e-4 m (the polygon model's guard), which adds a few 1e-6 m² here: 1e-3 kN covers it.
        EXPECT_NEAR(out[i].w, hand[i].w, 1e-3);
        EXPECT_NEAR(out[i].alf, hand[i].alf, 1e-12);
        EXPECT_EQ(out[i].c, hand[i].c);
        EXPECT_EQ(out[i].fi, hand[i].fi);
        EXPECT_NEAR(out[i].dl, hand[i].Dl(), 1e-12);
    }
}

// The hand slices with the records' weights, so that the passes below compare the solvers on the
// same data (the weights themselves are checked against the hand calculation above).
std::vector<HandSlice> WithRecordWeights(std::vector<HandSlice> hand,
                                         const std::vector<CSliceForceInfo>& out) {
    EXPECT_EQ(hand.size(), out.size());
    for (size_t i = 0; i < hand.size() && i < out.size(); ++i) hand[i].w = out[i].w;
    return hand;
}

double FsInLine(const std::wstring& line, const std::wstring& prefix) {
    EXPECT_EQ(line.rfind(prefix, 0), 0u);
    if (line.rfind(prefix, 0) != 0) return -1.0;
    return std::wcstod(line.c_str() + prefix.size(), nullptr);
}

}  // namespace

// Fs by both transfer-coefficient forms is the factor at which the taught pass leaves no thrust
// at the toe. The solver stops at |P| < 0.001 kN/m where dP/dK is some 10^3 kN/m: 1e-5 in F;
// 1e-4 allows for it.
TEST(EvaluatePline, WeakLayerFsIsWhereTheThrustVanishes) {
    const std::vector<HandSlice> hand = HandSlices(WeakLayerSurface());
    for (int method : {CALMETHOD_TRF_EXPLICIT, CALMETHOD_TRF_IMPLICIT}) {
        SCOPED_TRACE(method);
        const bool isExplicit = method == CALMETHOD_TRF_EXPLICIT;
        WeakLayerRun run;
        ASSERT_TRUE(run.ok);
        run.s.m_setting.Method = method;
        std::vector<CSliceForceInfo> out;
        std::vector<CPntStr> points;
        std::vector<CAnchorResultInfo> anchors(3);  // emptied: no anchors in the section
        double Fs = -1.0;
        ASSERT_EQ(run.s.EvaluatePline(&out, &points, &anchors, &Fs), RET_OK);
        ASSERT_NO_FATAL_FAILURE(ExpectHandSlices(points, out, hand));
        EXPECT_TRUE(anchors.empty());

        const std::vector<HandSlice> same = WithRecordWeights(hand, out);
        const double root =
            Bisect([&](double K) { return Thrusts(same, K, isExplicit).back(); }, 0.5, 5.0);
        EXPECT_NEAR(Fs, root, 1e-4);
    }
}

// With the residual-thrust target every record keeps in dP the thrust of the pass at Fs and gets
// in dF the thrust of the pass at Fst; the evaluation's code is the thrust pass's. Both compared
// with the taught pass at the same factors (rounding only).
TEST(EvaluatePline, ThrustRunKeepsFsPassInDP) {
    const std::vector<HandSlice> hand = HandSlices(WeakLayerSurface());
    for (int method : {CALMETHOD_TRF_EXPLICIT, CALMETHOD_TRF_IMPLICIT}) {
        SCOPED_TRACE(method);
        const bool isExplicit = method == CALMETHOD_TRF_EXPLICIT;
        WeakLayerRun run;
        ASSERT_TRUE(run.ok);
        run.s.m_setting.Method = method;
        run.s.m_setting.Purpose = PURPOSE_THRUST;
        std::vector<CSliceForceInfo> out;
        std::vector<CPntStr> points;
        std::vector<CAnchorResultInfo> anchors;
        double Fs = -1.0;
        ASSERT_EQ(run.s.EvaluatePline(&out, &points, &anchors, &Fs), RET_OK);
        ASSERT_NO_FATAL_FAILURE(ExpectHandSlices(points, out, hand));
        const std::vector<HandSlice> same = WithRecordWeights(hand, out);
        const std::vector<double> atFs = Thrusts(same, Fs, isExplicit);
        const std::vector<double> atFst = Thrusts(same, 1.35, isExplicit);
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(out[i].dP, atFs[i], 1e-8);
            EXPECT_NEAR(out[i].dF, atFst[i], 1e-8);
        }
        EXPECT_LT(std::fabs(out.back().dP), 0.001);  // at Fs nothing is left at the toe
    }
}

// A level slip surface under level ground has no driving force: the Fs solve fails and Fs is
// exactly 1000. The thrust pass still runs, and its code (RET_OK) is the evaluation's: the caller
// tells this case by Fs. Without the thrust target the solve's own failure is returned.
TEST(EvaluatePline, FailedFsSolveStillRunsTheThrust) {
    const Line level = Pts("34 7, 40 7, 46 7");
    const std::vector<HandSlice> hand = HandSlices(level);
    for (int purpose : {0, 1}) {
        SCOPED_TRACE(purpose);
        WeakLayerRun run(level);
        ASSERT_TRUE(run.ok);
        run.s.m_setting.Method = CALMETHOD_TRF_EXPLICIT;
        run.s.m_setting.Purpose = static_cast<CalcPurpose>(purpose);
        std::vector<CSliceForceInfo> out;
        std::vector<CPntStr> points;
        std::vector<CAnchorResultInfo> anchors;
        double Fs = -1.0;
        EXPECT_EQ(run.s.EvaluatePline(&out, &points, &anchors, &Fs), purpose == 1 ? RET_OK : RET_FAILED);
        EXPECT_EQ(Fs, kNoFactor);
        EXPECT_EQ(Fs, 1000.0);
        if (purpose == 0) continue;
        ASSERT_EQ(out.size(), hand.size());
        const std::vector<double> atFst = Thrusts(WithRecordWeights(hand, out), 1.35, true);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i].dF, atFst[i], 1e-8);
        EXPECT_LT(out.back().dF, 0.0);  // nothing drives: the toe resists
    }
}

// Only the transfer-coefficient forms serve a polyline: any other main method ends with
// RET_FAILED (108) and leaves Fs as it was. Failures of the slicing come back as they are.
TEST(EvaluatePline, RefusalsLeaveFsUntouched) {
    struct Case {
        const char* name;
        int method;
        Line surface;
        int code;
    };
    const Case cases[] = {
        {"Swedish", CALMETHOD_SWEDISH, WeakLayerSurface(), 108},
        {"simplified Bishop", CALMETHOD_BISHOP, WeakLayerSurface(), 108},
        {"Spencer", CALMETHOD_SPENCER, WeakLayerSurface(), 108},
        {"a surface of one point", CALMETHOD_TRF_EXPLICIT, Pts("20 12"), RET_SURFACE_TOO_SMALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeakLayerRun run(c.surface);
        ASSERT_TRUE(run.ok);
        run.s.m_setting.Method = c.method;
        run.s.m_setting.Purpose = PURPOSE_THRUST;
        std::vector<CSliceForceInfo> out;
        std::vector<CPntStr> points;
        std::vector<CAnchorResultInfo> anchors;
        double Fs = -1.0;
        EXPECT_EQ(run.s.EvaluatePline(&out, &points, &anchors, &Fs), c.code);
        EXPECT_EQ(Fs, -1.0);
    }
    WeakLayerRun run;
    double Fs = -1.0;
    std::vector<CPntStr> points;
    std::vector<CAnchorResultInfo> anchors;
    EXPECT_EQ(run.s.EvaluatePline(nullptr, &points, &anchors, &Fs), RET_FAILED);
}

// The two options of the transfer pass, with a horizontal seismic coefficient of 0.1 so that the
// seismic force's direction matters, on the weak-layer surface begun by a flat stretch of the
// cohesive upper soil (1 in 3 from x 1 to 4) whose own thrust is negative, so that passing it on
// matters: each pair of settings gives the factor at which the hand pass with those options
// leaves no thrust at the toe (tolerance as above). The four factors differ from one another by
// more than the tolerance, so an option taken from the wrong setting shows.
TEST(EvaluatePline, TransferOptionsAsTheHandPassTakesThem) {
    Line surface = Pts("1 20, 4 19, 6 17");
    const Line rest = WeakLayerSurface();
    surface.insert(surface.end(), rest.begin() + 2, rest.end());  // from (8, 14) on
    const std::vector<HandSlice> hand = HandSlices(surface);
    constexpr double kh = 0.1;
    for (int method : {CALMETHOD_TRF_EXPLICIT, CALMETHOD_TRF_IMPLICIT}) {
        const bool isExplicit = method == CALMETHOD_TRF_EXPLICIT;
        std::vector<double> factors;
        for (const bool setZero : {true, false}) {
            for (const bool parallel : {true, false}) {
                SCOPED_TRACE(std::to_string(method) + (setZero ? " SetZero" : "") + (parallel ? " SetParallel" : ""));
                WeakLayerRun run(surface);
                ASSERT_TRUE(run.ok);
                run.s.m_setting.Method = method;
                run.s.m_setting.SetZero = setZero;
                run.s.m_setting.SetParallel = parallel;
                run.s.m_seismic.seismic = SEISMIC_9_040G;
                run.s.m_seismic.seismicFh = kh;
                std::vector<CSliceForceInfo> out;
                std::vector<CPntStr> points;
                std::vector<CAnchorResultInfo> anchors;
                double Fs = -1.0;
                ASSERT_EQ(run.s.EvaluatePline(&out, &points, &anchors, &Fs), RET_OK);
                const std::vector<HandSlice> same = WithRecordWeights(hand, out);
                const PassOptions options{!setZero, parallel, kh};
                const double root =
                    Bisect([&](double K) { return Thrusts(same, K, isExplicit, options).back(); }, 0.5, 5.0);
                EXPECT_NEAR(Fs, root, 1e-4);
                factors.push_back(root);
            }
        }
        for (size_t i = 0; i < factors.size(); ++i)
            for (size_t j = i + 1; j < factors.size(); ++j) EXPECT_GT(std::fabs(factors[i] - factors[j]), 1e-3);
    }
}

// The polyline's slices through the check methods: Spencer's factor equals Spencer's equilibrium
// of the hand-worked slices. The solver stops within 1e-4 of its root (the textbook root is exact
// to bisection), and the line shows three decimals: 1e-3 covers both.
TEST(EvaluatePline, WeakLayerSpencerCheckMatchesEquilibrium) {
    const std::vector<HandSlice> hand = HandSlices(WeakLayerSurface());
    const double expected = SpencerFs(hand);
    WeakLayerRun run;
    ASSERT_TRUE(run.ok);
    run.s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
    double Fs = -1.0;
    std::vector<CPntStr> points;
    std::vector<CAnchorResultInfo> anchors;
    ASSERT_EQ(run.s.EvaluatePline(&run.s.m_result.slices, &points, &anchors, &Fs), RET_OK);
    run.s.m_setting.MethodCheck = CALMETHOD_SPENCER;
    run.s.m_messages.Clear();
    run.s.CheckFs();
    ASSERT_EQ(run.s.m_messages.Size(), 2u);
    EXPECT_EQ(run.s.m_messages.Copy()[0], L">>校核结果:");
    EXPECT_NEAR(FsInLine(run.s.m_messages.Copy()[1], L">>Spencer法，稳定系数Fs="), expected, 1e-3);
}
