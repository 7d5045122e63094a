// "地层线数据": the points of one soil boundary line at a time, chosen in a drop-down list, with
// their coordinates as entered corrected in place; "删除" deletes the line shown. Lines and
// points are not added here.
//
// The caller sets m_soilLines and m_curLine (the line to show first), runs exec() and, on
// Accepted, takes m_soilLines back (the relative points are the model's to re-derive); after
// Cancel m_soilLines is again what the caller set.
#pragma once

#include <map>
#include <optional>

#include "app/CDataDialog.h"
#include "model/CSoilPntInfo.h"

class CListCtrlEx;
class QComboBox;
class QDialogButtonBox;
class QPushButton;

class CSoilPntDlg : public CDataDialog {
    Q_OBJECT
public:
    explicit CSoilPntDlg(QWidget* parent = nullptr);

    // Nothing for a negative key; else empties the table and, when the map holds the key, writes
    // one row per point of that line: its number from 1, x and y in "%f", the differences to the
    // previous point in "%.3f" (0 on the first row).
    void FillPointList(int key);

    std::map<int, CSoilPntInfo> m_soilLines;  // by line key
    int m_curLine = -1;                       // key of the line the table shows

    QComboBox* m_lineCombo;  // "地层线段%d" per line, the key as item data; filled once
    QPushButton* m_deleteButton;  // "删除"
    CListCtrlEx* m_list;
    QDialogButtonBox* m_buttons;  // "确定", "取消"

public Q_SLOTS:
    void reject() override;

protected:
    void OnInitDialog() override;

private:
    // The user chose an entry (the one shown included): its line goes into the table.
    void OnLineSelChange(int index);
    // Column 1 or 2 edited: x or y of the row's point of m_curLine. ΔX and ΔY wait for the next fill.
    void OnPointEndEdit(int row, int column);
    // Removes m_curLine from the map and empties the table; its entry stays in the list.
    void OnDeleteLine();

    std::optional<std::map<int, CSoilPntInfo>> m_given;  // m_soilLines as the caller set them
};
