// "锚杆数据": the anchors of a section edited in place, with the pull-out safety factor K of the
// bond and how the normal component of an anchor force counts. The caller copies the entered
// anchors, UnliftFactor and DifferenCode in, runs exec() and copies them back after Accepted.
//
// Every applied cell edit sets the anchor's `data` to 0, so the model fits it to the section
// again. The bond length is kept at most the anchor's length (a length edit can cut it); `kn`
// is kept within 0..1 and its cell rewritten in "%.2f". Angles are stored as typed and shown
// turned into 0..360 where the stored value is negative (-20 shows as 340.00).
//
// With "编辑时锚杆参数同上" ticked, a click on columns 3 to 9 of any row but the first copies the
// texts of columns 4 to 9 (angle to normal-force factor, not the length) from the row above,
// each applied as an edit of that cell.
#pragma once

#include <map>

#include "app/CKeyedListDlg.h"
#include "model/CAnchorInfo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CAnchorDlg : public CKeyedListDlg {
    Q_OBJECT
public:
    explicit CAnchorDlg(QWidget* parent = nullptr);

    // One row per anchor in key order: the key "%d", x and y "%f", length "%.2f", angle "%.2f"
    // (Fmod360(angle + 360)), spacing "%.1f", tensile capacity "%.3f", bond length "%.2f",
    // diameter "%.3f", kn "%.2f".
    void FillAnchorTable();

    std::map<int, CAnchorInfo> m_anchors;  // the table, by key
    double UnliftFactor = 0.01;            // pull-out safety factor K of the bond, 0.01 to 10
    int DifferenCode = 1;                  // 1 simplified solution (kn counts), 2 general solution
    int m_solutionRadio = 0;               // checked radio: 0 simplified, 1 general (from DifferenCode)
    int m_sameAsAbove = 0;                 // "编辑时锚杆参数同上" ticked

    QLineEdit* m_editK;             // UnliftFactor
    QCheckBox* m_checkSameAsAbove;  // "编辑时锚杆参数同上"
    QPushButton* m_deleteButton;    // "删除选定锚杆"
    QRadioButton* m_radioSimple;    // DifferenCode 1
    QRadioButton* m_radioGeneral;   // DifferenCode 2
    QLabel* m_angleIcon;            // how the angle column is measured

public Q_SLOTS:
    // Reads the fields with their checks (the dialog stays open on a bad K), then DifferenCode
    // from the radios: 2 for the general solution, else 1.
    void accept() override;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void EraseEntry(int key) override;
    void RefillTable() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAnchorEndEdit(int row, int column);
    void CopyFromRowAbove(int row);
};
