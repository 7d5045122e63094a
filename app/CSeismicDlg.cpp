/*
 * Edits a section's seismic intensity code and its horizontal and vertical load coefficients
 * through a list of CSeismicData::kIntensities and two text fields. OnInitDialog fills the list,
 * selects the member's code and enables the fields before the base's OnInitDialog runs.
 * OnIntensityChange runs only for the user's choice and overwrites all three members and both
 * texts from the chosen entry. DoDataExchange moves the texts to and from the coefficients within
 * SectionLimits' ranges.
 */
#include "app/CSeismicDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "app/DataExchange.h"
#include "app/DialogButtons.h"
#include "model/CSeismicData.h"
#include "model/SectionLimits.h"
#include "platform/Text.h"

namespace {

// The list holds CSeismicData::kIntensities in their order; "不考虑" comes first.
constexpr int kNone = 0;
// The number of list entries, which bounds the index OnIntensityChange accepts.
constexpr int kIntensityCount = static_cast<int>(CSeismicData::kIntensities.size());

QString CoefficientText(double v) {
    return QString::fromStdString(FormatA("%.4f", v));
}

}  // namespace

CSeismicDlg::CSeismicDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("地震烈度"));
    m_intensity = new QComboBox(this);
    m_editFh = new QLineEdit(this);
    m_editFv = new QLineEdit(this);
    for (QWidget* w : {static_cast<QWidget*>(m_intensity), static_cast<QWidget*>(m_editFh),
                       static_cast<QWidget*>(m_editFv)})
        w->setFixedWidth(150);

    auto* layout = new QVBoxLayout(this);
    // The dialog keeps the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("地震烈度："), m_intensity);
    form->addRow(QStringLiteral("水平加荷系数："), m_editFh);
    form->addRow(QStringLiteral("垂直加荷系数："), m_editFv);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("说明：地震力=条块重量×水平(垂直)加荷系数"), this));
    layout->addSpacing(6);
    layout->addWidget(OkCancelButtons(*this));

    // A choice of the user's only: the list's own selection when the dialog opens must keep
    // the section's coefficients.
    connect(m_intensity, &QComboBox::activated, this, [this](int index) { OnIntensityChange(index); });
}

void CSeismicDlg::OnInitDialog() {
    for (const CSeismicData::Intensity& entry : CSeismicData::kIntensities)
        m_intensity->addItem(QString::fromWCharArray(entry.name));
    // A code the list does not offer shows "不考虑"; `seismic` keeps it.
    const int index = std::max(CSeismicData::IntensityIndex(seismic), kNone);
    m_intensity->setCurrentIndex(index);
    m_editFh->setEnabled(index != kNone);
    m_editFv->setEnabled(index != kNone);
    CDataDialog::OnInitDialog();
}

void CSeismicDlg::DoDataExchange(CDataExchange& dx) {
    // Each coefficient is held to its range in SectionLimits.
    dx.Text(m_editFh, seismicFh, SectionLimits::kSeismicFh.min, SectionLimits::kSeismicFh.max);
    dx.Text(m_editFv, seismicFv, SectionLimits::kSeismicFv.min, SectionLimits::kSeismicFv.max);
}

void CSeismicDlg::OnIntensityChange(int index) {
    // Ignores an index outside the table, such as -1.
    if (index < 0 || index >= kIntensityCount) return;
    const CSeismicData::Intensity& entry = CSeismicData::kIntensities[static_cast<size_t>(index)];
    seismic = entry.code;
    seismicFh = entry.fh;
    // Every choice resets the vertical coefficient to 0, because a table entry carries only a
    // horizontal one.
    seismicFv = 0.0;
    m_editFh->setEnabled(index != kNone);
    m_editFv->setEnabled(index != kNone);
    // The text is written in "%.4f", so 0.1 shows as "0.1000".
    m_editFh->setText(CoefficientText(seismicFh));
    m_editFv->setText(CoefficientText(seismicFv));
}
