/*
 * Lets the person choose which trial slip surfaces are shown and what is drawn of each, working on
 * public members that the caller fills and reads back. DoDataExchange ties the three fields, four
 * check boxes and three radio buttons to those members. The arrow buttons step their field and at
 * once read every field back with UpdateData(true). OK reads the fields, then clamps the range
 * ends directly on the members unless all surfaces are shown. The two defaults buttons either load
 * the built-in display values, keeping the chosen option, or write the current values to
 * StoredDefaults.
 */
#include "app/CDispSurfDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "app/DataExchange.h"
#include "app/DialogButtons.h"
#include "model/KorvaneCodes.h"
#include "model/StoredDefaults.h"
#include "platform/Text.h"

namespace {

QString RangeText(double v) {
    // Two decimals, so 1.3 shows as "1.30" and a stepped value such as 1.2000000001 as "1.20".
    return QString::fromStdString(FormatA("%.2f", v));
}

// The number at the start of a field's text, 0 when there is none (as atof reads it).
double LeadingNumber(const QLineEdit* edit) {
    return std::atof(edit->text().toStdString().c_str());
}

QToolButton* Arrow(QWidget* parent, Qt::ArrowType type) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    // One step per click; holding a button down does not repeat.
    b->setAutoRepeat(false);
    b->setFixedSize(18, 12);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A field with its up and down arrows beside it.
QHBoxLayout* FieldWithArrows(QLineEdit* edit, QToolButton* up, QToolButton* down) {
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(edit);
    row->addLayout(arrows);
    return row;
}

}  // namespace

CDispSurfDlg::CDispSurfDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("显示指定范围滑面"));
    m_optionAll = new QRadioButton(QStringLiteral("显示所有的滑面"), this);
    m_optionRange = new QRadioButton(QStringLiteral("指定范围稳定系数："), this);
    m_optionMost = new QRadioButton(QStringLiteral("显示最危险滑面个数："), this);
    m_editMin = new QLineEdit(this);
    m_editMax = new QLineEdit(this);
    m_editCount = new QLineEdit(this);
    for (QLineEdit* e : {m_editMin, m_editMax, m_editCount}) e->setFixedWidth(70);
    m_minUp = Arrow(this, Qt::UpArrow);
    m_minDown = Arrow(this, Qt::DownArrow);
    m_maxUp = Arrow(this, Qt::UpArrow);
    m_maxDown = Arrow(this, Qt::DownArrow);
    m_countUp = Arrow(this, Qt::UpArrow);
    m_countDown = Arrow(this, Qt::DownArrow);
    m_checkCenter = new QCheckBox(QStringLiteral("显示圆心"), this);
    m_checkCenValue = new QCheckBox(QStringLiteral("显示圆心数值"), this);
    m_checkArc = new QCheckBox(QStringLiteral("显示滑面圆弧"), this);
    m_checkCenterLine = new QCheckBox(QStringLiteral("显示圆弧及其与圆心的连线"), this);

    auto* surfaces = new QGroupBox(QStringLiteral("滑面"), this);
    auto* grid = new QGridLayout(surfaces);
    grid->addWidget(m_optionAll, 0, 0, 1, 5);
    grid->addWidget(m_optionRange, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("从"), this), 1, 1);
    grid->addLayout(FieldWithArrows(m_editMin, m_minUp, m_minDown), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 1, 3);
    grid->addLayout(FieldWithArrows(m_editMax, m_maxUp, m_maxDown), 1, 4);
    grid->addWidget(m_optionMost, 2, 0);
    grid->addLayout(FieldWithArrows(m_editCount, m_countUp, m_countDown), 2, 2);

    auto* shown = new QGroupBox(QStringLiteral("显示内容"), this);
    auto* checks = new QGridLayout(shown);
    checks->addWidget(m_checkCenter, 0, 0);
    checks->addWidget(m_checkCenValue, 0, 1);
    checks->addWidget(m_checkArc, 1, 0);
    checks->addWidget(m_checkCenterLine, 1, 1);

    const DefaultsButtonRow buttons = MakeDefaultsButtonRow(*this);
    m_defaults = buttons.defaults;
    m_setDefault = buttons.setDefault;

    auto* layout = new QVBoxLayout(this);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(surfaces);
    layout->addWidget(shown);
    layout->addLayout(buttons.row);

    connect(m_minUp, &QToolButton::clicked, this, [this] { OnMinSpin(true); });
    connect(m_minDown, &QToolButton::clicked, this, [this] { OnMinSpin(false); });
    connect(m_maxUp, &QToolButton::clicked, this, [this] { OnMaxSpin(true); });
    connect(m_maxDown, &QToolButton::clicked, this, [this] { OnMaxSpin(false); });
    connect(m_countUp, &QToolButton::clicked, this, [this] { OnCountSpin(true); });
    connect(m_countDown, &QToolButton::clicked, this, [this] { OnCountSpin(false); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(m_setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

void CDispSurfDlg::DoDataExchange(CDataExchange& dx) {
    dx.Text(m_editMin, DispMinNum);
    dx.Text(m_editMax, DispMaxNum);
    // Only the count is range-checked here; the range ends are limited in accept.
    dx.Text(m_editCount, DispMostNum, kCountLow, kCountHigh);
    dx.Check(m_checkCenter, DispCenter);
    dx.Check(m_checkCenValue, DispCenValue);
    dx.Check(m_checkArc, DispArc);
    dx.Check(m_checkCenterLine, DispCenterLine);
    // The checked radio's place in this list, 0 to 2, is SurfaceOption.
    dx.Radio({m_optionAll, m_optionRange, m_optionMost}, SurfaceOption);
}

void CDispSurfDlg::OnInitDialog() {
    CDataDialog::OnInitDialog();
    // Rewrites the three fields in this dialog's own format after the base has shown the members.
    ShowNumbers();
    // A residual-thrust run ranks by thrust: a range of safety factors means nothing there.
    const bool range = m_purpose != PURPOSE_THRUST;
    m_optionRange->setEnabled(range);
    m_editMin->setEnabled(range);
    m_editMax->setEnabled(range);
    m_minUp->setEnabled(range);
    m_minDown->setEnabled(range);
    m_maxUp->setEnabled(range);
    m_maxDown->setEnabled(range);
}

void CDispSurfDlg::ShowNumbers() {
    m_editMin->setText(RangeText(DispMinNum));
    m_editMax->setText(RangeText(DispMaxNum));
    m_editCount->setText(QString::number(DispMostNum));
}

void CDispSurfDlg::OnMinSpin(bool up) {
    const double v = LeadingNumber(m_editMin);
    // E.g. "1.25" up gives 1.35, shown as "1.35"; 9.85 up gives min(9.95, 9.9) = 9.9; 0.05 down
    // gives max(-0.05, 0.0) = 0.0.
    m_editMin->setText(RangeText(up ? std::min(v + kSpinStep, kMinHigh) : std::max(v - kSpinStep, kMinLow)));
    // Commits the stepped value and every other field to the members; its result is not checked,
    // so a bad field elsewhere shows its message while the step stays on the screen.
    UpdateData(true);
}

void CDispSurfDlg::OnMaxSpin(bool up) {
    const double v = LeadingNumber(m_editMax);
    m_editMax->setText(RangeText(up ? std::min(v + kSpinStep, kMaxHigh) : std::max(v - kSpinStep, kMaxLow)));
    UpdateData(true);
}

void CDispSurfDlg::OnCountSpin(bool up) {
    // Text without a leading number reads as 0, so up gives 1 and down gives max(-1, 1) = 1.
    const int v = std::atoi(m_editCount->text().toStdString().c_str());
    m_editCount->setText(QString::number(up ? std::min(v + 1, kCountHigh) : std::max(v - 1, kCountLow)));
    UpdateData(true);
}

void CDispSurfDlg::accept() {
    if (!UpdateData(true)) return;
    // E.g. a range of 2.0 to 1.5 becomes 1.4 to 1.5; equal ends pass unchanged because the test is
    // strict.
    if (SurfaceOption != 0) {
        DispMinNum = std::clamp(DispMinNum, kMinLow, kMinHigh);
        DispMaxNum = std::clamp(DispMaxNum, kMaxLow, kMaxHigh);
        if (DispMinNum > DispMaxNum) DispMinNum = DispMaxNum - kSpinStep;
    }
    // The QDialog version, not CDataDialog::accept, which would read the controls again and
    // overwrite the clamped members with the unclamped text.
    QDialog::accept();
}

void CDispSurfDlg::OnDefault() {
    // The option is not part of the defaults: keep the one chosen on the screen.
    if (m_optionAll->isChecked()) SurfaceOption = 0;
    else if (m_optionRange->isChecked()) SurfaceOption = 1;
    else if (m_optionMost->isChecked()) SurfaceOption = 2;
    // The radios were read into SurfaceOption first, so UpdateData(false) below puts the same
    // choice back; only the seven display values come from the built-in set.
    StoredDefaults::DisplayDefaults v;
    StoredDefaults::ApplyBuiltInDisplay(v);
    DispMinNum = v.DispMinNum;
    DispMaxNum = v.DispMaxNum;
    DispMostNum = v.DispMostNum;
    DispCenter = v.DispCenter;
    DispCenValue = v.DispCenValue;
    DispArc = v.DispArc;
    DispCenterLine = v.DispCenterLine;
    UpdateData(false);
    // Restores the two-decimal format after UpdateData(false) has filled the fields.
    ShowNumbers();
}

void CDispSurfDlg::OnSetDefault() {
    // A field that fails stops here, before anything is stored.
    if (!UpdateData(true)) return;
    StoredDefaults::DisplayDefaults v;
    v.DispMinNum = DispMinNum;
    v.DispMaxNum = DispMaxNum;
    v.DispMostNum = DispMostNum;
    v.DispCenter = DispCenter;
    v.DispCenValue = DispCenValue;
    v.DispArc = DispArc;
    v.DispCenterLine = DispCenterLine;
    // A store that cannot be written leaves the defaults as they were; the dialog goes on.
    (void)StoredDefaults::WriteDisplayDefaults(v);
}
