// The closing buttons of the data dialogs.
#pragma once

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;

// "确定" (the default button) and "取消", answered by the dialog's accept() and reject(). Other
// push buttons of a dialog should not be auto-default, or Enter in a field would press whichever
// of them had the focus last.
QDialogButtonBox* OkCancelButtons(QDialog& dlg);

// The button row of a dialog whose values can be stored as the defaults of new sections:
// "默认值" and "设为默认" on the left (neither auto-default), OkCancelButtons on the right. The
// caller connects the two and adds `row` to its layout.
struct DefaultsButtonRow {
    QPushButton* defaults;    // "默认值": the built-in values
    QPushButton* setDefault;  // "设为默认": store the current values
    QDialogButtonBox* okCancel;
    QHBoxLayout* row;
};
DefaultsButtonRow MakeDefaultsButtonRow(QDialog& dlg);
