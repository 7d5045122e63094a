// In-place drop-down list of a CListCtrlEx cell, with fixed entries. The table creates it
// hidden over the cell, on the entry equal to the cell text, else the first entry that begins
// with it (searched from the second entry on, wrapping round), else the first; it deletes itself
// after it closes.
//
// Choosing an entry (mouse, arrow keys or a typed letter), Enter, Tab or the focus moving
// elsewhere commit; Esc ends without a change. Only a choice or a typed character makes the
// commit carry a text. The dropped list shows at most m_maxDropRows rows and is at least as wide
// as its widest entry (counted up to m_maxDropWidth) plus a scroll bar and a digit.
#pragma once

#include <QComboBox>

class CListCellLink;
class CListCtrlEx;

class CListCellCombo : public QComboBox {
    Q_OBJECT
public:
    CListCellCombo(CListCtrlEx* list, int row, int column, const QStringList& entries,
                   const QString& cellText, Qt::Alignment align);
    ~CListCellCombo() override;

    // Closes the list, once: with commit and a choice made, the chosen text goes to the table;
    // otherwise the table hears of the end without a text.
    virtual void EndEdit(bool commit);
    // Index of the entry the list opens on for a cell text (see above).
    static int InitialEntry(const QStringList& entries, const QString& cellText);

    CListCellLink* Link() const { return m_link; }

    void showPopup() override;

    int m_maxDropRows = 7;      // rows shown when dropped
    int m_maxDropWidth = 200;   // pixels: the widest entry counted for the dropped width

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CListCellLink* m_link = nullptr;
    bool m_modified = false;  // an entry was chosen or a character typed
};
