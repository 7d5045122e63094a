// Helpers the tests of the desktop programs share: buttons found by their texts, driving tables
// with the mouse, answering modal dialogs that a tested step opens, showing a dialog, and
// screenshots saved beside the test program.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <ostream>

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

// Runs `answer` on the next modal window of type T once it is shown, polling from inside the
// modal loop that the tested step runs. Gives up after 5 s (the test then fails on what it
// expected the answer to do). Keep the returned object alive until the step has returned.
template <class T>
std::unique_ptr<QTimer> AnswerNextModal(std::function<void(T*)> answer) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, tries, answer] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            t->stop();
            answer(modal);
        } else if (++*tries > 500) {
            t->stop();
        }
    });
    timer->start();
    return timer;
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
