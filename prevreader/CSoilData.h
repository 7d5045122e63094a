// Soils of an old document and its soil boundary lines.
//
// Text: "SoilList:", a count, then per soil its key, name (one token of GBK), id, order, r, c, fi,
// rsat, csat, fisat, frbk and color; "SoilPntList:", a label and showSoilLine, a label and
// drawSoilLegend, a count, then per line its key, id and two point lists (as entered, relative).
// A soil whose key is already in the table replaces it; a line whose key is already there takes
// the later id and gets the later points appended to its lists.
#pragma once

#include <map>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CSoilData {
public:
    virtual ~CSoilData() = default;

    // False when either header does not match. A soil name that is not GBK fails the text (a
    // blank inside a name splits it, and the record's next value then fails).
    bool ReadPrevText(PrevText& in);
    // "Korvane.SoilList" and "Korvane.SoilPntLists" as the program writes them.
    void WriteXml(ptree& tree) const;

    std::map<int, CSoilInfo> SoilList;
    std::map<int, CSoilPntInfo> SoilPntLists;
    bool showSoilLine = false;
    bool drawSoilLegend = true;
};

}  // namespace pxfio
