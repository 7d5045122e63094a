// A three-layer section with a water table and a 30-slice circle through it, prepared as the
// calculation start and the slice property computation prepare them for the polygon model.
// Also the small two-layer section with a lens that the polygon-model tests work by hand. Shared
// by the polygon-model tests, the strip-cut tests and the polygon model's benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"
#include "model/CSlopeGeo.h"
#include "model/CSoilInfo.h"
#include "tests/model/ModelTestSupport.h"

namespace slopegeo_test {

inline Line Closed(std::initializer_list<CPntStr> pts) {
    Line l(pts);
    l.push_back(l.front());
    return l;
}

// The outlines the calculation frame hands to BuildRegions for a frame from x0 to xN between
// bottom and top: above = water points, (xN, top), (x0, top), first water point; below = water
// points, (xN, bottom), (x0, bottom), first water point, reversed. Without a water table: the
// frame rectangle and nothing.
struct FrameOutlines {
    Line above, below;
};
inline FrameOutlines MakeFrameOutlines(double x0, double xN, double bottom, double top,
                                       const Line& water) {
    FrameOutlines f;
    if (water.size() < 2) {
        f.above = {CPntStr(x0, top), CPntStr(x0, bottom), CPntStr(xN, bottom), CPntStr(xN, top),
                   CPntStr(x0, top)};
        return f;
    }
    f.above = water;
    f.above.insert(f.above.end(), {CPntStr(xN, top), CPntStr(x0, top), water.front()});
    f.below = water;
    f.below.insert(f.below.end(), {CPntStr(xN, bottom), CPntStr(x0, bottom), water.front()});
    std::reverse(f.below.begin(), f.below.end());
    return f;
}

// The slice column between base points p and q: up to one metre above the frame top.
inline Line Column(const CPntStr& p, const CPntStr& q, double frameTop) {
    const double top = frameTop + 1.0;
    return {CPntStr(p.x, top), p, q, CPntStr(q.x, top), CPntStr(p.x, top)};
}

// A slice record as the slice property computation hands it to the soil computation.
inline CSliceInfo SliceBetween(const CPntStr& p, const CPntStr& q) {
    CSliceInfo s;
    s.midX = (p.x + q.x) * 0.5;
    s.midY = (p.y + q.y) * 0.5;
    s.b = std::fabs(q.x - p.x);
    return s;
}

// Slope from (20, 20) down to (40, 10) between two flats, 60 m wide and 20 m high; layers below
// y 14 and y 7; a water table from (0, 16) falling to (60, 9).
struct ThreeLayerSection {
    std::map<int, CSoilInfo> soils;
    CSlopeGeo geo;
    double frameTop = 20.5;
    Line bases;  // the circle's slice boundaries on the slip surface, increasing x
    std::vector<Line> columns;
    std::vector<CSliceInfo> slices;  // fresh records with midX, midY and b set
};

inline CSoilInfo Soil(double r, double rsat, double c, double fi, double csat, double fisat,
                      double frbk) {
    CSoilInfo s;
    s.r = r;
    s.rsat = rsat;
    s.c = c;
    s.fi = fi;
    s.csat = csat;
    s.fisat = fisat;
    s.frbk = frbk;
    return s;
}

// Builds the section's polygon model and the 30 slices of the circle centred at (34, 29.4)
// through (12, 20) and (48, 10). False when the model could not be built.
inline bool MakeThreeLayerSection(ThreeLayerSection& t, int sliceCount = 30) {
    t.soils[1] = Soil(18.5, 19.5, 12, 22, 10, 20, 60);
    t.soils[2] = Soil(19.0, 20.0, 20, 26, 16, 24, 80);
    t.soils[3] = Soil(21.0, 22.0, 35, 32, 30, 30, 120);
    const Line body = Closed({CPntStr(0, 0), CPntStr(60, 0), CPntStr(60, 10), CPntStr(40, 10),
                              CPntStr(20, 20), CPntStr(0, 20)});
    const Line water{CPntStr(0, 16), CPntStr(30, 12), CPntStr(45, 9), CPntStr(60, 9)};
    const FrameOutlines f = MakeFrameOutlines(0, 60, -0.5, t.frameTop, water);
    const std::vector<CPolygonInfo> regions{
        Region(0, 1, Closed({CPntStr(0, 14), CPntStr(32, 14), CPntStr(20, 20), CPntStr(0, 20)})),
        Region(1, 2,
               Closed({CPntStr(0, 7), CPntStr(60, 7), CPntStr(60, 10), CPntStr(40, 10),
                       CPntStr(32, 14), CPntStr(0, 14)})),
        Region(2, 3, Closed({CPntStr(0, 0), CPntStr(60, 0), CPntStr(60, 7), CPntStr(0, 7)})),
    };
    t.geo.Clear();
    if (!t.geo.BuildRegions(body, f.above, f.below)) return false;
    if (!t.geo.BuildSoilPieces(regions)) return false;

    const double cx = 34, cy = 29.4, r2 = 22.0 * 22.0 + 9.4 * 9.4;
    t.bases.clear();
    for (int k = 0; k <= sliceCount; ++k) {
        const double x = 12.0 + 36.0 * k / sliceCount;
        t.bases.emplace_back(x, cy - std::sqrt(std::max(0.0, r2 - (x - cx) * (x - cx))));
    }
    t.columns.clear();
    t.slices.clear();
    for (int k = 0; k < sliceCount; ++k) {
        t.columns.push_back(Column(t.bases[k], t.bases[k + 1], t.frameTop));
        t.slices.push_back(SliceBetween(t.bases[k], t.bases[k + 1]));
    }
    return true;
}

// Two layers, 20 m wide: soil 2 from y 0 to 5, soil 1 from 5 to the flat surface at 10, and a lens
// of soil 3 (x 8..10, y 6..8) held as a hole of the upper layer. The optional water table falls
// from (0, 8) to (20, 6). Frame from y -0.5 to 10.5.
struct Layered {
    std::map<int, CSoilInfo> soils;
    CSlopeGeo geo;
    static constexpr double kFrameTop = 10.5;
    static constexpr double kFrameBottom = -0.5;

    explicit Layered(bool water) {
        soils[1] = Soil(18, 20, 10, 20, 8, 18, 60);
        soils[2] = Soil(19, 21, 25, 30, 20, 28, 100);
        soils[3] = Soil(17, 19.5, 5, 25, 4, 22, 40);
        const Line body = Closed({CPntStr(0, 0), CPntStr(20, 0), CPntStr(20, 10), CPntStr(0, 10)});
        const Line table = water ? Line{CPntStr(0, 8), CPntStr(20, 6)} : Line{};
        const FrameOutlines f = MakeFrameOutlines(0, 20, kFrameBottom, kFrameTop, table);
        geo.Clear();
        EXPECT_TRUE(geo.BuildRegions(body, f.above, f.below));
        EXPECT_TRUE(geo.BuildSoilPieces(Regions()));
    }

    static std::vector<CPolygonInfo> Regions() {
        return {
            Region(0, 2, Closed({CPntStr(0, 0), CPntStr(20, 0), CPntStr(20, 5), CPntStr(0, 5)})),
            Region(1, 1, Closed({CPntStr(0, 5), CPntStr(20, 5), CPntStr(20, 10), CPntStr(0, 10)}),
                   {2}),
            Region(2, 3, Closed({CPntStr(8, 6), CPntStr(10, 6), CPntStr(10, 8), CPntStr(8, 8)})),
        };
    }

    // Runs the soil computation of one slice between base points p and q.
    CalReturnCode Slice(const CPntStr& p, const CPntStr& q, CSliceInfo& out,
                        bool centroid = false) const {
        std::vector<CSliceInfo> slices{SliceBetween(p, q)};
        const CalReturnCode rc =
            geo.CalcSliceSoil(0, Column(p, q, kFrameTop), centroid, soils, &slices);
        out = slices[0];
        return rc;
    }
};


}  // namespace slopegeo_test
