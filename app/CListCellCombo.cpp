#include "app/CListCellCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

#include "app/CListCellLink.h"
#include "app/CListCtrlEx.h"

CListCellCombo::CListCellCombo(CListCtrlEx* list, int row, int column, const QStringList& entries,
                               const QString& cellText, Qt::Alignment align)
    : QComboBox(list->viewport()) {
    // Made in the body: making it sends the editor a child event, which event() must see with
    // m_link still null rather than unset.
    m_link = new CListCellLink(this, list, row, column);
    setObjectName(QStringLiteral("CListCellCombo"));
    hide();
    setFont(list->font());
    setEditable(false);
    // A plain list below the field on every style, so the row limit holds.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    if (align & Qt::AlignRight) setLayoutDirection(Qt::RightToLeft);
    addItems(entries);
    // An entry wider than the dropped list is cut, not scrolled to.
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!entries.isEmpty()) setCurrentIndex(InitialEntry(entries, cellText));
    connect(this, &QComboBox::activated, this, [this] {
        m_modified = true;
        EndEdit(true);
    });
}

CListCellCombo::~CListCellCombo() {
    // Destroyed while open (its table went away): an end without a change.
    m_link->EndInDestructor(m_link->Info());
}

int CListCellCombo::InitialEntry(const QStringList& entries, const QString& cellText) {
    const int n = static_cast<int>(entries.size());
    for (int i = 0; i < n; ++i) {
        if (entries[i] == cellText) return i;
    }
    // A prefix search (letters in either case) that starts after the first entry and wraps round.
    if (!cellText.isEmpty()) {
        for (int k = 1; k <= n; ++k) {
            const int i = k % n;
            if (entries[i].startsWith(cellText, Qt::CaseInsensitive)) return i;
        }
    }
    return 0;
}

void CListCellCombo::EndEdit(bool commit) {
    CellEndEditInfo info = m_link->Info();
    if (commit && m_modified) {
        info.hasText = true;
        info.text = currentText();
        info.param = currentData();
    }
    if (!m_link->Ended()) hidePopup();
    m_link->End(true, info);
}

void CListCellCombo::showPopup() {
    const int n = count();
    setMaxVisibleItems(std::max(1, std::min(m_maxDropRows, n)));
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < n && widest < m_maxDropWidth; ++i)
        widest = std::min(m_maxDropWidth, std::max(widest, metrics.horizontalAdvance(itemText(i))));
    // Room for a scroll bar is always kept: the list never shows more rows than it has.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    view()->setMinimumWidth(widest + scrollBar + metrics.horizontalAdvance(QLatin1Char('0')));
    QComboBox::showPopup();
}

bool CListCellCombo::event(QEvent* event) {
    if (!m_link) return QComboBox::event(event);
    if (m_link->HandleEndKeys(event, [this](bool commit) { EndEdit(commit); })) return true;
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) m_modified = true;
    }
    return QComboBox::event(event);
}

void CListCellCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Dropping the list down moves the focus into it for a moment; that is not the end.
    if (event->reason() == Qt::PopupFocusReason) return;
    QWidget* now = QApplication::focusWidget();
    if (now && (now == view() || view()->isAncestorOf(now))) return;
    EndEdit(true);
}
