// What the data dialogs' editable tables share: the set-up (whole rows selected, grid lines, rows
// 24 pixels high, centred columns whose widths are shares of the table's width), and the reading
// of an edited cell back into the value it shows.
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

// After an edit of a cell showing `value` in `format`: when the cell still holds the text the
// fill wrote, `value` stays exact (Esc, or a commit without a change, must not round a value to
// the table's decimals) and the result is false; otherwise `value` takes the cell's number
// (CellNumber: 0 when the text holds none) and the result is true.
bool TakeCellValue(const QString& cellText, const char* format, double& value);

// Characters of the numeric columns: coordinates and angles may be negative, lengths and forces not.
inline constexpr const char16_t* kSignedChars = u"-0123456789.";
inline constexpr const char16_t* kUnsignedChars = u"0123456789.";
// The characters of a column whose values its limit holds to `least` or more
// (model/SectionLimits.h): no minus sign when that is 0 or more, so a document may hold nothing
// the table cannot.
constexpr const char16_t* NumberCellChars(double least) { return least < 0.0 ? kSignedChars : kUnsignedChars; }
