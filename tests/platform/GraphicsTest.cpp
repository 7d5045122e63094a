#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/QtGraphics.h"
#include "platform/RecordingGraphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- colours ----------------------------------------------------------------------------------

// Expected values are the channel layouts written out by hand: COLORREF 0x00BBGGRR, ARGB
// 0xAARRGGBB; two of them pair colours that the pictures use for the same thing.
TEST(GraphicsColour, ColorrefAndArgbConvert) {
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

TEST(GraphicsFont, PointsBecomePixelsAt96Dpi) {
    EXPECT_FLOAT_EQ(FontPixelSize(Font(L"Arial", 12)), 16.0f);  // 12 × 96 / 72
    EXPECT_FLOAT_EQ(FontPixelSize(Font(L"Arial", 6)), 8.0f);    // the zoomed-out frame labels
    EXPECT_FLOAT_EQ(FontPixelSize(Font(L"Arial", 12, FontUnit::Pixel)), 12.0f);
}

// --- paths and regions --------------------------------------------------------------------------

// The outline of a square as the soil regions build it: one line per pair of consecutive points
// of a closed point list.
GraphicsPath SquareByLines(float x0, float y0, float size) {
    const PointF p[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}};
    GraphicsPath path;
    for (int k = 1; k < 5; ++k) path.AddLine(p[k - 1], p[k]);
    return path;
}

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

// --- the QPainter back end, checked by pixels ---------------------------------------------------

class QtGraphicsPixels : public testing::Test {
protected:
    QtGraphicsPixels() : image(128, 128, QImage::Format_ARGB32) {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        g = std::make_unique<QtGraphics>(painter.get());
    }
    // Ends the drawing so the image can be read.
    void Finish() {
        g.reset();
        if (painter->isActive()) painter->end();
    }
    // A fresh white image to draw on.
    void Restart() {
        Finish();
        image.fill(Qt::white);
        painter->begin(&image);
        g = std::make_unique<QtGraphics>(painter.get());
    }
    bool Black(int x, int y) const { return qRed(image.pixel(x, y)) < 64; }
    bool White(int x, int y) const { return image.pixel(x, y) == 0xFFFFFFFF; }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QtGraphics> g;
};

// Forward diagonal: lines from upper left to lower right, every 8 device pixels, fixed to the
// device grid whatever the transform.
TEST_F(QtGraphicsPixels, ForwardDiagonalHatchRunsFromUpperLeftToLowerRight) {
    g->FillRectangle(Brush(HatchStyle::ForwardDiagonal, 0xFF000000, 0xFFFFFFFF), {0, 0, 64, 64});
    g->TranslateTransform(3, 5);  // the second patch is drawn in moved coordinates
    g->FillRectangle(Brush(HatchStyle::DiagonalCross, 0xFF000000, 0xFFFFFFFF), {67, 67, 48, 48});
    Finish();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            SCOPED_TRACE(testing::Message() << "forward " << x << "," << y);
            ASSERT_EQ(Black(x, y), (x - y) % 8 == 0);
            ASSERT_TRUE(Black(x, y) || White(x, y));
        }
    }
    for (int y = 72; y < 120; ++y) {
        for (int x = 70; x < 118; ++x) {
            SCOPED_TRACE(testing::Message() << "cross " << x << "," << y);
            ASSERT_EQ(Black(x, y), (x - y) % 8 == 0 || (x + y + 1) % 8 == 0);
        }
    }
    EXPECT_TRUE(White(64, 60));  // the fill stops at the rectangle's right edge
    EXPECT_TRUE(White(69, 80));
}

// The slice highlight's colours: lines 0xC8000000 on 0x01000000 over white. Lines take
// 200/255 black (255 × 55/255 = 55 left), the background 1/255 (254 left); ±1 for rounding.
TEST_F(QtGraphicsPixels, HatchForeAndBackColoursKeepTheirAlpha) {
    const PointF square[] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    g->FillPolygon(Brush(HatchStyle::ForwardDiagonal, 0xC8000000, 0x01000000), square);
    Finish();
    EXPECT_NEAR(qRed(image.pixel(8, 8)), 55, 1);
    EXPECT_NEAR(qRed(image.pixel(9, 8)), 254, 1);
    EXPECT_EQ(image.pixel(40, 40), 0xFFFFFFFFu);
}

// Arc angles: degrees clockwise on the screen from +x, 0 right, 90 below. The pixel of the ray at
// angle t from the centre lies at (cx + r cos t, cy + r sin t) with y downwards.
TEST_F(QtGraphicsPixels, ArcAnglesRunClockwiseFromTheRight) {
    auto onCircle = [](double deg, double r) {
        return QPoint(int(std::lround(64 + r * std::cos(deg * kPi / 180))), int(std::lround(64 + r * std::sin(deg * kPi / 180))));
    };
    struct Case {
        const char* name;
        float start, sweep;
        std::vector<double> drawn, empty;  // ray angles, clockwise
    };
    const Case cases[] = {
        {"0 sweeping 90: the lower right quarter", 0, 90, {5, 45, 85}, {-45, 135, 225}},
        {"0 sweeping -90: the upper right quarter", 0, -90, {-5, -45, -85}, {45, 135, 225}},
        {"entry at 150 to exit at 30 through the bottom", 150, -120, {40, 90, 140}, {20, 160, 270}},
        {"sweep beyond 360 is the whole circle", 10, 720, {0, 90, 180, 270}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        g->DrawArc(Pen(0xFF000000, 3), {14, 14, 100, 100}, c.start, c.sweep);  // centre (64, 64), r 50
        Finish();
        for (double t : c.drawn) {
            SCOPED_TRACE(testing::Message() << "drawn at " << t);
            EXPECT_TRUE(Black(onCircle(t, 50).x(), onCircle(t, 50).y()));
        }
        for (double t : c.empty) {
            SCOPED_TRACE(testing::Message() << "empty at " << t);
            EXPECT_TRUE(White(onCircle(t, 50).x(), onCircle(t, 50).y()));
        }
    }
}

// On an ellipse the angles are those of rays from the centre. The 100 × 50 ellipse meets the ray
// at t at radius ab / sqrt((b cos t)² + (a sin t)²); an arc from 0 sweeping 45 must reach the
// ray at 40 and stop before the ray at 50 (read as curve parameters it would stop near 27).
TEST_F(QtGraphicsPixels, EllipseArcAnglesAreRayAngles) {
    g->DrawArc(Pen(0xFF000000, 3), {14, 39, 100, 50}, 0, 45);
    Finish();
    auto onEllipse = [](double deg) {
        const double t = deg * kPi / 180, a = 50, b = 25;
        const double r = a * b / std::sqrt(std::pow(b * std::cos(t), 2) + std::pow(a * std::sin(t), 2));
        return QPoint(int(std::lround(64 + r * std::cos(t))), int(std::lround(64 + r * std::sin(t))));
    };
    EXPECT_TRUE(Black(onEllipse(40).x(), onEllipse(40).y()));
    EXPECT_TRUE(White(onEllipse(55).x(), onEllipse(55).y()));
}

// Texts are placed against their anchor point; "岩土层图例" (five ideographs, each one em wide in
// the CJK font: 5 × 16 px at 12 pt) centred both ways on (64, 64).
TEST_F(QtGraphicsPixels, CentredChineseTextStandsAroundItsPoint) {
    const Font font(L"Arial", 12);
    const std::wstring title = L"岩土层图例";
    const SizeF size = g->MeasureString(title, font);
    EXPECT_NEAR(size.width, 80.0, 0.05);  // a fallback without Chinese glyphs measures otherwise
    // Arial's line height at 12 pt: 16 px × (1854 + 434 + 67) / 2048 = 18.398; Liberation Sans
    // has the same metrics, read to 1/64 px.
    EXPECT_NEAR(g->GetLineHeight(font), 18.398, 0.02);
    EXPECT_NEAR(size.height, g->GetLineHeight(font), 1e-4);
    EXPECT_NEAR(g->MeasureString(L"Fs\n1.250", font).height, 2 * g->GetLineHeight(font), 1e-4);

    g->SetAntiAlias(true);
    g->DrawString(title, font, Brush(0xFF000000), {64, 64}, {StringAlignment::Center, StringAlignment::Center});
    Finish();
    int left = 128, right = -1, top = 128, bottom = -1;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (qRed(image.pixel(x, y)) > 128) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "no ink";
    // Ink lies inside the 80 × 18.4 text box centred on the point (one pixel for anti-aliasing)
    // and fills most of its width; glyph side bearings are small and alike on both ends, so the
    // ink's middle is within 2 pixels of the point.
    EXPECT_GE(left, 64 - 40 - 1);
    EXPECT_LE(right, 64 + 40 + 1);
    EXPECT_GE(top, 64 - 10);
    EXPECT_LE(bottom, 64 + 10);
    EXPECT_GE(right - left, 70);
    EXPECT_NEAR((left + right) / 2.0, 64, 2);
    EXPECT_NEAR((top + bottom) / 2.0, 64, 3);  // ideographs sit a little above the Latin line's middle
}

TEST_F(QtGraphicsPixels, NearAndFarAlignmentPutTheTextBesideThePoint) {
    const Font font(L"Arial", 12);
    g->DrawString(L"12.5kN", font, Brush(0xFFFF0000), {20, 20}, {});  // near, near: below right
    g->DrawString(L"锚杆1", font, Brush(0xFF0000FF), {100, 100}, {StringAlignment::Far, StringAlignment::Far});
    Finish();
    auto inkBox = [&](auto isInk) {
        QRect box;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (isInk(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect red = inkBox([](QRgb p) { return qRed(p) > 200 && qBlue(p) < 100; });
    const QRect blue = inkBox([](QRgb p) { return qBlue(p) > 200 && qRed(p) < 100; });
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_GE(red.left(), 20);
    EXPECT_GE(red.top(), 20);
    EXPECT_LT(red.left(), 24);  // the text starts at the point, no padding
    EXPECT_LE(blue.right(), 100);
    EXPECT_LE(blue.bottom(), 100);
    EXPECT_GT(blue.right(), 96);
}

// A positive rotation turns the axes clockwise on the screen: +x then points down.
TEST_F(QtGraphicsPixels, RotationTurnsClockwiseAndRestoreUndoesIt) {
    g->Save();
    g->TranslateTransform(64, 64);
    g->RotateTransform(90);
    g->DrawLine(Pen(0xFF000000, 3), 10, 0, 40, 0);  // lands on x = 64, y 74 to 104
    g->Restore();
    g->DrawLine(Pen(0xFFFF0000, 3), 10, 10, 40, 10);  // back in device coordinates
    g->TranslateTransform(0, 100);
    g->ResetTransform();
    g->DrawLine(Pen(0xFF0000FF, 3), 10, 20, 40, 20);
    Finish();
    EXPECT_TRUE(Black(64, 90));
    EXPECT_TRUE(White(90, 64));
    EXPECT_EQ(image.pixel(25, 10), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(25, 20), 0xFF0000FFu);
    EXPECT_TRUE(White(25, 120));
}

// Dash patterns in pen widths: dash 3 on 1 off, dash-dot 3 on 1 off 1 on 1 off. With a 4-pixel
// pen: dash on [0, 12) off [12, 16); dash-dot on [0, 12), [16, 20), off [12, 16), [20, 24).
// Pixels one away from each boundary are checked.
TEST_F(QtGraphicsPixels, DashPatternsFollowThePenWidth) {
    g->DrawLine(Pen(0xFF000000, 4, DashStyle::Dash), 0, 10, 120, 10);
    g->DrawLine(Pen(0xFF000000, 4, DashStyle::DashDot), 0, 30, 120, 30);
    g->DrawLine(Pen(0xFF000000, 4), 0, 50, 120, 50);
    Finish();
    for (int x : {1, 10, 17, 26, 34}) EXPECT_TRUE(Black(x, 10)) << x;
    for (int x : {13, 14, 29, 30}) EXPECT_TRUE(White(x, 10)) << x;
    for (int x : {1, 10, 17, 18, 25, 34}) EXPECT_TRUE(Black(x, 30)) << x;
    for (int x : {13, 14, 21, 22, 37, 38, 45, 46}) EXPECT_TRUE(White(x, 30)) << x;
    for (int x = 1; x < 119; ++x) ASSERT_TRUE(Black(x, 50)) << x;
}

// Integer coordinates are pixel centres: a 1-pixel anti-aliased line along y = 5 covers the
// pixel row 5 exactly, not half of rows 4 and 5.
// Switching anti-aliasing keeps the transform in force.
TEST_F(QtGraphicsPixels, IntegerCoordinatesArePixelCentres) {
    g->TranslateTransform(0, 20);
    g->SetAntiAlias(true);
    g->DrawLine(Pen(0xFF000000, 1), 10, 5, 50, 5);  // row 25
    g->ResetTransform();
    g->DrawLine(Pen(0xFF000000, 1), 10, 5, 50, 5);  // row 5
    g->FillRectangle(Brush(0xFF000000), {70, 70, 10, 10});
    g->SetAntiAlias(false);
    g->DrawLine(Pen(0xFF000000, 1), 10, 40, 50, 40);
    Finish();
    for (int row : {5, 25, 40}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(image.pixel(30, row), 0xFF000000u);
        EXPECT_TRUE(White(30, row - 1));
        EXPECT_TRUE(White(30, row + 1));
    }
    EXPECT_EQ(image.pixel(75, 75), 0xFF000000u);
}

// The filled region leaves its hole open, and hit tests agree with what is drawn.
TEST_F(QtGraphicsPixels, RegionFillLeavesTheHoleOpen) {
    GraphicsRegion region(SquareByLines(10, 10, 100));
    region.Exclude(SquareByLines(40, 40, 40));
    g->FillRegion(Brush(ArgbFromColorref(0x0080FFFF)), region);
    g->DrawPath(Pen(0xB4787878, 2), SquareByLines(10, 10, 100));
    Finish();
    for (const QPoint& p : {QPoint(20, 20), QPoint(60, 30), QPoint(95, 95), QPoint(60, 60), QPoint(120, 60)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        const bool filled = image.pixel(p) == 0xFFFFFF80;
        EXPECT_EQ(filled, region.IsVisible(float(p.x()), float(p.y())));
    }
    EXPECT_TRUE(White(60, 60));
    EXPECT_TRUE(White(120, 60));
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
