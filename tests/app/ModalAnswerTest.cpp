// The answering helpers of the window tests never let a step wait on a modal window that nothing
// answers: each is closed after a short grace and fails the test by name, well inside ctest's
// timeout, whichever helper is answering.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "FrameTestSupport.h"

namespace {

// A step that shows a message box titled `title`; what exec() returned.
int ExecStrayBox(const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("stray"), QMessageBox::Ok);
    return box.exec();
}

// A step that shows a dialog of another kind.
int ExecStrayDialog(const QString& title) {
    QDialog dialog;
    dialog.setWindowTitle(title);
    return dialog.exec();
}

// The test's own last resort: a modal window still standing after 4 s is closed without a word,
// so a guard that failed to close it fails the test (no failure where one was expected, the
// time) rather than hanging it until ctest's timeout.
class ModalBackstop {
public:
    ModalBackstop() {
        m_timer.setInterval(4000);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// A guard closes a window after a fifth of a second; a few seconds allow for a loaded machine.
constexpr qint64 kClosedWithinMs = 3000;

}  // namespace

// Another window shown before the helper's own, or one the step opens after its own was
// answered.
TEST(AnswerNextModal, AWindowNothingAnswersIsClosedAndFailsTheTest) {
    ModalBackstop backstop;
    QElapsedTimer clock;
    clock.start();
    {
        auto answer = AnswerNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        EXPECT_NONFATAL_FAILURE(ExecStrayBox(QStringLiteral("before")), "a modal window that nothing answers");
    }
    {
        auto answer = AnswerNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        EXPECT_EQ(ExecStrayBox(QStringLiteral("answered")), QMessageBox::Ok);
        EXPECT_NONFATAL_FAILURE(ExecStrayBox(QStringLiteral("after")), "\"after\"");
    }
    EXPECT_LT(clock.elapsed(), kClosedWithinMs);
}

// The close tests' sequence of boxes: a window of another kind while it waits, and a box after
// its last answer.
TEST(AnswerBoxes, AStrayWindowIsClosedAndFailsTheTestWithinSeconds) {
    ModalBackstop backstop;
    QElapsedTimer clock;
    clock.start();
    QStringList texts;
    auto answers = AnswerBoxes({QMessageBox::Ok, QMessageBox::Ok}, texts);
    EXPECT_NONFATAL_FAILURE(ExecStrayDialog(QStringLiteral("another kind")),
                            "a modal window that nothing answers: QDialog \"another kind\"");
    EXPECT_EQ(ExecStrayBox(QStringLiteral("first")), QMessageBox::Ok);
    EXPECT_EQ(ExecStrayBox(QStringLiteral("second")), QMessageBox::Ok);
    EXPECT_NONFATAL_FAILURE(ExecStrayBox(QStringLiteral("one more")), "QMessageBox \"one more\": stray");
    EXPECT_LT(clock.elapsed(), kClosedWithinMs);
    EXPECT_EQ(texts, QStringList({QStringLiteral("stray"), QStringLiteral("stray")}));
}

// An answer that leaves its box open, before further answers are due: the box is not answered
// again, it is closed, and the next box gets the next answer.
TEST(AnswerBoxesBy, ABoxItsAnswerLeftOpenIsClosedAndFailsTheTest) {
    ModalBackstop backstop;
    QElapsedTimer clock;
    clock.start();
    int secondAnswers = 0;
    auto answers = AnswerBoxesBy({[](QMessageBox*) {},
                                  [&secondAnswers](QMessageBox* box) {
                                      ++secondAnswers;
                                      box->button(QMessageBox::Ok)->click();
                                  }});
    EXPECT_NONFATAL_FAILURE(ExecStrayBox(QStringLiteral("left open")), "the answer to QMessageBox left it open");
    EXPECT_EQ(secondAnswers, 0);
    EXPECT_EQ(ExecStrayBox(QStringLiteral("next")), QMessageBox::Ok);
    EXPECT_EQ(secondAnswers, 1);
    EXPECT_LT(clock.elapsed(), kClosedWithinMs);
}

// The helper that answers every box for as long as it lives, as the dialog tests' answerers use
// it: every box answered, a window of another kind closed.
TEST(AnswerEveryBox, AnswersEachBoxAndClosesAnyOtherWindow) {
    ModalBackstop backstop;
    QElapsedTimer clock;
    clock.start();
    QStringList titles;
    auto answers = AnswerEveryBox([&titles](QMessageBox* box) {
        titles << box->windowTitle();
        box->accept();
    });
    for (const QString& title : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        ExecStrayBox(title);
    EXPECT_EQ(titles, QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_NONFATAL_FAILURE(ExecStrayDialog(QStringLiteral("another kind")), "QDialog \"another kind\"");
    EXPECT_LT(clock.elapsed(), kClosedWithinMs);
}
