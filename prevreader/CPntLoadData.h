// Point loads of an old document.
//
// Text: "PntLoad:", a label and drawInfo; the loads as entered and relative to the data origin,
// each a count and records of key, i, data, x, y, load1, angle, color; then the drawn arrows, a
// count and records of from x and y, to x and y, load1, color. A load whose key is already in its
// table replaces it.
#pragma once

#include <map>
#include <vector>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CPntLoadData {
public:
    virtual ~CPntLoadData() = default;

    bool ReadPrevText(PrevText& in);  // false when the header does not match
    // "Korvane.PntLoad" as the program writes it: each load's "i" is its key - 1, the program's
    // own numbering, as in every document it saves.
    void WriteXml(ptree& tree) const;

    std::map<int, CPntLoadInfo> PntLoadListOrigin;
    std::map<int, CPntLoadInfo> PntLoadList;
    std::vector<CLoadArrow> DrawArrow;
    bool drawInfo = true;
};

}  // namespace pxfio
