#include "app/CGroundDlg.h"

namespace {

// Coordinates and differences in six decimals; columns 27/257 and 57/257 of the width.
// A point may lie up to 0.00001 left of the previous one (drawing noise of a vertical step).
const PointTableStyle kGroundTable{27, 57, 257, 1.2, "%f", "%f", -0.00001};

}  // namespace

CGroundDlg::CGroundDlg(QWidget* parent) : CPointTableDlg(QStringLiteral("坡面数据"), kGroundTable, parent) {
    resize(460, 380);
}
