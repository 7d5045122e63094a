/*
 * Shows a polyline of points as an editable table. The constructor builds the list and the
 * OK/Cancel row, and OnInitDialog snapshots m_points and sets up the columns from the style. Cell
 * edits write straight into m_points. accept runs an x-order check before it lets the dialog
 * close, and reject restores the snapshot. The snapshot is taken in OnInitDialog, so the caller
 * must set m_points before the dialog opens.
 */
#include "app/CPointTableDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include "app/CListCtrlEx.h"
#include "app/PointTable.h"

CPointTableDlg::CPointTableDlg(const QString& caption, const PointTableStyle& style, QWidget* parent)
    : CDataDialog(parent), m_style(style) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_list = new CListCtrlEx(this);
    m_buttons = OkCancelButtons(*this);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    m_buttonRow->addWidget(m_buttons);
    layout->addWidget(m_list);
    layout->addLayout(m_buttonRow);
    connect(m_list, &CListCtrlEx::EndLabelEdit, this, &CPointTableDlg::OnPointEndEdit);
}

void CPointTableDlg::OnInitDialog() {
    CDataDialog::OnInitDialog();
    // If OnInitDialog never ran, m_given stays empty and reject leaves m_points as they are.
    m_given = m_points;
    layout()->activate();  // the column widths are shares of the table's laid-out width
    SetUpDataTable(*m_list, PointColumns(m_style.numberShare, m_style.valueShare), m_style.whole,
                   m_style.headerFactor);
    SetPointColumnRules(*m_list);
    FillPointTable();
    m_list->AutoSizeColumns();
}

void CPointTableDlg::FillPointTable() {
    FillPointRows(*m_list, m_points, m_style.xyFormat, m_style.deltaFormat);
}

void CPointTableDlg::OnPointEndEdit(int row, int column) {
    // An edit on a row beyond m_points is dropped, so the table and the vector may differ only
    // until the next fill.
    if (row < 0 || row >= static_cast<int>(m_points.size())) return;
    if (const QTableWidgetItem* cell = m_list->item(row, column))
        TakePointCell(cell->text(), column, m_style.xyFormat, m_points[static_cast<size_t>(row)]);
}

void CPointTableDlg::accept() {
    if (!CheckXOrder(this, m_points, m_style.minXStep, 1, [](CPntStr& p) -> double& { return p.x; })) {
        // The refill shows the x that CheckXOrder changed. Returning without the base accept keeps
        // the dialog open for another try.
        FillPointTable();
        return;
    }
    CDataDialog::accept();
}

void CPointTableDlg::reject() {
    if (m_given) m_points = *m_given;
    CDataDialog::reject();
}
