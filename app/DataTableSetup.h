// Set-up that the data dialogs' editable tables share: whole rows selected, grid lines, rows
// 24 pixels high, and centred columns whose widths are shares of the table's width.
#pragma once

#include <QString>

#include <vector>

class CListCtrlEx;

inline constexpr int kDataTableRowHeight = 24;  // pixels, whatever the font

struct DataTableColumn {
    QString title;  // a "\n" starts a second line
    int share;      // width in parts of the whole that SetUpDataTable is given
};

// Grid lines on, every row kDataTableRowHeight high, then `columns` appended in order, centred,
// column k trunc(share_k × width / whole) pixels wide, where the width is the table's inside
// width as its dialog's layout has sized it (so lay the dialog out first), less the width of a
// vertical scroll bar;
// then the header's height factor (CListCtrlEx::SetHeaderHeight). `whole` must be positive.
void SetUpDataTable(CListCtrlEx& list, const std::vector<DataTableColumn>& columns, int whole, double headerFactor);
