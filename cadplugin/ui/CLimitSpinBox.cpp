/*
 * The line edit's text is the spin box's only state. Value parses it anew for every step and every
 * check of the arrows, and validate accepts any text so typing is never blocked.
 */
#include "cadplugin/ui/CLimitSpinBox.h"

#include <QLineEdit>

#include <algorithm>

#include "platform/Text.h"

namespace harvil {

CLimitSpinBox::CLimitSpinBox(int lower, int upper, QWidget* parent)
    : QAbstractSpinBox(parent), lower_(lower), upper_(upper) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setKeyboardTracking(true);
}

void CLimitSpinBox::SetText(const QString& text) { lineEdit()->setText(text); }

bool CLimitSpinBox::Value(int& value) const { return ParseInt(text().trimmed().toStdString(), value); }

void CLimitSpinBox::stepBy(int steps) {
    int value = 0;
    // Summed in long long so a value near the int limit plus steps cannot overflow before
    // clamping.
    const long long next =
        Value(value) ? std::clamp<long long>(static_cast<long long>(value) + steps, lower_, upper_) : lower_;
    SetText(QString::number(next));
    lineEdit()->selectAll();
}

QValidator::State CLimitSpinBox::validate(QString&, int&) const { return QValidator::Acceptable; }

QAbstractSpinBox::StepEnabled CLimitSpinBox::stepEnabled() const {
    int value = 0;
    // Unparsable text leaves both arrows on, so one step writes `lower` into the field.
    if (!Value(value)) return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value < upper_) enabled |= StepUpEnabled;
    if (value > lower_) enabled |= StepDownEnabled;
    return enabled;
}

}  // namespace harvil
