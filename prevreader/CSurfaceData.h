// Slip-surface input of an old document: the given circle, the centre grid, the entry and exit
// ranges, the fully automatic search and the given polyline surface.
//
// Text: "Surface:", then 66 values without labels (points are id, x, y): the given circle's data,
// radius, bCalArc and six points (CentreOrigin, StartOrigin, EndOrigin, Centre, Start, End); the
// centre grid's data, numX, numY, radiusStep and four points (LBOrigin, RTOrigin, LB, RT);
// nCircleOutRight, rightStep, nCircleOutLeft, LeftStep, the ranges' radiusStep; the right range's
// OriginPoint1 and 2, the left range's, the right range's Point1 and 2, the left range's. Then,
// with unsigned counts, the point lists RightSet, RightDivisionSet, LeftSet, LeftDivisionSet;
// the automatic search's circleStep and radiusStep and its DivisionSet; the polyline vertices
// (id, c, fi, bCustom, origin point, point); the point list SurfacePoint.
#pragma once

#include <cstdint>
#include <vector>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CSurfaceData {
public:
    virtual ~CSurfaceData() = default;

    bool ReadPrevText(PrevText& in);  // false when the header does not match
    void WriteXml(ptree& tree) const;  // "Korvane.Surface" as the program writes it

    // Given circle.
    uint32_t CircleData = 0;
    double Radius = 10.0;
    bool bCalArc = false;
    CPntStr CentreOriginPoint, StartOriginPoint, EndOriginPoint;
    CPntStr CentrePoint, StartPoint, EndPoint;

    // Centre grid.
    bool ScanCentreData = false;
    int numX = 10;
    int numY = 10;
    double RadiusStep = 1.0;
    CPntStr LBOriginPoint, RTOriginPoint, LBPoint, RTPoint;

    // Entry and exit ranges.
    uint32_t nCircleOutRight = 0;
    double CircleOutRightStep = 1.0;
    uint32_t nCircleOutLeft = 0;
    double CircleOutLeftStep = 1.0;
    double CircleOutRadiusStep = 1.0;
    CPntStr RightOriginPoint1, RightOriginPoint2, LeftOriginPoint1, LeftOriginPoint2;
    CPntStr RightPoint1, RightPoint2, LeftPoint1, LeftPoint2;
    std::vector<CPntStr> RightSet, RightDivisionSet, LeftSet, LeftDivisionSet;

    // Fully automatic search.
    double AutoCircleStep = 1.0;
    double AutoCircleRadiusStep = 1.0;
    std::vector<CPntStr> AutoDivisionSet;

    // Given polyline surface.
    std::vector<CPlineSurfInfo> SurfaceInfo;
    std::vector<CPntStr> SurfacePoint;
};

}  // namespace pxfio
