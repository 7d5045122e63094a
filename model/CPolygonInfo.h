// One soil region: an outline over the shared vertex table and the soil that fills it.
#pragma once

#include <vector>

#include "model/CPntStr.h"

class CPolygonInfo {
public:
    CPolygonInfo() = default;
    CPolygonInfo(const CPolygonInfo&) = default;
    CPolygonInfo(CPolygonInfo&&) = default;
    CPolygonInfo& operator=(const CPolygonInfo&) = default;
    CPolygonInfo& operator=(CPolygonInfo&&) = default;
    virtual ~CPolygonInfo() = default;

    int id = -1;                      // region number
    int idSoil = -1;                  // key of the region's soil in the soils data set; -1: none
    std::vector<int> PointId;         // outline as ids of the shared vertex table
    std::vector<CPntStr> points;      // the outline's points, in the order of PointId
    std::vector<int> InnerPolygonId;  // ids of the regions lying inside this one (holes)
};
