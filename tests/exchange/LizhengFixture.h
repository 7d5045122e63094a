// A small calculated section for the data-file tests, set straight into the model's relative
// lists (as re-basing and a finished run leave them), so that every number of the file can be
// worked out by hand. Metres, relative to the data origin.
//
//   surface   (10,20) (20,20) (35,30) (50,30), rising: direction 0, file origin (10,20)
//   soil line at y 15 across the section; outline bottom at y 10
//   water     (10,18) (35,26) (50,26)
//   loads     1: 38..44 on the crest, 10 -> 20 kPa, 270; 2: 12..15 on the toe, 5 kPa, 300;
//             3: from the toe (18,20) onto the face (26,24), on no single segment;
//             4: not placed (data 0); point loads 1 and 2 placed, 3 not
//   anchors   1: head (27.5,25) at 340; 2: head (32,28) at -20 (as typed), kn 0.6, tip outside
//             (data 2); 3: not fitted (data 0)
//   circles   entered centre (25,45) r 25; critical (27,44) r 24.5; centre range (20,35)-(35,50);
//             entry and exit ranges 12..18 and 38..46
//   seismic   code 15, horizontal coefficient 0.0375
//
// The mirrored form is the same section reflected about x = 30 (x -> 60 - x): the surface falls,
// direction 1, file origin its last point (50,20). A direction a of a load or an anchor becomes
// 180 - a; anchor 2 is given as -160, the same direction as 200.
#pragma once

#include <map>
#include <vector>

#include "model/CMySlide.h"

namespace lizheng_fixture {

inline CPntStr P(double x, double y, int id = -1) {
    CPntStr p(x, y);
    p.id = id;
    return p;
}

inline void MakeSection(CMySlide& s, bool mirrored) {
    auto X = [mirrored](double x) { return mirrored ? 60.0 - x : x; };
    auto M = [&](double x, double y) { return P(X(x), y); };

    CSetting& set = s.m_setting;
    set.Name = L"边坡工程A";
    set.Purpose = PURPOSE_FS;
    set.SurfaceType = SURFACE_CIRCULAR;
    set.GetSurface = SEARCH_CENTRE_GRID;
    set.CMethod = 2;
    set.NMethod = 8;
    set.AnalysisMethod = STRESS_EFFECTIVE;
    set.Fst = 1.3;
    set.Direction = static_cast<SlideDirection>(mirrored ? 1 : 0);

    std::vector<CPntStr> ground = {M(10, 20), M(20, 20), M(35, 30), M(50, 30)};
    std::vector<CPntStr> water = {M(10, 18), M(35, 26), M(50, 26)};
    if (mirrored) {
        ground = {ground.rbegin(), ground.rend()};
        water = {water.rbegin(), water.rend()};
    }
    s.m_ground.Points = ground;
    s.m_water.Points = water;

    auto lineLoad = [&](double x1, double y1, double q1, double x2, double y2, double q2, double angle, int data) {
        CDistLoadInfo l;
        l.x1 = X(x1);
        l.y1 = y1;
        l.load1 = q1;
        l.x2 = X(x2);
        l.y2 = y2;
        l.load2 = q2;
        l.angle = mirrored ? 180.0 - angle : angle;
        l.data = data;
        return l;
    };
    s.m_distLoad.DistLoadList = {{1, lineLoad(38, 30, 10, 44, 30, 20, 270, 1)},
                                 {2, lineLoad(12, 20, 5, 15, 20, 5, 300, 1)},
                                 {3, lineLoad(18, 20, 8, 26, 24, 8, 270, 1)},
                                 {4, lineLoad(40, 30, 8, 42, 30, 8, 270, 0)}};
    CPntLoadInfo pl;
    s.m_pntLoad.PntLoadList = {{1, pl}, {2, pl}, {3, pl}};
    s.m_pntLoad.PntLoadList[3].data = 0;

    auto anchor = [&](double x, double y, double angle, double kn, int data) {
        CAnchorInfo a;
        a.x = X(x);
        a.y = y;
        a.planeSpace = 2.0;
        a.length = 15.0;
        a.angle = angle;
        a.tensileCapacity = 120.0;
        a.bondLength = 8.0;
        a.diameter = 0.13;
        a.kn = kn;
        a.data = data;
        return a;
    };
    s.m_anchor.AnchorPoint = {{1, anchor(27.5, 25, mirrored ? 200 : 340, 0.5, 1)},
                              {2, anchor(32, 28, mirrored ? -160 : -20, 0.6, 2)},
                              {3, anchor(30, 26.6666667, 340, 0.5, 0)}};

    s.m_seismic.seismic = SEISMIC_7_015G;
    s.m_seismic.seismicFh = 0.0375;

    CSurfaceData& surf = s.m_surface;
    surf.CircleData = CIRCLE_FULL;
    surf.CentrePoint = M(25, 45);
    surf.Radius = 25.0;
    surf.ScanCentreData = true;
    surf.LBPoint = P(mirrored ? 25 : 20, 35);
    surf.RTPoint = P(mirrored ? 40 : 35, 50);
    surf.nCircleOutLeft = surf.nCircleOutRight = 1;
    if (!mirrored) {
        surf.LeftPoint1 = P(12, 20);
        surf.LeftPoint2 = P(18, 20);
        surf.RightPoint1 = P(38, 30);
        surf.RightPoint2 = P(46, 30);
    } else {
        surf.LeftPoint1 = P(14, 30);
        surf.LeftPoint2 = P(22, 30);
        surf.RightPoint1 = P(42, 20);
        surf.RightPoint2 = P(48, 20);
    }
    surf.SurfaceInfo.clear();

    CResultData& r = s.m_result;
    r.CalPurpose = 0;
    r.scanArcs.clear();
    CScanArcInfo other;
    other.centre = M(29, 46);
    other.r = 26.0;
    other.Fs = 1.42;
    CScanArcInfo critical;
    critical.id = 1;
    critical.centre = M(27, 44);
    critical.r = 24.5;
    critical.Fs = 1.21;
    r.scanArcs = {other, critical};
    r.SetCritical(1, critical);
    r.Status = CALC_DONE;

    // The point table as the region builder numbers it; key 5 lies 3e-4 off the surface point
    // (20,20), within CPntStr's 5e-4, and key 8 is a rejected (`done`) point.
    const std::vector<CPntStr> keyed = {M(10, 20),           M(10, 10), M(50, 10), M(50, 30), M(35, 30),
                                        M(20.0003, 19.9998), M(10, 15), M(50, 15), M(30, 12)};
    auto& points = s.m_soilPolygon.m_points;
    points.clear();
    for (size_t k = 0; k < keyed.size(); ++k) {
        points[int(k)].point = keyed[k];
        points[int(k)].done = k == 8;
    }
    // Counter-clockwise from the lowest point, closed, as the builder leaves them. Mirroring
    // turns the rings round, so the mirrored ones run through the same keys the other way.
    CPolygonInfo upper, lower;
    upper.id = 0;
    upper.idSoil = 1;
    upper.PointId = mirrored ? std::vector<int>{7, 6, 0, 5, 4, 3, 7} : std::vector<int>{6, 7, 3, 4, 5, 0, 6};
    lower.id = 1;
    lower.idSoil = 7;  // not in the soil table: the default soil
    lower.PointId = mirrored ? std::vector<int>{2, 1, 6, 7, 2} : std::vector<int>{1, 2, 7, 6, 1};
    s.m_soilPolygon.m_polygons = {upper, lower};

    CSoilInfo soil;
    soil.r = 18.5;
    soil.rsat = 19.5;
    soil.c = 12.0;
    soil.fi = 22.0;
    soil.csat = 10.0;
    soil.fisat = 20.0;
    soil.frbk = 60.0;
    s.m_soil.SoilList = {{1, soil}};
}

}  // namespace lizheng_fixture
