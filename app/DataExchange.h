// Field exchange of the data dialogs: the dialog's members shown in its controls, and the
// controls read back into the members with range checks.
//
// A dialog describes its fields once, in DoDataExchange (see CDataDialog), and the same calls
// run in both directions:
//     void CSeismicDlg::DoDataExchange(CDataExchange& dx) {
//         dx.Text(m_editFh, seismicFh, 0.0, 1.0);
//         dx.Text(m_editFv, seismicFv, 0.0, 1.0);
//     }
// Showing (m_bSaveAndValidate false): every member goes to its control; doubles are written with
// "%.15g", ints with "%d". Reading (true): each control is read and checked in turn; the first
// bad field shows a message box, gets the focus (its text all selected) and ends the exchange:
// later calls do nothing and Failed() is true. Members of fields read before the bad one take
// their new values; the bad one and all later ones keep their old values (MinMax checks a value
// that is already exchanged).
//
// Messages (limits written in their shortest form, "%.15g" or "%d"):
//     "请输入一个数。"                 a text that is no number
//     "请输入介于%s和%s之间的数。"     a number outside the limits of a double field
//     "请输入介于%s和%s之间的整数。"   an int field with limits: outside them, or not whole
// An int field without limits given a number that is not whole shows "请输入一个数。".
#pragma once

#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

class CDataExchange {
public:
    CDataExchange(QWidget* dialog, bool saveAndValidate);

    // A number in a text box.
    void Text(QLineEdit* edit, double& value);
    void Text(QLineEdit* edit, double& value, double minVal, double maxVal);
    void Text(QLineEdit* edit, int& value);
    void Text(QLineEdit* edit, int& value, int minVal, int maxVal);
    // A text as it stands.
    void Text(QLineEdit* edit, QString& value);
    void Text(QLineEdit* edit, std::wstring& value);
    // A check box: 0 unchecked, 1 checked, 2 partly checked (a tri-state box).
    void Check(QAbstractButton* box, int& value);
    void Check(QAbstractButton* box, bool& value);
    // A group of radio buttons in their order: the index of the checked one, −1 when none is.
    // Showing −1 unchecks them all.
    void Radio(const std::vector<QAbstractButton*>& group, int& index);
    // A drop-down list: the index of its current entry, −1 for none.
    void CBIndex(QComboBox* combo, int& index);
    // A range check of a value already exchanged through `control` (say a radio group's index):
    // when reading, outside [minVal, maxVal] shows the range message and focuses the control.
    void MinMax(QWidget* control, int value, int minVal, int maxVal);
    void MinMax(QWidget* control, double value, double minVal, double maxVal);

    bool Failed() const { return m_failed; }

    const bool m_bSaveAndValidate;  // true: controls to members with the checks

private:
    bool Skip() const { return m_failed; }
    void Fail(QWidget* control, const QString& message);

    QWidget* m_dialog;
    bool m_failed = false;
};

// "%.15g" of a double, the form fields show and limits are quoted in.
QString FieldText(double value);
