// "坡面数据": the slope surface's points as entered. A vertical step of the surface (two points
// with the same x) is accepted; a point more than 0.00001 left of the previous one is not.
#pragma once

#include "app/CPointTableDlg.h"

class CGroundDlg : public CPointTableDlg {
    Q_OBJECT
public:
    explicit CGroundDlg(QWidget* parent = nullptr);
};
