// Limit equilibrium of a section worked out in the test, independently of the engine: the test
// describes each sample section by functions of its own (ground, soil boundaries, water table,
// which soil lies where, loads, anchors), cuts a slip surface into slices itself and solves the
// classical equations of the ordinary method, the simplified Bishop method and the
// interslice-force methods (Corps of Engineers, Spencer, Morgenstern-Price) over those slices.
//
// Physical model (what the program is required to compute, stated here once):
//  - unit weight γ above the water table, the saturated γsat below it; the base strength of the
//    soil at the base, its saturated values below the water table;
//  - pore pressure hydrostatic below the water table, u = γw (h_w - y), γw = 9.8 kN/m³; it acts
//    only in an effective-stress analysis;
//  - seismic forces kh W horizontal in the sliding direction at the slice soil's centroid, kv W
//    vertical (down positive);
//  - loads as given (vertical here), acting on the slice they stand on;
//  - an anchor's design force min(bond capacity / K, tendon capacity), per metre of slope (divided
//    by its spacing), acting where it crosses the slip surface; in the moment methods its
//    component along the base resists, and its normal component adds friction times Kn; the
//    interslice-force methods take it as a force mobilised like the soil's strength (divided by F).
// Entered coordinates in metres, kN and degrees.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "model/EngineMath.h"

namespace by_hand {

constexpr double kWaterUnitWeight = 9.8;  // γw, kN/m³
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct Soil {
    double r, rsat, c, fi, csat, fisat, frbk;
};

struct PointLoad {
    double x, P;  // vertical, downward, kN/m
};
struct LineLoad {
    double x1, x2, q;  // vertical, downward, kPa over [x1, x2] of level ground
};
struct Anchor {
    double x, y, angleDeg, length, bond, tensile, diameter, spacing, kn;
};

// A polyline y(x) by its vertices, increasing x; NaN outside.
struct Polyline {
    std::vector<std::pair<double, double>> pts;
    double operator()(double x) const {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const auto [xa, ya] = pts[i];
            const auto [xb, yb] = pts[i + 1];
            if (x >= xa && x <= xb) return xb == xa ? ya : ya + (yb - ya) * (x - xa) / (xb - xa);
        }
        return kNone;
    }
};

struct Section {
    Polyline ground;
    Polyline water;                                // empty: no water table
    std::vector<Polyline> levels;                  // soil boundaries (NaN where absent)
    std::function<int(double x, double y)> soilAt;  // the soil key at a point inside the body
    std::map<int, Soil> soils;
    int slide = 1;           // +1: the mass slides toward +x, -1: toward -x
    bool effective = false;  // pore pressure acts
    double kh = 0, kv = 0;
    std::vector<PointLoad> pointLoads;
    std::vector<LineLoad> lineLoads;
    std::vector<Anchor> anchors;
    double unliftFactor = 2.6;  // K of the bond
    double WaterY(double x) const { return water.pts.empty() ? kNone : water(x); }
};

// One slice of the test's own cut. The base is the chord between its ends on the slip surface.
struct Slice {
    double xl, xr, yl, yr;  // base ends
    double b, alpha, l;     // width, inclination (positive descending in the sliding direction), base length
    double W = 0;           // weight
    double V = 0;           // all vertical forces: W (1 + kv) plus loads
    double Ub = 0;          // pore force on the horizontal projection: ∫ u dx (0 in total stresses)
    double c = 0, tanPhi = 0;
    double xg = 0, yg = 0;  // centroid of the slice's soil
    // Anchor force on the slice, per metre, in the sliding frame (x along the sliding direction)
    // and its point of action; the friction factor Kn of its normal component.
    double ax = 0, ay = 0, apx = 0, apy = 0, akn = 0;
    double xm() const { return (xl + xr) / 2; }
    double ym() const { return (yl + yr) / 2; }
};

// The base of the slip surface as a function of x between its ends.
struct SlipSurface {
    double x1 = 0, x2 = 0;
    std::function<double(double)> y;
    bool circle = false;
    double cx = 0, cy = 0, R = 0;
};

// A circle's lower arc from its widest pair of crossings with the ground, found by scanning the
// ground minus the arc in steps of 1 cm and bisecting each sign change.
inline SlipSurface Circle(const Section& s, double cx, double cy, double R) {
    SlipSurface surf;
    surf.circle = true;
    surf.cx = cx;
    surf.cy = cy;
    surf.R = R;
    surf.y = [=](double x) { return cy - std::sqrt(std::max(R * R - (x - cx) * (x - cx), 0.0)); };
    const auto above = [&](double x) {
        const double g = s.ground(x);
        return !std::isnan(g) && g - surf.y(x) > 0;
    };
    const auto bisect = [&](double out, double in) {
        for (int i = 0; i < 100; ++i) {
            const double mid = (out + in) / 2;
            (above(mid) ? in : out) = mid;
        }
        return (out + in) / 2;
    };
    std::vector<double> crossings;
    const double step = 0.01;
    for (double x = cx - R; x + step <= cx + R; x += step)
        if (above(x) != above(x + step)) crossings.push_back(above(x) ? bisect(x + step, x) : bisect(x, x + step));
    if (crossings.size() >= 2) {
        surf.x1 = crossings.front();
        surf.x2 = crossings.back();
    }
    return surf;
}

// A polyline slip surface through the given vertices (increasing x), from its first to its last
// crossing with the ground.
inline SlipSurface PolylineSurface(const Section& s, const Polyline& p) {
    SlipSurface surf;
    surf.y = p;
    const auto above = [&](double x) { return s.ground(x) - p(x) > 0; };
    const auto bisect = [&](double out, double in) {
        for (int i = 0; i < 100; ++i) {
            const double mid = (out + in) / 2;
            (above(mid) ? in : out) = mid;
        }
        return (out + in) / 2;
    };
    const double a = p.pts.front().first, e = p.pts.back().first, step = 0.01;
    std::vector<double> crossings;
    for (double x = a; x + step <= e; x += step)
        if (above(x) != above(x + step)) crossings.push_back(above(x) ? bisect(x + step, x) : bisect(x, x + step));
    if (crossings.size() >= 2) {
        surf.x1 = crossings.front();
        surf.x2 = crossings.back();
    }
    return surf;
}

// The column between the base y0 and the ground at x split at the soil boundaries and the water
// table: weight per unit width, wet height, and the first moment of the soil about y = 0.
struct Column {
    double weight = 0, wet = 0, area = 0, momentY = 0;
};
inline Column ColumnAt(const Section& s, double x, double y0) {
    Column col;
    const double top = s.ground(x);
    if (!(top > y0)) return col;
    std::vector<double> cuts{y0, top};
    for (const Polyline& level : s.levels) {
        const double y = level(x);
        if (y > y0 && y < top) cuts.push_back(y);
    }
    const double hw = s.WaterY(x);
    if (hw > y0 && hw < top) cuts.push_back(hw);
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double lo = cuts[i], hi = cuts[i + 1], mid = (lo + hi) / 2, h = hi - lo;
        const Soil& soil = s.soils.at(s.soilAt(x, mid));
        const bool wet = !std::isnan(hw) && mid < hw;
        col.weight += h * (wet ? soil.rsat : soil.r);
        if (wet) col.wet += h;
        col.area += h;
        col.momentY += h * mid;
    }
    return col;
}

// The surface cut into n slices of equal width between its ends, each integrated over `strips`
// vertical strips (midpoint rule), with loads and anchors placed on them; listed from the upslope
// end.
inline std::vector<Slice> Cut(const Section& s, const SlipSurface& surf, const std::vector<double>& xs,
                              int strips = 20) {
    const int n = static_cast<int>(xs.size()) - 1;
    std::vector<Slice> out(n);
    for (int i = 0; i < n; ++i) {
        Slice& sl = out[i];
        sl.xl = xs[i];
        sl.xr = xs[i + 1];
        sl.yl = surf.y(sl.xl);
        sl.yr = surf.y(sl.xr);
        const double b = sl.xr - sl.xl;
        sl.b = b;
        sl.alpha = std::atan(s.slide * (sl.yl - sl.yr) / b);
        sl.l = b / std::cos(sl.alpha);
        double area = 0, mx = 0, my = 0, porePressure = 0;
        const double h = b / strips;
        for (int k = 0; k < strips; ++k) {
            const double x = sl.xl + (k + 0.5) * h;
            const double base = sl.yl + (sl.yr - sl.yl) * (x - sl.xl) / b;  // on the chord
            const Column col = ColumnAt(s, x, base);
            sl.W += col.weight * h;
            area += col.area * h;
            mx += col.area * h * x;
            my += col.momentY * h;
            const double hw = s.WaterY(x);
            if (!std::isnan(hw) && hw > base) porePressure += kWaterUnitWeight * (hw - base) * h;
        }
        sl.xg = area > 0 ? mx / area : sl.xm();
        sl.yg = area > 0 ? my / area : sl.ym();
        sl.Ub = s.effective ? porePressure : 0.0;
        sl.V = sl.W * (1 + s.kv);
        const double hw = s.WaterY(sl.xm());
        const bool wet = !std::isnan(hw) && sl.ym() < hw;
        const Soil& soil = s.soils.at(s.soilAt(sl.xm(), sl.ym() + 1e-3));
        sl.c = wet ? soil.csat : soil.c;
        sl.tanPhi = std::tan((wet ? soil.fisat : soil.fi) * kPi / 180);
        for (const PointLoad& p : s.pointLoads)
            if (p.x >= sl.xl && p.x < sl.xr) sl.V += p.P;
        for (const LineLoad& q : s.lineLoads)
            sl.V += q.q * std::max(0.0, std::min(q.x2, sl.xr) - std::max(q.x1, sl.xl));
    }
    // Anchors: the crossing of the anchor line with the slip surface nearest to its tip.
    for (const Anchor& a : s.anchors) {
        const double t = a.angleDeg * kPi / 180, dx = std::cos(t), dy = std::sin(t);
        double best = -1, cxp = 0, cyp = 0;
        const int steps = 20000;
        for (int k = 0; k < steps; ++k) {  // sign changes of the anchor's height above the surface
            const double d0 = a.length * k / steps, d1 = a.length * (k + 1) / steps;
            const double x0 = a.x + d0 * dx, x1 = a.x + d1 * dx;
            if (std::min(x0, x1) < surf.x1 || std::max(x0, x1) > surf.x2) continue;
            const double f0 = a.y + d0 * dy - surf.y(x0), f1 = a.y + d1 * dy - surf.y(x1);
            if ((f0 > 0) != (f1 > 0)) {
                const double d = d0 + (d1 - d0) * f0 / (f0 - f1);
                if (d > best) {
                    best = d;
                    cxp = a.x + d * dx;
                    cyp = a.y + d * dy;
                }
            }
        }
        if (best < 0) continue;
        const double ebl = std::min(a.bond, a.length - best);
        // The bonded part lies in one soil in the samples; the test checks that it does.
        const double xb = a.x + (a.length - ebl / 2) * dx, yb = a.y + (a.length - ebl / 2) * dy;
        const double bondCapacity = s.soils.at(s.soilAt(xb, yb)).frbk * ebl * a.diameter * kPi;
        const double F = std::min(bondCapacity / s.unliftFactor, a.tensile) / a.spacing;
        for (Slice& sl : out) {
            if (cxp < sl.xl || cxp >= sl.xr) continue;
            sl.ax += s.slide * F * dx;  // in the sliding frame
            sl.ay += F * dy;
            sl.apx = cxp;
            sl.apy = cyp;
            sl.akn = a.kn;
        }
    }
    if (s.slide < 0) std::reverse(out.begin(), out.end());  // from the upslope end, as the mass moves
    return out;
}

// n slices of equal width between the surface's ends.
inline std::vector<Slice> Cut(const Section& s, const SlipSurface& surf, int n, int strips = 20) {
    std::vector<double> xs;
    for (int i = 0; i <= n; ++i) xs.push_back(surf.x1 + (surf.x2 - surf.x1) * i / n);
    return Cut(s, surf, xs, strips);
}

// A polyline surface cut at its vertices and where it crosses a soil boundary (the base strength
// changes there), each piece into `parts` slices of equal width.
inline std::vector<Slice> CutAtVertices(const Section& s, const SlipSurface& surf, const Polyline& p, int parts) {
    std::vector<double> ends{surf.x1, surf.x2};
    for (const auto& v : p.pts)
        if (v.first > surf.x1 + 1e-9 && v.first < surf.x2 - 1e-9) ends.push_back(v.first);
    for (const Polyline& level : s.levels) {
        const auto below = [&](double x) { return surf.y(x) < level(x); };
        for (double x = surf.x1; x + 0.01 <= surf.x2; x += 0.01) {
            if (below(x) == below(x + 0.01)) continue;
            double a = x, b = x + 0.01;
            for (int k = 0; k < 60; ++k) (below((a + b) / 2) == below(a) ? a : b) = (a + b) / 2;
            ends.push_back((a + b) / 2);
        }
    }
    std::sort(ends.begin(), ends.end());
    std::vector<double> xs{surf.x1};
    for (size_t i = 0; i + 1 < ends.size(); ++i)
        for (int k = 1; k <= parts; ++k) xs.push_back(ends[i] + (ends[i + 1] - ends[i]) * k / parts);
    return Cut(s, surf, xs);
}

// An anchor's force split at its slice's base: along the base against the sliding (resisting),
// and into the base (pressing).
inline void AnchorOnBase(const Slice& sl, double* along, double* into) {
    const double ca = std::cos(sl.alpha), sa = std::sin(sl.alpha);
    // Sliding direction along the base (ca, -sa); outward normal of the base (sa, ca).
    *along = -(sl.ax * ca - sl.ay * sa);
    *into = -(sl.ax * sa + sl.ay * ca);
}

// Transfer-coefficient method: the thrust leaving each slice is passed on to the next, reduced by
//   ψ = cos Δα - tan φ sin Δα / K (implicit) or cos Δα - tan φ sin Δα (explicit), kept in [0, 1],
// a negative thrust passing on nothing. Per slice the driving force T = V sin α + kh W (the seismic
// force taken parallel to the base), the resistance R = (V - u b) cos α tan φ + c l, and an anchor
// gives its pull along the base and the friction Kn tan φ of its push into the base.
//   implicit: P_i = ψ P_(i-1) + T - pull - (R + friction) / K
//   explicit: P_i = ψ P_(i-1) + K T - R - pull - friction, a driving force that is not positive
//             counted without K.
// The residual thrust is the last slice's P; Fs is the K where it is 0.
inline double TransferThrust(const Section& s, const std::vector<Slice>& sl, double K, bool implicit) {
    double P = 0;
    for (size_t i = 0; i < sl.size(); ++i) {
        const Slice& x = sl[i];
        const double T = x.V * std::sin(x.alpha) + s.kh * x.W;
        const double R = (x.V - x.Ub) * std::cos(x.alpha) * x.tanPhi + x.c * x.l;
        double pull = 0, into = 0;
        AnchorOnBase(x, &pull, &into);
        const double friction = x.akn * into * x.tanPhi;
        const double own = implicit ? T - pull - (R + friction) / K : (T > 0 ? K * T : T) - R - pull - friction;
        if (i == 0) {
            P = own;
            continue;
        }
        const double d = sl[i - 1].alpha - x.alpha;
        const double psi = std::clamp(std::cos(d) - x.tanPhi * std::sin(d) / (implicit ? K : 1.0), 0.0, 1.0);
        P = psi * std::max(P, 0.0) + own;
    }
    return P;
}

// The driving moment per radius of a slice about the circle's centre: its vertical forces and the
// horizontal seismic force at the soil's centroid.
inline double Driving(const Section& s, const SlipSurface& c, const Slice& sl) {
    return sl.V * std::sin(sl.alpha) + s.kh * sl.W * (c.cy - sl.yg) / c.R;
}

// Ordinary method with the pore force taken off the weight before it is resolved normal to the
// base: F = Σ (c l + (V - u b) cos α tan φ + anchor) / Σ driving.
inline double Ordinary(const Section& s, const SlipSurface& c, const std::vector<Slice>& sl) {
    double resist = 0, drive = 0;
    for (const Slice& x : sl) {
        double along = 0, into = 0;
        AnchorOnBase(x, &along, &into);
        resist += x.c * x.l + (x.V - x.Ub) * std::cos(x.alpha) * x.tanPhi + along + x.akn * into * x.tanPhi;
        drive += Driving(s, c, x);
    }
    return resist / drive;
}

// Simplified Bishop: F = Σ ((c b + (V - u b) tan φ) / mα + anchor) / Σ driving,
// mα = cos α + sin α tan φ / F, iterated to a fixed point.
inline double Bishop(const Section& s, const SlipSurface& c, const std::vector<Slice>& sl) {
    double F = Ordinary(s, c, sl);
    for (int it = 0; it < 1000; ++it) {
        double resist = 0, drive = 0;
        for (const Slice& x : sl) {
            double along = 0, into = 0;
            AnchorOnBase(x, &along, &into);
            const double m = std::cos(x.alpha) + std::sin(x.alpha) * x.tanPhi / F;
            resist += (x.c * x.b + (x.V - x.Ub) * x.tanPhi) / m + along + x.akn * into * x.tanPhi;
            drive += Driving(s, c, x);
        }
        const double next = resist / drive;
        if (std::fabs(next - F) < 1e-12) return next;
        F = next;
    }
    return F;
}

// Interslice-force methods in the general form: the force between slices i and i + 1 is inclined
// at θ_i = atan(λ f(x_i)) at their common boundary x_i. Per slice, horizontal and vertical
// equilibrium (in the sliding frame) with the base shear S = (c l + (N - u l) tan φ) / F give the
// base normal N and the force passed on; the force condition is that nothing is left after the
// last slice, the moment condition the sum of moments of all external forces about a point
// (interslice forces cancel). Anchor forces count divided by F.
struct Interslice {
    const Section& s;
    const std::vector<Slice>& sl;
    std::function<double(double)> f;  // interslice function of the position x_i
    double ox, oy;                    // moment point, entered coordinates

    // Force left after the last slice and the moment sum, for F and λ.
    void Residuals(double F, double lambda, double* force, double* moment) const {
        double Z = 0, thetaPrev = 0, M = 0;
        for (size_t i = 0; i < sl.size(); ++i) {
            const Slice& x = sl[i];
            const double ca = std::cos(x.alpha), sa = std::sin(x.alpha);
            const double Ul = x.Ub / ca;  // u l
            const double A = (x.c * x.l - Ul * x.tanPhi) / F, B = x.tanPhi / F;
            const double xi = s.slide > 0 ? x.xr : x.xl;  // the boundary passed to the next slice
            const double theta = i + 1 < sl.size() ? std::atan(lambda * f(xi)) : 0.0;
            const double ct = std::cos(theta), st = std::sin(theta);
            const double hx = s.kh * x.W + x.ax / F, hy = x.ay / F;  // horizontal extra, vertical extra (up)
            // x: N sa - (A + B N) ca + Zp cos θp - Z cos θ + hx = 0
            // y: N ca + (A + B N) sa + Zp sin θp - Z sin θ - V + hy = 0
            const double a11 = sa - B * ca, a12 = -ct, r1 = A * ca - Z * std::cos(thetaPrev) - hx;
            const double a21 = ca + B * sa, a22 = -st, r2 = x.V - A * sa - Z * std::sin(thetaPrev) - hy;
            const double det = a11 * a22 - a12 * a21;
            const double N = (r1 * a22 - a12 * r2) / det;
            const double Znext = (a11 * r2 - r1 * a21) / det;
            const double S = A + B * N;
            // Moments about (ox, oy) in the sliding frame, counter-clockwise positive.
            const auto frameX = [&](double px) { return s.slide * (px - ox); };
            const auto moment = [&](double px, double py, double fx, double fy) {
                return frameX(px) * fy - (py - oy) * fx;
            };
            M += moment(x.xg, x.yg, 0, -x.V);
            M += moment(x.xg, x.yg, s.kh * x.W, 0);
            M += moment(x.xm(), x.ym(), N * sa - S * ca, N * ca + S * sa);
            if (x.ax != 0 || x.ay != 0) M += moment(x.apx, x.apy, x.ax / F, x.ay / F);
            Z = Znext;
            thetaPrev = theta;
        }
        *force = Z;
        *moment = M;
    }
    // F that leaves no force after the last slice at a given λ.
    double ForceF(double lambda) const {
        return Root(guess, 0.02, 0.05, [&](double F) {
            double fo, mo;
            Residuals(F, lambda, &fo, &mo);
            return fo;
        });
    }
    // F that meets the moment condition at a given λ.
    double MomentF(double lambda) const {
        return Root(guess, 0.02, 0.05, [&](double F) {
            double fo, mo;
            Residuals(F, lambda, &fo, &mo);
            return mo;
        });
    }
    // λ and F meeting both conditions: the λ nearest to 0 where the two factors agree.
    bool Solve(double* F, double* lambda) const {
        *lambda = Root(0.0, 0.05, -3.0, [&](double l) { return ForceF(l) - MomentF(l); });
        *F = ForceF(*lambda);
        return std::isfinite(*lambda) && std::isfinite(*F);
    }
    // The smallest over the slices of the factor that solving a slice's two equations divides
    // by: m = cos(α + θ) + sin(α + θ) tan φ / F, θ the inclination the slice passes on. Where it
    // reaches 0 the base normal force has a pole; beyond it the base pushes the slice away
    // from the slip surface, and an apparent equilibrium there is not a solution of the method.
    double LeastNormalFactor(double F, double lambda) const {
        double least = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < sl.size(); ++i) {
            const Slice& x = sl[i];
            const double xi = s.slide > 0 ? x.xr : x.xl;
            const double theta = i + 1 < sl.size() ? std::atan(lambda * f(xi)) : 0.0;
            least = std::min(least, std::cos(x.alpha + theta) + std::sin(x.alpha + theta) * x.tanPhi / F);
        }
        return least;
    }
    // λ and F meeting both conditions on the regular branch: the range of λ around 0 (in steps of
    // 0.01, |λ| up to 10, an interslice force steeper than 84° being no solution either) where
    // every slice's factor m stays positive (at F = guess; without friction m does not depend
    // on F), the two factors agreeing within that range (intervals of 0.05 as in Solve), and m
    // positive at the root. False when they do not: the method then has no solution on this
    // surface (Solve may still report a crossing beyond a pole, where the force factor swings
    // wildly with λ and with the number of slices).
    bool SolveRegular(double* F, double* lambda) const {
        const auto regular = [&](double l) { return LeastNormalFactor(guess, l) > 0; };
        double lo = 0, hi = 0;
        if (!regular(0)) return false;
        while (hi < 10 && regular(hi + 0.01)) hi += 0.01;
        while (lo > -10 && regular(lo - 0.01)) lo -= 0.01;
        *lambda = Root(0.0, 0.05, lo, [&](double l) {
            return l > hi || l < lo ? kNone : ForceF(l) - MomentF(l);
        });
        if (!std::isfinite(*lambda)) return false;
        *F = ForceF(*lambda);
        return std::isfinite(*F) && LeastNormalFactor(*F, *lambda) > 0;
    }
    // The root of g nearest to `start`: intervals of `step` are tried outward on both sides (not
    // below `lowest`), the first with a change of sign is bisected, and the point is taken when g
    // vanishes there; a change of sign across a pole (the base normal force blows up where the
    // slice equations become singular) is passed over.
    template <class Fn>
    static double Root(double start, double step, double lowest, Fn g) {
        const auto tryInterval = [&](double a, double b, double* root) {
            double ga = g(a), gb = g(b);
            if (!std::isfinite(ga) || !std::isfinite(gb) || (ga > 0) == (gb > 0)) return false;
            const double scale = std::min(std::fabs(ga), std::fabs(gb));
            for (int k = 0; k < 60; ++k) {  // 2^-60 of the interval: far below any tolerance
                const double mid = (a + b) / 2, gm = g(mid);
                if ((gm > 0) == (ga > 0)) {
                    a = mid;
                    ga = gm;
                } else {
                    b = mid;
                }
            }
            *root = (a + b) / 2;
            return std::fabs(g(*root)) <= scale;
        };
        double root = kNone;
        for (int k = 0; k < 2000; ++k) {
            const double up = start + k * step;
            if (tryInterval(up, up + step, &root)) return root;
            const double down = start - k * step;
            if (down - step >= lowest && tryInterval(down - step, down, &root)) return root;
        }
        return kNone;
    }
    double guess = 1.0;  // where the search for F starts (a factor from the moment methods)
};

}  // namespace by_hand
