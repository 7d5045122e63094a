// "圆弧滑面数据": the input of the circular slip-surface search of one search mode (m_mode, the
// settings' GetSurface), shown as a table of items and values edited in place: 0 a given circle,
// 1 a grid of centres, 2 entry and exit ranges on the slope surface, 3 the fully automatic search.
// The caller sets m_mode and m_search, runs exec() and, on Accepted, takes m_search back; only
// m_mode's members of it are shown and changed here, and the mode cannot change. Cancel returns
// nothing, though what "设为默认" stored stays stored. Metres.
//
// Coordinates are stored only when they differ from the member by more than 0.001, and each
// stored one sets its m_changed flag. A circle or range becomes given on OK only when enough of its
// coordinates changed in this opening (accept()). While a circle or range is not given its
// coordinate cells show empty; a value typed into such a cell always counts as changed, so a
// corner at 0 (the start value) can be entered like any other.
//
// Counts and steps are limited silently to their range and shown limited, reals in "%.3f" without
// trailing zeros. There are no messages.
#pragma once

#include <QString>

#include <array>
#include <vector>

#include "app/CDataDialog.h"
#include "model/CCircleSearchInput.h"
#include "model/KorvaneCodes.h"

class CListCtrlEx;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class CSearchDlg : public CDataDialog {
    Q_OBJECT
public:
    // The coordinates that carry a change flag, as indices into m_changed.
    enum ChangedCoordinate {
        kCentreX, kCentreY,
        kRangeX1, kRangeY1, kRangeX2, kRangeY2,
        kLeftX1, kLeftY1, kLeftX2, kLeftY2,
        kRightX1, kRightY1, kRightX2, kRightY2,
        kChangedCount
    };

    explicit CSearchDlg(QWidget* parent = nullptr);

    // Empties the table, sets the title and writes the rows of m_mode (none for a mode other than
    // 0 to 3).
    void FillSearchTable();

    CircleSearchMode m_mode = SEARCH_GIVEN_CIRCLE;  // as the settings' GetSurface
    // The input of every mode; the table limits the counts to 1 to 300, the steps along a range
    // or the surface to 0.1 to 10, the radius steps to 0.5 to 5 (10 in the automatic search).
    // Until the caller sets it, nothing is given and every number is 0.
    CCircleSearchInput m_search = Unset();
    // Set when the user changed that coordinate in this opening.
    std::array<bool, kChangedCount> m_changed{};

    QLabel* m_title;                  // the mode's title
    CListCtrlEx* m_list;              // columns "项目" (read-only) and "数值"
    QPushButton* m_defaultButton;     // "默认值"
    QPushButton* m_setDefaultButton;  // "设为默认"
    QDialogButtonBox* m_buttons;      // "确定", "取消"

public Q_SLOTS:
    // Before closing: mode 0 a circle taken from an arc becomes a plain circle when its centre
    // changed, and no circle becomes one when both centre coordinates changed; mode 1 the range is
    // set when all four corner coordinates changed; mode 2 each range is set when its four
    // coordinates changed. What is set stays set.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    static CCircleSearchInput Unset();
    struct Row;
    // The rows of m_mode, bound to their members.
    std::vector<Row> Rows();
    void OnSearchEndEdit(int row, int column);
    // "默认值": the built-in counts and steps of m_mode; coordinates stay.
    void OnDefault();
    // "设为默认": m_mode's counts and steps stored as the defaults of new sections.
    void OnSetDefault();

    std::vector<QString> m_shown;  // by row: the value text the dialog last wrote
};
