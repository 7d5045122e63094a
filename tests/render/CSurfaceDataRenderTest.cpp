// The slip-surface input fitted and painted through the QPainter back end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "model/CSurfaceData.h"
#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "platform/QtGraphics.h"
#include "tests/model/ModelTestSupport.h"

// The whole chain on screen: a given circle fitted to a slope and drawn through QPainter, with the
// centre grid and the entry and exit ranges. The arc must run under its centre (the drawing
// angles are clockwise on screen) and nothing of it above. The picture is saved beside the test
// program for a look.
TEST(CSurfaceData, FittedInputPaintsThroughQPainter) {
    const Line ground = Pts("0 20, 20 20, 30 5, 50 5", true);
    CSurfaceData s;
    s.CircleData = CIRCLE_FULL;
    s.CentrePoint = Pt(0, 24, 26);
    s.Radius = 15;
    s.ScanCentreData = true;
    s.LBPoint = Pt(0, 30, 34);
    s.RTPoint = Pt(1, 18, 26);
    s.numX = 6;
    s.numY = 4;
    s.nCircleOutLeft = s.nCircleOutRight = 1;
    s.LeftPoint1 = Pt(0, 2, 20.5);  // 0.5 above the surface
    s.LeftPoint2 = Pt(1, 12, 20);
    s.RightPoint1 = Pt(0, 32, 5);
    s.RightPoint2 = Pt(1, 46, 5);
    s.CircleOutLeftStep = 2;
    s.CircleOutRightStep = 2;
    MessageList msgs;
    for (int mode = 0; mode < 3; ++mode) s.FitCircleToGround(ground, mode, msgs);
    ASSERT_TRUE(s.bCalArc);
    EXPECT_EQ(msgs, MessageList{L">>注意：圆弧左侧剪出入口数据左端点沿Y轴平移纠正"});

    CConvert conv;
    conv.blc = 0.125;  // 8 pixels per metre
    conv.Start = {-2.0, -2.0};
    conv.Screen = {440, 400};
    QImage image(conv.Screen.w, conv.Screen.h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtGraphics g(&painter);
        g.SetAntiAlias(true);
        std::vector<PointF> px;
        for (const CPntStr& p : ground) px.push_back(conv.ViewPoint(p));
        g.DrawLines(Pen(0xFF000000, 3.0f), px);
        for (int mode = 0; mode < 3; ++mode) s.Draw(g, conv, 0, mode, DISP_CALC);
    }
    const std::string path =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "CSurfaceDataInput.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    std::cout << "picture: " << path << "\n";

    // Red somewhere within 3 pixels of the model point (a dash may leave a gap at the point).
    auto redNear = [&](double x, double y) {
        const int cx = int(std::lround(conv.ViewX(x))), cy = int(std::lround(conv.ViewY(y)));
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QRgb c = image.pixel(cx + dx, cy + dy);
                if (qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120) return true;
            }
        return false;
    };
    const double a = DegToRad(60.0);
    EXPECT_TRUE(redNear(24, 26 - 15));                                   // the arc's lowest point
    EXPECT_TRUE(redNear(24 - 15 * std::cos(a), 26 - 15 * std::sin(a)));  // under the centre, left
    EXPECT_FALSE(redNear(24, 26 + 15 - 0.5));                             // nothing over the centre
    EXPECT_FALSE(redNear(24 + 15 * std::cos(a), 26 + 15 * std::sin(a)));
}
