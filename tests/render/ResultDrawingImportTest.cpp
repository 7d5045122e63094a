// The result drawing from the engine into the CAD drawing: a calculated sample section's result,
// with two circles picked in query mode, placed on the real Qt clipboard in the stream the
// plug-in reads, drawn by the plug-in's import into the in-memory host's drawing, and painted from
// the host's entities for a person to look at (build/HarvilResultImport.png); the drawing is then
// written as DXF and read by ezdxf, an independent reader.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DrawingImport.h"
#include "cli/SectionFile.h"
#include "exchange/DrawingExport.h"
#include "model/CMySlide.h"
#include "model/KorvaneCodes.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "platform/RecordingCalcHost.h"
#include "tests/TempFolder.h"
#include "tests/exchange/EzdxfSupport.h"

namespace {

using harvil::CMemoryHost;
using harvil::EntityClass;
using harvil::HostPoint;

// Paints the drawing's entities as a CAD program shows them: y upwards, the layer's colour red,
// arcs anticlockwise from their start angle to their end angle, texts 0.5 units high with their
// bottom at the alignment point.
QImage Paint(const std::vector<CMemoryHost::Entity>& all) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto grow = [&](const HostPoint& p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    };
    for (const auto& e : all) {
        for (const HostPoint& p : e.points) grow(p);
        if (e.cls == EntityClass::Arc) grow({e.centre.x - e.radius, e.centre.y - e.radius}), grow({e.centre.x + e.radius, e.centre.y + e.radius});
    }
    QImage image(1000, 700, QImage::Format_ARGB32);
    image.fill(Qt::black);  // a CAD program's model space
    constexpr double kMargin = 30;
    const double scale = std::min((image.width() - 2 * kMargin) / (x1 - x0), (image.height() - 2 * kMargin) / (y1 - y0));
    auto at = [&](double x, double y) { return QPointF(kMargin + (x - x0) * scale, image.height() - kMargin - (y - y0) * scale); };
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 1.2));
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(std::max(6, int(std::lround(0.5 * scale))));
    p.setFont(font);
    for (const auto& e : all) {
        switch (e.cls) {
        case EntityClass::LwPolyline:
        case EntityClass::Line: {
            QPolygonF line;
            for (const HostPoint& v : e.points) line << at(v.x, v.y);
            p.drawPolyline(line);
            break;
        }
        case EntityClass::Arc: {
            double sweep = e.endAngle - e.startAngle;
            if (sweep <= 0) sweep += 2 * std::numbers::pi;
            QPolygonF arc;
            for (int k = 0; k <= 200; ++k) {
                const double a = e.startAngle + sweep * k / 200;
                arc << at(e.centre.x + e.radius * std::cos(a), e.centre.y + e.radius * std::sin(a));
            }
            p.drawPolyline(arc);
            break;
        }
        case EntityClass::Text: {
            const QPointF a = at(e.alignment.x, e.alignment.y);
            const double w = p.fontMetrics().horizontalAdvance(QString::fromStdWString(e.text));
            const double left = e.horizontalMode == harvil::kTextCenter ? a.x() - w / 2 : a.x();
            p.drawText(QPointF(left, a.y() - p.fontMetrics().descent()), QString::fromStdWString(e.text));
            break;
        }
        default: break;
        }
    }
    return image;
}

TEST(ResultDrawingImport, AnEngineRunDrawnIntoTheCadDrawing) {
    CMySlide s;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/homogeneous_slope.xml", s, error)) << error;
    s.m_surface.numX = 5;  // a coarse grid: the drawing, not the search, is under test
    s.m_surface.numY = 5;
    {
        RecordingCalcHost calc;
        CCalcRun run(&s, &calc, ParallelMode::Serial);
        run.OnAnalyseCalc();
        run.WaitForWorker();
    }
    const size_t n = s.m_result.sliceLines.size();
    ASSERT_GE(n, 3u);
    // The critical circle and one more with a factor, as the user picks them in query mode.
    const int critical = s.m_result.GetCritical();
    ASSERT_GE(critical, 0);
    ASSERT_TRUE(s.m_result.PickCircle(critical));
    for (int k = 0; k < int(s.m_result.scanArcs.size()); ++k)
        if (k != critical && s.m_result.scanArcs[size_t(k)].Fs > 0) {
            ASSERT_TRUE(s.m_result.PickCircle(k));
            break;
        }
    ASSERT_EQ(s.m_result.pickedCircles.size(), 2u);

    // The stream comes from the program's own export, so this test holds the writer and the
    // plug-in's reader to one layout.
    QtClipboard clipboard;
    {
        ScopedClipboard installed(clipboard);
        MessageList lines;
        ExportDrawing(s, DRAWOUT_VIAPLUGIN | DRAWOUT_SLIPLINE | DRAWOUT_SLICELINE | DRAWOUT_SLICENUM | DRAWOUT_PICKED,
                      lines);
    }
    ASSERT_TRUE(clipboard.HasFormat(kKorvaneDrawMime));
    CMemoryHost host;
    harvil::CDocDataManager records(host);
    host.OpenDocument();
    ASSERT_EQ(harvil::ImportDrawing(host, records, clipboard), harvil::ImportOutcome::Drawn);
    EXPECT_FALSE(clipboard.HasFormat(kKorvaneDrawMime));

    const std::vector<CMemoryHost::Entity> all = host.ModelSpace();
    auto count = [&](EntityClass cls) {
        return size_t(std::count_if(all.begin(), all.end(), [&](const CMemoryHost::Entity& e) { return e.cls == cls; }));
    };
    // A polyline of n vertices, n - 2 slice lines and two radii per circle, the numbers 1 … n - 1
    // and a label per circle, an arc per circle.
    ASSERT_EQ(count(EntityClass::LwPolyline), 1u);
    EXPECT_EQ(all.front().points.size(), n);
    EXPECT_EQ(count(EntityClass::Line), n - 2 + 2 * 2);
    EXPECT_EQ(count(EntityClass::Text), n - 1 + 2);
    EXPECT_EQ(count(EntityClass::Arc), 2u);
    EXPECT_EQ(all[n - 1].text, L"1");
    EXPECT_EQ(all[2 * n - 3].text, std::to_wstring(n - 1));
    EXPECT_EQ(all[2 * n - 2 + 3].text, s.m_result.pickedCircles[0].value);
    // Each arc runs through its circle's entry and exit: the radii end on it.
    for (size_t k = 0; k < all.size(); ++k)
        if (all[k].cls == EntityClass::Arc) {
            const HostPoint end = all[k + 2].points[1];
            EXPECT_NEAR(std::hypot(end.x - all[k].centre.x, end.y - all[k].centre.y), all[k].radius, 1e-6);
        }

    const QImage image = Paint(all);
    const std::string path =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "HarvilResultImport.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    std::cout << "screenshot: " << path << "\n";

    // The drawing as a DXF file: ezdxf's audit finds nothing, and everything is on "Korvane", red.
    TempFolder folder;
    const std::filesystem::path file = folder / "drawing.dxf";
    std::ofstream(file, std::ios::binary) << host.ModelSpaceDxf();
    const std::vector<std::string> described = DescribeWithEzdxf(file);
    ASSERT_FALSE(described.empty());
    EXPECT_EQ(described[0], "version AC1009");
    std::map<std::string, size_t> onKorvane;
    bool redLayer = false;
    for (const std::string& line : described) {
        std::stringstream words(line);
        std::string kind, layer, colour;
        words >> kind >> layer >> colour;
        if (kind == "layer" && layer == "Korvane") redLayer = colour == "1";
        else if (layer == "Korvane") ++onKorvane[kind];
    }
    EXPECT_TRUE(redLayer);
    EXPECT_EQ(onKorvane["POLYLINE"], 1u);
    EXPECT_EQ(onKorvane["LINE"], n - 2 + 2 * 2);
    EXPECT_EQ(onKorvane["ARC"], 2u);
    EXPECT_EQ(onKorvane["TEXT"], n - 1 + 2);
}

}  // namespace
