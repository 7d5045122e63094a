// A drawing's record: what a pick stores, and the extents the preview is fitted to.
#include "cadplugin/CDocData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

// Everything a record holds of picked data, as text: two records hold the same data exactly
// when their dumps agree.
std::string Dump(const CDocData& d) {
    std::ostringstream o;
    // Seventeen significant digits print every double so that it reads back unchanged, so two
    // values that differ only in their last bits still give different dumps.
    o.precision(17);
    // Each list ends with a '|', even an empty one. Without it, one point in the ground and none
    // in the water would dump the same as no ground and that point in the water.
    auto pts = [&](const Points& p) {
        for (const CPntStr& q : p) o << q.x << ' ' << q.y << ';';
        o << '|';
    };
    pts(d.ground.points);
    pts(d.water.points);
    // Each soil line's key comes before its points, so the same points stored under another index
    // dump differently.
    for (const auto& [k, l] : d.soil.lines) {
        o << "soil" << k << ':';
        pts(l.points);
    }
    const CSurfaceData& s = d.surface;
    pts(s.polyline);
    // Every arc, box, left and right field is written, flags included. A pick that only sets a
    // flag or one corner therefore still changes the dump.
    o << s.arcType << ' ' << s.centre.x << ' ' << s.centre.y << ' ' << s.radius << ' ' << s.arcStart.x << ' '
      << s.arcStart.y << ' ' << s.arcEnd.x << ' ' << s.arcEnd.y << '|' << s.boxSet << ' ' << s.box[0].x << ' '
      << s.box[0].y << ' ' << s.box[1].x << ' ' << s.box[1].y << '|' << s.leftSet << ' ' << s.left[0].x << ' '
      << s.left[0].y << ' ' << s.left[1].x << ' ' << s.left[1].y << '|' << s.rightSet << ' ' << s.right[0].x << ' '
      << s.right[0].y << ' ' << s.right[1].x << ' ' << s.right[1].y << '|';
    // Load and anchor entries are written with their key and valid flag. An entry that merely
    // exists, even with valid 0, changes the dump.
    for (const auto& [k, e] : d.pntLoad.loads) o << "pl" << k << ':' << e.valid << ' ' << e.x << ' ' << e.y << '|';
    for (const auto& [k, e] : d.distLoad.loads)
        o << "dl" << k << ':' << e.valid << ' ' << e.x1 << ' ' << e.y1 << ' ' << e.x2 << ' ' << e.y2 << '|';
    for (const auto& [k, e] : d.anchor.anchors)
        o << "an" << k << ':' << e.valid << ' ' << e.x1 << ' ' << e.y1 << ' ' << e.x2 << ' ' << e.y2 << ' ' << e.length
          << ' ' << e.angle << '|';
    return o.str();
}

TEST(CDocData, NewRecordHoldsTheInitialValues) {
    const CDocData d;
    EXPECT_EQ(d.dataVersion, 30);
    EXPECT_FALSE(d.fitted);
    EXPECT_EQ(d.soilNum, 5);
    EXPECT_EQ(d.pntLoadNum, 10);
    EXPECT_EQ(d.distLoadNum, 10);
    EXPECT_EQ(d.anchorNum, 10);
    EXPECT_EQ(d.convert.scale, 1.0);
    EXPECT_EQ(d.convert.extentMax.x, 10.0);
    EXPECT_EQ(d.convert.extentMax.y, 10.0);
    EXPECT_EQ(d.convert.width, 80);
    EXPECT_EQ(d.convert.height, 64);
    // Two fresh records dump alike, so the dump holds nothing that varies between instances. The
    // before-and-after comparison in the next test rests on this.
    EXPECT_EQ(Dump(d), Dump(CDocData()));
    EXPECT_TRUE(d.exportedNames.empty());
}

// Each item's minimum number of points, and the indices an indexed item accepts.
TEST(CDocData, SetItemDataStoresOnlyWhatAnItemCanTake) {
    // Each case gives the number of points made by Ramp, the index passed, and whether the pick is
    // expected to store.
    struct Case {
        const char* name;
        int code;
        int points;
        int index;
        bool stored;
    };
    // From these cases: soil indices are accepted from 1 to 100, load and anchor indices up to
    // 500, 0 and -1 are refused, the box needs four points, and ITEM_ARC always returns false
    // here.
    const Case cases[] = {
        {"surface, 1 point", ITEM_GROUND, 1, 0, false},     {"surface, 2 points", ITEM_GROUND, 2, 0, true},
        {"water, 1 point", ITEM_WATER, 1, 0, false},        {"water, 2 points", ITEM_WATER, 2, 0, true},
        {"slip polyline, 1 point", ITEM_PLINE, 1, 0, false}, {"slip polyline, 2 points", ITEM_PLINE, 2, 0, true},
        {"search box, 3 points", ITEM_CENTRE, 3, 0, false}, {"search box, 4 points", ITEM_CENTRE, 4, 0, true},
        {"left, 1 point", ITEM_LEFT, 1, 0, false},          {"left, 2 points", ITEM_LEFT, 2, 0, true},
        {"right, 1 point", ITEM_RIGHT, 1, 0, false},        {"right, 2 points", ITEM_RIGHT, 2, 0, true},
        {"soil line, 1 point", ITEM_SOIL, 1, 1, false},     {"soil line, 2 points", ITEM_SOIL, 2, 1, true},
        {"point load, no point", ITEM_PNTLOAD, 0, 1, false}, {"point load, 1 point", ITEM_PNTLOAD, 1, 1, true},
        {"line load, 1 point", ITEM_DISTLOAD, 1, 1, false}, {"line load, 2 points", ITEM_DISTLOAD, 2, 1, true},
        {"anchor, 1 point", ITEM_ANCHOR, 1, 1, false},      {"anchor, 2 points", ITEM_ANCHOR, 2, 1, true},
        {"circle or arc: its picker stores it", ITEM_ARC, 4, 0, false},
        {"a code of no item", 12000, 4, 0, false},
        {"a whole code is no category", ITEM_SOIL + 1, 2, 1, false},
        {"soil line 0", ITEM_SOIL, 2, 0, false},            {"soil line 100", ITEM_SOIL, 2, 100, true},
        {"soil line 101", ITEM_SOIL, 2, 101, false},        {"point load 500", ITEM_PNTLOAD, 1, 500, true},
        {"point load 501", ITEM_PNTLOAD, 1, 501, false},    {"line load -1", ITEM_DISTLOAD, 2, -1, false},
        {"anchor 501", ITEM_ANCHOR, 2, 501, false},
    };
    CMemoryHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so an earlier case's stored data cannot hide whether this
        // one changed anything.
        CDocData d;
        const std::string before = Dump(d);
        EXPECT_EQ(d.SetItemData(host, Ramp(c.points), c.code, c.index), c.stored);
        // The return value and the effect must agree: a refused pick leaves the record as it was,
        // and an accepted one changes it.
        EXPECT_EQ(Dump(d) != before, c.stored);
    }
}

TEST(CDocData, SetItemDataTakesThePointsEachItemUses) {
    CMemoryHost host;
    CDocData d;
    const Points three = Pts("1 2, 3 4, 5 6");
    ASSERT_TRUE(d.SetItemData(host, three, ITEM_GROUND, 0));
    EXPECT_EQ(d.ground.points.size(), 3u);
    // The left segment takes only the first two points, so left[1] is (3, 4) and the third point
    // is ignored.
    ASSERT_TRUE(d.SetItemData(host, three, ITEM_LEFT, 0));
    EXPECT_EQ(d.surface.left[1].x, 3.0);
    // A point load takes only the first point, (1, 2), and is marked valid.
    ASSERT_TRUE(d.SetItemData(host, three, ITEM_PNTLOAD, 4));
    EXPECT_EQ(d.pntLoad.loads.at(4).x, 1.0);
    EXPECT_EQ(d.pntLoad.loads.at(4).y, 2.0);
    EXPECT_EQ(d.pntLoad.loads.at(4).valid, 1);
    // A line load's second end is the second point, so x2 is 3.
    ASSERT_TRUE(d.SetItemData(host, three, ITEM_DISTLOAD, 2));
    EXPECT_EQ(d.distLoad.loads.at(2).x2, 3.0);
    EXPECT_EQ(d.distLoad.loads.size(), 1u);  // no entries made for the keys below

    // A later pick of the same item replaces it.
    ASSERT_TRUE(d.SetItemData(host, Pts("7 8, 9 10"), ITEM_GROUND, 0));
    // The new pick replaces the old one rather than adding to it: two points, not five.
    EXPECT_EQ(d.ground.points.size(), 2u);
    EXPECT_EQ(d.ground.points[0].x, 7.0);
}

// The box is its least and greatest corner, whatever order its first four points come in; a
// fifth point is not part of it. Of a rectangle's corners any three already hold both extremes in
// x and y; the four points of a diamond each hold one extreme alone, so every one of them counts.
TEST(CDocData, SearchBoxFromFourPointsInAnyOrder) {
    struct Case {
        const char* name;
        std::array<CPntStr, 4> points;
        CPntStr least, greatest;
    };
    const Case cases[] = {
        {"rectangle corners", {CPntStr(-2, 7), CPntStr(5, 7), CPntStr(5, 9.5), CPntStr(-2, 9.5)}, CPntStr(-2, 7),
         CPntStr(5, 9.5)},
        {"diamond: least x, greatest x, least y, greatest y each at one point",
         {CPntStr(-3, 1), CPntStr(6, 2), CPntStr(1.5, -4), CPntStr(2, 8)}, CPntStr(-3, -4), CPntStr(6, 8)},
    };
    // A strict weak order on x, then y, which both sort and next_permutation need.
    const auto byXThenY = [](const CPntStr& a, const CPntStr& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    CMemoryHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<CPntStr, 4> points = c.points;
        // Sorting first matters: next_permutation starting from the least arrangement visits each
        // of the 4! orders once. Starting from any other arrangement, it would stop early.
        std::sort(points.begin(), points.end(), byXThenY);
        int orders = 0;
        do {
            SCOPED_TRACE(orders);
            Points pts(points.begin(), points.end());
            // The fifth point lies far outside. Had it been counted, the greatest corner would be
            // (100, 100).
            pts.emplace_back(100, 100);
            CDocData d;
            ASSERT_TRUE(d.SetItemData(host, pts, ITEM_CENTRE, 0));
            EXPECT_EQ(d.surface.boxSet, 1);
            EXPECT_EQ(d.surface.box[0].x, c.least.x);
            EXPECT_EQ(d.surface.box[0].y, c.least.y);
            EXPECT_EQ(d.surface.box[1].x, c.greatest.x);
            EXPECT_EQ(d.surface.box[1].y, c.greatest.y);
            ++orders;
        } while (std::next_permutation(points.begin(), points.end(), byXThenY));
        // All four points are distinct, so every one of the 24 orders was tried.
        EXPECT_EQ(orders, 24);
    }
}

// An anchor from (0, 0) to (3, -4): length 5, and the direction the host gives (5.3559 rad) in
// degrees: 306.8699.
TEST(CDocData, AnchorTakesLengthAndTheHostsDirection) {
    CMemoryHost host;
    CDocData d;
    // The host's direction for (3, -4) is atan2(-4, 3) = -0.9273 rad, turned positive as -0.9273 +
    // 2π = 5.3559 rad.
    ASSERT_TRUE(d.SetItemData(host, Pts("0 0, 3 -4"), ITEM_ANCHOR, 1));
    const CAnchorInfo& a = d.anchor.anchors.at(1);
    // The length is sqrt(3² + 4²) = 5.
    EXPECT_EQ(a.length, 5.0);
    EXPECT_NEAR(a.angle, 306.8699, 5e-5);  // the figure is given to four decimals
    EXPECT_EQ(a.x2, 3.0);
    EXPECT_EQ(a.y2, -4.0);
    EXPECT_EQ(a.valid, 1);
    using Op = CMemoryHost::Call::Op;
    // The direction comes from exactly one Angle call recorded by the memory host.
    EXPECT_EQ(std::count_if(host.Calls().begin(), host.Calls().end(), [](const auto& c) { return c.op == Op::Angle; }), 1);
}

// The seed is the first point of the data in a fixed order: taking the items away from the front
// one by one moves it down the list.
TEST(CDocData, SeedPointFollowsTheFixedOrder) {
    CMemoryHost host;
    CDocData d;
    d.soil.lines[1];  // an empty entry ahead of the line: skipped
    ASSERT_TRUE(d.SetItemData(host, Pts("1 1, 2 2"), ITEM_GROUND, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("3 3, 4 4"), ITEM_WATER, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("5 5, 6 6"), ITEM_SOIL, 2));
    ASSERT_TRUE(d.SetItemData(host, Pts("7 7, 8 8"), ITEM_PLINE, 0));
    // A circle set directly, with centre (20, 30) and radius 4, gives the seed (20 − 4, 30 − 4) =
    // (16, 26).
    d.surface.arcType = 2;
    d.surface.centre = CPntStr(20, 30);
    d.surface.radius = 4;
    // The box spans x 10..12 and y 11..13, so its seed is (10, 13).
    ASSERT_TRUE(d.SetItemData(host, Pts("10 11, 12 11, 12 13, 10 13"), ITEM_CENTRE, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("14 15, 16 17"), ITEM_LEFT, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("18 19, 20 21"), ITEM_RIGHT, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("22 23"), ITEM_PNTLOAD, 2));
    // The entry made here is invalid, so the seed passes over it to load 2 at (22, 23).
    d.pntLoad.loads[1];  // valid 0: skipped
    ASSERT_TRUE(d.SetItemData(host, Pts("24 25, 26 27"), ITEM_DISTLOAD, 1));
    ASSERT_TRUE(d.SetItemData(host, Pts("28 29, 30 31"), ITEM_ANCHOR, 3));

    struct Step {
        const char* name;
        double x, y;
        void (*takeAway)(CDocData&);
    };
    // Each step checks the seed, then takes away the item that gave it, so the next step finds the
    // next item in the order.
    const Step steps[] = {
        {"slope surface", 1, 1, [](CDocData& r) { r.ground.points.resize(1); }},
        {"a single surface point is enough", 1, 1, [](CDocData& r) { r.ground.points.clear(); }},
        {"water table", 3, 3, [](CDocData& r) { r.water.points.clear(); }},
        {"the first soil line with two points", 5, 5, [](CDocData& r) { r.soil.lines.clear(); }},
        {"slip polyline", 7, 7, [](CDocData& r) { r.surface.polyline.clear(); }},
        {"circle: centre less the radius", 16, 26, [](CDocData& r) { r.surface.arcType = 0; }},
        {"box: least x, greatest y", 10, 13, [](CDocData& r) { r.surface.boxSet = 0; }},
        {"left segment", 14, 15, [](CDocData& r) { r.surface.leftSet = 0; }},
        {"right segment", 18, 19, [](CDocData& r) { r.surface.rightSet = 0; }},
        {"point load", 22, 23, [](CDocData& r) { r.pntLoad.loads.clear(); }},
        {"line load", 24, 25, [](CDocData& r) { r.distLoad.loads.clear(); }},
        {"anchor", 28, 29, [](CDocData& r) { r.anchorNum = 2; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The seed starts at (-1, -1), so a value left unwritten would show.
        CPntStr seed(-1, -1);
        ASSERT_TRUE(d.GetSeedPoint(seed));
        EXPECT_EQ(seed.x, s.x);
        EXPECT_EQ(seed.y, s.y);
        s.takeAway(d);
    }
    CPntStr none(-1, -1);
    // A refusal leaves the seed as it was passed in.
    EXPECT_FALSE(d.GetSeedPoint(none));  // anchor 3 is beyond the limit of 2
    EXPECT_EQ(none.x, -1.0);
}

// The least and greatest corner of the expected extents.
struct Box {
    double x0, y0, x1, y1;
};

void ExpectExtents(CDocData& d, const Box& b) {
    CPntStr min(0, 0), max(0, 0);
    // GetExtents is expected to mark the record fitted as well as fill min and max.
    d.GetExtents(min, max);
    EXPECT_TRUE(d.fitted);
    EXPECT_EQ(min.x, b.x0);
    EXPECT_EQ(min.y, b.y0);
    EXPECT_EQ(max.x, b.x1);
    EXPECT_EQ(max.y, b.y1);
}

// The extents of a few small drawings, worked out by hand from the seed, the seed plus (5, 5),
// and what each item adds.
TEST(CDocData, ExtentsOfSmallDrawings) {
    CMemoryHost host;
    struct Case {
        const char* name;
        void (*pick)(const IHost&, CDocData&);
        Box extents;
    };
    // In the point-load case the seed is (3, -7), the seed plus (5, 5) gives x 8, and the load
    // adds 10 up to y 3. In the wide-box case the seed (0, 8) plus 5 gives y 13.
    const Case cases[] = {
        {"one point load: 5 right and 10 up of it",
         [](const IHost& h, CDocData& d) { ASSERT_TRUE(d.SetItemData(h, Pts("3 -7"), ITEM_PNTLOAD, 1)); },
         {3, -7, 8, 3}},
        {"a wide box only: up to 5 above its top, since the seed is its upper-left corner",
         [](const IHost& h, CDocData& d) { ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 20 0, 20 8, 0 8"), ITEM_CENTRE, 0)); },
         {0, 0, 20, 13}},
        {"a narrow box only: 5 wide",
         [](const IHost& h, CDocData& d) { ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 2 0, 2 8, 0 8"), ITEM_CENTRE, 0)); },
         {0, 0, 5, 13}},
        {"a circle of radius 3 > 2.5: its square",
         [](const IHost&, CDocData& d) {
             // Arc type 1 with radius 3: the square 7..13 × 17..23 reaches past the seed (7, 17)
             // plus 5, which is (12, 22).
             d.surface.arcType = 1;
             d.surface.centre = CPntStr(10, 20);
             d.surface.radius = 3;
         },
         {7, 17, 13, 23}},
        {"a circle of radius 2: the seed's 5 reach further",
         [](const IHost&, CDocData& d) {
             // Radius 2: the seed is (8, 18), and (13, 23) reaches beyond the square 8..12 ×
             // 18..22.
             d.surface.arcType = 2;
             d.surface.centre = CPntStr(10, 20);
             d.surface.radius = 2;
         },
         {8, 18, 13, 23}},
        {"a line load: its second end 10 up",
         [](const IHost& h, CDocData& d) { ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 40 -2"), ITEM_DISTLOAD, 1)); },
         {0, 0, 40, 8}},  // the second end itself is not taken, only 10 above it
        {"empty soil entries count toward the limit: line 3 is left out",
         [](const IHost& h, CDocData& d) {
             // The ground's seed is (0, 0). With the seed plus (5, 5) and the ground's (10, 2),
             // the extents are 0..10 × 0..5.
             ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 10 2"), ITEM_GROUND, 0));
             d.soil.lines[1];
             d.soil.lines[2];
             ASSERT_TRUE(d.SetItemData(h, Pts("-50 -50, 60 -40"), ITEM_SOIL, 3));
             d.soilNum = 2;
         },
         {0, 0, 10, 5}},
        {"a lowered limit: anchor 3 is left out",
         [](const IHost& h, CDocData& d) {
             // Anchor 1's first point (0, 0) is the seed, and the seed plus 5 gives the maximum
             // (5, 5). Anchor 2 still brings y down to -2.
             ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 1 -1"), ITEM_ANCHOR, 1));
             ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 2 -2"), ITEM_ANCHOR, 2));
             ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 90 -90"), ITEM_ANCHOR, 3));
             d.anchorNum = 2;
         },
         {0, -2, 5, 5}},
        {"every item reaches into the box",
         [](const IHost& h, CDocData& d) {
             // Left reaches x -2, the anchor y -6, the point load x 35, and the box y 40.
             ASSERT_TRUE(d.SetItemData(h, Pts("0 10, 30 0"), ITEM_GROUND, 0));
             ASSERT_TRUE(d.SetItemData(h, Pts("-1 8, 30 -1"), ITEM_WATER, 0));
             ASSERT_TRUE(d.SetItemData(h, Pts("0 5, 31 -3"), ITEM_SOIL, 1));
             ASSERT_TRUE(d.SetItemData(h, Pts("5 9, 25 -4"), ITEM_PLINE, 0));
             ASSERT_TRUE(d.SetItemData(h, Pts("10 30, 20 30, 20 40, 10 40"), ITEM_CENTRE, 0));
             ASSERT_TRUE(d.SetItemData(h, Pts("-2 10, 4 9"), ITEM_LEFT, 0));
             ASSERT_TRUE(d.SetItemData(h, Pts("24 2, 32 0"), ITEM_RIGHT, 0));
             ASSERT_TRUE(d.SetItemData(h, Pts("30 9"), ITEM_PNTLOAD, 1));           // reaches 35, 19
             ASSERT_TRUE(d.SetItemData(h, Pts("3 9, 6 8"), ITEM_DISTLOAD, 1));
             ASSERT_TRUE(d.SetItemData(h, Pts("20 3, 15 -6"), ITEM_ANCHOR, 1));
         },
         {-2, -6, 35, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDocData d;
        // Each case picks into a fresh record, so nothing from an earlier case widens the extents.
        c.pick(host, d);
        ExpectExtents(d, c.extents);
    }
}

// The fit of the default 80 × 64 preview to one point load at (3, -7): extents 5 × 10, so the
// scale is the greater of 5 / 60 and 10 / 44, and the start lies 10 pixels' worth below and left.
TEST(CDocData, FitPreviewToOnePointLoad) {
    CMemoryHost host;
    CDocData d;
    // The extents become (3, -7)..(8, 3): 5 wide and 10 high.
    ASSERT_TRUE(d.SetItemData(host, Pts("3 -7"), ITEM_PNTLOAD, 1));
    d.FitPreview();
    EXPECT_TRUE(d.fitted);
    // The 80 × 64 preview less 20 margin pixels each way is 60 × 44. Since 5 / 60 ≈ 0.083 and 10 /
    // 44 ≈ 0.227, the height decides.
    const double scale = 10.0 / 44.0;
    EXPECT_DOUBLE_EQ(d.convert.scale, scale);
    // The start is the least corner less 10 pixels' worth of drawing units on each axis.
    EXPECT_DOUBLE_EQ(d.convert.start.x, 3 - 10 * scale);
    EXPECT_DOUBLE_EQ(d.convert.start.y, -7 - 10 * scale);
    EXPECT_EQ(d.convert.extentMax.x, 8.0);
    EXPECT_EQ(d.convert.extentMax.y, 3.0);

    // Fitted once, a fit changes nothing until a pick says the data changed.
    ASSERT_TRUE(d.SetItemData(host, Pts("100 -7"), ITEM_PNTLOAD, 2));
    d.FitPreview();
    EXPECT_DOUBLE_EQ(d.convert.scale, scale);
    // Clearing fitted forces a new fit: the maximum x becomes 100 + 5.
    d.fitted = false;
    d.FitPreview();
    EXPECT_EQ(d.convert.extentMax.x, 105.0);
}

TEST(CDocData, FitPreviewWithoutDataLeavesItUnfitted) {
    CDocData d;
    // With no data there is no seed and so no extents. The transform ends zeroed, with scale 0
    // instead of the initial 1.
    d.FitPreview();
    EXPECT_FALSE(d.fitted);
    EXPECT_EQ(d.convert.scale, 0.0);
    EXPECT_EQ(d.convert.start.x, 0.0);
    EXPECT_EQ(d.convert.start.y, 0.0);
    EXPECT_EQ(d.convert.extentMin.x, 0.0);
    EXPECT_EQ(d.convert.extentMax.x, 0.0);
    EXPECT_EQ(d.convert.extentMax.y, 0.0);
    EXPECT_FALSE(d.convert.CanDraw());
}

// A preview of 20 pixels or less either way has no room inside its margins: no fit, so no
// infinite or negative scale, and the next fit with room does it.
TEST(CDocData, FitPreviewWithoutRoomWaits) {
    CMemoryHost host;
    // Zero and negative sizes are treated like any size without room.
    for (const auto& [w, h] : {std::pair{20, 64}, std::pair{80, 20}, std::pair{0, 0}, std::pair{-5, 64}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        CDocData d;
        // The extents are 0..10 × 0..5, with the seed (0, 0) plus 5 inside the ground's range.
        ASSERT_TRUE(d.SetItemData(host, Pts("0 0, 10 5"), ITEM_GROUND, 0));
        d.convert.SetScreenSize(w, h);
        d.FitPreview();
        EXPECT_FALSE(d.fitted);
        // The scale keeps its initial 1, so the failed fit did not touch the transform.
        EXPECT_EQ(d.convert.scale, 1.0);
        // Width 21 leaves 1 pixel inside the margins, so 10 / 1 outweighs 5 / 44.
        d.convert.SetScreenSize(21, 64);
        d.FitPreview();
        EXPECT_TRUE(d.fitted);
        EXPECT_DOUBLE_EQ(d.convert.scale, 10.0);  // 10 wide over 21 - 20 pixels
    }
}

}  // namespace
}  // namespace harvil
