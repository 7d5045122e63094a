#include "analysis/CMorgen.h"

#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr double kStartF = 1.0;              // F when no start estimate is available
constexpr double kStopF = 1e-4;              // |dF| at or below this ...
constexpr double kStopLambda = 0.001;        // ... together with |dLambda| at or below this: converged
constexpr int kMaxTestedCorrections = 20;    // the 21st correction is applied but not tested
constexpr double kNoStrength = 0.001;        // c (kPa) and phi (deg) both below: horizontal interslice force
constexpr double kMaxA3 = 1.5;               // phim - alpha + theta above this: the slice turns over
constexpr double kMaxTheta = 1.5;            // theta above this: interslice force nearly vertical
constexpr double kA3BandHigh = 1.65;         // 1.5 < |A3| < 1.65: cos(A3) too near 0
constexpr double kMaxExponent = 30.0;        // -E above this: exp(-E) overflows the sums
constexpr double kMaxMoment = 1e20;          // |Hc| or |dH/dF| above this: the moment sums overflowed
constexpr double kMinDeterminant = 0.001;    // Newton system singular below this
constexpr double kPhimJump = 0.005;          // phim changes by more than this (rad): a layer boundary

// The search where the plain corrections fail.
constexpr double kSearchThetaStep = 0.05;    // outward steps of atan(lambda) from its start (rad)
constexpr double kSearchFRatio = 1.25;       // outward steps of F, as a ratio, to bracket a root in F
constexpr double kSearchFRange = 1000.0;     // a root in F lies within this ratio of its guess
constexpr double kSearchTolerance = 1e-10;   // relative width at which a bracket is a root
constexpr int kMaxRefineSteps = 100;         // evaluations to narrow one bracket
constexpr int kMaxRootCorrections = 8;       // Newton corrections from the search's root
constexpr int kClockEvery = 64;              // sums between two looks at the clock

// Width-weighted mean of a quantity at the boundary between slices i-1 and i.
inline double WidthMean(double yPrev, double bPrev, double y, double b) {
    return (yPrev * bPrev + y * b) / (bPrev + b);
}

// The turn-over guard of a slice: the mobilized base force has swung so far that cos(A3)
// nears 0 or changes sign, or the interslice force stands nearly vertical.
inline bool TurnsOver(double A3, double theta) {
    return A3 > kMaxA3 || theta > kMaxTheta || (std::fabs(A3) > kMaxA3 && std::fabs(A3) < kA3BandHigh);
}

// The stop test on a correction of F; below F = 1 the correction must also be small against F
// itself: from a start estimate near 0 the first corrections are tiny in absolute terms while F
// is still doubling.
inline bool SmallFCorrection(double dF, double F) {
    return std::fabs(dF) <= kStopF * std::min(1.0, std::fabs(F));
}

// Sines and cosines of one slice at the current (F, lambda), shared by its integrals.
struct SliceTrig {
    double cosA, sinPm, cosPm, cosTh, sinTh, cosA3;
};

// What one slice adds to the sums: ps = s p, and the F-derivative of ln(p / cos A3) times ps.
struct SliceForce {
    double ps, qps;
};

// The force integrals of slice i: net force term p and transfer factor s, the exponent E, the
// lever terms t and tm, and the F-derivatives h, H1, H2. False when -E exceeds its guard.
bool ForceIntegrals(const CSliceForceInfo& s, double F, double A3, const SliceTrig& tr,
                    CMorgenRecord& r, const CMorgenRecord* prev, SliceForce& out) {
    auto mean = [&](double CMorgenRecord::*y) { return WidthMean(prev->*y, prev->b, r.*y, r.b); };

    const double horizontal = s.Qh - s.Ph - s.AFh / F;  // toward the slide
    const double sinPmA = std::sin(r.phim - r.alpha), cosPmA = std::cos(r.phim - r.alpha);
    const double p = sinPmA * r.W - tr.sinPm * r.U / tr.cosA + tr.cosPm * r.b * r.cm / tr.cosA -
                     cosPmA * horizontal;

    r.tau = std::tan(A3);
    r.E = prev ? prev->E + mean(&CMorgenRecord::tau) * (r.theta - prev->theta) : r.theta * r.tau;
    if (-r.E > kMaxExponent) return false;
    const double sv = std::exp(-r.E) / tr.cosA3;

    r.g = tr.sinTh - std::tan(r.alpha) * tr.cosTh;
    if (prev) {
        const double gMean = mean(&CMorgenRecord::g);
        r.t = prev->t + std::exp(r.E) * (prev->b + r.b) / 2.0 * gMean;
        r.tm = prev->t + std::exp(r.E) * (prev->b + r.b) / 4.0 * gMean;
    } else {
        r.t = std::exp(r.E) * r.g * r.b / 2.0;
        r.tm = r.t / 2.0;
    }

    // q = d ln(p / cos A3) / dF through phim and cm is -cos(phim) X / (p F cos A3). The sums
    // need only q ps, formed without dividing by p: where the start is already the root (a
    // planar surface without cohesion) p is 0 on every slice, and q ps would be inf * 0.
    const double X = tr.cosTh * r.W * tr.sinPm -
                     (r.U / tr.cosA) * tr.sinPm * std::cos(r.theta - r.alpha) +
                     tr.cosPm * r.b * r.cm * std::cos(r.theta - r.alpha) / tr.cosA -
                     tr.sinTh * horizontal * tr.sinPm;

    r.h = -tr.cosPm * tr.sinPm / (tr.cosA3 * tr.cosA3 * F);
    if (prev) {
        const double dTheta = r.theta - prev->theta;
        const double hMean = mean(&CMorgenRecord::h);
        r.H1 = prev->H1 + dTheta * hMean;
        r.H2 = prev->H2 + dTheta * r.tm * hMean;
    } else {
        r.H1 = r.h * r.theta;
        r.H2 = r.h * r.tm * r.theta;
    }

    // The anchor forces enter mobilised like the strength (AFv / F in W, AFh / F against the
    // slide), so p also holds F outside phim and cm: its part A / F, A = sin(phim - alpha) AFv +
    // cos(phim - alpha) AFh, adds -A / F^2 to dp/dF. Left out, a strong anchor turns the
    // correction the wrong way.
    const double anchor = sinPmA * s.AFv + cosPmA * s.AFh;

    out.ps = sv * p;
    out.qps = -(tr.cosPm * X / tr.cosA3 + anchor / F) * sv / F;
    return true;
}

// The lambda-derivative integrals of slice i: kappa with K1, K2 (through the base angles), mu
// with its integral, and j with the jump terms J1, J2 where phim jumps at the boundary with the
// previous slice. dAlphaNext is alpha of the next slice less this one's (0 at the last slice).
void LambdaIntegrals(const SliceTrig& tr, double dAlphaNext, CMorgenRecord& r,
                     const CMorgenRecord* prev) {
    auto mean = [&](double CMorgenRecord::*y) { return WidthMean(prev->*y, prev->b, r.*y, r.b); };

    r.kappa = tr.cosTh * tr.cosTh * r.f / (tr.cosA3 * tr.cosA3);
    r.mu = tr.cosPm / (tr.cosA * tr.cosA3) * std::exp(r.E) * tr.cosTh * tr.cosTh * r.f;
    r.j = tr.cosTh * tr.cosTh * r.tau * r.f;
    if (!prev) {
        r.K1 = -dAlphaNext * r.kappa;
        r.K2 = -dAlphaNext * r.kappa * r.tm;
        r.Mmu = r.mu * r.b / 2.0;
        r.J1 = -r.j;
        r.J2 = 0.0;
        return;
    }
    const double kMean = mean(&CMorgenRecord::kappa);
    r.K1 = prev->K1 - dAlphaNext * kMean;
    r.K2 = prev->K2 - dAlphaNext * kMean * r.tm;
    r.Mmu = prev->Mmu + (prev->mu * prev->b + r.mu * r.b) / 2.0;
    // Where phim jumps at the boundary with the previous slice, the lambda-derivative of
    // ln(p s) jumps by the change of j across the boundary at fixed alpha, theta and f (the
    // alpha part of the change is in K1); the moment derivative picks the same jump up weighted
    // by the lever term at the boundary.
    double jump = 0.0;
    if (std::fabs(r.phim - prev->phim) > kPhimJump) {
        const double thB = mean(&CMorgenRecord::theta);
        const double alB = mean(&CMorgenRecord::alpha);
        const double fB = mean(&CMorgenRecord::f);
        const double c2 = std::cos(thB) * std::cos(thB);
        jump = fB * c2 * (std::tan(prev->phim - alB + thB) - std::tan(r.phim - alB + thB));
    }
    r.J1 = prev->J1 + jump;
    r.J2 = prev->J2 + jump * r.tm;
}

// A function of one variable that may be undefined (outside the guards, or once the search has
// spent its bounds).
using PartialFn = std::function<std::optional<double>(double)>;

// The root of g between a and b, where g(a) = ga and g(b) = gb have opposite signs: regula falsi
// with the Illinois halving, and a bisection whenever three steps have not halved the bracket.
// Undefined when g is undefined on the way, or when the bracket closes on a pole rather than a
// root (|g| there not below its smaller value at the bracket's ends).
std::optional<double> RefineBracket(const PartialFn& g, double a, double ga, double b, double gb) {
    const double bound = std::min(std::fabs(ga), std::fabs(gb));
    double c = 0.5 * (a + b);
    int retained = 0;  // +1: a kept its place in the last step, -1: b did
    double width = std::fabs(b - a);
    bool bisect = false;
    for (int k = 0; k < kMaxRefineSteps; ++k) {
        if (std::fabs(b - a) <= kSearchTolerance * std::max(std::fabs(a), std::fabs(b))) break;
        c = bisect ? 0.5 * (a + b) : (a * gb - b * ga) / (gb - ga);
        if (!(c > std::min(a, b) && c < std::max(a, b))) c = 0.5 * (a + b);
        const std::optional<double> gc = g(c);
        if (!gc) return std::nullopt;
        if (*gc == 0.0) return c;
        if ((*gc > 0.0) == (ga > 0.0)) {
            a = c;
            ga = *gc;
            if (retained == -1) gb *= 0.5;
            retained = -1;
        } else {
            b = c;
            gb = *gc;
            if (retained == 1) ga *= 0.5;
            retained = 1;
        }
        bisect = false;
        if (k % 3 == 2) {
            bisect = std::fabs(b - a) > 0.5 * width;
            width = std::fabs(b - a);
        }
    }
    c = 0.5 * (a + b);
    const std::optional<double> gc = g(c);
    if (!gc || !(std::fabs(*gc) <= bound)) return std::nullopt;
    return c;
}

// What a root search in F at one lambda found.
struct RootInF {
    bool formed = false;          // the sums could be formed at the guess
    std::optional<double> root;   // the root nearest the guess, if one was bracketed
};

// The root of g in F nearest the guess: F stepped outward from the guess by the ratio
// kSearchFRatio on both sides in turn, within kSearchFRange of it, a side ending where g is
// undefined; the first change of sign is narrowed by RefineBracket.
RootInF FindRootInF(const PartialFn& g, double guess) {
    RootInF out;
    const std::optional<double> g0 = g(guess);
    if (!g0) return out;
    out.formed = true;
    if (*g0 == 0.0) {
        out.root = guess;
        return out;
    }
    struct Side {
        double F, g, ratio;
        bool open;
    };
    Side sides[2] = {{guess, *g0, kSearchFRatio, true}, {guess, *g0, 1.0 / kSearchFRatio, true}};
    while (sides[0].open || sides[1].open) {
        for (Side& side : sides) {
            if (!side.open) continue;
            const double F = side.F * side.ratio;
            const std::optional<double> gF = F > guess * kSearchFRange || F < guess / kSearchFRange
                                                 ? std::nullopt
                                                 : g(F);
            if (!gF) {
                side.open = false;
                continue;
            }
            if ((*gF > 0.0) != (side.g > 0.0)) {
                out.root = RefineBracket(g, side.F, side.g, F, *gF);
                if (out.root) return out;
            }
            side.F = F;
            side.g = *gF;
        }
    }
    return out;
}

}  // namespace

CalReturnCode CMorgen::StartValue(int stressMethod, std::vector<CSliceForceInfo>& slices) {
    const size_t n = slices.size();
    if (n < 2 || !IsStressMethod(stressMethod)) return RET_FAILED;

    // The estimate weighs each slice by how far its alpha * tan(phi), carried across changes of
    // tan(phi) by D, lies from the mean M of that carried value over the slices after the first.
    std::vector<double> carried(n);
    double D = 0.0, Sb = 0.0, S = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double alpha = std::atan(slices[i].alf);
        const double tanPhi = std::tan(DegToRad(slices[i].fi));
        if (i > 0) D += (std::tan(DegToRad(slices[i - 1].fi)) - tanPhi) * alpha;
        carried[i] = alpha * tanPhi + D;
        if (i == 0) continue;  // the first slice is left out of the mean
        Sb += slices[i].b;
        S += carried[i] * slices[i].b;
    }
    const double M = S / Sb;

    double R = 0.0, T = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
    for (size_t i = 0; i < n; ++i) {
        CSliceForceInfo& s = slices[i];
        const double alpha = std::atan(s.alf);
        const double cosA = std::cos(alpha), sinA = std::sin(alpha);
        const double tanPhi = std::tan(DegToRad(s.fi));
        const double e = carried[i] - M;
        const double V = s.Qv + s.w + s.Pv;
        const double N = stressMethod == STRESS_TOTAL ? V : V - s.U;
        s.dR = (N * cosA - s.Qh * sinA) * tanPhi + s.c * s.dl + s.AFtr + s.AMnn + s.AFnr;
        s.dT = (s.Qh - s.Ph) * cosA + V * sinA;
        s.dalf = RadToDeg(std::atan(s.alf));
        R += s.dR;
        T += s.dT;
        s.R = R;
        s.T = T;
        sum1 += s.dR * e;
        sum2 += s.dT * e + s.dR;
        sum3 += s.dT;
        s.dFs = sum2 / sum3 - sum1 / sum2;
    }
    return RET_OK;
}

double CMorgen::PrepareWork(int method, const std::vector<CSliceForceInfo>& slices) {
    const size_t n = slices.size();
    m_work.assign(n + 1, CMorgenRecord{});

    double sumB = 0.0, sumBT = 0.0;
    for (const CSliceForceInfo& s : slices) {
        sumB += s.b;
        sumBT += s.b * s.alf;
    }

    // f at the middle of each slice: a half sine over the mass for Morgenstern-Price, else 1.
    double x = 0.0;
    for (size_t i = 0; i < n; ++i) {
        x = i == 0 ? slices[0].b / 2.0 : x + (slices[i - 1].b + slices[i].b) / 2.0;
        m_work[i].f = method == CALMETHOD_MORGENSTERN ? std::sin(x * kPi / sumB) : 1.0;
        m_work[i].U = slices[i].U;
    }

    // I: trapezoidal integral of f from the start of the mass to the middle of the last slice.
    double I = m_work[0].f * slices[0].b / 2.0;
    for (size_t i = 1; i < n; ++i)
        I += (m_work[i - 1].f + m_work[i].f) / 2.0 * (slices[i - 1].b + slices[i].b) / 2.0;

    return sumBT / I;
}

// Step 1: the slice terms at (F, lambda); the extra record repeats alpha and phim of the last
// slice.
void CMorgen::SliceTermsAt(const std::vector<CSliceForceInfo>& slices, double F, double lambda) {
    const size_t n = slices.size();
    for (size_t i = 0; i < n; ++i) {
        const CSliceForceInfo& s = slices[i];
        CMorgenRecord& r = m_work[i];
        r.theta = (s.c < kNoStrength && s.fi < kNoStrength) ? 0.0 : std::atan(r.f * lambda);
        r.phim = std::atan(std::tan(DegToRad(s.fi)) / F);
        r.cm = s.c / F;
        r.W = s.Qv + s.w + s.Pv + s.AFv / F;
        r.alpha = std::atan(s.alf);
        r.b = s.b;
    }
    m_work[n].alpha = m_work[n - 1].alpha;
    m_work[n].phim = m_work[n - 1].phim;
}

// Steps 2 to 4, slice by slice: the turn-over guard, the force integrals with G and dG/dF (and
// beside them the moment sum and dH/dF), the lambda-derivative integrals with dG/dlambda and
// dH/dlambda. The force-only step (Corps) iterates force equilibrium alone: it forms no moment
// sums, so the moment guards cannot refuse it.
CalReturnCode CMorgen::EquilibriumSums(const std::vector<CSliceForceInfo>& slices, double F,
                                       double lambda, bool forceOnly, CMorgenStep& step) {
    SliceTermsAt(slices, F, lambda);
    step = CMorgenStep{};
    std::vector<CMorgenRecord>& w = m_work;
    // The external moments: of the loads and seismic forces as they stand, and of the anchors
    // divided by F like the anchor forces themselves (the moment about the base midpoint of
    // AFv / F and AFh / F acting where the anchor crosses the base).
    double Me = 0.0, anchorMoment = 0.0, Hc = 0.0;
    for (size_t i = 0; i < slices.size(); ++i) {
        const CSliceForceInfo& s = slices[i];
        CMorgenRecord& r = w[i];
        const CMorgenRecord* prev = i > 0 ? &w[i - 1] : nullptr;

        const double A3 = r.phim - r.alpha + r.theta;
        if (TurnsOver(A3, r.theta)) return RET_FAILED;
        Me += s.MQhn - s.MPhn;
        anchorMoment += s.AMnn;

        const SliceTrig tr{std::cos(r.alpha), std::sin(r.phim), std::cos(r.phim),
                           std::cos(r.theta), std::sin(r.theta), std::cos(A3)};
        SliceForce f;
        if (!ForceIntegrals(s, F, A3, tr, r, prev, f)) return RET_FAILED;
        step.G += f.ps;
        step.GF += f.qps - r.H1 * f.ps;
        if (forceOnly) continue;

        Hc += f.ps * r.t;
        step.HF += f.qps * r.t - r.H2 * f.ps;
        LambdaIntegrals(tr, w[i + 1].alpha - r.alpha, r, prev);
        step.GL += (r.K1 - r.J1) * f.ps;
        step.HL += (r.Mmu + r.K2 - r.J2) * f.ps;
        step.GLjump -= (r.J1 + w[0].j) * f.ps;
        step.HLjump -= r.J2 * f.ps;
    }
    if (forceOnly) return RET_OK;
    Me -= anchorMoment / F;
    step.HF -= anchorMoment / (F * F);
    if (std::fabs(Hc) > kMaxMoment || std::fabs(step.HF) > kMaxMoment) return RET_FAILED;
    step.H = Hc - Me;
    return RET_OK;
}

// Step 5: the Newton correction from the sums, of F alone for the force-only step.
CalReturnCode CMorgen::NewtonCorrection(bool forceOnly, CMorgenStep& step) {
    if (forceOnly) {
        step.dF = -step.G / step.GF;
        step.dLambda = 0.0;
    } else {
        const double det = step.GL * step.HF - step.HL * step.GF;
        if (std::fabs(det) < kMinDeterminant) return RET_FAILED;
        step.dF = (step.HL * step.G - step.GL * step.H) / det;
        step.dLambda = (step.H * step.GF - step.G * step.HF) / det;
    }
    // A correction that is not finite can never pass the stop test; fail now rather than
    // carrying NaN through the remaining corrections.
    if (!std::isfinite(step.dF) || !std::isfinite(step.dLambda)) return RET_FAILED;
    return RET_OK;
}

CalReturnCode CMorgen::NewtonStep(const std::vector<CSliceForceInfo>& slices, double F,
                                  double lambda, bool forceOnly, CMorgenStep& step) {
    if (const CalReturnCode rc = EquilibriumSums(slices, F, lambda, forceOnly, step); rc != RET_OK)
        return rc;
    return NewtonCorrection(forceOnly, step);
}

// The search. Over t = atan(lambda), stepped outward from the start on both sides in turn, it
// follows two curves: F_G(t), the F at which the force sum G vanishes, and F_H(t), the F at which
// the moment sum H does, each found in F from its value at the last step. Where F_G - F_H
// changes sign between two neighbouring steps, the t of the crossing is narrowed the same way,
// and Newton corrections from (F, lambda) there must meet the plain path's stop test. A side
// ends where the sums cannot be formed (a guard: the region beyond belongs to no solution that
// the start leads to) or at |t| = 1.5, steeper than the interslice force may stand; the whole
// search ends with the first root accepted or when its bounds are spent.
CalReturnCode CMorgen::SearchRoot(const std::vector<CSliceForceInfo>& slices, double F0,
                                  double lambda0, double* F, double* lambda) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    bool spent = false;
    CMorgenStep step;
    // Sum k (0: G, 1: H) at (F, lambda); undefined where a guard refuses it or the bounds are
    // spent.
    auto sum = [&](int k, double f, double l) -> std::optional<double> {
        if (spent) return std::nullopt;
        if (++m_searchSums >= kMaxSearchSums ||
            (m_searchSums % kClockEvery == 0 &&
             std::chrono::duration<double>(Clock::now() - started).count() > kMaxSearchSeconds)) {
            spent = true;
            return std::nullopt;
        }
        if (!(f > 0.0) || EquilibriumSums(slices, f, l, false, step) != RET_OK) return std::nullopt;
        const double v = k == 0 ? step.G : step.H;
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };

    // One point of the curves: the two roots in F at t, from their guesses.
    struct Point {
        double t = 0.0;
        bool formed = false;  // the sums could be formed at the guesses
        std::optional<double> FG, FH;
        std::optional<double> Gap() const {
            return FG && FH ? std::optional<double>(*FG - *FH) : std::nullopt;
        }
    };
    auto pointAt = [&](double t, double guessG, double guessH) {
        Point p;
        p.t = t;
        const double l = std::tan(t);
        const RootInF g = FindRootInF([&](double f) { return sum(0, f, l); }, guessG);
        const RootInF h = FindRootInF([&](double f) { return sum(1, f, l); }, guessH);
        p.formed = g.formed && h.formed;
        p.FG = g.root;
        p.FH = h.root;
        return p;
    };

    // Newton corrections from a root of the search, accepted as the plain path accepts them.
    auto correct = [&](double f, double l) {
        for (int k = 0; k < kMaxRootCorrections; ++k) {
            if (EquilibriumSums(slices, f, l, false, step) != RET_OK ||
                NewtonCorrection(false, step) != RET_OK)
                return false;
            f += step.dF;
            l += step.dLambda;
            ++m_corrections;
            if (SmallFCorrection(step.dF, f) && std::fabs(step.dLambda) <= kStopLambda) {
                *F = f;
                *lambda = l;
                return true;
            }
        }
        return false;
    };

    // The crossing of the two curves between two points of one side.
    auto crossing = [&](const Point& a, const Point& b) {
        Point last = a;  // the roots at the last t evaluated: the guesses of the next
        const PartialFn gap = [&](double t) -> std::optional<double> {
            const Point p = pointAt(t, *last.FG, *last.FH);
            if (!p.Gap()) return std::nullopt;
            last = p;
            return p.Gap();
        };
        const std::optional<double> t = RefineBracket(gap, a.t, *a.Gap(), b.t, *b.Gap());
        return t && correct(0.5 * (*last.FG + *last.FH), std::tan(*t));
    };

    const double guess = F0 > 0.0 && std::isfinite(F0) ? F0 : kStartF;
    const double t0 = std::atan(lambda0);
    const Point start = pointAt(t0, guess, guess);
    if (!start.formed) return RET_FAILED;
    Point last[2] = {start, start};  // the last point of each side: t rising, t falling
    bool open[2] = {true, true};
    for (int k = 1; (open[0] || open[1]) && !spent; ++k) {
        for (int side = 0; side < 2; ++side) {
            if (!open[side]) continue;
            const double t = t0 + (side == 0 ? k : -k) * kSearchThetaStep;
            if (std::fabs(t) >= kMaxTheta) {
                open[side] = false;
                continue;
            }
            const Point& prev = last[side];
            const Point p = pointAt(t, prev.FG.value_or(guess), prev.FH.value_or(guess));
            if (!p.formed) {
                open[side] = false;
                continue;
            }
            const std::optional<double> g0 = prev.Gap(), g1 = p.Gap();
            if (g0 && g1 && (*g0 > 0.0) != (*g1 > 0.0) && crossing(prev, p)) return RET_OK;
            last[side] = p;
        }
    }
    return RET_FAILED;
}

CalReturnCode CMorgen::Solve(int stressMethod, int method, std::vector<CSliceForceInfo> slices,
                             double* fs) {
    m_work.clear();
    m_lambda = 0.0;
    m_corrections = 0;
    m_searchSums = 0;
    if (slices.size() < 2) return RET_FAILED;
    if (method != CALMETHOD_CORPS && method != CALMETHOD_SPENCER && method != CALMETHOD_MORGENSTERN)
        return RET_FAILED;
    const bool forceOnly = method == CALMETHOD_CORPS;  // lambda stays at its start value

    double F = kStartF;
    if (StartValue(stressMethod, slices) == RET_OK && std::isfinite(slices.back().dFs))
        F = slices.back().dFs;

    const double F0 = F;
    const double lambda0 = PrepareWork(method, slices);
    double lambda = lambda0;
    m_lambda = lambda;

    // The plain corrections; where they fail, Spencer and Morgenstern-Price search.
    const CalReturnCode rc = PlainNewton(slices, forceOnly, F, lambda);
    if (rc == RET_OK || forceOnly) {
        if (rc == RET_OK && fs) *fs = F;
        return rc;
    }
    if (SearchRoot(slices, F0, lambda0, &F, &lambda) != RET_OK) return RET_FAILED;
    m_lambda = lambda;
    if (fs) *fs = F;
    return RET_OK;
}

CalReturnCode CMorgen::PlainNewton(const std::vector<CSliceForceInfo>& slices, bool forceOnly,
                                   double& F, double& lambda) {
    double dF = 1.0, dLambda = 0.0;
    for (int k = 0;; ++k) {
        const bool settled = SmallFCorrection(dF, F) && std::fabs(dLambda) <= kStopLambda;
        if (settled) return RET_OK;
        CMorgenStep step;
        if (const CalReturnCode rc = EquilibriumSums(slices, F, lambda, forceOnly, step); rc != RET_OK)
            return rc;
        // A start at which each equilibrium sum by itself asks F for no more than the stop test
        // allows is accepted as it stands. On a planar surface without cohesion the start value
        // is exact and G = H = 0 for every lambda there: the Newton system is singular, and
        // stepping would refuse a surface whose factor is known.
        const bool startMeetsBoth = SmallFCorrection(step.G / step.GF, F) &&
                                    (forceOnly || SmallFCorrection(step.H / step.HF, F));
        if (k == 0 && startMeetsBoth) return RET_OK;
        if (const CalReturnCode rc = NewtonCorrection(forceOnly, step); rc != RET_OK) return rc;
        dF = step.dF;
        dLambda = step.dLambda;
        F += dF;
        lambda += dLambda;
        m_lambda = lambda;
        m_corrections = k + 1;
        if (k >= kMaxTestedCorrections) return RET_FAILED;
    }
}
