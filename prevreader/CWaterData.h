// Water table of an old document. Text: "Water:", a label and outWater, a label and outWHOrigin
// and outWH, then two point lists (as entered, relative).
#pragma once

#include <vector>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CWaterData {
public:
    virtual ~CWaterData() = default;

    bool ReadPrevText(PrevText& in);  // false when the header does not match
    void WriteXml(ptree& tree) const;  // "Korvane.Water" as the program writes it

    std::vector<CPntStr> OriginPoints;
    std::vector<CPntStr> Points;
    int outWater = 0;           // non-zero: the outside still-water level applies
    double outWHOrigin = 0.0;   // its height as entered
    double outWH = 0.0;         // relative to the data origin
};

}  // namespace pxfio
