#include "analysis/CMorgen.h"

#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double kWater = 9.8;        // unit weight of water (kN/m3)

// ---------------------------------------------------------------------------------------------
// Slice sets cut from a circle through a simple section: ground 10 m high left of x = 0, a 1:2
// slope down to y = 0 at x = 20, level beyond; the mass slides toward +x, so the slices run in
// increasing x. Horizontal soil layers, an optional water table. The weight of a slice is the
// integral over its column (base = chord between the circle points at its two sides).

struct Soil {
    double gamma, gammaSat, c, fi;
};
struct Layer {
    double top;  // y of the layer's top; a layer reaches down to the next layer's top
    Soil soil;
};
struct Section {
    std::vector<Layer> layers;  // from the top down; the first top lies above the ground
    bool water = false;         // water table y = 6 - 0.325 x (from 6 at x = 0 to -0.5 at x = 20), level -0.5 beyond
};
struct Circle {
    double xc, yc, r;
};
// One slice with the base midpoint, which the textbook solvers below need as a moment arm.
struct CutSlices {
    std::vector<CSliceForceInfo> s;
    std::vector<double> xm, ym;
    double xc = 0.0, yc = 0.0;  // centre of the circle, the pole of the textbook moment sums
};

double Ground(double x) { return x < 0 ? 10.0 : x > 20 ? 0.0 : 10.0 - 0.5 * x; }
double WaterY(double x) { return x < 0 ? 6.0 - 0.0 * x : x > 20 ? -0.5 : 6.0 - 0.325 * x; }

const Soil& SoilAt(const Section& sec, double y) {
    const Soil* soil = &sec.layers.front().soil;
    for (const Layer& l : sec.layers)
        if (y <= l.top) soil = &l.soil;
    return *soil;
}

// Weight of the column between ybot and ytop at one x (kN/m per metre of width).
double ColumnWeight(const Section& sec, double x, double ybot, double ytop) {
    const double yw = sec.water ? WaterY(x) : -1e9;
    double wgt = 0.0;
    for (size_t k = 0; k < sec.layers.size(); ++k) {
        const double top = std::min(ytop, sec.layers[k].top);
        const double bot = std::max(ybot, k + 1 < sec.layers.size() ? sec.layers[k + 1].top : -1e9);
        if (top <= bot) continue;
        const Soil& so = sec.layers[k].soil;
        const double wet = std::max(0.0, std::min(top, yw) - bot);  // below the water table
        wgt += so.gamma * (top - bot - wet) + so.gammaSat * wet;
    }
    return wgt;
}

CutSlices CutCircle(const Section& sec, const Circle& cir, int n) {
    auto base = [&](double x) { return cir.yc - std::sqrt(std::max(0.0, cir.r * cir.r - (x - cir.xc) * (x - cir.xc))); };
    auto gap = [&](double x) { return Ground(x) - base(x); };
    auto bisect = [&](double lo, double hi) {  // gap(lo) and gap(hi) of opposite signs
        for (int i = 0; i < 200; ++i) {
            const double m = 0.5 * (lo + hi);
            ((gap(m) > 0) == (gap(hi) > 0) ? hi : lo) = m;
        }
        return 0.5 * (lo + hi);
    };
    const double x0 = bisect(cir.xc - cir.r + 1e-9, cir.xc);
    const double x1 = bisect(cir.xc, cir.xc + cir.r - 1e-9);
    CutSlices out;
    out.xc = cir.xc;
    out.yc = cir.yc;
    for (int i = 0; i < n; ++i) {
        const double xa = x0 + (x1 - x0) * i / n, xb = x0 + (x1 - x0) * (i + 1) / n;
        const double ya = base(xa), yb = base(xb);
        CSliceForceInfo s;
        s.id = i;
        s.b = xb - xa;
        s.alf = (ya - yb) / s.b;  // positive where the base descends toward +x
        s.dl = s.b * std::sqrt(1.0 + s.alf * s.alf);
        s.dalf = RadToDeg(std::atan(s.alf));
        const int m = 40;  // midpoint rule across the column
        for (int k = 0; k < m; ++k) {
            const double x = xa + (k + 0.5) * s.b / m;
            const double yBase = ya + (yb - ya) * (k + 0.5) / m;
            s.w += ColumnWeight(sec, x, yBase, Ground(x)) * s.b / m;
        }
        const double xm = 0.5 * (xa + xb), ym = 0.5 * (ya + yb);
        const Soil& so = SoilAt(sec, ym);
        s.c = so.c;
        s.fi = so.fi;
        if (sec.water) s.U = kWater * std::max(0.0, WaterY(xm) - ym) * s.b;
        out.s.push_back(s);
        out.xm.push_back(xm);
        out.ym.push_back(ym);
    }
    return out;
}

const Soil kSilt{19.0, 20.0, 12.0, 28.0};
const Soil kClay{20.0, 21.0, 25.0, 16.0};
const Soil kSand{18.5, 20.5, 4.0, 36.0};

Section Homogeneous() { return Section{{{100.0, kSilt}}, false}; }
Section TwoLayersWet() { return Section{{{100.0, kSilt}, {3.0, kClay}}, true}; }
Section ThreeLayersWet() { return Section{{{100.0, kSand}, {5.0, kClay}, {1.0, kSilt}}, true}; }

const Circle kToeCircle{5.0, 21.0, 22.0};
const Circle kDeepCircle{2.0, 22.0, 25.0};

// ---------------------------------------------------------------------------------------------
// Textbook solutions on the same slices, written from the equilibrium of a slice, not from the
// solver's integral form. Frame: x toward the slide, y up; base direction (cos a, -sin a).
// Spencer: the net interslice force Q on a slice is inclined at theta (direction (cos th, sin th));
// normal and tangential equilibrium with S = (c dl + (N - u dl) tan(phi)) / F give
//   Q = [c dl + (W cos a - u dl) tan(phi) - F W sin a] / [F cos(a + th) + tan(phi) sin(a + th)].
// The whole mass: sum Q = 0 (forces) and sum Q ((xm - xc) sin th - (ym - yc) cos th) = 0
// (moments about the circle centre; W, N and S of every slice act through its base midpoint, the
// interslice forces cancel pairwise). About the centre every arm is near R, so the moment
// equation alone fixes F for each theta, as in Spencer's own solution.

// Vertical loads and seismic forces join W (V = w + Qv + Pv); a horizontal force H = Qh - Ph
// (toward the slide) adds -H sin a to the normal and H cos a to the tangential balance:
//   Q = [c dl + (V cos a - H sin a - u dl) tan(phi) - F (V sin a + H cos a)] / [same denominator].
// Anchor forces resist as mobilized forces, divided by F like the strength: AFv (down) joins V
// as AFv / F, AFh (against the slide) joins H as -AFh / F.
// NaN where the denominator is not positive: there the normal force of the slice has turned
// over and the equation has a pole, not a root.
double TextbookQ(const CSliceForceInfo& s, double F, double th) {
    const double a = std::atan(s.alf);
    const double tanPhi = std::tan(DegToRad(s.fi));
    const double udl = s.U / std::cos(a);  // u * dl
    const double V = s.w + s.Qv + s.Pv + s.AFv / F, H = s.Qh - s.Ph - s.AFh / F;
    const double num = s.c * s.dl + (V * std::cos(a) - H * std::sin(a) - udl) * tanPhi -
                       F * (V * std::sin(a) + H * std::cos(a));
    const double den = F * std::cos(a + th) + tanPhi * std::sin(a + th);
    return den > 0 ? num / den : std::nan("");
}

double ForceSum(const CutSlices& cs, double F, double th) {
    double sum = 0.0;
    for (const CSliceForceInfo& s : cs.s) sum += TextbookQ(s, F, th);
    return sum;
}

// A horizontal force acting L above the base midpoint adds -L H to the moment of the slice's
// external forces about the centre, so the interslice sum must balance sum(L H) = sum(MQhn -
// MPhn): the terms appear here with the sign that moves them to the other side. An anchor's
// moment about the base midpoint (AMnn) is the moment of its force, mobilised like the force:
// divided by F.
double MomentSum(const CutSlices& cs, double F, double th) {
    double sum = 0.0;
    for (const CSliceForceInfo& s : cs.s) sum += s.MQhn - s.MPhn - s.AMnn / F;
    for (size_t i = 0; i < cs.s.size(); ++i)
        sum += TextbookQ(cs.s[i], F, th) *
               ((cs.xm[i] - cs.xc) * std::sin(th) - (cs.ym[i] - cs.yc) * std::cos(th));
    return sum;
}

// Root of fn on [lo, hi]: a scan for the first sign change between two defined values, then
// bisection. NaN when none.
double FirstRoot(const std::function<double(double)>& fn, double lo, double hi, double stepSize) {
    double a = lo, fa = fn(a);
    for (double b = lo + stepSize; b <= hi + 1e-12; b += stepSize) {
        const double fb = fn(b);
        if (std::isfinite(fa) && std::isfinite(fb) && (fa > 0) != (fb > 0)) {
            for (int i = 0; i < 100; ++i) {
                const double m = 0.5 * (a + b), fm = fn(m);
                if ((fm > 0) == (fa > 0)) { a = m; fa = fm; } else { b = m; }
            }
            return 0.5 * (a + b);
        }
        a = b;
        fa = fb;
    }
    return std::nan("");
}

struct SpencerRoot {
    double F, theta;
};

// Spencer by the classical search: for each theta the F of force equilibrium and the F of
// moment equilibrium; theta where the two agree.
SpencerRoot TextbookSpencer(const CutSlices& cs) {
    auto fForce = [&](double th) { return FirstRoot([&](double F) { return ForceSum(cs, F, th); }, 0.3, 8.0, 0.01); };
    auto fMoment = [&](double th) { return FirstRoot([&](double F) { return MomentSum(cs, F, th); }, 0.3, 8.0, 0.01); };
    const double th = FirstRoot([&](double t) { return fForce(t) - fMoment(t); }, -0.8, 0.8, 0.02);
    return {fForce(th), th};
}

// Simplified Bishop: F = sum (c b + (W - u b) tan(phi)) / m_a / sum W sin a,
// m_a = cos a + sin a tan(phi) / F, by fixed-point iteration.
double TextbookBishop(const CutSlices& cs) {
    double F = 1.0;
    for (int k = 0; k < 500; ++k) {
        double num = 0.0, den = 0.0;
        for (const CSliceForceInfo& s : cs.s) {
            const double a = std::atan(s.alf), tanPhi = std::tan(DegToRad(s.fi));
            num += (s.c * s.b + (s.w - s.U) * tanPhi) / (std::cos(a) + std::sin(a) * tanPhi / F);
            den += s.w * std::sin(a);
        }
        F = num / den;
    }
    return F;
}

// I of a slice set with f = 1: the integral of f from the start of the mass to the middle of the
// last slice, i.e. the total width less half the last slice.
double CorpsLambda(const std::vector<CSliceForceInfo>& s) {
    double sumB = 0.0, sumBT = 0.0;
    for (const CSliceForceInfo& x : s) { sumB += x.b; sumBT += x.b * x.alf; }
    return sumBT / (sumB - s.back().b / 2.0);
}

bool SameSlice(const CSliceForceInfo& a, const CSliceForceInfo& b) {
    const double da[] = {a.w, a.b, a.U, a.dl, a.Qv, a.Qh, a.MQhc, a.LQhc, a.MQhn, a.LQhn, a.Pv, a.Ph,
                         a.MPhc, a.LPhc, a.MPhn, a.LPhn, a.AMnc, a.AMnn, a.AFtr, a.AFnr, a.AFv, a.AFh,
                         a.c, a.fi, a.dT, a.dR, a.psi, a.m, a.alf, a.dalf, a.T, a.R, a.dFs, a.dF, a.dP};
    const double db[] = {b.w, b.b, b.U, b.dl, b.Qv, b.Qh, b.MQhc, b.LQhc, b.MQhn, b.LQhn, b.Pv, b.Ph,
                         b.MPhc, b.LPhc, b.MPhn, b.LPhn, b.AMnc, b.AMnn, b.AFtr, b.AFnr, b.AFv, b.AFh,
                         b.c, b.fi, b.dT, b.dR, b.psi, b.m, b.alf, b.dalf, b.T, b.R, b.dFs, b.dF, b.dP};
    return a.id == b.id && std::equal(std::begin(da), std::end(da), std::begin(db));
}

// Planar slices: equal widths, one base slope, pure cohesion, dry.
std::vector<CSliceForceInfo> PlanarSlices(int n, double b, double alf, double c, double w) {
    std::vector<CSliceForceInfo> v(n);
    for (int i = 0; i < n; ++i) {
        v[i].id = i;
        v[i].b = b;
        v[i].alf = alf;
        v[i].dl = b * std::sqrt(1.0 + alf * alf);
        v[i].c = c;
        v[i].fi = 0.0;
        v[i].w = w;
    }
    return v;
}

// Seismic coefficient kh on every slice (kv = -0.3 kh), centroids 2 m above the base.
CutSlices WithSeismic(CutSlices cs, double kh) {
    for (CSliceForceInfo& s : cs.s) {
        s.Qh = kh * s.w;
        s.Qv = -0.3 * kh * s.w;
        s.MQhn = s.Qh * 2.0;
    }
    return cs;
}

struct SumsRoot {
    double F, lambda;
};

// The root (F, lambda) of the solver's own force and moment sums G and H near (F, lambda): a
// separate Newton iteration whose derivatives are central differences, run to 1e-12. It shares
// the sums with the solver but neither its derivatives nor its stop test.
SumsRoot RootOfSums(int method, const std::vector<CSliceForceInfo>& s, double F, double lambda) {
    CMorgen m;
    m.PrepareWork(method, s);
    auto sums = [&](double f, double l) {
        CMorgenStep st;
        EXPECT_EQ(m.NewtonStep(s, f, l, false, st), RET_OK);
        return std::pair<double, double>(st.G, st.H);
    };
    const double e = 1e-6;
    for (int k = 0; k < 50; ++k) {
        const auto [G, H] = sums(F, lambda);
        const auto [Gfp, Hfp] = sums(F + e, lambda);
        const auto [Gfm, Hfm] = sums(F - e, lambda);
        const auto [Glp, Hlp] = sums(F, lambda + e);
        const auto [Glm, Hlm] = sums(F, lambda - e);
        const double GF = (Gfp - Gfm) / (2 * e), HF = (Hfp - Hfm) / (2 * e);
        const double GL = (Glp - Glm) / (2 * e), HL = (Hlp - Hlm) / (2 * e);
        const double det = GF * HL - GL * HF;
        const double dF = (GL * H - HL * G) / det, dL = (HF * G - GF * H) / det;
        F += dF;
        lambda += dL;
        if (std::fabs(dF) < 1e-12 && std::fabs(dL) < 1e-12) break;
    }
    return {F, lambda};
}

// Identical slices of one planar base inclined at alfDeg, without cohesion, each of weight 50
// and width 1, with a horizontal seismic force kh w acting 1.5 m above the base.
std::vector<CSliceForceInfo> PlanarWedge(int n, double alfDeg, double fiDeg, double kh) {
    std::vector<CSliceForceInfo> v = PlanarSlices(n, 1.0, std::tan(DegToRad(alfDeg)), 0.0, 50.0);
    for (CSliceForceInfo& s : v) {
        s.fi = fiDeg;
        s.Qh = kh * s.w;
        s.MQhn = 1.5 * s.Qh;
    }
    return v;
}

// Spencer and Corps factors of the solver against the textbook equilibrium on the same slices
// (the tolerance's reason stands above the first test that calls this).
void ExpectTextbookSpencerAndCorps(const CutSlices& cs) {
    const SpencerRoot tb = TextbookSpencer(cs);
    ASSERT_TRUE(std::isfinite(tb.F) && std::isfinite(tb.theta));
    CMorgen solver;
    double fs = -1.0;
    ASSERT_EQ(solver.Solve(1, CALMETHOD_SPENCER, cs.s, &fs), RET_OK);
    EXPECT_NEAR(fs, tb.F, 1e-3);
    // The solver's theta is measured against the slide: tan(theta) = -lambda.
    EXPECT_NEAR(std::atan(solver.Lambda()), -tb.theta, 1e-3);

    // Corps: force equilibrium alone with theta fixed by the mean base slope.
    const double thCorps = -std::atan(CorpsLambda(cs.s));
    const double fCorps = FirstRoot([&](double F) { return ForceSum(cs, F, thCorps); }, 0.3, 8.0, 0.01);
    ASSERT_EQ(solver.Solve(1, CALMETHOD_CORPS, cs.s, &fs), RET_OK);
    EXPECT_NEAR(fs, fCorps, 1e-3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// Converged Spencer and Corps factors equal the textbook ones on the same slices. The stop test
// allows |dF| up to 1e-4 at the last tested correction, and Newton's quadratic convergence
// leaves far less after it, so 1e-3 is a safe margin; the textbook root search is exact to 1e-9.
TEST(CMorgen, SpencerAndCorpsEqualTextbookEquilibrium) {
    struct Case { const char* name; Section sec; Circle cir; int n; };
    const Case cases[] = {
        {"dry homogeneous toe circle", Homogeneous(), kToeCircle, 30},
        {"two layers with water, toe circle", TwoLayersWet(), kToeCircle, 30},
        {"two layers with water, deep circle", TwoLayersWet(), kDeepCircle, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CutSlices cs = CutCircle(c.sec, c.cir, c.n);

        ASSERT_NO_FATAL_FAILURE(ExpectTextbookSpencerAndCorps(cs));
    }
}

// The horizontal and vertical seismic forces and a point load with their moments about the base
// midpoints enter with the signs of the textbook equilibrium: Qh drives toward the slide, Ph acts
// against it, Qv and Pv add to the weight, and a horizontal force L above the base adds L H to
// the external moment. Seismic coefficient kh on every slice (kv = -0.3 kh), centroids 2 m above
// the base; on slice 3 a load of 50 kN down and 20 kN against the slide, 3 m above the base.
// Tolerance 1e-3 as above; each case moves Fs by far more than that (kh 0.1: about 2.10 -> 1.47).
TEST(CMorgen, SeismicAndLoadTermsMatchTextbookEquilibrium) {
    for (double kh : {0.0, 0.1, 0.15}) {
        SCOPED_TRACE(kh);
        CutSlices cs = WithSeismic(CutCircle(TwoLayersWet(), kToeCircle, 30), kh);
        cs.s[3].Pv = 50.0;
        cs.s[3].Ph = 20.0;
        cs.s[3].MPhn = 20.0 * 3.0;

        ASSERT_NO_FATAL_FAILURE(ExpectTextbookSpencerAndCorps(cs));
    }
}

// F can settle before lambda: on a coarse slicing with seismic forces a correction of F within
// the stop test comes while lambda still moves by more than 0.001 (and by less than 0.01), and
// the corrections after it still move F by 4e-4 to 7e-4; on the dry row a first correction of F
// below 1e-5 is a coincidence that leaves 2e-2. The stop test must wait for both. References:
// Spencer against the textbook, and both methods against the root of their own sums found apart
// from the solver (RootOfSums). The last correction within the stop test leaves an error of the
// order of its size times the error of the lambda-derivatives, first-order approximations on so
// few slices (4e-6 at most here): 2e-5 allows for that and catches a lambda test loosened to
// 0.01 or left out.
TEST(CMorgen, FSettlingBeforeLambdaStillConvergesToTheRoot) {
    struct Case { const char* name; Section sec; Circle cir; int n; double kh; int method; };
    const Case cases[] = {
        {"Spencer, three layers, deep circle, 5 slices, kh 0.25", ThreeLayersWet(), kDeepCircle, 5, 0.25, CALMETHOD_SPENCER},
        {"Spencer, two layers, deep circle, 6 slices, kh 0.25", TwoLayersWet(), kDeepCircle, 6, 0.25, CALMETHOD_SPENCER},
        {"Spencer, two layers, deep circle, 10 slices, dry", TwoLayersWet(), kDeepCircle, 10, 0.0, CALMETHOD_SPENCER},
        {"M-P, two layers, toe circle, 5 slices, kh 0.2", TwoLayersWet(), kToeCircle, 5, 0.2, CALMETHOD_MORGENSTERN},
        {"M-P, two layers, toe circle, 6 slices, kh 0.2", TwoLayersWet(), kToeCircle, 6, 0.2, CALMETHOD_MORGENSTERN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CutSlices cs = WithSeismic(CutCircle(c.sec, c.cir, c.n), c.kh);
        CMorgen solver;
        double fs = -1.0;
        ASSERT_EQ(solver.Solve(1, c.method, cs.s, &fs), RET_OK);
        const SumsRoot root = RootOfSums(c.method, cs.s, fs, solver.Lambda());
        EXPECT_NEAR(fs, root.F, 2e-5);
        EXPECT_NEAR(solver.Lambda(), root.lambda, 2e-3);
        if (c.method == CALMETHOD_SPENCER) {
            EXPECT_NEAR(fs, TextbookSpencer(cs).F, 2e-5);
        }
    }
}

// Anchor forces enter as mobilized forces: the vertical and horizontal components AFv and AFh are
// divided by F, as in the textbook equilibrium (TextbookQ). Anchors on ten slices through the
// middle of the mass, acting through the base midpoints, 20 kN/m down and 40 kN/m against the
// slide each, raise Fs from about 2.1 to 2.6; at full value they would raise it far more. Corps
// and Spencer against the textbook (1e-3 as above). Morgenstern-Price has no textbook here: the
// root of its sums with the anchors must be the root of the same sums with the anchors replaced
// by fixed loads AFv / F and AFh / F at that root (rounding of the two roots only), and the
// solver lands on it within its stop test.
TEST(CMorgen, AnchorForcesAreDividedByF) {
    CutSlices cs = CutCircle(TwoLayersWet(), kToeCircle, 30);
    for (size_t i = 10; i < 20; ++i) {
        cs.s[i].AFv = 20.0;
        cs.s[i].AFh = 40.0;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTextbookSpencerAndCorps(cs));

    CMorgen solver;
    double fs = -1.0;
    ASSERT_EQ(solver.Solve(1, CALMETHOD_MORGENSTERN, cs.s, &fs), RET_OK);
    const SumsRoot anchored = RootOfSums(CALMETHOD_MORGENSTERN, cs.s, fs, solver.Lambda());
    EXPECT_NEAR(fs, anchored.F, 1e-4);
    std::vector<CSliceForceInfo> loads = cs.s;
    for (CSliceForceInfo& s : loads) {
        s.Pv += s.AFv / anchored.F;
        s.Ph += s.AFh / anchored.F;
        s.AFv = s.AFh = 0.0;
    }
    const SumsRoot loaded = RootOfSums(CALMETHOD_MORGENSTERN, loads, anchored.F, anchored.lambda);
    EXPECT_NEAR(loaded.F, anchored.F, 1e-9);
    EXPECT_NEAR(loaded.lambda, anchored.lambda, 1e-9);
}

// An anchor that crosses a base away from its midpoint adds the moment of its force about the
// midpoint, AMnn; the force enters divided by F, and so must its moment, or the moment
// condition holds a part of the anchor at full value and a part mobilised. The anchors of the
// test above, each crossing its base 1.5 m from the midpoint (AMnn = 1.5 AFh); counted whole,
// the moment moves Spencer by 4e-3. Tolerance 1e-3 as there.
TEST(CMorgen, AnchorMomentAboutTheBaseIsDividedByF) {
    CutSlices cs = CutCircle(TwoLayersWet(), kToeCircle, 30);
    for (size_t i = 10; i < 20; ++i) {
        cs.s[i].AFv = 20.0;
        cs.s[i].AFh = 40.0;
        cs.s[i].AMnn = 1.5 * 40.0;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTextbookSpencerAndCorps(cs));
}

// On a circle, moment equilibrium dominates and the simplified Bishop method (moment equilibrium,
// interslice shear neglected) is known to lie close to the rigorous methods: the comparisons in
// the literature (Fredlund and Krahn 1977 among them) put it within about 1 % of Spencer and
// Morgenstern-Price on circular surfaces. The tolerance is that 1 %; it is far wider than the
// stop tests (1e-4 on F) and the slicing, which both solvers share.
TEST(CMorgen, SpencerAndMorgensternPriceNearBishopOnDryHomogeneousCircle) {
    for (const Circle& cir : {kToeCircle, kDeepCircle}) {
        SCOPED_TRACE(cir.r);
        const CutSlices cs = CutCircle(Homogeneous(), cir, 30);
        const double bishop = TextbookBishop(cs);
        for (int method : {CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
            SCOPED_TRACE(method);
            double fs = -1.0;
            ASSERT_EQ(CMorgen().Solve(0, method, cs.s, &fs), RET_OK);
            EXPECT_NEAR(fs / bishop, 1.0, 0.01);
        }
    }
}

// Ordinary layered sections with water: all three methods converge well inside the 21
// corrections (Newton: a handful).
TEST(CMorgen, LayeredSectionsConvergeInFewCorrections) {
    struct Case { const char* name; Section sec; Circle cir; int n; };
    const Case cases[] = {
        {"two layers, toe circle, 12 slices", TwoLayersWet(), kToeCircle, 12},
        {"two layers, deep circle, 50 slices", TwoLayersWet(), kDeepCircle, 50},
        {"three layers, toe circle, 25 slices", ThreeLayersWet(), kToeCircle, 25},
        {"three layers, deep circle, 80 slices", ThreeLayersWet(), kDeepCircle, 80},
        {"three layers, shallow circle", ThreeLayersWet(), Circle{8.0, 18.0, 16.0}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CutSlices cs = CutCircle(c.sec, c.cir, c.n);
        for (int method : {CALMETHOD_CORPS, CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
            SCOPED_TRACE(method);
            CMorgen solver;
            double fs = -1.0;
            ASSERT_EQ(solver.Solve(1, method, cs.s, &fs), RET_OK);
            EXPECT_LE(solver.Corrections(), 10);
            EXPECT_GT(fs, 0.5);
            EXPECT_LT(fs, 5.0);
        }
    }
}

// The jump terms. With tan(theta) = lambda f, the lambda-derivative of ln(p s) at a slice is
//   j(0) + integral of kappa (d phim - d alpha),   kappa = f cos^2(theta) / cos^2(A3),
// and that of p s t adds  integral of mu dx + integral of t kappa (d phim - d alpha). Where phim
// jumps at a slice boundary (alpha, theta, f continuous there) the phim integrals jump by the
// change of j = f cos^2(theta) tan(A3) across the boundary, and by t times that change.
// Check: the analytical G_lambda and H_lambda against central differences of G and H on
// layered slice sets, at the solution (F, lambda) where G = H = 0. The other terms of the
// derivative are a thin-slice approximation, so the agreement is first order in the slice width:
// within 60/n per cent, at least halving from 30 to 120 slices, and no worse than twice the
// error on the same circle through one soil (no jumps). Leaving the jump part out is off by more
// than the allowed error where the layers give phim a jump, and does not improve with more slices.
TEST(CMorgen, LambdaDerivativesMatchFiniteDifferencesAcrossLayerJumps) {
    struct Case { const char* name; Section sec; Circle cir; int method; };
    const Case cases[] = {
        {"two layers Spencer", TwoLayersWet(), kToeCircle, CALMETHOD_SPENCER},
        {"two layers M-P", TwoLayersWet(), kToeCircle, CALMETHOD_MORGENSTERN},
        {"three layers Spencer", ThreeLayersWet(), kDeepCircle, CALMETHOD_SPENCER},
        {"three layers M-P", ThreeLayersWet(), kDeepCircle, CALMETHOD_MORGENSTERN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double errG[2], errH[2];
        for (int pass = 0; pass < 2; ++pass) {
            const int n = pass == 0 ? 30 : 120;
            SCOPED_TRACE(n);
            const CutSlices cs = CutCircle(c.sec, c.cir, n);
            CMorgen solver;
            double F = 0.0;
            ASSERT_EQ(solver.Solve(1, c.method, cs.s, &F), RET_OK);
            const double lambda = solver.Lambda();

            CMorgenStep at, up, down;
            solver.PrepareWork(c.method, cs.s);
            const double e = 1e-6;  // G and H ~ 1e3..1e4: rounding stays below 1e-6 relative
            ASSERT_EQ(solver.NewtonStep(cs.s, F, lambda + e, false, up), RET_OK);
            ASSERT_EQ(solver.NewtonStep(cs.s, F, lambda - e, false, down), RET_OK);
            ASSERT_EQ(solver.NewtonStep(cs.s, F, lambda, false, at), RET_OK);
            const double fdG = (up.G - down.G) / (2 * e), fdH = (up.H - down.H) / (2 * e);
            ASSERT_NE(at.GLjump, 0.0);  // the set has phim jumps
            errG[pass] = std::fabs(at.GL / fdG - 1.0);
            errH[pass] = std::fabs(at.HL / fdH - 1.0);
            const double tol = 0.6 / n;
            EXPECT_LT(errG[pass], tol);
            EXPECT_LT(errH[pass], tol);

            // Baseline: the same circle through one soil, where the jump terms are all zero.
            const CutSlices one = CutCircle(Homogeneous(), c.cir, n);
            CMorgen base;
            double F1 = 0.0;
            ASSERT_EQ(base.Solve(1, c.method, one.s, &F1), RET_OK);
            const double lambda1 = base.Lambda();
            base.PrepareWork(c.method, one.s);
            ASSERT_EQ(base.NewtonStep(one.s, F1, lambda1 + e, false, up), RET_OK);
            ASSERT_EQ(base.NewtonStep(one.s, F1, lambda1 - e, false, down), RET_OK);
            CMorgenStep at1;
            ASSERT_EQ(base.NewtonStep(one.s, F1, lambda1, false, at1), RET_OK);
            EXPECT_EQ(at1.GLjump, 0.0);
            EXPECT_EQ(at1.HLjump, 0.0);
            const double baseG = std::fabs(at1.GL / ((up.G - down.G) / (2 * e)) - 1.0);
            const double baseH = std::fabs(at1.HL / ((up.H - down.H) / (2 * e)) - 1.0);
            EXPECT_LT(errG[pass], 2 * baseG);
            EXPECT_LT(errH[pass], 2 * baseH);
            if (pass == 1) {
                const double errGNoJump = std::fabs((at.GL - at.GLjump) / fdG - 1.0);
                const double errHNoJump = std::fabs((at.HL - at.HLjump) / fdH - 1.0);
                EXPECT_GT(std::max(errGNoJump, errHNoJump), 3 * tol);
            }
        }
        EXPECT_LT(errG[1], errG[0] / 2);
        EXPECT_LT(errH[1], errH[0] / 2);
    }
}

// The F-derivatives against central differences of G and H, with and without anchor forces.
// The anchor forces and their moment enter divided by F (AFv / F, AFh / F, AMnn / F), so the
// derivatives carry -AF / F^2 terms beside those through phim and cm; left out, they are wrong
// by 40 % here (the moment term by 2 to 3 %) and a strong anchor turns the correction the wrong
// way. G_F differentiates every
// term of the discrete force sum as it stands, so it meets the differences to their own error
// (steps of 1e-6 on sums of 1e3..1e5: about 1e-9 relative; 1e-7 allowed). H_F also, where the
// soil has no friction; with friction it carries the lever terms' F-dependence through the
// integral of t dH1, a first-order approximation: below 5e-3 on these 30 slices with or without
// anchors, 1e-2 allowed.
TEST(CMorgen, FDerivativesMatchFiniteDifferencesWithAnchorForces) {
    const Soil clay{19.0, 20.0, 30.0, 0.0};
    struct Anchors { const char* name; double AFv, AFh, AMnn; };
    const Anchors anchors[] = {
        {"no anchors", 0, 0, 0},
        {"anchors pulling against the slide", 0, 300, 0},
        {"anchors inclined downward", 150, 260, 0},
        {"anchors crossing off the base midpoints", 150, 260, 120},
    };
    struct Soils { const char* name; Section sec; double tolH; };
    const Soils soils[] = {
        {"two layers with water", TwoLayersWet(), 1e-2},
        {"clay without friction", Section{{{100.0, clay}}, false}, 1e-7},
    };
    for (const Soils& so : soils) {
        for (const Anchors& a : anchors) {
            SCOPED_TRACE(testing::Message() << so.name << ", " << a.name);
            CutSlices cs = CutCircle(so.sec, kToeCircle, 30);
            for (size_t i = 8; i < 20; i += 3) {
                cs.s[i].AFv = a.AFv;
                cs.s[i].AFh = a.AFh;
                cs.s[i].AMnn = a.AMnn;
            }
            for (int method : {CALMETHOD_CORPS, CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
                const bool forceOnly = method == CALMETHOD_CORPS;
                for (double F : {1.2, 2.0, 3.5}) {
                    for (double lambda : {-0.2, 0.3}) {
                        SCOPED_TRACE(testing::Message() << "method " << method << " F " << F << " lambda " << lambda);
                        CMorgen solver;
                        solver.PrepareWork(method, cs.s);
                        CMorgenStep at, up, down;
                        const double e = 1e-6;
                        ASSERT_EQ(solver.NewtonStep(cs.s, F, lambda, forceOnly, at), RET_OK);
                        ASSERT_EQ(solver.NewtonStep(cs.s, F + e, lambda, forceOnly, up), RET_OK);
                        ASSERT_EQ(solver.NewtonStep(cs.s, F - e, lambda, forceOnly, down), RET_OK);
                        EXPECT_NEAR(at.GF / ((up.G - down.G) / (2 * e)), 1.0, 1e-7);
                        if (!forceOnly) {
                            EXPECT_NEAR(at.HF / ((up.H - down.H) / (2 * e)), 1.0, so.tolH);
                        }
                    }
                }
            }
        }
    }
}

// A start estimate far from the root (the tangential anchor term AFtr enters only the start,
// here as 30 times the slices' resistance, or as -0.9 times it, which makes the start negative):
// the plain Newton corrections fail from there, and Spencer and Morgenstern-Price search for the
// root instead. Spencer lands on the textbook root, Morgenstern-Price on the root it finds from
// its ordinary start; both within 1e-4, the stop test on F (the corrections after the search
// start within 1e-9 of the root, so far less is left). Corps keeps the plain path and fails.
TEST(CMorgen, SearchFindsTheRootWherePlainCorrectionsFail) {
    const Soil clay{19.0, 20.0, 30.0, 0.0};
    struct Case { const char* name; Section sec; Circle cir; double startPush; };
    const Case cases[] = {
        {"clay without friction, start far above", Section{{{100.0, clay}}, false}, kToeCircle, 30},
        {"two layers, start far above", TwoLayersWet(), kDeepCircle, 30},
        {"three layers, negative start", ThreeLayersWet(), kToeCircle, -0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CutSlices plain = CutCircle(c.sec, c.cir, 30);
        CutSlices pushed = plain;
        double resistance = 0.0;
        for (const CSliceForceInfo& x : plain.s)
            resistance += x.c * x.dl + x.w * std::cos(std::atan(x.alf)) * std::tan(DegToRad(x.fi));
        pushed.s[0].AFtr = c.startPush * resistance;

        const SpencerRoot tb = TextbookSpencer(pushed);
        ASSERT_TRUE(std::isfinite(tb.F));
        CMorgen spencer;
        double fs = -1.0;
        ASSERT_EQ(spencer.Solve(1, CALMETHOD_SPENCER, pushed.s, &fs), RET_OK);
        EXPECT_GT(spencer.SearchSums(), 0);
        EXPECT_NEAR(fs, tb.F, 1e-4);

        double ordinary = -1.0;
        ASSERT_EQ(CMorgen().Solve(1, CALMETHOD_MORGENSTERN, plain.s, &ordinary), RET_OK);
        CMorgen mp;
        fs = -1.0;
        ASSERT_EQ(mp.Solve(1, CALMETHOD_MORGENSTERN, pushed.s, &fs), RET_OK);
        EXPECT_GT(mp.SearchSums(), 0);
        EXPECT_NEAR(fs, ordinary, 1e-4);

        CMorgen corps;
        fs = -1.0;
        EXPECT_EQ(corps.Solve(1, CALMETHOD_CORPS, pushed.s, &fs), RET_FAILED);
        EXPECT_EQ(corps.SearchSums(), 0);
    }
}

// Where the plain corrections settle, nothing is searched: the ordinary surfaces of the tests
// above cost what they cost before.
TEST(CMorgen, NoSearchWherePlainCorrectionsSettle) {
    const CutSlices sets[] = {
        CutCircle(TwoLayersWet(), kToeCircle, 12), CutCircle(ThreeLayersWet(), kDeepCircle, 80),
        WithSeismic(CutCircle(TwoLayersWet(), kToeCircle, 30), 0.15), CutCircle(Homogeneous(), kDeepCircle, 30)};
    for (const CutSlices& cs : sets) {
        for (int method : {CALMETHOD_CORPS, CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
            SCOPED_TRACE(testing::Message() << cs.s.size() << " slices, method " << method);
            CMorgen solver;
            double fs = -1.0;
            ASSERT_EQ(solver.Solve(1, method, cs.s, &fs), RET_OK);
            EXPECT_EQ(solver.SearchSums(), 0);
        }
    }
}

// The caller's slices come back untouched whatever the method and outcome.
TEST(CMorgen, CallerSlicesUnchanged) {
    const CutSlices cs = CutCircle(TwoLayersWet(), kToeCircle, 20);
    struct Case { const char* name; int method; int expected; };
    const Case cases[] = {
        {"Corps", CALMETHOD_CORPS, RET_OK},
        {"Spencer", CALMETHOD_SPENCER, RET_OK},
        {"Morgenstern-Price", CALMETHOD_MORGENSTERN, RET_OK},
        {"unknown method", CALMETHOD_BISHOP, RET_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSliceForceInfo> mine = cs.s;
        double fs = -1.0;
        EXPECT_EQ(CMorgen().Solve(1, c.method, mine, &fs), c.expected);
        ASSERT_EQ(mine.size(), cs.s.size());
        for (size_t i = 0; i < mine.size(); ++i) EXPECT_TRUE(SameSlice(mine[i], cs.s[i])) << i;
        if (c.expected != RET_OK) {
            EXPECT_EQ(fs, -1.0);  // Fs written only on success
        }
    }
}

// Start lambda = sum(b alf) / I. With f = 1 (Corps, Spencer) I is the total width less half the
// last slice; Corps keeps it through the solve, Spencer moves away from it.
TEST(CMorgen, CorpsKeepsStartLambdaSpencerStartsFromIt) {
    const CutSlices cs = CutCircle(TwoLayersWet(), kDeepCircle, 17);
    const double expected = CorpsLambda(cs.s);
    struct Case { const char* name; int method; bool keeps; };
    const Case cases[] = {{"Corps", CALMETHOD_CORPS, true}, {"Spencer", CALMETHOD_SPENCER, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMorgen solver;
        EXPECT_NEAR(solver.PrepareWork(c.method, cs.s), expected, 1e-12);
        double fs = 0.0;
        ASSERT_EQ(solver.Solve(1, c.method, cs.s, &fs), RET_OK);
        EXPECT_GT(solver.Corrections(), 1);
        if (c.keeps)
            EXPECT_DOUBLE_EQ(solver.Lambda(), expected);
        else
            EXPECT_GT(std::fabs(solver.Lambda() - expected), 0.001);
    }
}

// Interslice function: 1 for Corps and Spencer; for Morgenstern-Price a half sine over the mass,
// sin(pi x / sum b) at the slice middles: sin(pi b0 / (2 sum b)) at the first slice, 1 at the
// middle of the mass, sin(pi b_last / (2 sum b)) at the last slice.
TEST(CMorgen, InterSliceFunctionAtSliceMiddles) {
    // Widths 1, 2, 3, 2, 1 (sum 9): middles at 0.5, 2, 4.5, 7, 8.5.
    std::vector<CSliceForceInfo> s(5);
    const double widths[] = {1, 2, 3, 2, 1};
    for (int i = 0; i < 5; ++i) { s[i].b = widths[i]; s[i].alf = 0.4 - 0.2 * i; }
    struct Case { const char* name; int method; double f[5]; };
    const Case cases[] = {
        {"Corps", CALMETHOD_CORPS, {1, 1, 1, 1, 1}},
        {"Spencer", CALMETHOD_SPENCER, {1, 1, 1, 1, 1}},
        {"Morgenstern-Price", CALMETHOD_MORGENSTERN,
         {std::sin(kPi * 1 / 18), std::sin(kPi * 2 / 9), 1.0, std::sin(kPi * 7 / 9), std::sin(kPi * 8.5 / 9)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMorgen solver;
        const double lambda = solver.PrepareWork(c.method, s);
        ASSERT_EQ(solver.Work().size(), 6u);  // n + 1 records
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(solver.Work()[i].f, c.f[i], 1e-12) << i;
        // I by the trapezoidal rule from 0 to the last middle, f(0) taken as f0 over the first half.
        double I = c.f[0] * 0.5;
        const double mids[] = {0.5, 2, 4.5, 7, 8.5};
        for (int i = 1; i < 5; ++i) I += (c.f[i - 1] + c.f[i]) / 2 * (mids[i] - mids[i - 1]);
        const double sumBT = 1 * 0.4 + 2 * 0.2 + 3 * 0.0 + 2 * -0.2 + 1 * -0.4;
        EXPECT_NEAR(lambda, sumBT / I, 1e-12);
    }
}

// A slice whose c and phi are both below 0.001 carries a horizontal interslice force whatever
// lambda; one of the two at or above 0.001 is enough to take theta = atan(f lambda).
TEST(CMorgen, NoStrengthSliceHasHorizontalInterSliceForce) {
    struct Case { const char* name; double c, fi; bool horizontal; };
    const Case cases[] = {
        {"c 0 phi 0", 0.0, 0.0, true},
        {"both just below", 0.0009, 0.0009, true},
        {"c at the limit", 0.001, 0.0, false},
        {"phi at the limit", 0.0, 0.001, false},
        {"cohesive", 10.0, 0.0, false},
        {"frictional", 0.0, 30.0, false},
    };
    CutSlices cs = CutCircle(Homogeneous(), kToeCircle, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cs.s[4].c = c.c;
        cs.s[4].fi = c.fi;
        for (int method : {CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
            CMorgen solver;
            solver.PrepareWork(method, cs.s);
            CMorgenStep step;
            const double lambda = 0.3;
            ASSERT_EQ(solver.NewtonStep(cs.s, 1.5, lambda, false, step), RET_OK);
            const CMorgenRecord& r = solver.Work()[4];
            EXPECT_DOUBLE_EQ(r.theta, c.horizontal ? 0.0 : std::atan(r.f * lambda));
            EXPECT_NEAR(solver.Work()[3].theta, std::atan(solver.Work()[3].f * lambda), 1e-15);
        }
    }
}

// At most 21 corrections, and only the first 20 are tested. Planar base, pure cohesion, Corps:
// G is proportional to a / F - e with the root F* = sum(c dl) / sum(w sin a), and the step is
// exact Newton, F <- 2F - F^2 / F*. The tangential anchor term AFtr enters only the start
// estimate, (sum c dl + sum AFtr) / sum(w sin a), so it sets the start ratio u0 = F0 / F*.
// The number of corrections until |dF| <= 1e-4 (and <= 1e-4 F below F = 1) follows from that
// recurrence alone. From a start far below F* the first corrections are tiny while F is still
// doubling: an absolute test alone would stop there and report a factor near 0.
TEST(CMorgen, MoreThanTwentyCorrectionsFail) {
    const double b = 2.0, alf = 0.5, c = 20.0, w = 150.0;
    const double cosA = 1.0 / std::sqrt(1.0 + alf * alf), sinA = alf * cosA;
    const double Fstar = c * b / cosA / (w * sinA);
    struct Case { const char* name; double u0; };
    const Case cases[] = {
        {"start at 0.6 F*", 0.6},
        {"start at 1.9 F*", 1.9},
        {"start 2^-12 F*", std::ldexp(1.0, -12)},
        {"start 2^-13 F*", std::ldexp(1.0, -13)},
        {"start 2^-18 F*", std::ldexp(1.0, -18)},
        {"start 2^-20 F*", std::ldexp(1.0, -20)},
    };
    bool sawPass = false, sawFail = false;
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        int needed = 0;  // corrections until the stop test holds
        for (double F = cs.u0 * Fstar;; ) {
            const double dF = F - F * F / Fstar;
            F += dF;
            ++needed;
            if (std::fabs(dF) <= 1e-4 * std::min(1.0, F) || needed > 100) break;
        }
        ASSERT_TRUE(needed <= 18 || needed >= 23) << needed;  // keep clear of rounding at the limit
        auto s = PlanarSlices(6, b, alf, c, w);
        for (auto& x : s) x.AFtr = (cs.u0 - 1.0) * c * x.dl;
        CMorgen solver;
        double fs = -1.0;
        const int rc = solver.Solve(0, CALMETHOD_CORPS, s, &fs);
        if (needed <= 20) {
            sawPass = true;
            EXPECT_EQ(rc, RET_OK);
            EXPECT_EQ(solver.Corrections(), needed);
            EXPECT_NEAR(fs, Fstar, 1e-6);
        } else {
            sawFail = true;
            EXPECT_EQ(rc, RET_FAILED);
            EXPECT_EQ(solver.Corrections(), 21);
            EXPECT_EQ(fs, -1.0);
        }
    }
    EXPECT_TRUE(sawPass && sawFail);
}

// Identical planar slices without cohesion: every slice is the same infinite-slope wedge, so with
// interslice forces of one inclination (Corps, Spencer) force equilibrium leaves each slice to
// carry itself, and F = tan(phi) / tan(alpha + atan(kh)) (a horizontal force kh w toward the
// slide turns the resultant by atan(kh)). The start value is exactly this root and every slice's
// net force term p is 0: the F-derivative formed as (... / p) * p gave NaN and Corps failed, or
// not, by rounding (the angles below failed at 30 or at 100 slices). Dry, G = H = 0 for every
// lambda at the root, so Spencer and Morgenstern-Price must accept it too. With kh > 0 the
// seismic force acts above the base: while every slice carries itself nothing balances its
// moment, no Spencer solution exists, and both still report failure.
TEST(CMorgen, PlanarWedgeWithoutCohesionStartsAtItsRoot) {
    struct Case { const char* name; double alfDeg, fiDeg; };
    const Case cases[] = {
        {"19 deg under phi 35", 19, 35},
        {"28 deg under phi 30", 28, 30},
        {"16 deg under phi 17", 16, 17},
    };
    for (const Case& c : cases) {
        for (double kh : {0.0, 0.1}) {
            for (int n : {30, 100}) {
                SCOPED_TRACE(testing::Message() << c.name << ", kh " << kh << ", " << n << " slices");
                const auto s = PlanarWedge(n, c.alfDeg, c.fiDeg, kh);
                const double closed =
                    std::tan(DegToRad(c.fiDeg)) / std::tan(std::atan(s[0].alf) + std::atan(kh));
                double fs = -1.0;
                ASSERT_EQ(CMorgen().Solve(0, CALMETHOD_CORPS, s, &fs), RET_OK);
                EXPECT_NEAR(fs, closed, 1e-9);  // the start value itself: rounding of the sums
                for (int method : {CALMETHOD_SPENCER, CALMETHOD_MORGENSTERN}) {
                    SCOPED_TRACE(method);
                    fs = -1.0;
                    if (kh == 0.0) {
                        ASSERT_EQ(CMorgen().Solve(0, method, s, &fs), RET_OK);
                        EXPECT_NEAR(fs, closed, 1e-9);
                    } else {
                        EXPECT_EQ(CMorgen().Solve(0, method, s, &fs), RET_FAILED);
                        EXPECT_EQ(fs, -1.0);
                    }
                }
            }
        }
    }
}

// Every refusal returns RET_FAILED and leaves Fs unwritten.
TEST(CMorgen, RefusalsAndGuards) {
    const CutSlices good = CutCircle(Homogeneous(), kToeCircle, 12);
    auto scaled = [&](double k) {
        auto s = good.s;
        for (auto& x : s) { x.w *= k; x.c *= k; }
        return s;
    };
    struct Case { const char* name; std::vector<CSliceForceInfo> s; int method; };
    const Case cases[] = {
        {"no slices", {}, CALMETHOD_SPENCER},
        {"one slice", {good.s[0]}, CALMETHOD_SPENCER},
        {"method 2 is not an interslice-force method", good.s, CALMETHOD_BISHOP},
        {"moment sum above 1e20", scaled(1e22), CALMETHOD_SPENCER},
        {"determinant below 0.001 (forces of a few grams)", scaled(1e-5), CALMETHOD_SPENCER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double fs = -1.0;
        EXPECT_EQ(CMorgen().Solve(1, c.method, c.s, &fs), RET_FAILED);
        EXPECT_EQ(fs, -1.0);
    }
    // Force equilibrium alone has neither a determinant nor moment sums: Corps solves the same
    // tiny and huge forces, and since w and c scale together its factor does not change.
    double fs = -1.0;
    ASSERT_EQ(CMorgen().Solve(1, CALMETHOD_CORPS, good.s, &fs), RET_OK);
    for (double k : {1e-5, 1e22}) {
        SCOPED_TRACE(k);
        double scaledFs = -1.0;
        EXPECT_EQ(CMorgen().Solve(1, CALMETHOD_CORPS, scaled(k), &scaledFs), RET_OK);
        EXPECT_NEAR(scaledFs, fs, 1e-6);  // the same iteration on scaled sums: rounding only
    }
}

// The angle and exponent guards of one Newton step, on hand-made slices at F = 1.
// A3 = phim - alpha + theta; phim = phi at F = 1.
TEST(CMorgen, NewtonStepAngleAndExponentGuards) {
    auto slice = [](double b, double alphaRad, double fiDeg, double c) {
        CSliceForceInfo s;
        s.b = b; s.alf = std::tan(alphaRad); s.dl = b / std::cos(alphaRad);
        s.fi = fiDeg; s.c = c; s.w = 100.0 * b;
        return s;
    };
    const double fi20 = 20.0, phim = DegToRad(fi20), phim5 = DegToRad(5.0);
    struct Case { const char* name; std::vector<CSliceForceInfo> s; double lambda; int expected; };
    const Case cases[] = {
        {"ordinary", {slice(2, 0.5, fi20, 10), slice(2, 0.2, fi20, 10)}, 0.2, RET_OK},
        // toe slice rising at 60 deg under phi 45: A3 = 0.785 + 1.047 + 0.2 > 1.5
        {"A3 above 1.5", {slice(2, 0.5, 20, 10), slice(2, -1.047, 45, 10)}, 0.2, RET_FAILED},
        // theta = 1.52 with A3 = phim - alpha + theta kept below 1.5 by a steep base
        {"theta above 1.5", {slice(2, 1.2, 5, 10), slice(2, 1.2, 5, 10)}, std::tan(1.52), RET_FAILED},
        // phi 5 deg, alpha = 1.4 + phim, theta -0.2: A3 = -1.6
        {"|A3| within 1.5..1.65", {slice(2, 1.4 + phim5, 5, 10), slice(2, 0.5, 5, 10)}, std::tan(-0.2), RET_FAILED},
        // the same slices at theta -0.3: A3 = -1.7 lies beyond the band and passes
        {"A3 below -1.65", {slice(2, 1.4 + phim5, 5, 10), slice(2, 0.5, 5, 10)}, std::tan(-0.3), RET_OK},
        // theta -1.4 on two wide slices entered at A3 = -1.66 (tan 11.0) and left at A3 = -1.49
        // (tan -12.6) from narrow slices without strength (theta 0): E falls by about 1.4 * 23.6
        {"exponent -E above 30",
         {slice(0.001, 0.0, 0, 0), slice(10, phim - 1.4 + 1.66, fi20, 10),
          slice(10, phim - 1.4 + 1.49, fi20, 10), slice(0.001, 0.0, 0, 0)},
         std::tan(-1.4), RET_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMorgen solver;
        solver.PrepareWork(CALMETHOD_SPENCER, c.s);
        CMorgenStep step;
        EXPECT_EQ(solver.NewtonStep(c.s, 1.0, c.lambda, false, step), c.expected);
    }
}

// Start estimate. Pure cohesion: every weight e is 0 and the estimate is
// (sum c dl + sum AFtr) / sum(w sin a). Two slices, c = 0, dry: by hand,
// D1 = (tan phi0 - tan phi1) a1, M = a1 tan phi1 + D1 = a1 tan phi0, e0 = tan phi0 (a0 - a1),
// e1 = 0; dR = w cos a tan phi, dT = w sin a; F0 = S2 / S3 - S1 / S2 with
// S1 = dR0 e0, S2 = dT0 e0 + dR0 + dR1, S3 = dT0 + dT1.
TEST(CMorgen, StartValue) {
    auto s = PlanarSlices(4, 2.0, 0.5, 20.0, 150.0);
    s[1].AFtr = 7.0;
    const double cosA = 1.0 / std::sqrt(1.25), sinA = 0.5 * cosA;
    ASSERT_EQ(CMorgen().StartValue(0, s), RET_OK);
    EXPECT_NEAR(s.back().dFs, (4 * 20.0 * s[0].dl + 7.0) / (4 * 150.0 * sinA), 1e-12);
    EXPECT_NEAR(s.back().T, 4 * 150.0 * sinA, 1e-9);
    EXPECT_NEAR(s[0].dalf, RadToDeg(std::atan(0.5)), 1e-12);

    std::vector<CSliceForceInfo> two(2);
    const double a0 = std::atan(0.8), a1 = std::atan(0.1);
    two[0].alf = 0.8; two[0].w = 300; two[0].fi = 30; two[0].c = 0; two[0].b = 3;
    two[1].alf = 0.1; two[1].w = 200; two[1].fi = 15; two[1].c = 0; two[1].b = 3;
    const double t0 = std::tan(DegToRad(30)), t1 = std::tan(DegToRad(15));
    const double e0 = t0 * (a0 - a1);
    const double dR0 = 300 * std::cos(a0) * t0, dR1 = 200 * std::cos(a1) * t1;
    const double dT0 = 300 * std::sin(a0), dT1 = 200 * std::sin(a1);
    const double S1 = dR0 * e0, S2 = dT0 * e0 + dR0 + dR1, S3 = dT0 + dT1;
    for (int method : {0, 1}) {
        auto copy = two;
        ASSERT_EQ(CMorgen().StartValue(method, copy), RET_OK);
        EXPECT_NEAR(copy.back().dFs, S2 / S3 - S1 / S2, 1e-12);
    }

    struct Case { const char* name; int stress; size_t n; };
    const Case refused[] = {{"stress method 2", 2, 2}, {"stress method -1", -1, 2}, {"one slice", 0, 1}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<CSliceForceInfo> v(two.begin(), two.begin() + c.n);
        EXPECT_EQ(CMorgen().StartValue(c.stress, v), RET_FAILED);
    }
    // An unknown stress method only costs the estimate: the solve starts from F = 1.
    const CutSlices cs = CutCircle(Homogeneous(), kToeCircle, 20);
    double a = 0, b = 0;
    ASSERT_EQ(CMorgen().Solve(0, CALMETHOD_SPENCER, cs.s, &a), RET_OK);
    ASSERT_EQ(CMorgen().Solve(7, CALMETHOD_SPENCER, cs.s, &b), RET_OK);
    EXPECT_NEAR(a, b, 1e-4);
}

