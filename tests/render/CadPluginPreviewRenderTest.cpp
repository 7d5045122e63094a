// The plug-in's preview of picked data painted through QPainter on white, as the data page shows
// it, and saved beside the test program for a person to look at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "platform/QtGraphics.h"

namespace {

using harvil::CPntStr;

TEST(CadPluginPreview, PaintsThroughQPainterOnWhite) {
    harvil::CMemoryHost host;
    harvil::CDocDataManager records(host);
    host.OpenDocument();
    harvil::CDocData* doc = records.DocData();
    ASSERT_NE(doc, nullptr);
    auto pick = [&](std::vector<CPntStr> points, int code, int index) {
        ASSERT_TRUE(doc->SetItemData(host, std::move(points), code, index));
    };
    // A slope 30 wide and 20 high, three soil lines, a water table, loads on the crest, two
    // anchors, and the slip-surface input: an arc, a centre box above the crest and the segments.
    pick({{0, 20}, {10, 20}, {30, 0}, {40, 0}}, harvil::ITEM_GROUND, 0);
    pick({{0, 14}, {40, -4}}, harvil::ITEM_SOIL, 1);
    pick({{0, 8}, {40, -8}}, harvil::ITEM_SOIL, 2);
    pick({{0, 2}, {40, -12}}, harvil::ITEM_SOIL, 4);
    pick({{0, 16}, {20, 6}, {40, -2}}, harvil::ITEM_WATER, 0);
    pick({{4, 20}}, harvil::ITEM_PNTLOAD, 1);
    pick({{0, 20}, {8, 20}}, harvil::ITEM_DISTLOAD, 1);
    pick({{18, 12}, {6, 6}}, harvil::ITEM_ANCHOR, 1);
    pick({{24, 6}, {12, 0}}, harvil::ITEM_ANCHOR, 2);
    doc->surface.arcType = 2;
    doc->surface.centre = CPntStr(24, 32);
    doc->surface.radius = 26;
    doc->surface.arcStart = CPntStr(4, 15.38);  // anticlockwise from here under the slope
    doc->surface.arcEnd = CPntStr(36, 8.94);
    pick({{18, 28}, {30, 28}, {30, 36}, {18, 36}}, harvil::ITEM_CENTRE, 0);
    pick({{1, 20}, {8, 20}}, harvil::ITEM_LEFT, 0);
    pick({{30, 0}, {38, 0}}, harvil::ITEM_RIGHT, 0);
    // The data page's preview control, 170 × 130 dialog units of an 8-point font.
    doc->convert.SetScreenSize(256, 212);
    doc->fitted = false;
    doc->FitPreview();
    ASSERT_TRUE(doc->fitted);

    QImage image(256, 212, QImage::Format_ARGB32);
    image.fill(Qt::black);  // the preview must paint its own white
    {
        QPainter painter(&image);
        QtGraphics g(&painter);
        doc->DrawPreview(g);
    }
    const std::string path =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "CadPluginPreview.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    std::cout << "picture: " << path << "\n";

    auto pixel = [&](double x, double y) {
        const harvil::PixelPoint p = doc->convert.ToScreen(CPntStr(x, y));
        return image.pixel(p.x, p.y) & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(-5, 40), 0xFFFFFFu);    // beyond everything: white
    EXPECT_EQ(pixel(20, 10), 0x000000u);    // on the slope face, black
    EXPECT_EQ(pixel(34, 0), 0x0000FFu);     // the right segment over the toe, blue
    EXPECT_EQ(pixel(18, 36), 0xFF0000u);    // the box's upper-left corner, red
    const harvil::PixelPoint load = doc->convert.ToScreen(CPntStr(4, 20));
    EXPECT_EQ(image.pixel(load.x, load.y - 20) & 0xFFFFFFu, 0xFF0000u);  // the point load's shaft
}

}  // namespace
