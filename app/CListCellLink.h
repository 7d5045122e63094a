// What the three in-place editors of CListCtrlEx share: the cell they edit, the single end of an
// edit, and the keys they all end on. Each editor owns one link; the table listens to the
// link's signals. (The editors derive from different Qt widgets, so the shared part is an object
// of its own rather than a base class.)
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "app/CListCtrlEx.h"

class QEvent;

class CListCellLink : public QObject {
    Q_OBJECT
public:
    // `editor` becomes the link's parent (the link goes with it).
    CListCellLink(QWidget* editor, CListCtrlEx* list, int row, int column);

    CListCtrlEx* List() const { return m_list; }
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    bool Ended() const { return m_ended; }
    // A report of this cell without a text; the editor adds the text of a committed change.
    CellEndEditInfo Info() const;

    // Ends the edit, once (later calls do nothing): the table gets the focus if the editor held
    // it, the editor hides, `info` goes to the table (only when `report`; the colour button's
    // silent close does not report), the table hears that the editor closed, and the editor is
    // deleted once control is back in the event loop.
    void End(bool report, const CellEndEditInfo& info);
    // The same for an editor being destroyed: only the report and the close are sent.
    void EndInDestructor(const CellEndEditInfo& info);

    // The keys every editor ends on: Tab commits and still moves the focus on (false: not
    // consumed); Enter commits and Esc cancels, both consumed, so the dialog's default and cancel
    // buttons never see them, and both claimed ahead of shortcuts. `endEdit` is the editor's
    // EndEdit. Other events: false, untouched.
    bool HandleEndKeys(QEvent* event, const std::function<void(bool commit)>& endEdit) const;

Q_SIGNALS:
    void CellEndEdit(const CellEndEditInfo& info);
    void EditorClosed();

private:
    QWidget* m_editor;
    QPointer<CListCtrlEx> m_list;
    int m_row;
    int m_column;
    bool m_ended = false;
};
