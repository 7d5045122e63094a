// "图形导出": how the result drawing goes to the CAD side and what it holds. The caller sets the
// four option members (slip line and slice verticals ticked, the others clear, m_flags 0) and the
// unit the export writes in (m_unitName, m_unitPasted, from the drawing export's
// ExportUnitOf), which the note under the options names, runs exec() and, after Accepted, hands
// m_flags (DrawOutFlags) to the drawing export. The dialog has
// no OK button: each of its two export buttons adds its road (DRAWOUT_VIAPLUGIN or
// DRAWOUT_PASTE), then the flags of the ticked options, and closes it; Enter presses
// "直接粘贴到CAD". Cancel returns nothing. The dialog touches no model data.
#pragma once

#include <QString>

#include "app/CDataDialog.h"

class QCheckBox;
class QLabel;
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
    QString m_unitName = QStringLiteral("米");  // the unit of the drawing's coordinates
    bool m_unitPasted = false;    // the unit of the DXF drawing the slope surface was pasted from

    QCheckBox* m_sliceLinesCheck;
    QCheckBox* m_sliceNumbersCheck;
    QCheckBox* m_slipLineCheck;
    QCheckBox* m_pickedArcsCheck;
    QPushButton* m_viaPlugin;    // "通过插件导入CAD"
    QPushButton* m_pasteDirect;  // "直接粘贴到CAD", the default button
    QLabel* m_note;              // how each road is pasted, and the unit

    // The note's text for the unit given.
    static QString NoteText(const QString& unitName, bool unitPasted);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;

private:
    void OnViaPlugin();
    void OnPasteDirect();
    // The options read into the members, their flags added to m_flags, the dialog accepted.
    void Complete();
};
