// The palette's own widgets in process: the tab host's limit, the data page refreshed when its tab
// is selected by mouse or keyboard, the line under the tabs, the focus rule and the set's layout.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "cadplugin/DataItemCode.h"
#include "cadplugin/ui/CDataDlg.h"
#include "cadplugin/ui/CMyPalette.h"
#include "cadplugin/ui/CMyPaletteChildDlg.h"
#include "cadplugin/ui/CMyPaletteSet.h"
#include "cadplugin/ui/CSetDlg.h"
#include "cadplugin/ui/CTabSheet.h"
#include "cadplugin/ui/DataPageIcons.h"
#include "tests/TempFolder.h"
#include "tests/cadplugin/CadPluginTestSupport.h"
#include "tests/cadplugin_ui/PageTestSupport.h"

namespace harvil {
namespace {

class Palette : public PageTest {};

TEST_F(Palette, TheTabHostHoldsSixteenPages) {
    CTabSheet tabs;
    for (int k = 0; k < CTabSheet::kMaxPages; ++k) EXPECT_TRUE(tabs.AddPage(QString::number(k), new QWidget, 200 + k));
    QWidget extra;
    EXPECT_FALSE(tabs.AddPage("17", &extra, 300));
    EXPECT_EQ(tabs.PageCount(), 16);
    EXPECT_EQ(tabs.count(), 0);  // tabs only once shown
    tabs.Show();
    EXPECT_EQ(tabs.count(), 16);
    EXPECT_EQ(tabs.currentIndex(), 0);
}

// A pick made behind the page's back shows once the first tab is selected again, by a click or
// by the keyboard; the other tabs refresh nothing.
TEST_F(Palette, TheFirstTabRefreshesTheDataPage) {
    const std::filesystem::path noProbe = "/nonexistent/libArxprobeX64.so";
    CMyPaletteChildDlg dlg(host, records, noProbe, nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto image = [&] { return CDataDlg::ImageOf(FindItem(*dlg.dataPage->tree, ITEM_GROUND)); };
    ASSERT_TRUE(Doc().SetItemData(host, Pts("0 0, 5 5"), ITEM_GROUND, 0));
    EXPECT_EQ(image(), kBlankImage);
    QTabBar* bar = dlg.tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(dlg.tabs->currentWidget(), static_cast<QWidget*>(dlg.setPage));
    EXPECT_EQ(image(), kBlankImage);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(image(), kTickImage);

    Doc().ground.points.clear();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(dlg.tabs->currentWidget(), static_cast<QWidget*>(dlg.setPage));  // the page follows the keyboard too
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(dlg.tabs->currentWidget(), static_cast<QWidget*>(dlg.dataPage));
    EXPECT_EQ(image(), kBlankImage);

    // Without the probe library: the plug-in's own line, and a word on the command line.
    EXPECT_EQ(dlg.versionLabel->text(), "请对应正确的Korvane版本使用");
    EXPECT_EQ(host.CommandLine(), L"注意: 未发现libArxprobeX64.so文件\n");
}

TEST_F(Palette, TheProbeWordsTheLineUnderTheTabs) {
    CMyPaletteChildDlg dlg(host, records, KORVANE_FAKE_PROBE, nullptr);
    EXPECT_EQ(dlg.versionLabel->text(), "探针版本 30 原文 请对应正确的Korvane版本使用");
    EXPECT_EQ(host.CommandLine(), L"");
    // The child dialog keeps its controls where the palette's size puts them.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.resize(300, 600);
    Settle();
    EXPECT_EQ(dlg.tabs->geometry(), QRect(5, 5, 290, 570));
    EXPECT_EQ(dlg.versionLabel->geometry(), QRect(5, 578, 290, 20));
}

// A docked palette keeps the keyboard focus; a floating one lets the host take it. The set's
// layout goes to the file and comes back.
TEST_F(Palette, FocusAndLayout) {
    QMainWindow frame;
    frame.resize(1000, 800);
    frame.show();
    auto* set = new CMyPaletteSet("Korvane", &frame);
    auto* palette = new CMyPalette("数据", host, records, set);
    set->AddPalette(palette);
    set->EnableDocking(Qt::AllDockWidgetAreas);
    set->RestoreControlBar(Qt::LeftDockWidgetArea);
    set->show();
    EXPECT_EQ(palette->GetPaletteSet(), set);
    EXPECT_FALSE(palette->CanFrameworkTakeFocus());
    EXPECT_EQ(set->Save().dock, "left");

    TempFolder roaming;
    set->Load({"left", true, 30, 40, 100, 5000});  // held within 288 × 450 … 400 × 1000
    EXPECT_TRUE(palette->CanFrameworkTakeFocus());
    EXPECT_EQ(set->geometry(), QRect(30, 40, 288, 1000));
    ASSERT_TRUE(SavePaletteLayout(*set, roaming.Path()));
    set->Load({"right", false, 0, 0, 350, 600});
    EXPECT_EQ(frame.dockWidgetArea(set), Qt::RightDockWidgetArea);
    LoadPaletteLayout(*set, roaming.Path());
    EXPECT_TRUE(set->isFloating());
    EXPECT_EQ(set->geometry(), QRect(30, 40, 288, 1000));
    // No folder from the host: nothing read, nothing written into the working folder.
    EXPECT_FALSE(SavePaletteLayout(*set, {}));
    EXPECT_FALSE(std::filesystem::exists("KorvanePosition.xml"));
    set->SetOpacity(40);
    EXPECT_EQ(set->GetOpacity(), 40);
}

}  // namespace
}  // namespace harvil
