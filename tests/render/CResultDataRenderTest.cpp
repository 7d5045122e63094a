// A finished run of a small section painted through the QPainter back end in query mode, with the
// slice information, the chart, a highlighted slice and the anchor label; saved beside the test
// program for a look.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "analysis/CResultData.h"
#include "platform/QtGraphics.h"
#include "tests/analysis/FinishedRunFixture.h"

TEST(CResultData, FinishedRunPaintsThroughQPainter) {
    CResultData r;
    finished_run::Fill(r);
    r.showSliceInfo = true;
    r.showChart = true;
    r.selSlice = 4;
    r.selAnchor = 1;
    ASSERT_TRUE(r.CalcChartRange());

    CConvert conv;
    conv.blc = conv.blcFull = 0.08;  // 12.5 pixels per metre
    conv.Start = {-4.0, -6.0};
    conv.Screen = {900, 800};
    QImage image(conv.Screen.w, conv.Screen.h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtGraphics g(&painter);
        g.SetAntiAlias(true);
        r.Draw(g, conv, DISP_QUERY);
    }
    // The critical radius from the centre to the exit point is red; the hatched slice shows.
    const PointF c = conv.ViewPoint(finished_run::kCx, finished_run::kCy);
    const PointF exit = conv.ViewPoint(finished_run::ExitX(), 5.0);
    const QColor mid = image.pixelColor(int((c.x + exit.x) / 2 + 0.5), int((c.y + exit.y) / 2 + 0.5));
    EXPECT_GT(mid.red(), 150);
    EXPECT_LT(mid.green(), 120);
    const std::string path =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "CResultDataQuery.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}
