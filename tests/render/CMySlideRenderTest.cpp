// A whole section, brought in from the CAD plug-in's stream and fitted to the view, painted
// through the QPainter back end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <iostream>
#include <string>

#include "model/CMySlide.h"
#include "platform/Archive.h"
#include "platform/QtGraphics.h"
#include "tests/model/ClipStreamTestSupport.h"

namespace {

TEST(CMySlide, ImportedSectionPaintsThroughQPainter) {
    CMySlide s;
    s.m_setting.SurfaceType = 0;  // a given circle, fitted by the import
    s.m_setting.GetSurface = 0;
    CArchive ar(SmallSectionStream());
    s.ImportArchive(ar);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 3u);

    // Three soils far apart in colour, one per layer, from the top down.
    CSoilInfo sand, clay;
    sand.color = int(MakeColorref(230, 200, 120));
    clay.color = int(MakeColorref(120, 150, 210));
    s.m_soil.SoilList[0].color = int(MakeColorref(140, 200, 120));
    s.m_soil.SoilList[1] = sand;
    s.m_soil.SoilList[2] = clay;
    const CGeoFunc geo;
    auto soilOfLayer = [&](double x, double y, int soil) {
        for (CPolygonInfo& r : s.m_soilPolygon.m_polygons)
            if (geo.IsPointInPolygon(r.points, CPntStr(x, y))) r.idSoil = soil;
    };
    soilOfLayer(105, 110, 1);   // above soil line 1
    soilOfLayer(105, 101, 2);   // between the soil lines
    soilOfLayer(105, 96.5, 0);  // below soil line 3

    s.m_convert.Screen = {960, 600};
    s.ZoomAll();
    QImage image(960, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtGraphics g(&painter);
        g.SetAntiAlias(true);
        s.Draw(g);
    }
    // Beside the test program, in the build folder, wherever the tests are started from.
    const std::string path = (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
                              "CMySlideImportedSection.png")
                                 .string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    std::cout << "picture: " << path << "\n";

    const CConvert& c = s.m_convert;
    auto pixel = [&](double x, double y) { return image.pixel(int(c.ViewX(x)), int(c.ViewY(y))) & 0xFFFFFFu; };
    auto colour = [&](int soil) { return ArgbFromColorref(uint32_t(s.m_soil.SoilList.at(soil).color)) & 0xFFFFFFu; };
    EXPECT_EQ(pixel(103, 112), colour(1));
    EXPECT_EQ(pixel(104, 101.5), colour(2));
    EXPECT_EQ(pixel(125, 96), colour(0));
    // Zoom-all leaves room on every side: white beyond the section's ends and above the crest.
    EXPECT_EQ(pixel(97, 110), 0xFFFFFFu);
    EXPECT_EQ(pixel(133, 97), 0xFFFFFFu);
    EXPECT_EQ(pixel(125, 118), 0xFFFFFFu);
}

}  // namespace
