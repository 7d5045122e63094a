/*
 * Writes the soil lines as a counted section of polyline records, and draws on the preview each
 * line keyed within doc.soilNum.
 */
#include "cadplugin/CSoilData.h"

#include "cadplugin/CDocData.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/DataSetKit.h"
#include "platform/Text.h"

namespace harvil {

void CSoilData::Serialize(CArchive& ar, CDocData& doc) const {
    if (!ar.IsStoring()) return;
    static const std::vector<CPntStr> kNoPoints;
    WriteCountedSection(ar, lines, doc.soilNum, kSoilLineCap, [&](const CSoilInfo* line, int key) {
        // A key absent from the map writes an empty polyline (count 0) through kNoPoints, which
        // keeps every later line at its place.
        WritePolyline(ar, line ? line->points : kNoPoints, Format(L"岩土层%d", key), doc);
    });
}

void CSoilData::Draw(Graphics& g, const CDocData& doc) const {
    const Pen pen(PreviewColor(127, 63, 63), 2.0f);
    ForEachWithinLimit(lines, doc.soilNum,
                       [&](int, const CSoilInfo& line) { DrawPolyline(g, pen, doc.convert, line.points); });
}

}  // namespace harvil
