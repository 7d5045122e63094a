// Messages between the windows of the program, as posted Qt events that keep the numbers the
// program has always used for them, so a log or a debugger shows the familiar type.
//
//     WM_UPDATE_PANES   1225  the view refills the project tree and the output pane from its
//                             document (after an edit, at the start and end of a calculation,
//                             and when its document window becomes active)
//     WM_CALC_PROGRESS  1226  wParam trials done, lParam trials in all (> 0)
//     WM_SELECT_SLICE   1227  wParam the slice row the output pane selects and reveals
//
// They are always posted (QCoreApplication::postEvent), never sent: a calculation worker posts
// from its own thread, and the UI thread handles them in order.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

inline constexpr QEvent::Type WM_UPDATE_PANES = static_cast<QEvent::Type>(1225);
inline constexpr QEvent::Type WM_CALC_PROGRESS = static_cast<QEvent::Type>(1226);
inline constexpr QEvent::Type WM_SELECT_SLICE = static_cast<QEvent::Type>(1227);

// One of the messages above with its two parameters.
class CAppMessage : public QEvent {
public:
    CAppMessage(QEvent::Type type, long long wParam = 0, long long lParam = 0)
        : QEvent(type), m_wParam(wParam), m_lParam(lParam) {}

    long long WParam() const { return m_wParam; }
    long long LParam() const { return m_lParam; }

private:
    long long m_wParam;
    long long m_lParam;
};

// Posts the message to `receiver`; safe from any thread while the receiver lives.
inline void PostAppMessage(QObject* receiver, QEvent::Type type, long long wParam = 0, long long lParam = 0) {
    QCoreApplication::postEvent(receiver, new CAppMessage(type, wParam, lParam));
}
