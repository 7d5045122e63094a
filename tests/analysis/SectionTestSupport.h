// Sections built in a CMySlide for the slicing and slice-property tests and their benchmark. The
// data origin is (0, 0), so the relative lists are the entered ones; soil regions are written by
// hand, closed and counter-clockwise, as the region builder leaves them.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "model/CMySlide.h"
#include "model/CScanArcInfo.h"
#include "model/CPolygonInfo.h"
#include "model/CSoilInfo.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/SlopeGeoTestSupport.h"

namespace section_test {

using slopegeo_test::Closed;
using slopegeo_test::Soil;

// The slope surface as entered and relative, its outline, and the sliding direction the
// re-basing derives (1 when the surface falls from its first to its last point).
inline void SetSurface(CMySlide& s, const Line& surface) {
    s.m_ground.OriginPoints = surface;
    s.m_ground.Points = surface;
    s.m_ground.BuildOutline();
    s.m_setting.Direction = surface.front().y > surface.back().y ? 1 : 0;
}

// Lowers the outline's two bottom corners, as a soil line or water table reaching below them does.
inline void SetOutlineBottom(CMySlide& s, double y) {
    s.m_ground.OutlinePoints[1].y = y;
    s.m_ground.OutlinePoints[2].y = y;
}

// The water table as the re-basing leaves it: every segment inside the outline (id 1).
inline void SetWater(CMySlide& s, const Line& water) {
    s.m_water.OriginPoints = water;
    s.m_water.Points = water;
    for (CPntStr& p : s.m_water.Points) p.id = 1;
}

inline void AddRegion(CMySlide& s, int soilKey, const Line& closedOutline) {
    const int id = static_cast<int>(s.m_soilPolygon.m_polygons.size());
    s.m_soilPolygon.m_polygons.push_back(Region(id, soilKey, closedOutline));
}

// Flat ground y = 10 from x = 0 to 20 over a base at y = 0; soil 1 above y = 6, soil 2 below;
// water table at y = 8 (three points, so that it adds slice boundaries). The layer values are
// round so that weights can be worked by hand:
//   soil 1: γ 18, γsat 20, c 12 / 8 below water, φ 22 / 20;
//   soil 2: γ 19, γsat 21, c 25 / 20, φ 30 / 28.
inline void MakeTwoLayerSection(CMySlide& s) {
    SetSurface(s, Pts("0 10, 20 10"));
    SetOutlineBottom(s, 0.0);
    SetWater(s, Pts("0 8, 10 8, 20 8"));
    s.m_soil.SoilList[1] = Soil(18, 20, 12, 22, 8, 20, 50);
    s.m_soil.SoilList[2] = Soil(19, 21, 25, 30, 20, 28, 80);
    AddRegion(s, 1, Closed({CPntStr(0, 6), CPntStr(20, 6), CPntStr(20, 10), CPntStr(0, 10)}));
    AddRegion(s, 2, Closed({CPntStr(0, 0), CPntStr(20, 0), CPntStr(20, 6), CPntStr(0, 6)}));
}

// A 1:2 slope of 10 m: y 20 up to x 10, falling to y 10 at x 30, flat to x 60; one soil
// (γ 19, c 10, φ 25) over the whole body, dry. The mass slides toward +x.
inline void MakeHomogeneousSlope(CMySlide& s) {
    SetSurface(s, Pts("0 20, 10 20, 30 10, 60 10"));
    s.m_soil.SoilList[0] = Soil(19, 19, 10, 25, 10, 25, 50);
    AddRegion(s, 0,
              Closed({CPntStr(0, 5), CPntStr(60, 5), CPntStr(60, 10), CPntStr(30, 10),
                      CPntStr(10, 20), CPntStr(0, 20)}));
}

// The three-layer section of the polygon-model tests (slope from (20, 20) down to (40, 10),
// water table falling from y 16 to 9) in the model, with its trial circle.
inline CScanArcInfo LoadThreeLayerSection(CMySlide& s) {
    const slopegeo_test::ThreeLayerInput in = slopegeo_test::MakeThreeLayerInput();
    SetSurface(s, in.surface);
    SetOutlineBottom(s, 0.0);
    SetWater(s, in.water);
    s.m_soil.SoilList = in.soils;
    s.m_soilPolygon.m_polygons = in.regions;
    CScanArcInfo arc;
    arc.centre = CPntStr(in.cx, in.cy);
    arc.r = std::sqrt(in.r2);
    return arc;
}

}  // namespace section_test
