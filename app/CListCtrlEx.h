// Editable table of the data dialogs (soils, points, loads, anchors, slip-surface vertices).
//
// A single click on a cell opens an in-place editor over it: a text box (CListCellEdit), a
// drop-down list (CListCellCombo) or a colour button (CListCellColor), chosen by the cell's
// entry in m_cellTypes, else the column's in m_colTypes, else a text box. When the editor closes
// the table checks and stores the text and emits EndLabelEdit; the dialog then reads the cell.
//
// How a dialog uses it:
//   1. columns (InsertListColumn in ListCtrlSupport.h, or setColumnCount and header items; a
//      header item's horizontal alignment aligns the whole column, cells and editors), rows, cell
//      texts (setItem / item()->setText: the program's own fills never emit EndLabelEdit);
//   2. the rules, after the columns exist: m_cellTypes / m_colTypes (keys CellKey(row, column)
//      and column numbers), SetCellReadOnly or m_readOnlyCells, m_readOnlyCols, SetColumnChars,
//      SetColumnTip, SetHeaderHeight, AutoSizeColumns after the fill;
//   3. connect EndLabelEdit(row, column) and read item(row, column)->text() there.
//
// Texts of a column with an allowed-character set are numbers: a text with any other character
// is replaced by the cell's previous text, and the stored text is the value in "%.6f" with
// trailing zeros and then a trailing point removed ("1.50" -> "1.5", "007" -> "7"). A colour
// column holds decimal COLORREF values ("255" is pure red) and shows them as swatches. Even rows
// (0, 2, …) are striped.
#pragma once

#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <QVariant>

#include <map>

class CHeaderCtrlEx;

// Editor of a cell or column.
struct CListCellType {
    int type = 0;   // kCellTypeCombo or kCellTypeColor; any other value: a text box
    QString items;  // drop-down list: the entries separated by "\n"
};
inline constexpr int kCellTypeCombo = 1;  // drop-down list of fixed entries
inline constexpr int kCellTypeColor = 2;  // colour button; in m_colTypes also a colour column

// What an in-place editor reports to its table when it closes.
struct CellEndEditInfo {
    int row = -1;
    int column = -1;
    bool hasText = false;  // the editor commits a change; text (and param) are set only then
    QString text;
    QVariant param;        // drop-down list: the data of the chosen entry (none is set today)
};

class CListCtrlEx : public QTableWidget {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Key of a cell in m_cellTypes and m_readOnlyCells: the column in the high 16 bits, the row
    // modulo 65536 in the low 16 bits.
    static int CellKey(int row, int column);

    // m_readOnlyCells[CellKey(row, column)] := flag, or the entry removed when flag is 0.
    // Nothing when row or column is negative or beyond the rows or columns present.
    void SetCellReadOnly(int row, int column, int flag);
    // m_colTips[column] := text, or the entry removed when text is empty; nothing when the
    // column is negative or beyond the columns present.
    void SetColumnTip(int column, const QString& text);
    // The same for m_colChars: the characters allowed in the column (which makes it numeric).
    void SetColumnChars(int column, const QString& chars);
    // Taller header, trunc(plain height × factor), with titles of one or two lines drawn by
    // CHeaderCtrlEx; the rows start below it.
    void SetHeaderHeight(double factor);
    // Each column to max(its width, the width its cells need), within 10 to 150 pixels.
    void AutoSizeColumns();

    // m_readOnlyCols' value for the column; 0 when absent or the column is −1.
    int IsColumnReadOnly(int column) const;
    // Whether m_colTypes gives the column the colour button (false for −1 or a missing column).
    bool IsColorColumn(int column) const;
    // Cell under a point of the viewport: row −1 when the point is on no row, column −1 when
    // it is right of the last column.
    void HitTestEx(const QPoint& pos, int& row, int& column) const;

    // Creates the editor of a cell, hidden, over the cell scrolled into view, and returns it;
    // null when the cell opens none: row or column −1 or beyond those present, a column 4
    // pixels wide or less, a read-only cell or column, a drop-down list without entries.
    QWidget* EditSubItem(int row, int column);
    // EditSubItem, then the editor becomes m_activeEditor, shown and focused. Whether one opened.
    bool OpenCellEditor(int row, int column);
    // Stores `text` in the cell and emits EndLabelEdit, exactly as an editor of the cell
    // committing that text would (checked and formatted in a numeric column; an empty text
    // leaves the cell as it is). For a dialog that fills a cell on the user's behalf; nothing
    // for a cell outside the table.
    void CommitCellText(int row, int column, const QString& text);
    // Gives the table the focus when `editor` holds it. Editors call it just before they hide:
    // a hidden widget would pass the focus on to the dialog's next control.
    void TakeFocusFrom(QWidget* editor);

    std::map<int, CListCellType> m_cellTypes;  // by CellKey: editor of one cell
    std::map<int, CListCellType> m_colTypes;   // by column: editor of a whole column
    std::map<int, int> m_readOnlyCells;        // by CellKey: non-zero opens no editor
    std::map<int, int> m_readOnlyCols;         // by column: non-zero opens no editor
    std::map<int, QString> m_colTips;          // by column: tooltip over its cells
    std::map<int, QString> m_colChars;         // by column: allowed characters
    QPointer<QWidget> m_activeEditor;          // the open editor; null whenever none is open
    CHeaderCtrlEx* m_header;                   // the column header, owned by the table

Q_SIGNALS:
    // An editor of the cell closed: after a commit the cell holds the new text; after Esc in
    // the text box or drop-down list (or a commit without a change) the cell is unchanged. The
    // colour button closed by Esc or by losing the focus emits nothing.
    void EndLabelEdit(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void OnCellEndEdit(QWidget* editor, const CellEndEditInfo& info);
    void StoreCellText(int row, int column, const QString& text);
    void OnEditorClosed(QWidget* editor);
    template <class Editor> Editor* Adopt(Editor* editor);
    static QStringList SplitEntries(const QString& items);
    QString CellText(int row, int column) const;
    Qt::Alignment ColumnAlignment(int column) const;
};
