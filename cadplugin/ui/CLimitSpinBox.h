// An edit field with up and down arrows at its right, as a spin button sits on its buddy field:
// the arrows and the arrow keys step the whole number in the field within [lower, upper], while
// the field itself takes any text, so that the page's Apply can refuse what is not a number or
// lies outside the range.
#pragma once

#include <QAbstractSpinBox>

namespace harvil {

class CLimitSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    CLimitSpinBox(int lower, int upper, QWidget* parent = nullptr);

    void SetText(const QString& text);
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }

    // The number in the field `steps` further, held within the range; `lower` when the field
    // holds no number.
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    bool Value(int& value) const;

    int lower_;
    int upper_;
};

}  // namespace harvil
