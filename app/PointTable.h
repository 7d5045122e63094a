// What the point-table dialogs (slope surface, water table, polyline slip surface) share: the
// five point columns, the fill of a point row, the reading of an edited coordinate, and the check
// on OK that the points run from left to right.
#pragma once

#include <QString>

#include <vector>

#include "app/DataTableSetup.h"
#include "app/DialogButtons.h"
#include "model/CPntStr.h"

class CListCtrlEx;
class QWidget;

// Columns 0 to 4 of every point table; the slip surface adds its strength columns after them.
enum PointTableColumn { kPointNoCol = 0, kPointXCol = 1, kPointYCol = 2, kPointDxCol = 3, kPointDyCol = 4 };

// The titles of columns 0 to 4, the number's column `numberShare` wide and each other
// `valueShare` wide (see SetUpDataTable).
std::vector<DataTableColumn> PointColumns(int numberShare, int valueShare);
// The same with the coordinates `coordShare` and the two differences `deltaShare` wide.
std::vector<DataTableColumn> PointColumns(int numberShare, int coordShare, int deltaShare);
// The rules of columns 0 to 4, once the columns exist: the number and the two differences
// read-only, the coordinates accepting "-0123456789.".
void SetPointColumnRules(CListCtrlEx& list);

// Columns 0 to 4 of `row` (which must exist): `number` in "%d", x and y of `p` in `xyFormat`, and
// the differences to `previous` in `deltaFormat` (0 when there is no previous point).
void WritePointCells(CListCtrlEx& list, int row, int number, const CPntStr& p, const CPntStr* previous,
                     const char* xyFormat, const char* deltaFormat);
// Empties the table and writes one row per point, numbered from 1.
void FillPointRows(CListCtrlEx& list, const std::vector<CPntStr>& points, const char* xyFormat,
                   const char* deltaFormat);

// Column 1 sets p.x and column 2 sets p.y by TakeCellValue; other columns change nothing.
// Whether the column was 1 or 2.
bool TakePointCell(const QString& cellText, int column, const char* xyFormat, CPntStr& p);

// The check on OK that x runs from left to right: point i is refused when
// x(i) < x(i-1) + minStep. Fewer than two points pass. At the first refusal the error box
// "序号%d坐标X的值不应比序号%d的值小" names both points by the numbers column 0 shows (the first
// point shows `firstNumber`), point i's x becomes the previous x, and the result is false: the
// dialog refills its table and stays open. `xOf` gives a point's x as a reference.
void ShowXOrderRefusal(QWidget* parent, int shownNumber, int shownPrevious);
template <class Point, class XOf>
bool CheckXOrder(QWidget* parent, std::vector<Point>& points, double minStep, int firstNumber, XOf xOf) {
    for (size_t i = 1; i < points.size(); ++i) {
        double& x = xOf(points[i]);
        const double previous = xOf(points[i - 1]);
        if (x < previous + minStep) {
            ShowXOrderRefusal(parent, static_cast<int>(i) + firstNumber, static_cast<int>(i) - 1 + firstNumber);
            x = previous;
            return false;
        }
    }
    return true;
}
