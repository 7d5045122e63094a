/*
 * Sets up and serves the table shared by the keyed-list dialogs: columns, rows keyed in column 0,
 * cells read back and limited, the last selected key, and deletion through the subclass's
 * EraseEntry and RefillTable. A selection change updates m_selected, and OnDeleteEntry reads it.
 * Load values and angles go through TakeCellValue, so a cell left unchanged keeps the stored value
 * as it was. The free functions turn load angles between the stored force direction and the shown
 * one by a half turn.
 */
#include "app/CKeyedListDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AngleIcons.h"
#include "app/CListCtrlEx.h"
#include "app/DialogButtons.h"
#include "app/ListCtrlSupport.h"
#include "model/CBaseFunc.h"
#include "model/SectionLimits.h"
#include "platform/Text.h"

namespace {

constexpr double kHeaderHeightFactor = 1.7;
constexpr int kLoadIconSide = 96;  // pixels

}  // namespace

CKeyedListDlg::CKeyedListDlg(QWidget* parent, int listWidth, int listHeight)
    : CDataDialog(parent), m_list(new CListCtrlEx(this)) {
    m_list->setFixedSize(listWidth, listHeight);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { OnEntryItemChanged(); });
}

void CKeyedListDlg::SetUpList(const std::vector<ListColumn>& columns, int whole) {
    std::vector<DataTableColumn> shares;
    for (const ListColumn& c : columns) shares.push_back(c.column);
    // SetUpDataTable takes only the title and width part of each column.
    SetUpDataTable(*m_list, shares, whole, kHeaderHeightFactor);
    for (size_t c = 0; c < columns.size(); ++c) {
        const QString chars = QString::fromUtf16(columns[c].chars);
        // An empty character set marks the column read-only in the list's own table; every other
        // column accepts only its characters.
        if (chars.isEmpty()) m_list->m_readOnlyCols[int(c)] = 1;
        else m_list->SetColumnChars(int(c), chars);
    }
}

void CKeyedListDlg::ClearRows() {
    m_list->setRowCount(0);
}

void CKeyedListDlg::AppendRow(int key, const QStringList& values) {
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    m_list->setItem(row, 0, new QTableWidgetItem(QString::number(key)));
    // Values start at column 1, so values[0] lands beside the key; a column with no value keeps a
    // null cell, which CellText reads as empty.
    for (int c = 0; c < values.size(); ++c) m_list->setItem(row, c + 1, new QTableWidgetItem(values[c]));
}

QString CKeyedListDlg::CellText(int row, int column) const {
    const QTableWidgetItem* cell = m_list->item(row, column);
    return cell ? cell->text() : QString();
}

void CKeyedListDlg::SetCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = m_list->item(row, column)) cell->setText(text);
}

int CKeyedListDlg::RowKey(int row) const {
    const QTableWidgetItem* cell = m_list->item(row, 0);
    // The key text is parsed with CellNumber and truncated to int.
    return cell ? int(CellNumber(cell->text())) : -1;
}

void CKeyedListDlg::TakeLoadValue(int row, int column, double& load) {
    // When TakeCellValue reports no new value, the entry keeps its unrounded load.
    if (!TakeCellValue(CellText(row, column), "%.3f", load)) return;
    const double taken = SectionLimits::kLoadValue.Apply(load);  // a document read is held to it too
    // Only a value that the limit changed rewrites the cell, so an accepted edit keeps the text
    // the user typed; a typed -2.5 is stored as 0 and the cell then shows 0.000.
    if (taken == load) return;
    load = taken;
    SetCellText(row, column, CellFormat("%.3f", load));
}

void CKeyedListDlg::UseDeleteButton(QPushButton* button) {
    // An auto-default button becomes the default once it has focus, and Enter would then delete
    // again.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { OnDeleteEntry(); });
}

void CKeyedListDlg::LayOutLoadDialog(QPushButton*& deleteButton, QLabel*& angleIcon) {
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    UseDeleteButton(deleteButton);
    angleIcon = new QLabel(this);
    angleIcon->setPixmap(LoadAngleIcon(kLoadIconSide));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    row->addWidget(deleteButton, 0, Qt::AlignTop);
    row->addSpacing(24);
    row->addWidget(new QLabel(QStringLiteral("荷载角度"), this), 0, Qt::AlignVCenter);
    row->addWidget(angleIcon);
    row->addStretch(1);
    row->addWidget(OkCancelButtons(*this), 0, Qt::AlignVCenter);
    layout->addLayout(row);
}

void CKeyedListDlg::OnEntryItemChanged() {
    // Emptying the table clears the selection too; that is no choice of the user's.
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    // The key comes from column 0 of the first selected cell's row, not from the row number, so it
    // still names the same entry after a refill.
    m_selected = RowKey(selected.first()->row());
}

void CKeyedListDlg::OnDeleteEntry() {
    // After a delete m_selected still holds the erased key, so EraseEntry must accept a key that
    // has no entry.
    if (m_selected < 0) return;
    EraseEntry(m_selected);
    RefillTable();
}

QString CellFormat(const char* format, double value) {
    return QString::fromStdString(FormatA(format, value));
}

double ShownLoadAngle(double stored) {
    // A stored 270 becomes 450, which wraps to a shown 90.
    return Fmod360(stored + 180.0);
}

double StoredLoadAngle(double shown) {
    // Adding 180 twice makes a full turn, so this undoes ShownLoadAngle: a shown 90 is stored as
    // 270.
    return Fmod360(shown + 180.0);
}

void TakeLoadAngle(const QString& cellText, double& angle) {
    // The cell is compared against the current angle as shown; only a changed text replaces the
    // angle, so an untouched cell is not rounded to one decimal.
    double shown = ShownLoadAngle(angle);
    if (TakeCellValue(cellText, "%.1f", shown)) angle = StoredLoadAngle(shown);
}
