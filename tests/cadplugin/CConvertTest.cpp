// The preview transform: drawing units to whole pixels, y turned downwards.
#include "cadplugin/CConvert.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace harvil {
namespace {

// Scale 0.5 units a pixel from (100, 200) on a preview 64 high: each quotient is truncated
// toward zero, so points left of or below the start round toward the start.
TEST(CConvert, ToScreenTruncatesEachQuotient) {
    CConvert c;
    c.scale = 0.5;
    c.start = CPntStr(100, 200);
    c.SetScreenSize(80, 64);
    struct Case {
        double x, y;
        int px, py;
    };
    const Case cases[] = {
        {100, 200, 0, 64},       // the start: lower-left corner
        {110, 210, 20, 44},
        {100.74, 200.74, 1, 63}, // 1.48 pixels: 1
        {99.74, 199.74, 0, 64},  // -0.52 pixels: 0, toward zero
        {99.4, 199.4, -1, 65},   // -1.2 pixels: -1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
        int px = 7, py = 7;
        c.ToScreen(k.x, k.y, px, py);
        EXPECT_EQ(px, k.px);
        EXPECT_EQ(py, k.py);
        EXPECT_EQ(c.ToScreen(CPntStr(k.x, k.y)), (PixelPoint{k.px, k.py}));
    }
}

// Fitting extents 0..60 × 0..22 into 80 × 64: the width decides (60 / 60 > 22 / 44); the start
// lies 10 pixels' worth below and left of the extents.
TEST(CConvert, FitStepsPutTheExtentsInsideTheMargins) {
    CConvert c;
    c.SetScreenSize(80, 64);
    c.SetExtents(CPntStr(0, 0), CPntStr(60, 22));
    c.SetScale(0);
    EXPECT_EQ(c.scale, 1.0);
    c.SetStartFromExtents();
    EXPECT_EQ(c.start.x, -10.0);
    EXPECT_EQ(c.start.y, -10.0);
    EXPECT_EQ(c.ToScreen(CPntStr(0, 0)), (PixelPoint{10, 54}));
    EXPECT_EQ(c.ToScreen(CPntStr(60, 22)), (PixelPoint{70, 32}));

    // The height decides: 0..10 × 0..88 over 60 and 44 pixels.
    c.SetExtents(CPntStr(0, 0), CPntStr(10, 88));
    c.SetScale(0);
    EXPECT_EQ(c.scale, 2.0);
    // Any other argument is the scale itself.
    c.SetScale(0.25);
    EXPECT_EQ(c.scale, 0.25);
    EXPECT_TRUE(c.CanDraw());
}

// A preview of 20 pixels or less either way cannot be fitted or drawn; neither can a scale of 0,
// whose quotients are held at the pixel limit instead of being turned into ints undefined.
TEST(CConvert, NoRoomOrNoScaleDrawsNothing) {
    CConvert c;
    c.SetExtents(CPntStr(0, 0), CPntStr(60, 22));
    for (const auto& [w, h] : {std::pair{20, 64}, std::pair{80, 20}, std::pair{21, 21}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        c.SetScreenSize(w, h);
        c.SetScale(0);
        EXPECT_EQ(c.HasRoom(), w > 20 && h > 20);
        EXPECT_EQ(c.CanDraw(), w > 20 && h > 20);
        if (!c.HasRoom()) {
            EXPECT_EQ(c.scale, 0.0);
        }
    }
    c.SetScreenSize(80, 64);
    c.scale = 0.0;
    EXPECT_FALSE(c.CanDraw());
    EXPECT_EQ(c.ToScreen(CPntStr(5, -5)), (PixelPoint{CConvert::kPixelLimit, 64 + CConvert::kPixelLimit}));
    c.scale = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(c.CanDraw());
    c.scale = 1.0;
    c.start = CPntStr(5, -5);
    EXPECT_EQ(c.ToScreen(CPntStr(5, -5)), (PixelPoint{0, 64}));
    EXPECT_EQ(c.ToScreen(CPntStr(std::numeric_limits<double>::quiet_NaN(), 1e300)),
              (PixelPoint{0, 64 - CConvert::kPixelLimit}));
}

}  // namespace
}  // namespace harvil
