// Field exchange through a real dialog: members shown in the controls, read back on OK with the
// range checks, the first bad field reported and focused.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <clocale>

#include "AppTestSupport.h"
#include "app/CDataDialog.h"
#include "app/DataExchange.h"

namespace {

// A project-settings-like dialog: a name, a factor of safety 0.01 to 10, a slice count 5 to 500,
// an unbounded level, a check box, a radio group and a drop-down list.
class SettingsDialog : public CDataDialog {
public:
    SettingsDialog() {
        auto* form = new QFormLayout(this);
        form->addRow(QStringLiteral("名称"), name = new QLineEdit);
        form->addRow(QStringLiteral("安全系数(0.01-10):"), fst = new QLineEdit);
        form->addRow(QStringLiteral("圆弧条分块数(5-500)："), slices = new QLineEdit);
        form->addRow(QStringLiteral("水位"), level = new QLineEdit);
        form->addRow(drawFrame = new QCheckBox(QStringLiteral("显示边框")));
        form->addRow(purposeFs = new QRadioButton(QStringLiteral("稳定系数")));
        form->addRow(purposeF = new QRadioButton(QStringLiteral("剩余下滑力")));
        form->addRow(QStringLiteral("方法"), method = new QComboBox);
        method->addItems({QStringLiteral("瑞典条分法"), QStringLiteral("简化毕肖普法"), QStringLiteral("传递系数法")});
    }
    void DoDataExchange(CDataExchange& dx) override {
        dx.Text(name, m_name);
        dx.Text(fst, m_fst, 0.01, 10.0);
        dx.Text(slices, m_slices, 5, 500);
        dx.Text(level, m_level);
        dx.Check(drawFrame, m_drawFrame);
        dx.Radio({purposeFs, purposeF}, m_purpose);
        dx.CBIndex(method, m_method);
    }

    std::wstring m_name = L"边坡一";
    double m_fst = 1.3;
    int m_slices = 50;
    double m_level = 0.1 + 0.2;  // 0.30000000000000004: shown in 15 digits
    int m_drawFrame = 1;
    int m_purpose = 1;
    int m_method = 2;
    QLineEdit *name, *fst, *slices, *level;
    QCheckBox* drawFrame;
    QRadioButton *purposeFs, *purposeF;
    QComboBox* method;
};

// Clicks OK the way Enter would, answering a message box if one comes; returns its text.
QString PressOk(SettingsDialog& dlg) {
    QString message;
    auto answer = AnswerNextModal<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    QMetaObject::invokeMethod(&dlg, "accept", Qt::DirectConnection);
    Settle();
    return message;
}

}  // namespace

TEST(CDataExchange, MembersAreShownInTheControls) {
    SettingsDialog dlg;
    dlg.m_fst = 1.0 / 3.0;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.name->text(), "边坡一");
    EXPECT_EQ(dlg.fst->text(), "0.333333333333333");
    EXPECT_EQ(dlg.slices->text(), "50");
    EXPECT_EQ(dlg.level->text(), "0.3");
    EXPECT_TRUE(dlg.drawFrame->isChecked());
    EXPECT_FALSE(dlg.purposeFs->isChecked());
    EXPECT_TRUE(dlg.purposeF->isChecked());
    EXPECT_EQ(dlg.method->currentIndex(), 2);
}

TEST(CDataExchange, OkReadsTheControlsBack) {
    SettingsDialog dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    dlg.name->setText(QStringLiteral("边坡二"));
    dlg.fst->setText(QStringLiteral(" 10 "));  // the upper limit itself, with blanks
    dlg.slices->setText(QStringLiteral("5"));
    dlg.level->setText(QStringLiteral("-12.5e1"));
    dlg.drawFrame->setChecked(false);
    dlg.purposeFs->setChecked(true);
    dlg.method->setCurrentIndex(0);
    EXPECT_EQ(PressOk(dlg), QString());
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dlg.m_name, L"边坡二");
    EXPECT_EQ(dlg.m_fst, 10.0);
    EXPECT_EQ(dlg.m_slices, 5);
    EXPECT_EQ(dlg.m_level, -125.0);
    EXPECT_EQ(dlg.m_drawFrame, 0);
    EXPECT_EQ(dlg.m_purpose, 0);
    EXPECT_EQ(dlg.m_method, 0);
}

// A bad field shows its message, keeps the dialog open with the focus on that field and its
// text selected, and leaves its member as it was.
TEST(CDataExchange, BadFieldIsReportedAndFocused) {
    struct Case { const char* name; QLineEdit* SettingsDialog::*field; const char* text; const char* message; };
    const Case cases[] = {
        {"above the limit", &SettingsDialog::fst, "20", "请输入介于0.01和10之间的数。"},
        {"below the limit", &SettingsDialog::fst, "0.001", "请输入介于0.01和10之间的数。"},
        {"no number", &SettingsDialog::fst, "1.3x", "请输入一个数。"},
        {"empty", &SettingsDialog::fst, "", "请输入一个数。"},
        {"comma decimal", &SettingsDialog::fst, "1,5", "请输入一个数。"},
        {"whole number above", &SettingsDialog::slices, "501", "请输入介于5和500之间的整数。"},
        {"whole number not whole", &SettingsDialog::slices, "7.5", "请输入介于5和500之间的整数。"},
        {"whole number no number", &SettingsDialog::slices, "abc", "请输入一个数。"},
        {"unbounded no number", &SettingsDialog::level, "高", "请输入一个数。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsDialog dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QApplication::setActiveWindow(&dlg);
        QSignalSpy accepted(&dlg, &QDialog::accepted);
        QLineEdit* field = dlg.*(c.field);
        field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(PressOk(dlg), QString::fromUtf8(c.message));
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), field);  // the dialog's focus, whether or not its window is active
        EXPECT_EQ(field->selectedText(), field->text());
        EXPECT_EQ(dlg.m_fst, 1.3);
        EXPECT_EQ(dlg.m_slices, 50);
    }
}

// The exchange stops at the first bad field: one message, fields before it read, after it not.
TEST(CDataExchange, StopsAtTheFirstBadField) {
    SettingsDialog dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QApplication::setActiveWindow(&dlg);
    dlg.name->setText(QStringLiteral("新名称"));
    dlg.fst->setText(QStringLiteral("0"));
    dlg.slices->setText(QStringLiteral("1000"));
    dlg.drawFrame->setChecked(false);
    // Every message box is answered and counted while the exchange runs, a second one too (it
    // would otherwise wait for an answer for ever).
    int boxes = 0;
    {
        auto answer = AnswerEveryBox([&boxes](QMessageBox* box) {
            ++boxes;
            box->accept();
        });
        EXPECT_FALSE(dlg.UpdateData(true));
        Settle();
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(dlg.focusWidget(), dlg.fst);
    EXPECT_EQ(dlg.m_name, L"新名称");
    EXPECT_EQ(dlg.m_slices, 50);
    EXPECT_EQ(dlg.m_drawFrame, 1);

    // Corrected, OK passes.
    dlg.fst->setText(QStringLiteral("1.25"));
    dlg.slices->setText(QStringLiteral("500"));
    EXPECT_EQ(PressOk(dlg), QString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_fst, 1.25);
    EXPECT_EQ(dlg.m_slices, 500);
}

// Numbers are written and read with a point whatever the process locale.
TEST(CDataExchange, IgnoresACommaDecimalLocale) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup makes it)";
    const QLocale oldQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SettingsDialog dlg;
    dlg.m_fst = 2.75;
    dlg.show();
    EXPECT_EQ(dlg.fst->text(), "2.75");
    dlg.fst->setText(QStringLiteral("1.5"));
    EXPECT_EQ(PressOk(dlg), QString());
    EXPECT_EQ(dlg.m_fst, 1.5);
    QLocale::setDefault(oldQt);
    std::setlocale(LC_ALL, old.c_str());
}
