// A whole section, brought in from the CAD plug-in's stream and fitted to the view, painted
// through the QPainter back end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/SectionFile.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"
#include "platform/QtGraphics.h"
#include "platform/RecordingGraphics.h"
#include "platform/Text.h"
#include "tests/model/ClipStreamTestSupport.h"

namespace {

// Paints the section fitted to a 960 x 600 view through QPainter into `image`, and saves the
// picture as `name` beside the test program, in the build folder, wherever the tests are started
// from.
void PaintZoomedToAll(CMySlide& s, const char* name, QImage& image) {
    s.m_convert.Screen = {960, 600};
    s.ZoomAll();
    image = QImage(960, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtGraphics g(&painter);
        g.SetAntiAlias(true);
        s.Draw(g);
    }
    const std::string path = (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / name).string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    std::cout << "picture: " << path << "\n";
}

TEST(CMySlide, ImportedSectionPaintsThroughQPainter) {
    CMySlide s;
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;  // a given circle, fitted by the import
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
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

    QImage image;
    ASSERT_NO_FATAL_FAILURE(PaintZoomedToAll(s, "CMySlideImportedSection.png", image));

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

// The loads example as it opens: the point load's "60kN/m" and the line load's "25kPa" at the
// crest no longer cover each other, nor any other label of the drawing. Boxes from the
// recording graphics (its stand-in font metrics and the alignment of each call); labels drawn
// under a rotation (along the anchors) are not axis-aligned and are left out. The picture is
// saved for a person to look at.
TEST(CMySlide, LoadsExampleLabelsDoNotOverlap) {
    CMySlide s;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/loads_anchor_seismic.xml", s, error))
        << error;
    for (const CConvert::ScreenSize screen : {CConvert::ScreenSize{960, 600}, CConvert::ScreenSize{640, 420}}) {
        SCOPED_TRACE(screen.w);
        s.m_convert.Screen = screen;
        s.ZoomAll();
        RecordingGraphics g;
        s.Draw(g);
        struct Label {
            std::wstring text;
            RectF box;
        };
        std::vector<Label> labels;
        int turned = 0;  // depth of saved states under a translation or rotation
        for (const GraphicsCall& c : g.Calls()) {
            if (c.op == "Save") turned += turned > 0;
            if (c.op == "TranslateTransform" || c.op == "RotateTransform") turned = std::max(turned, 1);
            if (c.op == "Restore" || c.op == "ResetTransform") turned = std::max(0, turned - 1);
            if (c.op != "DrawString" || turned > 0) continue;
            const float w = RecordingGraphics::WidthOf(c.text, c.font);
            const float h = RecordingGraphics::LineHeightOf(c.font);
            auto start = [](float at, float extent, StringAlignment a) {
                return a == StringAlignment::Center ? at - extent / 2 : a == StringAlignment::Far ? at - extent : at;
            };
            const PointF at = c.points.front();
            labels.push_back({c.text, RectF{start(at.x, w, c.format.alignment), start(at.y, h, c.format.lineAlignment), w, h}});
        }
        auto has = [&](const wchar_t* text) {
            return std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; });
        };
        ASSERT_TRUE(has(L"60kN/m"));
        ASSERT_TRUE(has(L"25kPa"));
        // The loads' values against every other label (the axis frame's corner labels "0" and
        // "70(m)" meet at the bottom right by the frame's own layout, which is not the loads').
        auto isLoadValue = [](const std::wstring& t) {
            return t.ends_with(L"kN/m") || t.ends_with(L"kPa");
        };
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j) {
                if (!isLoadValue(labels[i].text) && !isLoadValue(labels[j].text)) continue;
                const RectF& a = labels[i].box;
                const RectF& b = labels[j].box;
                const bool overlap =
                    a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
                EXPECT_FALSE(overlap) << Utf8FromWide(labels[i].text) << " covers " << Utf8FromWide(labels[j].text);
            }
    }

    QImage image;
    ASSERT_NO_FATAL_FAILURE(PaintZoomedToAll(s, "CMySlideLoadsExample.png", image));
}

}  // namespace
