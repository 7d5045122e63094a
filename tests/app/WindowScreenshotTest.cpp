// Pictures of the running window for a person to look at, beside the test program.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "app/CAppMenu.h"
#include "app/CCommandBar.h"
#include "app/CStartView.h"

namespace {

class WindowScreenshotTest : public FrameTest {};

}  // namespace

TEST_F(WindowScreenshotTest, StartPageAndApplicationMenu) {
    Start();
    Frame().resize(1280, 800);
    // The start page's probe finds no server: the built-in page is shown.
    auto* start = Frame().findChild<CStartView*>();
    ASSERT_NE(start, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(start->ShownPage() == CStartView::Page::BuiltIn, 15000);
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
