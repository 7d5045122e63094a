// Unlinker as a user meets it, in private XDG folders: the window, its button with the message
// that follows, the close box, the context menu's about box; and what is left in the folders,
// read back with gio. The built program started under a file-size limit.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "AssociationFixture.h"
#include "tests/FileSizeLimitedStart.h"
#include "tests/app/AppTestSupport.h"
#include "unlinker/CAboutDlg.h"
#include "unlinker/CUnlinkerApp.h"
#include "unlinker/CUnlinkerDlg.h"

using namespace association;

namespace {

// What the message box after a removal showed.
struct Report {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QStringList buttons;  // their texts
};

// Shows the dialog, clicks its button and answers the message box; a picture of the box is
// saved under `screenshot` when one is given.
Report ClickRemove(CUnlinkerDlg& dlg, const QString& screenshot = {}) {
    Report report;
    EXPECT_TRUE(ShowDialog(dlg));
    auto answer = AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
        report = {true, box->icon(), box->windowTitle(), box->text(), {}};
        for (QAbstractButton* b : box->buttons()) report.buttons << b->text();
        if (!screenshot.isEmpty()) {
            EXPECT_TRUE(SaveScreenshot(*box, screenshot));
        }
        box->accept();
    });
    QTest::mouseClick(dlg.m_remove, Qt::LeftButton);
    Settle();
    return report;
}

// Our own files below the data folder, as paths below the root.
const std::string_view kOurFiles[] = {kMimePackage, kMimeTypeFile, kDesktopFile, kOtherDesktopFile, kIconFile};

bool IsOurs(const std::string& rel) {
    for (std::string_view f : kOurFiles)
        if (rel == "data/" + std::string(f)) return true;
    return false;
}

// Files that may change: the two lists we edit, and the MIME database, which a rebuild writes
// anew (its packages are compared, though).
bool MayChange(const std::string& rel) {
    return rel == "config/" + std::string(kMimeAppsList) || rel == "data/" + std::string(kLegacyMimeAppsList) ||
           (rel.starts_with("data/mime/") && !rel.starts_with("data/mime/packages/"));
}

const char* const kOtherLines =
    "# the user's own comment\n"
    "[Default Applications]\n"
    "text/x-example-notes=org.example.Editor.desktop\n"
    "application/x-korvane=Korvane.File.30.desktop\n"
    "\n"
    "[Added Associations]\n"
    "application/x-korvane=Korvane.File.30.desktop;org.example.Viewer.desktop;\n"
    "text/x-example-notes=org.example.Editor.desktop;\n";
const char* const kOtherLinesAfter =
    "# the user's own comment\n"
    "[Default Applications]\n"
    "text/x-example-notes=org.example.Editor.desktop\n"
    "\n"
    "[Added Associations]\n"
    "application/x-korvane=org.example.Viewer.desktop;\n"
    "text/x-example-notes=org.example.Editor.desktop;\n";
const char* const kOurDefault = "[Default Applications]\napplication/x-korvane=Korvane.File.30.desktop\n";
const char* const kForeignDefault = "[Default Applications]\napplication/x-korvane=org.example.Viewer.desktop\n";

}  // namespace

// One click in each situation a user can be in: what goes, what stays, what the message says,
// and whom gio names as the documents' program afterwards.
TEST(CUnlinkerDlg, RemovesWhatTheMainProgramWrote) {
    struct Case {
        const char* name;
        bool makeFolders;
        std::function<void(const UserFolders&)> arrange;  // the folders before the click
        const char* mimeAppsAfter;        // the config folder's mimeapps.list; nullptr: none
        const char* legacyAfter;          // applications/mimeapps.list; nullptr: none
        std::vector<std::string> left;    // the paths the warning names, below the root
        std::string gioDefault;           // afterwards; empty: none
        bool untouched;                   // all as before, times included
        bool withoutMimeTool = false;     // update-mime-database cannot be found
    };
    const Case cases[] = {
        {"the main program's association among other programs' entries", true,
         [](const UserFolders& f) {
             WriteOtherProgram(f);
             WriteMainProgramAssociation(f);
             WriteFile(f.Config(kMimeAppsList), kOtherLines);
             EXPECT_EQ(GioDefault(kMimeType), kDesktopId);  // the association works before
         },
         kOtherLinesAfter, nullptr, {}, "", false},
        {"nothing of ours there", true,
         [](const UserFolders& f) {
             WriteOtherProgram(f);
             WriteFile(f.Config(kMimeAppsList), kOtherLinesAfter);
         },
         kOtherLinesAfter, nullptr, {}, "", true},
        {"no data or config folder at all", false, [](const UserFolders&) {}, nullptr, nullptr, {}, "", true},
        {"a foreign default for the type", true,
         [](const UserFolders& f) {
             WriteOtherProgram(f);
             WriteFile(f.Data("applications/org.example.Viewer.desktop"),
                       DesktopEntry("Viewer", "application/x-korvane;"));
             WriteMainProgramAssociation(f);  // a foreign default stays: no line of ours
             WriteFile(f.Config(kMimeAppsList), kForeignDefault);
         },
         kForeignDefault, nullptr, {}, "org.example.Viewer.desktop", false},
        {"a non-empty folder in place of the desktop file", true,
         [](const UserFolders& f) {
             WriteOtherProgram(f);
             WriteMainProgramAssociation(f);
             fs::remove(f.Data(kDesktopFile));
             WriteFile(f.Data(kDesktopFile) / "someone's.txt", "kept");
             WriteFile(f.Config(kMimeAppsList), kOurDefault);
         },
         "[Default Applications]\n", nullptr, {"data/" + std::string(kDesktopFile)}, "", false},
        {"the second desktop id and the older mimeapps.list", true,
         [](const UserFolders& f) {
             WriteMainProgramAssociation(f);
             WriteFile(f.Data(kOtherDesktopFile), DesktopEntry("Korvane", "application/x-korvane;"));
             WriteFile(f.Config(kMimeAppsList), kOurDefault);
             WriteFile(f.Data(kLegacyMimeAppsList),
                       "[Default Applications]\napplication/x-korvane=Korvane.Document.desktop\n"
                       "[Added Associations]\napplication/x-korvane=Korvane.Document.desktop;Korvane.File.30.desktop;\n");
         },
         "[Default Applications]\n", "[Default Applications]\n[Added Associations]\n", {}, "", false},
        {"the MIME database cannot be rebuilt", true,
         [](const UserFolders& f) {
             WriteMainProgramAssociation(f);
             WriteFile(f.Config(kMimeAppsList), kOurDefault);
         },
         "[Default Applications]\n", nullptr, {"data/" + std::string(kMimeTypeFile)}, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders f(c.makeFolders);
        c.arrange(f);
        const auto before = Snapshot(f.root.Path());

        CUnlinkerDlg dlg;
        Report report;
        {
            TempFolder emptyPath;
            std::optional<ScopedEnv> noTools;
            if (c.withoutMimeTool) noTools.emplace("PATH", emptyPath.Path().string());
            report = ClickRemove(dlg, c.left.empty() ? QString() : QStringLiteral("UnlinkerWarning.png"));
        }

        ASSERT_TRUE(report.shown);
        EXPECT_EQ(report.caption, "文件关联");
        EXPECT_EQ(report.buttons, QStringList{QStringLiteral("确定")}) << "no English OK";
        if (c.left.empty()) {
            EXPECT_EQ(report.icon, QMessageBox::Information);
            EXPECT_EQ(report.text, "成功取消文件关联");
        } else {
            QString expected = QStringLiteral("以下文件未能删除：");
            for (const std::string& rel : c.left) expected += "\n" + QString::fromStdString((f.root / rel).string());
            EXPECT_EQ(report.icon, QMessageBox::Warning);
            EXPECT_EQ(report.text, expected);
        }
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());

        const auto after = Snapshot(f.root.Path());
        if (c.untouched) {
            EXPECT_EQ(after, before);
        }
        for (std::string_view ours : kOurFiles) {
            const std::string rel = "data/" + std::string(ours);
            const bool expectedLeft = std::find(c.left.begin(), c.left.end(), rel) != c.left.end();
            EXPECT_EQ(after.contains(rel), expectedLeft) << rel;
        }
        for (const auto& [rel, entry] : before) {
            if (IsOurs(rel) || MayChange(rel)) continue;
            ASSERT_TRUE(after.contains(rel)) << rel;
            EXPECT_EQ(after.at(rel).bytes, entry.bytes) << rel;
        }
        if (before.contains("data/mime/text/x-example-notes.xml")) {  // the rebuild kept the other type
            EXPECT_TRUE(after.contains("data/mime/text/x-example-notes.xml"));
        }
        const auto textOf = [&after](const std::string& rel) -> std::optional<std::string> {
            if (!after.contains(rel)) return std::nullopt;
            return after.at(rel).bytes;
        };
        const auto expectedText = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
        EXPECT_EQ(textOf("config/" + std::string(kMimeAppsList)), expectedText(c.mimeAppsAfter));
        EXPECT_EQ(textOf("data/" + std::string(kLegacyMimeAppsList)), expectedText(c.legacyAfter));
        EXPECT_EQ(GioDefault(kMimeType), c.gioDefault);
    }
}

// The window as it opens, through the application object: caption, one default button, the
// program's icon; its close box ends the program and removes nothing.
TEST(CUnlinkerApp, CloseBoxEndsTheProgramAndRemovesNothing) {
    UserFolders f;
    WriteMainProgramAssociation(f);
    WriteFile(f.Config(kMimeAppsList), kOurDefault);
    const auto before = Snapshot(f.root.Path());

    bool seen = false;
    auto closeIt = AnswerNextModal<CUnlinkerDlg>([&seen](CUnlinkerDlg* dlg) {
        seen = true;
        EXPECT_EQ(dlg->windowTitle(), "取消文件关联");
        const auto buttons = dlg->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), "取消.kvan文件关联");
        EXPECT_TRUE(buttons[0]->isDefault());
        EXPECT_TRUE(dlg->rect().contains(buttons[0]->geometry()));  // the whole text shows
        EXPECT_GE(buttons[0]->width(), buttons[0]->sizeHint().width());
        EXPECT_FALSE(dlg->windowIcon().isNull());
        EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(SaveScreenshot(*dlg, QStringLiteral("CUnlinkerDlg.png")));
        dlg->close();  // what the close box does
    });
    EXPECT_EQ(CUnlinkerApp().InitInstance(), 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(Snapshot(f.root.Path()), before);
}

// A right click opens the context menu with the about entry; the entry opens the about box, and
// "确定" closes it with the main window still open.
TEST(CUnlinkerDlg, ContextMenuOpensTheAboutBox) {
    CUnlinkerDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));

    QStringList entries;
    QStringList aboutLabels;
    QString aboutTitle;
    bool aboutIcon = false;
    auto answerAbout = AnswerNextModal<CAboutDlg>([&](CAboutDlg* about) {
        aboutTitle = about->windowTitle();
        for (const QLabel* l : about->findChildren<QLabel*>()) {
            if (!l->pixmap().isNull()) aboutIcon = true;
            else aboutLabels << l->text();
        }
        EXPECT_TRUE(SaveScreenshot(*about, QStringLiteral("CAboutDlg.png")));
        ClickButton(*about, QStringLiteral("确定"));
    });
    QTimer pickEntry;
    pickEntry.setInterval(10);
    QObject::connect(&pickEntry, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        pickEntry.stop();
        for (const QAction* a : menu->actions()) entries << a->text();
        EXPECT_TRUE(SaveScreenshot(*menu, QStringLiteral("CUnlinkerDlgMenu.png")));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().value(0)).center());
    });
    pickEntry.start();
    const QPoint at(10, 10);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
    QApplication::sendEvent(&dlg, &rightClick);
    Settle();

    EXPECT_EQ(entries, QStringList{QStringLiteral("关于 Unlinker(&A)...")});
    EXPECT_EQ(aboutTitle, "关于 Unlinker");
    EXPECT_EQ(aboutLabels, QStringList{QStringLiteral("Unlinker，版本 1.0")});
    EXPECT_TRUE(aboutIcon);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// build/Unlinker as a shell starts it under a file-size limit, the signal of a write past the
// limit at its default action: the program ignores that signal from its start, so that a list it
// rewrites past the limit stays as it was and the program lives to say so.
TEST(CUnlinkerApp, StartsToMeetAFileSizeLimitAsAFailedWrite) {
    // The test program's private XDG folders, which it passes on.
    const LimitedStart start{KORVANE_UNLINKER, {}, 100, {"QT_QPA_PLATFORM=offscreen"}};
    const pid_t pid = StartUnderFileSizeLimit(start);
    ASSERT_GT(pid, 0);
    // Its first step, seen once the program runs (the window then waits for a click, and the
    // program is ended).
    std::optional<bool> ignores;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(RunsProgram(pid, KORVANE_UNLINKER) && (ignores = IgnoresFileSizeSignal(pid)) == true) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ignores, true);
    EXPECT_FALSE(WaitForEnd(pid, 0).has_value()) << "the program ended";
}
