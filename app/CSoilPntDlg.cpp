/*
 * Edits the points of soil lines held in m_soilLines, keyed by number. The caller sets m_soilLines
 * and m_curLine before exec(). The combo lists one entry per line, carrying the line's key as item
 * data. Choosing an entry fills the table with that line's OriginPoints, and each ended cell edit
 * writes back into the point of the same row. Cancel restores the map copied when the dialog
 * started.
 */
#include "app/CSoilPntDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include "app/CListCtrlEx.h"
#include "app/DialogButtons.h"
#include "app/PointTable.h"

namespace {

// Coordinates are written with six decimals, differences with three; the coordinate format also
// reads edited cells back.
const char* const kCoordFormat = "%f";
const char* const kDeltaFormat = "%.3f";
const char16_t* const kLineEntry = u"地层线段%1";
// Column widths in 390ths of the table's width: number, coordinates, differences.
constexpr int kNumberShare = 42;
constexpr int kCoordShare = 90;
constexpr int kDeltaShare = 82;
constexpr int kWhole = 390;
constexpr double kHeaderFactor = 1.2;

}  // namespace

CSoilPntDlg::CSoilPntDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("地层线数据"));
    m_lineCombo = new QComboBox(this);
    m_lineCombo->setEditable(false);
    m_lineCombo->setMinimumContentsLength(10);
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_deleteButton->setAutoDefault(false);
    m_list = new CListCtrlEx(this);
    m_buttons = OkCancelButtons(*this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_lineCombo);
    top->addWidget(m_deleteButton);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_buttons);
    // activated, not currentIndexChanged: choosing the entry already shown shows its line again.
    connect(m_lineCombo, &QComboBox::activated, this, &CSoilPntDlg::OnLineSelChange);
    connect(m_list, &CListCtrlEx::EndLabelEdit, this, &CSoilPntDlg::OnPointEndEdit);
    connect(m_deleteButton, &QPushButton::clicked, this, &CSoilPntDlg::OnDeleteLine);
    resize(500, 380);
}

void CSoilPntDlg::OnInitDialog() {
    CDataDialog::OnInitDialog();
    // Copied after the base initialisation, so that reject() can put back exactly what the caller
    // set.
    m_given = m_soilLines;
    int shown = 0;  // the first entry when no line has the key m_curLine
    for (const auto& [key, line] : m_soilLines) {
        // The combo's count is read before addItem, so it is the index this entry gets: with keys
        // 2, 5 and 7 and m_curLine 5, shown is 1.
        if (key == m_curLine) shown = m_lineCombo->count();
        m_lineCombo->addItem(QString::fromUtf16(kLineEntry).arg(key), key);
    }
    if (m_lineCombo->count() > 0) m_lineCombo->setCurrentIndex(shown);

    layout()->activate();  // the column widths are shares of the table's laid-out width
    SetUpDataTable(*m_list, PointColumns(kNumberShare, kCoordShare, kDeltaShare), kWhole, kHeaderFactor);
    SetPointColumnRules(*m_list);
    // A key naming no line shows an empty table, whatever entry the list shows.
    FillPointList(m_curLine);
    m_list->AutoSizeColumns();
}

void CSoilPntDlg::FillPointList(int key) {
    // A negative key leaves the table as it is.
    if (key < 0) return;
    const auto line = m_soilLines.find(key);
    if (line == m_soilLines.end()) {
        m_list->setRowCount(0);
        return;
    }
    FillPointRows(*m_list, line->second.OriginPoints, kCoordFormat, kDeltaFormat);
}

void CSoilPntDlg::OnLineSelChange(int index) {
    if (index < 0) return;
    // The entry's data is the line's key, not its position in the combo.
    m_curLine = m_lineCombo->itemData(index).toInt();
    FillPointList(m_curLine);
}

void CSoilPntDlg::OnPointEndEdit(int row, int column) {
    const auto line = m_soilLines.find(m_curLine);
    if (line == m_soilLines.end()) return;
    std::vector<CPntStr>& points = line->second.OriginPoints;
    // A row beyond the line's points is ignored rather than indexed.
    if (row < 0 || row >= static_cast<int>(points.size())) return;
    if (const QTableWidgetItem* cell = m_list->item(row, column))
        TakePointCell(cell->text(), column, kCoordFormat, points[static_cast<size_t>(row)]);
}

void CSoilPntDlg::OnDeleteLine() {
    m_soilLines.erase(m_curLine);
    // The key now names no line, so the table is emptied, and edits are ignored until another line
    // is chosen.
    FillPointList(m_curLine);
}

void CSoilPntDlg::reject() {
    if (m_given) m_soilLines = *m_given;
    CDataDialog::reject();
}
