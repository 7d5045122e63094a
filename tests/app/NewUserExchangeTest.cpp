// The exports and a paste tried as someone new to the program tries them: the program started,
// an example opened, calculated with the 计算 button, then the report, the data file and the
// drawing exported with the buttons of the 查询状态 bar through the real dialogs, and the drawing
// pasted back as soil lines with Ctrl+2. Runs offscreen in the suite, and on a virtual X display
// (QT_QPA_PLATFORM=xcb under xvfb-run, a test of its own), leaving screenshots in the build folder.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTabBar>

#include <filesystem>
#include <string>

#include "FrameTestSupport.h"
#include "app/CBarButton.h"
#include "app/CBarPanel.h"
#include "app/CCommandBar.h"
#include "app/CDrawOutDlg.h"
#include "app/CKorvaneView.h"
#include "app/COutputWnd.h"
#include "app/CSectionFrameDoc.h"
#include "app/CommandTable.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/ReportTestSupport.h"
#include "tests/exchange/Wd3Reader.h"

namespace {

// A screenshot's name for the platform it was taken on ("offscreen-newuser-1-….png", "xcb-…").
QString Shot(const char* name) {
    return QGuiApplication::platformName() + QStringLiteral("-newuser-") + QString::fromUtf8(name) +
           QStringLiteral(".png");
}

class NewUserExchange : public FrameTest {
protected:
    // The button of command `id` on the command bar, its category shown first as a click on
    // its tab would.
    CBarButton* Button(int id) {
        CCommandBar* bar = Frame().CommandBar();
        for (int c = 0; c < bar->CategoryTabs()->count(); ++c)
            for (CBarPanel* p : bar->Panels(c))
                for (CBarButton* b : p->Buttons())
                    if (b->CommandId() == id) {
                        QTabBar* tabs = bar->CategoryTabs();
                        if (tabs->currentIndex() != c)
                            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c).center());
                        Settle();
                        return b;
                    }
        ADD_FAILURE() << "no button for " << id;
        return nullptr;
    }
    bool Click(int id) {
        CBarButton* b = Button(id);
        if (!b || !b->isEnabled()) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        Settle();
        return true;
    }

    // Types `name` into the save dialog that the next step opens, takes its picture and saves.
    std::unique_ptr<QTimer> SaveAs(const QString& name, const QString& screenshot) {
        return AnswerNextModal<QFileDialog>([name, screenshot](QFileDialog* dialog) {
            if (!PutFileName(*dialog, name)) return dialog->reject();
            SaveScreenshot(*dialog, screenshot);
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        });
    }

    QStringList OutputLines() {
        QStringList lines;
        QListWidget* list = Frame().OutputWnd()->MessageList();
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }

    QtClipboard clipboard;
    ScopedClipboard installed{clipboard};
};

TEST_F(NewUserExchange, CalculateExportAndPasteBack) {
    Start();
    Frame().resize(1280, 800);
    CChildFrame* child = app->OpenDocumentFile(ExampleCopy(QStringLiteral("homogeneous_slope.kvan")));
    ASSERT_NE(child, nullptr);
    Settle();
    CKorvaneDoc* doc = static_cast<CSectionFrameDoc*>(child->GetDocument())->Document();
    auto* view = qobject_cast<CKorvaneView*>(child->GetActiveView());
    ASSERT_TRUE(doc && view);
    CMySlide& s = doc->m_slide;

    // 计算, to the end.
    ASSERT_TRUE(Click(ID_ANALYSE_CALC));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsWorkerActive(); }, 120000));
    Settle();
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(Click(ID_QUERY_STATUS));
    ASSERT_EQ(s.m_displayState, DISP_QUERY);
    EXPECT_TRUE(SaveScreenshot(Frame(), Shot("1-calculated")));

    // 计算书: the dialog proposes the document's name; a name without a suffix gets ".xls".
    const std::filesystem::path folder = documents.Path();
    {
        auto answer = SaveAs(QStringLiteral("均质边坡计算书"), Shot("2-report-dialog"));
        ASSERT_TRUE(Click(ID_QUERY_DATAOUT));
    }
    const std::filesystem::path report = folder / "均质边坡计算书.xls";
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_EQ(report_test::StrictCheckFile(report), "");

    // 理正数据: the data file, ".WD3" added.
    {
        auto answer = SaveAs(QStringLiteral("均质边坡"), Shot("3-datafile-dialog"));
        ASSERT_TRUE(Click(ID_QUERY_LIZHENG));
    }
    const std::string wd3Bytes = ReadBytes(folder / "均质边坡.WD3");
    wd3::File wd3File;
    std::string why;
    EXPECT_TRUE(wd3::Read(wd3Bytes, wd3File, why)) << why;

    // 导出图形: the options as they open, Enter for "直接粘贴到CAD".
    {
        bool shown = false;
        auto answer = AnswerNextModal<CDrawOutDlg>([&shown](CDrawOutDlg* dlg) {
            shown = true;
            SaveScreenshot(*dlg, Shot("4-drawing-dialog"));
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        ASSERT_TRUE(Click(ID_QUERY_DRAWOUT));
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(OutputLines().contains(QStringLiteral(">>图形已复制"))) << OutputLines().join('\n').toStdString();
    EXPECT_TRUE(clipboard.HasFormat(kDxfMime)) << "the drawing is on the clipboard as DXF";

    // Back to the input state, and the drawing pasted as soil lines with Ctrl+2.
    ASSERT_TRUE(Click(ID_QUERY_STATUS));
    ASSERT_EQ(s.m_displayState, DISP_CALC);
    const size_t soilLines = s.m_soil.SoilPntLists.size();
    const qsizetype before = OutputLines().size();
    Frame().activateWindow();  // the dialogs have closed: the keys go to the window again
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(&Frame(), Qt::Key_2, Qt::ControlModifier);
    Settle();
    EXPECT_GT(s.m_soil.SoilPntLists.size(), soilLines);
    const QStringList added = OutputLines().mid(before);
    EXPECT_TRUE(added.filter(QRegularExpression(QStringLiteral("^>>导入地层线段\\d+条$"))).size() == 1)
        << added.join('\n').toStdString();
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_TRUE(SaveScreenshot(Frame(), Shot("5-pasted-back")));
}

}  // namespace
