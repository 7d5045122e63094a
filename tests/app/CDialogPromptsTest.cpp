// The real boxes and the save dialog behind the document's prompts, answered as a user would.
#include "app/CDialogPrompts.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"

namespace {

struct SeenBox {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QMessageBox::StandardButton> buttons;
};

SeenBox Look(QMessageBox* box) {
    SeenBox seen;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons << box->standardButton(b);
    return seen;
}

}  // namespace

TEST(CDialogPrompts, MessageIsAnOkBoxWithoutIcon) {
    CDialogPrompts prompts;
    SeenBox seen;
    auto answer = AnswerNextModal<QMessageBox>([&seen](QMessageBox* box) {
        seen = Look(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    prompts.ShowMessage(QStringLiteral("保存计算结果失败！"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Korvane"));
    EXPECT_EQ(seen.text, QStringLiteral("保存计算结果失败！"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

// Each button gives its answer; Esc and the window's close give Cancel.
TEST(CDialogPrompts, QuestionAnswersYesNoOrCancel) {
    const QString text = QStringLiteral("是否保存对“/home/user/北坡剖面.kvan”的更改？");
    struct Case {
        const char* name;
        QMessageBox::StandardButton click;  // NoButton: press Esc
        CUserPrompts::Answer answer;
    };
    const Case cases[] = {{"Yes", QMessageBox::Yes, CUserPrompts::Yes},
                          {"No", QMessageBox::No, CUserPrompts::No},
                          {"Cancel", QMessageBox::Cancel, CUserPrompts::Cancel},
                          {"Esc", QMessageBox::NoButton, CUserPrompts::Cancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogPrompts prompts;
        SeenBox seen;
        auto answer = AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
            seen = Look(box);
            if (c.click == QMessageBox::Yes) box->grab().save(ScreenshotPath("CDialogPromptsClose.png"));
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(c.click), Qt::LeftButton);
        });
        EXPECT_EQ(prompts.AskYesNoCancel(text), c.answer);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons.size(), 3);
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::Yes));
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::No));
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::Cancel));
    }
}

// The save dialog starts at the proposed name, adds ".kvan" to a name without a suffix, and
// gives nothing when cancelled.
TEST(CDialogPrompts, SavePathFromTheFileDialog) {
    TempFolder dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    struct Case {
        const char* name;
        QString typed;  // empty: cancel
        QString expected;
    };
    const Case cases[] = {{"no suffix", QStringLiteral("北坡"), folder + QStringLiteral("/北坡.kvan")},
                          {"own suffix", QStringLiteral("slope.kvan"), folder + QStringLiteral("/slope.kvan")},
                          {"cancelled", QString(), QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogPrompts prompts;
        QString shownName, shownFilter, shownTitle;
        auto answer = AnswerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            shownTitle = dialog->windowTitle();
            shownFilter = dialog->selectedNameFilter();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            shownName = edit->text();
            if (c.typed.isEmpty()) {
                dialog->reject();
                return;
            }
            edit->setText(c.typed);  // QTest types ASCII keys only
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(prompts.AskSavePath(folder + QStringLiteral("/Korvane1.kvan")), c.expected);
        EXPECT_EQ(shownTitle, QStringLiteral("另存为"));
        EXPECT_EQ(shownName, QStringLiteral("Korvane1.kvan"));
        EXPECT_EQ(shownFilter, QStringLiteral("Korvane Files (*.kvan)"));
    }
}
