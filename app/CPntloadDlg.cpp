/*
 * Point-load editor built on the load-list base. OnInitDialog declares five columns and has the
 * base fill them. LoadCells turns one load into the four value cells after the key, and
 * TakeLoadCell writes one edited cell back into the matching field of a load. The base owns the
 * rows and the table; this file only maps columns to fields and formats.
 */
#include "app/CPntloadDlg.h"

namespace {

enum Column { kKey, kX, kY, kLoad, kAngle };

constexpr int kListWidth = 608;  // pixels
constexpr int kListHeight = 280;
// The column shares passed to SetUpList, 4+9+9+7+9, add up to this 38.
constexpr int kWidthShares = 38;
const char* const kXyFormat = "%f";

}  // namespace

CPntloadDlg::CPntloadDlg(QWidget* parent)
    : CLoadListDlg(parent, QStringLiteral("点荷载数据"), kListWidth, kListHeight) {}

void CPntloadDlg::OnInitDialog() {
    CKeyedListDlg::OnInitDialog();
    SetUpList({{{QStringLiteral("序号"), 4}, u""},
               {{QStringLiteral("荷载位置X"), 9}, kSignedChars},
               {{QStringLiteral("荷载位置Y"), 9}, kSignedChars},
               {{QStringLiteral("荷载Q\n(kN/m)"), 7}, kSignedChars},
               {{QStringLiteral("荷载角度\n(0-360度)"), 9}, kSignedChars}},
              kWidthShares);
    FillLoadTable();
    m_list->AutoSizeColumns();
}

QStringList CPntloadDlg::LoadCells(const CPntLoadInfo& load) const {
    return {CellFormat(kXyFormat, load.x), CellFormat(kXyFormat, load.y), CellFormat("%.3f", load.load1),
            CellFormat("%.1f", ShownLoadAngle(load.angle))};
}

void CPntloadDlg::TakeLoadCell(int row, int column, CPntLoadInfo& load) {
    const QString text = CellText(row, column);
    switch (column) {
    case kX: TakeCellValue(text, kXyFormat, load.x); break;
    case kY: TakeCellValue(text, kXyFormat, load.y); break;
    // The load cell goes through TakeLoadValue with its row and column rather than the parsed
    // text, unlike the other three fields.
    case kLoad: TakeLoadValue(row, column, load.load1); break;
    case kAngle: TakeLoadAngle(text, load.angle); break;
    // The key column lands here, so editing it changes no field of the load.
    default: break;
    }
}
