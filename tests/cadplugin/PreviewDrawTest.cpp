// The preview of the picked data, as the recorded drawing calls: pens, pixels and order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cadplugin/CDocData.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "platform/RecordingGraphics.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

using Lines = std::vector<std::string>;

const std::string kWhite = "Clear FFFFFFFF";

// A transform a person can follow: one drawing unit a pixel from (0, 0), 200 pixels high, so the
// point (x, y) is the pixel (x, 200 - y).
void PlainTransform(CDocData& d) {
    d.convert.SetScreenSize(200, 200);
    d.convert.scale = 1.0;
    d.convert.start = CPntStr(0, 0);
}

Lines Preview(const CDocData& d) {
    RecordingGraphics g;
    d.DrawPreview(g);
    return g.Lines();
}

// Every data set once, painted in the order surface, soil, water, slip-surface input, point
// loads, line loads, anchors; the pixels worked out by hand.
TEST(Preview, EverySetWithItsPenInOrder) {
    CMemoryHost host;
    CDocData d;
    PlainTransform(d);
    ASSERT_TRUE(d.SetItemData(host, Pts("10 100, 60 100, 110 50"), ITEM_GROUND, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("10 80, 110 40"), ITEM_SOIL, 1));
    ASSERT_TRUE(d.SetItemData(host, Pts("10 90, 110 45"), ITEM_WATER, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("20 100, 60 60, 100 52"), ITEM_PLINE, 0));
    d.surface.arcType = 2;  // a quarter from east of the centre anticlockwise to north of it
    d.surface.centre = CPntStr(60, 120);
    d.surface.radius = 40;
    d.surface.arcStart = CPntStr(100, 120);
    d.surface.arcEnd = CPntStr(60, 160);
    ASSERT_TRUE(d.SetItemData(host, Pts("50 30, 30 10, 50 10, 30 30"), ITEM_CENTRE, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("10 100, 20 95"), ITEM_LEFT, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("110 50, 120 52"), ITEM_RIGHT, 0));
    ASSERT_TRUE(d.SetItemData(host, Pts("50 140"), ITEM_PNTLOAD, 1));
    ASSERT_TRUE(d.SetItemData(host, Pts("70 100, 90 90"), ITEM_DISTLOAD, 1));
    ASSERT_TRUE(d.SetItemData(host, Pts("110 50, 130 40"), ITEM_ANCHOR, 1));

    EXPECT_EQ(Preview(d), (Lines{
        kWhite,
        "DrawLines pen(FF000000 w2 solid) (10,100) (60,100) (110,150)",
        "DrawLines pen(FF7F3F3F w2 solid) (10,120) (110,160)",
        "DrawLines pen(FF0000FF w1 dashdot) (10,110) (110,155)",
        "DrawLines pen(FFFF0000 w1 dash) (20,100) (60,140) (100,148)",
        "DrawArc pen(FFFF0000 w1 dash) rect(20,40 80x80) start 0 sweep -90",
        "DrawLines pen(FFFF0000 w1 solid) (100,80) (60,80) (60,40)",
        "DrawLines pen(FFFF0000 w1 solid) (30,190) (50,190) (50,170) (30,170) (30,190)",
        "DrawLine pen(FF00FFFF w4 solid) (10,100) (20,105)",
        "DrawLine pen(FF0000FF w4 solid) (110,150) (120,148)",
        // The point load at the pixel (50, 60): a 30-pixel arrow straight down onto it.
        "DrawLines pen(FFFF0000 w2 solid) (50,30) (50,60) (53,50)",
        "DrawLine pen(FFFF0000 w2 solid) (50,60) (47,50)",
        // The line load: its line 20 pixels up, then an arrow down onto each end.
        "DrawLine pen(FFFF0000 w1 solid) (70,80) (90,90)",
        "DrawLines pen(FFFF0000 w1 solid) (70,80) (70,100) (73,90)",
        "DrawLine pen(FFFF0000 w1 solid) (70,100) (67,90)",
        "DrawLines pen(FFFF0000 w1 solid) (90,90) (90,110) (93,100)",
        "DrawLine pen(FFFF0000 w1 solid) (90,110) (87,100)",
        // The anchor from its head to its second point. Its head at 20 × 10 pixels back:
        // cos -0.8944, sin -0.4472, so the barbs are offset by (-7.45, -7.45) and (-10.43, -1.49).
        "DrawLines pen(FFFF0000 w1 solid) (110,150) (130,160) (123,153)",
        "DrawLine pen(FFFF0000 w1 solid) (130,160) (120,159)",
    }));
}

// The arc runs anticlockwise on the screen from the radial through its start to the radial
// through its end: a negative sweep. Angles are clockwise from the x axis on the screen.
TEST(Preview, ArcsAndCircles) {
    struct Case {
        const char* name;
        int arcType;
        CPntStr start, end;
        Lines expected;
    };
    const std::string rect = "rect(20,40 80x80)";  // centre (60, 120), radius 40
    const Case cases[] = {
        {"east to north: a quarter", 2, {100, 120}, {60, 160},
         {kWhite, "DrawArc pen(FFFF0000 w1 dash) " + rect + " start 0 sweep -90",
          "DrawLines pen(FFFF0000 w1 solid) (100,80) (60,80) (60,40)"}},
        {"north to east: three quarters", 2, {60, 160}, {100, 120},
         {kWhite, "DrawArc pen(FFFF0000 w1 dash) " + rect + " start -90 sweep -270",
          "DrawLines pen(FFFF0000 w1 solid) (60,40) (60,80) (100,80)"}},
        {"west to south", 2, {20, 120}, {60, 80},
         {kWhite, "DrawArc pen(FFFF0000 w1 dash) " + rect + " start 180 sweep -90",
          "DrawLines pen(FFFF0000 w1 solid) (20,80) (60,80) (60,120)"}},
        {"start and end on one radial: the whole circle", 2, {100, 120}, {140, 120},
         {kWhite, "DrawArc pen(FFFF0000 w1 dash) " + rect + " start 0 sweep -360",
          "DrawLines pen(FFFF0000 w1 solid) (100,80) (60,80) (140,80)"}},
        {"a whole circle: dashed, no radii", 1, {100, 120}, {60, 160},
         {kWhite, "DrawEllipse pen(FFFF0000 w1 dash) " + rect}},
        {"no circle", 0, {100, 120}, {60, 160}, {kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDocData d;
        PlainTransform(d);
        d.surface.arcType = c.arcType;
        d.surface.centre = CPntStr(60, 120);
        d.surface.radius = 40;
        d.surface.arcStart = c.start;
        d.surface.arcEnd = c.end;
        EXPECT_EQ(Preview(d), c.expected);
    }
}

// What draws nothing, and what the limits leave out.
TEST(Preview, WhatIsLeftOut) {
    CMemoryHost host;
    struct Case {
        const char* name;
        void (*pick)(const IHost&, CDocData&);
        Lines expected;
    };
    const Case cases[] = {
        {"a one-point surface is a move only, a one-point soil line is skipped",
         [](const IHost&, CDocData& d) {
             d.ground.points = Pts("10 10");
             d.water.points = Pts("10 20");
             d.soil.lines[1].points = Pts("10 30");
             d.surface.polyline = Pts("10 40");
         },
         {kWhite}},
        {"soil limit 2: lines 1 and 2 of 3",
         [](const IHost& h, CDocData& d) {
             for (int k = 1; k <= 3; ++k) ASSERT_TRUE(d.SetItemData(h, {CPntStr(0, k), CPntStr(10, k)}, ITEM_SOIL, k));
             d.soilNum = 2;
         },
         {kWhite, "DrawLines pen(FF7F3F3F w2 solid) (0,199) (10,199)",
          "DrawLines pen(FF7F3F3F w2 solid) (0,198) (10,198)"}},
        {"loads and anchors with valid 0 or beyond their limits",
         [](const IHost& h, CDocData& d) {
             d.pntLoad.loads[1];
             ASSERT_TRUE(d.SetItemData(h, Pts("50 140"), ITEM_PNTLOAD, 2));
             d.pntLoadNum = 1;
             d.distLoad.loads[1];
             d.anchor.anchors[1];
             ASSERT_TRUE(d.SetItemData(h, Pts("0 0, 5 5"), ITEM_ANCHOR, 11));
         },
         {kWhite}},
        {"a line load on one pixel: a line of no length and two arrows on one place",
         [](const IHost& h, CDocData& d) { ASSERT_TRUE(d.SetItemData(h, Pts("40 100, 40.5 100.2"), ITEM_DISTLOAD, 1)); },
         {kWhite, "DrawLine pen(FFFF0000 w1 solid) (40,80) (40,80)",
          "DrawLines pen(FFFF0000 w1 solid) (40,80) (40,100) (43,90)", "DrawLine pen(FFFF0000 w1 solid) (40,100) (37,90)",
          "DrawLines pen(FFFF0000 w1 solid) (40,80) (40,100) (43,90)", "DrawLine pen(FFFF0000 w1 solid) (40,100) (37,90)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDocData d;
        PlainTransform(d);
        c.pick(host, d);
        EXPECT_EQ(Preview(d), c.expected);
    }
}

// A preview of 20 pixels or less either way, or one without a fitted scale (no data yet), is
// only the white picture.
TEST(Preview, NoRoomOrNoScaleDrawsOnlyWhite) {
    CMemoryHost host;
    CDocData d;
    d.FitPreview();  // no data: scale 0
    EXPECT_EQ(Preview(d), Lines{kWhite});

    ASSERT_TRUE(d.SetItemData(host, Pts("0 0, 10 5"), ITEM_GROUND, 0));
    d.FitPreview();
    ASSERT_TRUE(d.fitted);
    EXPECT_EQ(Preview(d).size(), 2u);
    for (const auto& [w, h] : {std::pair{20, 64}, std::pair{80, 20}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        d.convert.SetScreenSize(w, h);
        EXPECT_EQ(Preview(d), Lines{kWhite});
    }
}

}  // namespace
}  // namespace harvil
