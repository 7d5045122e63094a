// Base of the dialogs that edit a keyed table in place: point loads, line loads and anchors.
// Column 0 shows each entry's key (read-only), the other columns its values; entries are never
// added here, only edited and deleted. Selecting a row (a click or the arrow keys) remembers its
// key in m_selected; the delete button removes the entry of that key and refills the table, and
// m_selected keeps the key, so a second press removes nothing more.
//
// The dialogs read an edited cell with TakeCellValue: a cell opened and left without typing
// still ends in EndLabelEdit, and must not write its rounded text back into the entry.
#pragma once

#include <QString>
#include <QStringList>

#include "app/CDataDialog.h"
#include "app/DataTableSetup.h"

class CListCtrlEx;
class QLabel;
class QPushButton;

class CKeyedListDlg : public CDataDialog {
    Q_OBJECT
public:
    int m_selected = -1;  // key of the row selected last; -1 until a row is selected
    CListCtrlEx* m_list;  // the table; created by the base, placed by the dialog

protected:
    // One column of the table: its title and width share (see SetUpDataTable), and the
    // characters it accepts (empty: the read-only key column).
    struct ListColumn {
        DataTableColumn column;
        const char16_t* chars;
    };

    // `listWidth` × `listHeight` pixels is the table's fixed size.
    CKeyedListDlg(QWidget* parent, int listWidth, int listHeight);

    // The table's columns (SetUpDataTable, header 1.7 times a plain one), column 0 read-only and
    // the others limited to their characters. Once, from OnInitDialog.
    void SetUpList(const std::vector<ListColumn>& columns, int whole);
    // Empties the table; then AppendRow per entry in key order.
    void ClearRows();
    void AppendRow(int key, const QStringList& values);
    QString CellText(int row, int column) const;
    // Rewrites a cell with the value its entry now holds (one the dialog limited).
    void SetCellText(int row, int column, const QString& text);
    // The key shown in column 0 of a row; -1 for a row outside the table.
    int RowKey(int row) const;
    // A load value edited in a cell shown in "%.3f": a negative value is stored as 0 and the
    // cell rewritten, so the table never shows a load the entry does not hold.
    void TakeLoadValue(int row, int column, double& load);
    // Connects the button to OnDeleteEntry; it never becomes the dialog's default button.
    void UseDeleteButton(QPushButton* button);
    // The layout of both load dialogs: the table; under it "删除", the label "荷载角度" with the
    // picture of the load angle, and the OK and Cancel buttons.
    void LayOutLoadDialog(QPushButton*& deleteButton, QLabel*& angleIcon);

    // The dialog's own: remove the entry of a key (none may exist) and write the table anew.
    virtual void EraseEntry(int key) = 0;
    virtual void RefillTable() = 0;

    void OnEntryItemChanged();
    void OnDeleteEntry();
};


// A value in a cell's format ("%f", "%.3f", ...).
QString CellFormat(const char* format, double value);
// Load angles are stored as the direction of the force and shown as the direction back along
// the arrow, from the point of action towards the arrow's tail: a force straight down (270)
// shows as 90.
double ShownLoadAngle(double stored);
double StoredLoadAngle(double shown);
// An edited load-angle cell shown in "%.1f": the angle when the user changed the text.
void TakeLoadAngle(const QString& cellText, double& angle);
