// The three palette pages in one real window offscreen, after picks of a slope surface, two soil
// lines, the water table and a point load through the data page; saved as a PNG for a person to
// look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <iostream>

#include "cadplugin/DataItemCode.h"
#include "cadplugin/ui/CDataDlg.h"
#include "cadplugin/ui/CReadDlg.h"
#include "cadplugin/ui/DataPageIcons.h"
#include "cadplugin/ui/CSetDlg.h"
#include "tests/cadplugin_ui/PageTestSupport.h"

namespace harvil {
namespace {

class Pages : public PageTest {};

TEST_F(Pages, AfterScriptedPicksInARealWindow) {
    QWidget window;
    window.setWindowTitle("Korvane");
    auto* data = new CDataDlg(host, records, &window);
    auto* settings = new CSetDlg(host, records, &window);
    auto* help = new CReadDlg(&window);
    constexpr int kGap = 12;
    settings->move(data->width() + kGap, 0);
    help->move(settings->x() + settings->width() + kGap, 0);
    window.resize(help->x() + help->width(), data->height());
    window.setAutoFillBackground(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto item = [&](int code) { return FindItem(*data->tree, code); };
    // The slope surface: a polyline drawn from the toe up to the crest, picked as one entity.
    ClickItem(*data, item(ITEM_GROUND));
    host.AnswerEntSel(RTNORM, host.AddLwPolyline({{60, 0}, {45, 0}, {25, 20}, {0, 20}}));
    QTest::mouseClick(data->pickEntityButton, Qt::LeftButton);
    // Soil line 1 as a line, soil line 2 clicked point by point.
    ClickItem(*data, item(ITEM_SOIL + 1));
    host.AnswerEntSel(RTNORM, host.AddLine({0, 12}, {60, -4}));
    QTest::mouseClick(data->pickEntityButton, Qt::LeftButton);
    ClickItem(*data, item(ITEM_SOIL + 2));
    for (HostPoint p : {HostPoint{0, 5}, HostPoint{30, 0}, HostPoint{60, -10}}) host.AnswerPoint(RTNORM, p);
    QTest::mouseClick(data->pickPointsButton, Qt::LeftButton);
    // The water table, clicked.
    ClickItem(*data, item(ITEM_WATER));
    for (HostPoint p : {HostPoint{0, 16}, HostPoint{25, 9}, HostPoint{60, -1}}) host.AnswerPoint(RTNORM, p);
    QTest::mouseClick(data->pickPointsButton, Qt::LeftButton);
    // A point load on the crest.
    ClickItem(*data, item(ITEM_PNTLOAD + 1));
    host.AnswerPoint(8, 20);
    QTest::mouseClick(data->pickPointsButton, Qt::LeftButton);
    ClickItem(*data, item(ITEM_SOIL + 2));
    Settle();

    EXPECT_EQ(host.PendingAnswers(), 0);
    EXPECT_EQ(host.LockCount(drawing), 0);
    for (int code : {1000, 2000, 8001, 8002, 9001}) EXPECT_EQ(CDataDlg::ImageOf(item(code)), kTickImage) << code;
    for (int code : {3000, 8003, 9002}) EXPECT_EQ(CDataDlg::ImageOf(item(code)), kBlankImage) << code;

    const QImage shot = window.grab().toImage();
    const QString path = ScreenshotPath("CadPluginPages.png");
    ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << "\n";
    // The preview shows the picks on white inside its black frame.
    const QImage preview = data->preview->grab().toImage();
    int black = 0, red = 0, blue = 0;
    for (int y = 1; y < preview.height() - 1; ++y)
        for (int x = 1; x < preview.width() - 1; ++x) {
            const QColor c = preview.pixelColor(x, y);
            black += c == QColor(Qt::black);
            red += c == QColor(Qt::red);
            blue += c == QColor(Qt::blue);
        }
    EXPECT_GT(black, 100);  // the surface
    EXPECT_GT(red, 20);     // the load
    EXPECT_GT(blue, 50);    // the water table
}

}  // namespace
}  // namespace harvil
