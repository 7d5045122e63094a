/*
 * Maps item codes to the caps of their indexed kinds and to their labels in the data page's tree.
 */
#include "cadplugin/DataItemCode.h"

#include "platform/Text.h"

namespace harvil {

int ItemCap(int category) {
    switch (category) {
    case ITEM_SOIL: return kSoilLineCap;
    case ITEM_PNTLOAD:
    case ITEM_DISTLOAD:
    case ITEM_ANCHOR: return kItemCap;
    default: return 0;
    }
}

std::wstring DataItemLabel(int code) {
    const int category = ItemCategory(code);
    const int index = ItemIndex(code);
    // A code names an item only when it has an index exactly for the indexed categories: 8000 (no
    // index) and 1005 (index on a plain category) both give an empty label, as does any negative
    // code.
    const bool indexed = ItemCap(category) > 0;
    if (code < 0 || indexed != (index > 0)) return {};
    switch (category) {
    case ITEM_GROUND: return L"坡面数据";
    case ITEM_WATER: return L"地下水位";
    case ITEM_ARC: return L"指定圆弧滑面";
    case ITEM_PLINE: return L"指定折线滑面";
    case ITEM_CENTRE: return L"指定圆心搜索范围";
    case ITEM_LEFT: return L"指定左侧出入口";
    case ITEM_RIGHT: return L"指定右侧出入口";
    case ITEM_SOIL: return Format(L"地层线段%d数据", index);
    case ITEM_PNTLOAD: return Format(L"点荷载%d数据", index);
    case ITEM_DISTLOAD: return Format(L"线荷载%d数据", index);
    case ITEM_ANCHOR: return Format(L"锚杆(索)%d数据", index);
    default: return {};
    }
}

}  // namespace harvil
