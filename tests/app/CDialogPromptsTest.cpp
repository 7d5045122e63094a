// The real boxes and the save dialog behind the document's prompts, answered as a user would.
#include "app/CDialogPrompts.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"

namespace {

// What a message box showed when the answering callback ran. shown stays false if no box appeared,
// so each test asserts it first. The icon starts as Critical, so a check for NoIcon cannot pass by
// default.
struct SeenBox {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QMessageBox::StandardButton> buttons;
};

// Copies the title, text and icon, and maps each of the box's buttons to its standard button, in
// the order the box lists them.
SeenBox Look(QMessageBox* box) {
    SeenBox seen;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    // That order follows the style's button layout, so the three-button test checks membership
    // rather than position.
    for (QAbstractButton* b : box->buttons()) seen.buttons << box->standardButton(b);
    return seen;
}

}  // namespace

TEST(CDialogPrompts, MessageIsAnOkBoxWithoutIcon) {
    CDialogPrompts prompts;
    SeenBox seen;
    // Answers the next modal message box by clicking OK, after recording what it showed. The
    // returned object is kept in a local for the rest of the test.
    auto answer = AnswerNextModal<QMessageBox>([&seen](QMessageBox* box) {
        seen = Look(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // ShowMessage returns only after the box has been answered, so seen is filled by the time the
    // assertions run.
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
    // Each button maps to the Answer of the same name. Esc, sent as the NoButton case, must map to
    // Cancel just like the Cancel button.
    const Case cases[] = {{"Yes", QMessageBox::Yes, CUserPrompts::Yes},
                          {"No", QMessageBox::No, CUserPrompts::No},
                          {"Cancel", QMessageBox::Cancel, CUserPrompts::Cancel},
                          {"Esc", QMessageBox::NoButton, CUserPrompts::Cancel}};
    // Each case builds a fresh CDialogPrompts and a fresh answering callback, so exactly one box
    // is answered per case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogPrompts prompts;
        SeenBox seen;
        auto answer = AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
            seen = Look(box);
            // A picture of the box is saved only in the Yes case, so a run writes one screenshot,
            // not four.
            if (c.click == QMessageBox::Yes) box->grab().save(ScreenshotPath("CDialogPromptsClose.png"));
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(c.click), Qt::LeftButton);
        });
        // The answer returned must match the case, and the box must show the given text with no
        // icon.
        EXPECT_EQ(prompts.AskYesNoCancel(text), c.answer);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        // Exactly three buttons are required, checked by membership because their order can differ
        // between styles.
        EXPECT_EQ(seen.buttons.size(), 3);
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::Yes));
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::No));
        EXPECT_TRUE(seen.buttons.contains(QMessageBox::Cancel));
    }
}

// The save dialog starts at the proposed name, adds ".kvan" to a name without a suffix, and
// gives nothing when cancelled.
TEST(CDialogPrompts, SavePathFromTheFileDialog) {
    // A temporary folder that the proposed and expected paths are built from, so an accepted name
    // resolves inside it.
    TempFolder dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    struct Case {
        const char* name;
        QString typed;  // empty: cancel
        QString expected;
    };
    // A name without a suffix gets '.kvan' added, and a name already ending in '.kvan' is kept as
    // typed. An empty typed name makes the callback reject the dialog, and the expected result is
    // then an empty string.
    const Case cases[] = {{"no suffix", QStringLiteral("北坡"), folder + QStringLiteral("/北坡.kvan")},
                          {"own suffix", QStringLiteral("slope.kvan"), folder + QStringLiteral("/slope.kvan")},
                          {"cancelled", QString(), QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogPrompts prompts;
        QString shownName, shownFilter, shownTitle;
        // Title, selected filter and name field are read before answering, so they reflect what
        // AskSavePath set up.
        auto answer = AnswerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            shownTitle = dialog->windowTitle();
            shownFilter = dialog->selectedNameFilter();
            // 'fileNameEdit' is the line edit's object name inside Qt's widget-based file dialog.
            // If it is missing, the next assertion fails.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // A failing ASSERT here returns from the callback only, not from the test, and leaves
            // the dialog unanswered.
            ASSERT_NE(edit, nullptr);
            shownName = edit->text();
            if (c.typed.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseInFileDialog(*dialog, c.typed);
        });
        // The proposed path holds the folder and a file name, and the dialog must show only the
        // file-name part.
        EXPECT_EQ(prompts.AskSavePath(folder + QStringLiteral("/Korvane1.kvan")), c.expected);
        EXPECT_EQ(shownTitle, QStringLiteral("另存为"));
        EXPECT_EQ(shownName, QStringLiteral("Korvane1.kvan"));
        EXPECT_EQ(shownFilter, QStringLiteral("Korvane Files (*.kvan)"));
    }
}

TEST(CDialogPrompts, ErrorBoxHasTheErrorIcon) {
    CDialogPrompts prompts;
    SeenBox seen;
    auto answer = AnswerNextModal<QMessageBox>([&seen](QMessageBox* box) {
        seen = Look(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    prompts.ShowErrorBox(QStringLiteral("错误！请转到CAD界面导出数据"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Korvane"));
    EXPECT_EQ(seen.text, QStringLiteral("错误！请转到CAD界面导出数据"));
    // The only difference from the plain message test: this box must carry the Critical icon,
    // checked after shown guards that a box appeared.
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

// The export dialog offers the given file types, the first chosen; a name typed without a suffix
// takes the suffix of the type chosen, or the default one for a type of several suffixes.
TEST(CDialogPrompts, ExportPathTakesTheSuffixOfTheChosenType) {
    TempFolder dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    // Two types joined by ';;', the separator QFileDialog uses between name filters. The shown
    // filter list is compared with this string split on it.
    const QString report = QStringLiteral("导出结果文件(*.xls);;导出结果文件(*.xml)");
    // One type with two suffixes that differ in case. A name typed without a suffix must take the
    // default suffix given to the prompt, 'WD3'.
    const QString dataFile = QStringLiteral("理正岩土数据文件(*.WD3 *.wd3)");
    struct Case {
        const char* name;
        QString filters, suffix;
        int filterIndex;  // the type the person chooses
        QString typed;    // empty: cancel
        QString expected;
    };
    // Choosing the second report type yields '.xml' even though the default suffix is 'xls', and a
    // typed 'a.xml' keeps its own suffix whatever type is chosen.
    const Case cases[] = {
        {"report as xls", report, QStringLiteral("xls"), 0, QStringLiteral("计算书"), folder + QStringLiteral("/计算书.xls")},
        {"report as xml", report, QStringLiteral("xls"), 1, QStringLiteral("计算书"), folder + QStringLiteral("/计算书.xml")},
        {"own suffix kept", report, QStringLiteral("xls"), 0, QStringLiteral("a.xml"), folder + QStringLiteral("/a.xml")},
        {"data file", dataFile, QStringLiteral("WD3"), 0, QStringLiteral("剖面"), folder + QStringLiteral("/剖面.WD3")},
        {"cancelled", report, QStringLiteral("xls"), 0, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogPrompts prompts;
        QString shownName, shownTitle;
        QStringList shownFilters;
        auto answer = AnswerNextModal<QFileDialog>([&](QFileDialog* dialog) {
            shownTitle = dialog->windowTitle();
            shownFilters = dialog->nameFilters();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            shownName = edit->text();
            if (c.typed.isEmpty()) {
                dialog->reject();
                return;
            }
            // The type chosen in the dialog's own list with the keyboard.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // Focus goes to the list first so the Down presses reach it. Each press moves one
            // entry until the wanted index is current, so filterIndex must be within the list.
            types->setFocus();
            while (types->currentIndex() < c.filterIndex) QTest::keyClick(types, Qt::Key_Down);
            ChooseInFileDialog(*dialog, c.typed);
        });
        // AskSaveFile gets a path without a suffix, the filters and the default suffix. The dialog
        // must show the bare name, and the result must follow the type chosen.
        EXPECT_EQ(prompts.AskSaveFile(folder + QStringLiteral("/北坡"), c.filters, c.suffix), c.expected);
        EXPECT_EQ(shownTitle, QStringLiteral("另存为"));
        EXPECT_EQ(shownName, QStringLiteral("北坡"));
        EXPECT_EQ(shownFilters, c.filters.split(QStringLiteral(";;")));
    }
}
