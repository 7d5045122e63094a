// Sections for the slicing and slice-property tests and their benchmark, entered as a user enters
// them and made relative by the container's own re-basing, so that outline, soil regions, water
// table and slip surface are what a calculation really meets.
//
// Coordinates: with the first surface point's x and the lower surface end's y in [0, 100) the data
// origin is (-100, -100), so every relative coordinate is the entered one plus kShift. The tests
// write their sections and hand calculations in entered coordinates and shift what they compare.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "model/CMySlide.h"
#include "model/CPlineSurfInfo.h"
#include "model/CScanArcInfo.h"
#include "model/CSoilInfo.h"
#include "model/CSoilPntInfo.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/SlopeGeoTestSupport.h"

namespace section_test {

using slopegeo_test::Soil;

constexpr double kShift = 100.0;

inline CPntStr Rel(double x, double y) { return CPntStr(x + kShift, y + kShift); }
inline Line Rel(const Line& entered) {
    Line out = entered;
    for (CPntStr& p : out) {
        p.x += kShift;
        p.y += kShift;
    }
    return out;
}

// Enters the slope surface, the soil lines and the water table and re-bases the whole section:
// relative lists, outline, sliding direction and soil regions, every region with the smallest
// soil key until SetSoilAt gives it its own. False when the data origin is not (-100, -100), that
// is when the section does not keep to the coordinates above.
inline bool EnterSection(CMySlide& s, const Line& surface, const std::vector<Line>& soilLines = {},
                         const Line& water = {}) {
    s.m_ground.OriginPoints = surface;
    int key = 1;
    for (const Line& line : soilLines) {
        CSoilPntInfo& entered = s.m_soil.SoilPntLists[key];
        entered.id = key++;
        entered.OriginPoints = line;
    }
    s.m_water.OriginPoints = water;
    MessageList msgs;
    s.RebaseAll(msgs);
    return s.m_convert.DataOrigin.x == -kShift && s.m_convert.DataOrigin.y == -kShift;
}

// Gives the soil region that holds the entered point (x, y) the soil `key`. False when no
// region holds it.
inline bool SetSoilAt(CMySlide& s, double x, double y, int key) {
    for (CPolygonInfo& region : s.m_soilPolygon.m_polygons) {
        if (s.m_geoFunc.IsPointInPolygon(region.points, Rel(x, y))) {
            region.idSoil = key;
            return true;
        }
    }
    return false;
}

// A given polyline slip surface as entered (vertices without own strength), re-based and cut to
// its part below the slope surface (m_surface.SurfacePoint).
inline void EnterPolylineSurface(CMySlide& s, const Line& entered) {
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    s.m_surface.SurfaceInfo.clear();
    for (size_t i = 0; i < entered.size(); ++i) {
        CPlineSurfInfo v;
        v.id = static_cast<int>(i);
        v.OriginPoint = entered[i];
        s.m_surface.SurfaceInfo.push_back(v);
    }
    MessageList msgs;
    s.RebaseSurface(msgs);
}

// Flat ground y = 10 from x = 0 to 20; soil 1 above y = 6, soil 2 below down to the outline's
// bottom at y = 0 (a soil line along it lowers the outline there); water table at y = 8, entered
// with three points so that it adds slice boundaries. Round layer values, for hand calculations:
//   soil 1: γ 18, γsat 20, c 12 / 8 below water, φ 22 / 20;
//   soil 2: γ 19, γsat 21, c 25 / 20, φ 30 / 28.
inline bool MakeTwoLayerSection(CMySlide& s) {
    s.m_soil.SoilList[1] = Soil(18, 20, 12, 22, 8, 20, 50);
    s.m_soil.SoilList[2] = Soil(19, 21, 25, 30, 20, 28, 80);
    return EnterSection(s, Pts("0 10, 20 10"), {Pts("0 6, 20 6"), Pts("0 0, 20 0")},
                        Pts("0 8, 10 8, 20 8")) &&
           s.m_soilPolygon.m_polygons.size() == 2 && SetSoilAt(s, 10, 8, 1) &&
           SetSoilAt(s, 10, 3, 2);
}

// A 1:2 slope of 10 m: y 20 up to x 10, falling to y 10 at x 30, flat to x 60; one soil
// (γ 19, c 10, φ 25) in the whole body, dry. The mass slides toward +x.
inline bool MakeHomogeneousSlope(CMySlide& s) {
    s.m_soil.SoilList[0] = Soil(19, 19, 10, 25, 10, 25, 50);
    return EnterSection(s, Pts("0 20, 10 20, 30 10, 60 10")) &&
           s.m_soilPolygon.m_polygons.size() == 1;
}

// The homogeneous slope below with simplified Bishop and the Swedish and Bishop checks, searched
// over a grid of (numX + 1)(numY + 1) centres above the face, radii in steps of 1 m (a calculation
// run's section: 25 trials at the default 4 x 4).
inline bool MakeGridSection(CMySlide& s, int numX = 4, int numY = 4) {
    if (!MakeHomogeneousSlope(s)) return false;
    s.m_setting.SliceNum = 30;
    s.m_setting.Method = CALMETHOD_BISHOP;
    s.m_setting.MethodCheck = CALMETHOD_SWEDISH | CALMETHOD_BISHOP;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.ScanCentreData = true;
    s.m_surface.LBPoint = Rel(18, 28);
    s.m_surface.RTPoint = Rel(30, 40);
    s.m_surface.numX = numX;
    s.m_surface.numY = numY;
    s.m_surface.RadiusStep = 1.0;
    return true;
}

// The three-layer section of the polygon model's benchmark (slope from (20, 20) down to
// (40, 10); layers below y 14 and y 7; water table falling from y 16 to 9; outline bottom y 0)
// with its trial circle, centred at (34, 29.4) through (12, 20) and (48, 10). The circle is
// returned in relative coordinates; its radius is 0 when the section could not be built.
inline CScanArcInfo MakeThreeLayerSection(CMySlide& s) {
    s.m_soil.SoilList[1] = Soil(18.5, 19.5, 12, 22, 10, 20, 60);
    s.m_soil.SoilList[2] = Soil(19.0, 20.0, 20, 26, 16, 24, 80);
    s.m_soil.SoilList[3] = Soil(21.0, 22.0, 35, 32, 30, 30, 120);
    CScanArcInfo arc;
    if (!EnterSection(s, Pts("0 20, 20 20, 40 10, 60 10"),
                      {Pts("0 14, 32 14"), Pts("0 7, 60 7"), Pts("0 0, 60 0")},
                      Pts("0 16, 30 12, 45 9, 60 9")) ||
        !SetSoilAt(s, 10, 17, 1) || !SetSoilAt(s, 10, 10, 2) || !SetSoilAt(s, 10, 3, 3))
        return arc;
    arc.centre = Rel(34, 29.4);
    arc.r = std::sqrt(22.0 * 22.0 + 9.4 * 9.4);
    return arc;
}

}  // namespace section_test
