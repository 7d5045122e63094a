// "地震烈度": the seismic intensity of a section and its horizontal and vertical seismic load
// coefficients (a slice's seismic force is its weight times the coefficient). The caller copies
// the section's seismic values in, runs exec() and copies the three members back after Accepted.
//
// Choosing an intensity sets its code and horizontal coefficient from the section's table of
// intensities (CSeismicData::kIntensities) and the vertical coefficient to 0, shown in "%.4f"; the coefficients can then be overtyped (0 to 1,
// checked on OK) and the typed values are returned. "不考虑" sets all three to 0 and locks both
// fields. A code the table does not hold opens on "不考虑" and is returned unchanged unless the
// user chooses an entry.
#pragma once

#include "app/CDataDialog.h"

class QComboBox;
class QLineEdit;

class CSeismicDlg : public CDataDialog {
    Q_OBJECT
public:
    explicit CSeismicDlg(QWidget* parent = nullptr);

    int seismic = 0;          // intensity code: 0 none, 10, 15, 20, 25, 30
    double seismicFh = 0.0;   // horizontal seismic load coefficient, 0 to 1
    double seismicFv = 0.0;   // vertical seismic load coefficient, 0 to 1

    QComboBox* m_intensity;   // the intensities, "不考虑" first
    QLineEdit* m_editFh;
    QLineEdit* m_editFv;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnIntensityChange(int index);
};
