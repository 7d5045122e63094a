#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/RecordingGraphics.h"
#include "tests/platform/GraphicsTestSupport.h"

namespace {

// --- colours ----------------------------------------------------------------------------------

// Expected values are the channel layouts written out by hand: COLORREF 0x00BBGGRR, ARGB
// 0xAARRGGBB; two of them pair colours that the pictures use for the same thing.
TEST(Graphics, ColorrefAndArgbConvert) {
    struct Case {
        const char* name;
        uint32_t colorref;
        uint8_t alpha;
        uint32_t argb;
    };
    const Case cases[] = {
        {"red COLORREF 255", 0x000000FF, 255, 0xFFFF0000},
        {"default soil colour", 0x0080FFFF, 255, 0xFFFFFF80},
        {"anchor colour 8796 is the label brown", 8796, 255, 0xFF5C2200},
        {"translucent grey outline", 0x00787878, 180, 0xB4787878},
        {"top byte of a COLORREF ignored", 0xFF00FF00, 255, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArgbFromColorref(c.colorref, c.alpha), c.argb);
        EXPECT_EQ(ColorrefFromArgb(c.argb), c.colorref & 0x00FFFFFF);
    }
    EXPECT_EQ(MakeColorref(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(MakeArgb(0x80, 0x12, 0x34, 0x56), 0x80123456u);
    EXPECT_EQ(ColorrefFromArgb(0x80123456), 0x00563412u);  // alpha dropped
    EXPECT_EQ(ArgbAlpha(0xC8000000), 200);
    EXPECT_EQ(ArgbRed(0xFF5C2200), 0x5C);
    EXPECT_EQ(ArgbGreen(0xFF5C2200), 0x22);
    EXPECT_EQ(ArgbBlue(0xFF0096F5), 0xF5);
}

TEST(Graphics, PointsBecomePixelsAt96Dpi) {
    EXPECT_FLOAT_EQ(FontPixelSize(Font(L"Arial", 12)), 16.0f);  // 12 × 96 / 72
    EXPECT_FLOAT_EQ(FontPixelSize(Font(L"Arial", 6)), 8.0f);    // the zoomed-out frame labels
    EXPECT_FLOAT_EQ(FontPixelSize(Font(L"Arial", 12, FontUnit::Pixel)), 12.0f);
}

// --- paths and regions --------------------------------------------------------------------------


TEST(GraphicsPath, LinesContinueOneFigureUntilANewOneStarts) {
    GraphicsPath path;
    path.AddLine({0, 0}, {10, 0});
    path.AddLine({10, 0}, {10, 10});  // continues without repeating the shared point
    path.AddLine({20, 10}, {20, 20});  // a gap is joined
    path.StartFigure();
    path.AddLine({50, 50}, {60, 50});
    path.CloseFigure();
    path.AddLine({70, 70}, {80, 70});  // after a close, a new figure
    ASSERT_EQ(path.Figures().size(), 3u);
    EXPECT_EQ(path.Figures()[0].points, (std::vector<PointF>{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}}));
    EXPECT_FALSE(path.Figures()[0].closed);
    EXPECT_TRUE(path.Figures()[1].closed);
    EXPECT_EQ(path.Figures()[2].points.size(), 2u);
}

TEST(GraphicsPath, WindingIsPositiveForClockwiseFiguresOnScreen) {
    GraphicsPath cw;
    cw.AddRectangle({0, 0, 10, 10});  // right, then down: clockwise on screen
    EXPECT_EQ(cw.WindingNumber(5, 5), 1);
    const PointF ccw[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    GraphicsPath back;
    back.AddPolygon(ccw);
    EXPECT_EQ(back.WindingNumber(5, 5), -1);
    EXPECT_EQ(back.WindingNumber(15, 5), 0);
}

// A soil region with a hole: the hole is another region's outline removed from the fill area.
TEST(GraphicsRegion, AHoleIsNotPartOfTheRegion) {
    GraphicsRegion withHole(SquareByLines(0, 0, 100));
    withHole.Exclude(SquareByLines(30, 30, 40));

    // The same area as one path of two figures under the alternate rule, and what the winding
    // rule makes of it when both figures run the same way (no hole).
    GraphicsPath twoFigures = SquareByLines(0, 0, 100);
    twoFigures.StartFigure();
    twoFigures.AddRectangle({30, 30, 40, 40});
    GraphicsPath wound = twoFigures;
    wound.SetFillMode(GraphicsPath::FillMode::Winding);

    struct Case {
        const char* name;
        float x, y;
        bool inRegion, inWound;
    };
    const Case cases[] = {
        {"in the ring", 10, 10, true, true},
        {"in the ring right of the hole", 85, 50, true, true},
        {"inside the hole", 50, 50, false, true},
        {"outside", 150, 50, false, false},
        {"outside left", -1, 50, false, false},
        {"left edge of the outline", 0, 50, true, true},
        {"right edge of the outline", 100, 50, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withHole.IsVisible(c.x, c.y), c.inRegion);
        EXPECT_EQ(GraphicsRegion(twoFigures).IsVisible(c.x, c.y), c.inRegion);
        EXPECT_EQ(wound.IsVisible(c.x, c.y), c.inWound);
    }
    EXPECT_FALSE(GraphicsRegion().IsVisible(0, 0));
}

// A click on the border of two neighbouring regions must select exactly one of them.
TEST(GraphicsRegion, APointOnASharedEdgeBelongsToOneRegion) {
    const GraphicsRegion left(SquareByLines(0, 0, 50)), right(SquareByLines(50, 0, 50));
    const GraphicsRegion below(SquareByLines(0, 50, 50));
    const PointF points[] = {{50, 25}, {50, 0}, {25, 50}, {50, 50}, {49.999f, 25}, {50.001f, 25}};
    for (const PointF& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_LE(int(left.IsVisible(p)) + int(right.IsVisible(p)), 1);
        EXPECT_LE(int(left.IsVisible(p)) + int(below.IsVisible(p)), 1);
    }
    EXPECT_TRUE(right.IsVisible({50, 25}));  // left edge counts as inside
    EXPECT_TRUE(below.IsVisible({25, 50}));  // top edge counts as inside
}

// --- the recording back end ---------------------------------------------------------------------

TEST(RecordingGraphics, RecordsEachCallWithItsArguments) {
    RecordingGraphics rec;
    Graphics& g = rec;
    g.DrawLine(Pen(0xFFFF0000, 3), 0, 0, 10, 10.5f);
    const PointF tri[] = {{0, 0}, {4, 0}, {4, 4}};
    g.FillPolygon(Brush(HatchStyle::ForwardDiagonal, 0xC8000000, 0x01000000), tri);
    g.DrawLines(Pen(0xFF0000FF, 2, DashStyle::DashDot), tri);
    g.DrawArc(Pen(0xFFFF0000, 2, DashStyle::Dash), {10, 20, 80, 80}, 180, -90);
    {
        GraphicsStateSaver saved(g);
        g.TranslateTransform(5, 6);
        g.RotateTransform(-30);
        g.DrawString(L"锚杆3:F=100kN", Font(L"Arial", 12, FontUnit::Pixel), Brush(0xFF5C2200), {0, -13.8f},
                     {StringAlignment::Far, StringAlignment::Near});
    }
    GraphicsRegion region(SquareByLines(0, 0, 2));
    region.Exclude(GraphicsPath());
    g.FillRegion(Brush(0xFFFFFF80), region);
    g.Clear(0xFFFFFFFF);
    EXPECT_THAT(rec.Lines(),
                testing::ElementsAre(
                    "DrawLine pen(FFFF0000 w3 solid) (0,0) (10,10.5)",
                    "FillPolygon brush(hatch fdiag C8000000 01000000) (0,0) (4,0) (4,4)",
                    "DrawLines pen(FF0000FF w2 dashdot) (0,0) (4,0) (4,4)",
                    "DrawArc pen(FFFF0000 w2 dash) rect(10,20 80x80) start 180 sweep -90", "Save",
                    "TranslateTransform 5,6", "RotateTransform -30",
                    "DrawString \"锚杆3:F=100kN\" font(Arial 12px) brush(solid FF5C2200) at (0,-13.8) align(far,near)",
                    "Restore",
                    "FillRegion brush(solid FFFFFF80) region(union path(alternate [(0,0) (2,0) (2,2) (0,2) (0,0)]) "
                    "exclude path(alternate))",
                    "Clear FFFFFFFF"));
    ASSERT_EQ(rec.Calls().size(), 11u);
    EXPECT_EQ(rec.Calls()[3].rect, (RectF{10, 20, 80, 80}));
    EXPECT_EQ(rec.Calls()[7].font, Font(L"Arial", 12, FontUnit::Pixel));
    rec.ClearCalls();
    EXPECT_TRUE(rec.Calls().empty());
}

// The stand-in metrics: wide characters 1 em, others 0.5 em, lines 1.15 em; 12 pt is 16 px.
TEST(RecordingGraphics, MeasuresWithFixedStandInMetrics) {
    RecordingGraphics rec;
    const Font font(L"Arial", 12);
    EXPECT_FLOAT_EQ(rec.GetLineHeight(font), 18.4f);
    const SizeF one = rec.MeasureString(L"岩土层1", font);  // 3 × 16 + 8
    EXPECT_FLOAT_EQ(one.width, 56.0f);
    EXPECT_FLOAT_EQ(one.height, 18.4f);
    const SizeF two = rec.MeasureString(L"ab\nabcd", font);
    EXPECT_FLOAT_EQ(two.width, 32.0f);
    EXPECT_FLOAT_EQ(two.height, 36.8f);
    EXPECT_EQ(rec.MeasureString(L"", font), SizeF{});
    EXPECT_FLOAT_EQ(rec.GetLineHeight(Font(L"Arial", 0)), 0.0f);
    EXPECT_TRUE(rec.Calls().empty());  // measuring is not drawing
}

}  // namespace
