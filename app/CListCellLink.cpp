/*
 * Holds the cell an in-place editor works on and carries out the editor's single end. The link is
 * a child of its editor, and the table listens to its two signals. End and EndInDestructor both
 * set m_ended first, so only the first of them does anything. HandleEndKeys turns Enter, Esc and
 * Tab into calls to the editor's EndEdit.
 */
#include "app/CListCellLink.h"

#include <QKeyEvent>

CListCellLink::CListCellLink(QWidget* editor, CListCtrlEx* list, int row, int column)
    : QObject(editor), m_editor(editor), m_list(list), m_row(row), m_column(column) {}

CellEndEditInfo CListCellLink::Info() const {
    CellEndEditInfo info;
    info.row = m_row;
    info.column = m_column;
    return info;
}

void CListCellLink::End(bool report, const CellEndEditInfo& info) {
    // Every path into an editor's EndEdit arrives here, so focus loss, keys and clicks can all
    // overlap safely.
    if (m_ended) return;
    m_ended = true;
    // Before hiding: a hidden focus widget would pass the focus on to the dialog's next control.
    if (m_list) m_list->TakeFocusFrom(m_editor);
    m_editor->hide();
    if (report) Q_EMIT CellEndEdit(info);
    Q_EMIT EditorClosed();
    // Deferred deletion, because End usually runs inside one of the editor's own event handlers.
    m_editor->deleteLater();
}

// The editor is already being destroyed, so the focus hand-off, the hiding and the deletion are
// all left out.
void CListCellLink::EndInDestructor(const CellEndEditInfo& info) {
    if (m_ended) return;
    m_ended = true;
    Q_EMIT CellEndEdit(info);
    Q_EMIT EditorClosed();
}

bool CListCellLink::HandleEndKeys(QEvent* event, const std::function<void(bool)>& endEdit) const {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enterOrEsc = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter and Esc are claimed even after the edit has ended, so they still never reach the
    // dialog's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        if (!enterOrEsc) return false;
        event->accept();
        return true;
    }
    if (m_ended) return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        endEdit(true);
        return false;  // the focus still moves on to the next control
    }
    if (!enterOrEsc) return false;
    endEdit(key != Qt::Key_Escape);
    return true;
}
