// The two small dialogs of the exchange commands, driven as a user drives them: what they show,
// what a click or a key returns to their caller.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <functional>

#include "AppTestSupport.h"
#include "app/CDrawOutDlg.h"
#include "app/CPasteCadDlg.h"
#include "app/CommandTable.h"
#include "model/KorvaneCodes.h"

namespace {

// Opens on the first choice; each choice, clicked and confirmed, comes back with its command;
// cancel returns nothing.
TEST(CPasteCadDlg, ChoicesInOrder) {
    const char* texts[] = {"导入坡面线（Ctrl+1）", "增加地层线（Ctrl+2）", "导入水位线（Ctrl+3）",
                           "导入圆弧滑面（Ctrl+4）", "导入折线滑面（Ctrl+5）", "增加点荷载（Ctrl+6）",
                           "增加线荷载（Ctrl+7）", "增加锚杆(索)"};
    const int commands[] = {ID_DATA_ADDGROUND,    ID_DATA_ADDSOIL,     ID_DATA_ADDWATER,
                            ID_DATA_ADDCIRCLE,    ID_DATA_ADDNONCIRCLE, ID_DATA_ADDPNTLOAD,
                            ID_DATA_ADDDISTLOAD,  ID_DATA_ADDANCHOR};
    for (int choice = 0; choice < 8; ++choice) {
        SCOPED_TRACE(choice);
        CPasteCadDlg dlg;
        dlg.m_pasteChoice = 0;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("选择从CAD粘贴数据"));
        ASSERT_EQ(dlg.m_radios.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(dlg.m_radios[i]->text(), QString::fromUtf8(texts[i]));
            EXPECT_EQ(dlg.m_radios[i]->isChecked(), i == 0);
        }
        if (choice == 0) {
            EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CPasteCadDlg.png")));
        }
        QTest::mouseClick(dlg.m_radios[size_t(choice)], Qt::LeftButton);
        ClickButton(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_pasteChoice, choice);
        EXPECT_EQ(CPasteCadDlg::kChoices[size_t(choice)].command, commands[choice]);
    }
    CPasteCadDlg dlg;
    dlg.m_pasteChoice = 0;
    ASSERT_TRUE(ShowDialog(dlg));
    QTest::mouseClick(dlg.m_radios[5], Qt::LeftButton);
    ClickButton(dlg, QStringLiteral("取消"));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_pasteChoice, 0) << "cancel reads nothing back";
}

// The choices alone make a narrow window whose title bar would cut "选择从CAD粘贴数据" short: the
// window is at least as wide as the title in a bold title font beside a bar's icon and button.
TEST(CPasteCadDlg, WideEnoughForItsTitle) {
    CPasteCadDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    QFont bold = dlg.font();
    bold.setBold(true);
    const int bar = dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dlg);
    EXPECT_GE(dlg.width(), QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + 2 * bar);
    EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CPasteCadDlgTitle.png")));
}

// Opens with the slip line and the slice verticals ticked; "直接粘贴到CAD" (also by Enter) and
// "通过插件导入CAD" add their road and the ticked options; cancel and Esc return nothing.
TEST(CDrawOutDlg, FlagsOfEachButton) {
    struct Case {
        const char* name;
        bool tickAll;
        std::function<void(CDrawOutDlg&)> close;
        int result;
        int flags;
    };
    const Case cases[] = {
        {"paste directly as opened", false, [](CDrawOutDlg& d) { QTest::mouseClick(d.m_pasteDirect, Qt::LeftButton); },
         QDialog::Accepted, DRAWOUT_PASTE | DRAWOUT_SLICELINE | DRAWOUT_SLIPLINE},
        {"Enter as opened", false, [](CDrawOutDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted, 14},
        {"via the plug-in, all ticked", true, [](CDrawOutDlg& d) { QTest::mouseClick(d.m_viaPlugin, Qt::LeftButton); },
         QDialog::Accepted, 61},
        {"cancel", true, [](CDrawOutDlg& d) { ClickButton(d, QStringLiteral("取消")); }, QDialog::Rejected, 0},
        {"Esc", false, [](CDrawOutDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawOutDlg dlg;
        dlg.m_sliceLines = true;
        dlg.m_slipLine = true;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("图形导出"));
        EXPECT_TRUE(dlg.m_slipLineCheck->isChecked());
        EXPECT_TRUE(dlg.m_sliceLinesCheck->isChecked());
        EXPECT_FALSE(dlg.m_sliceNumbersCheck->isChecked());
        EXPECT_FALSE(dlg.m_pickedArcsCheck->isChecked());
        EXPECT_EQ(dlg.m_slipLineCheck->text(), QStringLiteral(" 滑面线"));
        EXPECT_EQ(dlg.m_sliceLinesCheck->text(), QStringLiteral(" 条块竖条"));
        EXPECT_EQ(dlg.m_sliceNumbersCheck->text(), QStringLiteral(" 条块编号"));
        EXPECT_EQ(dlg.m_pickedArcsCheck->text(), QStringLiteral(" 点选的滑面"));
        EXPECT_TRUE(dlg.m_pasteDirect->isDefault());
        if (c.tickAll) {
            // On the box itself, where a user clicks.
            for (QCheckBox* box : {dlg.m_sliceNumbersCheck, dlg.m_pickedArcsCheck})
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        if (c.flags == 14) {
            EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CDrawOutDlg.png")));
        }
        c.close(dlg);
        Settle();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.result);
        EXPECT_EQ(dlg.m_flags, c.flags);
    }
}

}  // namespace
