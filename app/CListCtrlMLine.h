// Read-only result table of the output pane (slices, anchors of the critical slip surface):
// the taller header with two-line titles of CHeaderCtrlEx, striped rows, automatic column
// widths, and a click reported with the first selected row, so the view can highlight that
// slice or anchor. It opens no editors.
#pragma once

#include <QTableWidget>

class CHeaderCtrlEx;

class CListCtrlMLine : public QTableWidget {
    Q_OBJECT
public:
    explicit CListCtrlMLine(QWidget* parent = nullptr);

    // Taller header, trunc(plain height × factor), with titles of one or two lines.
    void SetHeaderHeight(double factor);
    // Each column to max(its width, the width its cells need), within 10 to 140 pixels.
    void AutoSizeColumns();
    // The lowest selected row, −1 when none is selected.
    int FirstSelectedRow() const;

    CHeaderCtrlEx* m_header;  // the column header, owned by the table

Q_SIGNALS:
    // A left click anywhere in the rows' area, after the selection followed it: the first
    // selected row, −1 when the click left none selected (below the last row, say).
    void ListSelect(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
