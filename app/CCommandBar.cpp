/*
 * Builds the command bar once, from the command table's quick-access ids, the application menu
 * layout, the looks menu and the bar categories. Every button is built on the QAction that
 * actionFor returns for its id, so enabling and checking follow the actions. Tab i, stacked page i
 * and m_panels[i] are added together in one loop, which ShowCategory and Panels rely on. The stack
 * keeps one fixed height, the tallest page plus a visible horizontal scroll bar. An event filter
 * on each page's scroll bar recomputes that height whenever the bar appears or disappears.
 * SetAccent restyles the application button at any time.
 */
#include "app/CCommandBar.h"

#include <QAction>

#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CAppMenu.h"
#include "app/CBarButton.h"
#include "app/CBarPanel.h"
#include "app/CommandTable.h"

CCommandBar::CCommandBar(const std::function<QAction*(int)>& actionFor,
                         const std::function<std::pair<QStringList, QStringList>()>& recent, QWidget* parent)
    : QWidget(parent), m_recent(recent) {
    setObjectName(QStringLiteral("CommandBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);

    // Quick-access row.
    auto* quick = new QHBoxLayout;
    quick->setSpacing(0);
    for (int id : QuickAccessIds()) {
        if (id == ID_VIEW_ZOOMALL || id == ID_EDIT_UNDO) quick->addSpacing(8);  // files | view | edits
        auto* b = new CBarButton(actionFor(id), QuickAccessText(id), ButtonSize::Small, this);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_quickAccess.append(b);
        quick->addWidget(b);
    }
    quick->addStretch(1);
    column->addLayout(quick);

    // Tab row.
    const AppMenuLayout& appLayout = AppMenu();
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(4);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("AppButton"));
    m_appButton->setText(appLayout.caption);
    m_appButton->setToolTip(QStringLiteral("<b>%1 (Alt+%2)</b>").arg(appLayout.caption, appLayout.keyTip));
    m_appButton->setFocusPolicy(Qt::NoFocus);
    // Built once and kept; ShowAppMenu passes it fresh recent-document lists on each opening.
    m_appMenu = new CAppMenu(actionFor, this);
    connect(m_appButton, &QToolButton::clicked, this, &CCommandBar::ShowAppMenu);
    tabRow->addWidget(m_appButton);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("CategoryTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);

    const LookMenuLayout& looks = LookMenu();
    m_lookButton = new QToolButton(this);
    m_lookButton->setObjectName(QStringLiteral("LookButton"));
    m_lookButton->setText(looks.caption);
    m_lookButton->setToolTip(QStringLiteral("<b>%1 (Alt+%2)</b><br>选择界面的配色").arg(looks.caption, looks.keyTip));
    m_lookButton->setPopupMode(QToolButton::InstantPopup);
    m_lookButton->setAutoRaise(true);
    m_lookButton->setFocusPolicy(Qt::NoFocus);
    auto* lookMenu = new QMenu(m_lookButton);
    // The looks menu holds the same actions as the rest of the program, so their radio check marks
    // show here without extra code.
    for (const BarButton& look : looks.looks) lookMenu->addAction(actionFor(look.id));
    m_lookButton->setMenu(lookMenu);
    tabRow->addWidget(m_lookButton);
    m_aboutButton = new CBarButton(actionFor(looks.aboutId), QString(), ButtonSize::Small, this);
    m_aboutButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tabRow->addWidget(m_aboutButton);
    column->addLayout(tabRow);

    // Panels of each category, one page each; a page wider than the window scrolls.
    m_pages = new QStackedWidget(this);
    // One tab, one page and one panel list per category, in the same order, so a tab's index also
    // finds its page and its panels.
    for (const BarCategory& category : BarCategories()) {
        m_tabs->addTab(category.caption);
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(3);
        QList<CBarPanel*> panels;
        for (const BarPanel& panel : category.panels) {
            auto* p = new CBarPanel(panel, actionFor, page);
            panels.append(p);
            row->addWidget(p);
        }
        row->addStretch(1);
        m_panels.append(panels);
        // Made without a parent; addWidget on the stack below takes it over.
        auto* scroll = new QScrollArea;
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A horizontal bar appears only when the window is narrower than the page, and its show
        // and hide events reach eventFilter, which refits the height.
        scroll->horizontalScrollBar()->installEventFilter(this);
        m_pages->addWidget(scroll);
    }
    // With a fixed vertical policy the stack keeps the height FitPagesHeight sets instead of
    // stretching with the window.
    m_pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_pages);

    auto* altF = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
    connect(altF, &QShortcut::activated, this, &CCommandBar::ShowAppMenu);
    auto* altS = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    connect(altS, &QShortcut::activated, m_lookButton, &QToolButton::showMenu);
    auto* altA = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_A), this);
    connect(altA, &QShortcut::activated, m_aboutButton, &QToolButton::click);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // m_accent is still a default, invalid QColor here, so this gives the plain style until
    // SetAccent is called.
    ApplyAccent();
    // The first fit, made before any scroll bar has been shown; later fits come from the filter.
    FitPagesHeight();
}

bool CCommandBar::eventFilter(QObject* watched, QEvent* event) {
    if (qobject_cast<QScrollBar*>(watched) && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        QTimer::singleShot(0, this, &CCommandBar::FitPagesHeight);
    // Nothing is filtered out: the bar still receives every event.
    return QWidget::eventFilter(watched, event);
}

void CCommandBar::FitPagesHeight() {
    // The panels' full height, plus the scroll bar's while a narrow window needs one, so no
    // caption is cut.
    int height = 0;
    // Takes the tallest of all pages, not only the current one, so switching tabs never changes
    // the bar's height; e.g. pages of 90 and 70 with a 16-high bar showing on the second give
    // max(90, 86) = 90.
    for (int i = 0; i < m_pages->count(); ++i) {
        // The cast holds because the constructor adds only QScrollArea pages.
        auto* scroll = static_cast<QScrollArea*>(m_pages->widget(i));
        int h = scroll->widget()->sizeHint().height();
        if (scroll->horizontalScrollBar()->isVisible()) h += scroll->horizontalScrollBar()->sizeHint().height();
        height = std::max(height, h);
    }
    m_pages->setFixedHeight(height);
}

void CCommandBar::ShowCategory(int index) {
    // Out-of-range indexes, negative ones included, are ignored; a valid one also switches the
    // page through the currentChanged connection.
    if (index >= 0 && index < m_tabs->count()) m_tabs->setCurrentIndex(index);
}

QList<CBarPanel*> CCommandBar::Panels(int index) const {
    // Returns a copy of the list; an unknown index gives an empty list.
    return index >= 0 && index < m_panels.size() ? m_panels[index] : QList<CBarPanel*>();
}

void CCommandBar::SetAccent(const QColor& accent) {
    m_accent = accent;
    ApplyAccent();
}

void CCommandBar::ShowAppMenu() {
    // Without a recent callback the menu opens with empty lists.
    const auto [texts, paths] = m_recent ? m_recent() : std::pair<QStringList, QStringList>();
    // Opens at the button's lower-left corner, in screen coordinates.
    m_appMenu->Popup(m_appButton->mapToGlobal(QPoint(0, m_appButton->height())), texts, paths);
}

void CCommandBar::ApplyAccent() {
    if (m_accent.isValid()) {
        // The border is the accent darkened to 1/1.3 of its value (darker(130)), and the hover is
        // the accent lightened by 20% (lighter(120)).
        m_appButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border: 1px solid %2;"
                                                  " border-radius: 3px; padding: 3px 16px; font-weight: bold; }"
                                                  "QToolButton:hover { background: %3; }")
                                       .arg(m_accent.name(), m_accent.darker(130).name(), m_accent.lighter(120).name()));
    } else {
        // Replaces any accent style sheet set before, so a later invalid accent returns the button
        // to the plain look.
        m_appButton->setStyleSheet(QStringLiteral("QToolButton { padding: 3px 16px; }"));
        m_appButton->setAutoRaise(false);
    }
}
