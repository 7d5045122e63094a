/*
 * Fills and reads the rows of the line-load table. OnInitDialog sets up the eight columns, then
 * fills the table from the loads. LoadCells turns one load into the texts of every column after
 * the key. TakeLoadCell writes one edited cell back into the matching field of a load. Each case
 * in TakeLoadCell is picked by the Column enum, so that enum's order must match the order of the
 * titles passed to SetUpList.
 */
#include "app/CDistLoadDlg.h"

namespace {

// Column indices, in the order SetUpList lists the titles. LoadCells returns seven texts in this
// order, starting at kX1.
enum Column { kKey, kX1, kY1, kX2, kY2, kLoad1, kLoad2, kAngle };

constexpr int kListWidth = 800;  // pixels
constexpr int kListHeight = 280;
// The per-column shares given in OnInitDialog add up to this number: 4 + 4×10 + 7 + 7 + 6 = 64.
constexpr int kWidthShares = 64;
const char* const kXyFormat = "%f";

}  // namespace

CDistLoadDlg::CDistLoadDlg(QWidget* parent)
    : CLoadListDlg(parent, QStringLiteral("线荷载数据"), kListWidth, kListHeight) {}

void CDistLoadDlg::OnInitDialog() {
    CKeyedListDlg::OnInitDialog();
    SetUpList({{{QStringLiteral("序号"), 4}, u""},
               {{QStringLiteral("荷载Q1位置X"), 10}, kSignedChars},
               {{QStringLiteral("荷载Q1位置Y"), 10}, kSignedChars},
               {{QStringLiteral("荷载Q2位置X"), 10}, kSignedChars},
               {{QStringLiteral("荷载Q2位置Y"), 10}, kSignedChars},
               {{QStringLiteral("荷载Q1值\n(kPa)"), 7}, kSignedChars},
               {{QStringLiteral("荷载Q2值\n(kPa)"), 7}, kSignedChars},
               {{QStringLiteral("荷载角度\n(0-360度)"), 6}, kSignedChars}},
              kWidthShares);
    // The table is filled only after SetUpList has created the columns that the cells go into.
    FillLoadTable();
}

QStringList CDistLoadDlg::LoadCells(const CDistLoadInfo& load) const {
    return {CellFormat(kXyFormat, load.x1), CellFormat(kXyFormat, load.y1),  CellFormat(kXyFormat, load.x2),
            CellFormat(kXyFormat, load.y2), CellFormat("%.3f", load.load1), CellFormat("%.3f", load.load2),
            CellFormat("%.1f", ShownLoadAngle(load.angle))};
}

void CDistLoadDlg::TakeLoadCell(int row, int column, CDistLoadInfo& load) {
    const QString text = CellText(row, column);
    switch (column) {
    case kX1: TakeCellValue(text, kXyFormat, load.x1); break;
    case kY1: TakeCellValue(text, kXyFormat, load.y1); break;
    case kX2: TakeCellValue(text, kXyFormat, load.x2); break;
    case kY2: TakeCellValue(text, kXyFormat, load.y2); break;
    // The two intensities are read through TakeLoadValue by row and column, not from the cell text
    // that the coordinates use.
    case kLoad1: TakeLoadValue(row, column, load.load1); break;
    case kLoad2: TakeLoadValue(row, column, load.load2); break;
    case kAngle: TakeLoadAngle(text, load.angle); break;
    // kKey falls here, so the key column is never written back into a load.
    default: break;
    }
}
