// The two small dialogs of the exchange commands, driven as a user drives them: what they show,
// what a click or a key returns to their caller.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "AppTestSupport.h"
#include "app/CPasteCadDlg.h"
#include "app/CommandTable.h"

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

}  // namespace
