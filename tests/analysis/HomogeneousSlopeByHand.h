// The homogeneous 1:2 slope of MakeHomogeneousSlope worked out by hand, independently of the
// engine, for the tests that check what the slicing, the slice properties and the solvers make of
// a circle through it: slices of equal width between the circle's crossings with the ground, and
// the ordinary, simplified Bishop and implicit transfer-coefficient sums over them.
// Entered coordinates (no data-origin shift).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/EngineMath.h"

namespace hand_slope {

// The homogeneous slope of MakeHomogeneousSlope in entered coordinates: crest y 20 to x 10, face
// down to (30, 10), toe y 10; its soil γ 19, c 10, φ 25 unless a test enters its own.
inline double GroundY(double x) { return x <= 10 ? 20.0 : (x >= 30 ? 10.0 : 20.0 - (x - 10) / 2); }

// A circle centred above the crest that crosses the ground once either side of its centre, cut
// into n slices of equal width between the crossings: each slice's base is the chord between its
// ends on the circle, its weight γ times the area between the ground and that chord (linear
// between the ground's vertices, so the trapezoid rule on the pieces is exact). Sliding toward +x.
struct HandSlices {
    double x1 = 0, x2 = 0;  // entry and exit
    std::vector<double> W, alpha, b;
};

inline HandSlices SliceByHand(double cx, double cy, double r, int n, double gamma = 19) {
    HandSlices h;
    auto baseY = [&](double x) { return cy - std::sqrt(std::max(r * r - (x - cx) * (x - cx), 0.0)); };
    // Entry and exit by bisection on ground minus arc, which is negative at the circle's sides
    // (centres above the crest) and positive under the centre (the circle dips below the ground).
    auto crossing = [&](double outside, double inside) {
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (outside + inside);
            (GroundY(mid) - baseY(mid) > 0 ? inside : outside) = mid;
        }
        return 0.5 * (outside + inside);
    };
    h.x1 = crossing(cx - r, cx);
    h.x2 = crossing(cx + r, cx);
    const double b = (h.x2 - h.x1) / n;
    for (int i = 0; i < n; ++i) {
        const double xl = h.x1 + i * b, xr = xl + b, yl = baseY(xl), yr = baseY(xr);
        auto height = [&](double x) { return GroundY(x) - (yl + (yr - yl) * (x - xl) / b); };
        std::vector<double> cuts{xl};
        for (double v : {10.0, 30.0})
            if (xl < v && v < xr) cuts.push_back(v);
        cuts.push_back(xr);
        double area = 0;
        for (size_t j = 0; j + 1 < cuts.size(); ++j)
            area += (height(cuts[j]) + height(cuts[j + 1])) / 2 * (cuts[j + 1] - cuts[j]);
        h.W.push_back(gamma * area);
        h.alpha.push_back(std::atan((yl - yr) / b));
        h.b.push_back(b);
    }
    return h;
}

// Ordinary method: F = Σ (c l + W cos α tan φ) / Σ W sin α, l = b / cos α.
inline double SwedishByHand(const HandSlices& h, double c, double phiDeg) {
    const double tanPhi = std::tan(phiDeg * kPi / 180);
    double resist = 0, drive = 0;
    for (size_t i = 0; i < h.W.size(); ++i) {
        resist += c * h.b[i] / std::cos(h.alpha[i]) + h.W[i] * std::cos(h.alpha[i]) * tanPhi;
        drive += h.W[i] * std::sin(h.alpha[i]);
    }
    return resist / drive;
}

// Simplified Bishop: F = Σ (c b + W tan φ) / mα / Σ W sin α, mα = cos α + sin α tan φ / F, iterated
// to a fixed point.
inline double BishopByHand(const HandSlices& h, double c, double phiDeg) {
    const double tanPhi = std::tan(phiDeg * kPi / 180);
    double F = 1.0;
    for (int it = 0; it < 500; ++it) {
        double resist = 0, drive = 0;
        for (size_t i = 0; i < h.W.size(); ++i) {
            const double m = std::cos(h.alpha[i]) + std::sin(h.alpha[i]) * tanPhi / F;
            resist += (c * h.b[i] + h.W[i] * tanPhi) / m;
            drive += h.W[i] * std::sin(h.alpha[i]);
        }
        const double next = resist / drive;
        if (std::fabs(next - F) < 1e-14) return next;
        F = next;
    }
    return F;
}

// Implicit transfer coefficient at factor K: the thrust leaving slice i is
//   P_i = ψ_i max(P_(i-1), 0) + W sin α_i - (W cos α_i tan φ + c l_i) / K,
//   ψ_i = cos(α_(i-1) - α_i) - tan φ sin(α_(i-1) - α_i) / K, kept within [0, 1];
// the residual thrust is the last slice's.
inline double ImplicitThrustByHand(const HandSlices& h, double c, double phiDeg, double K) {
    const double tanPhi = std::tan(phiDeg * kPi / 180);
    double P = 0;
    for (size_t i = 0; i < h.W.size(); ++i) {
        const double a = h.alpha[i];
        const double drive = h.W[i] * std::sin(a);
        const double resist = h.W[i] * std::cos(a) * tanPhi + c * h.b[i] / std::cos(a);
        if (i == 0) {
            P = drive - resist / K;
            continue;
        }
        const double d = h.alpha[i - 1] - a;
        const double psi = std::clamp(std::cos(d) - tanPhi * std::sin(d) / K, 0.0, 1.0);
        P = psi * std::max(P, 0.0) + drive - resist / K;
    }
    return P;
}

}  // namespace hand_slope
