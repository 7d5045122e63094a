// Helpers the desktop program's tests share: driving tables with the mouse, answering modal
// dialogs that a tested step opens, and where screenshots go.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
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
