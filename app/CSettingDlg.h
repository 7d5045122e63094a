// "工程设置": the project settings of one section. The caller copies the fourteen values of the
// section's CSetting in (SetFrom, or member by member), runs exec() and, on Accepted, takes them
// back (CopyTo); it then picks the effective method pair itself (CSetting::SelectMethods). Cancel
// returns nothing, though what "设为默认" stored stays stored.
//
// The main method and the check methods are kept apart for circular (CMethod, CMethodCheck) and
// polyline slip surfaces (NMethod, NMethodCheck). The controls show the pair of the current
// surface type only, rebuilt from the members at every click on the purpose or surface radios
// (UpdateMethodControls); a choice made in them becomes a member only through
// ReadMethodControls (OK, "设为默认"), so a rebuild drops a choice not yet confirmed, and the
// pair not shown goes back unchanged.
//
// Which main and check methods apply is the section's rule (CSetting::MainMethods and the
// check-method masks): all four main methods for circles computing Fs, only the two
// transfer-coefficient forms for residual thrust or a polyline. Check boxes that do not apply
// are greyed but still show the bits of the current pair's mask, and for circles every box
// enters CMethodCheck, greyed or not, so a check method survives a passage through
// residual-thrust mode. The polyline mask never holds the Swedish or Bishop bits.
#pragma once

#include <QString>

#include <array>
#include <string>

#include "app/CDataDialog.h"
#include "model/KorvaneCodes.h"

class CSetting;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CSettingDlg : public CDataDialog {
    Q_OBJECT
public:
    explicit CSettingDlg(QWidget* parent = nullptr);

    // The fourteen values below from `s`, or into `s` (its Method and MethodCheck untouched).
    void SetFrom(const CSetting& s);
    void CopyTo(CSetting& s) const;

    // Rebuilds the main-method list, the check boxes, the search-mode choice and the two transfer-
    // coefficient options from the members, for the current Purpose and SurfaceType, and enables
    // the controls that apply. First reads the other fields (a range message may show; the
    // rebuild goes on with the members as they are).
    void UpdateMethodControls();
    // Takes the main method, the check mask of the current surface type, the search mode and the
    // two options from the controls, then reads the other fields with their range checks. False
    // when a field was refused (its message has been shown and it has the focus).
    bool ReadMethodControls();

    std::wstring Name = L"设置工程名称";  // at most kMaxNameUnits UTF-16 units
    int Purpose = PURPOSE_FS;  // CalcPurpose, as the radio group's index
    double Fst = 1.3;         // design factor of safety, 0.01 to 10
    int AnalysisMethod = STRESS_TOTAL;  // StressMethod, as the radio group's index
    int Direction = SLIDE_LEFT;         // SlideDirection, as the radio group's index
    int SurfaceType = SURFACE_CIRCULAR;  // SlipSurfaceType, as the radio group's index
    int SliceNum = 10;        // slices of a circular slip surface, 5 to 500
    int GetSurface = SEARCH_GIVEN_CIRCLE;  // CircleSearchMode
    int CMethod = 2;          // main method for circles, one CalMethod bit
    int CMethodCheck = 8;     // check methods for circles, CalMethod mask
    int NMethod = 8;          // main method for polylines
    int NMethodCheck = 4;     // check methods for polylines
    bool SetZero = true;      // transfer coefficient: a negative thrust of an inner slice counts 0
    bool SetParallel = true;  // transfer coefficient: horizontal seismic force parallel to the base

    // The longest name the stored defaults keep; the name field takes no more.
    static constexpr int kMaxNameUnits = 259;

    QLineEdit* m_nameEdit;
    QRadioButton* m_purposeFs;      // "计算稳定系数"
    QRadioButton* m_purposeThrust;  // "计算剩余下滑力"
    QLabel* m_fstLabel;
    QLineEdit* m_fstEdit;
    QRadioButton* m_circular;       // "圆弧滑面"
    QRadioButton* m_polyline;       // "指定折线滑面"
    QLabel* m_sliceLabel;
    QLineEdit* m_sliceEdit;
    QLabel* m_searchLabel;
    QComboBox* m_searchList;        // the four search modes
    QRadioButton* m_totalStress;    // "总应力法"
    QRadioButton* m_effectiveStress;
    QComboBox* m_methodList;        // main method
    std::array<QCheckBox*, 7> m_checks;  // check methods, bit 1 << i
    QRadioButton* m_left;           // "向左", with its icon
    QRadioButton* m_right;          // "向右"
    QCheckBox* m_setZeroCheck;
    QCheckBox* m_setParallelCheck;
    QPushButton* m_defaultButton;     // "默认值"
    QPushButton* m_setDefaultButton;  // "设为默认"
    QDialogButtonBox* m_buttons;      // "确定", "取消"

public Q_SLOTS:
    // ReadMethodControls; closes with Accepted only when every field passed.
    void accept() override;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // "默认值": the built-in values (never the stored ones) shown, the method controls rebuilt.
    void OnDefault();
    // "设为默认": the confirmed values stored as the defaults of new sections; nothing is stored
    // when a field is refused. The dialog stays open.
    void OnSetDefault();
};
