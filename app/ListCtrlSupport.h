// What the editable data tables (CListCtrlEx) and the result tables (CListCtrlMLine) draw and
// size the same way: striped rows, colour swatches, automatic column widths.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>

class CHeaderCtrlEx;
class QString;
class QTableView;
class QTableWidget;

// Background of the even rows (0, 2, …) as a COLORREF 0x00BBGGRR: red 210, green 234, blue 244.
// Odd rows keep the view's base colour.
inline constexpr uint32_t kListStripeColorref = 0xF4EAD2;

// A colour cell holds its COLORREF as a decimal integer ("255" is pure red). Read like C's
// atol: leading blanks and a sign allowed, reading stops at the first other character, a text
// without digits is 0 (black).
QColor ColorFromCellText(const QString& text);
// The decimal COLORREF text of a colour (alpha dropped): pure red gives "255".
QString CellTextFromColor(const QColor& color);

// The number a cell's text holds, read like C's atof without the process locale: blanks and a
// "+" skipped, then the longest leading number; 0 when there is none ("", "-", ".") and for
// infinities and NaN. "12.5" gives 12.5, "1.2.3" gives 1.2.
double CellNumber(const QString& text);

// Item painting of both tables: the stripe background behind each cell's default text (aligned as
// its column's title item when the cell sets no alignment of its own), and in
// colour columns a swatch in place of the text (a black frame one pixel in from the left and
// bottom of the cell, filled inside with the cell's colour).
class CListRowDelegate : public QStyledItemDelegate {
public:
    // isColorColumn: whether a column shows swatches; empty for a table without colour columns.
    explicit CListRowDelegate(QObject* parent, std::function<bool(int)> isColorColumn = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<bool(int)> m_isColorColumn;
};

// Common set-up of both tables, as report-style lists look: `header` (owned by the view from
// then on) replaces the column header, no row header, whole rows selected, no editing of Qt's
// own (the editable table opens its own editors), Tab leaves the table, row heights fit the font,
// and every row counts when columns are fitted to their contents.
void InitListView(QTableView& view, CHeaderCtrlEx* header);

// Inserts a column before `column` (at the end when column is the column count) with its title
// (a "\n" starts a second line), the horizontal alignment of its title and cells, and its width
// in pixels.
void InsertListColumn(QTableWidget& list, int column, const QString& title, Qt::Alignment align, int width);

// Sets each column of the view, with repainting held off, to the larger of its width and the
// width its cells need (titles not counted, every row counted), kept within [10, widest]; then
// repaints the whole view. A column wider than `widest` is narrowed to it whatever it holds.
void AutoSizeTableColumns(QTableView& view, int widest);
