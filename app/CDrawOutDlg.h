// "图形导出": how the result drawing goes to the CAD side and what it holds. The caller sets the
// four option members (slip line and slice verticals ticked, the others clear, m_flags 0), runs
// exec() and, after Accepted, hands m_flags (DrawOutFlags) to the drawing export. The dialog has
// no OK button: each of its two export buttons adds its road (DRAWOUT_VIAPLUGIN or
// DRAWOUT_PASTE), then the flags of the ticked options, and closes it; Enter presses
// "直接粘贴到CAD". Cancel returns nothing. The dialog touches no model data.
#pragma once

#include "app/CDataDialog.h"

class QCheckBox;
class QPushButton;

class CDrawOutDlg : public CDataDialog {
    Q_OBJECT
public:
    explicit CDrawOutDlg(QWidget* parent = nullptr);

    bool m_sliceLines = false;    // DRAWOUT_SLICELINE
    bool m_sliceNumbers = false;  // DRAWOUT_SLICENUM
    bool m_slipLine = false;      // DRAWOUT_SLIPLINE
    bool m_pickedArcs = false;    // DRAWOUT_PICKED
    int m_flags = 0;              // the result, a DrawOutFlags value

    QCheckBox* m_sliceLinesCheck;
    QCheckBox* m_sliceNumbersCheck;
    QCheckBox* m_slipLineCheck;
    QCheckBox* m_pickedArcsCheck;
    QPushButton* m_viaPlugin;    // "通过插件导入CAD"
    QPushButton* m_pasteDirect;  // "直接粘贴到CAD", the default button

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnViaPlugin();
    void OnPasteDirect();
    // The options read into the members, their flags added to m_flags, the dialog accepted.
    void Complete();
};
