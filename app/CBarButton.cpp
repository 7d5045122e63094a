/*
 * Makes one command button that follows its action. The constructor takes the command id from the
 * action's data, picks the large or small look, and connects the click to RunCommand and the
 * action's changes to SyncFromAction. SyncFromAction copies enabled and checked state; RunCommand
 * closes an enclosing popup and then triggers the action if it is enabled.
 */
#include "app/CBarButton.h"

#include <QAction>

#include <algorithm>

#include "app/CommandIcons.h"

CBarButton::CBarButton(QAction* action, const QString& text, ButtonSize size, QWidget* parent, bool menuItem)
    : QToolButton(parent), m_action(action), m_id(action ? action->data().toInt() : 0), m_menuItem(menuItem) {
    setText(text);
    setProperty("commandId", m_id);
    setAutoRaise(true);
    setFocusPolicy(menuItem ? Qt::StrongFocus : Qt::NoFocus);
    setIcon(CommandIcon(m_id));
    if (size == ButtonSize::Large) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(kLargeIconSize, kLargeIconSize));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(kSmallIconSize, kSmallIconSize));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    setToolTip(CommandToolTip(m_id, text));
    if (m_action) {
        connect(this, &QToolButton::clicked, this, &CBarButton::RunCommand);
        connect(m_action.data(), &QAction::changed, this, &CBarButton::SyncFromAction);
    }
    SyncFromAction();
}

QSize CBarButton::sizeHint() const {
    const QSize styled = QToolButton::sizeHint();
    if (menu() || m_menuItem) return styled;  // the style knows the arrow's room; menus are not crowded
    constexpr int kSidePadding = 4;  // pixels each side of the widest part
    constexpr int kIconTextGap = 4;
    // "&" is removed so the mnemonic marker takes no width.
    const int textWidth = fontMetrics().horizontalAdvance(QString(text()).remove('&'));
    int width = styled.width();
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        width = std::max(iconSize().width(), textWidth) + 2 * kSidePadding;
    else if (toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        width = iconSize().width() + kIconTextGap + textWidth + 2 * kSidePadding;
    // The result is never wider than the style's: a large button with a 32-pixel icon and 50-pixel
    // text asks max(32, 50) + 8 = 58 pixels; a small one asks 16 + 4 + text + 8.
    return QSize(std::min(width, styled.width()), styled.height());
}

void CBarButton::SyncFromAction() {
    // The pointer reads null once the action is destroyed, and the button then turns disabled.
    if (!m_action) {
        setEnabled(false);
        return;
    }
    setEnabled(m_action->isEnabled());
    setCheckable(m_action->isCheckable());
    if (m_action->isCheckable()) setChecked(m_action->isChecked());
}

void CBarButton::RunCommand() {
    // A button in a popup (the application menu) closes it first, so a dialog the command opens
    // is not fighting the popup for the keyboard and the mouse.
    if (QWidget* top = window(); top && (top->windowType() == Qt::Popup)) top->hide();
    if (m_action && m_action->isEnabled()) m_action->trigger();
}
