/*
 * Writes the picked slope surface as a polyline section only when storing, and draws it in the
 * preview through the document's coordinate conversion.
 */
#include "cadplugin/CGroundData.h"

#include "cadplugin/CDocData.h"
#include "cadplugin/DataSetKit.h"

namespace harvil {

void CGroundData::Serialize(CArchive& ar, CDocData& doc) const {
    // Loading reads nothing here.
    if (!ar.IsStoring()) return;
    WritePolyline(ar, points, L"坡面", doc);
}

void CGroundData::Draw(Graphics& g, const CDocData& doc) const {
    DrawPolyline(g, Pen(PreviewColor(0, 0, 0), 2.0f), doc.convert, points);
}

}  // namespace harvil
