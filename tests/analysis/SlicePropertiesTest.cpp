// Slice properties: weights, water and base strength of every slice from the polygon model, the
// seismic terms, the solvers' records with their numbering from the upslope end, and a circle
// through a homogeneous slope whose factor of safety is checked against Bishop's sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "analysis/CFBSolution.h"
#include "model/CAnchorInfo.h"
#include "model/CDistLoadInfo.h"
#include "model/CMySlide.h"
#include "model/CPlineSurfInfo.h"
#include "model/CPntLoadInfo.h"
#include "model/EngineMath.h"
#include "tests/analysis/HomogeneousSlopeByHand.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

using namespace section_test;

// What the two-layer section gives for the polyline 2 10, 8 4, 12 4, 18 10 (falling and rising
// 1:1, flat at y 4), cut at its crossings with the water table (y 8) and the layer boundary
// (y 6). Worked by hand: a column reaches up to the ground at y 10; above y 8 it weighs γ 18, from
// 8 down to 6 γsat 20 (soil 1 below water), below 6 γsat 21 (soil 2). The sloped slices hold a
// 2 × 2 triangle in the band their base crosses and full 2-m bands above it:
//   [2,4]  triangle above water                    2 × 18                    =  36
//   [4,6]  band above water, triangle in soil 1    4 × 18 + 2 × 20           = 112
//   [6,8]  band, band in soil 1, triangle soil 2   4 × 18 + 4 × 20 + 2 × 21  = 194
//   [8,12] three 4 × 2 bands                       8 × 18 + 8 × 20 + 8 × 21  = 472
// u = wet area × 9.8 / b. The base strength is that of the piece just above the base midpoint.
struct SliceExpect {
    double x0, x1, w, dryArea, wetArea, c, fi;
    double alfSlidingLeft;  // (y right - y left) / b
};
const SliceExpect kTwoLayer[] = {
    {2, 4, 36, 2, 0, 12, 22, -1},   {4, 6, 112, 4, 2, 8, 20, -1}, {6, 8, 194, 4, 6, 20, 28, -1},
    {8, 12, 472, 8, 16, 20, 28, 0}, {12, 14, 194, 4, 6, 20, 28, 1}, {14, 16, 112, 4, 2, 8, 20, 1},
    {16, 18, 36, 2, 0, 12, 22, 1},
};
constexpr int kTwoLayerSlices = 7;
constexpr double kWaterUnitWeight = 9.8;
// Areas come from polygon intersections of exact inputs: agreement to rounding.
constexpr double kAreaTol = 1e-9;
// Boundaries are crossings solved at coordinates near 100: a few units of the last place.
constexpr double kCoordTol = 1e-12;

// The two-layer section with the polyline entered as its slip surface, the polygon model
// prepared, and the slice boundaries cut as the polyline evaluation cuts them.
std::vector<CPntStr> TwoLayerBoundaries(CMySlide& s) {
    EXPECT_TRUE(MakeTwoLayerSection(s));
    EnterPolylineSurface(s, Pts("2 10, 8 4, 12 4, 18 10"));
    EXPECT_TRUE(s.PrepareSlopeGeo());
    std::vector<CPntStr> pts = s.m_surface.SurfacePoint;
    EXPECT_EQ(s.CutSlices(&pts, false), RET_OK);
    return pts;
}

TEST(CalcSliceProperties, TwoLayerSectionWithWaterWorkedByHand) {
    CMySlide s;
    const std::vector<CPntStr> pts = TwoLayerBoundaries(s);
    ASSERT_EQ(pts.size(), kTwoLayerSlices + 1u);

    for (int direction : {0, 1}) {
        for (int analysis : {0, 1}) {
            SCOPED_TRACE("direction " + std::to_string(direction) + ", analysis " +
                         std::to_string(analysis));
            s.m_setting.Direction = static_cast<SlideDirection>(direction);
            s.m_setting.AnalysisMethod = static_cast<StressMethod>(analysis);
            std::vector<CSliceInfo> slices(3);  // stale records must go
            slices[0].w = 99;
            std::vector<CAnchorResultInfo> anchors;
            ASSERT_EQ(s.CalcSliceProperties(pts, CPntStr(), &slices, &anchors, -1.0), RET_OK);
            ASSERT_EQ(slices.size(), static_cast<size_t>(kTwoLayerSlices));
            EXPECT_TRUE(anchors.empty());

            const double sign = direction == 1 ? -1.0 : 1.0;
            for (int k = 0; k < kTwoLayerSlices; ++k) {
                SCOPED_TRACE("slice " + std::to_string(k));
                const SliceExpect& e = kTwoLayer[k];
                const CSliceInfo& sl = slices[k];
                const double b = e.x1 - e.x0;
                EXPECT_EQ(sl.index, k);
                EXPECT_EQ(sl.index2, k);
                EXPECT_NEAR(sl.b, b, kCoordTol);
                EXPECT_NEAR(sl.midX, kShift + (e.x0 + e.x1) / 2, kCoordTol);
                EXPECT_NEAR(sl.alf, sign * e.alfSlidingLeft, kCoordTol);
                EXPECT_NEAR(sl.w, e.w, kAreaTol * 21);
                EXPECT_NEAR(sl.dryArea, e.dryArea, kAreaTol);
                EXPECT_NEAR(sl.wetArea, e.wetArea, kAreaTol);
                EXPECT_NEAR(sl.u, e.wetArea * kWaterUnitWeight / b, kAreaTol * 10);
                EXPECT_EQ(sl.c, e.c);
                EXPECT_EQ(sl.fi, e.fi);
            }

            // The solvers' records run from the upslope end: for a mass sliding toward -x that
            // is the slice with the largest x. The pore force reaches them only in an
            // effective-stress analysis, although u is worked out in both.
            std::vector<CSliceForceInfo> f(1);
            ASSERT_EQ(s.MakeSliceForceInfos(slices, direction, &f), RET_OK);
            ASSERT_EQ(f.size(), static_cast<size_t>(kTwoLayerSlices));
            for (int i = 0; i < kTwoLayerSlices; ++i) {
                SCOPED_TRACE("record " + std::to_string(i));
                const int k = direction == 1 ? i : kTwoLayerSlices - 1 - i;
                const SliceExpect& e = kTwoLayer[k];
                const double b = e.x1 - e.x0;
                const double alf = sign * e.alfSlidingLeft;
                EXPECT_EQ(f[i].id, i);
                EXPECT_NEAR(f[i].w, e.w, kAreaTol * 21);
                EXPECT_NEAR(f[i].b, b, kCoordTol);
                EXPECT_NEAR(f[i].U, analysis == 1 ? e.wetArea * kWaterUnitWeight : 0.0,
                            kAreaTol * 10);
                EXPECT_NEAR(f[i].alf, alf, kCoordTol);
                // 45° slopes; the engine's π differs from the true one by 9e-11.
                EXPECT_NEAR(f[i].dalf, 45.0 * alf, 1e-8);
                EXPECT_NEAR(f[i].dl, b * std::sqrt(1 + alf * alf), 1e-12);
                EXPECT_EQ(f[i].c, e.c);
                EXPECT_EQ(f[i].fi, e.fi);
                // The solver's fields keep their starting values.
                EXPECT_EQ(f[i].psi, 1.0);
                EXPECT_EQ(f[i].m, 1.0);
                EXPECT_EQ(f[i].dFs, 0.0);
            }
        }
    }
}

// A polyline vertex with its own strength gives it to the slices whose base midpoint lies on the
// segment ending at it. The two-layer polyline has vertices at x 2, 8, 12 and 18; its slices'
// midpoints lie at 3, 5, 7 | 10 | 13, 15, 17.
TEST(CalcSliceProperties, PolylineVertexStrength) {
    struct Case {
        const char* name;
        int surfaceType;
        int customVertex;     // vertex given c 5 and fi 10
        size_t vertexCount;   // the first vertices kept in SurfaceInfo
        std::vector<int> customSlices;
    };
    const Case cases[] = {
        {"vertex at 12: the flat segment's slice", 1, 2, 4, {3}},
        {"vertex at 18: the rising segment's slices", 1, 3, 4, {4, 5, 6}},
        {"the first vertex's strength never applies", 1, 0, 4, {}},
        {"slices beyond the last vertex keep the soil's", 1, 2, 3, {3}},
        {"a circular surface ignores the vertices", 0, 2, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        const std::vector<CPntStr> pts = TwoLayerBoundaries(s);
        std::vector<CPlineSurfInfo>& v = s.m_surface.SurfaceInfo;
        v[c.customVertex].bCustom = true;
        v[c.customVertex].c = 5;
        v[c.customVertex].fi = 10;
        v.resize(c.vertexCount);
        s.m_setting.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        std::vector<CSliceInfo> slices;
        ASSERT_EQ(s.CalcSliceProperties(pts, CPntStr(), &slices, nullptr, -1.0), RET_OK);
        for (int k = 0; k < kTwoLayerSlices; ++k) {
            SCOPED_TRACE(k);
            const bool custom =
                std::find(c.customSlices.begin(), c.customSlices.end(), k) != c.customSlices.end();
            EXPECT_EQ(slices[k].c, custom ? 5 : kTwoLayer[k].c);
            EXPECT_EQ(slices[k].fi, custom ? 10 : kTwoLayer[k].fi);
        }
    }
}

// Loads and anchors reach the slices they act on, through the boundaries and the sliding
// direction the trial hands over. Entered on the two-layer section, worked by hand:
// - a point load of 30 kN at (10, 10) pointing 240° (down and toward -x) on the flat slice [8,12]:
//   Pv = 30 sin 60°, Ph = ±15 (positive against the sliding direction), acting 6 above the base;
// - a line load of 10 kPa straight down from x 4 to 8 on the ground: 20 kN on each of [4,6] and
//   [6,8];
// - an anchor from (10, 10) straight down, 10 m long, the last 6 m bonded (from y 4, the flat
//   base, to y 0), all of it in soil 2: bond 80 kPa × 4 m × π × 0.13 m over the pull-out factor
//   2.6, below the tendon's 100 kN; pulling the mass straight down onto the base.
TEST(CalcSliceProperties, LoadsAndAnchorsOnTheirSlices) {
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        CMySlide s;
        std::vector<CPntStr> pts = TwoLayerBoundaries(s);
        s.m_setting.Direction = static_cast<SlideDirection>(direction);
        MessageList msgs;
        CPntLoadInfo point;
        point.x = 10;
        point.y = 10;
        point.load1 = 30;
        point.angle = 240;
        s.m_pntLoad.PntLoadListOrigin[1] = point;
        s.RebasePntLoads(msgs);
        CDistLoadInfo line;
        line.x1 = 4;
        line.y1 = 10;
        line.x2 = 8;
        line.y2 = 10;
        line.load1 = line.load2 = 10;
        line.angle = 270;
        s.m_distLoad.DistLoadListOrigin[1] = line;
        s.RebaseDistLoads(msgs);
        CAnchorInfo anchor;
        anchor.x = 10;
        anchor.y = 10;
        anchor.length = 10;
        anchor.angle = 270;
        anchor.bondLength = 6;
        anchor.diameter = 0.13;
        anchor.tensileCapacity = 100;
        s.m_anchor.AnchorPointOrigin[1] = anchor;
        s.RebaseAnchors(msgs);

        std::vector<CSliceInfo> slices;
        std::vector<CAnchorResultInfo> anchors;
        ASSERT_EQ(s.CalcSliceProperties(pts, CPntStr(), &slices, &anchors, -1.0), RET_OK);

        const double ph = direction == 1 ? 15 : -15;
        // Load and anchor directions turn into radians with the engine's π, 9e-11 short of the
        // true one: the components of these forces move by up to about 1e-8.
        const double loadTol = 1e-7;
        const double expectedPv[kTwoLayerSlices] = {0, 20, 20, 30 * std::sin(kPi / 3), 0, 0, 0};
        for (int k = 0; k < kTwoLayerSlices; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(slices[k].Pv, expectedPv[k], loadTol);
            EXPECT_NEAR(slices[k].Ph, k == 3 ? ph : 0.0, loadTol);
            EXPECT_NEAR(slices[k].MPhn, k == 3 ? ph * 6 : 0.0, loadTol);
            EXPECT_EQ(slices[k].MPhc, 0.0);  // no centre on a polyline
        }

        ASSERT_EQ(anchors.size(), 1u);
        const CAnchorResultInfo& a = anchors[0];
        const double force = 80 * 4 * kPi * 0.13 / 2.6;
        EXPECT_EQ(a.slice, 3);
        EXPECT_NEAR(a.EBL, 4, 1e-9);
        EXPECT_NEAR(a.F, force, 1e-9);
        EXPECT_NEAR(slices[3].AFv, force, loadTol);
        EXPECT_NEAR(slices[3].AFh, 0, loadTol);
        EXPECT_NEAR(slices[3].AFtr, 0, loadTol);
        for (int k : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(slices[k].AFv, 0.0);
    }
}

// Every working term reaches the solver's record of the same name; load and anchor terms are
// set by hand here, as their contributors would add them.
TEST(MakeSliceForceInfos, CopiesEveryWorkingTerm) {
    CMySlide s;
    s.m_setting.AnalysisMethod = STRESS_EFFECTIVE;
    std::vector<CSliceInfo> slices(2);
    double v = 1.0;
    for (CSliceInfo& sl : slices) {
        for (double* field : {&sl.w, &sl.b, &sl.u, &sl.Qv, &sl.Qh, &sl.MQhc, &sl.LQhc, &sl.MQhn,
                              &sl.LQhn, &sl.Pv, &sl.Ph, &sl.MPhc, &sl.LPhc, &sl.MPhn, &sl.LPhn,
                              &sl.AMnc, &sl.AMnn, &sl.AFtr, &sl.AFnr, &sl.AFv, &sl.AFh, &sl.c,
                              &sl.fi, &sl.alf})
            *field = v++;
    }
    std::vector<CSliceForceInfo> f;
    ASSERT_EQ(s.MakeSliceForceInfos(slices, 1, &f), RET_OK);
    ASSERT_EQ(f.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CSliceInfo& a = slices[i];
        const CSliceForceInfo& b = f[i];
        const double pairs[][2] = {
            {a.w, b.w},       {a.b, b.b},       {a.Qv, b.Qv},     {a.Qh, b.Qh},
            {a.MQhc, b.MQhc}, {a.LQhc, b.LQhc}, {a.MQhn, b.MQhn}, {a.LQhn, b.LQhn},
            {a.Pv, b.Pv},     {a.Ph, b.Ph},     {a.MPhc, b.MPhc}, {a.LPhc, b.LPhc},
            {a.MPhn, b.MPhn}, {a.LPhn, b.LPhn}, {a.AMnc, b.AMnc}, {a.AMnn, b.AMnn},
            {a.AFtr, b.AFtr}, {a.AFnr, b.AFnr}, {a.AFv, b.AFv},   {a.AFh, b.AFh},
            {a.c, b.c},       {a.fi, b.fi},     {a.alf, b.alf},   {a.u * a.b, b.U},
        };
        for (const auto& p : pairs) EXPECT_EQ(p[0], p[1]);
    }
}

TEST(CalcSliceSoilAreas, SeismicTermsAndTheirArms) {
    struct Case {
        const char* name;
        int seismic, surfaceType;
        double centreY, R;
        bool aboutCentre;
    };
    const Case cases[] = {
        {"no seismic load: no terms at all", 0, 1, 0, -1, false},
        {"polyline: LQhc keeps the centroid height", 10, 1, 0, -1, false},
        {"circle: arm about the centre over R", 10, 0, 20, 16, true},
        {"circle type without a radius: no terms about a centre", 10, 0, 20, -1, false},
    };
    // Centroid heights of the slice soil: the triangle of [2,4] at (10 + 8 + 10) / 3, the full
    // column of [8,12] from 4 to 10 at 7.
    const struct {
        int k;
        double centroidY, midY, w;
    } slicesToCheck[] = {{0, 28.0 / 3, 9, 36}, {3, 7, 4, 472}};
    const double fh = 0.1, fv = 0.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        const std::vector<CPntStr> pts = TwoLayerBoundaries(s);
        s.m_seismic.seismic = static_cast<SeismicIntensity>(c.seismic);
        s.m_seismic.seismicFh = fh;
        s.m_seismic.seismicFv = fv;
        s.m_setting.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        std::vector<CSliceInfo> slices;
        ASSERT_EQ(s.CalcSliceSoilAreas(pts, Rel(10, c.centreY), &slices, c.R), RET_OK);
        for (const auto& e : slicesToCheck) {
            SCOPED_TRACE(e.k);
            const CSliceInfo& sl = slices[e.k];
            if (c.seismic == 0) {
                for (double t : {sl.Qv, sl.Qh, sl.MQhc, sl.LQhc, sl.MQhn, sl.LQhn}) EXPECT_EQ(t, 0.0);
                continue;
            }
            const double qh = e.w * fh;
            EXPECT_NEAR(sl.Qv, e.w * fv, 1e-9);
            EXPECT_NEAR(sl.Qh, qh, 1e-9);
            EXPECT_NEAR(sl.LQhn, e.centroidY - e.midY, 1e-9);
            EXPECT_NEAR(sl.MQhn, (e.centroidY - e.midY) * qh, 1e-8);
            const double lqhc =
                c.aboutCentre ? (c.centreY - e.centroidY) / c.R : kShift + e.centroidY;
            EXPECT_NEAR(sl.LQhc, lqhc, 1e-9);
            EXPECT_NEAR(sl.MQhc, c.aboutCentre ? lqhc * qh : 0.0, 1e-8);
        }
    }
}

TEST(CalcSliceProperties, FailuresEndTheTrial) {
    struct Case {
        const char* name;
        const char* boundaries;
        CalReturnCode rc;
    };
    // The outline's bottom lies at y 0, the frame's 0.5 below it.
    const Case cases[] = {
        {"a base midpoint below the frame", "2 10, 5 -1, 15 -1, 18 10", RET_SURFACE_OUT_OF_SOIL},
        {"a base midpoint under the section, within the frame", "2 10, 5 -0.3, 15 -0.3, 18 10",
         RET_SURFACE_OUT_OF_SOIL},
        {"a vertical step: a slice of no width", "2 10, 8 4, 8 3, 12 3, 18 10", RET_FAILED},
        {"a base above the ground: a column without soil", "2 11, 18 11", RET_FAILED},
        {"one boundary point", "2 10", RET_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeTwoLayerSection(s));
        ASSERT_TRUE(s.PrepareSlopeGeo());
        std::vector<CSliceInfo> slices;
        std::vector<CAnchorResultInfo> anchors;
        EXPECT_EQ(
            s.CalcSliceProperties(Rel(Pts(c.boundaries)), CPntStr(), &slices, &anchors, -1.0),
            c.rc);
        if (c.boundaries == cases[0].boundaries) {
            // Refused before any soil is looked up: no slice has a weight.
            for (const CSliceInfo& sl : slices) EXPECT_EQ(sl.w, 0.0);
        }
    }
    CMySlide s;
    ASSERT_TRUE(MakeTwoLayerSection(s));
    ASSERT_TRUE(s.PrepareSlopeGeo());
    EXPECT_EQ(s.CalcSliceProperties(Rel(Pts("2 10, 8 4")), CPntStr(), nullptr, nullptr, -1.0),
              RET_FAILED);
    std::vector<CSliceForceInfo> f;
    EXPECT_EQ(s.MakeSliceForceInfos({}, 1, &f), RET_FAILED);
    EXPECT_EQ(s.MakeSliceForceInfos(std::vector<CSliceInfo>(2), 1, nullptr), RET_FAILED);
}

// The pool threads run trials side by side on one model: each must get what it gets alone.
// Circles of several radii about one centre through the three-layer section, sliced serially
// first, then by four threads at once, each taking every trial.
TEST(CalcSliceProperties, ConcurrentTrialsMatchSerialOnes) {
    CMySlide s;
    const CScanArcInfo base = MakeThreeLayerSection(s);
    ASSERT_GT(base.r, 0);
    s.m_seismic.seismic = SEISMIC_7_010G;  // with centroids: one more polygon operation per slice
    s.m_seismic.seismicFh = 0.1;
    ASSERT_TRUE(s.PrepareSlopeGeo());
    auto trial = [&s, &base](int i, std::vector<CSliceForceInfo>& out) {
        CScanArcInfo arc = base;
        arc.r = base.r + 0.5 * i;
        std::vector<CPntStr> pts;
        std::vector<CSliceInfo> slices;
        std::vector<CAnchorResultInfo> anchors;
        out.clear();
        if (s.IntersectArcGround(arc, &pts, ARCSPAN_WIDEST) != RET_OK) return;
        if (s.CutSlices(&pts, true) != RET_OK) return;
        if (s.CalcSliceProperties(pts, arc.centre, &slices, &anchors, arc.r) != RET_OK) return;
        (void)s.MakeSliceForceInfos(slices, s.m_setting.Direction, &out);
    };
    constexpr int kTrials = 8;
    std::vector<std::vector<CSliceForceInfo>> serial(kTrials);
    for (int i = 0; i < kTrials; ++i) trial(i, serial[i]);
    ASSERT_FALSE(serial[0].empty());

    std::vector<std::vector<std::vector<CSliceForceInfo>>> parallel(
        4, std::vector<std::vector<CSliceForceInfo>>(kTrials));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < kTrials; ++k) {
                const int i = (k + 3 * t) % kTrials;  // each thread in its own order
                trial(i, parallel[t][i]);
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < kTrials; ++i) {
            SCOPED_TRACE("thread " + std::to_string(t) + ", trial " + std::to_string(i));
            ASSERT_EQ(parallel[t][i].size(), serial[i].size());
            for (size_t k = 0; k < serial[i].size(); ++k) {
                const CSliceForceInfo &a = parallel[t][i][k], &b = serial[i][k];
                EXPECT_EQ(a.w, b.w);
                EXPECT_EQ(a.b, b.b);
                EXPECT_EQ(a.alf, b.alf);
                EXPECT_EQ(a.c, b.c);
                EXPECT_EQ(a.fi, b.fi);
                EXPECT_EQ(a.MQhc, b.MQhc);
            }
        }
    }
}

// The homogeneous 1:2 slope (γ 19, c 10, φ 25, dry) and the circle of centre (25, 32), radius 24:
// it enters the crest (y 20) at x = 25 - √432 and leaves the flat toe (y 10) at 25 + √92, passing
// under the slope's two vertices (x 10 and 30); its Bishop factor is summed by hand over 30
// slices of equal width (HomogeneousSlopeByHand.h).
TEST(CalcSliceProperties, HomogeneousCircleGivesBishopsFactor) {
    CMySlide s;
    ASSERT_TRUE(MakeHomogeneousSlope(s));
    s.m_setting.SliceNum = 30;  // 30.4 m of chord: slices of about 1 m
    ASSERT_EQ(s.m_setting.Direction, 1);
    ASSERT_TRUE(s.PrepareSlopeGeo());

    CScanArcInfo arc;
    arc.centre = Rel(25, 32);
    arc.r = 24;
    std::vector<CPntStr> pts;
    ASSERT_EQ(s.IntersectArcGround(arc, &pts, ARCSPAN_WIDEST), RET_OK);
    ASSERT_EQ(s.CutSlices(&pts, true), RET_OK);
    ASSERT_EQ(pts.size(), 31u);  // no soil boundary inside the mass: only the 30 slices
    std::vector<CSliceInfo> slices;
    std::vector<CAnchorResultInfo> anchors;
    ASSERT_EQ(s.CalcSliceProperties(pts, arc.centre, &slices, &anchors, arc.r), RET_OK);
    std::vector<CSliceForceInfo> f;
    ASSERT_EQ(s.MakeSliceForceInfos(slices, s.m_setting.Direction, &f), RET_OK);

    std::vector<std::wstring> trace;
    ASSERT_EQ(CFBSolution().SolveBishop(1, f, trace), RET_OK);
    // The solver stops when two Newton steps agree to 1e-4; its last value is far closer.
    const hand_slope::HandSlices h = hand_slope::SliceByHand(25, 32, 24, 30);
    ASSERT_NEAR(h.x1, 25 - std::sqrt(432.0), 1e-12);
    ASSERT_NEAR(h.x2, 25 + std::sqrt(92.0), 1e-12);
    EXPECT_NEAR(f.back().dFs, hand_slope::BishopByHand(h, 10, 25), 1e-6);
}

}  // namespace
