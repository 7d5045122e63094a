// The QPainter back end, checked by the pixels it paints.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/QtGraphics.h"
#include "tests/platform/GraphicsTestSupport.h"

namespace qtgraphics_test {

// Where a pixel lies on an exact circle or ellipse: the geometry Qt draws, not the engine's π.
constexpr double kPi = std::numbers::pi;

// Named as the class it checks, so that --gtest_filter=QtGraphics.* finds every test of it; inside
// this namespace the name means the fixture, ::QtGraphics the back end.
class QtGraphics : public testing::Test {
protected:
    QtGraphics() : image(128, 128, QImage::Format_ARGB32) {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        g = std::make_unique<::QtGraphics>(painter.get());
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
        g = std::make_unique<::QtGraphics>(painter.get());
    }
    bool Black(int x, int y) const { return qRed(image.pixel(x, y)) < 64; }
    bool White(int x, int y) const { return image.pixel(x, y) == 0xFFFFFFFF; }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<::QtGraphics> g;
};

// Forward diagonal: lines from upper left to lower right, every 8 device pixels, fixed to the
// device grid whatever the transform.
TEST_F(QtGraphics, ForwardDiagonalHatchRunsFromUpperLeftToLowerRight) {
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
TEST_F(QtGraphics, HatchForeAndBackColoursKeepTheirAlpha) {
    const PointF square[] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    g->FillPolygon(Brush(HatchStyle::ForwardDiagonal, 0xC8000000, 0x01000000), square);
    Finish();
    EXPECT_NEAR(qRed(image.pixel(8, 8)), 55, 1);
    EXPECT_NEAR(qRed(image.pixel(9, 8)), 254, 1);
    EXPECT_EQ(image.pixel(40, 40), 0xFFFFFFFFu);
}

// Arc angles: degrees clockwise on the screen from +x, 0 right, 90 below. The pixel of the ray at
// angle t from the centre lies at (cx + r cos t, cy + r sin t) with y downwards.
TEST_F(QtGraphics, ArcAnglesRunClockwiseFromTheRight) {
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
TEST_F(QtGraphics, EllipseArcAnglesAreRayAngles) {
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
TEST_F(QtGraphics, CentredChineseTextStandsAroundItsPoint) {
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

TEST_F(QtGraphics, NearAndFarAlignmentPutTheTextBesideThePoint) {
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
TEST_F(QtGraphics, RotationTurnsClockwiseAndRestoreUndoesIt) {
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
TEST_F(QtGraphics, DashPatternsFollowThePenWidth) {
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
TEST_F(QtGraphics, IntegerCoordinatesArePixelCentres) {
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
TEST_F(QtGraphics, RegionFillLeavesTheHoleOpen) {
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

}  // namespace qtgraphics_test
