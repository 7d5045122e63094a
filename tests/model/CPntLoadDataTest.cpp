#include "model/CPntLoadData.h"

#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/EngineMath.h"
#include "platform/RecordingGraphics.h"
#include "tests/model/LoadTestSupport.h"

namespace {

CPntLoadInfo Load(double x, double y, double P = 20.0, double angle = 270.0, int data = 1, int color = 255) {
    CPntLoadInfo p;
    p.x = x;
    p.y = y;
    p.load1 = P;
    p.angle = angle;
    p.data = data;
    p.color = color;
    return p;
}

// The load entered and, as the container's re-basing leaves it before fitting, placed at the
// same (relative) point under the same key.
CPntLoadData OneLoad(int key, const CPntLoadInfo& p) {
    CPntLoadData d;
    d.PntLoadListOrigin[key] = p;
    d.PntLoadList[key] = p;
    return d;
}

// A data set with every member away from its construction value.
CPntLoadData Filled() {
    CPntLoadData d;
    d.PntLoadListOrigin[2] = Load(100.125, 50.5, 12.5, 300.0, 1, 0x00FF00);
    d.PntLoadListOrigin[9] = Load(130.0, 48.0, 1.0 / 3.0, 270.0, 0, 255);
    d.PntLoadList[2] = Load(0.125, 0.5, 12.5, 300.0, 1, 0x00FF00);
    d.PntLoadList[9] = Load(30.0, -2.0, 1.0 / 3.0, 270.0, 0, 255);
    CLoadArrow a;
    a.from = CPntStr(0.625, -0.366025);
    a.to = CPntStr(0.125, 0.5);
    a.load1 = 12.5;
    a.color = 0x00FF00;
    d.DrawArrow.push_back(a);
    d.drawInfo = false;
    return d;
}

void ExpectSameLoads(const std::map<int, CPntLoadInfo>& got, const std::map<int, CPntLoadInfo>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (auto g = got.begin(), w = want.begin(); g != got.end(); ++g, ++w) {
        SCOPED_TRACE(w->first);
        EXPECT_EQ(g->first, w->first);
        EXPECT_EQ(g->second.x, w->second.x);
        EXPECT_EQ(g->second.y, w->second.y);
        EXPECT_EQ(g->second.load1, w->second.load1);
        EXPECT_EQ(g->second.angle, w->second.angle);
        EXPECT_EQ(g->second.color, w->second.color);
        EXPECT_EQ(g->second.data, w->second.data);
    }
}

}  // namespace

// ---- fitting -------------------------------------------------------------------------------

// A load is moved onto the surface along x or y, whichever move is shorter; moves above 0.1 m
// are reported; a horizontal-only crossing more than 1 m away, or none at all, leaves the load
// unplaced (the latter with a line). Surface: flat at 0 up to x 10, a 5:1 rise to (12, 10), flat
// at 10 up to x 30.
TEST(CPntLoadDataFit, SnappingThresholds) {
    const Line surface = Pts("0 0, 10 0, 12 10, 30 10");
    const std::wstring alongX = L">>注意：点荷载4左侧端点沿X轴平移纠正";
    const std::wstring alongY = L">>注意：点荷载4左侧端点沿Y轴平移纠正";
    const std::wstring out = L">>注意：点荷载4出界删除";
    struct Case {
        const char* name;
        double x, y;
        double wantX, wantY;
        int data;
        MessageList msgs;
    };
    const Case cases[] = {
        {"on the surface", 5, 0, 5, 0, 1, {}},
        {"0.05 above a flat part: silent", 5, 0.05, 5, 0, 1, {}},
        {"0.2 above a flat part: reported", 5, 0.2, 5, 0, 1, {alongY}},
        {"0.1 below: not yet reported", 5, -0.1, 5, 0, 1, {}},
        // The rise is steep: at (11.5, 5) the vertical move is 2.5 m, the horizontal 0.5 m.
        {"shorter along x", 11.5, 5, 11, 5, 1, {alongX}},
        {"along x, 0.05: silent", 10.95, 5, 11, 5, 1, {}},
        // Both crossings exist: no 1 m limit on the move along x (3.6 m here, 8 m along y).
        {"along x without a limit when both exist", 13.6, 2, 10.4, 2, 1, {alongX}},
        // Right of the surface: the vertical misses, the horizontal meets the flat top at x 30.
        {"horizontal only, 0.5 m", 30.5, 10, 30, 10, 1, {alongX}},
        {"horizontal only, 1.5 m: unplaced, silent", 31.5, 10, 31.5, 10, 0, {}},
        {"no crossing at all", 40, 50, 40, 50, 0, {out}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntLoadData d = OneLoad(4, Load(c.x, c.y));
        MessageList msgs;
        d.FitToGround(surface, msgs);
        const CPntLoadInfo& p = d.PntLoadList.at(4);
        EXPECT_NEAR(p.x, c.wantX, 1e-12);  // one interpolation on the rise
        EXPECT_NEAR(p.y, c.wantY, 1e-12);
        EXPECT_EQ(p.data, c.data);
        EXPECT_EQ(msgs, c.msgs);
        EXPECT_EQ(d.DrawArrow.size(), size_t(c.data));
        // The entered point never moves.
        EXPECT_EQ(d.PntLoadListOrigin.at(4).x, c.x);
        EXPECT_EQ(d.PntLoadListOrigin.at(4).y, c.y);
    }

    // On a 45° slope the two moves tie: the load goes along y.
    CPntLoadData d = OneLoad(4, Load(6, 4));
    MessageList msgs;
    d.FitToGround(Pts("0 0, 10 10"), msgs);
    EXPECT_EQ(d.PntLoadList.at(4).x, 6.0);
    EXPECT_EQ(d.PntLoadList.at(4).y, 6.0);
    EXPECT_EQ(msgs, MessageList{alongY});
}

// Every placed load gets an arrow whose tip is its point and whose tail lies log10(P + 2) back
// against the force. The axis directions are exact (no cos/sin rounding); a load of -2 or less
// is drawn as long as a zero load, one between -2 and -1 points its arrow the other way.
TEST(CPntLoadDataFit, ArrowGeometry) {
    const Line surface = Pts("0 0, 10 0");
    const double L20 = std::log10(22.0);
    const double L0 = std::log10(2.0);
    struct Case {
        const char* name;
        double P, angle;
        double tailX, tailY;
        double tol;  // 0: exact
    };
    const Case cases[] = {
        {"270 down", 20, 270, 5, L20, 0},
        {"90 up", 20, 90, 5, -L20, 0},
        {"0 to +x", 20, 0, 5 - L20, 0, 0},
        {"180 to -x", 20, 180, 5 + L20, 0, 0},
        // P = 8 gives a length of exactly 1; the force points at 300°, so the tail lies at 120°
        // from the tip: (cos 120°, sin 120°). π is the engine's 3.1415926535, 1e-9 covers that.
        {"300 oblique", 8, 300, 5 - 0.5, std::sqrt(3.0) / 2, 1e-9},
        {"-2 as a zero load", -2, 270, 5, L0, 0},
        {"-50 as a zero load", -50, 270, 5, L0, 0},
        {"-1.5: negative length", -1.5, 270, 5, std::log10(0.5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntLoadData d = OneLoad(3, Load(5, 0, c.P, c.angle, 1, 0x123456));
        MessageList msgs;
        d.FitToGround(surface, msgs);
        ASSERT_EQ(d.DrawArrow.size(), 1u);
        const CLoadArrow& a = d.DrawArrow[0];
        if (c.tol == 0) {
            EXPECT_EQ(a.from.x, c.tailX);
            EXPECT_EQ(a.from.y, c.tailY);
        } else {
            EXPECT_NEAR(a.from.x, c.tailX, c.tol);
            EXPECT_NEAR(a.from.y, c.tailY, c.tol);
        }
        EXPECT_EQ(a.to.x, 5.0);
        EXPECT_EQ(a.to.y, 0.0);
        EXPECT_EQ(a.from.id, -1);
        EXPECT_EQ(a.to.id, -1);
        EXPECT_EQ(a.load1, c.P);
        EXPECT_EQ(a.load2, 0.0);
        EXPECT_EQ(a.color, 0x123456);
    }
}

// The arrow's length and direction come from the load as entered, its value from the placed load;
// a placed load the entered list lacks (a document whose lists disagree) shows its own values and
// adds nothing to the entered list.
TEST(CPntLoadDataFit, ArrowTakesTheEnteredLoadAndNeverAddsOne) {
    const Line surface = Pts("0 0, 10 0");
    CPntLoadData d;
    d.PntLoadListOrigin[1] = Load(2, 0, 8.0, 270);   // length 1
    d.PntLoadList[1] = Load(2, 0, 50.0, 0);
    d.PntLoadList[2] = Load(6, 0, 98.0, 270);        // no entered load: length 2
    MessageList msgs;
    d.FitToGround(surface, msgs);
    ASSERT_EQ(d.DrawArrow.size(), 2u);
    EXPECT_EQ(d.DrawArrow[0].from.y, 1.0);
    EXPECT_EQ(d.DrawArrow[0].from.x, 2.0);
    EXPECT_EQ(d.DrawArrow[0].load1, 50.0);
    EXPECT_EQ(d.DrawArrow[1].from.y, 2.0);
    EXPECT_EQ(d.PntLoadListOrigin.size(), 1u);

    // Below two surface points only the arrows go; the flags stay.
    d.PntLoadList[1].data = 0;
    d.FitToGround(Pts("0 0"), msgs);
    EXPECT_TRUE(d.DrawArrow.empty());
    EXPECT_EQ(d.PntLoadList[1].data, 0);
    EXPECT_EQ(d.PntLoadList[2].data, 1);
}

TEST(CPntLoadDataFit, ToRelativeRoundsToTheMicrometre) {
    CPntLoadData d;
    d.PntLoadListOrigin[5] = Load(1000.0000004, 20.0000006, 7.5, 200, 0, 9);
    d.PntLoadList[8] = Load(1, 1);
    d.ToRelative(990.0, 10.0);
    ASSERT_EQ(d.PntLoadList.size(), 1u);
    const CPntLoadInfo& p = d.PntLoadList.at(5);
    EXPECT_NEAR(p.x, 10.0, 1e-12);       // rounded to 10.000000
    EXPECT_NEAR(p.y, 10.000001, 1e-12);  // rounded up to 10.000001
    EXPECT_EQ(p.load1, 7.5);
    EXPECT_EQ(p.angle, 200.0);
    EXPECT_EQ(p.data, 0);
    EXPECT_EQ(p.color, 9);
}

// ---- slices --------------------------------------------------------------------------------

// Slice boundaries at x 2, 6, 10, 14, 18 (four slices) under a surface that steps down at x 10.
TEST(CPntLoadDataSlices, FindSliceAtX) {
    const Line stepDown = Pts("0 10, 10 10, 10 5, 20 5");
    const Line stepUp = Pts("0 5, 10 5, 10 10, 20 10");
    const Line b = Pts("2 -1, 6 -2, 10 -3, 14 -2, 18 -1", true);
    struct Case {
        const char* name;
        const Line* surface;
        const Line* boundaries;
        double x;
        int want;
    };
    const Line firstIsStep = Pts("10 -3, 14 -2, 18 -1", true);
    const Line lastIsStep = Pts("2 -1, 6 -2, 10 -3", true);
    const Case cases[] = {
        {"inside slice 0", &stepDown, &b, 4, 0},
        {"inside the last slice", &stepDown, &b, 17, 3},
        {"on a boundary: slice to the right", &stepDown, &b, 6, 1},
        {"within 1e-5 of a boundary", &stepDown, &b, 6 - 5e-6, 1},
        {"just beyond 1e-5 of a boundary", &stepDown, &b, 6 - 2e-5, 0},
        {"on a step down: slice to the left", &stepDown, &b, 10, 1},
        {"on a step up: slice to the right", &stepUp, &b, 10, 2},
        {"on the first boundary", &stepDown, &b, 2, 0},
        {"on the last boundary: the last slice", &stepDown, &b, 18, 3},
        {"within 1e-5 of the last boundary", &stepDown, &b, 18 + 5e-6, 3},
        {"left of the first beyond 1e-5", &stepDown, &b, 2 - 2e-5, -1},
        {"right of the last beyond 1e-5", &stepDown, &b, 18 + 2e-5, -1},
        {"step down on the first boundary: left of the mass", &stepDown, &firstIsStep, 10, -1},
        {"step down on the last boundary: the last slice", &stepDown, &lastIsStep, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPntLoadData::FindSliceAtX(*c.surface, *c.boundaries, c.x), c.want);
    }
    EXPECT_EQ(CPntLoadData::FindSliceAtX(stepDown, Pts("2 0"), 2), -1);
}

// The load terms of one slice against sums worked by hand. Slip circle: centre height 12,
// R = 10. Surface flat at y 3, stepping down to y 1 at x 10; boundaries at x 2, 6, 10, 14, 18 with
// slice base midpoints at y -1.5, -2.5, -2.5, -1.5.
TEST(CPntLoadDataSlices, SliceTermsWorkedByHand) {
    const Line surface = Pts("0 3, 10 3, 10 1, 20 1");
    const Line b = Pts("2 -1, 6 -2, 10 -3, 14 -2, 18 -1", true);
    const double R = 10.0, yc = 12.0;
    const double tiny = 20.0 * std::cos(270.0 * kPi / 180.0);  // about -2.7e-9: kPi is not π

    struct Case {
        const char* name;
        std::vector<CPntLoadInfo> loads;
        int direction;
        double R;
        std::vector<LoadTerms> want;  // every other slice stays at zero
    };
    const Case cases[] = {
        // 10 kN/m at 0° (towards +x) at (4, 3) on slice 0 (midY -1.5), sliding to -x: h = +10,
        // MPhn = (3 + 1.5) 10 = 45, MPhc = (12 - 3) / 10 * 10 = 9.
        {"one horizontal load, sliding to -x", {Load(4, 3, 10, 0)}, 0, R, {{0, 0, 10, 9, 0.9, 45, 4.5}}},
        // The same load with the mass sliding to +x: the horizontal part counts negative.
        {"one horizontal load, sliding to +x", {Load(4, 3, 10, 0)}, 1, R, {{0, 0, -10, -9, 0.9, -45, 4.5}}},
        // A polyline surface (R = -1) has no moment about a centre.
        {"polyline surface", {Load(4, 3, 10, 0)}, 0, -1.0, {{0, 0, 10, 0, 0, 45, 4.5}}},
        // The default load: 20 down; its horizontal part stays below 1e-5, so no arms.
        {"default load", {Load(4, 3)}, 0, R,
         {{0, 20, tiny, (12 - 3) / R * tiny, 0, (3 + 1.5) * tiny, 0}}},
        // Two loads on slice 1 (midY -2.5): 10 at 0° at (7, 3), 20 at 180° at (9, 3), 5 down at
        // (8, 3). Ph = 10 - 20 = -10; MPhn = 5.5 * 10 - 5.5 * 20 = -55; MPhc = 0.9 * 10 - 0.9 * 20 = -9.
        {"loads add up on one slice", {Load(7, 3, 10, 0), Load(9, 3, 20, 180), Load(8, 3, 5, 270)}, 0, R,
         {{1, 5, -10, -9, 0.9, -55, 5.5}}},
        // On the boundary at x 6: the slice to the right (1).
        {"on a boundary", {Load(6, 3, 10, 0)}, 0, R, {{1, 0, 10, 9, 0.9, 55, 5.5}}},
        // At the step at x 10 the load stands on the lower part: (10, 1) on slice 1.
        {"at a vertical step", {Load(10, 1, 10, 0)}, 0, R, {{1, 0, 10, 11, 1.1, 35, 3.5}}},
        // On the last boundary (x 18): the last slice (3, midY -1.5).
        {"on the last boundary", {Load(18, 1, 10, 0)}, 0, R, {{3, 0, 10, 11, 1.1, 25, 2.5}}},
        {"left of the mass", {Load(1, 3, 10, 0)}, 0, R, {}},
        {"right of the mass", {Load(19, 1, 10, 0)}, 0, R, {}},
        {"unplaced load", {Load(4, 3, 10, 0, 0)}, 0, R, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPntLoadData d;
        int key = 1;
        for (const CPntLoadInfo& p : c.loads) d.PntLoadList[key++] = p;
        std::vector<CSliceInfo> s = SlicesOn(b);
        d.AddSliceForces(surface, b, c.direction, c.R, yc, s);
        // The engine's π is 9e-11 short of π: a 20 kN/m load at 180° keeps a cross term of about
        // 2e-9, and its moments about 1e-8; 1e-7 leaves room for that and nothing more.
        ExpectLoadTerms(s, c.want, 1e-7);
    }
}

// The loads only add: terms already in the slice stay, and a caller's list shorter than the
// boundaries is never written past its end.
TEST(CPntLoadDataSlices, AddsToExistingTermsWithinTheCallersList) {
    const Line surface = Pts("0 0, 20 0");
    const Line b = Pts("0 -1, 10 -1, 20 -1", true);
    CPntLoadData d;
    d.PntLoadList[1] = Load(5, 0, 10, 270);
    d.PntLoadList[2] = Load(20, 0, 10, 270);  // on the last boundary: slice 1
    std::vector<CSliceInfo> s = SlicesOn(b);
    s[0].Pv = 7.0;
    d.AddSliceForces(surface, b, 0, -1.0, 0.0, s);
    EXPECT_NEAR(s[0].Pv, 17.0, 1e-12);
    EXPECT_NEAR(s[1].Pv, 10.0, 1e-12);

    s.resize(1);  // the caller holds one slice only
    d.AddSliceForces(surface, b, 0, -1.0, 0.0, s);
    EXPECT_NEAR(s[0].Pv, 27.0, 1e-12);
    std::vector<CSliceInfo> none;
    d.AddSliceForces(surface, b, 0, -1.0, 0.0, none);
    d.AddSliceForces(surface, Pts("0 -1"), 0, -1.0, 0.0, s);  // one boundary: no slice
    EXPECT_NEAR(s[0].Pv, 27.0, 1e-12);
}

// ---- data.xml ------------------------------------------------------------------------------

TEST(CPntLoadDataXml, WritesTheSectionInOrder) {
    ptree tree;
    Filled().ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);
    EXPECT_NE(text.find("<PntLoad><drawInfo>false</drawInfo><PntLoadListOrigin num=\"2\">"
                        "<Info key=\"2\" i=\"1\" data=\"1\" x=\"100.125000\" y=\"50.500000\" load1=\"12.500000\" "
                        "angle=\"300.000000\" color=\"65280\"/>"
                        "<Info key=\"9\" i=\"8\" data=\"0\" x=\"130.000000\" y=\"48.000000\" load1=\"0.333333\" "
                        "angle=\"270.000000\" color=\"255\"/></PntLoadListOrigin><PntLoadList num=\"2\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<DrawArrow num=\"1\"><Info fromX=\"0.625000\" fromY=\"-0.366025\" toX=\"0.125000\" "
                        "toY=\"0.500000\" load1=\"12.500000\" color=\"65280\"/></DrawArrow></PntLoad>"),
              std::string::npos)
        << text;
}

// Written, read back and written again: the same text, the values to six decimals.
TEST(CPntLoadDataXml, RoundTrip) {
    ptree tree;
    const CPntLoadData before = Filled();
    CPntLoadData(before).ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);

    CPntLoadData d;
    d.selected = 4;
    ptree parsed = ParseXml(text);
    d.ReadWriteXml(parsed, true);
    CPntLoadData want = before;
    for (auto* list : {&want.PntLoadListOrigin, &want.PntLoadList})
        for (auto& [key, p] : *list) p.load1 = std::round(p.load1 * 1e6) / 1e6;  // "%f"
    want.DrawArrow[0].load2 = 0.0;
    ExpectSameLoads(d.PntLoadListOrigin, want.PntLoadListOrigin);
    ExpectSameLoads(d.PntLoadList, want.PntLoadList);
    ExpectSameArrows(d.DrawArrow, want.DrawArrow);
    EXPECT_FALSE(d.drawInfo);
    EXPECT_EQ(d.selected, 4);

    ptree again;
    d.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

// Missing attributes take the read defaults: an entered load's key 1, a placed load's key 0, data
// 0, load 0, 270°, colour 255; "i" is not read; the last of a repeated key wins.
TEST(CPntLoadDataXml, ReadDefaultsAndRepeatedKeys) {
    ptree tree = ParseXml(
        "<Korvane><PntLoad>"
        "<PntLoadListOrigin><Info i=\"40\"/><Info key=\"3\" x=\"1.5\"/><Info key=\"3\" x=\"2.5\"/>"
        "</PntLoadListOrigin>"
        "<PntLoadList><Info/></PntLoadList>"
        "<DrawArrow><Info/><Other/></DrawArrow>"
        "</PntLoad></Korvane>");
    CPntLoadData d = Filled();
    d.ReadWriteXml(tree, true);
    EXPECT_TRUE(d.drawInfo);
    std::map<int, CPntLoadInfo> want;
    want[1] = Load(0, 0, 0, 270, 0, 255);
    want[3] = Load(2.5, 0, 0, 270, 0, 255);
    ExpectSameLoads(d.PntLoadListOrigin, want);
    ExpectSameLoads(d.PntLoadList, {{0, Load(0, 0, 0, 270, 0, 255)}});  // one entry: no key repair
    ExpectSameArrows(d.DrawArrow, {CLoadArrow()});
}

// Keys outside 1 … 999 renumber the lists in key order, the placed list with its entered one (a
// placed load is found by its entered load's key); the placed list alone only from two entries
// on. Keys a paste gives, gaps and all, stay.
TEST(CPntLoadDataXml, StrayKeysAreRenumbered) {
    ptree tree = ParseXml(
        "<Korvane><PntLoad>"
        "<PntLoadListOrigin><Info key=\"1600\" x=\"3\"/><Info key=\"0\" x=\"1\"/><Info key=\"7\" x=\"2\"/>"
        "</PntLoadListOrigin>"
        "<PntLoadList><Info key=\"1600\" x=\"3\"/></PntLoadList><DrawArrow/>"
        "</PntLoad></Korvane>");
    CPntLoadData d;
    MessageList lines;
    d.ReadWriteXml(tree, true, &lines);
    ASSERT_EQ(d.PntLoadListOrigin.size(), 3u);
    EXPECT_EQ(d.PntLoadListOrigin.at(1).x, 1.0);
    EXPECT_EQ(d.PntLoadListOrigin.at(2).x, 2.0);
    EXPECT_EQ(d.PntLoadListOrigin.at(3).x, 3.0);
    ASSERT_EQ(d.PntLoadList.size(), 1u);
    EXPECT_EQ(d.PntLoadList.count(3), 1u);
    EXPECT_EQ(lines, MessageList{L">>注意：文档中的点荷载编号不在1-999之内，已按原顺序重新编号为1-3"});

    // The placed list alone: one entry stays, two are renumbered.
    ptree placed = ParseXml(
        "<Korvane><PntLoad><PntLoadListOrigin><Info key=\"5\"/></PntLoadListOrigin>"
        "<PntLoadList><Info key=\"1600\" x=\"3\"/></PntLoadList><DrawArrow/></PntLoad></Korvane>");
    d.ReadWriteXml(placed, true);
    EXPECT_EQ(d.PntLoadList.count(1600), 1u);
    placed.get_child("Korvane.PntLoad.PntLoadList").add_child("Info", ptree()).put("<xmlattr>.key", 0);
    d.ReadWriteXml(placed, true);
    ASSERT_EQ(d.PntLoadList.size(), 2u);
    EXPECT_EQ(d.PntLoadList.at(1).x, 0.0);
    EXPECT_EQ(d.PntLoadList.at(3).x, 3.0);  // 0, 5 and 1600 between the two lists
    EXPECT_EQ(d.PntLoadListOrigin.count(2), 1u);

    // 600 pasted loads with one deleted keep their keys.
    CPntLoadData pasted;
    for (int k = 1; k <= 600; ++k)
        if (k != 100) pasted.PntLoadListOrigin[k].x = k, pasted.PntLoadList[k].x = k;
    ptree written;
    pasted.ReadWriteXml(written, false);
    CPntLoadData back;
    lines.clear();
    back.ReadWriteXml(written, true, &lines);
    EXPECT_EQ(back.PntLoadListOrigin.rbegin()->first, 600);
    EXPECT_EQ(back.PntLoadListOrigin.count(100), 0u);
    EXPECT_EQ(back.PntLoadList.at(101).x, 101.0);
    EXPECT_TRUE(lines.empty());
}

TEST(CPntLoadDataXml, MissingListFailsTheRead) {
    for (const char* missing : {"PntLoadListOrigin", "PntLoadList", "DrawArrow"}) {
        SCOPED_TRACE(missing);
        ptree tree;
        Filled().ReadWriteXml(tree, false);
        tree.get_child("Korvane.PntLoad").erase(missing);
        CPntLoadData d;
        EXPECT_THROW(d.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
    }
}

// ---- undo record ---------------------------------------------------------------------------

class CPntLoadDataSnapshot : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.CreateTemporary()); }
    CArchiveFile file;
};

TEST_F(CPntLoadDataSnapshot, RestoresExactlyWhatItStores) {
    CPntLoadData before = Filled();
    before.DrawArrow[0].from.id = 7;
    before.DrawArrow[0].load2 = 3.0;  // not part of the record
    before.StoreSnapshot(file, 0);
    // Two lists of two loads (count, then per load key, data, 4 doubles, color), one arrow.
    EXPECT_EQ(file.GetPosition(), uint64_t(2 * (4 + 2 * (4 + 4 + 4 * 8 + 4)) + 4 + (5 * 8 + 4)));

    CPntLoadData d;
    d.drawInfo = true;
    d.selected = 2;
    d.PntLoadList[40] = Load(1, 1);
    d.LoadSnapshot(file, 0);
    ExpectSameLoads(d.PntLoadListOrigin, before.PntLoadListOrigin);
    ExpectSameLoads(d.PntLoadList, before.PntLoadList);  // binary: 1/3 comes back exactly
    CLoadArrow want = before.DrawArrow[0];
    want.from.id = -1;
    want.load2 = 0.0;
    ExpectSameArrows(d.DrawArrow, {want});
    EXPECT_TRUE(d.drawInfo);  // keeps its current value
    EXPECT_EQ(d.selected, 2);
}

TEST_F(CPntLoadDataSnapshot, ShortRecordChangesNothing) {
    Filled().StoreSnapshot(file, 0);
    const uint64_t size = file.GetPosition();
    std::filesystem::resize_file(file.GetFilePath(), size - 4);
    CPntLoadData d;
    d.PntLoadListOrigin[1] = Load(1, 2);
    EXPECT_THROW(d.LoadSnapshot(file, 0), CArchiveEofException);
    ExpectSameLoads(d.PntLoadListOrigin, {{1, Load(1, 2)}});
    EXPECT_TRUE(d.PntLoadList.empty());
    EXPECT_TRUE(d.DrawArrow.empty());
}

// ---- imports -------------------------------------------------------------------------------

// Items (flag 1, flag 0, flag 1) write keys 1 and 3 and report 2; an existing load keeps its
// value, direction and colour; the bytes after the section are left for the next reader.
TEST(CPntLoadDataImport, ArchiveWritesTheFlaggedItems) {
    CArchive out;
    out << int32_t(3) << int32_t(1) << 10.0 << 20.0 << int32_t(0) << int32_t(5) << 30.0 << 40.0 << int32_t(77);
    CArchive in(out.Bytes());
    CPntLoadData d;
    d.PntLoadListOrigin[3] = Load(0, 0, 55.0, 180.0, 0, 0x0000FF00);
    d.PntLoadListOrigin[2] = Load(9, 9, 1.0, 90.0, 0, 1);
    MessageList msgs;
    EXPECT_TRUE(d.ImportArchive(in, msgs));
    EXPECT_EQ(msgs, MessageList{L">>点荷载导入2个"});
    ExpectSameLoads(d.PntLoadListOrigin, {{1, Load(10, 20)},
                                          {2, Load(9, 9, 1.0, 90.0, 0, 1)},
                                          {3, Load(30, 40, 55.0, 180.0, 1, 0x0000FF00)}});
    EXPECT_EQ(in.ReadInt32(), 77);
}

// A refused section changes nothing; one ending inside its items changes no load.
TEST(CPntLoadDataImport, ArchiveRefusalsAndShortStreamsChangeNothing) {
    CArchive out;
    out << int32_t(0) << int32_t(2) << int32_t(0) << int32_t(0) << int32_t(2) << int32_t(1) << 1.0 << 2.0
        << int32_t(1) << 3.0;
    CArchive in(out.Bytes());
    CPntLoadData d;
    d.PntLoadListOrigin[1] = Load(5, 5, 8.0);
    MessageList msgs;
    EXPECT_FALSE(d.ImportArchive(in, msgs));  // count 0
    EXPECT_FALSE(d.ImportArchive(in, msgs));  // no flagged item
    EXPECT_THROW(d.ImportArchive(in, msgs), CArchiveEofException);
    EXPECT_TRUE(msgs.empty());
    ExpectSameLoads(d.PntLoadListOrigin, {{1, Load(5, 5, 8.0)}});
}

// Pasted segments become loads at their lower ends under the keys after the largest; keys stop at
// 999, and the loads left out are counted.
TEST(CPntLoadDataImport, PastedSegmentsBecomeLoadsBelowKey1000) {
    CPntLoadData d;
    MessageList msgs;
    // An empty polyline has no point to put a load at and uses no key.
    EXPECT_TRUE(d.ImportPolyline({Pts("1 5, 2 3"), {}, Pts("4 1, 5 2, 6 9"), Pts("7 2, 8 2")}, msgs));
    EXPECT_EQ(msgs, MessageList{L">>导入点荷载3个"});
    ExpectSameLoads(d.PntLoadListOrigin, {{1, Load(2, 3)}, {2, Load(4, 1)}, {3, Load(7, 2)}});

    CPntLoadData nearLimit;
    nearLimit.PntLoadListOrigin[998] = Load(0, 0, 5.0);
    msgs.clear();
    EXPECT_TRUE(nearLimit.ImportPolyline({Pts("1 1, 1 2"), Pts("2 1, 2 2"), Pts("3 1, 3 2")}, msgs));
    EXPECT_EQ(msgs, (MessageList{L">>导入点荷载1个", L">>注意：编号最多到999，其余2个点荷载未导入"}));
    ExpectSameLoads(nearLimit.PntLoadListOrigin, {{998, Load(0, 0, 5.0)}, {999, Load(1, 1)}});

    msgs.clear();
    EXPECT_FALSE(nearLimit.ImportPolyline({Pts("5 5, 6 6")}, msgs));
    EXPECT_FALSE(d.ImportPolyline({}, msgs));
    EXPECT_EQ(msgs, (MessageList{L">>导入点荷载0个", L">>注意：编号最多到999，其余1个点荷载未导入", L">>导入点荷载0个"}));
    EXPECT_EQ(nearLimit.PntLoadListOrigin.size(), 2u);
}

// ---- drawing -------------------------------------------------------------------------------

// The head is an open V 10 pixels back along the shaft and 10/3 to each side, its offsets cut
// toward zero to whole pixels.
TEST(CPntLoadDataArrow, HeadsAreOpenVsOfWholePixels) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        const char* b1;
        const char* b2;
    };
    const Case cases[] = {
        {"down", 100, 50, 100, 100, "(103,90)", "(97,90)"},
        {"up", 100, 100, 100, 50, "(97,60)", "(103,60)"},
        {"right", 0, 0, 50, 0, "(40,-3)", "(40,3)"},
        {"left", 50, 0, 0, 0, "(10,3)", "(10,-3)"},
        // cos = sin = -0.7071: offsets -4.71 and -9.43 cut to -4 and -9 (not -5 and -10).
        {"down-right at 45°", 0, 0, 30, 30, "(26,21)", "(21,26)"},
        {"no length", 10, 10, 10, 10, "(20,13)", "(20,7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGraphics g;
        CPntLoadData::DrawLoadArrow(g, c.x1, c.y1, c.x2, c.y2);
        const std::string pen = "DrawLine pen(FFFF0000 w1 solid) ";
        char tail[64], tip[64];
        std::snprintf(tail, sizeof tail, "(%g,%g)", c.x1, c.y1);
        std::snprintf(tip, sizeof tip, "(%g,%g)", c.x2, c.y2);
        EXPECT_EQ(g.Lines(), (std::vector<std::string>{pen + tail + " " + tip, pen + tip + " " + c.b1,
                                                        pen + tip + " " + c.b2}));
    }
}

// Model (x, y) is drawn at (10 x, 500 - 10 y). One arrow from (2, 1.5) down to (2, 0).
class CPntLoadDataDraw : public ::testing::Test {
protected:
    void SetUp() override {
        conv.blc = 0.1;
        conv.blcFull = 0.1;
        conv.Screen = {300, 500};
        CLoadArrow a;
        a.from = CPntStr(2, 1.5);
        a.to = CPntStr(2, 0);
        a.load1 = 12.5;
        d.DrawArrow.push_back(a);
        d.PntLoadList[4] = Load(2, 0);
    }
    std::vector<std::string> Arrow() const {
        return {"DrawLine pen(FFFF0000 w1 solid) (20,485) (20,500)", "DrawLine pen(FFFF0000 w1 solid) (20,500) (23,490)",
                "DrawLine pen(FFFF0000 w1 solid) (20,500) (17,490)"};
    }
    std::vector<std::string> Drawn() {
        RecordingGraphics g;
        d.Draw(g, conv);
        return g.Lines();
    }
    CConvert conv;
    CPntLoadData d;
};

TEST_F(CPntLoadDataDraw, ArrowAndValueAboveTheTail) {
    std::vector<std::string> want = Arrow();
    want.push_back(R"(DrawString "12.5kN/m" font(Arial 12pt) brush(solid FFFF0000) at (20,485) align(center,far))");
    EXPECT_EQ(Drawn(), want);

    conv.blc = 0.4;  // zoomed out four times beyond the whole section: a quarter of the size
    conv.Screen = {300, 125};
    want.back() = R"(DrawString "12.5kN/m" font(Arial 3pt) brush(solid FFFF0000) at (5,121.25) align(center,far))";
    const std::vector<std::string> got = Drawn();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3], want[3]);

    conv = CConvert();
    conv.blc = conv.blcFull = 0.1;
    conv.Screen = {300, 500};
    d.drawInfo = false;
    EXPECT_EQ(Drawn(), Arrow());
}

// The highlight marks the placed point once; a number that names no load draws nothing and waits.
TEST_F(CPntLoadDataDraw, HighlightShowsOnce) {
    d.drawInfo = false;
    d.selected = 4;
    std::vector<std::string> want = Arrow();
    want.push_back("DrawLine pen(FF0000FF w2 solid) (14,500) (26,500)");
    want.push_back("DrawLine pen(FF0000FF w2 solid) (20,506) (20,494)");
    EXPECT_EQ(Drawn(), want);
    EXPECT_EQ(d.selected, -1);
    EXPECT_EQ(Drawn(), Arrow());

    d.selected = 5;
    EXPECT_EQ(Drawn(), Arrow());
    EXPECT_EQ(d.selected, 5);
}
