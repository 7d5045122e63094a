// The soil lines as picked, by index from 1. Its section of the stream counts one record per
// index ("岩土层%d" for those with points); the preview draws the lines of the drawing's limit
// solid in (127, 63, 63), 2 pixels wide.
#pragma once

#include <map>

#include "cadplugin/CDataSet.h"
#include "cadplugin/CSoilInfo.h"

namespace harvil {

class CSoilData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    // Key: the soil line's index, 1 to kSoilLineCap. An entry may be empty (no points).
    std::map<int, CSoilInfo> lines;
};

}  // namespace harvil
