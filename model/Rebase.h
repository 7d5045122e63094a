// Relative coordinates: an entered coordinate v is held again relative to the data origin o,
// rounded to 1e-6 with halves upwards, so that the same entered point always gives the same
// relative point whatever the size of the coordinates: floor((v - o) * 1000000 + 0.5) / 1000000.
// The re-basing of every data set uses these; the view's own transform does not round.
#pragma once

#include <cmath>
#include <vector>

#include "model/CPntStr.h"

inline double RelativeCoord(double v, double o) {
    return std::floor((v - o) * 1000000.0 + 0.5) / 1000000.0;
}

// The point made relative to `origin`, keeping its own id.
inline CPntStr RelativePoint(const CPntStr& p, const CPntStr& origin) {
    CPntStr r(RelativeCoord(p.x, origin.x), RelativeCoord(p.y, origin.y));
    r.id = p.id;
    return r;
}

// `out` := every point of `in` made relative, ids kept (out may not alias in).
inline void RelativePoints(const std::vector<CPntStr>& in, const CPntStr& origin, std::vector<CPntStr>& out) {
    out.clear();
    out.reserve(in.size());
    for (const CPntStr& p : in) out.push_back(RelativePoint(p, origin));
}
