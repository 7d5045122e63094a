// "线荷载数据": the line loads of a section edited in place. The caller copies the entered
// loads into m_loads, runs exec() and copies them back after Accepted.
//
// Columns: the key "%d", x1, y1, x2, y2 "%f", the two intensities "%.3f" (a negative value is
// stored as 0) and the angle "%.1f", shown as the direction back along the arrows
// (ShownLoadAngle). "删除" removes the selected load. The columns keep their shares of the width.
#pragma once

#include "app/CLoadListDlg.h"
#include "model/CDistLoadInfo.h"

class CDistLoadDlg : public CLoadListDlg<CDistLoadInfo> {
    Q_OBJECT
public:
    explicit CDistLoadDlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    QStringList LoadCells(const CDistLoadInfo& load) const override;
    void TakeLoadCell(int row, int column, CDistLoadInfo& load) override;
};
