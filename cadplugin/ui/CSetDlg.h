// The settings page, the palette's second page: the four count limits of the data page's tree and
// the switch of the host's automatic loading of the plug-in.
//
// The page shows the limits of the drawing current when it was made, each cut down to what the
// page offers (soil lines 1 … 100, the other kinds 1 … 500); it does not follow later drawing
// changes. "应用" reads the four fields in order and refuses the first that is no whole number
// in its range with the program's own field message, storing nothing; when all four pass they
// go into the current drawing's record and the settings store, and every drawing's tree shows
// them at its next refresh. "启用自动加载" and "取消自动加载" write and remove the host's
// demand-load entry (AutoLoad.h); they report nothing. Enter runs "应用", the page's default
// button; Esc changes nothing.
#pragma once

#include <QWidget>

#include <array>

class QPushButton;

namespace harvil {

class CDocDataManager;
class CLimitSpinBox;
class IHost;

class CSetDlg : public QWidget {
    Q_OBJECT
public:
    // `host` and `records` must outlive the page.
    CSetDlg(IHost& host, CDocDataManager& records, QWidget* parent = nullptr);

    // The fields into the members (save true, with the checks; false on the first refusal, which
    // has shown its message and taken the focus) or the members into the fields.
    bool Exchange(bool save);

    void OnApply();            // "应用"
    void OnEnableAutoLoad();   // "启用自动加载"
    void OnCancelAutoLoad();   // "取消自动加载"

    // The limits as the fields last gave them or as shown: soil lines, point loads, line loads,
    // anchors.
    int soilNum = 5;
    int pntLoadNum = 5;
    int distLoadNum = 5;
    int anchorNum = 5;

    CLimitSpinBox* soilEdit = nullptr;
    CLimitSpinBox* pntLoadEdit = nullptr;
    CLimitSpinBox* distLoadEdit = nullptr;
    CLimitSpinBox* anchorEdit = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* enableAutoLoadButton = nullptr;
    QPushButton* cancelAutoLoadButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    IHost& host_;
    CDocDataManager& records_;
};

}  // namespace harvil
