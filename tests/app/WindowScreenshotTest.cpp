// Pictures of the running window for a person to look at, beside the test program.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTranslator>

#include "FrameTestSupport.h"
#include "app/CAppMenu.h"
#include "app/CCommandBar.h"
#include "app/CKorvaneView.h"
#include "app/CStartView.h"
#include "app/CommandTable.h"
#include "app/QtTranslations.h"
#include "tests/OldDocumentText.h"
#include "xfio/xfio.h"

namespace {

class WindowScreenshotTest : public FrameTest {};

}  // namespace

TEST_F(WindowScreenshotTest, StartPageAndApplicationMenu) {
    Start();
    Frame().resize(1280, 800);
    // The start page's probe finds no server: the built-in page is shown.
    auto* start = Frame().findChild<CStartView*>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return start->ShownPage() == CStartView::Page::BuiltIn; }, 15000));
    Settle();
    ASSERT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneStart.png"))));
    Frame().CommandBar()->CategoryTabs()->setCurrentIndex(1);
    Settle();
    ASSERT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneQueryCategory.png"))));
    Frame().CommandBar()->ShowAppMenu();
    Settle();
    ASSERT_TRUE(Frame().CommandBar()->AppMenuPopup()->grab().save(ScreenshotPath(QStringLiteral("KorvaneAppMenu.png"))));
    Frame().CommandBar()->AppMenuPopup()->hide();
}

// The window with the example section open: its tab active, the section drawn.
TEST_F(WindowScreenshotTest, SectionDocument) {
    const QString path = ExampleCopy(QStringLiteral("two_layer_slope.kvan"));
    Start({path});
    Frame().resize(1280, 800);
    Settle();
    const QImage shot = Frame().grab().toImage();
    ASSERT_TRUE(shot.save(ScreenshotPath(QStringLiteral("KorvaneSection.png"))));
    // The section view is not blank: the section's outline is drawn on white.
    QWidget* view = Frame().ActiveChild()->GetActiveView();
    const QImage picture = view->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) ++coloured;
    EXPECT_GT(coloured, 100);
}

// A document of the earlier version, opened from the command line through the reader beside the
// program: its tab, its section, and the low-version line in the output pane.
TEST_F(WindowScreenshotTest, OldDocument) {
    const std::filesystem::path file = documents / "old.kvan";
    ASSERT_TRUE(xfio::SaveFileEntries(file.string(), {xfio::SaveEntry::Text("data.in", SampleOldText().Text())}).ok);
    Start({QString::fromStdString(file.string())});
    Frame().resize(1280, 800);
    Settle();
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "old.kvan"}));
    EXPECT_EQ(ActiveTitle(), QStringLiteral("old.kvan"));
    ASSERT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneOldDocument.png"))));
}

// Each look the bar offers, for a person to check that every text stays readable.
TEST_F(WindowScreenshotTest, Looks) {
    Start();
    Frame().resize(1280, 420);
    for (int look = 215; look <= 219; ++look) {
        Frame().ExecuteCommand(look);
        Settle();
        ASSERT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneLook%1.png").arg(look))));
    }
}

// An example as a new user meets it in a large window: opened (its stored view, made for the
// default window, gives way to zoom to all), calculated, shown with its results, printed on
// portrait A4 and previewed with Qt's own texts in Chinese.
TEST_F(WindowScreenshotTest, ExampleOpenedCalculatedAndPrinted) {
    Start();
    Frame().resize(1600, 1000);
    Settle();
    CChildFrame* child = app->OpenDocumentFile(ExampleCopy(QStringLiteral("three_layer_water.kvan")));
    ASSERT_NE(child, nullptr);
    auto* view = qobject_cast<CKorvaneView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->StoredViewChecked(); }, 5000));
    CMySlide& s = view->GetDocument()->m_slide;
    EXPECT_TRUE(CKorvaneView::ShowsSection(s.m_convert, s.m_ground.OutlinePoints));
    Settle();
    ASSERT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneExample1600.png")));

    ASSERT_TRUE(Frame().ExecuteCommand(ID_ANALYSE_CALC));
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->IsWorkerActive(); }, 120000));
    // The run's last posts (its modified flag among them) have arrived before the picture.
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->GetDocument()->IsModified(); }, 5000));
    Settle();
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneExampleCalculated.png")));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_QUERY_STATUS));
    Settle();
    ASSERT_TRUE(SaveScreenshot(Frame(), QStringLiteral("KorvaneExampleQuery.png")));

    // Printed as the user's printer would, into a PDF, and the page turned into an image.
    const QString pdf = QString::fromStdString((documents / "printed.pdf").string());
    QPrinter& printer = app->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_PRINT_DIRECT));
    const int dpi = printer.resolution();
    const QString png = QString::fromStdString((documents / "printed").string());
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, png});
    ASSERT_TRUE(render.waitForFinished(20000));
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(page.save(ScreenshotPath(QStringLiteral("KorvaneExamplePrinted.png"))));
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250) drawn |= QRect(x, y, 1, 1);
    // Everything drawn lies in the printable area (a pixel for the page's rounding).
    EXPECT_TRUE(printer.pageLayout().paintRectPixels(dpi).adjusted(-1, -1, 1, 1).contains(drawn));

    // The preview window with Qt's Chinese texts, as the program loads them at start.
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    printer.setOutputFormat(QPrinter::NativeFormat);
    auto preview = AnswerNextModal<QPrintPreviewDialog>([](QPrintPreviewDialog* d) {
        d->resize(900, 800);
        Settle();
        d->grab().save(ScreenshotPath(QStringLiteral("KorvanePrintPreview.png")));
        d->reject();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_PRINT_PREVIEW));
    QString cancelText;
    auto open = AnswerNextModal<QFileDialog>([&cancelText](QFileDialog* d) {
        Settle();
        d->grab().save(ScreenshotPath(QStringLiteral("KorvaneOpenDialog.png")));
        if (auto* buttons = d->findChild<QDialogButtonBox*>())
            if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) cancelText = cancel->text();
        d->reject();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(cancelText, QStringLiteral("取消"));
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
