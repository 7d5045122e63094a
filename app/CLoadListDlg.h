// What the point-load and line-load dialogs share: the keyed map of load records, "删除", the
// picture of the load angle and the layout (CKeyedListDlg::LayOutLoadDialog). A dialog gives
// its columns, the cells of one load and how an edited cell goes into the load.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

#include "app/CKeyedListDlg.h"
#include "app/CListCtrlEx.h"

class QLabel;
class QPushButton;

template <class Info>
class CLoadListDlg : public CKeyedListDlg {
public:
    // Empties the table and writes one row per load in key order.
    void FillLoadTable() {
        ClearRows();
        for (const auto& [key, load] : m_loads) AppendRow(key, LoadCells(load));
    }

    std::map<int, Info> m_loads;  // the table, by key
    QPushButton* m_deleteButton;  // "删除"
    QLabel* m_angleIcon;          // how the angle column is measured

protected:
    CLoadListDlg(QWidget* parent, const QString& caption, int listWidth, int listHeight)
        : CKeyedListDlg(parent, listWidth, listHeight) {
        setWindowTitle(caption);
        LayOutLoadDialog(m_deleteButton, m_angleIcon);
        connect(m_list, &CListCtrlEx::EndLabelEdit, this, [this](int row, int column) {
            const auto it = m_loads.find(RowKey(row));
            if (it != m_loads.end()) TakeLoadCell(row, column, it->second);
        });
    }

    // Columns 1 on of a load's row.
    virtual QStringList LoadCells(const Info& load) const = 0;
    // The end of an edit of a cell in the row of `load`.
    virtual void TakeLoadCell(int row, int column, Info& load) = 0;

    void EraseEntry(int key) override { m_loads.erase(key); }
    void RefillTable() override { FillLoadTable(); }
};
