// Slope surface of an old document. Text: "Ground:", then three point lists.
#pragma once

#include <vector>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CGroundData {
public:
    virtual ~CGroundData() = default;

    bool ReadPrevText(PrevText& in);  // false when the header does not match
    void WriteXml(ptree& tree) const;  // "Korvane.Ground" as the program writes it

    std::vector<CPntStr> OriginPoints;   // as entered
    std::vector<CPntStr> Points;         // relative to the data origin
    std::vector<CPntStr> OutlinePoints;  // the closed section outline
};

}  // namespace pxfio
