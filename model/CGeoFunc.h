// Polygon questions about outlines given as lists of points: does one outline lie within another,
// does a point lie in an outline, which soil a rebuilt region inherits from the regions it
// replaces, and the area of an outline. An outline is the outer ring of a polygon: the direction
// of its points and whether the first point is repeated at the end do not matter.
//
// Stateless and reentrant: any number of threads may call one object or several at the same time.
// The only exception that leaves these operations is std::bad_alloc, rethrown as it came: running
// out of memory says nothing about the outline. An outline the polygon library cannot handle (an
// infinite or NaN coordinate, or coordinates so large, about 1e19 and beyond, that the library's
// robust integer arithmetic overflows and throws) gets the answer "no": not within, not in, no
// overlap, area 0.
#pragma once

#include <vector>

#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"

class CGeoFunc {
public:
    virtual ~CGeoFunc() = default;

    // True when `inner` lies within `outer`: the DE-9IM mask T*F**F*** of inner against outer.
    // Boundaries may touch, so an outline sharing edges or vertices with the outer boundary from
    // inside is contained, and an outline contains itself. False when either list has fewer than
    // 2 points.
    bool Contains(const std::vector<CPntStr>& outer, const std::vector<CPntStr>& inner) const;

    // True when p lies inside the polygon, on its boundary or within 1e-8 (in x and in y) of it.
    // False when the list has fewer than 2 points, or p has a coordinate that is not finite.
    bool IsPointInPolygon(const std::vector<CPntStr>& polygon, const CPntStr& p) const;

    // Gives every target region without a soil (idSoil -1) the soil of the first source region,
    // in list order, that overlaps it by an area of more than 0.1 m². A region's polygon is its
    // outline with the outlines of its InnerPolygonId regions (of the same list) as holes; ids
    // that the list does not hold are skipped, and where two regions share an id the first one's
    // outline stands for that id. Regions that already have a soil are never changed; regions no
    // source overlaps keep -1. Nothing happens when target is null.
    void AssignSoilByOverlap(std::vector<CPolygonInfo>* target,
                             const std::vector<CPolygonInfo>& source) const;

    // Area of the outline in m², never negative for a simple outline whatever the order of its
    // points; 0 for fewer than 3 points, and 0 when the area is not a finite number.
    double GetArea(const std::vector<CPntStr>& outline) const;
};
