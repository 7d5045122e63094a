// One vertex of a given polyline slip surface. Metres; c kPa, fi degrees.
#pragma once

#include "model/CPntStr.h"

class CPlineSurfInfo {
public:
    CPlineSurfInfo() = default;
    CPlineSurfInfo(const CPlineSurfInfo&) = default;
    CPlineSurfInfo& operator=(const CPlineSurfInfo&) = default;
    virtual ~CPlineSurfInfo() = default;

    int id = 0;             // vertex number
    CPntStr OriginPoint;    // the vertex as entered
    CPntStr Point;          // the vertex relative to the data origin
    bool bCustom = false;   // true: c and fi below replace the soil's strength at this vertex
    double c = 10.0;        // own cohesion
    double fi = 15.0;       // own friction angle
};
