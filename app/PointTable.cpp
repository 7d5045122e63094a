/*
 * Sets up, fills and reads the five shared point columns, and shows the x-order error box.
 * FillPointRows drives WritePointCells row by row, each row's differences taken to the point
 * before it. SetPointColumnRules needs the columns to exist first.
 */
#include "app/PointTable.h"

#include <QMessageBox>
#include <QTableWidgetItem>

#include "app/CListCtrlEx.h"
#include "platform/Text.h"

namespace {

// ShowXOrderRefusal fills %1 with the refused point's number and %2 with its predecessor's.
const char16_t* const kXOrderMessage = u"序号%1坐标X的值不应比序号%2的值小";
// These are the characters the two coordinate columns are given, which cover negative and
// fractional values.
const char16_t* const kNumberChars = u"-0123456789.";

QString Cell(const char* format, double value) {
    return QString::fromStdString(FormatA(format, value));
}

// The table takes ownership of the new item and deletes any item it replaces.
void SetCell(CListCtrlEx& list, int row, int column, const QString& text) {
    list.setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace

std::vector<DataTableColumn> PointColumns(int numberShare, int valueShare) {
    return PointColumns(numberShare, valueShare, valueShare);
}

std::vector<DataTableColumn> PointColumns(int numberShare, int coordShare, int deltaShare) {
    return {{QStringLiteral("序号"), numberShare},
            {QStringLiteral("坐标X"), coordShare},
            {QStringLiteral("坐标Y"), coordShare},
            {QStringLiteral("ΔX(m)"), deltaShare},
            {QStringLiteral("ΔY(m)"), deltaShare}};
}

void SetPointColumnRules(CListCtrlEx& list) {
    list.m_readOnlyCols[kPointNoCol] = 1;
    list.m_readOnlyCols[kPointDxCol] = 1;
    list.m_readOnlyCols[kPointDyCol] = 1;
    list.SetColumnChars(kPointXCol, QString::fromUtf16(kNumberChars));
    list.SetColumnChars(kPointYCol, QString::fromUtf16(kNumberChars));
}

void WritePointCells(CListCtrlEx& list, int row, int number, const CPntStr& p, const CPntStr* previous,
                     const char* xyFormat, const char* deltaFormat) {
    SetCell(list, row, kPointNoCol, QString::number(number));
    SetCell(list, row, kPointXCol, Cell(xyFormat, p.x));
    SetCell(list, row, kPointYCol, Cell(xyFormat, p.y));
    // With previous (2, 5) and p (3.5, 4), the row shows ΔX 1.5 and ΔY -1.
    SetCell(list, row, kPointDxCol, Cell(deltaFormat, previous ? p.x - previous->x : 0.0));
    SetCell(list, row, kPointDyCol, Cell(deltaFormat, previous ? p.y - previous->y : 0.0));
}

void FillPointRows(CListCtrlEx& list, const std::vector<CPntStr>& points, const char* xyFormat,
                   const char* deltaFormat) {
    // Going to zero rows first drops every old item, so no cell of an earlier fill survives, even
    // when the row count stays the same.
    list.setRowCount(0);
    list.setRowCount(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        WritePointCells(list, static_cast<int>(i), static_cast<int>(i) + 1, points[i], i ? &points[i - 1] : nullptr,
                        xyFormat, deltaFormat);
}

bool TakePointCell(const QString& cellText, int column, const char* xyFormat, CPntStr& p) {
    // TakeCellValue's own outcome is not passed on; true only says that the column held a
    // coordinate.
    if (column == kPointXCol) TakeCellValue(cellText, xyFormat, p.x);
    else if (column == kPointYCol) TakeCellValue(cellText, xyFormat, p.y);
    else return false;
    return true;
}

void ShowXOrderRefusal(QWidget* parent, int shownNumber, int shownPrevious) {
    // The box is modal over `parent`, and exec returns once Ok is pressed or the box is closed.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Korvane"),
                    QString::fromUtf16(kXOrderMessage).arg(shownNumber).arg(shownPrevious), QMessageBox::Ok, parent);
    box.exec();
}
