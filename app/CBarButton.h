// A button of the command bar for one command. It runs the command's action and follows the
// action's state (enabled, checked), but keeps a text of its own: the same command is "新建(&N)"
// in the application menu and "新建" on its panel, and a panel may pad its texts ("锚    杆").
#pragma once

#include <QPointer>
#include <QToolButton>

#include "app/CommandTable.h"

class QAction;

class CBarButton : public QToolButton {
    Q_OBJECT
public:
    // Large: picture of 32 pixels above the text; small: 16 pixels beside it. The application
    // menu's items are small buttons with `menuItem` set: they take the keyboard focus, so the
    // arrow keys and Enter work in the open menu.
    CBarButton(QAction* action, const QString& text, ButtonSize size, QWidget* parent = nullptr, bool menuItem = false);

    int CommandId() const { return m_id; }
    // Narrower than the style's: a ribbon-like bar holds many buttons side by side.
    QSize sizeHint() const override;

private:
    void SyncFromAction();
    void RunCommand();

    QPointer<QAction> m_action;
    int m_id = 0;
    bool m_menuItem = false;
};
