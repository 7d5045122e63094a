// "折线滑面数据": the vertices of a given polyline slip surface as a table, numbered from 0 as
// their positions. x and y of each vertex as entered are edited in place, and each vertex after
// the first may carry its own strength (c, φ) in place of the soils' ("取滑面" / "取土层").
// Fewer than two vertices show no rows. Each x must lie at least 0.00001 right of the previous.
//
// The caller sets m_points, runs exec() and, on Accepted, takes m_points back; after Cancel
// m_points is again what the caller set.
#pragma once

#include <optional>
#include <vector>

#include "app/CDataDialog.h"
#include "model/CPlineSurfInfo.h"

class CListCtrlEx;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class CSurfaceDlg : public CDataDialog {
    Q_OBJECT
public:
    // Columns after the point columns 0 to 4.
    enum { kStrengthCol = 5, kCohesionCol = 6, kFrictionCol = 7 };

    explicit CSurfaceDlg(QWidget* parent = nullptr);

    // Empties the table and, from two vertices on, writes one row per vertex: its position, x and
    // y in "%f", the differences to the previous vertex in "%.3f", and its strength columns.
    void FillPointTable();

    std::vector<CPlineSurfInfo> m_points;  // the vertices in order
    int m_sameAsAbove = 0;                 // "滑面参数同上": a click copies the row above's c and φ

    CListCtrlEx* m_list;
    QLabel* m_strengthLabel;      // "滑面参数取值："
    QPushButton* m_allFromSoil;   // "全取土层"
    QPushButton* m_allFromSurface;  // "全取滑面"
    QCheckBox* m_sameAsAboveCheck;
    QDialogButtonBox* m_buttons;  // "确定", "取消"

public Q_SLOTS:
    // The X check, as the water table's: at the first vertex not at least 0.00001 right of the
    // previous one, an error box names both by their positions, the vertex takes the previous x,
    // the table is refilled and the dialog stays open.
    void accept() override;
    void reject() override;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Columns 5 to 7 of row `row` >= 1 and whether c and φ can be edited, from the vertex's bCustom.
    void WriteStrengthCells(int row);
    void OnPointEndEdit(int row, int column);
    void OnCellDoubleClicked(int row, int column);
    // A left click on a cell: with "滑面参数同上" set, c and φ of the row above copied into a
    // row from 2 on, both vertices having their own strength.
    void OnCellClicked(int row, int column);
    void SetAllCustom(bool custom);

    std::optional<std::vector<CPlineSurfInfo>> m_given;  // m_points as the caller set them
};
