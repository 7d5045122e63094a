/*
 * Writes the point loads into the export stream and draws them on the preview, walking the loads
 * map against doc.pntLoadNum; each load written adds its quoted name to doc.exportedNames.
 */
#include "cadplugin/CPntLoadData.h"

#include "cadplugin/CDocData.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/DataSetKit.h"
#include "platform/Text.h"

namespace harvil {

void CPntLoadData::Serialize(CArchive& ar, CDocData& doc) const {
    if (!ar.IsStoring()) return;
    // A key missing from the map reaches the lambda as nullptr and writes a lone 0 flag, so record
    // k still stands for key k.
    WriteCountedSection(ar, loads, doc.pntLoadNum, kItemCap, [&](const CPntLoadInfo* load, int key) {
        const int32_t valid = load ? load->valid : 0;
        ar << valid;
        if (valid == 0) return;
        ar << load->x << load->y;
        doc.exportedNames.push_back(QuotedName(Format(L"点荷载%d", key)));
    });
}

void CPntLoadData::Draw(Graphics& g, const CDocData& doc) const {
    constexpr int kArrowLength = 30;  // pixels
    const Pen pen(PreviewColor(255, 0, 0), 2.0f);
    ForEachWithinLimit(loads, doc.pntLoadNum, [&](int, const CPntLoadInfo& load) {
        if (load.valid == 0) return;
        const PixelPoint p = doc.convert.ToScreen(CPntStr(load.x, load.y));
        DrawArrow(g, pen, {p.x, p.y - kArrowLength}, p);
    });
}

}  // namespace harvil
