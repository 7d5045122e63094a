// The anchors as picked, by index from 1. Its section of the stream counts one record per index
// ("锚杆%d" for those with data: head, length and direction); the preview draws each anchor of the
// drawing's limit as a red arrow from its head to its second point, 1 pixel wide.
#pragma once

#include <map>

#include "cadplugin/CAnchorInfo.h"
#include "cadplugin/CDataSet.h"

namespace harvil {

class CAnchorData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    // Key: the anchor's index, 1 to kItemCap. An entry may be empty (`valid` 0).
    std::map<int, CAnchorInfo> anchors;
};

}  // namespace harvil
