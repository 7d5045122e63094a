/*
 * Result table of the output pane, built on CHeaderCtrlEx and the shared list helpers, with
 * multi-row selection. A left-button release reports the lowest selected row through ListSelect.
 */
#include "app/CListCtrlMLine.h"

#include <QMouseEvent>

#include "app/CHeaderCtrlEx.h"
#include "app/ListCtrlSupport.h"

namespace {

constexpr int kWidestAutoColumn = 140;  // pixels: the output pane holds many columns

}  // namespace

CListCtrlMLine::CListCtrlMLine(QWidget* parent) : QTableWidget(parent), m_header(new CHeaderCtrlEx(this)) {
    InitListView(*this, m_header);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new CListRowDelegate(this));
}

void CListCtrlMLine::SetHeaderHeight(double factor) {
    m_header->SetHeightFactor(factor);
    // The rows start below the header only once the view lays out its geometry again.
    updateGeometries();
}

void CListCtrlMLine::AutoSizeColumns() {
    AutoSizeTableColumns(*this, kWidestAutoColumn);
}

int CListCtrlMLine::FirstSelectedRow() const {
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        // Each selected cell gives one index, so a row can repeat; the lowest is kept, and rows 3
        // and 1 give 1.
        if (first == -1 || index.row() < first) first = index.row();
    }
    return first;
}

void CListCtrlMLine::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first so that the selection already follows the click.
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT ListSelect(FirstSelectedRow());
}
