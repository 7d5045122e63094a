// The closing buttons of the data dialogs.
#pragma once

class QDialog;
class QDialogButtonBox;

// "确定" (the default button) and "取消", answered by the dialog's accept() and reject(). Other
// push buttons of a dialog should not be auto-default, or Enter in a field would press whichever
// of them had the focus last.
QDialogButtonBox* OkCancelButtons(QDialog& dlg);
