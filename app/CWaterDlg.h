// "水位线数据": the water table's points as entered, each x at least 0.00001 right of the
// previous one. "删除水位线" empties the table (the caller then has no water table).
//
// The outside still-water level (outWater, outWHOrigin) travels with the water table: its
// controls exist but are not shown, so the caller gets both values back exactly as it set them.
#pragma once

#include "app/CPointTableDlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CWaterDlg : public CPointTableDlg {
    Q_OBJECT
public:
    explicit CWaterDlg(QWidget* parent = nullptr);

    int outWater = 0;          // non-zero: the outside still-water level applies
    double outWHOrigin = 0.0;  // that level as entered (y)

    QPushButton* m_deleteButton;   // "删除水位线"
    QCheckBox* m_outWaterCheck;    // "考虑坡脚坡外静水压力的作用", hidden
    QLabel* m_outLevelLabel;       // "坡外静止水位高程：", hidden
    QLineEdit* m_outLevelEdit;     // hidden

protected:
    void OnInitDialog() override;
    // The outside level's controls take part only while they are shown: hidden, they would
    // round the level to the field's 15 digits, or refuse a text the user cannot see to correct.
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnDeleteWater();
    void OnOutWaterCheck();
};
