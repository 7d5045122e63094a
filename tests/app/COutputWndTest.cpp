// The output pane as a user meets it: the message list and the two result tables filled from small
// sections, rows clicked, a slice picked in the view, tabs of documents switched and closed, and
// the window with an example's slice table saved as a PNG.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "AppTestSupport.h"
#include "DocTestSupport.h"
#include "FrameTestSupport.h"
#include "app/CInfoView.h"
#include "app/CKorvaneView.h"
#include "app/CListCtrlMLine.h"
#include "app/COutputWnd.h"
#include "app/CSectionFrameDoc.h"
#include "platform/Text.h"
#include "tests/TempFolder.h"

namespace {

QStringList Headers(const QTableWidget& table) {
    QStringList titles;
    for (int c = 0; c < table.columnCount(); ++c) titles << table.horizontalHeaderItem(c)->text();
    return titles;
}

QStringList Row(const QTableWidget& table, int row) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) cells << table.item(row, c)->text();
    return cells;
}

// A query-state section of `n` slices, values that tell the columns apart: slice k has w = 100 + k,
// c = 10 + k and so on.
void FillQuery(CMySlide& s, int n) {
    FillSmallSection(s);
    CResultData& r = s.m_result;
    FillFinishedRun(r);
    r.slices.clear();
    for (int k = 0; k < n; ++k) {
        CSliceForceInfo f;
        f.id = k;
        f.w = 100 + k;
        f.b = 2.0;
        f.U = 30.0 + k;
        f.dl = 2.5;
        f.dalf = -12.25;
        f.c = 10 + k;
        f.fi = 20.5;
        f.Qh = 1.5;
        f.Qv = 0.75;
        f.Ph = 3.25;
        f.Pv = 4.125;
        f.AFnr = 5.5;
        f.AFtr = 6.5;
        f.dR = 7.0;
        f.dT = 8.0;
        f.psi = 0.9;
        f.m = 1.1;
        f.R = 70.0;
        f.T = 80.0;
        f.dFs = 1.2345;
        f.dF = -2.0;
        f.dP = 9.0;
        r.slices.push_back(f);
    }
    s.m_displayState = DISP_QUERY;
    r.showSliceInfo = true;
}

class OutputWndTest : public ::testing::Test {
protected:
    ScopedSettingsFolder settings;
    RecordingPrompts prompts;
};

// The columns of the slice table by stress method, seismic data, loads, anchors, main method and
// purpose; "滑面长\n(L(m)" as the program has always shown it.
TEST_F(OutputWndTest, SliceTableColumns) {
    const QStringList head = {"滑块\n编号", "重量\nW(kN)", "滑面倾角\nα(°)", "滑面长\n(L(m)", "C值\n(kPa)", "φ值\n(°)"};
    struct Case {
        const char* name;
        std::function<void(CMySlide&)> set;
        QStringList middle;  // after the head
    };
    const auto method = [](int m, int purpose) {
        return [m, purpose](CMySlide& s) {
            s.m_setting.Method = m;
            s.m_setting.Purpose = static_cast<CalcPurpose>(purpose);
        };
    };
    const Case cases[] = {
        {"Swedish, Fs", method(1, 0),
         {"抗滑力\ndR(kN)", "下滑力\ndT(kN)", "累计抗滑力\nR(kN)", "累计下滑力\nT(kN)", "本块稳定\n系数F"}},
        {"Bishop, Fs", method(2, 0),
         {"抗滑力\ndR(kN)", "下滑力\ndT(kN)", "系数\nmθ", "累计抗滑力\nR/mθ(kN)", "累计下滑力\nT(kN)", "本块稳定\n系数F"}},
        {"explicit, Fs", method(4, 0),
         {"抗滑力\ndR(kN)", "下滑力\ndT(kN)", "传递\n系数ψ", "累计抗滑力\nR(kN)", "累计下滑力\nT(kN)", "本块稳定\n系数F",
          "剩余下滑力\nF(kN)"}},
        {"implicit, thrust", method(8, 1),
         {"抗滑力\ndR(kN)", "下滑力\ndT(kN)", "传递\n系数ψ", "累计抗滑力\nR(kN)", "累计下滑力\nT(kN)", "剩余下滑力\nF(kN)",
          "桩前抗力\nP(kN)"}},
        {"effective stress, seismic, loads, anchors",
         [](CMySlide& s) {
             s.m_setting.Method = 1;
             s.m_setting.Purpose = PURPOSE_FS;
             s.m_setting.AnalysisMethod = STRESS_EFFECTIVE;
             s.m_seismic.seismic = SEISMIC_8_020G;
             s.m_distLoad.DistLoadList[1] = CDistLoadInfo();
             s.m_anchor.AnchorPoint[1] = CAnchorInfo();
         },
         {"孔隙水\n压力(kPa)", "地震力\nQh(kN)", "地震力\nQv(kN)", "外荷载\nPh(kN)", "外荷载\nPv(kN)", "锚杆法向\n抗力(kN)",
          "锚杆切向\n抗力(kN)", "抗滑力\ndR(kN)", "下滑力\ndT(kN)", "累计抗滑力\nR(kN)", "累计下滑力\nT(kN)",
          "本块稳定\n系数F"}},
        {"point loads alone", [](CMySlide& s) {
             s.m_setting.Method = 1;
             s.m_setting.Purpose = PURPOSE_FS;
             s.m_pntLoad.PntLoadList[1] = CPntLoadInfo();
         },
         {"外荷载\nPh(kN)", "外荷载\nPv(kN)", "抗滑力\ndR(kN)", "下滑力\ndT(kN)", "累计抗滑力\nR(kN)", "累计下滑力\nT(kN)",
          "本块稳定\n系数F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKorvaneDoc doc(&prompts);
        FillQuery(doc.m_slide, 3);
        c.set(doc.m_slide);
        COutputWnd pane;
        pane.UpdateOutput(&doc);
        EXPECT_EQ(Headers(*pane.SliceList()), head + c.middle);
        EXPECT_EQ(pane.SliceList()->rowCount(), 3);
    }
}

// Numbers "%.3f" (the row number "%d"), the pore pressure per width, rows 20 pixels high, the
// taller header, columns no narrower than given; the anchor table numbered by the anchor's key.
TEST_F(OutputWndTest, TableValues) {
    CKorvaneDoc doc(&prompts);
    FillQuery(doc.m_slide, 2);
    CMySlide& s = doc.m_slide;
    s.m_setting.Method = 1;
    s.m_setting.Purpose = PURPOSE_FS;
    s.m_setting.AnalysisMethod = STRESS_EFFECTIVE;
    s.m_result.slices[1].b = 0.0;  // no width: no pore pressure rather than an infinity
    s.m_anchor.AnchorPoint[3] = CAnchorInfo();
    CAnchorResultInfo a;
    a.id = 3;
    a.EBL = 4.5;
    a.BC = 120.0;
    a.TC = 100.0;
    a.F = 46.154;
    a.BA = 35.25;
    a.PS = 2.0;
    a.Fn = 26.5;
    a.Ftr = 37.8125;
    s.m_result.anchorResults = {a};
    COutputWnd pane;
    pane.resize(900, 300);
    pane.UpdateOutput(&doc);
    const CListCtrlMLine& slices = *pane.SliceList();
    EXPECT_EQ(Row(slices, 0), (QStringList{"1", "100.000", "-12.250", "2.500", "10.000", "20.500", "15.000", "5.500",
                                           "6.500", "7.000", "8.000", "70.000", "80.000", "1.234"}));
    EXPECT_EQ(Row(slices, 1)[6], QStringLiteral("0.000"));
    EXPECT_EQ(slices.rowHeight(0), 20);
    EXPECT_EQ(slices.rowHeight(1), 20);
    const int widths[] = {50, 90, 70, 70, 70, 70, 70, 90, 90, 90, 90, 90, 90, 70};
    for (int c = 0; c < slices.columnCount(); ++c) EXPECT_GE(slices.columnWidth(c), std::min(widths[c], 140)) << c;
    EXPECT_GT(slices.horizontalHeader()->height(), QFontMetrics(slices.font()).height() * 2);

    const CListCtrlMLine& anchors = *pane.AnchorList();
    EXPECT_EQ(Headers(anchors), (QStringList{"编号", "有效锚固\n长度(m)", "锚固段\n抗拔力(kN)", "材料\n抗拉力(kN)",
                                              "计算\n采用值(kN)", "与滑面\n夹角(°)", "水平\n间距(m)", "滑面处\n法向力(kN)",
                                              "滑面处\n切向力(kN)"}));
    EXPECT_EQ(Row(anchors, 0), (QStringList{"3", "4.500", "120.000", "100.000", "46.154", "35.250", "2.000", "26.500",
                                            "37.812"}));
}

// Which tabs show: the message list, scrolled to its end, outside the tables' state; the tables
// with tab 0 hidden in it; the anchor tab only for a section with fitted anchors, empty when none
// crosses the critical surface.
TEST_F(OutputWndTest, TabsByState) {
    CKorvaneDoc doc(&prompts);
    FillQuery(doc.m_slide, 3);
    CMySlide& s = doc.m_slide;
    for (int i = 0; i < 60; ++i) s.m_messages.Append(Format(L">>line %d", i));
    COutputWnd pane;
    pane.resize(600, 200);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QTabWidget& tabs = *pane.Tabs();
    const auto visible = [&] {
        return std::vector<bool>{tabs.isTabVisible(0), tabs.isTabVisible(1), tabs.isTabVisible(2)};
    };
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("输出"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("条块信息"));
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("锚杆信息"));
    EXPECT_EQ(tabs.tabPosition(), QTabWidget::South);
    EXPECT_FALSE(tabs.tabsClosable());

    pane.UpdateOutput(&doc);
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(tabs.currentIndex(), 1);

    s.m_anchor.AnchorPoint[1] = CAnchorInfo();  // an anchor that misses the critical surface
    pane.UpdateOutput(&doc);
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(pane.AnchorList()->rowCount(), 0);
    EXPECT_EQ(pane.AnchorList()->columnCount(), 9);

    for (const char* state : {"slice information off", "input state"}) {
        SCOPED_TRACE(state);
        tabs.setCurrentIndex(2);
        if (std::string(state) == "input state") s.m_displayState = DISP_CALC;
        else s.m_result.showSliceInfo = false;
        pane.UpdateOutput(&doc);
        Settle();
        EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(tabs.currentIndex(), 0);
        QListWidget& list = *pane.MessageList();
        ASSERT_EQ(list.count(), int(s.m_messages.Size()));
        EXPECT_EQ(list.item(list.count() - 1)->text(), QStringLiteral(">>line 59"));
        EXPECT_TRUE(list.viewport()->rect().intersects(list.visualItemRect(list.item(list.count() - 1))));
        EXPECT_FALSE(list.viewport()->rect().intersects(list.visualItemRect(list.item(0))));
    }

    // The start page's way: its lines alone, tab 0 only, no document.
    pane.ShowMessages({QStringLiteral(">>welcome")});
    EXPECT_EQ(pane.MessageList()->count(), 1);
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(pane.Document(), nullptr);
}

// ---- in the main window ---------------------------------------------------------------------

class OutputInFrameTest : public OutputWndTest {
protected:
    OutputInFrameTest() {
        EXPECT_TRUE(frame.LoadFrame());
        frame.resize(1100, 700);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        for (int i = 0; i < 2; ++i) {
            auto doc = std::make_unique<CKorvaneDoc>(&prompts);
            FillQuery(doc->m_slide, 40);
            doc->m_slide.m_setting.Name = i == 0 ? L"甲" : L"乙";
            doc->m_slide.m_anchor.AnchorPoint[3] = CAnchorInfo();
            CAnchorResultInfo a;
            a.id = 3;
            doc->m_slide.m_result.anchorResults = {a};
            docs[i] = doc.get();
            views[i] = new CKorvaneView(doc.get(), &printer);
            frame.AddDocumentWindow(std::make_unique<CSectionFrameDoc>(std::move(doc), nullptr), views[i]);
        }
        frame.resizeDocks({frame.OutputDock()}, {300}, Qt::Vertical);
        Settle();
        pane = frame.OutputWnd();
    }

    CMainFrame frame;
    QPrinter printer;
    CKorvaneDoc* docs[2] = {};
    CKorvaneView* views[2] = {};
    COutputWnd* pane = nullptr;
};

// A slice picked in the view (1227) switches to the slice tab even when another tab is current,
// selects its row alone, reveals it and gives the table the focus; a negative row does nothing.
TEST_F(OutputInFrameTest, SelectSliceFromTheView) {
    QTabWidget& tabs = *pane->Tabs();
    tabs.setCurrentIndex(COutputWnd::kAnchorTab);
    pane->SliceList()->selectRow(2);
    PostAppMessage(pane, WM_SELECT_SLICE, 35);
    Settle();
    EXPECT_EQ(tabs.currentIndex(), COutputWnd::kSliceTab);
    CListCtrlMLine& list = *pane->SliceList();
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.FirstSelectedRow(), 35);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.item(35, 0))))
        << list.viewport()->rect().height() << " " << list.visualItemRect(list.item(35, 0)).y();
    EXPECT_TRUE(list.hasFocus() || QApplication::focusWidget() == &list);

    tabs.setCurrentIndex(COutputWnd::kAnchorTab);
    PostAppMessage(pane, WM_SELECT_SLICE, -1);
    Settle();
    EXPECT_EQ(tabs.currentIndex(), COutputWnd::kAnchorTab);
    EXPECT_EQ(list.FirstSelectedRow(), 35);
}

// A row click selects that slice or anchor for the view and clears the other selection.
TEST_F(OutputInFrameTest, RowClicksSelectAndClearTheOther) {
    CResultData& r = docs[1]->m_slide.m_result;
    r.slices[4].id = 17;  // the record's own index, not the row
    pane->UpdateOutput(docs[1]);
    r.selAnchor = 3;
    QTabWidget& tabs = *pane->Tabs();
    tabs.setCurrentIndex(COutputWnd::kSliceTab);
    ClickCell(*pane->SliceList(), 4, 1);
    EXPECT_EQ(r.selSlice, 17);
    EXPECT_EQ(r.selAnchor, -1);

    tabs.setCurrentIndex(COutputWnd::kAnchorTab);
    ClickCell(*pane->AnchorList(), 0, 1);
    EXPECT_EQ(r.selAnchor, 3);
    EXPECT_EQ(r.selSlice, -1);

    // A click below the last row leaves none selected.
    pane->OnListSelect(COutputWnd::kAnchorListId, -1);
    EXPECT_EQ(r.selAnchor, -1);
}

// The panes show the active tab's section: a refill asked for by a background tab (its worker)
// is dropped; that tab refills them when it becomes active. Closing the shown section empties
// them.
TEST_F(OutputInFrameTest, BackgroundRefillIgnoredAndClosingEmpties) {
    CInfoView& tree = *frame.InfoView();
    const auto shownName = [&] { return tree.Tree()->FindItem(101001000)->text(0); };
    EXPECT_EQ(shownName(), QStringLiteral("名称：乙"));
    EXPECT_EQ(pane->Document(), docs[1]);
    PostAppMessage(views[0], WM_UPDATE_PANES);
    Settle();
    EXPECT_EQ(shownName(), QStringLiteral("名称：乙"));
    EXPECT_EQ(pane->Document(), docs[1]);
    frame.ActivateChild(frame.ChildFrames().first());
    Settle();
    EXPECT_EQ(shownName(), QStringLiteral("名称：甲"));
    EXPECT_EQ(pane->Document(), docs[0]);

    frame.ChildFrames().first()->close();
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    // The other section is active now and fills the panes again.
    EXPECT_EQ(pane->Document(), docs[1]);
    EXPECT_EQ(shownName(), QStringLiteral("名称：乙"));
    frame.ChildFrames().first()->close();
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pane->Document(), nullptr);
    EXPECT_EQ(tree.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(pane->SliceList()->rowCount(), 0);
    EXPECT_TRUE(pane->Tabs()->isTabVisible(COutputWnd::kMessageTab));
    EXPECT_FALSE(pane->Tabs()->isTabVisible(COutputWnd::kSliceTab));
}

// ---- the window with an example's results -----------------------------------------------------

class SliceTablePicture : public FrameTest {};

// The example opened as a user opens it, one circle evaluated by the engine, the query state with
// slice information on: the slice table of that circle beside the section. Saved as
// KorvaneSliceTable.png beside the test program.
TEST_F(SliceTablePicture, ExampleInTheQueryState) {
    Start({ExampleCopy(QStringLiteral("two_layer_slope.kvan"))});
    Frame().resize(1280, 860);
    Frame().resizeDocks({Frame().OutputDock()}, {330}, Qt::Vertical);
    Settle();
    CChildFrame* child = Frame().ActiveChild();
    ASSERT_NE(child, nullptr);
    auto* section = dynamic_cast<CSectionFrameDoc*>(child->GetDocument());
    ASSERT_NE(section, nullptr);
    auto* view = qobject_cast<CKorvaneView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    CKorvaneDoc& doc = *section->Document();
    CMySlide& s = doc.m_slide;
    ASSERT_TRUE(s.PrepareSlopeGeo());
    // A circle through the crest and the toe of the example (relative coordinates: crest at
    // y 130 up to x 125, toe at y 110 from x 155).
    CScanArcInfo arc;
    arc.id = 0;
    arc.centre = CPntStr(160.0, 150.0);
    arc.r = 45.0;
    std::vector<CPntStr> line;
    CResultData& r = s.m_result;
    ASSERT_EQ(s.EvaluateArcFs(arc, r.slices, line, r.anchorResults, ARCSPAN_WIDEST), RET_OK);
    ASSERT_GT(arc.Fs, 0.5);
    ASSERT_LT(arc.Fs, 5.0);
    r.scanArcs = {arc};
    r.SetCritical(0, arc);
    r.slipLine = line;
    ASSERT_EQ(s.BuildResultGeometry(line, s.m_setting.Direction, &r.sliceLines, &r.upWaterPolys, &r.downWaterPolys),
              RET_OK);
    r.CalPurpose = s.m_setting.Purpose;
    r.Status = CALC_DONE;
    s.m_displayState = DISP_QUERY;
    r.showSliceInfo = true;
    PostAppMessage(view, WM_UPDATE_PANES);
    view->Redraw();
    Settle();

    COutputWnd& pane = *Frame().OutputWnd();
    EXPECT_EQ(pane.Tabs()->currentIndex(), COutputWnd::kSliceTab);
    const CListCtrlMLine& table = *pane.SliceList();
    ASSERT_EQ(table.rowCount(), int(r.slices.size()));
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(table.item(0, 1)->text(), QString::fromStdString(FormatA("%.3f", r.slices[0].w)));
    // The Bishop method of the example: the last slice's stability coefficient is the circle's.
    EXPECT_EQ(table.item(table.rowCount() - 1, table.columnCount() - 1)->text(),
              QString::fromStdString(FormatA("%.3f", arc.Fs)));
    EXPECT_EQ(Frame().InfoView()->Tree()->FindItem(105000000)->child(0)->text(0),
              QString::fromStdWString(Format(L"最小稳定系数Fs=%.3f", arc.Fs)));
    const QImage shot = Frame().grab().toImage();
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("KorvaneSliceTable.png"))));
}

}  // namespace
