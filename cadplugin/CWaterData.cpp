/*
 * Writes the water table as one polyline section and draws it dash-dot; below two points it writes
 * count 0 and draws nothing.
 */
#include "cadplugin/CWaterData.h"

#include "cadplugin/CDocData.h"
#include "cadplugin/DataSetKit.h"

namespace harvil {

void CWaterData::Serialize(CArchive& ar, CDocData& doc) const {
    if (!ar.IsStoring()) return;
    WritePolyline(ar, points, L"水位", doc);
}

void CWaterData::Draw(Graphics& g, const CDocData& doc) const {
    DrawPolyline(g, Pen(PreviewColor(0, 0, 255), 1.0f, DashStyle::DashDot), doc.convert, points);
}

}  // namespace harvil
