// The point loads as picked, by index from 1. Its section of the stream counts one record per
// index ("点荷载%d" for those with data); the preview draws each load of the drawing's limit as a
// red arrow 30 pixels long pointing straight down onto it, 2 pixels wide.
#pragma once

#include <map>

#include "cadplugin/CDataSet.h"
#include "cadplugin/CPntLoadInfo.h"

namespace harvil {

class CPntLoadData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    // Key: the load's index, 1 to kItemCap. An entry may be empty (`valid` 0).
    std::map<int, CPntLoadInfo> loads;
};

}  // namespace harvil
