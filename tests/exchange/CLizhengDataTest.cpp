// The data file's fields and blocks one by one: what each setter writes from the model's values,
// in both directions of the section, and what the block writers make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "exchange/CLizhengData.h"
#include "exchange/LizhengExport.h"
#include "model/CMySlide.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/LizhengFixture.h"
#include "tests/exchange/Wd3Reader.h"

namespace {

using lizheng_fixture::P;

std::map<int, CDistLoadInfo> Loads(const std::vector<CDistLoadInfo>& loads) {
    std::map<int, CDistLoadInfo> m;
    int key = 1;
    for (const CDistLoadInfo& l : loads) m[key++] = l;
    return m;
}

CDistLoadInfo Load(double x1, double y1, double q1, double x2, double y2, double q2, double angle = 270.0) {
    CDistLoadInfo l;
    l.x1 = x1;
    l.y1 = y1;
    l.load1 = q1;
    l.x2 = x2;
    l.y2 = y2;
    l.load2 = q2;
    l.angle = angle;
    return l;
}

std::string Ground(const CLizhengData& d) {
    std::string out;
    d.WriteGround(out);
    return out;
}

// Exports the model into `f`, read back by its counts. A file that is not written or does not
// read is a fatal failure: `f` then holds at most part of a file, whose missing fields a caller
// would index, so callers wrap this in ASSERT_NO_FATAL_FAILURE.
void Export(const CMySlide& s, wd3::File& f, const std::wstring& title = L"t") {
    TempFolder dir;
    const std::filesystem::path path = dir / "t.WD3";
    const LizhengExportResult r = ExportLizheng(s, path, title);
    ASSERT_TRUE(r.written) << Utf8FromWide(r.error);
    std::string why;
    ASSERT_TRUE(wd3::Read(ReadBytes(path), f, why)) << why;
}

// Enters a slope surface and a given circle as a user does (drawing coordinates) and lets the
// model make them relative to its data origin.
void EnterSurfaceAndCircle(CMySlide& s, std::vector<CPntStr> surface, CPntStr centre, double r) {
    s.m_ground.OriginPoints = surface;
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
    s.m_surface.CircleData = CIRCLE_FULL;
    s.m_surface.CentreOriginPoint = centre;
    s.m_surface.Radius = r;
    MessageList msgs;
    s.RebaseAll(msgs);
}

// ---- parameter lines ------------------------------------------------------------------------

TEST(CLizhengData, StartsWithTheFormatsDefaults) {
    const CLizhengData d;
    std::string out;
    d.WriteHeader(out);
    d.WriteParameters(out);
    EXPECT_EQ(out,
              "##WenDing_FZ_V562\n"
              "0,0,0,0.250000,1.000000,1,1,0,0,0,0,1,1.000000,1.000000,1,0,0,0.500000,0\n"
              "0,0,0,0.000000,0.000000,5,0.000000,0.000000,0,1,0,3.000000,0,6,0.000000,1.500000,25\n"
              "0,0,2,10.000000,20.000000,23.000000,-5.000000,4.000000,5.000000,10.000000,1.000000,1.000000,0.500000,"
              "1.000000,25.000000,1\n"
              "-5.000000,0.000000,10.000000,15.000000,1.000000,1.000000,1000.00000,-1000.000000,1.000000,2\n"
              "1.000000,0,1.000000\n"
              "0,1.000000,30.000000,0.500000,1.000000,10.000000,40.000000\n"
              "0,1.000000,1,1,1.000000,1.000000,0,100.000000,50.000000,2,1\n"
              "0.050000,0.100000,0.200000,0.400000,0.400000,0.000000,0.025000,0.050000,0.100000,0.100000\n"
              "0,2.000000,1.000000,1,1\n"
              "0.000010,0.000100,50,0.200000,0\n"
              "1,1,0,0\n"
              "300,0,0,0,5.000000,45.000000,1.000000,1.000000,-5.000000,5.000000,0.000000,20.000000,1,100\n"
              "1.000000,2,1.000000,1.300000,1.000000,0.690000,2.600000,0.500000,15.000000,0.000000,4.000000,0,"
              "1220.000000,0.000000,0,2.000000\n"
              "7,5,0.010000,0\n");
    EXPECT_EQ(d.Field('D', 7), "1000.00000,");
    EXPECT_EQ(d.Field('A', 20), "");
    EXPECT_EQ(d.Field('K', 1), "");
}

// The same circle over a rising and a falling surface: the file's origin is the surface's lower
// end, (100, 50) and (120, 50), so the centre lies 10 m from it and 30 m above it either way.
TEST(CLizhengData, CircleIsMeasuredFromTheLowerEndOfTheSurface) {
    struct Case {
        const char* name;
        std::vector<CPntStr> surface;
        int direction;
    };
    const Case cases[] = {{"rising", {P(100, 50), P(120, 60)}, 0}, {"falling", {P(100, 60), P(120, 50)}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        EnterSurfaceAndCircle(s, c.surface, P(110, 80), 30.0);
        ASSERT_EQ(s.m_setting.Direction, c.direction);
        wd3::File f;
        ASSERT_NO_FATAL_FAILURE(Export(s, f));
        EXPECT_EQ(f.C[3], "10.000000");
        EXPECT_EQ(f.C[4], "30.000000");
        EXPECT_EQ(f.C[5], "30.000000");
    }
}

TEST(CLizhengData, SeismicCodeChoosesTheIntensityAndItsCoefficient) {
    struct Case {
        int code;
        const char* a3;
        int g;  // the G field that takes 4 x the coefficient; 0 none
    };
    const Case cases[] = {{0, "0,", 0},  {10, "2,", 2}, {15, "2,", 2}, {20, "3,", 3},
                          {25, "3,", 3}, {30, "4,", 4}, {35, "0,", 0}};
    const char* defaults[] = {"0.050000,", "0.100000,", "0.200000,", "0.400000,"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CLizhengData d;
        d.SetSeismic(0.0375, c.code);
        EXPECT_EQ(d.Field('A', 3), c.a3);
        for (int g = 1; g <= 4; ++g)
            EXPECT_EQ(d.Field('G', g), g == c.g ? "0.150000," : defaults[g - 1]) << "G" << g;
    }
}

TEST(CLizhengData, SettingsChooseTheCalculationFields) {
    struct Case {
        const char* name;
        int purpose, surfaceType;
        const char *a1, *f1;
    };
    const Case cases[] = {{"circle, Fs", 0, 0, "0,", "3,"},
                          {"polyline, Fs", 0, 1, "1,", "3,"},
                          {"circle, thrust", 1, 0, "1,", "0,"},
                          {"polyline, thrust", 1, 1, "1,", "0,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLizhengData d;
        d.SetSettings(c.purpose, c.surfaceType, 0, 2, 8, 0, 1.25);
        EXPECT_EQ(d.Field('A', 1), c.a1);
        EXPECT_EQ(d.Field('F', 1), c.f1);
        EXPECT_EQ(d.Field('F', 2), "1.250000,");
    }

    const char* search[] = {"2,", "1,", "4,", "0,"};  // given circle, grid, entry and exit, automatic
    for (int mode = 0; mode < 4; ++mode) {
        CLizhengData d;
        d.SetSettings(0, 0, mode, 2, 8, 0, 1.3);
        EXPECT_EQ(d.Field('C', 3), search[mode]) << "search mode " << mode;
    }

    CLizhengData d;
    d.SetSettings(0, 0, 0, 2, 8, 0, 1.3);  // Bishop for circles, implicit transfer for polylines
    EXPECT_EQ(d.Field('A', 6), "1,");
    EXPECT_EQ(d.Field('C', 1), "1,");
    EXPECT_EQ(d.Field('F', 4), "1\n");
    d.SetSettings(0, 0, 0, 1, 4, 1, 1.3);  // Swedish, explicit transfer, effective stresses
    EXPECT_EQ(d.Field('A', 6), "0,");
    EXPECT_EQ(d.Field('C', 1), "0,");
    EXPECT_EQ(d.Field('F', 4), "0\n");
}

TEST(CLizhengData, EntryAndExitRunAlongTheFileInBothDirections) {
    CLizhengData rising;
    rising.SetGround({P(10, 20), P(50, 30)}, 0);
    rising.SetEntryExit(P(12, 20), P(18, 20), P(38, 30), P(46, 30), 0);
    CLizhengData falling;
    falling.SetGround({P(10, 30), P(50, 20)}, 1);
    falling.SetEntryExit(P(14, 30), P(22, 30), P(42, 20), P(48, 20), 1);
    for (const CLizhengData* d : {&rising, &falling}) {
        EXPECT_EQ(d->Field('D', 1), "2.000000,");
        EXPECT_EQ(d->Field('D', 2), "8.000000,");
        EXPECT_EQ(d->Field('D', 3), "28.000000,");
        EXPECT_EQ(d->Field('D', 4), "36.000000,");
    }
}

// The project name and the file title go into the Chinese code page; a character it lacks
// becomes "?".
TEST(CLizhengData, UserTextsOutsideTheChineseCodePageBecomeQuestionMarks) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, false);
    s.m_setting.Name = L"工程😀A";
    wd3::File f;
    ASSERT_NO_FATAL_FAILURE(Export(s, f, L"剖面😀"));
    EXPECT_EQ(f.tail[0], "##Name \xb9\xa4\xb3\xcc?A");
    EXPECT_EQ(f.tail[1], "##ChaXun \xbc\xc6\xcb\xe3\xbc\xf2\xcd\xbc \xc6\xca\xc3\xe6?_WD_FZ_JT.DXF \xc6\xca\xc3\xe6?_WD_FZ.RTF");
    EXPECT_EQ(f.tail[3], "##\xbb\xec\xc4\xfd\xcd\xc1\xb8\xd6\xbd\xee\xbc\xc6\xcb\xe3\xb1\xea\xca\xb6");  // 混凝土钢筋计算标识
}

// ---- slope surface and line loads -----------------------------------------------------------

TEST(CLizhengData, LineLoadIsMeasuredFromTheSegmentStartToItsNearerEnd) {
    struct Case {
        const char* name;
        CDistLoadInfo load;
    };
    const Case cases[] = {{"ends in order", Load(2, 0, 5, 6, 0, 9)}, {"ends reversed", Load(6, 0, 9, 2, 0, 5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLizhengData d;
        const std::vector<CPntStr> surface = {P(0, 0), P(10, 0)};
        d.SetGround(surface, 0);
        d.SetLineLoads(surface, Loads({c.load}), 0);
        EXPECT_EQ(Ground(d), "10.000000,0.000000,1\n2.000000,4.000000,5.000000,9.000000,270.000000,0,3.200000\n");
        EXPECT_TRUE(d.UnwrittenLoadKeys().empty());
    }
}

TEST(CLizhengData, LoadOnTwoSegmentsIsLeftOutAndNamed) {
    CLizhengData d;
    const std::vector<CPntStr> surface = {P(0, 0), P(10, 0), P(20, 5)};
    d.SetGround(surface, 0);
    CDistLoadInfo unplaced = Load(1, 0, 5, 3, 0, 5);
    unplaced.data = 0;
    d.SetLineLoads(surface, Loads({Load(8, 0, 5, 12, 1, 5), Load(12, 1, 5, 14, 2, 5), unplaced}), 0);
    EXPECT_EQ(Ground(d),
              "10.000000,0.000000,0\n"
              "10.000000,5.000000,1\n"
              "2.236068,2.236068,5.000000,5.000000,270.000000,0,3.200000\n");  // sqrt(5) along the slope
    EXPECT_EQ(d.UnwrittenLoadKeys(), std::vector<int>{1});
}

TEST(CLizhengData, ASegmentCarriesTenLoadsAtMost) {
    CLizhengData d;
    const std::vector<CPntStr> surface = {P(0, 0), P(20, 0)};
    d.SetGround(surface, 0);
    std::vector<CDistLoadInfo> loads;
    for (int k = 0; k < 12; ++k) loads.push_back(Load(k, 0, 1, k + 1, 0, 1));
    d.SetLineLoads(surface, Loads(loads), 0);
    const std::string ground = Ground(d);
    EXPECT_EQ(ground.substr(0, ground.find('\n')), "20.000000,0.000000,10");
    EXPECT_EQ(std::count(ground.begin(), ground.end(), '\n'), 11);
    EXPECT_EQ(d.UnwrittenLoadKeys(), (std::vector<int>{11, 12}));
}

// Mirrored, the surface starts at the model's last point and a load's direction a becomes
// 180 - a: straight down stays down.
TEST(CLizhengData, MirroredSurfaceStartsAtTheLowerEnd) {
    const std::vector<CPntStr> surface = {P(0, 10), P(10, 10), P(20, 0)};
    CLizhengData d;
    d.SetGround(surface, 1);
    d.SetLineLoads(surface, Loads({Load(2, 10, 5, 6, 10, 9, 270), Load(1, 10, 5, 3, 10, 5, 300),
                                   Load(4, 10, 5, 5, 10, 5, 0)}),
                   1);
    EXPECT_EQ(d.Field('B', 1), "2,");
    // Segment 2 of the file is the model's first, measured from its right end (10, 10).
    EXPECT_EQ(Ground(d),
              "10.000000,10.000000,0\n"
              "10.000000,0.000000,3\n"
              "4.000000,4.000000,9.000000,5.000000,270.000000,0,3.200000\n"
              "7.000000,2.000000,5.000000,5.000000,240.000000,0,3.200000\n"
              "5.000000,1.000000,5.000000,5.000000,180.000000,0,3.200000\n");
}

TEST(CLizhengData, SurfaceOfOnePointWritesNoSegment) {
    CLizhengData d;
    EXPECT_FALSE(d.SetGround({}, 0));
    EXPECT_EQ(d.Field('B', 1), "0,");
    EXPECT_TRUE(d.SetGround({P(3, 4)}, 0));
    EXPECT_EQ(d.Field('B', 1), "0,");
    EXPECT_EQ(Ground(d), "");
}

// ---- water -----------------------------------------------------------------------------------

TEST(CLizhengData, WaterBlock) {
    const std::string fixed =
        "1.000000,0.500000\n2.000000,0.500000\n3.000000,1.000000\n4.000000,0.500000\n5.000000,0.500000\n"
        "6.000000,1.000000\n";
    {
        SCOPED_TRACE("no water table: six default lines and the six fixed ones");
        CLizhengData d;
        d.SetGround({P(0, 0), P(10, 5)}, 0);
        EXPECT_FALSE(d.SetWater({}, 0));
        EXPECT_EQ(d.Field('B', 2), "0,");
        EXPECT_EQ(d.Field('B', 3), "6,");
        std::string out;
        d.WriteWater(out);
        EXPECT_EQ(out,
                  "1.000000,0.500000\n2.000000,1.000000\n3.000000,1.000000\n4.000000,1.000000\n5.000000,1.000000\n"
                  "6.000000,0.500000\n" + fixed);
    }
    {
        SCOPED_TRACE("mirrored water table, from the file's origin");
        CLizhengData d;
        d.SetGround({P(0, 10), P(20, 2)}, 1);  // origin (20, 2)
        EXPECT_TRUE(d.SetWater({P(0, 8), P(12, 5), P(20, 1)}, 1));
        EXPECT_EQ(d.Field('B', 2), "1,");
        EXPECT_EQ(d.Field('B', 3), "2,");
        EXPECT_EQ(d.Field('B', 5), "-1.000000,");
        std::string out;
        d.WriteWater(out);
        EXPECT_EQ(out, "8.000000,4.000000\n12.000000,3.000000\n" + fixed);
    }
}

// ---- slip polyline ---------------------------------------------------------------------------

CPlineSurfInfo Vertex(double x, double y, bool custom, double c, double fi) {
    CPlineSurfInfo v;
    v.Point = P(x, y);
    v.bCustom = custom;
    v.c = c;
    v.fi = fi;
    return v;
}

// A vertex's own strength belongs to the segment that ends at it. Mirrored, the file runs the
// other way, so each strength moves to the vertex that now ends its segment.
TEST(CLizhengData, SlipPolylineKeepsEachStrengthOnItsSegment) {
    const std::vector<CPlineSurfInfo> v = {Vertex(10, 0, false, 10, 15), Vertex(15, -3, true, 5, 10),
                                           Vertex(25, -3, true, 6, 11), Vertex(30, 2, false, 10, 15)};
    {
        SCOPED_TRACE("rising");
        CLizhengData d;
        d.SetGround({P(0, 5), P(40, 5)}, 0);
        EXPECT_TRUE(d.SetSlipPolyline(v, 0));
        EXPECT_EQ(d.Field('B', 6), "3,");
        EXPECT_EQ(d.Field('B', 7), "10.000000,");
        EXPECT_EQ(d.Field('B', 8), "-5.000000,");
        std::string out;
        d.WriteSlipPolyline(out);
        EXPECT_EQ(out,
                  "5.000000,-3.000000,0.000000,1,5.000000,10.000000,5.000000,10.000000,0\n"
                  "10.000000,0.000000,0.000000,1,6.000000,11.000000,6.000000,11.000000,0\n"
                  "5.000000,5.000000,0.000000,0,10.000000,15.000000,10.000000,15.000000,0\n");
    }
    {
        SCOPED_TRACE("mirrored");
        CLizhengData d;
        d.SetGround({P(0, 5), P(40, 5)}, 1);  // origin (40, 5)
        EXPECT_TRUE(d.SetSlipPolyline(v, 1));
        EXPECT_EQ(d.Field('B', 7), "10.000000,");
        EXPECT_EQ(d.Field('B', 8), "-3.000000,");
        std::string out;
        d.WriteSlipPolyline(out);
        EXPECT_EQ(out,
                  "5.000000,-5.000000,0.000000,0,10.000000,15.000000,10.000000,15.000000,0\n"
                  "10.000000,0.000000,0.000000,1,6.000000,11.000000,6.000000,11.000000,0\n"
                  "5.000000,3.000000,0.000000,1,5.000000,10.000000,5.000000,10.000000,0\n");
    }
}

TEST(CLizhengData, WithoutVerticesTheDefaultPolylineIsWritten) {
    CLizhengData d;
    d.SetGround({P(0, 5), P(40, 5)}, 0);
    d.SetSlipPolyline({Vertex(1, 1, false, 1, 1), Vertex(2, 2, false, 1, 1)}, 0);
    EXPECT_FALSE(d.SetSliceLine({}, 0));
    EXPECT_EQ(d.Field('B', 6), "5,");
    EXPECT_EQ(d.Field('B', 7), "0,");
    EXPECT_EQ(d.Field('B', 8), "0,");
    std::string out;
    d.WriteSlipPolyline(out);
    std::string expected;
    for (int k = 0; k < 5; ++k) expected += "1.000000,2.000000,0.000000,1,10.000000,30.000000,10.000000,30.000000,0\n";
    EXPECT_EQ(out, expected);
}

// ---- anchors ---------------------------------------------------------------------------------

// An anchor angle is taken into [0, 360) first: typed angles are stored as typed, and -20 is
// the same anchor as 340. The file measures it below the horizontal away from the origin.
TEST(CLizhengData, AnchorAngleIsMeasuredBelowTheHorizontal) {
    struct Case {
        const char* name;
        int direction;
        double angle;
        const char* written;
    };
    const Case cases[] = {{"rising, 340", 0, 340, "20.000000,"},    {"rising, -20", 0, -20, "20.000000,"},
                          {"rising, 700", 0, 700, "20.000000,"},    {"mirrored, 200", 1, 200, "20.000000,"},
                          {"mirrored, -160", 1, -160, "20.000000,"}, {"rising, 315", 0, 315, "45.000000,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLizhengData d;
        d.SetGround({P(0, 3), P(20, 13)}, c.direction);
        CAnchorInfo a;
        a.y = 8.0;
        a.angle = c.angle;
        a.data = 1;
        d.SetAnchors({{1, a}}, c.direction);
        EXPECT_EQ(d.Field('B', 9), "1,");
        std::string out;
        d.WriteAnchors(out);
        const std::string head = c.direction == 0 ? "5.000000," : "-5.000000,";
        EXPECT_EQ(out, head + "1.000000,10.000000," + c.written +
                           "100.000000,6.000000,0.130000,40.000000,1,22,1182\n"
                           "1.000000,0.000000,0.000000,0.500000\n0.000000,2100.000000,0.000000\n");
    }
}

TEST(CLizhengData, OnlyFittedAnchorsAreWritten) {
    CLizhengData d;
    d.SetGround({P(0, 0), P(20, 10)}, 0);
    CAnchorInfo fitted, outside, unfitted;
    fitted.data = 1;
    outside.data = 2;
    unfitted.data = 0;
    d.SetAnchors({{1, fitted}, {2, unfitted}, {3, outside}}, 0);
    EXPECT_EQ(d.Field('B', 9), "2,");
    d.SetAnchors({}, 0);
    EXPECT_EQ(d.Field('B', 9), "0,");
}

// ---- soil points and regions -----------------------------------------------------------------

CWorkPntStr Work(double x, double y, bool done = false) {
    CWorkPntStr w;
    w.point = P(x, y);
    w.done = done;
    return w;
}

TEST(CLizhengData, SoilPointOnTheSurfaceTakesTheSurfacePointsId) {
    CLizhengData d;
    d.SetGround({P(0, 10), P(10, 10), P(20, 15)}, 0);
    // 4e-4 and 6e-4 off the surface point (10, 10); CPntStr's equality allows 5e-4.
    const std::map<int, CWorkPntStr> points = {{0, Work(0, 10)},        {1, Work(0, 0)},
                                               {2, Work(20, 0)},        {3, Work(20, 15)},
                                               {4, Work(10.0004, 9.9996)}, {5, Work(10.0006, 10)},
                                               {6, Work(5, 5, true)}};
    CPolygonInfo region;
    region.PointId = {1, 2, 3, 4, 0, 1};
    region.idSoil = 3;
    d.SetSoils(points, {region}, {}, 0);
    EXPECT_EQ(d.Field('J', 1), "3,");
    EXPECT_EQ(d.Field('J', 2), "1,");
    std::string out;
    d.WriteSoils(out);
    const std::string points3 = "0,0.000000,-10.000000\n0,20.000000,-10.000000\n0,10.000600,0.000000\n";
    EXPECT_EQ(out.substr(0, points3.size()), points3);
    EXPECT_NE(out.find("\n1,2,-2,-1,0,0,0,0,0,0\n"), std::string::npos);
    // A region whose soil is not in the table takes the default soil.
    EXPECT_NE(out.find("\n5,18.000000,19.000000,10.000000,15.000000,0.100000,2\n"
                       "0,10.000000,15.000000,35.000000,0.000000,35.000000,0.000000\n"),
              std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 10), "50.000000\n");
}

TEST(CLizhengData, RegionOfMoreThanThreeHundredPointsKeepsItsCountAndTheFirstIds) {
    CLizhengData d;
    d.SetGround({P(0, -10), P(1, -10)}, 0);
    std::map<int, CWorkPntStr> points;
    CPolygonInfo region;
    for (int k = 0; k < 320; ++k) {
        points[k] = Work(k, 0);
        region.PointId.push_back(k);
    }
    region.PointId.push_back(0);
    d.SetSoils(points, {region}, {}, 0);
    std::string out;
    d.WriteSoils(out);
    EXPECT_NE(out.find("\n0,319.000000,10.000000\n320,"), std::string::npos);
    // The 300 slots hold points 1 to 300; the third line of slots ends the format's way.
    EXPECT_NE(out.find("\n21,22,23,24,25,26,27,28,29,30,1,2,22\n"), std::string::npos);
    EXPECT_NE(out.find("\n291,292,293,294,295,296,297,298,299,300\n50.000000\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.find("\n320,")).find("301"), std::string::npos);
}

// ---- what the file carries of the results ----------------------------------------------------

TEST(CLizhengData, FactorOfSafetyOnACircleCarriesTheCriticalCircle) {
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "rising");
        CMySlide s;
        lizheng_fixture::MakeSection(s, mirrored);
        wd3::File f;
        ASSERT_NO_FATAL_FAILURE(Export(s, f));
        // Critical centre (27, 44) r 24.5 from the origin (10, 20); the entered one is (25, 45) r 25.
        EXPECT_EQ(f.C[3], "17.000000");
        EXPECT_EQ(f.C[4], "24.000000");
        EXPECT_EQ(f.C[5], "24.500000");
        EXPECT_EQ(f.B[5], "5");  // no polyline input: the default polyline
    }
}

// With the residual thrust, the entered circle and the critical slip line, taken from the slice
// lines (which run from the upslope end).
TEST(CLizhengData, ThrustOnACircleCarriesTheEnteredCircleAndTheSlipLine) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, false);
    s.m_setting.Purpose = PURPOSE_THRUST;
    const double slip[][2] = {{45, 30}, {35, 22}, {25, 18}, {15, 20}};
    for (const auto& p : slip) {
        CTwoPntInfo line;
        line.slipPoint = P(p[0], p[1]);
        s.m_result.sliceLines.push_back(line);
    }
    wd3::File f;
    ASSERT_NO_FATAL_FAILURE(Export(s, f));
    EXPECT_EQ(f.C[3], "15.000000");
    EXPECT_EQ(f.C[4], "25.000000");
    EXPECT_EQ(f.C[5], "25.000000");
    EXPECT_EQ(f.A[0], "1");
    EXPECT_EQ(f.F[0], "0");
    EXPECT_EQ(f.B[5], "3");
    EXPECT_EQ(f.B[6], "35.000000");
    EXPECT_EQ(f.B[7], "10.000000");
    ASSERT_EQ(f.slip.size(), 3u);
    EXPECT_EQ(f.slip[0], wd3::Split("-10.000000,-8.000000,0.000000,0,10.000000,30.000000,10.000000,30.000000,0"));
    EXPECT_EQ(f.slip[2], wd3::Split("-10.000000,2.000000,0.000000,0,10.000000,30.000000,10.000000,30.000000,0"));

    // Mirrored, the list is reversed and x turned round: the same points from the other end.
    CLizhengData d;
    d.SetGround({P(10, 30), P(50, 20)}, 1);
    EXPECT_TRUE(d.SetSliceLine(s.m_result.sliceLines, 1));
    EXPECT_EQ(d.Field('B', 7), "35.000000,");  // (15, 20) from the origin (50, 20)
    EXPECT_EQ(d.Field('B', 8), "0.000000,");
}

TEST(CLizhengData, PolylineSurfaceCarriesItsVertices) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, false);
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    s.m_surface.SurfaceInfo = {Vertex(15, 20, false, 10, 15), Vertex(25, 16, true, 4, 9), Vertex(45, 30, false, 10, 15)};
    wd3::File f;
    ASSERT_NO_FATAL_FAILURE(Export(s, f));
    EXPECT_EQ(f.A[0], "1");
    EXPECT_EQ(f.F[0], "3");
    EXPECT_EQ(f.B[5], "2");
    EXPECT_EQ(f.B[6], "5.000000");
    EXPECT_EQ(f.B[7], "0.000000");
    ASSERT_EQ(f.slip.size(), 2u);
    EXPECT_EQ(f.slip[0], wd3::Split("10.000000,-4.000000,0.000000,1,4.000000,9.000000,4.000000,9.000000,0"));
}

}  // namespace
