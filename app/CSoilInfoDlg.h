// "岩土层属性": the soil table of a section, one row per soil in display order, edited in place.
// The user sets the number of soils with the count's arrows (new soils are appended, the last
// ones go), deletes or moves up the selected soil, and imports the soil list of another document
// ("导入数据": soils of the same name take the file's values, the others are appended).
//
// The caller sets m_soils (sorted by `order`), m_hasWater and m_hasAnchors, runs exec() and, on
// Accepted, takes m_soils back; after Cancel m_soils is again what the caller set.
//
// Invariant: after the dialog has started, each soil's `order` is its position in m_soils and
// m_soilCount is the number of soils (1 to 100 once the user has touched the count). Row k of the
// table shows m_soils[k], numbered k + 1 in column 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/CDataDialog.h"
#include "app/ModelXmlReader.h"
#include "model/CSoilInfo.h"
#include "model/SoilTable.h"

class CListCtrlEx;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CSoilInfoDlg : public CDataDialog {
    Q_OBJECT
public:
    enum Column {
        kNoCol = 0,     // order + 1
        kColorCol = 1,  // COLORREF as a decimal number, shown as a swatch
        kNameCol = 2,
        kRCol = 3,
        kCCol = 4,
        kFiCol = 5,
        kRsatCol = 6,  // 6 to 8: "--" and read-only without a water table
        kCsatCol = 7,
        kFisatCol = 8,
        kFrbkCol = 9,  // "--" and read-only without anchors
    };
    static constexpr int kMinSoils = SoilTable::kMinSoils;
    static constexpr int kMaxSoils = SoilTable::kMaxSoils;

    explicit CSoilInfoDlg(QWidget* parent = nullptr);

    // Empties the table and writes rows 0 to m_soilCount - 1 from m_soils (no row selected).
    void FillSoilList();

    int m_soilCount = 0;            // the number in the count's edit
    std::vector<CSoilInfo> m_soils;  // the table in display order
    bool m_hasWater = false;    // the section's water line has more than one point
    bool m_hasAnchors = false;  // the section has an anchor
    int m_selected = -1;        // position of the soil "删除" and "上移" act on; -1 none

    // The previous-version reader the import falls back on, a bare file name beside the
    // program. Tests name their stand-ins.
    std::string m_prevReader = kPrevReaderLibrary;

    CListCtrlEx* m_list;
    QSpinBox* m_countSpin;  // its own edit, read-only, is m_countEdit
    QLineEdit* m_countEdit;
    QPushButton* m_moveUpButton;  // "上移"
    QPushButton* m_deleteButton;  // "删除"
    QPushButton* m_importButton;  // "导入数据"
    QLabel* m_note;               // the reminder on effective stresses
    QDialogButtonBox* m_buttons;  // "确定", "取消"

public Q_SLOTS:
    void reject() override;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The count's text changed (by its arrows or by the dialog): clamped to 1..100, then soils
    // appended or the last ones removed until the table has that many, and the table refilled.
    void OnSoilCountChange();
    // The user selected row `row`: m_selected follows it. Refills never reach it.
    void OnSoilItemChanged(int row);
    // An edit of a cell ended: the row's soil takes the cell's value (the list is not refilled).
    void OnSoilEndEdit(int row, int column);
    void OnDeleteSoil();
    void OnMoveSoilUp();
    void OnImportSoils();

    // order := position, for every soil.
    void Renumber();
    // The file to import from; empty when the user cancelled.
    QString ChooseImportFile();

    bool m_tableReady = false;     // the table's columns exist: count changes act from now on
    bool m_filling = false;        // a refill is removing and writing rows
    bool m_inCountChange = false;  // OnSoilCountChange is running
    std::optional<std::vector<CSoilInfo>> m_given;  // m_soils as the caller set them, for Cancel
};
