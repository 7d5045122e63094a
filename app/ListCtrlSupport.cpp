/*
 * Helpers shared by the two table kinds: colour cells converted between decimal COLORREF text and
 * QColor, and cell numbers read without the process locale. A delegate paints stripes, column
 * alignment and swatches, and further functions set up views, insert columns and fit column
 * widths. The delegate reads a swatch's colour from the cell's display text with
 * ColorFromCellText.
 */
#include "app/ListCtrlSupport.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "app/CHeaderCtrlEx.h"
#include "platform/Graphics.h"

namespace {

constexpr int kNarrowestColumn = 10;  // pixels; a column never becomes narrower by auto-sizing

QColor QColorFromColorref(uint32_t colorref) {
    // fromRgb ignores any alpha, so every colour built here is opaque.
    return QColor::fromRgb(ArgbFromColorref(colorref));
}

}  // namespace

QColor ColorFromCellText(const QString& text) {
    const std::string s = text.toStdString();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    uint32_t v = 0;  // wraps like the 32-bit value the text was written from
    // Reading stops at the first non-digit: "255x" gives 255.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
    // A negative value is taken in two's complement: "-1" gives 0xFFFFFFFF.
    if (negative) v = 0u - v;
    return QColorFromColorref(v);
}

QString CellTextFromColor(const QColor& color) {
    const QRgb rgb = color.rgb();
    return QString::number(MakeColorref(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))));
}

double CellNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    const char* begin = s.data();
    // from_chars takes a leading minus but not a plus, and no blanks, hence the trim and this
    // skip.
    if (!s.empty() && *begin == '+') ++begin;
    double value = 0.0;
    // from_chars reads the longest leading number and fails when there is none or it is out of
    // range; it also accepts "inf" and "nan", which isfinite turns away.
    if (std::from_chars(begin, s.data() + s.size(), value).ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

CListRowDelegate::CListRowDelegate(QObject* parent, std::function<bool(int)> isColorColumn)
    : QStyledItemDelegate(parent), m_isColorColumn(std::move(isColorColumn)) {}

void CListRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A column's alignment is its title item's, as a list column's format aligns its cells.
    if (!index.data(Qt::TextAlignmentRole).isValid() && index.model()) {
        const QVariant columnAlign = index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
        if (columnAlign.isValid())
            option->displayAlignment = (Qt::Alignment(columnAlign.toInt()) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }
    if (index.row() % 2 == 0) option->backgroundBrush = QColorFromColorref(kListStripeColorref);
    else option->backgroundBrush = option->palette.base();
}

void CListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!m_isColorColumn || !m_isColorColumn(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The swatch covers the cell one pixel in from its left and bottom: a black frame on the
    // outermost pixels, the colour inside it.
    const QRect cell = option.rect.adjusted(1, 0, 0, -1);
    // A column one pixel wide or less leaves an empty rectangle, and nothing is drawn.
    if (cell.width() <= 0 || cell.height() <= 0) return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->fillRect(cell, Qt::black);
    // The inner rectangle is one pixel in on every side, leaving the black frame visible.
    painter->fillRect(cell.adjusted(1, 1, -1, -1), ColorFromCellText(index.data(Qt::DisplayRole).toString()));
    painter->restore();
}

void InitListView(QTableView& view, CHeaderCtrlEx* header) {
    view.setHorizontalHeader(header);
    header->setMinimumSectionSize(0);  // a column may be narrowed to nothing (hidden)
    view.verticalHeader()->hide();
    // sizeHintForColumn takes its row sample from the vertical header's precision; -1 makes it
    // measure every row.
    view.verticalHeader()->setResizeContentsPrecision(-1);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTabKeyNavigation(false);
    view.setWordWrap(false);
}

void InsertListColumn(QTableWidget& list, int column, const QString& title, Qt::Alignment align, int width) {
    list.insertColumn(column);
    auto* item = new QTableWidgetItem(title);
    // The caller's horizontal alignment gains vertical centring, which the delegate also applies
    // to the column's cells.
    item->setTextAlignment(align | Qt::AlignVCenter);
    list.setHorizontalHeaderItem(column, item);
    list.setColumnWidth(column, width);
}

void AutoSizeTableColumns(QTableView& view, int widest) {
    // Updates are held so each column change does not repaint; both viewports are repainted once
    // at the end.
    view.setUpdatesEnabled(false);
    QHeaderView* header = view.horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        // Cells only; -1 for a view without a model. (QTableView hides the public override.)
        const int fit = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c);
        // With widest 100: a 40-pixel column whose cells need 120 becomes 100; a 5-pixel column in
        // a view without a model (fit -1) becomes 10.
        const int width = std::clamp(std::max(view.columnWidth(c), fit), kNarrowestColumn, widest);
        view.setColumnWidth(c, width);
    }
    view.setUpdatesEnabled(true);
    view.viewport()->update();
    header->viewport()->update();
}
