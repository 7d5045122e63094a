/*
 * Builds the application menu as a popup frame and answers its keys. The constructor lays out the
 * left column from AppMenu(), the recent column's heading and the foot item once; SetRecent
 * rebuilds only the recent buttons, and Popup calls it before each showing. Every item is a
 * CBarButton whose click runs the command from `actionFor`, and that click hides this popup first.
 * keyPressEvent walks Items() and RecentItems(), so the keyboard reaches whatever the last
 * SetRecent put in.
 */
#include "app/CAppMenu.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/CBarButton.h"
#include "app/CommandIcons.h"
#include "app/CommandTable.h"

namespace {

// The letter after "&" in a menu text, upper case; none when the text has no mnemonic.
QChar MnemonicOf(const QString& text) {
    // Steps by two past each "&" so an escaped "&&" is skipped: "&1 a.kvan" gives '1', "新建(&N)"
    // gives 'N', "A&&B" gives none, and a "&" at the very end gives none.
    for (qsizetype i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2)) {
        if (text[i + 1] != '&') return text[i + 1].toUpper();
    }
    return QChar();
}

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

CAppMenu::CAppMenu(const std::function<QAction*(int)>& actionFor, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_actionFor(actionFor) {
    setObjectName(QStringLiteral("AppMenu"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    const AppMenuLayout& layout = AppMenu();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    for (const AppMenuItem& item : layout.items) {
        // An id of 0 in the layout marks a separator line, not a command.
        if (item.id == 0) {
            left->addWidget(Separator(this));
            continue;
        }
        auto* button = new CBarButton(m_actionFor(item.id), item.text, ButtonSize::Small, this, true);
        button->setIconSize(QSize(kLargeIconSize, kLargeIconSize));
        button->setMinimumHeight(kLargeIconSize + 8);
        left->addWidget(button, 0, Qt::AlignLeft);
        m_items.append(button);
        // The item with a sub-list becomes the print item; if several had one, the last would win.
        if (!item.subItems.empty()) {
            m_printItem = button;
            m_printMenu = new QMenu(button);
            auto* heading = new QLabel(item.subLabel, m_printMenu);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setContentsMargins(8, 4, 8, 4);
            auto* headingAction = new QWidgetAction(m_printMenu);
            headingAction->setDefaultWidget(heading);
            m_printMenu->addAction(headingAction);
            for (const AppMenuItem& sub : item.subItems) {
                QAction* command = m_actionFor(sub.id);
                QAction* entry = m_printMenu->addAction(CommandIcon(sub.id), sub.text);
                entry->setData(sub.id);
                // The entries are refreshed from their commands each time the drop-down opens,
                // because they are plain menu actions and do not follow the commands' state; a
                // null command leaves its entry disabled.
                connect(m_printMenu, &QMenu::aboutToShow, entry, [entry, command] {
                    entry->setEnabled(command && command->isEnabled());
                });
                connect(entry, &QAction::triggered, this, [this, command] {
                    hide();
                    if (command && command->isEnabled()) command->trigger();
                });
            }
            button->setMenu(m_printMenu);
            // MenuButtonPopup: the button's main part runs its own command and only its arrow
            // opens the drop-down.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    left->addStretch(1);
    grid->addLayout(left, 0, 0);

    auto* right = new QWidget(this);
    right->setFixedWidth(layout.recentWidth);
    m_recentColumn = new QVBoxLayout(right);
    m_recentColumn->setContentsMargins(6, 0, 0, 0);
    m_recentColumn->setSpacing(1);
    m_recentLabel = new QLabel(layout.recentLabel, right);
    QFont bold = m_recentLabel->font();
    bold.setBold(true);
    m_recentLabel->setFont(bold);
    m_recentColumn->addWidget(m_recentLabel);
    m_recentColumn->addWidget(Separator(right));
    // The column is heading (index 0), line (1), stretch (2); SetRecent inserts its buttons from
    // index 2 on, so they sit above the stretch.
    m_recentColumn->addStretch(1);
    grid->addWidget(right, 0, 1);

    auto* exit = new CBarButton(m_actionFor(layout.bottomItem.id), layout.bottomItem.text, ButtonSize::Small, this, true);
    grid->addWidget(Separator(this), 1, 0, 1, 2);
    grid->addWidget(exit, 2, 1, Qt::AlignRight);
    // Appended last, so the foot item ends Items() and is the last one the letter keys try.
    m_items.append(exit);
}

void CAppMenu::SetRecent(const QStringList& recentTexts, const QStringList& recentPaths) {
    for (CBarButton* b : m_recentItems) {
        m_recentColumn->removeWidget(b);
        delete b;
    }
    m_recentItems.clear();
    // At most ID_FILE_MRU_FILE6 - ID_FILE_MRU_FILE1 + 1 buttons, each on the command
    // ID_FILE_MRU_FILE1 + i; extra texts are ignored, and a text without a path gets an empty tip.
    for (int i = 0; i < recentTexts.size() && i <= ID_FILE_MRU_FILE6 - ID_FILE_MRU_FILE1; ++i) {
        auto* b = new CBarButton(m_actionFor(ID_FILE_MRU_FILE1 + i), recentTexts[i], ButtonSize::Small,
                                 m_recentLabel->parentWidget(), true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setToolTip(i < recentPaths.size() ? recentPaths[i] : QString());
        b->setMaximumWidth(AppMenu().recentWidth - 8);
        // Below the heading and its line, above the stretch.
        m_recentColumn->insertWidget(2 + i, b, 0, Qt::AlignLeft);
        m_recentItems.append(b);
    }
}

void CAppMenu::Popup(const QPoint& globalPos, const QStringList& recentTexts, const QStringList& recentPaths) {
    SetRecent(recentTexts, recentPaths);
    // The size is fitted to the new recent rows before moving, so the popup is neither cut short
    // nor left with empty room.
    adjustSize();
    move(globalPos);
    show();
    // The first item takes the focus so the arrow keys and Enter work at once.
    if (!m_items.isEmpty()) m_items.first()->setFocus(Qt::PopupFocusReason);
}

void CAppMenu::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        hide();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Moves the focus among the focus-taking buttons, which are the menu items, including the
        // recent ones.
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QToolButton*>(focusWidget())) b->click();
        return;
    }
    const QString typed = event->text().toUpper();
    if (typed.size() == 1) {
        const QChar c = typed[0];
        const AppMenuLayout& layout = AppMenu();
        for (size_t i = 0; i < layout.items.size(); ++i) {
            const AppMenuItem& item = layout.items[i];
            if (item.id == 0) continue;
            // Checked first: a match on any non-separator item's menu key tip opens the print
            // drop-down, before any button is tried.
            if (!item.menuKeyTip.isEmpty() && item.menuKeyTip[0] == c && m_printItem) {
                m_printItem->showMenu();
                return;
            }
        }
        // Then the left column and foot item in order: the first whose underlined letter or layout
        // key tip matches is clicked; an item whose command id is not in the layout has no key
        // tip.
        for (CBarButton* b : m_items) {
            const auto it = std::find_if(layout.items.begin(), layout.items.end(),
                                         [b](const AppMenuItem& item) { return item.id == b->CommandId(); });
            const QString keyTip = it != layout.items.end() ? it->keyTip : QString();
            if (MnemonicOf(b->text()) == c || (!keyTip.isEmpty() && keyTip[0] == c)) {
                b->click();
                return;
            }
        }
        for (CBarButton* b : m_recentItems) {
            if (MnemonicOf(b->text()) == c) {
                b->click();
                return;
            }
        }
    }
    // A key that matched nothing goes on to the frame's own handling.
    QFrame::keyPressEvent(event);
}
