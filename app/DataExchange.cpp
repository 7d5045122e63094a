/*
 * Moves values between a dialog's controls and variables in one direction per object. Built with
 * saveAndValidate false, each method writes the variable into its control. Built with it true,
 * each method reads the control, parses and range-checks the text, and writes the variable only on
 * success. A failure goes through Fail, which sets m_failed, shows a modal warning parented to the
 * dialog and puts focus on the control. Each exchange first consults Skip() and returns at once
 * when it says so.
 */
#include "app/DataExchange.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <cmath>

#include "platform/FieldMessages.h"
#include "platform/Text.h"

// Formats with %.15g, which the range messages below also use for their bounds.
QString FieldText(double value) {
    return QString::fromStdWString(Format(L"%.15g", value));
}

namespace {

QString NumberRangeMessage(double minVal, double maxVal) {
    return QString::fromUtf16(kNumberRangeText).arg(FieldText(minVal), FieldText(maxVal));
}

QString IntegerRangeMessage(int minVal, int maxVal) {
    return QString::fromUtf16(kIntegerRangeText).arg(minVal).arg(maxVal);
}

}  // namespace

CDataExchange::CDataExchange(QWidget* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

// Focus and select-all come after the modal box returns, so the user can type over the bad text at
// once. A null control only gets the message.
void CDataExchange::Fail(QWidget* control, const QString& message) {
    m_failed = true;
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    m_dialog);
    box.exec();
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void CDataExchange::Text(QLineEdit* edit, double& value) {
    // Without bounds the range is ±HUGE_VAL, so any parsed value, infinities included, passes the
    // range test.
    Text(edit, value, -HUGE_VAL, HUGE_VAL);
}

void CDataExchange::Text(QLineEdit* edit, double& value, double minVal, double maxVal) {
    if (Skip()) return;
    if (!m_bSaveAndValidate) {
        edit->setText(FieldText(value));
        return;
    }
    // On either failure, value keeps its old contents. Only a number within [minVal, maxVal] is
    // stored.
    double v = 0.0;
    if (!ParseDouble(edit->text().toStdString(), v)) return Fail(edit, QString::fromUtf16(kNotANumberText));
    if (v < minVal || v > maxVal) return Fail(edit, NumberRangeMessage(minVal, maxVal));
    value = v;
}

void CDataExchange::Text(QLineEdit* edit, int& value) {
    if (Skip()) return;
    if (!m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    int v = 0;
    if (!ParseInt(edit->text().toStdString(), v)) return Fail(edit, QString::fromUtf16(kNotANumberText));
    value = v;
}

void CDataExchange::Text(QLineEdit* edit, int& value, int minVal, int maxVal) {
    if (Skip()) return;
    if (!m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    // ReadIntField reports which test failed, so the message names either the range or the bad
    // text.
    switch (ReadIntField(edit->text().toStdString(), minVal, maxVal, value)) {
    case IntField::Ok: return;
    case IntField::OutOfRange: return Fail(edit, IntegerRangeMessage(minVal, maxVal));
    case IntField::NotANumber: return Fail(edit, QString::fromUtf16(kNotANumberText));
    }
}

void CDataExchange::Text(QLineEdit* edit, QString& value) {
    if (Skip()) return;
    if (m_bSaveAndValidate) value = edit->text();
    else edit->setText(value);
}

void CDataExchange::Text(QLineEdit* edit, std::wstring& value) {
    if (Skip()) return;
    if (m_bSaveAndValidate) value = edit->text().toStdWString();
    else edit->setText(QString::fromStdWString(value));
}

void CDataExchange::Check(QAbstractButton* box, int& value) {
    if (Skip()) return;
    auto* check = qobject_cast<QCheckBox*>(box);
    if (m_bSaveAndValidate) {
        // A tri-state check box in its partial state saves 2. Every other state or button saves 1
        // or 0.
        if (check && check->checkState() == Qt::PartiallyChecked) value = 2;
        else value = box->isChecked() ? 1 : 0;
        return;
    }
    // Loading 2 into a check box makes it tri-state and partially checked. For a plain button, any
    // nonzero value means checked.
    if (check && value == 2) {
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
    } else {
        box->setChecked(value != 0);
    }
}

void CDataExchange::Check(QAbstractButton* box, bool& value) {
    int v = value ? 1 : 0;
    Check(box, v);
    // The result is written back only when saving and only while no exchange on this object has
    // failed.
    if (m_bSaveAndValidate && !m_failed) value = v != 0;
}

void CDataExchange::Radio(const std::vector<QAbstractButton*>& group, int& index) {
    if (Skip()) return;
    if (m_bSaveAndValidate) {
        // Saving gives the index of the first checked button, or -1 when none is checked.
        index = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    // Loading checks only the button at index. An index of -1 or past the end leaves every button
    // unchecked.
    for (size_t i = 0; i < group.size(); ++i) {
        // An exclusive group refuses to uncheck its checked button directly.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(static_cast<int>(i) == index);
        // The button's own exclusiveness is restored at once, so later clicks behave as before.
        group[i]->setAutoExclusive(exclusive);
    }
}

void CDataExchange::CBIndex(QComboBox* combo, int& index) {
    if (Skip()) return;
    if (m_bSaveAndValidate) index = combo->currentIndex();
    else combo->setCurrentIndex(index);
}

void CDataExchange::MinMax(QWidget* control, int value, int minVal, int maxVal) {
    // Only checks a value already exchanged; it does nothing while loading.
    if (Skip() || !m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) Fail(control, IntegerRangeMessage(minVal, maxVal));
}

void CDataExchange::MinMax(QWidget* control, double value, double minVal, double maxVal) {
    if (Skip() || !m_bSaveAndValidate) return;
    // The negated test makes NaN fail too, since every comparison with NaN is false.
    if (!(value >= minVal && value <= maxVal)) Fail(control, NumberRangeMessage(minVal, maxVal));
}
