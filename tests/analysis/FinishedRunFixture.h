// A results block as a finished factor-of-safety run leaves it, built by hand on a small section:
// the ground 0 20, 20 20, 30 5, 50 5, the critical circle with centre (30, 32) and radius 28
// (entry at x = 30 - sqrt(640), exit at x = 30 + sqrt(55)), cut into 8 slices from left to right,
// the parts of each slice below y = 10 kept as its below-water polygons, a few neighbouring
// trials with larger factors of safety and one anchor crossing the slip surface.
#pragma once

#include <cmath>
#include <vector>

#include "analysis/CResultData.h"

namespace finished_run {

constexpr double kCx = 30.0, kCy = 32.0, kR = 28.0;
constexpr double kWater = 10.0;
constexpr int kSlices = 8;

inline double GroundY(double x) {
    if (x <= 20.0) return 20.0;
    if (x >= 30.0) return 5.0;
    return 20.0 - 1.5 * (x - 20.0);
}
inline double SlipY(double x) { return kCy - std::sqrt(kR * kR - (x - kCx) * (x - kCx)); }
inline double EntryX() { return kCx - std::sqrt(kR * kR - (kCy - 20.0) * (kCy - 20.0)); }
inline double ExitX() { return kCx + std::sqrt(kR * kR - (kCy - 5.0) * (kCy - 5.0)); }

inline CScanArcInfo Trial(int id, double cx, double cy, double fs) {
    CScanArcInfo a;
    a.id = id;
    a.centre = CPntStr(cx, cy);
    a.start = CPntStr(EntryX(), 20.0);
    a.r = std::hypot(cx - a.start.x, cy - a.start.y);
    a.end = CPntStr(cx + std::sqrt(a.r * a.r - (cy - 5.0) * (cy - 5.0)), 5.0);
    a.Fs = fs;
    a.force = 0.0;
    return a;
}

// The residual force passed on from each slice: positive upslope, negative at the toe.
inline const std::vector<double>& SliceDf() {
    static const std::vector<double> dF = {6.0, 14.0, 21.0, 23.5, 19.0, 9.0, 1.0, -5.0};
    return dF;
}

inline void Fill(CResultData& r) {
    r.CalPurpose = 0;
    r.SurfaceOption = 0;
    r.DispCenter = 1;
    r.DispCenValue = 1;
    r.DispArc = 1;
    r.DispCenterLine = 0;
    r.scanArcs.clear();
    int id = 0;
    r.scanArcs.push_back(Trial(id++, kCx, kCy, 1.184));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                r.scanArcs.push_back(Trial(id++, kCx + 3.0 * dx, kCy + 3.0 * dy, 1.184 + 0.15 * (std::abs(dx) + 2 * std::abs(dy))));
    for (size_t i = 0; i < r.scanArcs.size(); ++i) r.scanArcs[i].order = int(i);

    r.sliceLines.clear();
    r.upWaterPolys.clear();
    r.downWaterPolys.clear();
    r.slices.clear();
    const double x0 = EntryX(), x1 = ExitX();
    for (int k = 0; k <= kSlices; ++k) {
        const double x = x0 + (x1 - x0) * k / kSlices;
        CTwoPntInfo line;
        line.id = k;
        line.groundPoint = CPntStr(x, GroundY(x));
        line.slipPoint = CPntStr(x, k == 0 ? 20.0 : k == kSlices ? 5.0 : SlipY(x));
        r.sliceLines.push_back(line);
    }
    for (int k = 0; k < kSlices; ++k) {
        const CTwoPntInfo& a = r.sliceLines[size_t(k)];
        const CTwoPntInfo& b = r.sliceLines[size_t(k) + 1];
        if (a.slipPoint.y < kWater && b.slipPoint.y < kWater) {
            const double topA = std::min(a.groundPoint.y, kWater), topB = std::min(b.groundPoint.y, kWater);
            r.downWaterPolys.emplace(k, std::vector<CPntStr>{a.slipPoint, b.slipPoint, CPntStr(b.slipPoint.x, topB),
                                                             CPntStr(a.slipPoint.x, topA)});
            if (a.groundPoint.y > kWater || b.groundPoint.y > kWater)
                r.upWaterPolys.emplace(k, std::vector<CPntStr>{CPntStr(a.slipPoint.x, topA), CPntStr(b.slipPoint.x, topB),
                                                               b.groundPoint, a.groundPoint});
        } else {
            r.upWaterPolys.emplace(k, std::vector<CPntStr>{a.slipPoint, b.slipPoint, b.groundPoint, a.groundPoint});
        }
        CSliceForceInfo s;
        s.id = k;
        s.dF = SliceDf()[size_t(k)];
        s.dP = s.dF;
        r.slices.push_back(s);
    }

    r.anchorResults.clear();
    CAnchorResultInfo an;
    an.id = 1;
    an.Angle = 195.0;
    an.s = CPntStr(25.0, GroundY(25.0));
    const double rad = an.Angle * 3.14159265358979323846 / 180.0;
    an.e = CPntStr(an.s.x + 20.0 * std::cos(rad), an.s.y + 20.0 * std::sin(rad));
    // The crossing with the slip circle by bisection along the anchor (head inside, tip outside).
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double t = 0.5 * (lo + hi);
        const double x = an.s.x + t * (an.e.x - an.s.x), y = an.s.y + t * (an.e.y - an.s.y);
        (std::hypot(x - kCx, y - kCy) < kR ? lo : hi) = t;
    }
    an.c = CPntStr(an.s.x + lo * (an.e.x - an.s.x), an.s.y + lo * (an.e.y - an.s.y));
    an.m = an.c;
    an.F = 25.0;
    an.TC = 30.0;
    an.PS = 2.0;
    r.anchorResults.push_back(an);

    r.legend.SetRange(1.184, 1.934, false);
    r.SetCritical(0, r.scanArcs[0]);
    r.Status = CALC_DONE;
}

}  // namespace finished_run
