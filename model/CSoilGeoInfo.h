// One soil piece of the calculation-time polygon model: a soil region cut by the water table,
// above or below it. Metres, relative to the data origin.
#pragma once

#include "model/GeoTypes.h"

class CSoilGeoInfo {
public:
    CSoilGeoInfo() = default;
    CSoilGeoInfo(const CSoilGeoInfo&) = default;
    CSoilGeoInfo(CSoilGeoInfo&&) = default;
    CSoilGeoInfo& operator=(const CSoilGeoInfo&) = default;
    CSoilGeoInfo& operator=(CSoilGeoInfo&&) = default;
    virtual ~CSoilGeoInfo() = default;

    int pieceId = 0;          // running number, from 0 in the order the pieces were made
    int idSoil = -1;          // soil key of the region the piece was cut from
    bool belowWater = false;  // true: saturated unit weight and underwater strength apply
    GeoMultiPolygon geometry;
};
