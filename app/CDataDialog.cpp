#include "app/CDataDialog.h"

#include "app/DataExchange.h"

CDataDialog::CDataDialog(QWidget* parent) : QDialog(parent) {}

bool CDataDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CDataDialog::DoDataExchange(CDataExchange&) {}

void CDataDialog::OnInitDialog() {
    UpdateData(false);
}

void CDataDialog::setVisible(bool visible) {
    // Before the first showing, so the filled controls take part in the dialog's first size.
    if (visible && !m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CDataDialog::accept() {
    if (UpdateData(true)) QDialog::accept();
}
