/*
 * Builds the water-table dialog on CPointTableDlg using the kWaterTable style, and adds a delete
 * button and the outside-water controls. OnInitDialog copies outWater and outWHOrigin into those
 * controls. DoDataExchange skips them while they are hidden, so both fields go back to the caller
 * unchanged.
 */
#include "app/CWaterDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/DataExchange.h"

namespace {

// Coordinates and differences in three decimals; columns 1/9 and 2/9 of the width.
// Each x must exceed the previous one: the water table is a function of x.
const PointTableStyle kWaterTable{1, 2, 9, 1.2, "%.3f", "%.3f", 0.00001};

}  // namespace

CWaterDlg::CWaterDlg(QWidget* parent) : CPointTableDlg(QStringLiteral("水位线数据"), kWaterTable, parent) {
    m_deleteButton = new QPushButton(QStringLiteral("删除水位线"), this);
    m_deleteButton->setAutoDefault(false);
    m_outWaterCheck = new QCheckBox(QStringLiteral("考虑坡脚坡外静水压力的作用"), this);
    m_outLevelLabel = new QLabel(QStringLiteral("坡外静止水位高程："), this);
    m_outLevelEdit = new QLineEdit(this);
    for (QWidget* w : {static_cast<QWidget*>(m_outWaterCheck), static_cast<QWidget*>(m_outLevelLabel),
                       static_cast<QWidget*>(m_outLevelEdit)})
        w->hide();
    // Index 0 places "删除水位线" before the buttons already in the row.
    m_buttonRow->insertWidget(0, m_deleteButton);
    connect(m_deleteButton, &QPushButton::clicked, this, &CWaterDlg::OnDeleteWater);
    connect(m_outWaterCheck, &QCheckBox::clicked, this, &CWaterDlg::OnOutWaterCheck);
    resize(420, 380);
}

void CWaterDlg::OnInitDialog() {
    CPointTableDlg::OnInitDialog();
    m_outWaterCheck->setChecked(outWater != 0);
    m_outLevelEdit->setText(FieldText(outWHOrigin));
    // The level field is enabled only while outWater is non-zero, and OnOutWaterCheck keeps it
    // that way after each click.
    m_outLevelEdit->setEnabled(outWater != 0);
}

void CWaterDlg::DoDataExchange(CDataExchange& dx) {
    CPointTableDlg::DoDataExchange(dx);
    if (m_outLevelEdit->isHidden()) return;
    dx.Text(m_outLevelEdit, outWHOrigin);
    dx.Check(m_outWaterCheck, outWater);
}

void CWaterDlg::OnDeleteWater() {
    m_points.clear();
    // Refilling with no points leaves an empty table, and m_points, which the caller takes on
    // Accepted, is empty too.
    FillPointTable();
    update();
}

void CWaterDlg::OnOutWaterCheck() {
    UpdateData(true);
    m_outLevelEdit->setEnabled(outWater != 0);
}
