// The command bar as the running program shows it, read back from its widgets and compared with
// the required lists (written out here, not taken from the program's own table), and its keys
// pressed on the real window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "FrameTestSupport.h"
#include "app/CAppMenu.h"
#include "app/CBarButton.h"
#include "app/CBarPanel.h"
#include "app/CCommandBar.h"
#include "app/CStartDoc.h"

namespace {

// One expected button: the id its CommandId() must report and the text it must show. The menu and
// drop-down tests reuse it, reading the id from the action's data instead.
struct Button {
    int id;
    const char* text;
};
// One expected panel: the caption compared with CBarPanel::Caption() and its buttons in order. An
// empty caption is compared with an empty QString, which the last calculation panel needs.
struct Panel {
    const char* caption;
    std::vector<Button> buttons;
};

// Expected panels of the first category tab, in order. ExpectPanels asserts both the panel count
// and each panel's button count, so any button added or removed on the bar must be added or
// removed here too. Texts with inner spaces are compared exactly as written.
const std::vector<Panel> kCalcCategory = {
    {"文件操作", {{57600, "新建"}, {57601, "打开"}, {57603, "保存"}}},
    {"基础信息", {{32795, "工程设置"}, {32777, "地层数据"}}},
    {"从插件导入", {{32772, "导入"}}},
    {"从CAD粘贴数据",
     {{57637, "选择粘贴"}, {32895, "坡面线"}, {32894, "地层线"}, {32915, "水位线"}, {32920, "圆弧滑面"},
      {32921, "折线滑面"}, {32918, "点荷载"}, {32808, "线荷载"}, {32919, "锚    杆"}}},
    {"修改外荷载", {{32800, "地震"}, {32783, "点荷载"}, {32784, "线荷载"}, {32785, "锚杆"}}},
    {"修改滑面设置", {{32786, "圆弧滑面"}, {32791, "折线滑面"}}},
    {"显示设置",
     {{32850, "点荷载信息"}, {32852, "线荷载信息"}, {32854, "锚 杆 信 息"}, {32779, "地层图例"}, {32893, "坐标轴"}}},
    {"计算", {{32796, "计算"}, {32798, "停止"}}},
    {"状态切换", {{32830, "计算/查询"}}},
    {"", {{57664, "关于"}}},
};

// Expected panels of the second category tab. The state-switch panel with the same command id
// appears in both lists, so one id may sit on two buttons.
const std::vector<Panel> kQueryCategory = {
    {"软件设置", {{32891, "快捷方式"}}},
    {"视图", {{32803, "信息栏"}, {32804, "输出栏"}}},
    {"状态切换", {{32830, "计算/查询"}}},
    {"查询", {{32831, "条块信息"}, {32832, "查询圆心"}, {32833, "筛选滑面"}}},
    {"导出", {{32834, "导出图形"}, {32835, "计算书"}}},
    {"数据转换", {{32887, "理正数据"}}},
    {"其它", {{32888, "推力曲线"}, {32889, "转为折线"}}},
};

// Compares one category with its expected list. It checks the panel count, then each caption, then
// each panel's button count, then each button's id, text and tooltip. An ASSERT inside this void
// helper returns from the helper only, so a failure in the first category still lets the caller
// check the second.
void ExpectPanels(const CCommandBar& bar, int category, const std::vector<Panel>& expected) {
    const QList<CBarPanel*> panels = bar.Panels(category);
    ASSERT_EQ(panels.size(), static_cast<qsizetype>(expected.size()));
    for (size_t p = 0; p < expected.size(); ++p) {
        // Every failure below carries the panel caption, so a wrong button is reported together
        // with the panel it belongs to.
        SCOPED_TRACE(expected[p].caption);
        EXPECT_EQ(panels[p]->Caption(), QString::fromUtf8(expected[p].caption));
        const QList<CBarButton*>& buttons = panels[p]->Buttons();
        ASSERT_EQ(buttons.size(), static_cast<qsizetype>(expected[p].buttons.size()));
        for (size_t b = 0; b < expected[p].buttons.size(); ++b) {
            EXPECT_EQ(buttons[b]->CommandId(), expected[p].buttons[b].id);
            EXPECT_EQ(buttons[b]->text(), QString::fromUtf8(expected[p].buttons[b].text));
            // Only the tooltip's presence is checked, not its wording. The streamed id names the
            // button that lacks one.
            EXPECT_FALSE(buttons[b]->toolTip().isEmpty()) << buttons[b]->CommandId();
        }
    }
}

// Fixture from the frame test support. Each test here calls Start() before it uses Frame().
class CommandBarTest : public FrameTest {};

}  // namespace

// Exactly two category tabs are required, and ExpectPanels then reads category indices 0 and 1, so
// each list is checked against the tab in the same position.
TEST_F(CommandBarTest, CategoriesPanelsAndButtonsInOrder) {
    Start();
    const CCommandBar& bar = *Frame().CommandBar();
    ASSERT_EQ(bar.CategoryTabs()->count(), 2);
    EXPECT_EQ(bar.CategoryTabs()->tabText(0), QStringLiteral("计算状态"));
    EXPECT_EQ(bar.CategoryTabs()->tabText(1), QStringLiteral("查询状态"));
    ExpectPanels(bar, 0, kCalcCategory);
    ExpectPanels(bar, 1, kQueryCategory);
}

// The quick-access row: its commands in order, named with the hidden category's texts where it
// has them.
TEST_F(CommandBarTest, QuickAccessRow) {
    Start();
    const Button expected[] = {{57600, "新建"}, {57601, "打开"},  {57603, "保存"},  {57604, "另存为"},
                               {32776, "全部"}, {32792, "放大"}, {32793, "缩小"}, {32794, "移动"},
                               {57643, "撤销"}, {57644, "重做"}};
    // The row is compared by position with the ten expected commands. The size assertion comes
    // first because the loop indexes both the row and the array up to ten.
    const QList<CBarButton*>& row = Frame().CommandBar()->QuickAccessButtons();
    ASSERT_EQ(row.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(row[i]->CommandId(), expected[i].id);
        EXPECT_EQ(row[i]->text(), QString::fromUtf8(expected[i].text));
        // A button that exists with the right id and text still fails if it is not visible.
        EXPECT_TRUE(row[i]->isVisible());
    }
}

TEST_F(CommandBarTest, ApplicationMenuItemsAndRecentHeading) {
    Start();
    CCommandBar& bar = *Frame().CommandBar();
    EXPECT_EQ(bar.AppButton()->text(), QStringLiteral("文件"));
    CAppMenu& menu = *bar.AppMenuPopup();
    // Menu texts are compared with their '&' mnemonic markers and trailing dots, because text()
    // returns the raw action text.
    const Button expected[] = {{57600, "新建(&N)"}, {57601, "打开(&O)..."}, {57603, "保存(&S)"},
                               {57604, "另存为(&A)..."}, {57607, "打印"}, {57602, "关闭(&C)"}, {57665, "退出(&X)"}};
    // Seven items are required before the loop reads both sequences up to index seven.
    ASSERT_EQ(menu.Items().size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(menu.Items()[i]->CommandId(), expected[i].id);
        EXPECT_EQ(menu.Items()[i]->text(), QString::fromUtf8(expected[i].text));
    }
    // The print item's drop-down: a heading, then three commands.
    const QList<QAction*> print = menu.PrintMenu()->actions();
    // Four actions in all: the first is a widget action holding the heading label, and the other
    // three are commands.
    ASSERT_EQ(print.size(), 4);
    // The first action is read as a QWidgetAction, and its default widget is cast to QLabel. A
    // widget of any other class gives null, and the next assertion stops the test.
    auto* heading = qobject_cast<QLabel*>(static_cast<QWidgetAction*>(print[0])->defaultWidget());
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("预览并打印文档"));
    const Button sub[] = {{57608, "快速打印(&Q)"}, {57609, "打印预览(&V)"}, {57606, "打印设置(&U)"}};
    for (int i = 0; i < 3; ++i) {
        // These sub-menu commands carry their id in QAction::data() rather than a CommandId(). The
        // offset of one skips the heading.
        EXPECT_EQ(print[i + 1]->data().toInt(), sub[i].id);
        EXPECT_EQ(print[i + 1]->text(), QString::fromUtf8(sub[i].text));
    }
    EXPECT_EQ(menu.RecentLabel()->text(), QStringLiteral("最近使用的文档"));
    // The recent-documents label's parent widget must be exactly 300 pixels wide.
    EXPECT_EQ(menu.RecentLabel()->parentWidget()->width(), 300);
}

// The "样式" drop-down with our five looks, then the about button, at the tab row's right end.
TEST_F(CommandBarTest, LookDropDownAndAboutButton) {
    Start();
    CCommandBar& bar = *Frame().CommandBar();
    EXPECT_EQ(bar.LookButton()->text(), QStringLiteral("样式"));
    const Button looks[] = {{215, "蓝色样式(&B)"}, {216, "黑色样式(&L)"}, {217, "银色样式(&S)"},
                            {218, "水绿色样式(&A)"}, {219, "经典样式(&D)"}};
    // Five look entries, each holding its id in the action's data. They are checked in menu order.
    const QList<QAction*> entries = bar.LookButton()->menu()->actions();
    ASSERT_EQ(entries.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i]->data().toInt(), looks[i].id);
        EXPECT_EQ(entries[i]->text(), QString::fromUtf8(looks[i].text));
    }
    EXPECT_EQ(bar.AboutButton()->CommandId(), 57664);
    // Order along the tab row: the about button's left edge must lie strictly past the look
    // button's right edge, and the look button's left edge strictly past the category tabs' right
    // edge.
    EXPECT_GT(bar.AboutButton()->geometry().left(), bar.LookButton()->geometry().right());
    EXPECT_GT(bar.LookButton()->geometry().left(), bar.CategoryTabs()->geometry().right());
}

// Each key of the program reaches its command: a view that claims every command records what the
// key on the window ran. F6 and Shift+F6 stay disabled (there are no split views), and with the
// start page, which handles no clipboard command, Ctrl+C and Ctrl+X do nothing.
TEST_F(CommandBarTest, AcceleratorsRunTheirCommands) {
    Start();
    // One key: a name for failure traces, the combination pressed on the frame, and the single
    // command id the recording view must receive.
    struct Key {
        const char* name;
        QKeyCombination key;
        int id;
    };
    // Copy, cut and paste each have two combinations, and both are checked. F6 has no modifier, so
    // it is wrapped in QKeyCombination directly.
    const Key keys[] = {
        {"Ctrl+1", Qt::CTRL | Qt::Key_1, 32895},      {"Ctrl+2", Qt::CTRL | Qt::Key_2, 32894},
        {"Ctrl+3", Qt::CTRL | Qt::Key_3, 32915},      {"Ctrl+4", Qt::CTRL | Qt::Key_4, 32920},
        {"Ctrl+5", Qt::CTRL | Qt::Key_5, 32921},      {"Ctrl+6", Qt::CTRL | Qt::Key_6, 32918},
        {"Ctrl+7", Qt::CTRL | Qt::Key_7, 32808},      {"Ctrl+8", Qt::CTRL | Qt::Key_8, 32785},
        {"Ctrl+C", Qt::CTRL | Qt::Key_C, 57634},      {"Ctrl+Insert", Qt::CTRL | Qt::Key_Insert, 57634},
        {"Ctrl+X", Qt::CTRL | Qt::Key_X, 57635},      {"Shift+Delete", Qt::SHIFT | Qt::Key_Delete, 57635},
        {"Ctrl+V", Qt::CTRL | Qt::Key_V, 57637},      {"Shift+Insert", Qt::SHIFT | Qt::Key_Insert, 57637},
        {"Ctrl+Z", Qt::CTRL | Qt::Key_Z, 57643},      {"Ctrl+Y", Qt::CTRL | Qt::Key_Y, 57644},
        {"Ctrl+N", Qt::CTRL | Qt::Key_N, 57600},      {"Ctrl+O", Qt::CTRL | Qt::Key_O, 57601},
        {"Ctrl+P", Qt::CTRL | Qt::Key_P, 57607},      {"Ctrl+S", Qt::CTRL | Qt::Key_S, 57603},
        {"F6", QKeyCombination(Qt::Key_F6), 57680}, {"Shift+F6", Qt::SHIFT | Qt::Key_F6, 57681},
    };
    std::vector<int> all;
    // The recording view is told to claim every id in the table, including the repeated ones, so
    // each key's command finds a handler.
    for (const Key& k : keys) all.push_back(k.id);
    auto* view = new RecordingView(all);
    // The key loop expects this new view to receive every command. The window added here must
    // therefore be the one whose tab is active.
    Frame().AddDocumentWindow(std::make_unique<CStartDoc>(), view);
    Frame().activateWindow();
    // Both calls make the frame the active window. Qt fires window-level shortcuts only for the
    // active window, so keys sent otherwise would run nothing.
    QApplication::setActiveWindow(&Frame());
    Settle();
    // Command states are refreshed before the first key so the actions for the claimed ids are
    // enabled. A disabled action does not fire on its key.
    Frame().UpdateCommandStates();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        // The list is cleared for each key and must then hold exactly one id. A key that runs two
        // commands, or none, fails.
        view->commands.clear();
        // keyClick takes the key and the modifiers separately, so the stored combination is split
        // into them.
        QTest::keyClick(&Frame(), k.key.key(), k.key.keyboardModifiers());
        Settle();
        EXPECT_EQ(view->commands, std::vector<int>{k.id});
    }

    // The start page claims none of them.
    Frame().ActivateChild(Frame().ChildFrames().first());
    Settle();
    Frame().UpdateCommandStates();
    // Copy, cut and the two F6 commands must now be disabled, and ExecuteCommand must report false
    // for each.
    for (int id : {57634, 57635, 57680, 57681}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Frame().CommandAction(id)->isEnabled());
        EXPECT_FALSE(Frame().ExecuteCommand(id));
    }
    view->commands.clear();
    QTest::keyClick(&Frame(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&Frame(), Qt::Key_F6);
    Settle();
    // With the start page active, neither key may reach the recording view that still sits in the
    // other tab.
    EXPECT_TRUE(view->commands.empty()) << "a key reached a tab that is not active";
}

// Buttons grey out with their commands: a section command no target handles is disabled, an
// application command is enabled, and a button follows its command when the active tab changes.
TEST_F(CommandBarTest, ButtonsFollowTheirCommandsState) {
    Start();
    // Searches both category tabs, panel by panel, and returns the first button with the id, or
    // null. Both ids used below occur only in the first category.
    auto findButton = [this](int id) -> CBarButton* {
        for (int c = 0; c < 2; ++c)
            for (CBarPanel* p : Frame().CommandBar()->Panels(c))
                for (CBarButton* b : p->Buttons())
                    if (b->CommandId() == id) return b;
        return nullptr;
    };
    CBarButton* calc = findButton(32796);
    CBarButton* newDoc = findButton(57600);
    ASSERT_TRUE(calc && newDoc);
    // Before any section tab exists, nothing handles the calculate command, so its button starts
    // disabled. The new-document button is enabled.
    EXPECT_FALSE(calc->isEnabled());
    EXPECT_TRUE(newDoc->isEnabled());

    auto* view = new RecordingView({32796});
    Frame().AddDocumentWindow(std::make_unique<CStartDoc>(), view);
    Settle();
    // Adding a view that claims the calculate id enables the button after settling. No explicit
    // UpdateCommandStates call is made here.
    EXPECT_TRUE(calc->isEnabled());
    QTest::mouseClick(calc, Qt::LeftButton);
    // The click on the now enabled button must reach the view, and it is checked without settling
    // first.
    EXPECT_EQ(view->commands, std::vector<int>{32796});

    Frame().ActivateChild(Frame().ChildFrames().first());
    Settle();
    // Reactivating the first child frame moves the claiming view out of the active tab, so the
    // button is disabled again.
    EXPECT_FALSE(calc->isEnabled());
}
