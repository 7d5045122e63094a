/*
 * Writes the anchors' section of the stream and paints them in the preview. Serialize lets
 * WriteCountedSection drive the indices with doc.anchorNum and kItemCap; Draw walks entries
 * through ForEachWithinLimit with doc.anchorNum.
 */
#include "cadplugin/CAnchorData.h"

#include "cadplugin/CDocData.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/DataSetKit.h"
#include "platform/Text.h"

namespace harvil {

void CAnchorData::Serialize(CArchive& ar, CDocData& doc) const {
    if (!ar.IsStoring()) return;
    WriteCountedSection(ar, anchors, doc.anchorNum, kItemCap, [&](const CAnchorInfo* a, int key) {
        // An index with no map entry comes in as null and is written as a lone 0.
        const int32_t valid = a ? a->valid : 0;
        ar << valid;
        if (valid == 0) return;
        // The program rebuilds the anchor from its head, length and direction.
        ar << a->x1 << a->y1 << a->length << a->angle;
        doc.exportedNames.push_back(QuotedName(Format(L"锚杆%d", key)));
    });
}

void CAnchorData::Draw(Graphics& g, const CDocData& doc) const {
    const Pen pen(PreviewColor(255, 0, 0), 1.0f);
    ForEachWithinLimit(anchors, doc.anchorNum, [&](int, const CAnchorInfo& a) {
        if (a.valid == 0) return;
        // Only entries with data reach here; the arrow uses the second point, which the stream
        // leaves out.
        DrawArrow(g, pen, doc.convert.ToScreen(CPntStr(a.x1, a.y1)), doc.convert.ToScreen(CPntStr(a.x2, a.y2)));
    });
}

}  // namespace harvil
