// Helpers the tests of the desktop programs share: buttons found by their texts, driving tables
// with the mouse, answering modal dialogs that a tested step opens (a file dialog among them),
// showing a dialog, screenshots saved beside the test program, and a test's steps run in a
// bounded child process.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A PNG beside the test program (the build folder), for a person to look at.
inline QString ScreenshotPath(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

inline void ClickCell(QAbstractItemView& view, int row, int column,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect cell = view.visualRect(view.model()->index(row, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Turns the mouse wheel over a point of a widget. The window system's wheel events travel up to
// the parents while a widget leaves them unaccepted; an event sent by a program does not, so this
// passes it on the same way.
inline void WheelOver(QWidget* widget, QPoint at, int angle) {
    const QPoint global = widget->mapToGlobal(at);
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QWheelEvent wheel(w->mapFromGlobal(global), global, QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted() || w->isWindow()) break;
    }
}

// Lets deleteLater and queued calls run.
inline void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

namespace modal_answer {

// How long a modal window that no helper answers may stay in front, in the helpers' 10 ms ticks,
// before a guard closes it and fails the test: long enough for a test's own answering timer
// (they poll every 10 to 50 ms) to take it first.
inline constexpr int kGraceTicks = 20;
// How long a helper waits for a window to answer before it gives up, in its 10 ms ticks (the
// test then fails on what it expected the answer to do).
inline constexpr int kGiveUpTicks = 500;

// One helper's part: the windows it waits for, then the one it is answering or answered last.
struct Watch {
    enum class Phase { Waiting, Answering, Answered, Over };
    Phase phase = Phase::Waiting;
    std::function<bool(QWidget*)> takes;
    const char* type = "";
    QPointer<QWidget> window;      // the window it took last
    QPointer<QWidget> unanswered;  // the window its guard is timing, and for how many ticks
    int ticks = 0;

    // True for a window this helper answers now or will answer: one it is answering, or, while
    // it waits, one of its kind other than the window it answered last (an answer that left its
    // window open does not get another go at it).
    bool Answers(QWidget* w) const {
        if (phase == Phase::Answering) return w == window;
        return phase == Phase::Waiting && w != window && takes(w);
    }
};

// The watches of every helper alive, so that a guard can tell a window that a helper answers,
// or will answer, from one that nothing answers.
inline std::vector<std::shared_ptr<Watch>>& Watches() {
    static std::vector<std::shared_ptr<Watch>> watches;
    return watches;
}

inline bool SomeHelperAnswers(QWidget* w) {
    for (const std::shared_ptr<Watch>& x : Watches())
        if (x->Answers(w)) return true;
    return false;
}

// The window's class, its title and, for a message box, its text.
inline std::string Describe(QWidget* w) {
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->windowTitle().isEmpty()) d += QStringLiteral(" \"%1\"").arg(w->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(w)) d += QStringLiteral(": ") + box->text();
    return d.toStdString();
}

// One tick of a guard: the active modal window, while no helper answers it, is timed; once it
// has stood for kGraceTicks ticks it is closed and the test fails, naming it.
inline void GuardTick(Watch& w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || SomeHelperAnswers(modal)) {
        w.unanswered = nullptr;
        w.ticks = 0;
        return;
    }
    if (modal != w.unanswered) {
        w.unanswered = modal;
        w.ticks = 0;
    }
    if (++w.ticks < kGraceTicks) return;
    if (modal == w.window)
        ADD_FAILURE() << "the answer to " << w.type << " left it open: " << Describe(modal);
    else
        ADD_FAILURE() << "while answering " << w.type << ", a modal window that nothing answers: " << Describe(modal);
    w.unanswered = nullptr;
    w.ticks = 0;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
}

// Registers a watch for `timer`'s helper, taking the windows `takes` accepts, and starts its guard,
// a child of `timer`: both end with the timer.
inline std::shared_ptr<Watch> GuardedWatch(QTimer* timer, std::function<bool(QWidget*)> takes, const char* type) {
    auto watch = std::make_shared<Watch>();
    watch->takes = std::move(takes);
    watch->type = type;
    Watches().push_back(watch);
    QObject::connect(timer, &QObject::destroyed, [watch] { std::erase(Watches(), watch); });
    // A timer of its own: the helper's does not fire again while its answer runs.
    auto* guard = new QTimer(timer);
    guard->setInterval(10);
    QObject::connect(guard, &QTimer::timeout, guard, [watch] { GuardTick(*watch); });
    guard->start();
    return watch;
}

// Whether a helper stops after its last step or answers every further window with it.
enum class Then { Stop, AnswerEveryOne };

// The one answering helper under all the others: answers the modal windows `takes` accepts in
// turn, each by the next of `steps`, polling every 10 ms from inside the modal loops the tested
// step runs. After the last step it stops (Then::Stop; it gives up after kGiveUpTicks without a
// window to answer) or answers every further such window with that step for as long as it
// lives (Then::AnswerEveryOne). Keep the returned object alive until the tested step has
// returned.
//
// For as long as it lives it also keeps the step from waiting for ever: a modal window that no
// helper answers, be it another window shown before its own, one an answer opened without
// meaning to, one the step opens after the last answer, or a window its answer left open, is
// closed after a short grace and the test fails, naming it.
inline std::unique_ptr<QTimer> AnswerInTurn(std::function<bool(QWidget*)> takes, const char* type,
                                            std::vector<std::function<void(QWidget*)>> steps, Then then) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    auto watch = GuardedWatch(t, std::move(takes), type);
    if (steps.empty()) {
        watch->phase = Watch::Phase::Answered;  // a guard alone
        return timer;
    }
    auto next = std::make_shared<size_t>(0);
    auto idle = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, t, [t, watch, next, idle, steps = std::move(steps), then] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && watch->Answers(modal)) {
            *idle = 0;
            const size_t step = std::min(*next, steps.size() - 1);
            ++*next;
            const bool last = then == Then::Stop && *next == steps.size();
            if (last) t->stop();
            watch->phase = Watch::Phase::Answering;
            watch->window = modal;
            steps[step](modal);
            watch->phase = last ? Watch::Phase::Answered : Watch::Phase::Waiting;
        } else if (then == Then::Stop && ++*idle > kGiveUpTicks) {
            t->stop();
            watch->phase = Watch::Phase::Over;
        }
    });
    timer->start();
    return timer;
}

}  // namespace modal_answer

// Runs `answer` on the next modal window of type T once it is shown (modal_answer::AnswerInTurn,
// with its guard for as long as the returned object lives).
template <class T>
std::unique_ptr<QTimer> AnswerNextModal(std::function<void(T*)> answer) {
    return modal_answer::AnswerInTurn([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                                      T::staticMetaObject.className(),
                                      {[answer = std::move(answer)](QWidget* w) { answer(qobject_cast<T*>(w)); }},
                                      modal_answer::Then::Stop);
}

// Answers the next message boxes in turn, each by its own step (modal_answer::AnswerInTurn).
inline std::unique_ptr<QTimer> AnswerBoxesBy(std::vector<std::function<void(QMessageBox*)>> steps) {
    std::vector<std::function<void(QWidget*)>> each;
    for (std::function<void(QMessageBox*)>& step : steps)
        each.push_back([step = std::move(step)](QWidget* w) { step(qobject_cast<QMessageBox*>(w)); });
    return modal_answer::AnswerInTurn([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                                      "QMessageBox", std::move(each), modal_answer::Then::Stop);
}

// Answers every message box shown while it lives with `answer` (modal_answer::AnswerInTurn); a
// modal window of another kind is closed by its guard and fails the test.
inline std::unique_ptr<QTimer> AnswerEveryBox(std::function<void(QMessageBox*)> answer) {
    return modal_answer::AnswerInTurn(
        [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }, "every QMessageBox",
        {[answer = std::move(answer)](QWidget* w) { answer(qobject_cast<QMessageBox*>(w)); }},
        modal_answer::Then::AnswerEveryOne);
}

// Puts `name` into a file dialog's name field, a path with its folder shown, and nothing else
// selected. The field takes the focus when the dialog is activated, and selectFile() leaves a
// focused field as it is: the focus is taken from it first, or whether the name arrives would
// depend on whether the activation came before the answer. A path the dialog would not give
// back as its choice fails the test (false).
inline bool PutFileName(QFileDialog& dialog, const QString& name) {
    if (QWidget* focused = QApplication::focusWidget(); focused && dialog.isAncestorOf(focused))
        focused->clearFocus();
    dialog.selectFile(name);
    if (QFileInfo(name).isAbsolute() && dialog.selectedFiles() != QStringList{QDir::cleanPath(name)}) {
        ADD_FAILURE() << "the file dialog gives " << dialog.selectedFiles().join(QLatin1Char(' ')).toStdString()
                      << " for " << name.toStdString();
        return false;
    }
    return true;
}

// Takes `name` in a file dialog and closes it as accepted: the caller gets what the dialog makes
// of the name (its folder, its default suffix). Not the dialog's accept(), which checks the name
// first and may open a box of its own (whether to replace a file, a file not found); not Enter
// in the name field, which the field's completer takes once its list has popped up with the
// folder's listing. So the name must be one those checks would pass.
inline void ChooseInFileDialog(QFileDialog& dialog, const QString& name) {
    // done() is public on QDialog only; the call still reaches the file dialog's own.
    if (PutFileName(dialog, name)) static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    else dialog.reject();
}

// The dialog's push button with this text; null (and a test failure) when there is none.
inline QPushButton* FindButton(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

inline void ClickButton(QWidget& dialog, const QString& text) {
    if (QPushButton* b = FindButton(dialog, text)) QTest::mouseClick(b, Qt::LeftButton);
    Settle();
}

// Shows the dialog as exec() would and waits until it is on the screen.
inline bool ShowDialog(QDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return false;
    QApplication::setActiveWindow(&dialog);
    return true;
}

inline bool SaveScreenshot(QWidget& widget, const QString& name) {
    return widget.grab().toImage().save(ScreenshotPath(name));
}

// The address space this process holds now (VmSize): a bound for a child of RunBounded is set
// beyond it.
inline rlim_t AddressSpaceNow() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

// Steps that could crash the program (a stack overflow) or take all memory, run as the statement
// of a death test so that they take down a child, never the test program:
//     EXPECT_EXIT(RunBounded(3ull << 30, 120, [&] { ... }), ::testing::ExitedWithCode(0), "");
// after GTEST_FLAG_SET(death_test_style, "threadsafe") (the child is a fresh start of the test
// program run up to here, not a fork of one with Qt's threads). The child may use `bytes` of
// address space and `seconds` of time; it ends with 0 when the steps raised no failure, with 1
// when they did (their messages are in its output), and by a signal when it crashed, ran out of
// time (SIGALRM) or met the bound.
[[noreturn]] inline void RunBounded(rlim_t bytes, unsigned seconds, const std::function<void()>& steps) {
    const rlimit space{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &space) != 0) ADD_FAILURE() << "the address space cannot be bounded";
    ::alarm(seconds);
    steps();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}

// As RunBounded, but `seconds` counts the processor time the child spends from here on (SIGXCPU
// past it), and the clock may run four times as long, for steps stuck waiting. For steps that
// only compute, whose cost is what the test is about: other tests busy on the same machine slow
// the clock, not the count of processor time.
[[noreturn]] inline void RunProcessorBounded(rlim_t bytes, unsigned seconds, const std::function<void()>& steps) {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec) + rlim_t(used.ru_stime.tv_sec) + 1;
    const rlimit cpu{spent + seconds, spent + seconds + 1};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0) ADD_FAILURE() << "the processor time cannot be bounded";
    RunBounded(bytes, 4 * seconds, steps);
}
