// "点荷载数据": the point loads of a section edited in place. The caller copies the entered
// loads into m_loads, runs exec() and copies them back after Accepted.
//
// Columns: the key "%d", x and y "%f", the load "%.3f" (a negative value is stored as 0) and the
// angle "%.1f", shown as the direction back along the arrow (ShownLoadAngle). "删除" removes the
// selected load. The columns are widened to their contents after the fill.
#pragma once

#include "app/CLoadListDlg.h"
#include "model/CPntLoadInfo.h"

class CPntloadDlg : public CLoadListDlg<CPntLoadInfo> {
    Q_OBJECT
public:
    explicit CPntloadDlg(QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    QStringList LoadCells(const CPntLoadInfo& load) const override;
    void TakeLoadCell(int row, int column, CPntLoadInfo& load) override;
};
