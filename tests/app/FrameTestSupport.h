// The desktop program started as a user starts it, for the window's tests: a fresh settings
// folder (a first start unless the test stores values before), a private desktop folder, a fixed
// clock, web addresses on a closed loopback port, and after each test the application palette of
// before (the looks change it for the whole process).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QMdiArea>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QTabBar>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "AppTestSupport.h"
#include "LoopbackHttpServer.h"
#include "WebTestSupport.h"
#include "app/AppMessages.h"
#include "app/CChildFrame.h"
#include "app/CCommandTarget.h"
#include "app/CKorvaneApp.h"
#include "app/CMainFrame.h"
#include "tests/TempFolder.h"

// The day the tests' clock shows: 8 March 2026, 09:05.
inline QDateTime TestNow() {
    return QDateTime(QDate(2026, 3, 8), QTime(9, 5));
}

// What a message box said, and that one came.
struct SeenBox {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with `button` and records it.
inline std::unique_ptr<QTimer> AnswerBox(SeenBox& seen, QMessageBox::StandardButton button = QMessageBox::Ok) {
    return AnswerNextModal<QMessageBox>([&seen, button](QMessageBox* m) {
        seen = {true, m->windowTitle(), m->text(), m->icon()};
        if (QAbstractButton* b = m->button(button)) b->click();
        else m->reject();
    });
}

// Answers the next message boxes in turn with `buttons`, recording each text in `texts`
// (AnswerBoxesBy: gives up after 5 s without a box; a modal window that none of them answers is
// closed and fails the test).
inline std::unique_ptr<QTimer> AnswerBoxes(std::vector<QMessageBox::StandardButton> buttons, QStringList& texts) {
    std::vector<std::function<void(QMessageBox*)>> steps;
    for (const QMessageBox::StandardButton b : buttons)
        steps.push_back([b, &texts](QMessageBox* box) {
            texts << box->text();
            if (QAbstractButton* button = box->button(b)) button->click();
            else box->reject();
        });
    return AnswerBoxesBy(std::move(steps));
}

// A view for tests: records the commands it is given and the 1225 messages it receives, and
// claims the commands it is told to claim.
class RecordingView : public QWidget, public CCommandTarget {
public:
    explicit RecordingView(std::vector<int> claims = {}) : m_claims(std::move(claims)) {}

    bool OnUpdateCommand(CCmdUI& ui) override {
        return std::find(m_claims.begin(), m_claims.end(), ui.id) != m_claims.end();
    }
    void OnCommand(int id) override { commands.push_back(id); }

    std::vector<int> commands;
    int updatePanes = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == WM_UPDATE_PANES) {
            ++updatePanes;
            return true;
        }
        return QWidget::event(e);
    }

private:
    std::vector<int> m_claims;
};

class FrameTest : public ::testing::Test {
protected:
    FrameTest() : m_palette(QApplication::palette()) {
        // The start page and the about box ask a closed loopback port, never the real network.
        SetAllWebAddresses(ClosedLoopbackUrl());
    }

    ~FrameTest() override {
        app.reset();
        Settle();
        QApplication::setPalette(m_palette);
    }

    CFrameOptions Options() const {
        CFrameOptions options;
        options.now = TestNow;
        options.desktopFolder = QString::fromStdString(desktop.Path().string());
        options.programPath = QStringLiteral("/opt/Korvane/Korvane");
        return options;
    }

    // Starts the program with `args` (without its name), from `workingFolder` (default: the
    // temporary desktop folder).
    CKorvaneApp& Start(const QStringList& args = {}, const QString& workingFolder = QString()) {
        app.reset();
        app = std::make_unique<CKorvaneApp>(Options());
        const QString folder = workingFolder.isEmpty() ? QString::fromStdString(desktop.Path().string()) : workingFolder;
        EXPECT_TRUE(app->InitInstance(args, folder));
        Settle();
        return *app;
    }

    // Closes the running program as its window's close button does.
    void Quit() {
        if (app && app->GetMainWnd()) app->GetMainWnd()->close();
        Settle();
    }

    CMainFrame& Frame() { return *app->GetMainWnd(); }

    // A copy of the packed test section "two_soils.kvan" named `name` in a private folder, for
    // tests that change or save it.
    QString SectionCopy(const QString& name = QStringLiteral("two_soils.kvan")) {
        return CopyDocument(std::filesystem::path(KORVANE_TEST_SECTIONS_DIR) / "two_soils.kvan", name);
    }
    // A copy of the packed example `example` ("two_layer_slope.kvan") in the private folder.
    QString ExampleCopy(const QString& example) {
        return CopyDocument(std::filesystem::path(KORVANE_EXAMPLES_DIR) / example.toStdString(), example);
    }
    QString CopyDocument(const std::filesystem::path& source, const QString& name) {
        const std::filesystem::path target = documents / name.toStdString();
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        return QString::fromStdString(target.string());
    }

    // The tab texts in their order on the tab row.
    QStringList TabTexts() {
        QStringList texts;
        if (auto* tabs = Frame().MdiArea()->findChild<QTabBar*>())
            for (int i = 0; i < tabs->count(); ++i) texts.append(tabs->tabText(i));
        return texts;
    }

    QString ActiveTitle() {
        CChildFrame* child = Frame().ActiveChild();
        return child && child->GetDocument() ? child->GetDocument()->GetTitle() : QString();
    }

    ScopedSettingsFolder settings;
    TempFolder desktop{"korvane-desktop"};
    TempFolder documents{"korvane-documents"};
    std::unique_ptr<CKorvaneApp> app;

private:
    QPalette m_palette;
};
