#include "app/CListCellEdit.h"

#include <QKeyEvent>

#include "app/CListCellLink.h"
#include "app/CListCtrlEx.h"

CListCellEdit::CListCellEdit(CListCtrlEx* list, int row, int column, const QString& text, Qt::Alignment align)
    : QLineEdit(list->viewport()) {
    // Made in the body: making it sends the editor a child event, which event() must see with
    // m_link still null rather than unset.
    m_link = new CListCellLink(this, list, row, column);
    setObjectName(QStringLiteral("CListCellEdit"));
    hide();
    setFont(list->font());
    setAlignment(align | Qt::AlignVCenter);
    setText(text);
    selectAll();
    // Only the user's edits count as a change; setText above emits textChanged, not textEdited.
    connect(this, &QLineEdit::textEdited, this, [this] { m_modified = true; });
}

int CListCellEdit::Row() const { return m_link->Row(); }
int CListCellEdit::Column() const { return m_link->Column(); }

void CListCellEdit::EndEdit(bool commit) {
    CellEndEditInfo info = m_link->Info();
    if (commit && m_modified) {
        info.hasText = true;
        info.text = text();
    }
    m_link->End(true, info);
}

bool CListCellEdit::MoveToNeighbour(int key) {
    CListCtrlEx* list = m_link->List();
    if (!list) return false;
    const int r = Row();
    const int c = Column();
    int toRow = r;
    int toColumn = c;
    switch (key) {
    case Qt::Key_Up:
        if (r == 0) {
            list->setFocus(Qt::OtherFocusReason);  // ends the edit through the focus loss
            return true;
        }
        toRow = r - 1;
        break;
    case Qt::Key_Down:
        if (r >= list->rowCount() - 1) {
            list->setFocus(Qt::OtherFocusReason);
            return true;
        }
        toRow = r + 1;
        break;
    case Qt::Key_Right:
        if (c >= list->columnCount() - 1 || list->IsColorColumn(c + 1) || list->IsColumnReadOnly(c + 1)) return false;
        toColumn = c + 1;
        break;
    case Qt::Key_Left:
        if (c == 0 || list->IsColorColumn(c - 1) || list->IsColumnReadOnly(c - 1)) return false;
        toColumn = c - 1;
        break;
    default:
        return false;
    }
    EndEdit(true);
    list->OpenCellEditor(toRow, toColumn);  // a read-only cell opens nothing: the edit just ends
    return true;
}

bool CListCellEdit::event(QEvent* event) {
    if (!m_link) return QLineEdit::event(event);
    if (m_link->HandleEndKeys(event, [this](bool commit) { EndEdit(commit); })) return true;
    if (event->type() == QEvent::KeyPress && !m_link->Ended() && MoveToNeighbour(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QLineEdit::event(event);
}

void CListCellEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The box's own context menu takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason) EndEdit(true);
}

void CListCellEdit::wheelEvent(QWheelEvent* event) {
    EndEdit(true);
    event->ignore();  // the table scrolls
}
