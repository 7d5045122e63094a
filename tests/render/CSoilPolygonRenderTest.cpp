// Soil regions painted through the QPainter back end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <iostream>
#include <string>

#include "model/CConvert.h"
#include "model/CSoilData.h"
#include "model/CSoilPolygon.h"
#include "platform/QtGraphics.h"
#include "tests/model/SoilPolygonTestSupport.h"

namespace {

// A two-layer section painted through QPainter, saved for a person to look at; the centre of
// each layer shows its soil's colour, and the boundary between them the grey outline.
TEST(CSoilPolygon, TwoLayerSectionPaintsThroughQPainter) {
    CSoilPolygon sp;
    BuildTwoLayers(sp);
    ASSERT_EQ(sp.m_polygons.size(), 2u);
    const CSoilData soil = ThreeColouredSoils();
    CConvert conv;
    conv.blc = 0.04;  // 25 pixels per metre: the 10 m square is 250 pixels
    conv.Start = {-1.0, -1.0};
    conv.Screen = {300, 300};
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtGraphics g(&painter);
        g.SetAntiAlias(true);
        sp.Draw(g, soil, conv);
    }
    // Beside the test program, in the build folder, wherever the tests are started from.
    const std::string path =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "CSoilPolygonTwoLayers.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    std::cout << "picture: " << path << "\n";

    auto pixel = [&](double x, double y) {
        return image.pixel(int(conv.ViewX(x)), int(conv.ViewY(y))) & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(5, 2.5), ArgbFromColorref(uint32_t(soil.SoilList.at(0).color)) & 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 7.5), ArgbFromColorref(uint32_t(soil.SoilList.at(1).color)) & 0xFFFFFFu);
    EXPECT_EQ(pixel(10.6, 5), 0xFFFFFFu);  // right of the section
    // On the boundary the 2-pixel grey outline covers the fills.
    EXPECT_NE(pixel(5, 5), pixel(5, 2.5));
    EXPECT_NE(pixel(5, 5), pixel(5, 7.5));
    EXPECT_EQ(sp.HitTest(float(conv.ViewX(5)), float(conv.ViewY(2.5))), 0);
    EXPECT_EQ(sp.HitTest(float(conv.ViewX(5)), float(conv.ViewY(7.5))), 1);
}

}  // namespace
