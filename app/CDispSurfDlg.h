// "显示指定范围滑面": which trial slip surfaces the query picture shows (all of them, those whose
// factor of safety lies in a range, or a number of the most dangerous ones) and what is drawn
// of each. The caller copies the results block's display values and the project's purpose in,
// runs exec() and copies the eight display values back after Accepted.
//
// The three arrow pairs only report clicks: each click reads its field, steps it (0.1 for the
// range ends, 1 for the count), clamps it and writes it back. OK limits the range to 0..9.9 and
// 0.1..10 (lower end below the upper one) unless all surfaces are shown. For a residual-thrust
// project (purpose 1) the range option and its fields are disabled; the values pass through.
#pragma once

#include "app/CDataDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class CDispSurfDlg : public CDataDialog {
    Q_OBJECT
public:
    explicit CDispSurfDlg(QWidget* parent = nullptr);

    int SurfaceOption = 0;     // 0 all surfaces, 1 Fs in [DispMinNum, DispMaxNum], 2 the DispMostNum best
    double DispMinNum = 1.0;   // range shown with option 1
    double DispMaxNum = 1.3;
    int DispMostNum = 10;      // 1 to 100
    int DispCenter = 1;        // switches, 1 on
    int DispCenValue = 0;
    int DispArc = 0;
    int DispCenterLine = 0;
    int m_purpose = 0;         // the project's purpose; read only

    // Spin bounds and step.
    static constexpr double kSpinStep = 0.1;
    static constexpr double kMinLow = 0.0, kMinHigh = 9.9;   // lower end of the range
    static constexpr double kMaxLow = 0.1, kMaxHigh = 10.0;  // upper end of the range
    static constexpr int kCountLow = 1, kCountHigh = 100;

    // Controls, named by what they hold.
    QRadioButton* m_optionAll;    // "显示所有的滑面"
    QRadioButton* m_optionRange;  // "指定范围稳定系数："
    QRadioButton* m_optionMost;   // "显示最危险滑面个数："
    QLineEdit* m_editMin;
    QLineEdit* m_editMax;
    QLineEdit* m_editCount;
    QToolButton* m_minUp;
    QToolButton* m_minDown;
    QToolButton* m_maxUp;
    QToolButton* m_maxDown;
    QToolButton* m_countUp;
    QToolButton* m_countDown;
    QCheckBox* m_checkCenter;      // "显示圆心"
    QCheckBox* m_checkCenValue;    // "显示圆心数值"
    QCheckBox* m_checkArc;         // "显示滑面圆弧"
    QCheckBox* m_checkCenterLine;  // "显示圆弧及其与圆心的连线"
    QPushButton* m_defaults;       // "默认值"
    QPushButton* m_setDefault;     // "设为默认"

public Q_SLOTS:
    void accept() override;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnMinSpin(bool up);
    void OnMaxSpin(bool up);
    void OnCountSpin(bool up);
    void OnDefault();
    void OnSetDefault();
    void ShowNumbers();
};
