/*
 * Lists the visible sub-windows of an MDI area in stacking order, with the active one selected.
 * Each item carries a pointer to its window in Qt::UserRole. "激活" works when exactly one item is
 * selected and also closes this dialog. "关闭窗口" closes every selected window and then rebuilds the
 * list from the area.
 */
#include "app/CWindowsDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Example: "Plan[*]" reads "Plan*" when the window is modified and "Plan" otherwise, while
// "a[*][*]" reads "a[*]". The placeholder keeps a doubled marker from being taken as the modified
// mark.
QString TabText(const QMdiSubWindow* w) {
    QString title = w->windowTitle();
    title.replace(QStringLiteral("[*][*]"), QStringLiteral("\x01"));
    title.replace(QStringLiteral("[*]"), w->isWindowModified() ? QStringLiteral("*") : QString());
    title.replace(QChar(1), QStringLiteral("[*]"));
    return title;
}

}  // namespace

CWindowsDlg::CWindowsDlg(QMdiArea* area, QWidget* parent) : QDialog(parent), m_area(area) {
    setWindowTitle(QStringLiteral("窗口"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(320, 200);
    m_activate = new QPushButton(QStringLiteral("激活(&A)"), this);
    m_closeWindows = new QPushButton(QStringLiteral("关闭窗口(&C)"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    buttons->addButton(m_activate, QDialogButtonBox::ActionRole);
    buttons->addButton(m_closeWindows, QDialogButtonBox::ActionRole);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_list, 1);
    row->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_activate, &QPushButton::clicked, this, &CWindowsDlg::ActivateSelected);
    connect(m_closeWindows, &QPushButton::clicked, this, &CWindowsDlg::CloseSelected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CWindowsDlg::ActivateSelected);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CWindowsDlg::UpdateButtons);
    Fill();
}

void CWindowsDlg::Fill() {
    m_list->clear();
    QMdiSubWindow* active = m_area->activeSubWindow();
    for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::StackingOrder)) {
        if (w->isHidden()) continue;  // closed, not yet deleted
        auto* item = new QListWidgetItem(TabText(w), m_list);
        // The window is stored as a QObject* and recovered with qobject_cast when a button needs
        // it.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(w)));
        if (w == active) item->setSelected(true);
    }
    UpdateButtons();
}

void CWindowsDlg::UpdateButtons() {
    const int selected = static_cast<int>(m_list->selectedItems().size());
    // Activation needs exactly one selected window, while closing works for any number of them.
    m_activate->setEnabled(selected == 1);
    m_closeWindows->setEnabled(selected > 0);
}

void CWindowsDlg::ActivateSelected() {
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    if (items.size() != 1) return;
    if (auto* w = qobject_cast<QMdiSubWindow*>(items.first()->data(Qt::UserRole).value<QObject*>()))
        m_area->setActiveSubWindow(w);
    // The dialog closes even when the stored object is not a sub-window.
    accept();
}

void CWindowsDlg::CloseSelected() {
    // QPointer turns to null when a window is deleted while an earlier one in the list closes, and
    // the loop skips it.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QListWidgetItem* item : m_list->selectedItems())
        windows.append(qobject_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QObject*>()));
    for (const QPointer<QMdiSubWindow>& w : windows)
        if (w && !w->close()) break;  // Cancel in a save prompt stops the rest
    // The list is rebuilt so that closed windows, now hidden, drop out and the buttons match the
    // new selection.
    Fill();
}
