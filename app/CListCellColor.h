// In-place colour button of a CListCtrlEx colour cell. The table creates it hidden over the
// cell, showing the cell's colour; it deletes itself after it closes.
//
// A click drops down a palette of 40 colours with a "其它颜色" button that opens the full
// colour dialog. Choosing a colour commits it: the table stores it as its decimal COLORREF text
// ("255" for pure red). Esc, or the focus moving anywhere but into the palette, the colour
// dialog or a button, closes the editor without telling the table's dialog (the table still
// forgets the editor).
#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>

class CListCellLink;
class CListCtrlEx;
class QFrame;

class CListCellColor : public QPushButton {
    Q_OBJECT
public:
    CListCellColor(CListCtrlEx* list, int row, int column, const QColor& color);
    ~CListCellColor() override;

    // Closes the button, once: with commit the colour goes to the table as its decimal
    // COLORREF text; without, the table hears of the end without a text.
    virtual void EndEdit(bool commit);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    // Drops the palette down below the button (the button's click does this).
    void ShowPalette();
    // The dropped palette while it is shown, else null. Its colour buttons carry their
    // COLORREF in the property "colorref"; the other-colours button is named "其它颜色".
    QFrame* Palette() const;

    CListCellLink* Link() const { return m_link; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ChooseColor(const QColor& color);
    void ChooseOtherColor();
    void CloseSilently();
    void CloseIfFocusLeft();

    CListCellLink* m_link = nullptr;
    QColor m_color;
    QPointer<QFrame> m_palette;
    bool m_inColorDialog = false;
};
