// The result display filter as a user meets it: arrows clicked, numbers typed, an option
// chosen, OK, "默认值" and "设为默认" pressed; what the caller takes back and what is stored.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "DialogTestSupport.h"
#include "analysis/CResultData.h"
#include "app/CDispSurfDlg.h"
#include "tests/TempFolder.h"

namespace {

void Click(QToolButton* b, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

// Every control's text, the numbers as "%.2f" and "%d", the options and switches shown.
TEST(CDispSurfDlg, ShowsTheValues) {
    CDispSurfDlg dlg;
    dlg.SurfaceOption = 2;
    dlg.DispMinNum = 1.0;
    dlg.DispMaxNum = 1.3;
    dlg.DispMostNum = 7;
    dlg.DispCenter = 0;
    dlg.DispArc = 1;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.windowTitle(), "显示指定范围滑面");
    EXPECT_EQ(dlg.m_editMin->text(), "1.00");
    EXPECT_EQ(dlg.m_editMax->text(), "1.30");
    EXPECT_EQ(dlg.m_editCount->text(), "7");
    EXPECT_TRUE(dlg.m_optionMost->isChecked());
    EXPECT_FALSE(dlg.m_checkCenter->isChecked());
    EXPECT_TRUE(dlg.m_checkArc->isChecked());
    EXPECT_TRUE(dlg.m_optionRange->isEnabled());
    const std::pair<QAbstractButton*, const char*> texts[] = {
        {dlg.m_optionAll, "显示所有的滑面"},       {dlg.m_optionRange, "指定范围稳定系数："},
        {dlg.m_optionMost, "显示最危险滑面个数："}, {dlg.m_checkCenter, "显示圆心"},
        {dlg.m_checkCenValue, "显示圆心数值"},     {dlg.m_checkArc, "显示滑面圆弧"},
        {dlg.m_checkCenterLine, "显示圆弧及其与圆心的连线"}, {dlg.m_defaults, "默认值"},
        {dlg.m_setDefault, "设为默认"},
    };
    for (const auto& [button, text] : texts) EXPECT_EQ(button->text(), QString::fromUtf8(text));
    ASSERT_TRUE(SaveScreenshot(dlg, QStringLiteral("CDispSurfDlg.png")));
}

// Five clicks up on the lower end from 1.00 show 1.50 (0.1 each, kept as the text shows it);
// OK with the range option then puts the lower end below the upper one: 1.3 - 0.1.
TEST(CDispSurfDlg, SpinsAndOkLimits) {
    CDispSurfDlg dlg;
    dlg.SurfaceOption = 1;
    dlg.DispMinNum = 1.0;
    dlg.DispMaxNum = 1.3;
    ASSERT_TRUE(ShowDialog(dlg));
    Click(dlg.m_minUp, 5);
    EXPECT_EQ(dlg.m_editMin->text(), "1.50");
    EXPECT_DOUBLE_EQ(dlg.DispMinNum, 1.5);  // the click also read the fields
    EXPECT_EQ(PressOk(dlg), QString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_NEAR(dlg.DispMinNum, 1.2, 1e-12);  // 1.3 - 0.1 in doubles
    EXPECT_DOUBLE_EQ(dlg.DispMaxNum, 1.3);

    // The ends stop at their bounds.
    struct Case { const char* name; QToolButton* CDispSurfDlg::*button; QLineEdit* CDispSurfDlg::*edit;
                  const char* start; int clicks; const char* shown; };
    const Case cases[] = {
        {"count down to 1", &CDispSurfDlg::m_countDown, &CDispSurfDlg::m_editCount, "3", 5, "1"},
        {"count up to 100", &CDispSurfDlg::m_countUp, &CDispSurfDlg::m_editCount, "98", 5, "100"},
        {"lower end down to 0", &CDispSurfDlg::m_minDown, &CDispSurfDlg::m_editMin, "0.15", 3, "0.00"},
        {"lower end up to 9.9", &CDispSurfDlg::m_minUp, &CDispSurfDlg::m_editMin, "9.75", 3, "9.90"},
        {"upper end down to 0.1", &CDispSurfDlg::m_maxDown, &CDispSurfDlg::m_editMax, "0.3", 4, "0.10"},
        {"upper end up to 10", &CDispSurfDlg::m_maxUp, &CDispSurfDlg::m_editMax, "9.95", 2, "10.00"},
        {"not a number counts as 0", &CDispSurfDlg::m_minUp, &CDispSurfDlg::m_editMin, "x", 1, "0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDispSurfDlg d;
        ASSERT_TRUE(ShowDialog(d));
        (d.*c.edit)->setText(QString::fromUtf8(c.start));
        Click(d.*c.button, c.clicks);
        EXPECT_EQ((d.*c.edit)->text(), QString::fromUtf8(c.shown));
    }
}

// 12 typed as the upper end: limited to 10 with the range or count option, kept with "all".
TEST(CDispSurfDlg, UpperEndLimitedUnlessAllShown) {
    struct Case { const char* name; int option; double expected; };
    const Case cases[] = {{"range", 1, 10.0}, {"count", 2, 10.0}, {"all", 0, 12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDispSurfDlg dlg;
        dlg.SurfaceOption = c.option;
        ASSERT_TRUE(ShowDialog(dlg));
        TypeInto(*dlg.m_editMax, QStringLiteral("12"));
        EXPECT_EQ(PressOk(dlg), QString());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dlg.DispMaxNum, c.expected);
        EXPECT_DOUBLE_EQ(dlg.DispMinNum, 1.0);
    }
    // A count outside 1..100 keeps the dialog open with the range message.
    CDispSurfDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    TypeInto(*dlg.m_editCount, QStringLiteral("101"));
    EXPECT_FALSE(PressOk(dlg).isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.DispMostNum, 10);
}

// A residual-thrust project: the range option and its fields are off; the values pass through.
TEST(CDispSurfDlg, ThrustProjectDisablesTheRange) {
    CDispSurfDlg dlg;
    dlg.m_purpose = 1;
    dlg.SurfaceOption = 2;
    dlg.DispMinNum = 0.7;
    dlg.DispMaxNum = 2.5;
    ASSERT_TRUE(ShowDialog(dlg));
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.m_optionRange, dlg.m_editMin, dlg.m_editMax,
                                                      dlg.m_minUp, dlg.m_minDown, dlg.m_maxUp, dlg.m_maxDown})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(dlg.m_optionMost->isEnabled());
    EXPECT_EQ(PressOk(dlg), QString());
    EXPECT_DOUBLE_EQ(dlg.DispMinNum, 0.7);
    EXPECT_DOUBLE_EQ(dlg.DispMaxNum, 2.5);
    EXPECT_EQ(dlg.SurfaceOption, 2);
}

// "默认值" gives the built-in values and keeps the chosen option; "设为默认" stores the seven
// values a new results block then reads, and leaves the dialog open.
TEST(CDispSurfDlg, DefaultsAndStoringThem) {
    ScopedSettingsFolder settings;
    CDispSurfDlg dlg;
    dlg.SurfaceOption = 0;
    dlg.DispMinNum = 0.5;
    dlg.DispMaxNum = 3.0;
    dlg.DispMostNum = 40;
    dlg.DispCenter = 0;
    dlg.DispCenValue = 1;
    dlg.DispArc = 1;
    dlg.DispCenterLine = 1;
    ASSERT_TRUE(ShowDialog(dlg));
    QTest::mouseClick(dlg.m_optionMost, Qt::LeftButton);
    QTest::mouseClick(dlg.m_defaults, Qt::LeftButton);
    EXPECT_TRUE(dlg.m_optionMost->isChecked());
    EXPECT_EQ(dlg.m_editMin->text(), "1.00");
    EXPECT_EQ(dlg.m_editMax->text(), "1.30");
    EXPECT_EQ(dlg.m_editCount->text(), "10");
    EXPECT_TRUE(dlg.m_checkCenter->isChecked());
    EXPECT_FALSE(dlg.m_checkCenValue->isChecked());
    EXPECT_FALSE(dlg.m_checkArc->isChecked());
    EXPECT_FALSE(dlg.m_checkCenterLine->isChecked());

    TypeInto(*dlg.m_editMin, QStringLiteral("1.1"));
    TypeInto(*dlg.m_editMax, QStringLiteral("1.6"));
    TypeInto(*dlg.m_editCount, QStringLiteral("25"));
    QTest::mouseClick(dlg.m_checkArc, Qt::LeftButton);
    QTest::mouseClick(dlg.m_setDefault, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());

    const CResultData fresh;  // reads the stored defaults
    EXPECT_DOUBLE_EQ(fresh.DispMinNum, 1.1);
    EXPECT_DOUBLE_EQ(fresh.DispMaxNum, 1.6);
    EXPECT_EQ(fresh.DispMostNum, 25);
    EXPECT_EQ(fresh.DispCenter, 1);
    EXPECT_EQ(fresh.DispCenValue, 0);
    EXPECT_EQ(fresh.DispArc, 1);
    EXPECT_EQ(fresh.DispCenterLine, 0);
    EXPECT_EQ(fresh.SurfaceOption, 0);  // the option is not stored
}
