// The container's re-basing: the data origin and the relative data of each data set, the bottom
// of the outline lowered by soil lines and water, the chains that keep the anchors and the soil
// regions in step, the soil regions' rebuild, and the view fitted to the section.
#include "model/CMySlide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/RecordingGraphics.h"
#include "tests/RecordedPixels.h"
#include "tests/analysis/FinishedRunFixture.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Every section here is entered at this offset, which is the data origin its surface gives (the
// surface starts at x 1200 and ends lowest at y 500): the expected relative numbers are the
// numbers the tests are written in, and a step that forgets the origin is off by 1100 or 400.
constexpr double kOx = 1100.0;
constexpr double kOy = 400.0;

Line Entered(const Line& relative) { return Shifted(relative, kOx, kOy); }

// Relative surface (100, 120), (110, 120), (130, 100): a crest, then a 45° slope down to the
// right. Its outline is (100,120) (100,95) (130,95) (130,100) (110,120) (100,120); the bottom
// corners, points 1 and 2, lie 5 m below the lowest surface point.
const char* const kSurface = "100 120, 110 120, 130 100";

void EnterSurface(CMySlide& s, const char* relative = kSurface) {
    s.m_ground.OriginPoints = Entered(Pts(relative, true));
}

// A section re-based through the whole chain, with no soil line, water or anchor.
void BuildSurface(CMySlide& s) {
    EnterSurface(s);
    MessageList msgs;
    s.RebaseAll(msgs);
    ASSERT_EQ(s.m_convert.DataOrigin.x, kOx);
    ASSERT_EQ(s.m_convert.DataOrigin.y, kOy);
    ASSERT_EQ(s.m_ground.OutlinePoints.size(), 6u);
}

void AddSoilLine(CMySlide& s, int key, const char* relative) {
    s.m_soil.SoilPntLists[key].OriginPoints = Entered(Pts(relative));
}

double BottomLeftY(const CMySlide& s) { return s.m_ground.OutlinePoints[1].y; }
double BottomRightY(const CMySlide& s) { return s.m_ground.OutlinePoints[2].y; }

// An anchor entered at the relative head (x, y), pointing straight down, `length` long.
CAnchorInfo DownwardAnchor(double x, double y, double length) {
    CAnchorInfo a;
    a.x = x + kOx;
    a.y = y + kOy;
    a.angle = 270.0;
    a.length = length;
    a.bondLength = 4.0;
    return a;
}

// Which region of the rebuilt section contains the relative point, by the regions' own outlines.
int RegionAt(const CMySlide& s, double x, double y) {
    const CGeoFunc geo;
    for (size_t i = 0; i < s.m_soilPolygon.m_polygons.size(); ++i)
        if (geo.IsPointInPolygon(s.m_soilPolygon.m_polygons[i].points, CPntStr(x, y))) return int(i);
    return -1;
}

int SoilAt(const CMySlide& s, double x, double y) {
    const int r = RegionAt(s, x, y);
    return r < 0 ? -100 : s.m_soilPolygon.m_polygons[size_t(r)].idSoil;
}

}  // namespace

// ---- slope surface and data origin ------------------------------------------------------------

// The origin lies on the 100 m grid one step left of the first point and one step below the
// lower of the two end points; the relative points are the entered ones less the origin.
TEST(CMySlideRebase, GroundSetsTheDataOriginAndTheRelativeSurface) {
    struct Case {
        const char* name;
        const char* entered;
        double ox, oy;    // expected data origin
        double rx, ry;    // expected first relative point
        int direction;
    };
    const Case cases[] = {
        {"high left, low right", "1234.5 567.8, 1300 520", 1100, 400, 134.5, 167.8, 1},
        {"first x negative", "-50 10, 30 10", -200, -100, 150, 110, 0},
        {"first x zero, rising", "0 -10, 30 5", -100, -200, 100, 190, 0},
        {"lower end on the right", "0 300, 10 250, 20 199.9", -100, 0, 100, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_convert.DataOrigin.id = 7;
        s.m_setting.Direction = static_cast<SlideDirection>(1 - c.direction);
        s.m_ground.OriginPoints = Pts(c.entered, true);
        s.RebaseGround();
        EXPECT_EQ(s.m_convert.DataOrigin.x, c.ox);
        EXPECT_EQ(s.m_convert.DataOrigin.y, c.oy);
        EXPECT_EQ(s.m_convert.DataOrigin.id, 7);
        ASSERT_EQ(s.m_ground.Points.size(), s.m_ground.OriginPoints.size());
        EXPECT_EQ(s.m_ground.Points[0].x, c.rx);
        EXPECT_EQ(s.m_ground.Points[0].y, c.ry);
        for (size_t i = 0; i < s.m_ground.Points.size(); ++i) EXPECT_EQ(s.m_ground.Points[i].id, int(i));
        EXPECT_EQ(s.m_ground.OutlinePoints.size(), s.m_ground.Points.size() + 3);
        EXPECT_EQ(s.m_setting.Direction, c.direction);
    }
}

// The relative coordinate is rounded to 1e-6, halves upwards: entered values that differ in the
// seventh decimal give the same relative point.
TEST(CMySlideRebase, RelativePointsAreRoundedToAMillionth) {
    CMySlide s;
    s.m_ground.OriginPoints = Pts("1200.0000004 500.0000006, 1300.0000014 500.0000004");
    s.RebaseGround();
    ASSERT_EQ(s.m_convert.DataOrigin.y, 400.0);
    ASSERT_EQ(s.m_ground.Points.size(), 2u);
    EXPECT_EQ(s.m_ground.Points[0].x, 100.0);
    EXPECT_EQ(s.m_ground.Points[0].y, 100.000001);
    EXPECT_EQ(s.m_ground.Points[1].x, 200.000001);
    EXPECT_EQ(s.m_ground.Points[1].y, 100.0);
}

// One entered point moves the origin but makes no relative surface and no outline; none at all
// changes nothing.
TEST(CMySlideRebase, GroundWithFewerThanTwoPoints) {
    CMySlide s;
    BuildSurface(s);
    s.m_ground.OriginPoints = Pts("5 5");
    s.m_setting.Direction = SLIDE_RIGHT;
    s.RebaseGround();
    EXPECT_EQ(s.m_convert.DataOrigin.x, -100.0);
    EXPECT_EQ(s.m_convert.DataOrigin.y, -100.0);
    EXPECT_TRUE(s.m_ground.Points.empty());
    EXPECT_TRUE(s.m_ground.OutlinePoints.empty());
    EXPECT_EQ(s.m_setting.Direction, 1);

    CMySlide t;
    BuildSurface(t);
    const Line relative = t.m_ground.Points;
    t.m_ground.OriginPoints.clear();
    t.RebaseGround();
    EXPECT_EQ(t.m_convert.DataOrigin.x, kOx);
    ExpectSamePoints(t.m_ground.Points, relative);
    EXPECT_EQ(t.m_ground.OutlinePoints.size(), 6u);
}

// ---- soil lines -------------------------------------------------------------------------------

// A soil line lowers both bottom corners to its lowest point when it overlaps the bottom edge
// (x 100 to 130) and reaches below it (y 95); no margin is added.
TEST(CMySlideRebase, SoilLinesLowerTheOutlineBottom) {
    struct Case {
        const char* name;
        const char* line;  // relative
        double bottom;     // expected bottom corners' y
    };
    const Case cases[] = {
        {"lowest point 3 m below the bottom", "90 105, 115 92, 140 104", 92},
        {"ends exactly at the left corner", "80 90, 100 91", 90},
        {"wholly left of the section", "60 80, 99.9 80", 95},
        {"wholly right of the section", "130.1 80, 160 80", 95},
        {"above the bottom", "100 97, 130 96", 95},
        {"one entered point only", "110 50", 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSurface(s);
        AddSoilLine(s, 1, c.line);
        s.RebaseSoilLines();
        EXPECT_DOUBLE_EQ(BottomLeftY(s), c.bottom);
        EXPECT_DOUBLE_EQ(BottomRightY(s), c.bottom);
        // The bottom is the only part of the outline that moves.
        EXPECT_EQ(s.m_ground.OutlinePoints[1].x, 100.0);
        EXPECT_EQ(s.m_ground.OutlinePoints[2].x, 130.0);
    }
}

// Two lines: the deeper one decides, whichever comes first; the relative points are the entered
// ones less the origin.
TEST(CMySlideRebase, SoilLinesAreMadeRelative) {
    CMySlide s;
    BuildSurface(s);
    AddSoilLine(s, 1, "100 93, 130 90");
    AddSoilLine(s, 2, "100 110, 130 94");
    s.RebaseSoilLines();
    ExpectSamePoints(s.m_soil.SoilPntLists.at(1).Points, Pts("100 93, 130 90"));
    ExpectSamePoints(s.m_soil.SoilPntLists.at(2).Points, Pts("100 110, 130 94"));
    EXPECT_EQ(BottomLeftY(s), 90.0);

    // Without a relative surface nothing is derived.
    CMySlide t;
    EnterSurface(t);
    AddSoilLine(t, 1, "100 93, 130 90");
    t.RebaseSoilLines();
    EXPECT_TRUE(t.m_soil.SoilPntLists.at(1).Points.empty());
}

// ---- water table ------------------------------------------------------------------------------

// The water table runs above the slope between its crossings at x 115 and 125: the crossings
// become vertices, and the vertices starting the stretch above the surface get id 0, so that
// stretch is neither drawn nor taken as inside.
TEST(CMySlideRebase, WaterMarksTheStretchAboveTheSurface) {
    CMySlide s;
    BuildSurface(s);
    Line water = Entered(Pts("100 115, 120 115, 130 95"));
    for (CPntStr& p : water) p.id = 7;
    s.m_water.OriginPoints = water;
    s.RebaseWater();
    // Surface y = 230 - x on the slope: crossings at (115, 115) and (125, 105). The last vertex
    // starts no segment; its id is not checked.
    const Line expected = {Pt(1, 100, 115), Pt(0, 115, 115), Pt(0, 120, 115), Pt(1, 125, 105), Pt(-1, 130, 95)};
    ASSERT_EQ(s.m_water.Points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        if (i + 1 < expected.size()) {
            EXPECT_EQ(s.m_water.Points[i].id, expected[i].id);
        }
        EXPECT_NEAR(s.m_water.Points[i].x, expected[i].x, 1e-9);  // crossings computed, not entered
        EXPECT_NEAR(s.m_water.Points[i].y, expected[i].y, 1e-9);
    }
    EXPECT_EQ(BottomLeftY(s), 95.0);  // its lowest point is on the bottom, not below it
}

// The line is cut or continued level to the surface's x range (100 to 130), raised to the
// outside level when that is on, and a line reaching below the bottom takes the bottom down to
// 0.1 below its lowest point.
TEST(CMySlideRebase, WaterIsFittedToTheSurfaceRange) {
    struct Case {
        const char* name;
        const char* water;  // relative, entered
        int outWater;
        double outWH;       // relative outside level
        const char* expected;
        double bottom;
    };
    const Case cases[] = {
        {"shorter: continued level", "105 110, 125 100", 0, 0, "100 110, 105 110, 125 100, 130 100", 95},
        {"longer: cut", "80 110, 140 98", 0, 0, "100 106, 130 100", 95},
        {"outside level raises the low end", "100 110, 130 96", 1, 100, "100 110, 130 100", 95},
        {"below the bottom", "100 110, 130 92", 0, 0, "100 110, 130 92", 91.9},
        {"below the bottom, outside level above", "100 110, 130 92", 1, 96, "100 110, 130 96", 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSurface(s);
        s.m_water.OriginPoints = Entered(Pts(c.water));
        s.m_water.outWater = c.outWater;
        s.m_water.outWHOrigin = c.outWH + kOy;
        s.m_water.outWH = -1.0;
        s.RebaseWater();
        const Line want = Pts(c.expected);
        ASSERT_EQ(s.m_water.Points.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(s.m_water.Points[i].x, want[i].x, 1e-9);  // cut points are computed
            EXPECT_NEAR(s.m_water.Points[i].y, want[i].y, 1e-9);
        }
        EXPECT_EQ(s.m_water.outWH, c.outWater ? c.outWH : -1.0);
        EXPECT_DOUBLE_EQ(BottomLeftY(s), c.bottom);
        EXPECT_DOUBLE_EQ(BottomRightY(s), c.bottom);
    }
}

// Fewer than two entered points leave no relative line and the outside level as it was; two
// equal points give no line either, rather than a one-point "water table".
TEST(CMySlideRebase, WaterWithoutACourse) {
    const char* const lines[] = {"", "110 110", "110 110, 110.0001 110.0002"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        CMySlide s;
        BuildSurface(s);
        s.m_water.Points = Pts("1 1, 2 2");
        s.m_water.OriginPoints = Entered(Pts(line));
        s.m_water.outWater = 1;
        s.m_water.outWHOrigin = 500.0;
        s.m_water.outWH = -1.0;
        s.RebaseWater();
        EXPECT_TRUE(s.m_water.Points.empty());
        EXPECT_EQ(BottomLeftY(s), 95.0);
        if (s.m_water.OriginPoints.size() < 2) {
            EXPECT_EQ(s.m_water.outWH, -1.0);
        }
    }
}

// ---- anchors ----------------------------------------------------------------------------------

// The derived anchors are the entered ones with the head made relative, fitted again from
// scratch (a stale fit is not kept); a tip outside the section is reported and left out.
TEST(CMySlideRebase, AnchorsAreMadeRelativeAndFitted) {
    CMySlide s;
    BuildSurface(s);
    s.m_anchor.AnchorPointOrigin[1] = DownwardAnchor(120, 110, 10);  // tip (120, 100), inside
    s.m_anchor.AnchorPointOrigin[2] = DownwardAnchor(125, 105, 20);  // tip (125, 85), below
    CAnchorInfo stale = DownwardAnchor(0, 0, 1);
    stale.data = 1;
    s.m_anchor.AnchorPoint[1] = stale;
    s.m_anchor.showOutside = false;
    MessageList msgs;
    s.RebaseAnchors(msgs);

    const CAnchorInfo& a = s.m_anchor.AnchorPoint.at(1);
    EXPECT_EQ(a.x, 120.0);
    EXPECT_EQ(a.y, 110.0);
    EXPECT_EQ(a.data, 1);
    EXPECT_EQ(a.end.x, 120.0);
    EXPECT_EQ(a.end.y, 100.0);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(2).data, 2);
    EXPECT_EQ(msgs, MessageList{L">>注意：锚杆2锚固段出界被删除"});
    EXPECT_TRUE(s.m_anchor.showOutside);
    // The entered anchors stay as entered.
    EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(1).x, 120.0 + kOx);
    EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(1).data, 0);
}

// A water table or a soil line lowers the bottom below an anchor's tip: their chains fit the
// anchors again, so the anchor that ended below the old bottom now counts, and rebuild the
// regions on the lowered outline.
TEST(CMySlideRebase, ChainsFitTheAnchorsToTheLoweredBottom) {
    for (bool water : {true, false}) {
        SCOPED_TRACE(water ? "water chain" : "soil-line chain");
        CMySlide s;
        BuildSurface(s);
        s.m_anchor.AnchorPointOrigin[1] = DownwardAnchor(120, 110, 17);  // tip at y 93
        MessageList msgs;
        s.RebaseAnchors(msgs);
        ASSERT_EQ(s.m_anchor.AnchorPoint.at(1).data, 2);
        msgs.clear();

        if (water) {
            s.m_water.OriginPoints = Entered(Pts("100 110, 130 92"));
            s.RebaseWaterChain(msgs);
        } else {
            AddSoilLine(s, 1, "100 100, 130 92");
            s.RebaseSoilLineChain(msgs);
        }
        EXPECT_DOUBLE_EQ(BottomLeftY(s), water ? 91.9 : 92.0);
        EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, 1);
        EXPECT_TRUE(msgs.empty());
        ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), water ? 1u : 2u);
        EXPECT_GE(RegionAt(s, 120, 92.5), 0);
        if (!water) {
            EXPECT_NE(RegionAt(s, 110, 105), RegionAt(s, 101, 95));
        }
    }
}

// Moving the surface moves the data origin: the whole chain makes every data set relative to the
// new origin, not only the surface.
TEST(CMySlideRebase, RebaseAllFollowsAMovedOrigin) {
    CMySlide s;
    BuildSurface(s);
    AddSoilLine(s, 1, "100 105, 130 97");
    s.m_water.OriginPoints = Entered(Pts("100 112, 130 99"));
    s.m_anchor.AnchorPointOrigin[1] = DownwardAnchor(120, 110, 10);
    s.m_surface.CircleData = CIRCLE_FULL;
    s.m_surface.CentreOriginPoint = CPntStr(120 + kOx, 130 + kOy);
    s.m_surface.Radius = 20.0;
    MessageList msgs;
    s.RebaseAll(msgs);

    // The same section drawn 1000 m further right and 200 m higher.
    auto shift = [](Line& l) {
        for (CPntStr& p : l) {
            p.x += 1000.0;
            p.y += 200.0;
        }
    };
    shift(s.m_ground.OriginPoints);
    shift(s.m_soil.SoilPntLists.at(1).OriginPoints);
    shift(s.m_water.OriginPoints);
    s.m_anchor.AnchorPointOrigin.at(1).x += 1000.0;
    s.m_anchor.AnchorPointOrigin.at(1).y += 200.0;
    s.m_surface.CentreOriginPoint.x += 1000.0;
    s.m_surface.CentreOriginPoint.y += 200.0;
    const CPntStr start = s.m_surface.StartPoint;
    ASSERT_TRUE(s.m_surface.bCalArc);
    const Line ground = s.m_ground.Points;
    const Line soil = s.m_soil.SoilPntLists.at(1).Points;
    const Line water = s.m_water.Points;
    s.RebaseAll(msgs);

    EXPECT_EQ(s.m_convert.DataOrigin.x, kOx + 1000.0);
    EXPECT_EQ(s.m_convert.DataOrigin.y, kOy + 200.0);
    ExpectSamePoints(s.m_ground.Points, ground);
    ExpectSamePoints(s.m_soil.SoilPntLists.at(1).Points, soil);
    ExpectSamePoints(s.m_water.Points, water);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).x, 120.0);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, 1);
    EXPECT_EQ(s.m_surface.CentrePoint.x, 120.0);
    EXPECT_EQ(s.m_surface.StartPoint.x, start.x);
    EXPECT_TRUE(s.m_surface.bCalArc);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_TRUE(msgs.empty());
}

// ---- slip-surface input -----------------------------------------------------------------------

// The input of the current surface type is made relative and fitted to the surface. A circle
// about (120, 130) of radius 20 meets the crest y = 120 at x = 120 - sqrt(300) and the slope
// y = 230 - x at (120, 110); a polyline from the crest's start down to the surface's end lies
// wholly below the surface and is kept whole.
TEST(CMySlideRebase, SlipSurfaceInputIsMadeRelativeAndFitted) {
    CMySlide s;
    BuildSurface(s);
    CSurfaceData& f = s.m_surface;
    f.CircleData = CIRCLE_FULL;
    f.CentreOriginPoint = CPntStr(120 + kOx, 130 + kOy);
    f.Radius = 20.0;
    const Line pline = Pts("100 120, 120 100, 130 100", true);
    for (const CPntStr& p : pline) {
        CPlineSurfInfo v;
        v.id = p.id;
        v.OriginPoint = CPntStr(p.x + kOx, p.y + kOy);
        f.SurfaceInfo.push_back(v);
    }

    MessageList msgs;
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
    s.RebaseSurface(msgs);
    EXPECT_EQ(f.CentrePoint.x, 120.0);
    EXPECT_EQ(f.CentrePoint.y, 130.0);
    ASSERT_TRUE(f.bCalArc);
    EXPECT_NEAR(f.StartPoint.x, 120.0 - std::sqrt(300.0), 1e-9);  // crossings computed
    EXPECT_NEAR(f.StartPoint.y, 120.0, 1e-9);
    EXPECT_NEAR(f.EndPoint.x, 120.0, 1e-9);
    EXPECT_NEAR(f.EndPoint.y, 110.0, 1e-9);
    EXPECT_TRUE(f.SurfacePoint.empty());  // not the current type: left alone

    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    s.RebaseSurface(msgs);
    ASSERT_EQ(f.SurfacePoint.size(), 3u);
    for (size_t i = 0; i < pline.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.SurfaceInfo[i].Point.x, pline[i].x);
        EXPECT_EQ(f.SurfaceInfo[i].Point.y, pline[i].y);
        EXPECT_NEAR(f.SurfacePoint[i].x, pline[i].x, 1e-9);
        EXPECT_NEAR(f.SurfacePoint[i].y, pline[i].y, 1e-9);
    }
    EXPECT_TRUE(msgs.empty());

    // Without a relative surface nothing is derived.
    CMySlide t;
    EnterSurface(t);
    t.m_surface.CircleData = CIRCLE_FULL;
    t.m_surface.CentreOriginPoint = CPntStr(120 + kOx, 130 + kOy);
    t.RebaseSurface(msgs);
    EXPECT_EQ(t.m_surface.CentrePoint.x, CPntStr().x);
    EXPECT_FALSE(t.m_surface.bCalArc);
}

// The bottom follows the soil lines and the water as they are now. Raising or deleting what held
// it down lifts it again, to the surface's own depth (95) or to what the other still needs; an
// edit of one never undoes the other's lowering.
TEST(CMySlideRebase, ChainsRaiseTheBottomWhenALineGoes) {
    struct Case {
        const char* name;
        const char* soilBefore;  // relative; empty: no soil line
        const char* waterBefore;
        const char* soilAfter;   // empty: the line deleted
        const char* waterAfter;  // empty: the water table deleted
        bool waterChain;         // the chain the edit runs
        double bottom;
    };
    const Case cases[] = {
        {"deep soil line raised", "100 100, 130 92", "", "100 100, 130 97", "", false, 95.0},
        {"deep soil line deleted, deep water stays", "100 100, 130 92", "100 108, 130 93", "", "100 108, 130 93",
         false, 92.9},
        {"deep water deleted, deep soil line stays", "100 100, 130 92", "100 108, 130 91", "100 100, 130 92", "",
         true, 92.0},
        {"soil line edited under deep water", "100 100, 130 97", "100 108, 130 91", "100 101, 130 97",
         "100 108, 130 91", false, 90.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        EnterSurface(s);
        if (*c.soilBefore) AddSoilLine(s, 1, c.soilBefore);
        if (*c.waterBefore) s.m_water.OriginPoints = Entered(Pts(c.waterBefore));
        MessageList msgs;
        s.RebaseAll(msgs);
        ASSERT_LT(BottomLeftY(s), 95.0);

        s.m_soil.SoilPntLists.clear();
        if (*c.soilAfter) AddSoilLine(s, 1, c.soilAfter);
        s.m_water.OriginPoints.clear();
        if (*c.waterAfter) s.m_water.OriginPoints = Entered(Pts(c.waterAfter));
        if (c.waterChain) s.RebaseWaterChain(msgs);
        else s.RebaseSoilLineChain(msgs);
        EXPECT_NEAR(BottomLeftY(s), c.bottom, 1e-9);
        EXPECT_NEAR(BottomRightY(s), c.bottom, 1e-9);
    }

    // The anchor that only the deep line's bottom held inside is reported when the line goes.
    CMySlide s;
    EnterSurface(s);
    AddSoilLine(s, 1, "100 100, 130 92");
    s.m_anchor.AnchorPointOrigin[1] = DownwardAnchor(120, 110, 17);  // tip at y 93
    MessageList msgs;
    s.RebaseAll(msgs);
    ASSERT_EQ(s.m_anchor.AnchorPoint.at(1).data, 1);
    msgs.clear();
    s.m_soil.SoilPntLists.clear();
    s.RebaseSoilLineChain(msgs);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, 2);
    EXPECT_EQ(msgs, MessageList{L">>注意：锚杆1锚固段出界被删除"});
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 1u);
}

// ---- soil regions -----------------------------------------------------------------------------

// The rebuilt regions inherit the soils of the regions they overlap; a region whose soil is gone
// from the table, or that overlaps no old region, takes the smallest soil key.
TEST(CMySlideRebase, RebuiltRegionsKeepTheirSoils) {
    CMySlide s;
    BuildSurface(s);
    s.m_soil.SoilList[3] = CSoilInfo();
    s.m_soil.SoilList[5] = CSoilInfo();
    AddSoilLine(s, 1, "100 105, 130 97");
    MessageList msgs;
    s.RebaseSoilLineChain(msgs);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    // New regions over nothing old: the smallest key.
    EXPECT_EQ(SoilAt(s, 110, 110), 0);
    EXPECT_EQ(SoilAt(s, 110, 96), 0);
    s.m_soilPolygon.m_polygons[size_t(RegionAt(s, 110, 110))].idSoil = 3;
    s.m_soilPolygon.m_polygons[size_t(RegionAt(s, 110, 96))].idSoil = 5;

    // A third layer: the upper and lower parts keep their soils, the new middle one takes the
    // soil of the region it was part of.
    AddSoilLine(s, 2, "100 100, 130 96.5");
    s.RebaseSoilLineChain(msgs);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 3u);
    EXPECT_EQ(SoilAt(s, 110, 110), 3);
    EXPECT_EQ(SoilAt(s, 101, 102), 5);
    EXPECT_EQ(SoilAt(s, 110, 96), 5);
    EXPECT_TRUE(s.m_soilPolygon.m_oldPolygons.empty());

    // Soil 5 deleted: its regions take the smallest remaining key, 0.
    s.m_soil.SoilList.erase(5);
    s.RebuildSoilPolygons(msgs);
    EXPECT_EQ(SoilAt(s, 110, 110), 3);
    EXPECT_EQ(SoilAt(s, 110, 96), 0);
    EXPECT_EQ(SoilAt(s, 101, 102), 0);

    // With no soil at all the regions keep their ids.
    s.m_soil.SoilList.clear();
    s.RebuildSoilPolygons(msgs);
    EXPECT_EQ(SoilAt(s, 110, 110), 3);
    EXPECT_TRUE(msgs.empty());
}

// Soil lines that cross each other are cut at the crossing before the regions are built: two
// crossing lines divide the section into four regions, and the crossing is a vertex of both.
TEST(CMySlideRebase, CrossingSoilLinesAreSplit) {
    CMySlide s;
    BuildSurface(s);
    AddSoilLine(s, 1, "100 110, 130 96");
    AddSoilLine(s, 2, "100 96, 130 100");
    MessageList msgs;
    s.RebaseSoilLineChain(msgs);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 4u);
    // y = 110 - 14 t and y = 96 + 4 t meet at t = 7/9.
    const double x = 100.0 + 30.0 * 7.0 / 9.0, y = 96.0 + 28.0 / 9.0;
    for (int key : {1, 2}) {
        SCOPED_TRACE(key);
        const Line& p = s.m_soil.SoilPntLists.at(key).Points;
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[1].x, x, 1e-9);  // the crossing, computed
        EXPECT_NEAR(p[1].y, y, 1e-9);
    }
    EXPECT_TRUE(msgs.empty());
}

// Without an outline there are no regions; the regions they were are kept to hand their soils on
// to the regions of a later rebuild.
TEST(CMySlideRebase, NoOutlineNoRegions) {
    CMySlide s;
    BuildSurface(s);
    AddSoilLine(s, 1, "100 105, 130 97");
    MessageList msgs;
    s.RebaseSoilLineChain(msgs);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    s.m_soilPolygon.m_polygons[size_t(RegionAt(s, 110, 96))].idSoil = 9;
    s.m_soil.SoilList[9] = CSoilInfo();

    s.m_ground.OutlinePoints.clear();
    s.RebuildSoilPolygons(msgs);
    EXPECT_TRUE(s.m_soilPolygon.m_polygons.empty());
    EXPECT_TRUE(s.m_soilPolygon.m_outline.empty());
    EXPECT_EQ(s.m_soilPolygon.m_oldPolygons.size(), 2u);

    s.RebaseAll(msgs);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_EQ(SoilAt(s, 110, 96), 9);
    EXPECT_TRUE(msgs.empty());
}

// A line crossing another 0.2 mm beside that line's vertex is cut by the lines' own splitting
// only on its own side (the point counts as the vertex there), so the region builder still has
// to cut the other: with no pass allowed it stops with that crossing left, and the rebuild warns.
TEST(CMySlideRebase, CrossingsLeftByTheBuilderAreReported) {
    for (int passes : {0, CSoilPolygon::kMaxSplitPasses}) {
        SCOPED_TRACE(passes);
        CMySlide s;
        BuildSurface(s);
        AddSoilLine(s, 1, "100 100, 115 100, 130 100");
        AddSoilLine(s, 2, "115.0002 112, 115.0002 96");
        s.RebaseSoilLines();
        MessageList msgs;
        s.RebuildSoilPolygons(msgs, passes);
        if (passes == 0) {
            EXPECT_EQ(msgs, MessageList{L">>注意：地层线存在未处理的交叉，地层分区可能有误，请检查"});
        } else {
            EXPECT_TRUE(msgs.empty());
        }
        EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    }
}

// ---- view fitting -----------------------------------------------------------------------------

// Surface (0, 10), (10, 10), (20, 0): outline bottom at -5, extents from (-10, -5) to (35, 17.5);
// in a 300 by 500 view the width decides: 45 m over 260 pixels.
TEST(CMySlideZoomAll, FitsTheSectionIntoTheView) {
    CMySlide s;
    s.m_ground.Points = Pts("0 10, 10 10, 20 0", true);
    s.m_ground.BuildOutline();
    s.m_convert.Screen = {300, 500};
    s.ZoomAll();
    const CConvert& c = s.m_convert;
    EXPECT_EQ(c.LBDraw.x, -10.0);
    EXPECT_EQ(c.LBDraw.y, -5.0);
    EXPECT_EQ(c.LBDraw.id, 4);  // the bottom-left corner's
    EXPECT_EQ(c.RTDraw.x, 35.0);
    EXPECT_EQ(c.RTDraw.y, 17.5);
    EXPECT_EQ(c.RTDraw.id, 2);  // the last surface point's
    const double s0 = 45.0 / 260.0;  // 0.1730769…
    EXPECT_DOUBLE_EQ(c.blc, s0);
    EXPECT_DOUBLE_EQ(c.blcFull, s0);
    EXPECT_DOUBLE_EQ(c.Start.x, -10.0 - 40.0 * s0);  // -16.9230769…
    EXPECT_DOUBLE_EQ(c.Start.y, -5.0 - 40.0 * s0);   // -11.9230769…

    // A wide, low view: the height decides (22.5 m over 60 pixels).
    s.m_convert.Screen = {2000, 100};
    s.ZoomAll();
    EXPECT_DOUBLE_EQ(c.blc, 22.5 / 60.0);
}

// A side of 40 pixels or less leaves only the other side's scale; with neither, or extents of
// no size, the scale and the view's corner stay as they were.
TEST(CMySlideZoomAll, TinyWindowsAndEmptyExtents) {
    struct Case {
        const char* name;
        int w, h;
        bool outline;    // build the outline of the surface above
        double rtx, rty; // drawing extents' upper-right corner when there is no outline
        double blc;      // expected; 0.5 = unchanged
    };
    const Case cases[] = {
        {"narrow: the height decides", 30, 500, true, 0, 0, 22.5 / 460.0},
        {"exactly 40 wide", 40, 500, true, 0, 0, 22.5 / 460.0},
        {"flat: the width decides", 300, 40, true, 0, 0, 45.0 / 260.0},
        {"both 40 or less", 40, 12, true, 0, 0, 0.5},
        {"no outline, extents of no size", 300, 500, false, 0, 0, 0.5},
        {"no outline, extents upside down", 300, 500, false, -10, -10, 0.5},
        {"no outline, extents not a number", 300, 500, false, std::nan(""), 5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        if (c.outline) {
            s.m_ground.Points = Pts("0 10, 10 10, 20 0", true);
            s.m_ground.BuildOutline();
        }
        CConvert& v = s.m_convert;
        v.Screen = {c.w, c.h};
        v.blc = 0.5;
        v.blcFull = 0.5;
        v.Start = {3.0, 4.0};
        v.LBDraw = CPntStr(0, 0);
        v.RTDraw = CPntStr(c.rtx, c.rty);
        s.ZoomAll();
        EXPECT_DOUBLE_EQ(v.blc, c.blc);
        EXPECT_DOUBLE_EQ(v.blcFull, c.blc);
        if (c.blc == 0.5) {
            EXPECT_EQ(v.Start.x, 3.0);
            EXPECT_EQ(v.Start.y, 4.0);
        } else {
            EXPECT_DOUBLE_EQ(v.Start.x, v.LBDraw.x - 40.0 * c.blc);
        }
    }
}

// Everything the view draws fits after zoom-all, not just the section: each item's points land
// inside the window, and an item that is not drawn in the current state does not widen the view.
// Surface (0, 10), (10, 10), (20, 0): the section's own box is (-10, -5) to (35, 17.5).
TEST(CMySlideZoomAll, TakesInEverythingTheViewDraws) {
    struct Case {
        const char* name;
        std::function<void(CMySlide&)> add;
        Line mustShow;    // relative points that must land inside the window
        bool grows;       // false: the section's own box stays as it was
    };
    auto grid = [](CMySlide& s, const char* lb, const char* rt) {
        s.m_surface.ScanCentreData = 1;
        s.m_surface.LBPoint = Pts(lb).front();
        s.m_surface.RTPoint = Pts(rt).front();
    };
    const Case cases[] = {
        {"centre grid below the section",
         [&](CMySlide& s) { s.m_setting.GetSurface = SEARCH_CENTRE_GRID; grid(s, "5 -30", "15 -20"); },
         Pts("5 -30, 15 -20, 15 -30, 5 -20"), true},
        {"old document's grid above and right of the section",
         [&](CMySlide& s) { s.m_setting.GetSurface = SEARCH_CENTRE_GRID; grid(s, "20 30", "60 60"); },
         Pts("20 30, 60 60"), true},
        {"grid kept while another search is chosen is not drawn",
         [&](CMySlide& s) { s.m_setting.GetSurface = SEARCH_ENTRY_EXIT; grid(s, "5 -30", "15 -20"); },
         {}, false},
        // Centre (10, 20), r 30, entry (-14, 2), exit (34, 2): the lower arc reaches y -10; its
        // upper half (top at y 50) is not drawn.
        {"given circle: its centre and the bottom of its arc",
         [](CMySlide& s) {
             s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
             CSurfaceData& f = s.m_surface;
             f.bCalArc = true;
             f.CentrePoint = CPntStr(10, 20);
             f.Radius = 30;
             f.StartPoint = CPntStr(-14, 2);
             f.EndPoint = CPntStr(34, 2);
         },
         Pts("10 20, 10 -10, -14 2, 34 2"), true},
        {"polyline slip surface below the section",
         [](CMySlide& s) {
             s.m_setting.SurfaceType = SURFACE_POLYLINE;
             s.m_surface.SurfacePoint = Pts("-20 10, 10 -25, 40 0");
         },
         Pts("-20 10, 10 -25, 40 0"), true},
        {"entry and exit ranges left of the section",
         [](CMySlide& s) {
             s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
             s.m_surface.LeftSet = Pts("-25 10, -15 10");
             s.m_surface.RightDivisionSet = Pts("45 0");
         },
         Pts("-25 10, 45 0"), true},
        {"point load's tail high above the crest",
         [](CMySlide& s) {
             CLoadArrow a;
             a.from = CPntStr(5, 40);
             a.to = CPntStr(5, 10);
             s.m_pntLoad.DrawArrow.push_back(a);
         },
         Pts("5 40, 5 10"), true},
        {"line load's diagram right of the section",
         [](CMySlide& s) {
             CLoadArrow a;
             a.from = CPntStr(40, 12);
             a.to = CPntStr(50, 25);
             s.m_distLoad.DrawSideArrow.push_back(a);
         },
         Pts("40 12, 50 25"), true},
        {"anchor's tip deep below the toe",
         [](CMySlide& s) {
             CAnchorInfo& a = s.m_anchor.AnchorPoint[1];
             a.data = 1;
             a.start = CPntStr(15, 5);
             a.end = CPntStr(45, -25);
         },
         Pts("15 5, 45 -25"), true},
        {"anchor not fitted yet is not drawn",
         [](CMySlide& s) {
             CAnchorInfo& a = s.m_anchor.AnchorPoint[1];
             a.data = 0;
             a.start = CPntStr(15, 5);
             a.end = CPntStr(45, -25);
         },
         {}, false},
        {"anchor ending outside the section: shown once as a notice",
         [](CMySlide& s) {
             CAnchorInfo& a = s.m_anchor.AnchorPoint[1];
             a.data = 2;
             a.start = CPntStr(-870, 10);
             a.end = CPntStr(-880, 5);
         },
         {}, false},
        // The running trial: centre (10, 45), r 45, arc from (-17, 9) to (37, 9) whose lowest
        // point is (10, 0).
        {"running trial's centre far above",
         [](CMySlide& s) {
             CScanArcInfo a;
             a.centre = CPntStr(10, 45);
             a.r = 45;
             a.start = CPntStr(-17, 9);
             a.end = CPntStr(37, 9);
             s.m_result.Status = CALC_RUNNING;
             s.m_result.SetCritical(0, a);
         },
         Pts("10 45, -17 9, 37 9"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_ground.Points = Pts("0 10, 10 10, 20 0", true);
        s.m_ground.OriginPoints = s.m_ground.Points;
        s.m_ground.BuildOutline();
        s.m_setting.SurfaceType = SURFACE_CIRCULAR;
        c.add(s);
        CConvert& v = s.m_convert;
        v.Screen = {300, 500};
        s.ZoomAll();
        if (!c.grows) {
            EXPECT_EQ(v.LBDraw.x, -10.0);
            EXPECT_EQ(v.LBDraw.y, -5.0);
            EXPECT_EQ(v.RTDraw.x, 35.0);
            EXPECT_EQ(v.RTDraw.y, 17.5);
            continue;
        }
        Line all = c.mustShow;
        for (const CPntStr& p : s.m_ground.OutlinePoints) all.push_back(p);
        for (const CPntStr& p : all) {
            SCOPED_TRACE(::testing::Message() << "point " << p.x << ", " << p.y);
            EXPECT_GT(v.ViewX(p.x), 0.0);
            EXPECT_LT(v.ViewX(p.x), 300.0);
            EXPECT_GT(v.ViewY(p.y), 0.0);
            EXPECT_LT(v.ViewY(p.y), 500.0);
        }
    }
}

// The upper half of a given circle is not drawn, so it does not enlarge the view: only the arc
// below (lowest at y -10) and the centre count.
TEST(CMySlideZoomAll, GivenCircleCountsOnlyItsDrawnArc) {
    CMySlide s;
    s.m_ground.Points = Pts("0 10, 10 10, 20 0", true);
    s.m_ground.OriginPoints = s.m_ground.Points;
    s.m_ground.BuildOutline();
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
    CSurfaceData& f = s.m_surface;
    f.bCalArc = true;
    f.CentrePoint = CPntStr(10, 20);
    f.Radius = 30;
    f.StartPoint = CPntStr(-14, 2);
    f.EndPoint = CPntStr(34, 2);
    s.m_convert.Screen = {300, 500};
    s.ZoomAll();
    const CConvert& v = s.m_convert;
    // The grown box runs from x -14 (the entry) to 35 (the section's right margin), y -10 (the
    // arc's lowest point) to 20 (the centre); each side that grew gets a twentieth more.
    EXPECT_DOUBLE_EQ(v.LBDraw.x, -14.0 - 49.0 * 0.05);
    EXPECT_DOUBLE_EQ(v.LBDraw.y, -10.0 - 30.0 * 0.05);
    EXPECT_DOUBLE_EQ(v.RTDraw.x, 35.0);
    EXPECT_DOUBLE_EQ(v.RTDraw.y, 20.0 + 30.0 * 0.05);  // not the circle's top at 50
    EXPECT_DOUBLE_EQ(v.Start.y, v.LBDraw.y - 40.0 * v.blc);
}

namespace {

// The finished run's section (surface 0 20, 20 20, 30 5, 50 5, bottom at 0) with three soils in
// the legend and the run's results; in the query state both legends show, in the input state the
// soil legend alone.
void LegendSection(CMySlide& s, int displayState) {
    s.m_ground.Points = Pts("0 20, 20 20, 30 5, 50 5", true);
    s.m_ground.OriginPoints = s.m_ground.Points;
    s.m_ground.BuildOutline();
    s.m_ground.drawFrame = true;
    s.m_soil.SoilList.clear();
    const wchar_t* names[] = {L"粉质黏土", L"强风化泥岩", L"中风化泥岩"};
    for (int k = 0; k < 3; ++k) {
        CSoilInfo soil;
        soil.name = names[k];
        soil.order = k;
        s.m_soil.SoilList[k + 1] = soil;
    }
    s.m_soil.drawSoilLegend = true;
    s.m_soil.showSoilLine = false;
    s.m_setting.GetSurface = SEARCH_AUTOMATIC;  // no search input is drawn
    finished_run::Fill(s.m_result);
    s.m_displayState = displayState;
}

// What the section picture shows at fixed pixels (the legends) and what it shows of the section
// itself (surface, axis frame with its labels, the trial centres and the critical circle's value
// in the query state), each call's pixels as drawn in the current view.
struct DrawnParts {
    std::vector<PixelRect> legends, section;
};

DrawnParts PictureParts(CMySlide& s) {
    const CConvert& c = s.m_convert;
    RecordingGraphics soil, result, ground;
    s.m_soil.Draw(soil, c);
    // The result drawing places its legend 200 pixels left of the view's right edge.
    if (s.m_displayState == DISP_QUERY) s.m_result.legend.Draw(result, float(c.Screen.w) - 200.0f, c.Screen.h);
    s.m_ground.Draw(ground, c);
    DrawnParts d;
    for (const RecordingGraphics* g : {&soil, &result})
        for (const PixelRect& r : CoveredByAll(*g)) d.legends.push_back(r);
    d.section = CoveredByAll(ground);
    for (const CPntStr& p : s.m_ground.OutlinePoints) d.section.push_back({c.ViewX(p.x), c.ViewY(p.y), c.ViewX(p.x), c.ViewY(p.y)});
    if (s.m_displayState == DISP_QUERY)
        for (const CScanArcInfo& a : s.m_result.scanArcs)
            d.section.push_back({c.ViewX(a.centre.x), c.ViewY(a.centre.y), c.ViewX(a.centre.x), c.ViewY(a.centre.y)});
    return d;
}

bool AnyOverlap(const DrawnParts& d) {
    for (const PixelRect& l : d.legends)
        for (const PixelRect& p : d.section)
            if (l.Overlaps(p)) return true;  // a point counts when it lies inside
    return false;
}

}  // namespace

// A low view (the section window left beside a tall output pane) or a narrow one: the fit alone
// puts a legend over the section; measured, zoom to all moves the section clear of both legends
// at their pixel sizes, keeps it and its frame inside the view and never zooms closer than the
// fit alone.
TEST(CMySlideZoomAll, LeavesTheLegendsTheirRoomInALowView) {
    struct Case {
        const char* name;
        int w, h;
        int displayState;
    };
    const Case cases[] = {
        {"low and wide, both legends", 1000, 295, DISP_QUERY},
        {"low and wide, soil legend only", 1000, 295, DISP_CALC},
        {"low, half as wide", 640, 295, DISP_QUERY},
        {"narrow: the result legend reaches down to the section", 460, 420, DISP_QUERY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        LegendSection(s, c.displayState);
        s.m_convert.Screen = {c.w, c.h};
        s.ZoomAll();
        const double fitScale = s.m_convert.blc;
        ASSERT_TRUE(AnyOverlap(PictureParts(s)));  // the case shows the fault

        RecordingGraphics measure;
        s.ZoomAll(&measure);
        EXPECT_TRUE(measure.Calls().empty());  // measured, not drawn
        const DrawnParts d = PictureParts(s);
        EXPECT_FALSE(AnyOverlap(d));
        for (const PixelRect& r : d.section) EXPECT_TRUE(r.Inside(c.w, c.h)) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
        for (const PixelRect& r : d.legends) EXPECT_TRUE(r.Inside(c.w, c.h)) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
        EXPECT_GE(s.m_convert.blc, fitScale);
        EXPECT_EQ(s.m_convert.blcFull, s.m_convert.blc);
    }
}

// Where the fit leaves the legends clear, measuring changes nothing: the view is the fit's to
// the bit (the examples are saved with it).
TEST(CMySlideZoomAll, LeavesTheFitAsItIsWhereTheLegendsStandClear) {
    struct Case {
        const char* name;
        int w, h;
        int displayState;
    };
    const Case cases[] = {
        {"large window, query state", 1600, 900, DISP_QUERY},
        {"large window, input state", 1600, 900, DISP_CALC},
        {"the default window's section view", 1079, 578, DISP_QUERY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide fit, measured;
        LegendSection(fit, c.displayState);
        LegendSection(measured, c.displayState);
        fit.m_convert.Screen = measured.m_convert.Screen = {c.w, c.h};
        fit.ZoomAll();
        ASSERT_FALSE(AnyOverlap(PictureParts(fit)));
        RecordingGraphics measure;
        measured.ZoomAll(&measure);
        EXPECT_EQ(measured.m_convert.blc, fit.m_convert.blc);
        EXPECT_EQ(measured.m_convert.blcFull, fit.m_convert.blcFull);
        EXPECT_EQ(measured.m_convert.Start.x, fit.m_convert.Start.x);
        EXPECT_EQ(measured.m_convert.Start.y, fit.m_convert.Start.y);
    }
}
