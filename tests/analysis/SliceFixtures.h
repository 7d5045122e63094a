// Slices of one dry circle through a simple slope, shared by the solver tests and benchmarks.
#pragma once

#include <cmath>
#include <vector>

#include "analysis/CSliceForceInfo.h"
#include "model/EngineMath.h"

// A 1:2 slope of 10 m height: y = 10 for x <= 10, falling to y = 0 at x = 30, flat beyond.
// The mass slides toward +x.
inline double SlopeGround(double x) { return x <= 10 ? 10.0 : (x >= 30 ? 0.0 : 10.0 - (x - 10.0) / 2.0); }

// Lower half of the circle of centre (20, 24) and radius 26.
inline double SlopeCircleBase(double x) { return 24.0 - std::sqrt(26.0 * 26.0 - (x - 20.0) * (x - 20.0)); }

// n slices of equal width between the circle's crossings with the ground: it enters the crest
// where 26^2 - (x - 20)^2 = 14^2, at x = 20 - sqrt(480) = -1.91, and leaves through the toe
// (30, 0), as 26^2 - 10^2 = 24^2. Dry, unloaded, anchor-free; soil gamma 19 kN/m3, c 10 kPa,
// phi 25 degrees. Each slice carries what the slice preparation writes: base length and the
// inclination in degrees (with the engine's π).
inline std::vector<CSliceForceInfo> CircleSlices(int n) {
    const double x0 = 20.0 - std::sqrt(480.0), x1 = 30.0, b = (x1 - x0) / n;
    std::vector<CSliceForceInfo> s(n);
    for (int i = 0; i < n; ++i) {
        const double xl = x0 + i * b, xr = xl + b, xm = xl + b / 2;
        s[i].id = i;
        s[i].b = b;
        s[i].w = 19.0 * (SlopeGround(xm) - SlopeCircleBase(xm)) * b;
        s[i].alf = (SlopeCircleBase(xl) - SlopeCircleBase(xr)) / b;
        s[i].dalf = RadToDeg(std::atan(s[i].alf));
        s[i].dl = b * std::sqrt(1.0 + s[i].alf * s[i].alf);
        s[i].c = 10.0;
        s[i].fi = 25.0;
    }
    return s;
}
