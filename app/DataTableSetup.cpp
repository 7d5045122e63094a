#include "app/DataTableSetup.h"

#include <QHeaderView>
#include <QStyle>

#include "app/CListCtrlEx.h"
#include "app/ListCtrlSupport.h"
#include "platform/Text.h"

void SetUpDataTable(CListCtrlEx& list, const std::vector<DataTableColumn>& columns, int whole, double headerFactor) {
    list.setShowGrid(true);
    QHeaderView* rows = list.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kDataTableRowHeight);
    // The shares leave room for a vertical scroll bar: a table long enough to scroll down must
    // not have to scroll sideways as well.
    const int width = list.maximumViewportSize().width() - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    for (const DataTableColumn& c : columns)
        InsertListColumn(list, list.columnCount(), c.title, Qt::AlignCenter,
                         static_cast<int>(static_cast<long long>(c.share) * width / whole));
    list.SetHeaderHeight(headerFactor);
}

bool TakeCellValue(const QString& cellText, const char* format, double& value) {
    if (cellText == QString::fromStdString(FormatA(format, value))) return false;
    value = CellNumber(cellText);
    return true;
}
