// The section view's calculation and query commands, driven as a user drives them: a sample
// section opened by the program, the commands given through the main window's command table,
// the run followed by its posted events, the output pane read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include <boost/property_tree/xml_parser.hpp>

#include "DialogTestSupport.h"
#include "DocTestSupport.h"
#include "FrameTestSupport.h"
#include "app/CBarButton.h"
#include "app/CBarPanel.h"
#include "app/CCommandBar.h"
#include "app/CDispSurfDlg.h"
#include "app/CKorvaneDoc.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/CInfoView.h"
#include "app/CListCtrlMLine.h"
#include "app/COutputWnd.h"
#include "app/CSectionFrameDoc.h"
#include "app/CSettingDlg.h"
#include "app/CWindowsDlg.h"
#include "app/CommandTable.h"
#include "platform/QtGraphics.h"
#include "platform/RecordingGraphics.h"
#include "platform/Text.h"
#include "tests/BelowTheSectionCase.h"
#include "tests/FileTestSupport.h"
#include "tests/OldDocumentText.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/TempFolder.h"
#include "tests/xfio/XfioTestSupport.h"
#include "xfio/xfio.h"

namespace {

// Counts the progress messages a view receives and the longest progress line they left.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(CKorvaneView* view) : m_view(view) { view->installEventFilter(this); }
    int events = 0;
    int longestLine = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_view || event->type() != WM_CALC_PROGRESS || m_handing) return false;
        ++events;
        // The filter runs before the view: hand the message to the view now and look at the line
        // it leaves (the end of a fast run renders the picture anew right after its messages).
        m_handing = true;
        QCoreApplication::sendEvent(m_view, event);
        m_handing = false;
        longestLine = std::max(longestLine, m_view->ProgressLength());
        return true;
    }

private:
    CKorvaneView* m_view;
    bool m_handing = false;
};

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class CalcViewTest : public FrameTest {
protected:
    // Opens the example `name` through the program's open and makes its tab the active one.
    void Open(const QString& name) { OpenPath(ExampleCopy(name)); }
    // Opens the document at `path` the same way.
    void OpenPath(const QString& path) {
        Start();
        Frame().resize(1100, 760);
        child = app->OpenDocumentFile(path);
        ASSERT_NE(child, nullptr);
        Settle();
        auto* section = dynamic_cast<CSectionFrameDoc*>(child->GetDocument());
        ASSERT_NE(section, nullptr);
        doc = section->Document();
        view = qobject_cast<CKorvaneView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Frame().ActiveChild(), child);
    }

    // The example with a grid of 200 by 200 centres over its own search rectangle, started
    // through the command table; returns once the first progress message has arrived, with the
    // worker still running.
    void StartFineRun() {
        Open(QStringLiteral("homogeneous_slope.kvan"));
        if (HasFatalFailure()) return;
        doc->m_slide.m_surface.numX = 200;
        doc->m_slide.m_surface.numY = 200;
        progress = std::make_unique<ProgressWatch>(view);
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(QTest::qWaitFor([this] { return progress->events > 0; }, 60000));
        ASSERT_TRUE(view->IsWorkerActive()) << "the grid is too coarse to stop in time";
    }

    bool WaitForTheEnd(int ms = 120000) {
        const bool ended = QTest::qWaitFor([this] { return !view->IsWorkerActive(); }, ms);
        Settle();
        return ended;
    }

    QStringList OutputLines() {
        QStringList lines;
        QListWidget* list = Frame().OutputWnd()->MessageList();
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }

    bool Enabled(int id) { return Frame().CommandState(id).enabled; }

    // 计算书 through its command, `name` typed into the save dialog it opens; the report's result
    // line, as its cell holds it (empty when no report was written).
    std::string ReportResultLine(const QString& name) {
        {
            auto answer = AnswerNextModal<QFileDialog>([name](QFileDialog* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!edit) return dialog->reject();
                edit->setText(name);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            EXPECT_TRUE(Frame().ExecuteCommand(ID_QUERY_DATAOUT));
            Settle();
        }
        const std::string report = ReadBytes(documents.Path() / (name.toStdString() + ".xls"));
        const size_t at = report.find("计算结果:");
        return at == std::string::npos ? std::string() : report.substr(at, report.find('<', at) - at);
    }

    QPointer<CChildFrame> child;
    CKorvaneDoc* doc = nullptr;
    CKorvaneView* view = nullptr;
    std::unique_ptr<ProgressWatch> progress;
};

// Start, progress, the result in the output pane, the query state with its picture, and back.
TEST_F(CalcViewTest, RunToTheEndThenQuery) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    ProgressWatch watch(view);
    CMySlide& s = doc->m_slide;
    ASSERT_EQ(s.m_setting.Method, CALMETHOD_BISHOP);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(Enabled(ID_ANALYSE_CALC));
    EXPECT_FALSE(Enabled(ID_ANALYSE_STOP));
    EXPECT_FALSE(Enabled(ID_QUERY_LIST));

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    // The run's last posts: the output lines up to the separator, and the modified flag.
    const QString separator = QString::fromWCharArray(CCalcRun::kSeparatorLine);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return doc->IsModified() && !OutputLines().isEmpty() && OutputLines().last() == separator; }, 5000));

    EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
    EXPECT_GT(watch.events, 0);
    EXPECT_GT(watch.longestLine, 0);  // the line was drawn over the picture
    EXPECT_TRUE(doc->IsModified());   // the queued flag arrived
    const QStringList lines = OutputLines();
    const qsizetype result = lines.indexOf(QStringLiteral(">>计算结果:"));
    ASSERT_GE(result, 0) << lines.join('\n').toStdString();
    ASSERT_LT(result + 1, lines.size());
    EXPECT_TRUE(lines[result + 1].contains(QRegularExpression(QStringLiteral("稳定系数Fs=\\d+\\.\\d{3}。"))))
        << lines[result + 1].toStdString();
    EXPECT_EQ(lines.last(), QString::fromWCharArray(CCalcRun::kSeparatorLine));

    // Into the query state: its lines, and the result picture.
    s.m_result.queryCentre = true;
    s.m_result.pickedCircles.resize(2);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    EXPECT_EQ(s.m_displayState, DISP_QUERY);
    EXPECT_FALSE(s.m_result.queryCentre);
    EXPECT_TRUE(s.m_result.pickedCircles.empty());
    QStringList now = OutputLines();
    ASSERT_GE(now.size(), 2);
    EXPECT_EQ(now[now.size() - 2], QStringLiteral(">>切换至“查询”状态"));
    EXPECT_EQ(now.last(), QStringLiteral(">>---------------------------------"));
    EXPECT_TRUE(Frame().CommandState(ID_QUERY_STATUS).checked.value_or(false));
    EXPECT_TRUE(Enabled(ID_QUERY_LIST));
    EXPECT_TRUE(Enabled(ID_QUERY_POINT));
    EXPECT_FALSE(Enabled(ID_QUERY_CHART));  // Bishop: no thrust chart
    EXPECT_FALSE(Enabled(ID_ANALYSE_CALC));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_VIEW_ZOOMALL));
    const QImage picture = view->Picture();
    EXPECT_FALSE(s.m_result.centreMarkers.empty());  // the trial centres were drawn
    EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("KorvaneCalcQuery.png"))));

    // Slice information: the output pane shows the slice table and is visible.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    EXPECT_TRUE(s.m_result.showSliceInfo);
    EXPECT_TRUE(Frame().OutputDock()->isVisible());
    EXPECT_EQ(Frame().OutputWnd()->Tabs()->currentIndex(), COutputWnd::kSliceTab);
    EXPECT_GT(Frame().OutputWnd()->SliceList()->rowCount(), 0);

    // Back to the input state: the switches are reset.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_POINT));
    EXPECT_TRUE(s.m_result.queryCentre);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    EXPECT_EQ(s.m_displayState, DISP_CALC);
    EXPECT_FALSE(s.m_result.showSliceInfo);
    now = OutputLines();
    EXPECT_EQ(now[now.size() - 2], QStringLiteral(">>切换至“计算”状态"));
}

// A run's results that the disk will not take (a file grown past the size the system allows, as a
// full disk would refuse it): "保存" keeps the section and says in Chinese why the results were not
// kept. They live only in memory, so the tab keeps its "*" and closing asks. Once the disk takes
// the whole file, "保存" keeps them too, the "*" goes, and closing asks nothing.
TEST_F(CalcViewTest, ResultsTheDiskWillNotTakeKeepTheTabMarked) {
    const auto strayBox = AnswerBoxesBy({});  // a box no step below answers fails the test
    Open(QStringLiteral("homogeneous_slope.kvan"));
    if (HasFatalFailure()) return;
    const std::filesystem::path file = QFile::encodeName(doc->GetPathName()).toStdString();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_SAVE));  // the section alone: its size on the disk
    const std::uintmax_t sectionOnly = std::filesystem::file_size(file);
    const std::uintmax_t room = sectionOnly + 4096;    // for the section, not for its results too

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_TRUE(QTest::qWaitFor([this] { return doc->IsModified(); }, 5000));
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(TabTexts().value(1), QStringLiteral("homogeneous_slope.kvan*"));

    SeenBox seen;
    QImage boxPicture;  // saved once the file-size limit is gone, which would cut the picture's file
    {
        ScopedFileSizeLimit limit(room);
        ASSERT_TRUE(limit.Set());
        auto answer = AnswerBoxesBy({[&](QMessageBox* box) {
            seen.shown = true;
            seen.text = box->text();
            boxPicture = box->grab().toImage();
            box->button(QMessageBox::Ok)->click();
        }});
        ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_SAVE));
        Settle();
    }
    EXPECT_TRUE(boxPicture.save(ScreenshotPath(QStringLiteral("KorvaneResultsNotKept.png"))));
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneResultsNotKeptTab.png")));
    ASSERT_TRUE(seen.shown);
    const QStringList lines = seen.text.split('\n');
    ASSERT_EQ(lines.size(), 4) << seen.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("保存计算结果失败！"));
    EXPECT_EQ(lines[1], doc->GetPathName());
    const QString tooLarge = QString::fromStdString(std::generic_category().message(EFBIG));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("写入失败：文件过大（entry result01.xml: ")) &&
                lines[2].endsWith(tooLarge + QStringLiteral("）")))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString::fromUtf8(CKorvaneDoc::kResultsNotSaved));
    EXPECT_EQ(UnzipNames(file), "data.xml\n");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(TabTexts().value(1), QStringLiteral("homogeneous_slope.kvan*"));

    QStringList asked;
    {
        auto cancel = AnswerBoxes({QMessageBox::Cancel}, asked);
        ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));
        Settle();
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("是否保存对“%1”的更改？").arg(doc->GetPathName())});
    ASSERT_FALSE(child.isNull());
    EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);

    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_SAVE));
    Settle();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(TabTexts().value(1), QStringLiteral("homogeneous_slope.kvan"));
    EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");
    EXPECT_GT(std::filesystem::file_size(file), room) << "the limit let the whole file through";
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));  // asks nothing: the guard fails a box
    Settle();
    EXPECT_FALSE(TabTexts().contains(QStringLiteral("homogeneous_slope.kvan"))) << TabTexts().join('|').toStdString();
}

// A document whose results name a critical surface that none of their trials is (a file damaged
// or made by hand) opens in the window as its section, not calculated, with the reason in the
// output pane; calculated again, it is whole.
TEST_F(CalcViewTest, ResultsNamingNoTrialOpenAsTheSection) {
    const auto strayBox = AnswerBoxesBy({});  // no step below shows a box: one fails the test
    Open(QStringLiteral("homogeneous_slope.kvan"));
    if (HasFatalFailure()) return;
    const QString path = doc->GetPathName();
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_SAVE));
    Settle();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));
    Settle();

    std::string results = UnzipEntry(file, "result01.xml");
    const size_t at = results.find("<MinFs>");
    ASSERT_NE(at, std::string::npos);
    results.replace(at, results.find("</MinFs>", at) - at, "<MinFs>500");
    WriteContainer(file, {{"data.xml", UnzipEntry(file, "data.xml")}, {"result01.xml", results}});

    OpenPath(path);
    if (HasFatalFailure()) return;
    EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_NONE);
    EXPECT_FALSE(doc->IsModified());
    const QStringList lines = OutputLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.end()[-2], QStringLiteral(">>注意：未能读取计算结果，请重新计算。"));
    EXPECT_EQ(lines.back(), QStringLiteral(">>“result01.xml”未读取：最危险滑面的序号为500，超出试算滑面的序号范围0-80"));
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneResultsNamingNoTrial.png")));

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(doc->m_slide.m_result.GetCritical(), doc->m_slide.m_result.GetRunState().critical);
    EXPECT_GE(doc->m_slide.m_result.GetCritical(), 0);
}

// The command bar shows the category that serves the active document: after a tab switch and
// after "计算/查询", the buttons a person sees are the ones that work, and a click reaches them.
TEST_F(CalcViewTest, CommandBarFollowsTheActiveDocumentsState) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    QPointer<CChildFrame> calculated = child;
    CCommandBar* bar = Frame().CommandBar();
    QTabBar* categories = bar->CategoryTabs();
    // The button of `id` in the category shown now, or null when that category has none.
    auto shownButton = [&](int id) -> CBarButton* {
        for (CBarPanel* p : bar->Panels(categories->currentIndex()))
            for (CBarButton* b : p->Buttons())
                if (b->CommandId() == id) return b;
        return nullptr;
    };
    auto click = [&](int id) {
        CBarButton* b = shownButton(id);
        ASSERT_NE(b, nullptr) << "command " << id << " is not on category " << categories->currentIndex();
        ASSERT_TRUE(b->isEnabled()) << "command " << id;
        QTest::mouseClick(b, Qt::LeftButton);
        Settle();
    };
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kInputCategory);

    click(ID_QUERY_STATUS);  // input -> query
    ASSERT_EQ(doc->m_slide.m_displayState, DISP_QUERY);
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kQueryCategory);

    // Another document, in the input state, opened while the query category shows.
    CChildFrame* second = app->OpenDocumentFile(SectionCopy());
    ASSERT_NE(second, nullptr);
    Settle();
    ASSERT_EQ(Frame().ActiveChild(), second);
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kInputCategory);
    ASSERT_NE(shownButton(ID_ANALYSE_CALC), nullptr);
    EXPECT_TRUE(shownButton(ID_ANALYSE_CALC)->isEnabled());

    // Back to the calculated one by its tab, and out of the query state there.
    Frame().ActivateChild(calculated);
    Settle();
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kQueryCategory);
    click(ID_QUERY_STATUS);  // query -> input
    ASSERT_EQ(doc->m_slide.m_displayState, DISP_CALC);
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kInputCategory);
    EXPECT_TRUE(shownButton(ID_ANALYSE_CALC)->isEnabled());

    // A category the person picks stays while nothing changes, also across the idle refresh.
    QTest::mouseClick(categories, Qt::LeftButton, {}, categories->tabRect(CCommandBar::kQueryCategory).center());
    QTest::qWait(600);
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kQueryCategory);
    // The start page has no state: the input category's file commands serve it.
    CChildFrame* start = nullptr;
    for (CChildFrame* c : Frame().ChildFrames())
        if (!dynamic_cast<CSectionFrameDoc*>(c->GetDocument())) start = c;
    ASSERT_NE(start, nullptr);
    Frame().ActivateChild(start);
    Settle();
    EXPECT_EQ(categories->currentIndex(), CCommandBar::kInputCategory);
}

// "条块信息" opens the slice table with rows to read, not the output dock's first few lines; a
// dock the person made taller keeps its height.
TEST_F(CalcViewTest, SliceTableOpensWithRowsToRead) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    QDockWidget* dock = Frame().OutputDock();
    const int firstHeight = dock->height();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    CListCtrlMLine* list = Frame().OutputWnd()->SliceList();
    ASSERT_TRUE(list->isVisible());
    const int wanted = std::min(CKorvaneView::kSliceRowsShown, list->rowCount());
    ASSERT_GE(wanted, 5) << "the example has slices enough to need the room";
    auto rowsInSight = [&] {
        int n = 0;
        for (int i = 0; i < list->rowCount(); ++i) {
            const QRect row = list->visualItemRect(list->item(i, 0));
            if (row.isValid() && list->viewport()->rect().contains(row)) ++n;
        }
        return n;
    };
    EXPECT_GE(rowsInSight(), wanted) << "dock " << firstHeight << " -> " << dock->height();
    EXPECT_LE(dock->height(), Frame().height() / 2);
    EXPECT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneSliceTable.png"))));

    // Another document's tab hides the table and gives the dock its height back; coming back
    // shows the table with its rows again.
    CChildFrame* calculated = child;
    CChildFrame* second = app->OpenDocumentFile(SectionCopy());
    ASSERT_NE(second, nullptr);
    Settle();
    ASSERT_EQ(Frame().ActiveChild(), second);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(dock->height(), firstHeight);
    Frame().ActivateChild(calculated);
    Settle();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GE(rowsInSight(), wanted) << "dock " << dock->height() << " after the tab came back";

    // Off and on again with a taller dock: it keeps the person's height.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    const int tall = Frame().height() / 2 + 40;
    Frame().resizeDocks({dock}, {tall}, Qt::Vertical);
    Settle();
    const int kept = dock->height();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    EXPECT_EQ(dock->height(), kept);
}

namespace {

// What a drawing leaves on a transparent picture of the view's size, drawn as the view draws.
QImage Layer(const QSize& size, const std::function<void(Graphics&)>& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QtGraphics g(&painter);
    draw(g);
    return image;
}

// Pixels both pictures cover.
int SharedPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(a.pixel(x, y)) > 0 && qAlpha(b.pixel(x, y)) > 0) ++n;
    return n;
}

// Covered pixels within `band` pixels of the picture's edges.
int PixelsAtTheEdge(const QImage& a, int band) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(a.pixel(x, y)) > 0 &&
                (x < band || y < band || x >= a.width() - band || y >= a.height() - band))
                ++n;
    return n;
}

}  // namespace

// 条块信息 grows the output dock for its table, which leaves a low section window; closing the
// table gives the dock its height back. In the low window 全部 keeps both legends, at their pixel
// sizes, off the section (its regions, surface and axis frame), the result legend fits in the
// window, and the picture is saved as KorvaneLegendsBesideSliceTable.png.
TEST_F(CalcViewTest, LegendsKeepClearOfTheSectionBesideTheSliceTable) {
    Open(QStringLiteral("three_layer_water.kvan"));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    ASSERT_EQ(doc->m_slide.m_displayState, DISP_QUERY);
    QDockWidget* dock = Frame().OutputDock();
    const int dockBefore = dock->height();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    ASSERT_GT(dock->height(), dockBefore);
    // Lower than the result legend's full 400 pixels.
    ASSERT_LT(view->height(), 400) << "dock " << dock->height();

    CMySlide& s = doc->m_slide;
    const CConvert& c = s.m_convert;
    ASSERT_EQ(c.Screen.h, view->height());
    const QSize size = view->size();
    auto section = [&] {
        return Layer(size, [&](Graphics& g) {
            s.m_soilPolygon.Draw(g, s.m_soil, c);
            s.m_ground.Draw(g, c);
        });
    };
    auto soilLegend = [&] {
        return Layer(size, [&](Graphics& g) {
            CSoilData legendOnly = s.m_soil;
            legendOnly.showSoilLine = false;
            legendOnly.Draw(g, c);
        });
    };
    // The result drawing places its legend 200 pixels left of the view's right edge.
    auto resultLegend = [&] {
        return Layer(size, [&](Graphics& g) { s.m_result.legend.Draw(g, float(c.Screen.w) - 200.0f, c.Screen.h); });
    };
    // The zoom's proportional margins alone leave a legend over the section here.
    s.ZoomAll();
    ASSERT_GT(SharedPixels(section(), soilLegend()) + SharedPixels(section(), resultLegend()), 0);

    ASSERT_TRUE(Frame().ExecuteCommand(ID_VIEW_ZOOMALL));
    Settle();
    const QImage body = section(), soil = soilLegend(), result = resultLegend();
    EXPECT_EQ(SharedPixels(body, soil), 0);
    EXPECT_EQ(SharedPixels(body, result), 0);
    EXPECT_EQ(PixelsAtTheEdge(body, 2), 0);    // the section and its frame's labels inside the window
    EXPECT_EQ(PixelsAtTheEdge(result, 3), 0);  // the whole result legend, down to its last value
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneLegendsBesideSliceTable.png")));

    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    EXPECT_EQ(dock->height(), dockBefore);
}

// In the default window (1280 × 800) the legends leave every example's section clear, and 全部
// gives the fit it always gave, in the input state and, where the example calculates, in the
// query state (the examples are saved with that view).
TEST_F(CalcViewTest, ZoomAllInTheDefaultWindowIsTheFitAsBefore) {
    struct Case {
        const char* name;
        bool calculates;
    };
    const Case cases[] = {{"homogeneous_slope.kvan", true},   {"loads_anchor_seismic.kvan", true},
                          {"three_layer_water.kvan", true},   {"two_layer_slope.kvan", false},
                          {"weak_layer_polyline.kvan", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(QString::fromLatin1(c.name));
        if (HasFatalFailure()) return;
        Frame().resize(1280, 800);
        Settle();
        CMySlide& s = doc->m_slide;
        auto expectTheFit = [&] {
            ASSERT_TRUE(Frame().ExecuteCommand(ID_VIEW_ZOOMALL));
            const CConvert zoomed = s.m_convert;
            s.ZoomAll();  // the fit that does not look at the legends
            EXPECT_EQ(zoomed.blc, s.m_convert.blc);
            EXPECT_EQ(zoomed.Start.x, s.m_convert.Start.x);
            EXPECT_EQ(zoomed.Start.y, s.m_convert.Start.y);
        };
        expectTheFit();
        if (!c.calculates) continue;
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(WaitForTheEnd());
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
        Settle();
        expectTheFit();
    }
}

// The thrust chart needs a transfer-coefficient method and slice lines to range over.
TEST_F(CalcViewTest, ChartOnlyForTheTransferMethods) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    CMySlide& s = doc->m_slide;
    s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    ASSERT_TRUE(Enabled(ID_QUERY_CHART));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_CHART));
    EXPECT_TRUE(s.m_result.showChart);
    EXPECT_TRUE(Frame().CommandState(ID_QUERY_CHART).checked.value_or(false));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_CHART));
    EXPECT_FALSE(s.m_result.showChart);
    // Without slice lines the range cannot be worked out: the chart stays off.
    s.m_result.sliceLines.resize(1);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_CHART));
    EXPECT_FALSE(s.m_result.showChart);
    for (int method : {CALMETHOD_SWEDISH, CALMETHOD_BISHOP}) {
        s.m_setting.Method = method;
        EXPECT_FALSE(Enabled(ID_QUERY_CHART)) << method;
    }
}

// Not calculated: the switch refuses with its line and the input state stays.
TEST_F(CalcViewTest, QueryBeforeACalculationIsRefused) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    EXPECT_EQ(doc->m_slide.m_displayState, DISP_CALC);
    const QStringList lines = OutputLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral(">>错误：数据未计算，不能查询"));
    EXPECT_EQ(lines.last(), QStringLiteral(">>---------------------------------"));
    EXPECT_FALSE(doc->IsModified());
}

// A fine grid stopped after its first progress: the switch refuses during the run, the stop
// waits for the worker, and the run ends in a final state with the interruption line.
TEST_F(CalcViewTest, StopAfterTheFirstProgress) {
    StartFineRun();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Enabled(ID_ANALYSE_CALC));
    EXPECT_TRUE(Enabled(ID_ANALYSE_STOP));

    // The switch during the run: its error line goes in under the run's lock.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    EXPECT_EQ(doc->m_slide.m_displayState, DISP_CALC);
    MessageList mid = doc->m_slide.m_messages.Copy();
    EXPECT_NE(std::find(mid.begin(), mid.end(), std::wstring(CKorvaneView::kNotCalculatedLine)), mid.end());

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_STOP));
    EXPECT_FALSE(view->IsWorkerActive());  // the stop waited for it
    const int status = doc->m_slide.m_result.Status.load();
    EXPECT_TRUE(status == CALC_DONE || status == CALC_NONE) << status;
    Settle();
    const QStringList lines = OutputLines();
    const QRegularExpression stopped(QStringLiteral("^>>计算到\\d+\\.\\d%，用户中断!$"));
    EXPECT_EQ(lines.filter(stopped).size(), 1) << lines.join('\n').toStdString();
    EXPECT_FALSE(Enabled(ID_ANALYSE_STOP));
    EXPECT_TRUE(Enabled(ID_ANALYSE_CALC));

    // A stop with the worker already ended does nothing more.
    view->OnAnalyseStop();
    EXPECT_EQ(doc->m_slide.m_result.Status.load(), status);
}

// The output pane's line of a document whose results come from a stopped search, with how far
// the search got ("10.1").
QString StoppedResultsLine(const QString& share) {
    return QStringLiteral(">>注意：本计算结果为用户中断的搜索（计算到%1%）所得，非完整搜索的最危险滑面，请重新计算。")
        .arg(share);
}

QStringList Texts(const MessageList& lines) {
    QStringList texts;
    for (const std::wstring& line : lines) texts << QString::fromStdWString(line);
    return texts;
}

// The share in a stop line (">>计算到10.1%，用户中断!"); empty without one.
QString StopLineShare(const QStringList& lines) {
    static const QRegularExpression stopLine(QStringLiteral("^>>计算到(\\d+\\.\\d)%，用户中断!$"));
    for (const QString& line : lines)
        if (const QRegularExpressionMatch m = stopLine.match(line); m.hasMatch()) return m.captured(1);
    return {};
}

// A search stopped with 停止 keeps its best trial so far, and says so wherever its value is read:
// the 计算书 written right after the stop and, saved and opened again, the output pane and the
// 计算书 of the reopened document, each with the share of the stop line. The same results
// without that share, as an earlier version wrote them, open as a complete search with nothing
// said, and their 计算书 is the plain one.
TEST_F(CalcViewTest, AStoppedSearchSaysSoAfterTheStopAndOnceReopened) {
    StartFineRun();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_STOP));
    Settle();
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE) << "no trial gave a factor before the stop";
    const QString share = StopLineShare(OutputLines());
    ASSERT_FALSE(share.isEmpty()) << OutputLines().join('\n').toStdString();
    ASSERT_LT(share.toDouble(), 100.0);
    const std::string note = "（搜索被用户中断，计算到" + share.toStdString() + "%，非完整搜索结果）";
    const double fs = doc->m_slide.m_result.Outcome(SURFACE_CIRCULAR, PURPOSE_FS).Fs;
    const std::string stoppedLine = Utf8FromWide(Format(L"计算结果:稳定系数Fs=%.3f", fs)) + note + ", 圆心C(";

    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    EXPECT_EQ(ReportResultLine(QStringLiteral("停止后的计算书")).rfind(stoppedLine, 0), 0u);

    const QString path = doc->GetPathName();
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_SAVE));
    Settle();
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));
    Settle();

    OpenPath(path);
    if (HasFatalFailure()) return;
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(OutputLines().filter(QStringLiteral("中断")), QStringList{StoppedResultsLine(share)});
    EXPECT_EQ(OutputLines().last(), StoppedResultsLine(share));
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneStoppedSearchReopened.png")));
    EXPECT_EQ(ReportResultLine(QStringLiteral("重新打开后的计算书")).rfind(stoppedLine, 0), 0u);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_CLOSE));
    Settle();

    // The same results as an earlier version wrote them: no share in their Info.
    std::string results = UnzipEntry(file, "result01.xml");
    const size_t at = results.find("\t\t<StoppedAt>");
    ASSERT_NE(at, std::string::npos) << results.substr(0, 600);
    results.erase(at, results.find('\n', at) + 1 - at);
    WriteContainer(file, {{"data.xml", UnzipEntry(file, "data.xml")}, {"result01.xml", results}});
    OpenPath(path);
    if (HasFatalFailure()) return;
    ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_FALSE(doc->m_slide.m_result.stoppedAt.has_value());
    EXPECT_TRUE(OutputLines().filter(QStringLiteral("中断")).isEmpty()) << OutputLines().join('\n').toStdString();
    EXPECT_TRUE(OutputLines().filter(QStringLiteral(">>注意")).isEmpty()) << OutputLines().join('\n').toStdString();
    EXPECT_EQ(ReportResultLine(QStringLiteral("早期文档的计算书")).rfind(Utf8FromWide(Format(L"计算结果:稳定系数Fs=%.3f, 圆心C(", fs)), 0),
              0u);
}

// Dark pixels where the running state writes its progress text: a 12 pt line from row 3 at the
// left edge. Nothing else of a section in the input state is drawn there.
int RunningTextPixels(const QImage& picture) {
    const QRect strip = QRect(0, 0, 480, 24).intersected(picture.rect());
    int dark = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) ++dark;
    return dark;
}

// A run's end, whatever it is, takes the running text out of the view's picture and repaints
// the screen. The worker's last repaint request is served before its final state, as on a busy
// machine: the run is held at its first trial while the view paints, and the requests it posted
// are dropped once it has ended. Only the end itself may then render the picture anew.
TEST_F(CalcViewTest, NoRunningTextAfterTheRunEnds) {
    enum class End { Done, Failed, Stopped };
    struct Case {
        const char* name;
        End end;
        int status;
    };
    constexpr int kEitherFinalState = -1;  // a stop keeps the best trial found, if any
    const Case cases[] = {{"done", End::Done, CALC_DONE},
                          {"every trial failed", End::Failed, CALC_NONE},
                          {"stopped", End::Stopped, kEitherFinalState}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(QStringLiteral("homogeneous_slope.kvan"));
        if (HasFatalFailure()) return;
        CMySlide& s = doc->m_slide;
        if (c.end == End::Stopped) {
            // A real grid, fine enough to be stopped midway.
            s.m_surface.numX = 200;
            s.m_surface.numY = 200;
        }
        auto entered = std::make_shared<std::atomic<int>>(0);
        auto open = std::make_shared<std::atomic<bool>>(false);
        const bool fail = c.end == End::Failed;
        view->CalcRun()->SetTrialEvaluator(
            [entered, open, fail](const CMySlide& slide, CScanArcInfo& a, CCalcRun::TrialLists& l, bool thrust) {
                ++*entered;
                while (!open->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return fail ? RET_FAILED : CCalcRun::EvaluateTrial(slide, a, l, thrust);
            });
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(QTest::qWaitFor([&] { return entered->load() > 0; }, 30000));
        view->repaint();
        ASSERT_EQ(s.m_result.Status.load(), CALC_RUNNING);
        ASSERT_GT(RunningTextPixels(view->Picture()), 0) << "the running state shows its text";
        ASSERT_TRUE(view->Picture().save(ScreenshotPath(QStringLiteral("KorvaneRunning.png"))));

        open->store(true);
        if (c.end == End::Stopped) {
            ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_STOP));
        } else {
            // The worker only posts to this thread: waiting without serving events is safe.
            while (view->IsWorkerActive()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(view->IsWorkerActive());
        if (c.status == kEitherFinalState) ASSERT_NE(s.m_result.Status.load(), CALC_RUNNING);
        else ASSERT_EQ(s.m_result.Status.load(), c.status);
        QCoreApplication::removePostedEvents(view, QEvent::MetaCall);  // the worker's repaints
        PaintCount paints(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.paints > 0; }, 5000)) << "the screen keeps the run";
        Settle();
        EXPECT_EQ(view->ProgressLength(), 0);
        EXPECT_EQ(RunningTextPixels(view->Picture()), 0);
        if (c.end == End::Done) {
            EXPECT_TRUE(view->Picture().save(ScreenshotPath(QStringLiteral("KorvaneRunDone.png"))));
        }
    }
}

// Closes every dialog and popup menu that opens while it lives, and counts them: a path that
// should have been refused must not leave the test waiting on a modal loop.
class OpenedWindows {
public:
    OpenedWindows() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                ++count;
                modal->close();
            }
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++count;
                popup->close();
            }
        });
        m_timer.start();
    }
    int count = 0;

private:
    QTimer m_timer;
};

// While a real run reads the section, every road that could change it is refused by the
// document's one gate: no dialog or menu opens, the section, both undo stacks and the output
// lines stay as they are, and the change of a direct edit does not even run. Then the run is
// stopped and the same gate lets an edit through.
TEST_F(CalcViewTest, EveryEditingPathIsRefusedDuringARun) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    CMySlide& s = doc->m_slide;
    // Something for each road to act on: a point load, a water table, a selected soil region,
    // and history both ways.
    ASSERT_TRUE(doc->Edit(UNDO_PNTLOAD, [](CMySlide& m, MessageList& lines) {
                       CPntLoadInfo load;
                       load.x = 30;
                       load.y = 20;
                       load.load1 = 50;
                       m.m_pntLoad.PntLoadListOrigin[1] = load;
                       m.RebasePntLoads(lines);
                   }).Edited());
    ASSERT_TRUE(doc->Edit(CMySlide::kWaterChainMask, [](CMySlide& m, MessageList& lines) {
                       m.m_water.OriginPoints = {CPntStr(0, 15), CPntStr(65, 12)};
                       m.RebaseWaterChain(lines);
                   }).Edited());
    ASSERT_TRUE(doc->LoadUndo(true).Edited());
    ASSERT_TRUE(doc->LoadUndo(false).Edited());
    ASSERT_TRUE(doc->Edit(UNDO_SEISMIC, [](CMySlide& m, MessageList&) { m.m_seismic.seismic = SEISMIC_7_010G; }).Edited());
    ASSERT_TRUE(doc->LoadUndo(true).Edited());
    ASSERT_FALSE(s.m_soilPolygon.m_polygons.empty());
    s.m_soilPolygon.m_selected = s.m_soilPolygon.m_polygons.front().id;
    s.m_soil.SoilList[7].id = 7;  // a second soil to choose
    s.m_soil.SoilList[7].name = L"第二层";
    Frame().ExecuteCommand(ID_VIEW_ZOOMALL);
    Settle();

    s.m_surface.numX = 200;  // long enough to try every road while it runs
    s.m_surface.numY = 200;
    progress = std::make_unique<ProgressWatch>(view);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(QTest::qWaitFor([this] { return progress->events > 0; }, 60000));
    ASSERT_TRUE(view->IsWorkerActive());
    EXPECT_FALSE(doc->MayChangeSection());

    CInfoView* tree = Frame().InfoView();
    const unsigned loadItem = InfoItemCode(104, 2, 1);   // loads: point load 1
    const unsigned waterItem = InfoItemCode(103, 3, 0);  // geometry: the water table
    bool changeRan = false;
    const struct {
        const char* name;
        std::function<void()> road;
    } roads[] = {
        {"project settings", [&] { view->OnCommand(ID_SET_PROJ); }},
        {"soils", [&] { view->OnCommand(ID_DATA_SOILINFO); }},
        {"slope surface", [&] { view->OnCommand(ID_DATA_GROUND); }},
        {"soil lines", [&] { view->OnCommand(ID_DATA_SOILLINE); }},
        {"water table", [&] { view->OnCommand(ID_DATA_WATER); }},
        {"seismic", [&] { view->OnCommand(ID_DATA_QUAKE); }},
        {"point loads", [&] { view->OnCommand(ID_DATA_PNTLOAD); }},
        {"line loads", [&] { view->OnCommand(ID_DATA_DISTLOAD); }},
        {"anchors", [&] { view->OnCommand(ID_DATA_ANCHOR); }},
        {"circular search", [&] { view->OnCommand(ID_SURFACE_ARC); }},
        {"polyline slip surface", [&] { view->OnCommand(ID_SURFACE_PLINE); }},
        {"undo", [&] { view->OnCommand(ID_EDIT_UNDO); }},
        {"redo", [&] { view->OnCommand(ID_EDIT_REDO); }},
        {"circle to polyline", [&] { view->OnCommand(ID_QUERY_TONOCIRCLE); }},
        {"soil choice", [&] { view->ApplySoilChoice(7); }},
        {"soil menu", [&] { view->ShowSoilMenu(view->mapToGlobal(QPoint(50, 50))); }},
        {"right click on the section", [&] { QTest::mouseClick(view, Qt::RightButton, {}, view->rect().center()); }},
        {"tree: delete a point load", [&] { tree->OnTreeDelete(loadItem); }},
        {"tree: delete the water table", [&] { tree->OnTreeDelete(waterItem); }},
        {"tree: modify a point load", [&] { tree->OnTreeModify(loadItem); }},
        {"the document's edit", [&] {
             EXPECT_EQ(doc->Edit(UNDO_PNTLOAD, [&](CMySlide&, MessageList&) { changeRan = true; }).outcome,
                       CKorvaneDoc::EditOutcome::Refused);
         }},
        {"the document's undo", [&] { EXPECT_EQ(doc->LoadUndo(true).outcome, CKorvaneDoc::EditOutcome::Refused); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        const std::string section = [&] {
            ptree tree;
            s.ReadWriteXml(tree, false);
            std::ostringstream out;
            boost::property_tree::write_xml(out, tree);
            return out.str();
        }();
        const std::deque<UndoRecord> undo = s.m_undoRedo.UndoStack();
        const std::deque<UndoRecord> redo = s.m_undoRedo.RedoStack();
        const size_t lines = s.m_messages.Size();
        {
            OpenedWindows opened;
            r.road();
            Settle();
            EXPECT_EQ(opened.count, 0) << "a dialog or menu opened";
        }
        ASSERT_TRUE(view->IsWorkerActive()) << "the run ended before every road was tried";
        ptree after;
        s.ReadWriteXml(after, false);
        std::ostringstream text;
        boost::property_tree::write_xml(text, after);
        EXPECT_EQ(text.str(), section);
        EXPECT_EQ(s.m_undoRedo.UndoStack(), undo);
        EXPECT_EQ(s.m_undoRedo.RedoStack(), redo);
        // The run's own lines may come meanwhile; none of ours.
        for (const std::wstring& line : s.m_messages.Since(lines))
            EXPECT_EQ(line.rfind(L">>错误：修改", 0), std::wstring::npos) << Utf8FromWide(line);
        EXPECT_FALSE(changeRan);
    }

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_STOP));
    EXPECT_TRUE(doc->MayChangeSection());
    EXPECT_TRUE(doc->LoadUndo(false).Edited());
    EXPECT_EQ(s.m_seismic.seismic, 10);
}

// ---- closing while a calculation runs ------------------------------------------------------------

// The example's search: a grid of 8 by 8 divisions over its centre rectangle, 9 x 9 centres.
constexpr int kExampleTrials = 81;

// A real run of the section's own search whose trials wait at a gate until the test opens it,
// each then evaluated by the engine and counted. Once open, a trial takes a while longer, so
// the whole search needs a good part of a second: a stop lands long before it could end on its
// own. The gate opens by itself after 20 s, so a program that waits for the run where it must
// not (a stop before the prompt) fails the test instead of hanging it. The first `through` trials
// to arrive pass the gate without waiting.
struct HeldRun {
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> entered = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> evaluated = std::make_shared<std::atomic<int>>(0);
    int through = 0;

    void Hold(CCalcRun& run) const {
        run.SetTrialEvaluator([open = open, entered = entered, evaluated = evaluated, through = through](
                                  const CMySlide& slide, CScanArcInfo& a, CCalcRun::TrialLists& l, bool thrust) {
            const bool waits = entered->fetch_add(1) >= through;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (waits && !open->load() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++*evaluated;
            return CCalcRun::EvaluateTrial(slide, a, l, thrust);
        });
    }
    void Release() const { open->store(true); }
};

// The roads that close a document window, and what a close is shown with.
class ClosingTest : public CalcViewTest {
protected:
    // The example opened from the private folder as `name` in a tab of its own and calculated
    // there; `sectionOnly` takes the size of its file before the run, the section alone. The
    // document is left marked by the run, its tab in front.
    void CalculateExample(const QString& name, std::uintmax_t& sectionOnly) {
        if (!app) Start();
        Frame().resize(1100, 760);
        const QString path =
            CopyDocument(std::filesystem::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan", name);
        sectionOnly = std::filesystem::file_size(QFile::encodeName(path).toStdString());
        child = app->OpenDocumentFile(path);
        ASSERT_NE(child, nullptr);
        Settle();
        doc = dynamic_cast<CSectionFrameDoc*>(child->GetDocument())->Document();
        view = qobject_cast<CKorvaneView*>(child->GetActiveView());
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(WaitForTheEnd());
        ASSERT_TRUE(QTest::qWaitFor([this] { return doc->IsModified(); }, 5000));
        ASSERT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
    }

    // The main window's picture with the message box drawn over it where it stands (centred over
    // the window when the window system placed it elsewhere), so that the tab in front shows.
    QImage FrameWithBox(QMessageBox& box) {
        QImage picture = Frame().grab().toImage();
        const QImage boxPicture = box.grab().toImage();
        QPoint at = box.mapToGlobal(QPoint()) - Frame().mapToGlobal(QPoint());
        if (!QRect(QPoint(), picture.size()).contains(QRect(at, boxPicture.size())))
            at = QRect(QPoint(), picture.size()).center() - QRect(QPoint(), boxPicture.size()).center();
        QPainter painter(&picture);
        painter.drawImage(at, boxPicture);
        painter.setPen(Qt::darkGray);
        painter.drawRect(QRect(at, boxPicture.size()).adjusted(0, 0, -1, -1));
        return picture;
    }

    // The lines of the box of a save that kept the section of `document` but not its results.
    static QStringList ResultsNotKeptLines(const CKorvaneDoc* document, const QString& why, bool keptOpen) {
        QStringList lines{QStringLiteral("保存计算结果失败！"), document->GetPathName(), why,
                          QString::fromUtf8(CKorvaneDoc::kResultsNotSaved)};
        if (keptOpen) lines << QString::fromUtf8(CKorvaneDoc::kKeptOpenForResults);
        return lines;
    }
    bool ProgramOpen() { return app && app->GetMainWnd() && Frame().isVisible(); }

    struct Road {
        const char* name;
        bool program;  // the road closes the whole program
        std::function<void()> close;
    };
    // Every road that closes a document window.
    std::vector<Road> Roads() {
        return {
            {"the tab's close button", false,
             [this] {
                 auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
                 ASSERT_NE(tabs, nullptr);
                 const int index = static_cast<int>(Frame().ChildFrames().indexOf(child));
                 QWidget* button = tabs->tabButton(index, QTabBar::RightSide);
                 if (!button) button = tabs->tabButton(index, QTabBar::LeftSide);
                 ASSERT_NE(button, nullptr);
                 QTest::mouseClick(button, Qt::LeftButton);
             }},
            {"关闭 of the file menu", false, [this] { Frame().CommandAction(ID_FILE_CLOSE)->trigger(); }},
            {"关闭窗口 of the windows dialog", false,
             [this] {
                 const QString title = doc->GetTitle();
                 auto list = AnswerNextModal<CWindowsDlg>([title](CWindowsDlg* dlg) {
                     dlg->List()->clearSelection();
                     for (int i = 0; i < dlg->List()->count(); ++i)
                         if (dlg->List()->item(i)->text().startsWith(title)) dlg->List()->item(i)->setSelected(true);
                     dlg->CloseWindowsButton()->click();
                     dlg->reject();
                 });
                 Frame().CommandAction(ID_WINDOW_MANAGER)->trigger();
             }},
            {"the main window's close", true, [this] { Frame().close(); }},
            {"退出", true, [this] { Frame().CommandAction(ID_APP_EXIT)->trigger(); }},
        };
    }
};

class CloseDuringRunTest : public ClosingTest {
protected:
    // The example opened from the private folder as `name`, its run started and held at the gate
    // with the document marked modified by the start.
    void StartHeldRun(const HeldRun& held, const QString& name = QStringLiteral("homogeneous_slope.kvan")) {
        if (!app) Start();
        Frame().resize(1100, 760);
        child = app->OpenDocumentFile(CopyDocument(
            std::filesystem::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan", name));
        ASSERT_NE(child, nullptr);
        Settle();
        doc = dynamic_cast<CSectionFrameDoc*>(child->GetDocument())->Document();
        view = qobject_cast<CKorvaneView*>(child->GetActiveView());
        ASSERT_EQ(doc->m_slide.m_surface.numX, 8);
        ASSERT_EQ(doc->m_slide.m_surface.numY, 8);
        held.Hold(*view->CalcRun());
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered->load() > 0 && doc->IsModified(); }, 30000));
        ASSERT_TRUE(view->IsWorkerActive());
    }

    // The prompt a running calculation brings: the run named, then the save question of the
    // document's path.
    static QString RunningPrompt(const CKorvaneDoc* document) {
        return QStringLiteral("计算正在进行，关闭将停止计算。\n是否保存对“") + document->GetPathName() +
               QStringLiteral("”的更改？");
    }
};

// 取消 in the close prompt, by every road: the tab, the program and the run stay as they were, and
// the run then ends on its own with the whole search. The document was saved during the run, so
// nothing but the run makes the close ask.
TEST_F(CloseDuringRunTest, CancelKeepsTheRunGoing) {
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        app.reset();
        HeldRun held;
        StartHeldRun(held);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_SAVE));
        ASSERT_FALSE(doc->IsModified());
        const QStringList tabs = TabTexts();

        QString asked;
        auto cancel = AnswerBoxesBy({[&](QMessageBox* box) {
            asked = box->text();
            EXPECT_TRUE(SaveScreenshot(*box, QStringLiteral("KorvaneClosePromptWhileRunning.png")));
            box->button(QMessageBox::Cancel)->click();
        }});
        road.close();
        Settle();
        EXPECT_EQ(asked, RunningPrompt(doc));
        ASSERT_FALSE(child.isNull());
        EXPECT_TRUE(ProgramOpen());
        EXPECT_EQ(TabTexts(), tabs);
        EXPECT_TRUE(view->IsWorkerActive());
        EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_RUNNING);
        EXPECT_EQ(held.evaluated->load(), 0);

        held.Release();
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(held.evaluated->load(), kExampleTrials) << "the whole search ran";
        EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
        const QStringList lines = OutputLines();
        EXPECT_TRUE(lines.filter(QStringLiteral("用户中断")).isEmpty()) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral(">>计算结果:")));
    }
}

// 否 in the close prompt, by every road: the run stops (most of the search never runs) and the
// window, or the program, closes without saving.
TEST_F(CloseDuringRunTest, NoStopsTheRunAndCloses) {
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        app.reset();
        HeldRun held;
        StartHeldRun(held);
        if (HasFatalFailure()) return;
        const QString path = doc->GetPathName();
        const QByteArray before = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QString asked;
        bool activeWhenAsked = false;
        CKorvaneDoc* document = doc;
        CKorvaneView* shown = view;
        auto no = AnswerBoxesBy({[&](QMessageBox* box) {
            asked = box->text();
            activeWhenAsked = shown->IsWorkerActive();
            held.Release();  // the stop waits for the trials under way
            box->button(QMessageBox::No)->click();
        }});
        const QString expected = RunningPrompt(document);
        road.close();
        Settle();
        EXPECT_EQ(asked, expected);
        EXPECT_TRUE(activeWhenAsked);
        EXPECT_LT(held.evaluated->load(), kExampleTrials) << "the run went on to its end";
        if (road.program) {
            EXPECT_FALSE(ProgramOpen());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return child.isNull(); }, 5000));
            EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        }
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before) << "否 must not save";
    }
}

// 是 in the close prompt, by the file menu's 关闭 and by 退出: the run stops, and the file it saves
// keeps its best trial so far with how far the search got, so that, opened again, the output pane
// says the search was stopped, with the share of its stop line. Ten trials go through before the
// prompt, so that the stop leaves a best trial to keep.
TEST_F(CloseDuringRunTest, YesSavesTheStoppedSearchAsStopped) {
    for (const Road& road : Roads()) {
        if (road.name != std::string("关闭 of the file menu") && road.name != std::string("退出")) continue;
        SCOPED_TRACE(road.name);
        app.reset();
        HeldRun held;
        held.through = 10;
        StartHeldRun(held);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.evaluated->load() >= held.through; }, 30000));
        const QString path = doc->GetPathName();
        QString stopShare;  // the share of the stop line, read as the save makes the document unmodified
        QObject::connect(doc, &CKorvaneDoc::modifiedChanged, doc, [&stopShare, document = doc](bool modified) {
            if (!modified) stopShare = StopLineShare(Texts(document->m_slide.m_messages.Copy()));
        });
        auto yes = AnswerBoxesBy({[&](QMessageBox* box) {
            EXPECT_TRUE(box->text().startsWith(QStringLiteral("计算正在进行，关闭将停止计算。"))) << box->text().toStdString();
            held.Release();  // the stop waits for the trials under way
            box->button(QMessageBox::Yes)->click();
        }});
        road.close();
        Settle();
        if (road.program) EXPECT_FALSE(ProgramOpen());
        else EXPECT_TRUE(QTest::qWaitFor([&] { return child.isNull(); }, 5000));
        EXPECT_LT(held.evaluated->load(), kExampleTrials) << "the run went on to its end";
        ASSERT_FALSE(stopShare.isEmpty()) << "no stop line when the document was saved";
        EXPECT_EQ(UnzipNames(QFile::encodeName(path).toStdString()), "data.xml\nresult01.xml\n");

        OpenPath(path);
        if (HasFatalFailure()) return;
        EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(OutputLines().filter(QStringLiteral("中断")), QStringList{StoppedResultsLine(stopShare)});
    }
}

// The program's close with two running documents. Every document is asked before any answer is
// acted on: a 取消 for the second keeps every document and both runs as they were, also when the
// first was answered 是 (nothing saved, nothing stopped) or 否. Then 是 stops that document's run
// before its save, so the file holds the run's final state, and 否 for the other ends the
// program.
// A close that goes wrong may close windows the test still looks at: the documents and views are
// held by guarded pointers and looked at only while they live, so that such a fault fails the
// test with what it closed instead of taking the test program down.
TEST_F(CloseDuringRunTest, ProgramCloseWithSeveralRuns) {
    HeldRun firstRun, secondRun;
    StartHeldRun(firstRun, QStringLiteral("first.kvan"));
    if (HasFatalFailure()) return;
    const QPointer<CChildFrame> firstChild = child;
    const QPointer<CKorvaneDoc> first = doc;
    const QPointer<CKorvaneView> firstView = view;
    StartHeldRun(secondRun, QStringLiteral("second.kvan"));
    if (HasFatalFailure()) return;
    const QPointer<CChildFrame> secondChild = child;
    const QPointer<CKorvaneDoc> second = doc;
    const QPointer<CKorvaneView> secondView = view;
    const QStringList tabs = TabTexts();
    const QStringList prompts = {RunningPrompt(first), RunningPrompt(second)};
    const std::filesystem::path firstFile = first->GetPathName().toStdString();
    const std::string firstBytes = ReadBytes(firstFile);
    ASSERT_FALSE(firstBytes.empty());
    // Whether both documents, their views and the program are still there.
    auto allOpen = [&]() -> ::testing::AssertionResult {
        if (!ProgramOpen()) return ::testing::AssertionFailure() << "the program closed";
        if (!firstChild || !first || !firstView) return ::testing::AssertionFailure() << "first.kvan was closed";
        if (!secondChild || !second || !secondView) return ::testing::AssertionFailure() << "second.kvan was closed";
        return ::testing::AssertionSuccess();
    };

    for (const QMessageBox::StandardButton firstAnswer : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(firstAnswer == QMessageBox::Yes ? "是, then 取消" : "否, then 取消");
        QStringList asked;
        QList<CChildFrame*> activeWhenAsked;
        auto record = [&](QMessageBox* box) {
            asked << box->text();
            activeWhenAsked << Frame().ActiveChild();
        };
        auto round1 = AnswerBoxesBy({[&](QMessageBox* box) {
                                         record(box);
                                         box->button(firstAnswer)->click();
                                     },
                                     [&](QMessageBox* box) {
                                         record(box);
                                         box->button(QMessageBox::Cancel)->click();
                                     }});
        Quit();
        EXPECT_EQ(asked, prompts);
        ASSERT_TRUE(allOpen()) << "after 取消";
        EXPECT_EQ(activeWhenAsked, QList<CChildFrame*>({firstChild.data(), secondChild.data()}));
        EXPECT_EQ(TabTexts(), tabs);
        EXPECT_TRUE(firstView->IsWorkerActive());
        EXPECT_TRUE(secondView->IsWorkerActive());
        EXPECT_EQ(first->m_slide.m_result.Status.load(), CALC_RUNNING);
        EXPECT_EQ(second->m_slide.m_result.Status.load(), CALC_RUNNING);
        EXPECT_EQ(firstRun.evaluated->load(), 0);
        EXPECT_EQ(secondRun.evaluated->load(), 0);
        EXPECT_TRUE(first->IsModified());
        EXPECT_TRUE(ReadBytes(firstFile) == firstBytes) << "nothing is saved before every document has answered";
    }

    // The state the save wrote, seen when the saved document turns unmodified.
    int statusWhenSaved = CALC_RUNNING;
    bool activeWhenSaved = true;
    QObject::connect(first, &CKorvaneDoc::modifiedChanged, first, [&](bool modified) {
        if (modified) return;
        statusWhenSaved = first->m_slide.m_result.Status.load();
        if (firstView) activeWhenSaved = firstView->IsWorkerActive();
        else ADD_FAILURE() << "first.kvan's view was closed before its save";
    });
    auto round2 = AnswerBoxesBy({[&](QMessageBox* box) {
                                     firstRun.Release();
                                     box->button(QMessageBox::Yes)->click();
                                 },
                                 [&](QMessageBox* box) {
                                     secondRun.Release();
                                     box->button(QMessageBox::No)->click();
                                 }});
    Quit();
    EXPECT_FALSE(ProgramOpen());
    EXPECT_LT(firstRun.evaluated->load(), kExampleTrials);
    EXPECT_LT(secondRun.evaluated->load(), kExampleTrials);
    EXPECT_FALSE(activeWhenSaved);
    ASSERT_TRUE(statusWhenSaved == CALC_DONE || statusWhenSaved == CALC_NONE) << statusWhenSaved;
    const bool done = statusWhenSaved == CALC_DONE;
    EXPECT_NE(UnzipEntry(firstFile, "data.xml").find(done ? "calculateStatus=\"1013\"" : "calculateStatus=\"1011\""),
              std::string::npos);
    EXPECT_EQ(UnzipNames(firstFile), done ? "data.xml\nresult01.xml\n" : "data.xml\n");
}

// Results the disk will not take (a file grown past the size the system allows, as a full disk or
// a quota refuses it) at a close answered 是, by every road: the save keeps the section and says
// why the results were not kept and that the document stays open. The tab stays, in front and
// marked, and so does the program: the results exist only in memory. Once the disk takes them,
// the same road saves them and closes.
TEST_F(ClosingTest, ACloseAnsweredYesWaitsForResultsTheDiskWillNotTake) {
    const QString tooLarge = QString::fromStdString(std::generic_category().message(EFBIG));
    bool pictured = false;
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        app.reset();
        std::uintmax_t sectionOnly = 0;
        CalculateExample(QStringLiteral("homogeneous_slope.kvan"), sectionOnly);
        if (HasFatalFailure()) return;
        const std::filesystem::path file = QFile::encodeName(doc->GetPathName()).toStdString();
        const QString question = QStringLiteral("是否保存对“%1”的更改？").arg(doc->GetPathName());

        QStringList texts;
        QImage picture;  // saved once the file-size limit is gone, which would cut the picture's file
        {
            ScopedFileSizeLimit limit(sectionOnly + 4096);  // the section, not its results too
            ASSERT_TRUE(limit.Set());
            auto answers = AnswerBoxesBy({[&](QMessageBox* box) {
                                              texts << box->text();
                                              box->button(QMessageBox::Yes)->click();
                                          },
                                          [&](QMessageBox* box) {
                                              texts << box->text();
                                              if (!pictured) picture = FrameWithBox(*box);
                                              box->button(QMessageBox::Ok)->click();
                                          }});
            road.close();
            Settle();
        }
        if (!pictured) {
            EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("KorvaneCloseKeptForResults.png"))));
            pictured = true;
        }
        ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
        EXPECT_EQ(texts[0], question);
        QStringList lines = texts[1].split('\n');
        ASSERT_EQ(lines.size(), 5) << texts[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("写入失败：文件过大（entry result01.xml: ")) &&
                    lines[2].endsWith(tooLarge + QStringLiteral("）")))
            << lines[2].toStdString();
        EXPECT_EQ(lines, ResultsNotKeptLines(doc, lines[2], true));
        ASSERT_TRUE(ProgramOpen()) << "the program closed with results that exist only in memory";
        ASSERT_FALSE(child.isNull()) << "the tab closed with results that exist only in memory";
        EXPECT_EQ(Frame().ActiveChild(), child);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(TabTexts(), QStringList({"起始页", "homogeneous_slope.kvan*"}));
        EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(UnzipNames(file), "data.xml\n");

        texts.clear();
        auto yes = AnswerBoxes({QMessageBox::Yes}, texts);
        road.close();
        Settle();
        EXPECT_EQ(texts, QStringList{question});
        if (road.program) {
            EXPECT_FALSE(ProgramOpen());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return child.isNull(); }, 5000));
            EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        }
        EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");
    }
}

// The program's close with two documents whose results the disk will not take, answered 是 and
// 是: each save's box names its document and shows over its tab; the program stays open with
// both documents marked and the first of them in front. Once the disk takes them, 是 and 是 save
// both with their results and the program closes.
TEST_F(ClosingTest, TheProgramsCloseNamesEachDocumentItCouldNotKeep) {
    std::uintmax_t firstSize = 0, secondSize = 0;
    CalculateExample(QStringLiteral("first.kvan"), firstSize);
    if (HasFatalFailure()) return;
    const QPointer<CChildFrame> firstChild = child;
    const QPointer<CKorvaneDoc> first = doc;
    CalculateExample(QStringLiteral("second.kvan"), secondSize);
    if (HasFatalFailure()) return;
    const QPointer<CChildFrame> secondChild = child;
    const QPointer<CKorvaneDoc> second = doc;
    ASSERT_EQ(Frame().ActiveChild(), secondChild);
    const std::filesystem::path firstFile = QFile::encodeName(first->GetPathName()).toStdString();
    const std::filesystem::path secondFile = QFile::encodeName(second->GetPathName()).toStdString();

    struct Seen {
        QString text;
        CChildFrame* front = nullptr;
    };
    std::vector<Seen> seen;
    QImage picture;
    {
        ScopedFileSizeLimit limit(std::max(firstSize, secondSize) + 4096);
        ASSERT_TRUE(limit.Set());
        const auto record = [&](QMessageBox* box, QMessageBox::StandardButton answer) {
            seen.push_back({box->text(), Frame().ActiveChild()});
            if (seen.size() == 4) picture = FrameWithBox(*box);
            box->button(answer)->click();
        };
        auto answers = AnswerBoxesBy({[&](QMessageBox* b) { record(b, QMessageBox::Yes); },
                                      [&](QMessageBox* b) { record(b, QMessageBox::Yes); },
                                      [&](QMessageBox* b) { record(b, QMessageBox::Ok); },
                                      [&](QMessageBox* b) { record(b, QMessageBox::Ok); }});
        Quit();
    }
    EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("KorvaneProgramCloseKeptForResults.png"))));
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_TRUE(first && second && firstChild && secondChild) << "a document was closed";
    EXPECT_EQ(seen[0].text, QStringLiteral("是否保存对“%1”的更改？").arg(first->GetPathName()));
    EXPECT_EQ(seen[1].text, QStringLiteral("是否保存对“%1”的更改？").arg(second->GetPathName()));
    const struct {
        const char* name;
        const Seen& box;
        const CKorvaneDoc* document;
        const CChildFrame* tab;
    } boxes[] = {{"first.kvan's box", seen[2], first, firstChild}, {"second.kvan's box", seen[3], second, secondChild}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        const QStringList lines = b.box.text.split('\n');
        ASSERT_EQ(lines.size(), 5) << b.box.text.toStdString();
        EXPECT_EQ(lines, ResultsNotKeptLines(b.document, lines[2], true));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("写入失败：文件过大（"))) << lines[2].toStdString();
        EXPECT_EQ(b.box.front, b.tab);
    }
    ASSERT_TRUE(ProgramOpen()) << "the program closed with results that exist only in memory";
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "first.kvan*", "second.kvan*"}));
    EXPECT_EQ(Frame().ActiveChild(), firstChild);
    EXPECT_EQ(first->m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(second->m_slide.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(UnzipNames(firstFile), "data.xml\n");
    EXPECT_EQ(UnzipNames(secondFile), "data.xml\n");

    QStringList texts;
    auto yes = AnswerBoxes({QMessageBox::Yes, QMessageBox::Yes}, texts);
    Quit();
    EXPECT_EQ(texts.size(), 2);
    EXPECT_FALSE(ProgramOpen());
    EXPECT_EQ(UnzipNames(firstFile), "data.xml\nresult01.xml\n");
    EXPECT_EQ(UnzipNames(secondFile), "data.xml\nresult01.xml\n");
}

// Results that no save of the section can keep (here more trials than its search now makes; a
// search too fine for the container is the same case, too large for a window's test) do not hold
// a close answered 是, by every road: the box says that the section was saved without them, and
// the tab, or the program, closes.
TEST_F(ClosingTest, ACloseAnsweredYesGoesOnWhenNoSaveCanKeepTheResults) {
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        app.reset();
        std::uintmax_t sectionOnly = 0;
        CalculateExample(QStringLiteral("homogeneous_slope.kvan"), sectionOnly);
        if (HasFatalFailure()) return;
        ASSERT_EQ(doc->m_slide.m_result.scanArcs.size(), static_cast<size_t>(kExampleTrials));
        doc->m_slide.m_surface.numX = 1;  // a grid of 2 x 2 centres
        doc->m_slide.m_surface.numY = 1;
        const QString path = doc->GetPathName();
        const QStringList expected = ResultsNotKeptLines(doc, QStringLiteral("试算滑面81个，多于本剖面的搜索设置可产生的4个"), false);

        QStringList texts;
        auto answers = AnswerBoxes({QMessageBox::Yes, QMessageBox::Ok}, texts);
        road.close();
        Settle();
        ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
        EXPECT_EQ(texts[0], QStringLiteral("是否保存对“%1”的更改？").arg(path));
        EXPECT_EQ(texts[1].split('\n'), expected);
        if (road.program) {
            EXPECT_FALSE(ProgramOpen());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return child.isNull(); }, 5000));
            EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        }
        EXPECT_EQ(UnzipNames(QFile::encodeName(path).toStdString()), "data.xml\n");
    }
}

}  // namespace

namespace {


// The hover label of a centre: drawn once, nothing more while the mouse stays on it, one repaint
// when it leaves; picks of circles without consecutive repeats; a slice picked in the view
// selects its row in the slice table.
TEST_F(CalcViewTest, HoverLabelAndPicks) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    CMySlide& s = doc->m_slide;
    CResultData& r = s.m_result;
    ASSERT_EQ(r.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_VIEW_ZOOMALL));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_POINT));
    view->Picture();
    Settle();
    ASSERT_GE(r.centreMarkers.size(), 2u);
    const auto [ia, pa] = r.centreMarkers[0];
    const auto [ib, pb] = r.centreMarkers.back();
    const QPoint a(int(std::lround(pa.x)) + 2, int(std::lround(pa.y)) - 1);
    const QPoint b(int(std::lround(pb.x)), int(std::lround(pb.y)));
    ASSERT_GT(std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()), 10);

    PaintCount count(view);
    QTest::mouseMove(view, a);
    Settle();
    EXPECT_EQ(view->HoverIndex(), ia);
    EXPECT_EQ(count.paints, 1);
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(shown, view->Picture());  // the label is over the picture
    EXPECT_TRUE(shown.save(ScreenshotPath(QStringLiteral("KorvaneHoverLabel.png"))));
    count.paints = 0;
    QTest::mouseMove(view, a + QPoint(-1, 1));
    Settle();
    EXPECT_EQ(count.paints, 0);  // same marker: nothing drawn again
    QTest::mouseMove(view, QPoint(3, view->height() - 3));
    Settle();
    EXPECT_EQ(view->HoverIndex(), -1);
    EXPECT_EQ(count.paints, 1);
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_ARGB32), view->Picture());
    EXPECT_EQ(CResultData::HoverLabelText(r.scanArcs[size_t(ia)], s.m_convert, 0),
              QString::asprintf("C(%.3f,%.3f) R=%.3f Fs=%.3f", r.scanArcs[size_t(ia)].centre.x + s.m_convert.DataOrigin.x,
                                r.scanArcs[size_t(ia)].centre.y + s.m_convert.DataOrigin.y, r.scanArcs[size_t(ia)].r,
                                r.scanArcs[size_t(ia)].Fs)
                  .toStdWString());

    // Picks: A, A is one circle; then B, A makes three.
    const auto click = [&](QPoint at) {
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    };
    click(a);
    click(a);
    ASSERT_EQ(r.pickedCircles.size(), 1u);
    EXPECT_EQ(r.pickedCircles[0].index, ia);
    click(b);
    click(a);
    ASSERT_EQ(r.pickedCircles.size(), 3u);
    EXPECT_EQ(r.pickedCircles[1].index, ib);
    EXPECT_EQ(r.pickedCircles[2].index, ia);

    // Slice information on: a click in the middle of a slice selects its row.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_LIST));
    Settle();
    ASSERT_GE(r.sliceLines.size(), 6u);
    const CTwoPntInfo& l = r.sliceLines[4];
    const CTwoPntInfo& m = r.sliceLines[5];
    const CPntStr mid((l.groundPoint.x + m.groundPoint.x + l.slipPoint.x + m.slipPoint.x) / 4,
                      (l.groundPoint.y + m.groundPoint.y + l.slipPoint.y + m.slipPoint.y) / 4);
    const int expected = r.HitTestSlice(mid);
    r.selSlice = -1;
    ASSERT_GE(expected, 0);
    const CConvert& c = s.m_convert;
    const QPoint at(int(std::lround((mid.x - c.Start.x) / c.blc)), int(std::lround(c.Screen.h - (mid.y - c.Start.y) / c.blc)));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    COutputWnd& pane = *Frame().OutputWnd();
    EXPECT_EQ(pane.Tabs()->currentIndex(), COutputWnd::kSliceTab);
    EXPECT_EQ(pane.SliceList()->FirstSelectedRow(), expected);
}

}  // namespace

namespace {

// The critical circle as the polyline slip surface: slip points of the slice lines, reversed for
// a slide to the left, ids from 0, c 10 and φ 15 with own strength off; the results stay and the
// document is marked modified.
TEST_F(CalcViewTest, CircleToPolyline) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    CMySlide& s = doc->m_slide;
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    EXPECT_FALSE(Enabled(ID_QUERY_TONOCIRCLE));  // input state
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    const std::vector<CTwoPntInfo> lines = s.m_result.sliceLines;
    ASSERT_GE(lines.size(), 2u);
    const CPntStr origin = s.m_convert.DataOrigin;
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        s.m_setting.Direction = static_cast<SlideDirection>(direction);
        doc->SetModifiedFlag(false);
        ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_TONOCIRCLE));
        const CSurfaceData& surface = s.m_surface;
        ASSERT_EQ(surface.SurfaceInfo.size(), lines.size());
        ASSERT_EQ(surface.SurfacePoint.size(), lines.size());
        for (size_t j = 0; j < lines.size(); ++j) {
            const CPntStr& slip = lines[direction == 0 ? lines.size() - 1 - j : j].slipPoint;
            const CPlineSurfInfo& v = surface.SurfaceInfo[j];
            EXPECT_EQ(v.id, int(j));
            EXPECT_EQ(v.Point.id, int(j));
            EXPECT_EQ(surface.SurfacePoint[j].id, int(j));
            EXPECT_DOUBLE_EQ(v.Point.x, slip.x);
            EXPECT_DOUBLE_EQ(v.Point.y, slip.y);
            EXPECT_DOUBLE_EQ(surface.SurfacePoint[j].x, slip.x);
            EXPECT_DOUBLE_EQ(v.OriginPoint.x, slip.x + origin.x);
            EXPECT_DOUBLE_EQ(v.OriginPoint.y, slip.y + origin.y);
            EXPECT_FALSE(v.bCustom);
            EXPECT_EQ(v.c, 10.0);
            EXPECT_EQ(v.fi, 15.0);
        }
        EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(s.m_setting.SurfaceType, 0);
        EXPECT_TRUE(doc->IsModified());
    }
    // Without two slice lines nothing changes.
    s.m_result.sliceLines.resize(1);
    doc->SetModifiedFlag(false);
    const size_t before = s.m_surface.SurfaceInfo.size();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_TONOCIRCLE));
    EXPECT_EQ(s.m_surface.SurfaceInfo.size(), before);
    EXPECT_FALSE(doc->IsModified());
}

// The conversion is an edit of the slip-surface input: undo right after it brings back the
// polyline there was before (not the edit before the run), redo the converted one; the results,
// which are the circle's, stay through both, and so does the query state.
TEST_F(CalcViewTest, CircleToPolylineIsUndoneAndRedone) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    CMySlide& s = doc->m_slide;
    const auto surfaceText = [&s] {
        ptree tree;
        s.m_surface.ReadWriteXml(tree, false);
        std::ostringstream out;
        boost::property_tree::write_xml(out, tree);
        return out.str();
    };
    // An edit before the run, which an undo of the conversion must leave alone.
    ASSERT_TRUE(doc->Edit(UNDO_SEISMIC, [](CMySlide& m, MessageList&) { m.m_seismic.seismicFv = 0.01; }).Edited());
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    const std::string before = surfaceText();
    const size_t critical = size_t(s.m_result.GetCritical());

    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_TONOCIRCLE));
    const std::string after = surfaceText();
    ASSERT_NE(after, before);
    ASSERT_EQ(s.m_surface.SurfaceInfo.size(), s.m_result.sliceLines.size());
    const auto& undo = s.m_undoRedo.UndoStack();
    ASSERT_EQ(undo.size(), 4u);
    EXPECT_EQ(undo[2].mask, UNDO_SURFACE);
    EXPECT_EQ(undo[2].role, UndoRole::Before);
    EXPECT_EQ(undo[3].role, UndoRole::After);

    const struct {
        int command;
        const std::string& text;
    } steps[] = {{ID_EDIT_UNDO, before}, {ID_EDIT_REDO, after}, {ID_EDIT_UNDO, before}, {ID_EDIT_REDO, after}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command == ID_EDIT_UNDO ? "undo" : "redo");
        ASSERT_TRUE(Enabled(step.command));
        doc->SetModifiedFlag(false);
        ASSERT_TRUE(Frame().ExecuteCommand(step.command));
        Settle();
        EXPECT_EQ(surfaceText(), step.text);
        EXPECT_EQ(s.m_seismic.seismicFv, 0.01) << "the edit before the run stays";
        EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(s.m_displayState, DISP_QUERY);
        EXPECT_EQ(size_t(s.m_result.GetCritical()), critical);
        EXPECT_TRUE(doc->IsModified());
    }
}

// "转为折线" says what it made and how to calculate it, since the section keeps its circular slip
// surface and nothing on the screen changes: the polyline has a vertex at each slice boundary of
// the critical circle.
TEST_F(CalcViewTest, CircleToPolylineSaysWhatItMadeAndWhatNext) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    CMySlide& s = doc->m_slide;
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    const size_t vertices = s.m_result.slices.size() + 1;
    const qsizetype before = OutputLines().size();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_TONOCIRCLE));
    Settle();
    EXPECT_EQ(OutputLines().mid(before),
              (QStringList{QStringLiteral(">>已将最危险圆弧滑面转为折线滑面，共%1个点").arg(vertices),
                           QStringLiteral(">>如需计算该折线滑面：点击“计算/查询”回到计算状态，在“工程设置”中将"
                                          "滑面类型改为“指定折线滑面”，再点击“计算”"),
                           QStringLiteral(">>---------------------------------")}));
    EXPECT_EQ(s.m_surface.SurfaceInfo.size(), vertices);
    EXPECT_EQ(s.m_setting.SurfaceType, SURFACE_CIRCULAR);
    EXPECT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneToPolyline.png"))));
}

}  // namespace

namespace {

// The filter command hands the results block's eight values to the dialog and takes them back
// on OK only; neither the document's flag nor the results change.
TEST_F(CalcViewTest, FilterCopiesBackOnOkOnly) {
    Open(QStringLiteral("homogeneous_slope.kvan"));
    CResultData& r = doc->m_slide.m_result;
    r.SurfaceOption = 1;
    r.DispMinNum = 1.1;
    r.DispMaxNum = 1.4;
    r.DispMostNum = 7;
    r.DispArc = 1;
    int seenCount = 0;
    auto answer = AnswerNextModal<CDispSurfDlg>([&](CDispSurfDlg* dlg) {
        seenCount = dlg->m_editCount->text().toInt();
        dlg->m_optionMost->setChecked(true);
        dlg->m_editCount->setText(QStringLiteral("25"));
        dlg->m_checkArc->setChecked(false);
        dlg->accept();
    });
    view->OnQuerySurface();
    EXPECT_EQ(seenCount, 7);
    EXPECT_EQ(r.SurfaceOption, 2);
    EXPECT_EQ(r.DispMostNum, 25);
    EXPECT_EQ(r.DispArc, 0);
    EXPECT_DOUBLE_EQ(r.DispMinNum, 1.1);
    EXPECT_DOUBLE_EQ(r.DispMaxNum, 1.4);
    EXPECT_FALSE(doc->IsModified());

    auto cancel = AnswerNextModal<CDispSurfDlg>([](CDispSurfDlg* dlg) {
        dlg->m_editCount->setText(QStringLiteral("3"));
        dlg->reject();
    });
    view->OnQuerySurface();
    EXPECT_EQ(r.DispMostNum, 25);
}

}  // namespace

// ---- documents nobody means to write ------------------------------------------------------------

namespace {

// The entry text of a packed sample with `from` replaced by `to` (each once), packed as `name` in
// `folder`.
QString ChangedExample(const std::filesystem::path& folder, const char* example, const QString& name,
                       const std::vector<std::pair<std::string, std::string>>& changes) {
    std::stringstream entry;
    const std::string source = std::string(KORVANE_EXAMPLES_DIR) + "/" + example;
    EXPECT_TRUE(OpenFileXML(source.c_str(), "data.xml", &entry));
    std::string text = entry.str();
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    const std::filesystem::path target = folder / name.toStdString();
    EXPECT_TRUE(xfio::SaveFileEntries(target.string(), {xfio::SaveEntry::Text("data.xml", text)}).ok);
    return QString::fromStdString(target.string());
}

}  // namespace

// 计算 on a section that cannot be calculated used to do nothing at all when the polygon model
// refused it (a water table whose points run backwards among others): every refused start now
// ends the output pane with the line that says why, and leaves the section not calculated.
TEST_F(CalcViewTest, RefusedStartsSayWhyInTheOutputPane) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> changes;
        const char* line;
    };
    const Case cases[] = {
        {"water table backwards",
         {{"\t\t\t<Point id=\"1\" x=\"100.000000\" y=\"116.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"130.000000\" y=\"112.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"140.000000\" y=\"110.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"145.000000\" y=\"109.000000\"/>\n"
           "\t\t\t<Point id=\"-1\" x=\"170.000000\" y=\"109.000000\"/>\n",
           "\t\t\t<Point id=\"-1\" x=\"170.000000\" y=\"109.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"145.000000\" y=\"109.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"140.000000\" y=\"110.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"130.000000\" y=\"112.000000\"/>\n"
           "\t\t\t<Point id=\"1\" x=\"100.000000\" y=\"116.000000\"/>\n"}},
         ">>错误：水位线的点未按X坐标从小到大排列"},
        {"soil regions of one point",
         {{"<PointId>8 9 0 1 8</PointId>", "<PointId>1 1 1 1</PointId>"},
          {"<PointId>5 6 7 8 1 2 5</PointId>", "<PointId>1 1 1 1</PointId>"},
          {"<PointId>3 4 5 2 3</PointId>", "<PointId>1 1 1 1</PointId>"}},
         ">>错误：计算失败"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPath(ChangedExample(documents.Path(), "three_layer_water.kvan",
                                QStringLiteral("refused%1.kvan").arg(++n), c.changes));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Enabled(ID_ANALYSE_CALC));
        const qsizetype before = OutputLines().size();
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_NONE);
        const QStringList lines = OutputLines();
        ASSERT_EQ(lines.size(), before + 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.last(), QString::fromUtf8(c.line));
        EXPECT_TRUE(Enabled(ID_ANALYSE_CALC));  // the user can mend it and start again
        if (n == 1) {
            EXPECT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneRefusedStart.png"))));
        }
    }
}

// A document's grid of 99,999 divisions, which the search dialog never lets through, opens as a
// grid of 300 with a notice in the output pane.
TEST_F(CalcViewTest, GridBeyondTheDialogsLimitsOpensAtTheLimit) {
    OpenPath(ChangedExample(documents.Path(), "homogeneous_slope.kvan", QStringLiteral("fine.kvan"),
                            {{"numX=\"8\"", "numX=\"99999\""}}));
    if (HasFatalFailure()) return;
    EXPECT_EQ(doc->m_slide.m_surface.numX, 300);
    EXPECT_TRUE(OutputLines().contains(QStringLiteral(">>注意：文档中的X向均分数=99999超出1-300，已按300计算")))
        << OutputLines().join('\n').toStdString();
}

// ---- a failed search, and an earlier version's document, against the runner --------------------

namespace {

// The lines of the last run in the output pane: from its last ">>计算结果:" (or, for a run
// without a result, from the first line after `before`) to the end, with the run's times taken
// out ("耗时2.5秒。" differs from run to run).
QStringList RunLinesWithoutTimes(const QStringList& pane, qsizetype before) {
    qsizetype from = pane.lastIndexOf(QStringLiteral(">>计算结果:"));
    if (from < before) from = before;
    QStringList lines = pane.mid(from);
    for (QString& line : lines) line.remove(QRegularExpression(QStringLiteral("耗时[0-9.]+秒。")));
    return lines;
}

// The runner beside the program, on `path`: exit status and standard output; its standard error
// into `err` when given.
std::pair<int, QString> RunTheRunner(const QString& path, QString* err = nullptr) {
    const TempFolder io("korvane-calc-io");
    const std::string runner = QFileInfo(QStringLiteral(KORVANE_PROGRAM)).absolutePath().toStdString() + "/korvane-calc";
    const std::string errors = err ? "'" + (io / "err").string() + "'" : std::string("/dev/null");
    const std::string command =
        "'" + runner + "' '" + path.toStdString() + "' >'" + (io / "out").string() + "' 2>" + errors;
    const int raw = std::system(command.c_str());
    QFile out(QString::fromStdString((io / "out").string()));
    EXPECT_TRUE(out.open(QIODevice::ReadOnly));
    if (err) {
        QFile errFile(QString::fromStdString((io / "err").string()));
        EXPECT_TRUE(errFile.open(QIODevice::ReadOnly));
        *err = QString::fromUtf8(errFile.readAll());
    }
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, QString::fromUtf8(out.readAll())};
}

// Pixels of the progress line's colour in the rows it is drawn on, on the screen as it stands.
int ProgressLinePixels(CKorvaneView* view) {
    const QImage screen = view->grab().toImage();
    int blue = 0;
    for (int y = 0; y <= CKorvaneView::kProgressRow + 1 && y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) == CKorvaneView::kProgressColour) ++blue;
    return blue;
}

}  // namespace

// The homogeneous sample searched below its section: no trial gives a factor. The output pane
// ends with the failure line and the line of what was tried and what to look at, the runner's
// very lines; the progress line that ran across the top while it searched is gone once the run's
// end has been served, from the view's state and from its screen.
TEST_F(CalcViewTest, SearchBelowTheSectionSaysWhyAndLeavesNoProgressLine) {
    std::stringstream entry;
    ASSERT_TRUE(OpenFileXML((std::string(KORVANE_EXAMPLES_DIR) + "/homogeneous_slope.kvan").c_str(), "data.xml", &entry));
    std::string text = entry.str();
    ASSERT_TRUE(below_the_section::Change(text));
    const std::filesystem::path file = documents / "below.kvan";
    ASSERT_TRUE(xfio::SaveFileEntries(file.string(), {xfio::SaveEntry::Text("data.xml", text)}).ok);
    OpenPath(QString::fromStdString(file.string()));
    if (HasFatalFailure()) return;
    ASSERT_EQ(doc->m_slide.TrialCount(), below_the_section::kTrials);

    progress = std::make_unique<ProgressWatch>(view);
    const qsizetype before = OutputLines().size();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(doc->m_slide.m_result.Status.load(), CALC_NONE);
    EXPECT_GT(progress->longestLine, view->width() / 2) << "the premise: the line ran across the view";

    const QStringList lines = RunLinesWithoutTimes(OutputLines(), before);
    EXPECT_EQ(lines, (QStringList{QString::fromUtf8(below_the_section::kFailedLine),
                                  QString::fromUtf8(below_the_section::kReasonLine),
                                  QString::fromWCharArray(CCalcRun::kSeparatorLine)}));
    const auto [status, out] = RunTheRunner(QString::fromStdString(file.string()));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(out.startsWith(lines.join('\n') + '\n')) << out.toStdString();

    EXPECT_EQ(view->ProgressLength(), 0);
    view->repaint();
    EXPECT_EQ(ProgressLinePixels(view), 0);
    EXPECT_TRUE(view->grab().save(ScreenshotPath(QStringLiteral("KorvaneSearchBelowTheSection.png"))));

    // The control: a progress message of half the trials does show on the screen.
    CAppMessage half(WM_CALC_PROGRESS, 50, 100);
    QCoreApplication::sendEvent(view, &half);
    EXPECT_GT(ProgressLinePixels(view), view->width() / 3);
}

// A document of the earlier version stores its outline the other way round, surface first. Opened
// in the window, its axis frame runs along the section's bottom and sides as it does for the
// same outline in the program's own order, and 全部 fits the section's extents. Saved as
// KorvaneOldDocumentFrame.png.
TEST_F(CalcViewTest, EarlierVersionDocumentFrameAndZoomAll) {
    const std::filesystem::path old = documents / "old.kvan";
    ASSERT_TRUE(xfio::SaveFileEntries(old.string(), {xfio::SaveEntry::Text("data.in", HomogeneousOldText().Text())}).ok);
    OpenPath(QString::fromStdString(old.string()));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Frame().ExecuteCommand(ID_VIEW_ZOOMALL));
    Settle();
    const CMySlide& s = doc->m_slide;
    const CConvert& c = s.m_convert;
    // By hand: the section spans x 0 to 65, y 0 (bottom) to 20. Half its width goes left of it
    // (-32.5), half the widened width right (65 + 97.5 / 2), half its height on top (30); the
    // centre grid's top at y 38 raises that to 38 and a twentieth of the box's 38 m more.
    EXPECT_DOUBLE_EQ(c.LBDraw.x, -32.5);
    EXPECT_DOUBLE_EQ(c.LBDraw.y, 0.0);
    EXPECT_DOUBLE_EQ(c.RTDraw.x, 113.75);
    EXPECT_DOUBLE_EQ(c.RTDraw.y, 38.0 + 38.0 * 0.05);

    // The same section's outline in the program's own order, written out: the first surface
    // point, the bottom corners below the first and the last, the surface backwards.
    CGroundData own;
    own.Points = s.m_ground.Points;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 10}, {0, 0}, {65, 0}, {65, 20}, {40, 20}, {25, 10}, {0, 10}})
        own.OutlinePoints.emplace_back(x, y);
    own.drawFrame = true;
    RecordingGraphics opened, expected;
    CGroundData drawn = s.m_ground;
    drawn.DrawAxisFrame(opened, c);
    own.DrawAxisFrame(expected, c);
    ASSERT_FALSE(expected.Calls().empty());
    EXPECT_EQ(opened.Lines(), expected.Lines());
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneOldDocumentFrame.png")));
}

// A document of the earlier version opens in the window through the previous-version reader and
// calculates; the runner reads the same file through the same reader and prints the same lines:
// the main method's factor, the check methods', the critical circle's factor to four decimals.
TEST_F(CalcViewTest, EarlierVersionDocumentGivesTheRunnersFactor) {
    const std::filesystem::path old = documents / "old.kvan";
    ASSERT_TRUE(xfio::SaveFileEntries(old.string(), {xfio::SaveEntry::Text("data.in", HomogeneousOldText().Text())}).ok);
    OpenPath(QString::fromStdString(old.string()));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OutputLines().contains(QStringLiteral(">>打开的是3.1低版本文件，不导入计算结果，请重新计算。")));

    const qsizetype before = OutputLines().size();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(WaitForTheEnd());
    const CResultData& r = doc->m_slide.m_result;
    ASSERT_EQ(r.Status.load(), CALC_DONE);
    const QStringList lines = RunLinesWithoutTimes(OutputLines(), before);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("稳定系数Fs="))) << lines[1].toStdString();

    const auto [status, out] = RunTheRunner(QString::fromStdString(old.string()));
    ASSERT_EQ(status, 0) << out.toStdString();
    QStringList runner = out.split('\n');
    const qsizetype critical = runner.indexOf(QRegularExpression(QStringLiteral("critical circle: .*")));  // a whole line
    ASSERT_GE(critical, 0) << out.toStdString();
    const QString criticalLine = runner[critical];
    runner = runner.mid(0, critical);
    for (QString& line : runner) line.remove(QRegularExpression(QStringLiteral("耗时[0-9.]+秒。")));
    EXPECT_EQ(runner, lines);
    const double fs = r.scanArcs.at(static_cast<size_t>(r.GetCritical())).Fs;
    EXPECT_TRUE(criticalLine.endsWith(QString::asprintf("Fs=%.4f", fs))) << criticalLine.toStdString();
}

// A document whose stored main method is not its surface type's own: the window's 计算 and the
// runner run the same methods and print the same lines, down to the critical surface. Where the
// stored pair is one the section offers (the homogeneous sample with the Swedish method, which
// the window has always run) both run it and nothing is said; where it is not (simplified Bishop
// on a polyline, as in a document of pasted crossings, or for a residual thrust) both run the
// surface type's pair and say so when the document is read, in the output pane and on the
// runner's standard error. The info tree, the 工程设置 dialog and the 计算书 name the method
// that runs.
TEST_F(CalcViewTest, WindowAndRunnerRunTheSameMethods) {
    struct Case {
        const char* name;
        const char* example;
        std::vector<std::pair<std::string, std::string>> changes;
        const char* note;      // the reading's line; null: none
        const char* mainLine;  // the start of the main method's result line
        const char* tree;      // the info tree's method item
        const char* dialog;    // 工程设置's main method
        const char* report;    // the 计算书's method line
    };
    const Case cases[] = {
        {"homogeneous slope, Swedish stored", "homogeneous_slope.kvan", {{"<Method>2</Method>", "<Method>1</Method>"}},
         nullptr, ">>瑞典条分法，稳定系数Fs=", "计算：瑞典条分法", "瑞典条分法", "计算方法：瑞典条分法"},
        {"polyline, Bishop stored",
         "weak_layer_polyline.kvan",
         {{"<Method>8</Method>", "<Method>2</Method>"}, {"<MethodCheck>116</MethodCheck>", "<MethodCheck>113</MethodCheck>"}},
         ">>注意：文档中的主要计算方法（简化BISHOP法）和复核计算方法（瑞典条分法）不适用于指定折线滑面，"
         "已按主要计算方法（传递系数法隐式解）、复核计算方法（传递系数法显式解、工程师团法、Spencer法、"
         "Morgenstern-Price法）计算",
         ">>传递系数法隐式解，稳定系数Fs=", "计算：传递系数法R/K隐式解", "传递系数法(R/K隐式)",
         "计算方法：传递系数法(R/K隐式)"},
        {"homogeneous slope, residual thrust with Bishop stored", "homogeneous_slope.kvan",
         {{"<Purpose>0</Purpose>", "<Purpose>1</Purpose>"}},
         ">>注意：文档中的主要计算方法（简化BISHOP法）不适用于计算剩余下滑力，"
         "已按主要计算方法（传递系数法隐式解）、复核计算方法（无）计算",
         ">>传递系数法隐式解，剩余下滑力F=", "计算：传递系数法R/K隐式解", "传递系数法(R/K隐式)",
         "计算方法：传递系数法(R/K隐式)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ChangedExample(documents.Path(), c.example, QStringLiteral("method%1.kvan").arg(++n), c.changes);
        OpenPath(path);
        if (HasFatalFailure()) return;
        const QString note = c.note ? QString::fromUtf8(c.note) : QString();
        if (c.note)
            EXPECT_TRUE(OutputLines().contains(note)) << OutputLines().join('\n').toStdString();
        else
            EXPECT_TRUE(OutputLines().filter(QStringLiteral("计算方法")).isEmpty()) << OutputLines().join('\n').toStdString();

        // Before the run: what the tree and the settings dialog show.
        const QList<QTreeWidgetItem*> items =
            Frame().InfoView()->Tree()->findItems(QStringLiteral("计算："), Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0]->text(0), QString::fromUtf8(c.tree));
        QString shown;
        {
            auto answer = AnswerNextModal<CSettingDlg>([&shown](CSettingDlg* dlg) {
                shown = dlg->m_methodList->currentText();
                dlg->reject();
            });
            ASSERT_TRUE(Frame().ExecuteCommand(ID_SET_PROJ));
            Settle();
        }
        EXPECT_EQ(shown, QString::fromUtf8(c.dialog));

        const qsizetype before = OutputLines().size();
        ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
        ASSERT_TRUE(WaitForTheEnd());
        const CMySlide& s = doc->m_slide;
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        const QStringList lines = RunLinesWithoutTimes(OutputLines(), before);
        ASSERT_GE(lines.size(), 2);
        EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(QString::fromUtf8(c.mainLine)))).isEmpty())
            << lines.join('\n').toStdString();

        QString err;
        const auto [status, out] = RunTheRunner(path, &err);
        ASSERT_EQ(status, 0) << out.toStdString();
        EXPECT_EQ(err, c.note ? QStringLiteral("korvane-calc: ") + path + QStringLiteral(": ") + note + '\n' : QString());
        QStringList runner = out.split('\n');
        const qsizetype critical = runner.indexOf(QRegularExpression(QStringLiteral("critical (circle|surface): .*")));
        ASSERT_GE(critical, 0) << out.toStdString();
        const QString criticalLine = runner[critical];
        runner = runner.mid(0, critical);
        for (QString& line : runner) line.remove(QRegularExpression(QStringLiteral("耗时[0-9.]+秒。")));
        EXPECT_EQ(runner, lines);
        // The same critical surface: the window's as the runner prints it.
        const bool thrust = s.m_setting.Purpose == PURPOSE_THRUST;
        const CRunOutcome o = s.m_result.Outcome(s.m_setting.SurfaceType, s.m_setting.Purpose);
        QString value = thrust ? QString::asprintf("F=%.4f kN/m (Fs=%.4f)", o.F, o.Fs) : QString::asprintf("Fs=%.4f", o.Fs);
        if (s.m_setting.SurfaceType == SURFACE_CIRCULAR) {
            ASSERT_TRUE(o.HasCriticalArc());
            const CPntStr& origin = s.m_convert.DataOrigin;
            EXPECT_TRUE(criticalLine.startsWith(QString::asprintf("critical circle: centre (%.3f, %.3f), radius %.3f",
                                                                  o.arc.centre.x + origin.x, o.arc.centre.y + origin.y,
                                                                  o.arc.r)))
                << criticalLine.toStdString();
        }
        EXPECT_TRUE(criticalLine.endsWith(value)) << criticalLine.toStdString();

        const QString report = QString::fromStdString((documents / ("method" + std::to_string(n) + ".xls")).string());
        ASSERT_EQ(doc->WriteReportFile(report), QString());
        QFile written(report);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QString::fromUtf8(c.report)));
    }
}
