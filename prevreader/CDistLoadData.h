// Line loads of an old document.
//
// Text: "DistLoad:", a label and drawInfo; the loads as entered and relative to the data origin,
// each a count and records of key, i, data, x1, y1, x2, y2, load1, load2, angle, color (both
// points before the two loads); the middle arrows, a count and records of from x and y, to x and
// y, color; the side arrows, a count and records of from x and y, to x and y, load1, load2,
// color. A load whose key is already in its table replaces it.
#pragma once

#include <map>
#include <vector>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CDistLoadData {
public:
    virtual ~CDistLoadData() = default;

    bool ReadPrevText(PrevText& in);  // false when the header does not match
    // "Korvane.DistLoad" as the program writes it: each load's "i" is its key - 1.
    void WriteXml(ptree& tree) const;

    std::map<int, CDistLoadInfo> DistLoadListOrigin;
    std::map<int, CDistLoadInfo> DistLoadList;
    std::vector<CLoadArrow> DrawMidArrow;
    std::vector<CLoadArrow> DrawSideArrow;
    bool drawInfo = true;
};

}  // namespace pxfio
