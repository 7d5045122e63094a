// The slice table of the window (条块信息) against the slice table of the report (计算书): a sample
// calculated, shown and exported as a user does it, the report read back and compared cell for
// cell with the window; and the forces that print as zero, which have no lever arm in either.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "FrameTestSupport.h"
#include "app/CKorvaneView.h"
#include "app/CListCtrlMLine.h"
#include "app/COutputWnd.h"
#include "app/CSectionFrameDoc.h"
#include "analysis/SliceTableValues.h"
#include "app/CommandTable.h"
#include "tests/FileTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/exchange/ReportTestSupport.h"

namespace {

// The texts of the window's column titled `title`, top to bottom; empty without that column.
QStringList WindowColumn(const QTableWidget& table, const QString& title) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (table.horizontalHeaderItem(c)->text() != title) continue;
        for (int r = 0; r < table.rowCount(); ++r) cells << table.item(r, c)->text();
    }
    return cells;
}

// The cells of the report's slice-table column headed `title` (as written, "&#10;" for the line
// break), one per slice; empty without that column.
QStringList ReportColumn(const std::string& xml, const std::string& title, size_t slices) {
    const std::vector<report_test::Row> rows = report_test::Rows(xml);
    const report_test::Row* header = report_test::FindRow(rows, "滑块&#10;编号");
    if (!header) return {};
    QStringList cells;
    for (size_t c = 0; c < header->size(); ++c) {
        if ((*header)[c].data != title) continue;
        for (size_t k = 1; k <= slices; ++k) {
            const report_test::Row* row = report_test::RowAfter(rows, "滑块&#10;编号", k);
            cells << (row && c < row->size() ? QString::fromStdString((*row)[c].data) : QStringLiteral("(none)"));
        }
    }
    return cells;
}

class SliceTableRoad : public FrameTest {
protected:
    // Types `name` into the save dialog that the next step opens and presses Enter.
    static std::unique_ptr<QTimer> SaveAs(const QString& name) {
        return AnswerNextModal<QFileDialog>([name](QFileDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) return dialog->reject();
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
};

// Height of a polyline (entered coordinates, increasing x) at x, by straight lines between its points.
double HeightAt(const std::vector<CPntStr>& line, double x) {
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (x >= line[i].x && x <= line[i + 1].x)
            return line[i].y + (line[i + 1].y - line[i].y) * (x - line[i].x) / (line[i + 1].x - line[i].x);
    return NAN;
}

// three_layer_water calculated with 计算, 条块信息 shown, 计算书 exported through the save dialog:
// the report's pore-pressure column is the window's, slice for slice, and is the pressure of the
// water standing over the base: for slice 10, γw times the height of the water table over the
// middle of its base, from the section's own water line and the slice's base ends.
TEST_F(SliceTableRoad, ThreeLayerWaterReportShowsTheWindowsPorePressure) {
    Start();
    Frame().resize(1280, 860);
    CChildFrame* child = app->OpenDocumentFile(ExampleCopy(QStringLiteral("three_layer_water.kvan")));
    ASSERT_NE(child, nullptr);
    Settle();
    CKorvaneDoc* doc = static_cast<CSectionFrameDoc*>(child->GetDocument())->Document();
    auto* view = qobject_cast<CKorvaneView*>(child->GetActiveView());
    ASSERT_TRUE(doc && view);
    const CMySlide& s = doc->m_slide;

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsWorkerActive(); }, 120000));
    Settle();
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Frame().resizeDocks({Frame().OutputDock()}, {330}, Qt::Vertical);
    Settle();
    const CListCtrlMLine& table = *Frame().OutputWnd()->SliceList();
    const size_t n = s.m_result.slices.size();
    ASSERT_EQ(table.rowCount(), int(n));
    ASSERT_GE(n, 10u);
    const QStringList window = WindowColumn(table, QStringLiteral("孔隙水\n压力(kPa)"));
    ASSERT_EQ(window.size(), qsizetype(n));
    EXPECT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvanePorePressureTable.png"))));

    const std::filesystem::path folder = documents.Path();
    {
        auto answer = SaveAs(QStringLiteral("三层土坡计算书"));
        ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_DATAOUT));
    }
    const std::string report = ReadBytes(folder / "三层土坡计算书.xls");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(ReportColumn(report, "孔隙水&#10;压力(kPa)", n), window);

    // Slice 10 by hand. Its base runs between the slip points of slice lines 9 and 10 (relative
    // to the data origin); the water table as the example file enters it.
    const std::vector<CPntStr> water = {{0, 16}, {30, 12}, {45, 9}, {70, 9}};
    constexpr double kWaterUnitWeight = 9.8;  // kN/m³, the program's unit weight of water
    const CPntStr origin = s.m_convert.DataOrigin;
    const CPntStr a = s.m_result.sliceLines.at(9).slipPoint, b = s.m_result.sliceLines.at(10).slipPoint;
    const double midX = (a.x + b.x) / 2 + origin.x;
    const double baseY = (a.y + b.y) / 2 + origin.y;
    // Over a slice without a bend of the water line, the mean height of the water over the
    // straight base is the height at its middle.
    for (const CPntStr& bend : water) ASSERT_FALSE(bend.x > a.x + origin.x && bend.x < b.x + origin.x);
    const double u = kWaterUnitWeight * (HeightAt(water, midX) - baseY);
    ASSERT_GT(u, 1.0) << "slice 10 lies below the water table";
    EXPECT_NEAR(window[9].toDouble(), u, 0.0005 + 1e-9);  // the table's rounding to three decimals
}

// A number that prints as zero with a minus sign: "-0", "-0.000".
bool IsSignedZero(const QString& cell) {
    static const QRegularExpression signedZero(QStringLiteral("^-0(\\.0*)?$"));
    return signedZero.match(cell.trimmed()).hasMatch();
}

// weak_layer_polyline calculated, shown and exported as a user does it. Its last slice passes on
// no force: its residual thrust is rounding noise a little below zero. The window's slice table
// and the report print it 0.000, and no cell of either table prints a minus sign on a zero.
TEST_F(SliceTableRoad, WeakLayerPolylinesZeroThrustHasNoMinusSign) {
    Start();
    Frame().resize(1280, 860);
    CChildFrame* child = app->OpenDocumentFile(ExampleCopy(QStringLiteral("weak_layer_polyline.kvan")));
    ASSERT_NE(child, nullptr);
    Settle();
    CKorvaneDoc* doc = static_cast<CSectionFrameDoc*>(child->GetDocument())->Document();
    auto* view = qobject_cast<CKorvaneView*>(child->GetActiveView());
    ASSERT_TRUE(doc && view);
    const CMySlide& s = doc->m_slide;

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsWorkerActive(); }, 120000));
    Settle();
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    const double lastThrust = s.m_result.slices.back().dF;
    ASSERT_TRUE(lastThrust < 0.0 && PrintsAsZero(lastThrust, 3)) << lastThrust << ": not the case this test shows";
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    const CListCtrlMLine& table = *Frame().OutputWnd()->SliceList();
    const size_t n = s.m_result.slices.size();
    ASSERT_EQ(table.rowCount(), int(n));
    const QStringList window = WindowColumn(table, QStringLiteral("剩余下滑力\nF(kN)"));
    ASSERT_EQ(window.size(), qsizetype(n));
    EXPECT_EQ(window.back(), QStringLiteral("0.000"));
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            EXPECT_FALSE(IsSignedZero(table.item(r, c)->text()))
                << "slice " << r + 1 << ", " << table.horizontalHeaderItem(c)->text().toStdString() << ": "
                << table.item(r, c)->text().toStdString();

    {
        auto answer = SaveAs(QStringLiteral("软弱夹层计算书"));
        ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_DATAOUT));
    }
    const std::string report = ReadBytes(documents.Path() / "软弱夹层计算书.xls");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(ReportColumn(report, "下滑力&#10;F(kN)", n), window);
    for (const report_test::Row& row : report_test::Rows(report))
        for (const report_test::Cell& cell : row)
            EXPECT_FALSE(IsSignedZero(QString::fromStdString(cell.data))) << cell.data;
}

// A force that prints as zero is no force in both tables: shown as 0.000, never "-0.000", and in
// the report with the lever arm "0" rather than rounding noise over rounding noise. Every force
// column of the window and every force and lever-arm pair of the report, one slice per case; the
// critical circle's radius is 15.125, so an arm is 15.125 × moment / force.
TEST(SliceTableForces, ForcesThatPrintAsZeroHaveNoLeverArm) {
    const report_test::ScopedTimeZone tz;
    ScopedSettingsFolder settings;
    RecordingPrompts prompts;
    struct Case {
        const char* name;
        double force, moment;
        const char* shown;  // the force's cell in both tables
        const char* arm;    // the report's lever arm
    };
    const Case cases[] = {
        {"exact zero", 0.0, 7.0, "0.000", "0"},
        {"rounding noise that gave an arm of 11", 2.5e-13, 1.818181818e-13, "0.000", "0"},
        {"negative rounding noise", -4e-14, -3e-14, "0.000", "0"},
        {"just under half a thousandth", 0.0004999, 0.0002, "0.000", "0"},
        {"half a thousandth, printed 0.001", 0.0005, 0.0001, "0.001", "3.025"},
        {"a small negative force", -0.0006, -0.00024, "-0.001", "6.050"},
        {"an ordinary force", 10.0, 4.0, "10.000", "6.050"},
    };
    CKorvaneDoc doc(&prompts);
    CMySlide& s = doc.m_slide;
    report_test::FillSwedishDry(s);
    s.m_seismic.seismic = SEISMIC_8_020G;
    s.m_seismic.seismicFh = 0.2;
    CPntLoadInfo load;
    s.m_pntLoad.PntLoadListOrigin = {{0, load}};
    s.m_pntLoad.PntLoadList = {{0, load}};
    CAnchorInfo anchor;
    s.m_anchor.AnchorPointOrigin = {{0, anchor}};
    s.m_anchor.AnchorPoint = {{0, anchor}};
    const CSliceForceInfo model = s.m_result.slices.front();
    s.m_result.slices.clear();
    for (const Case& c : cases) {
        CSliceForceInfo f = model;
        f.id = int(s.m_result.slices.size());
        f.Qh = f.Qv = f.Ph = f.Pv = f.AFnr = f.AFtr = c.force;
        f.MQhc = f.MPhc = c.moment;
        s.m_result.slices.push_back(f);
    }
    s.m_displayState = DISP_QUERY;
    s.m_result.showSliceInfo = true;

    COutputWnd pane;
    pane.UpdateOutput(&doc);
    const TempFolder folder;
    ASSERT_EQ(doc.WriteReportFile(QPath(folder / "计算书.xls")), QString());
    const std::string report = ReadBytes(folder / "计算书.xls");
    const size_t n = std::size(cases);

    const char* const forces[][2] = {{"地震力\nQh(kN)", "地震力&#10;Qh(kN)"}, {"地震力\nQv(kN)", "地震力&#10;Qv(kN)"},
                                     {"外荷载\nPh(kN)", "外荷载&#10;Ph(kN)"}, {"外荷载\nPv(kN)", "外荷载&#10;Pv(kN)"},
                                     {"锚杆法向\n抗力(kN)", "锚杆法向&#10;抗力(kN)"},
                                     {"锚杆切向\n抗力(kN)", "锚杆切向&#10;抗力(kN)"}};
    const char* const arms[] = {"力臂&#10;LQh(m)", "力臂&#10;LPh(m)"};
    QStringList shown, arm;
    for (const Case& c : cases) {
        shown << QString::fromUtf8(c.shown);
        arm << QString::fromUtf8(c.arm);
    }
    for (const auto& [windowTitle, reportTitle] : forces) {
        SCOPED_TRACE(reportTitle);
        EXPECT_EQ(WindowColumn(*pane.SliceList(), QString::fromUtf8(windowTitle)), shown);
        EXPECT_EQ(ReportColumn(report, reportTitle, n), shown);
    }
    for (const char* title : arms) {
        SCOPED_TRACE(title);
        EXPECT_EQ(ReportColumn(report, title, n), arm);
    }
    EXPECT_EQ(report_test::StrictCheckFile(folder / "计算书.xls"), "");
}

}  // namespace
