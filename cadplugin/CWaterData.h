// The water table as picked. Its section of the stream is a polyline ("水位"); the preview
// draws it dash-dot blue, 1 pixel wide.
#pragma once

#include <vector>

#include "cadplugin/CDataSet.h"
#include "cadplugin/CPntStr.h"

namespace harvil {

class CWaterData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    std::vector<CPntStr> points;  // in picked order
};

}  // namespace harvil
