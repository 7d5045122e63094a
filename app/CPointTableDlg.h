// Base of the dialogs that show a polyline of CPntStr points as a table and let the user correct
// the coordinates in place (the slope surface, the water table). Points are neither added nor
// removed here. The caller sets m_points, runs exec() and, on Accepted, takes m_points back;
// after Cancel m_points is again what the caller set.
#pragma once

#include <optional>
#include <vector>

#include "app/CDataDialog.h"
#include "model/CPntStr.h"

class CListCtrlEx;
class QDialogButtonBox;
class QHBoxLayout;

// How a point table looks and what its OK accepts.
struct PointTableStyle {
    int numberShare;     // width of column 0, in parts of `whole`
    int valueShare;      // width of each of columns 1 to 4
    int whole;
    double headerFactor;
    const char* xyFormat;     // coordinates
    const char* deltaFormat;  // differences to the previous point
    double minXStep;          // OK refuses x(i) < x(i-1) + minXStep
};

class CPointTableDlg : public CDataDialog {
    Q_OBJECT
public:
    CPointTableDlg(const QString& caption, const PointTableStyle& style, QWidget* parent);

    // Empties the table and writes one row per point: its number from 1, its coordinates, and
    // the differences to the previous point (0 on the first row).
    void FillPointTable();

    std::vector<CPntStr> m_points;  // the polyline, left to right

    CListCtrlEx* m_list;
    QDialogButtonBox* m_buttons;  // "确定", "取消"

public Q_SLOTS:
    // The X check: at the first point that lies too far left of the previous one, an error box
    // names both points, the point's x becomes the previous x, the table is refilled and the
    // dialog stays open. With every point in order (or fewer than two) the dialog closes.
    void accept() override;
    void reject() override;

protected:
    void OnInitDialog() override;

    QHBoxLayout* m_buttonRow;  // a derived dialog's own buttons go left of m_buttons

private:
    // Column 1 or 2 edited: x or y of the row's point. ΔX and ΔY wait for the next fill.
    void OnPointEndEdit(int row, int column);

    PointTableStyle m_style;
    std::optional<std::vector<CPntStr>> m_given;  // m_points as the caller set them, for Cancel
};
