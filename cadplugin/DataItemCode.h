// The codes that name one item of the picked data: the item data of the data page's tree, and
// what the pickers and the delete commands address an item by. A code is a category (code / 1000
// × 1000) plus, for the four indexed kinds, an index from 1 (code mod 1000).
#pragma once

#include <string>

namespace harvil {

enum DataItemCode : int {
    ITEM_GROUND = 1000,     // slope surface
    ITEM_WATER = 2000,      // water table
    ITEM_ARC = 3000,        // given circle or arc of the slip surface
    ITEM_PLINE = 4000,      // polyline slip surface
    ITEM_CENTRE = 5000,     // centre search box
    ITEM_LEFT = 6000,       // left entry and exit segment
    ITEM_RIGHT = 7000,      // right entry and exit segment
    ITEM_SOIL = 8000,       // + i: soil line i
    ITEM_PNTLOAD = 9000,    // + i: point load i
    ITEM_DISTLOAD = 10000,  // + i: line load i
    ITEM_ANCHOR = 11000,    // + i: anchor i
};

// The most items of an indexed kind, whatever a drawing's limit says: soil lines, and each of
// point loads, line loads and anchors.
inline constexpr int kSoilLineCap = 100;
inline constexpr int kItemCap = 500;

constexpr int ItemCategory(int code) { return code / 1000 * 1000; }
constexpr int ItemIndex(int code) { return code % 1000; }

// The cap of an indexed category (100 or 500); 0 for the others.
int ItemCap(int category);

// The item's label in the data page's tree, for example "坡面数据" or, for 8003, "地层线段3数据";
// empty for a code that names no item (a group, an indexed category without an index, a code of
// no category).
std::wstring DataItemLabel(int code);

}  // namespace harvil
