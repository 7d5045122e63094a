// The plug-in module libHarvilmod.so loaded by its path into the in-memory host, whose main
// window is a real QMainWindow offscreen: the module's load and unload, its commands, menus,
// document reactor, palette set and layout file, as a CAD host drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cadplugin/CMemoryHost.h"
#include "cadplugin/MakerMenu.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

namespace fs = std::filesystem;

const fs::path kModule = KORVANE_HARVILMOD;

using Item = CMemoryHost::MenuItem;

const std::wstring kProductMacro = std::wstring(L"_browser ") + kDefaultProductPageUrl + L" ";

// The tree's item data the data page keeps: the item's code and its image (2: ticked).
constexpr int kCodeRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kTickImage = 2;
constexpr int kGroundCode = 1000;

class Module : public ::testing::Test {
protected:
    Module() {
        frame.setWindowTitle("MemoryCAD");
        frame.setCentralWidget(new QLabel(QStringLiteral("drawing view")));
        frame.resize(1100, 760);
        host.SetMainFrame(&frame);
        host.SetRoamableRootFolder(roaming.Path());
        frame.show();
    }
    ~Module() override {
        if (host.ModuleCount() > 0) host.UnloadModule(loaded);
    }
    bool Load(const fs::path& path = kModule) {
        loaded = path;
        return host.LoadModule(path);
    }
    // The module's palette set in the host frame; nullptr when none.
    QDockWidget* Set() const {
        const auto docks = frame.findChildren<QDockWidget*>();
        return docks.size() == 1 ? docks.front() : nullptr;
    }
    QTreeWidget* Tree() const { return frame.findChild<QTreeWidget*>("tree"); }
    int GroundImage() const {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if ((*it)->data(0, kCodeRole).toInt() == kGroundCode) return (*it)->data(0, kImageRole).toInt();
        return -1;
    }
    fs::path LayoutFile() const { return roaming / "KorvanePosition.xml"; }

    TempFolder roaming{"korvane-roaming"};
    QMainWindow frame;
    CMemoryHost host;
    fs::path loaded;
};

// A host without the maker's menu: "维川软件" at the end of the bar with "&Korvane", a separator
// and "边坡主页"; a second load after an unload adds both items again.
TEST_F(Module, MenusAtLoadAndAgainAtTheNextLoad) {
    host.AddPullDownMenu(L"文件");
    host.AddPullDownMenu(L"帮助");
    ASSERT_TRUE(Load());
    EXPECT_EQ(host.MenuBar(), (std::vector<std::wstring>{L"文件", L"帮助", L"维川软件"}));
    const std::vector<Item> once{{L"&Korvane", L"kvn\n"}, {{}, {}, true}, {L"边坡主页", kProductMacro}};
    EXPECT_EQ(host.FindPullDownMenu(L"维川软件")->items, once);
    EXPECT_EQ(host.LiveAutomationObjects(), 0);

    ASSERT_TRUE(host.UnloadModule(kModule));
    EXPECT_EQ(host.FindPullDownMenu(L"维川软件")->items, once);  // the host keeps its menus
    ASSERT_TRUE(Load());
    std::vector<Item> twice = once;
    for (const Item& i : {Item{{}, {}, true}, Item{L"&Korvane", L"kvn\n"}, Item{{}, {}, true}, Item{L"边坡主页", kProductMacro}})
        twice.push_back(i);
    EXPECT_EQ(host.FindPullDownMenu(L"维川软件")->items, twice);
    EXPECT_EQ(host.MenuBar().size(), 3u);
}

TEST_F(Module, AMenuOffTheBarStaysOff) {
    host.AddPullDownMenu(L"文件");
    host.AddPullDownMenu(L"维川软件", false);
    ASSERT_TRUE(Load());
    EXPECT_EQ(host.MenuBar(), std::vector<std::wstring>{L"文件"});
    EXPECT_EQ(host.FindPullDownMenu(L"维川软件")->items.size(), 4u);
}

// Menus that cannot be had do not stop the load: the commands work.
TEST_F(Module, FailingMenusLoadingGoesOn) {
    host.FailMenus(true);
    ASSERT_TRUE(Load());
    EXPECT_EQ(host.Commands().size(), 2u);
    EXPECT_TRUE(host.RunCommand(L"kvn"));
    EXPECT_NE(Set(), nullptr);
}

// Both commands, by either name, in the group "Harvilmod", transparent: one palette set.
TEST_F(Module, TwoCommandsOneSet) {
    ASSERT_TRUE(Load());
    ASSERT_EQ(host.Commands().size(), 2u);
    const std::set<std::pair<std::wstring, std::wstring>> names{{L"_slope", L"kvn"}, {L"_korvane", L"korvane"}};
    for (const CMemoryHost::Command& c : host.Commands()) {
        EXPECT_EQ(c.group, L"Harvilmod");
        EXPECT_EQ(c.flags, kCmdTransparent);
        EXPECT_TRUE(names.count({c.globalName, c.localName}));
    }
    EXPECT_TRUE(host.RunCommand(L"kvn"));
    QDockWidget* set = Set();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isVisible());
    EXPECT_EQ(host.Calls(CMemoryHost::Call::Op::FocusDrawingView).size(), 1u);
    set->hide();
    // Another host command is active: the palette opens in between.
    host.SetCommandActive(true);
    EXPECT_FALSE(host.RunCommand(L"korvane"));
    EXPECT_TRUE(host.RunCommand(L"'korvane"));
    EXPECT_TRUE(host.RunCommand(L"'_slope"));
    EXPECT_EQ(Set(), set);
    EXPECT_TRUE(set->isVisible());
    // A shown set is only shown again: no second focus hand-over, no second set.
    EXPECT_EQ(host.Calls(CMemoryHost::Call::Op::FocusDrawingView).size(), 1u);
    EXPECT_EQ(frame.findChildren<QDockWidget*>().size(), 1);
    // "&Korvane" of the menu types the command.
    host.SetCommandActive(false);
    set->hide();
    EXPECT_TRUE(host.ChooseMenuItem(L"维川软件", L"&Korvane"));
    EXPECT_TRUE(set->isVisible());
}

// The palette: docked left by default, "Korvane" with the palette "数据", its three tabs and the
// line under them; within its size limits.
TEST_F(Module, ThePaletteAndItsPages) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    QDockWidget* set = Set();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->windowTitle(), "Korvane");
    EXPECT_EQ(frame.dockWidgetArea(set), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(set->isFloating());
    EXPECT_EQ(set->minimumSize(), QSize(288, 450));
    EXPECT_EQ(set->maximumSize(), QSize(400, 1000));
    auto* palettes = set->findChild<QTabWidget*>("palettes");
    ASSERT_NE(palettes, nullptr);
    EXPECT_EQ(palettes->tabText(0), "数据");
    auto* tabs = set->findChild<QTabWidget*>("tabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "  获取数据  ");
    EXPECT_EQ(tabs->tabText(1), "  设置  ");
    EXPECT_EQ(tabs->tabText(2), "  简要说明  ");
    // No probe library beside the module in the build folder.
    EXPECT_EQ(set->findChild<QLabel*>("version")->text(), "请对应正确的Korvane版本使用");
    EXPECT_EQ(host.CommandLine(), L"注意: 未发现libArxprobeX64.so文件\n");
}

// The maker's probe library beside the module words the line under the tabs.
TEST_F(Module, TheProbeBesideTheModule) {
    TempFolder beside{"korvane-module"};
    fs::copy_file(kModule, beside / kModule.filename());
    fs::copy_file(KORVANE_FAKE_PROBE, beside / "libArxprobeX64.so");
    ASSERT_TRUE(Load(beside / kModule.filename()));
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    ASSERT_NE(Set(), nullptr);
    EXPECT_EQ(Set()->findChild<QLabel*>("version")->text(), "探针版本 30 原文 请对应正确的Korvane版本使用");
    EXPECT_EQ(host.CommandLine(), L"");
}

// Unloading takes back the commands, the reactors and every window of the module; loading again
// starts afresh.
TEST_F(Module, NoWindowOutlivesAnUnload) {
    const int widgetsBefore = int(QApplication::allWidgets().size());
    ASSERT_TRUE(Load());
    host.OpenDocument();
    EXPECT_EQ(host.ReactorCount(), 2);  // the per-drawing records and the palette's reactor
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    ASSERT_NE(Set(), nullptr);
    ASSERT_TRUE(host.UnloadModule(kModule));
    EXPECT_EQ(Set(), nullptr);
    EXPECT_EQ(int(QApplication::allWidgets().size()), widgetsBefore);
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_EQ(host.ReactorCount(), 0);
    EXPECT_FALSE(host.RunCommand(L"kvn"));
    host.OpenDocument();  // no reactor of the gone module is told

    ASSERT_TRUE(Load());
    ASSERT_TRUE(host.RunCommand(L"korvane"));
    EXPECT_NE(Set(), nullptr);
}

void SomeoneElsesCommand() {}

// A load that fails half-way takes back what it registered, so the host keeps nothing that calls
// into the unloaded library and the next load is accepted.
TEST_F(Module, AFailedLoadLeavesNothingBehind) {
    ASSERT_TRUE(host.AddCommand(L"Harvilmod", L"_korvane", L"korvane", 0, &SomeoneElsesCommand));
    EXPECT_FALSE(Load());
    EXPECT_EQ(host.ModuleCount(), 0);
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_EQ(host.ReactorCount(), 0);
    host.OpenDocument();  // told to no one
    ASSERT_TRUE(Load());
    EXPECT_TRUE(host.RunCommand(L"korvane"));
    EXPECT_NE(Set(), nullptr);
}

// "导入图形" of the module's data page takes the result drawing from the system clipboard.
TEST_F(Module, TheDataPageImportsFromTheSystemClipboard) {
    ASSERT_TRUE(Load());
    const DocumentId doc = host.OpenDocument();
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    QtClipboard clipboard;
    // A slip line of three points, one inner slice line, two numbers, no circle.
    const StreamBytes stream = StreamBytes().I(30).Polyline(Pts("0 0, 5 -2, 10 0"))
        .I(1).D(5).D(3).D(5).D(-2).Polyline(Pts("2.5 -1, 7.5 -1")).I(0);
    ASSERT_TRUE(clipboard.SetData(kKorvaneDrawMime, stream.Bytes()));
    QTest::mouseClick(frame.findChild<QPushButton*>("importDrawing"), Qt::LeftButton);
    const auto drawn = host.ModelSpace(doc);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].cls, EntityClass::LwPolyline);
    EXPECT_EQ(drawn[1].cls, EntityClass::Line);
    EXPECT_EQ(drawn[3].text, L"2");
    EXPECT_FALSE(clipboard.HasFormat(kKorvaneDrawMime));
    EXPECT_EQ(host.LockCount(doc), 0);
}

// Without a main window no set is made, and nothing is kept of the attempt: the next command,
// once there is a window, makes it.
TEST_F(Module, ASetThatCouldNotBeMadeIsTriedAgain) {
    host.SetMainFrame(nullptr);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(host.RunCommand(L"kvn"));
    EXPECT_EQ(Set(), nullptr);
    host.SetMainFrame(&frame);
    EXPECT_TRUE(host.RunCommand(L"kvn"));
    EXPECT_NE(Set(), nullptr);
}

// Closing a drawing leaves the palette; closing the last one saves the layout and hides it. The
// next start of the set takes the saved side.
TEST_F(Module, TheLastDrawingClosedSavesAndHides) {
    ASSERT_TRUE(Load());
    const DocumentId a = host.OpenDocument();
    const DocumentId b = host.OpenDocument();
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    QDockWidget* set = Set();
    frame.addDockWidget(Qt::RightDockWidgetArea, set);  // the user docks it at the right
    host.CloseDocument(a);
    EXPECT_TRUE(set->isVisible());
    EXPECT_FALSE(fs::exists(LayoutFile()));
    host.CloseDocument(b);
    EXPECT_FALSE(set->isVisible());
    ASSERT_TRUE(fs::exists(LayoutFile()));

    ASSERT_TRUE(host.UnloadModule(kModule));
    ASSERT_TRUE(Load());
    host.OpenDocument();
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    ASSERT_NE(Set(), nullptr);
    EXPECT_EQ(frame.dockWidgetArea(Set()), Qt::RightDockWidgetArea);
}

// A layout file the user's host left: a floating set comes back floating, sizes held within the
// limits; a file that cannot be read leaves the set docked left.
TEST_F(Module, LayoutFiles) {
    struct Case {
        const char* name;
        std::string text;
        bool floating;
        Qt::DockWidgetArea area;
    };
    const Case cases[] = {
        {"floating, too wide", R"(<HARVIL><PaletteSet dock="left" floating="1" x="40" y="50" width="900" height="600"/></HARVIL>)",
         true, Qt::NoDockWidgetArea},
        {"at the bottom, one level down", R"(<Root><harvil><PaletteSet dock="bottom" floating="0" x="0" y="0" width="300" height="500"/></harvil></Root>)",
         false, Qt::BottomDockWidgetArea},
        {"not XML", "<HARVIL", false, Qt::LeftDockWidgetArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(LayoutFile()) << c.text;
        ASSERT_TRUE(Load());
        ASSERT_TRUE(host.RunCommand(L"kvn"));
        QDockWidget* set = Set();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->isFloating(), c.floating);
        if (c.floating) {
            EXPECT_EQ(set->geometry(), QRect(40, 50, 400, 600));
        } else {
            EXPECT_EQ(frame.dockWidgetArea(set), c.area);
        }
        ASSERT_TRUE(host.UnloadModule(kModule));
    }
}

// The data page shows the drawing that becomes current.
TEST_F(Module, ActivationRefreshesTheDataPage) {
    ASSERT_TRUE(Load());
    const DocumentId a = host.OpenDocument();
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    ASSERT_NE(Tree(), nullptr);
    // The slope surface picked in drawing a through the page, as a user does.
    QTreeWidgetItem* ground = nullptr;
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
        if ((*it)->data(0, kCodeRole).toInt() == kGroundCode) ground = *it;
    ASSERT_NE(ground, nullptr);
    const QRect cell = Tree()->visualItemRect(ground);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    host.AnswerEntSel(RTNORM, host.AddLine({0, 10}, {30, 0}));
    QTest::mouseClick(frame.findChild<QPushButton*>("pickEntity"), Qt::LeftButton);
    EXPECT_EQ(GroundImage(), kTickImage);

    host.OpenDocument();  // b, empty, becomes current
    EXPECT_NE(GroundImage(), kTickImage);
    host.ActivateDocument(a);
    EXPECT_EQ(GroundImage(), kTickImage);
}

// "边坡主页" opens the stored address in the host's browser; an address the macro cannot carry
// safely is replaced by the default, and nothing else runs.
TEST_F(Module, TheProductPageItem) {
    SettingsStore& store = SettingsStore::Instance();
    struct Case {
        const wchar_t* stored;
        const wchar_t* opened;
    };
    const Case cases[] = {
        {L"https://intranet.example/korvane", L"https://intranet.example/korvane"},
        {L"https://intranet.example/ kvn", kDefaultProductPageUrl},
        {L"https://intranet.example/;kvn", kDefaultProductPageUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(QString::fromWCharArray(c.stored).toUtf8()));
        CMemoryHost fresh;
        fresh.SetMainFrame(&frame);
        ASSERT_TRUE(store.SetString(kHarvilKeyPath, kProductPageUrlValue, c.stored));
        ASSERT_TRUE(fresh.LoadModule(kModule));
        EXPECT_TRUE(fresh.ChooseMenuItem(L"维川软件", L"边坡主页"));
        EXPECT_EQ(fresh.Browsed(), std::vector<std::wstring>{c.opened});
        EXPECT_TRUE(fresh.UnknownInputs().empty());
        EXPECT_EQ(frame.findChildren<QDockWidget*>().size(), 0);  // "kvn" did not run
        fresh.UnloadModule(kModule);
    }
    store.DeleteValue(kHarvilKeyPath, kProductPageUrlValue);
}

// The host's window as a user sees it after "kvn": the palette docked at the left.
TEST_F(Module, HostFrameScreenshot) {
    ASSERT_TRUE(Load());
    host.OpenDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(host.RunCommand(L"kvn"));
    Settle();
    ASSERT_NE(Set(), nullptr);
    EXPECT_EQ(Set()->x(), 0);
    EXPECT_GE(Set()->width(), 288);
    const QString path = ScreenshotPath("HarvilHostFrame.png");
    ASSERT_TRUE(frame.grab().toImage().save(path, "PNG")) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << "\n";
}

}  // namespace
}  // namespace harvil
