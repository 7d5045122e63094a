// One soil line as picked, in picked order (left to right once the picker has turned it).
#pragma once

#include <vector>

#include "cadplugin/CPntStr.h"

namespace harvil {

class CSoilInfo {
public:
    CSoilInfo() = default;
    CSoilInfo(const CSoilInfo&) = default;
    CSoilInfo& operator=(const CSoilInfo&) = default;
    virtual ~CSoilInfo() = default;

    std::vector<CPntStr> points;  // empty for an entry that was never picked or was deleted
};

}  // namespace harvil
