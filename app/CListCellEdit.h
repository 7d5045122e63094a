// In-place text box of a CListCtrlEx cell. The table creates it hidden over the cell with the
// cell's text all selected; it deletes itself after it closes.
//
// Enter, Tab, a wheel turn and the focus moving elsewhere commit; Esc ends without a change;
// Up and Down move to the cell above or below (leaving the table's first or last row ends the
// edit), Left and Right to the neighbouring cell unless that is a colour or read-only column
// (then the caret moves as usual). Either way the table emits EndLabelEdit once.
#pragma once

#include <QLineEdit>

class CListCellLink;
class CListCtrlEx;

class CListCellEdit : public QLineEdit {
    Q_OBJECT
public:
    CListCellEdit(CListCtrlEx* list, int row, int column, const QString& text, Qt::Alignment align);

    // Closes the box, once: with commit and a text the user changed, the text goes to the table;
    // otherwise the table hears of the end without a text.
    virtual void EndEdit(bool commit);

    CListCellLink* Link() const { return m_link; }
    int Row() const;
    int Column() const;

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool MoveToNeighbour(int key);

    CListCellLink* m_link = nullptr;
    bool m_modified = false;  // the user changed the text (the table's own fill does not count)
};
