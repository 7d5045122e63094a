// One soil boundary line of the section. Metres, y upwards.
#pragma once

#include <vector>

#include "model/CPntStr.h"

class CSoilPntInfo {
public:
    CSoilPntInfo() = default;
    CSoilPntInfo(const CSoilPntInfo&) = default;
    CSoilPntInfo(CSoilPntInfo&&) = default;
    CSoilPntInfo& operator=(const CSoilPntInfo&) = default;
    CSoilPntInfo& operator=(CSoilPntInfo&&) = default;
    virtual ~CSoilPntInfo() = default;

    int id = -1;                        // line number
    std::vector<CPntStr> OriginPoints;  // as entered or imported, drawing coordinates
    std::vector<CPntStr> Points;        // relative to the data origin, split at its crossings
};
