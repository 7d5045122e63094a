// The slope surface as picked. Its section of the stream is a polyline ("坡面"); the preview
// draws it solid black, 2 pixels wide.
#pragma once

#include <vector>

#include "cadplugin/CDataSet.h"
#include "cadplugin/CPntStr.h"

namespace harvil {

class CGroundData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    std::vector<CPntStr> points;  // in picked order
};

}  // namespace harvil
