// One slice line of a calculation result: the boundary between two slices.
#pragma once

#include "model/CPntStr.h"

class CTwoPntInfo {
public:
    CTwoPntInfo() = default;
    CTwoPntInfo(const CTwoPntInfo&) = default;
    CTwoPntInfo& operator=(const CTwoPntInfo&) = default;
    virtual ~CTwoPntInfo() = default;

    int id = -1;          // number of the boundary, 0 at the upslope end
    CPntStr groundPoint;  // slope surface point vertically above the boundary
    CPntStr slipPoint;    // the boundary point on the slip surface
};
