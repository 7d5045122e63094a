#include "app/CSeismicDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <iterator>

#include "app/DataExchange.h"
#include "app/DialogButtons.h"
#include "platform/Text.h"

namespace {

// The intensities offered, in the list's order: the code stored with the section and the
// horizontal coefficient that goes with it (the vertical one is 0 for each).
struct Intensity {
    const char16_t* text;
    int code;
    double fh;
};
const Intensity kIntensities[] = {
    {u"不考虑", 0, 0.0},        {u"7度0.10g", 10, 0.025}, {u"7度0.15g", 15, 0.0375},
    {u"8度0.20g", 20, 0.05},    {u"8度0.30g", 25, 0.075}, {u"9度0.40g", 30, 0.1},
};
constexpr int kNone = 0;  // index of "不考虑"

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
    for (const Intensity& entry : kIntensities) m_intensity->addItem(QString::fromUtf16(entry.text));
    int index = kNone;  // also for a code the list does not offer; `seismic` keeps it
    for (int i = 0; i < int(std::size(kIntensities)); ++i)
        if (kIntensities[i].code == seismic) index = i;
    m_intensity->setCurrentIndex(index);
    m_editFh->setEnabled(index != kNone);
    m_editFv->setEnabled(index != kNone);
    CDataDialog::OnInitDialog();
}

void CSeismicDlg::DoDataExchange(CDataExchange& dx) {
    dx.Text(m_editFh, seismicFh, 0.0, 1.0);
    dx.Text(m_editFv, seismicFv, 0.0, 1.0);
}

void CSeismicDlg::OnIntensityChange(int index) {
    if (index < 0 || index >= int(std::size(kIntensities))) return;
    seismic = kIntensities[index].code;
    seismicFh = kIntensities[index].fh;
    seismicFv = 0.0;
    m_editFh->setEnabled(index != kNone);
    m_editFv->setEnabled(index != kNone);
    m_editFh->setText(CoefficientText(seismicFh));
    m_editFv->setText(CoefficientText(seismicFv));
}
