/*
 * Writes the line loads' section of the stream and paints them in the preview. Serialize lets
 * WriteCountedSection drive the indices with doc.distLoadNum and kItemCap; Draw walks entries
 * through ForEachWithinLimit with doc.distLoadNum.
 */
#include "cadplugin/CDistLoadData.h"

#include "cadplugin/CDocData.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/DataSetKit.h"
#include "platform/Text.h"

namespace harvil {

void CDistLoadData::Serialize(CArchive& ar, CDocData& doc) const {
    if (!ar.IsStoring()) return;
    WriteCountedSection(ar, loads, doc.distLoadNum, kItemCap, [&](const CDistLoadInfo* load, int key) {
        // An index with no map entry comes in as null and is written as a lone 0; one with data
        // writes its flag, then both end points.
        const int32_t valid = load ? load->valid : 0;
        ar << valid;
        if (valid == 0) return;
        ar << load->x1 << load->y1 << load->x2 << load->y2;
        doc.exportedNames.push_back(QuotedName(Format(L"线荷载%d", key)));
    });
}

void CDistLoadData::Draw(Graphics& g, const CDocData& doc) const {
    constexpr int kArrowLength = 20;  // pixels
    const Pen pen(PreviewColor(255, 0, 0), 1.0f);
    ForEachWithinLimit(loads, doc.distLoadNum, [&](int, const CDistLoadInfo& load) {
        if (load.valid == 0) return;
        const PixelPoint p1 = doc.convert.ToScreen(CPntStr(load.x1, load.y1));
        const PixelPoint p2 = doc.convert.ToScreen(CPntStr(load.x2, load.y2));
        // Pixel y grows downwards, so subtracting 20 raises the top line. Ends at pixels (30,50)
        // and (70,50) give a line from (30,30) to (70,30), with arrows down onto each end.
        const PixelPoint top1{p1.x, p1.y - kArrowLength};
        const PixelPoint top2{p2.x, p2.y - kArrowLength};
        g.DrawLine(pen, ToPointF(top1), ToPointF(top2));
        DrawArrow(g, pen, top1, p1);
        DrawArrow(g, pen, top2, p2);
    });
}

}  // namespace harvil
