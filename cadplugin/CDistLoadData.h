// The line loads as picked, by index from 1. Its section of the stream counts one record per
// index ("线荷载%d" for those with data); the preview draws each load of the drawing's limit in
// red, 1 pixel wide: a line 20 pixels above its end points and an arrow down onto each end.
#pragma once

#include <map>

#include "cadplugin/CDataSet.h"
#include "cadplugin/CDistLoadInfo.h"

namespace harvil {

class CDistLoadData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    // Key: the load's index, 1 to kItemCap. An entry may be empty (`valid` 0).
    std::map<int, CDistLoadInfo> loads;
};

}  // namespace harvil
