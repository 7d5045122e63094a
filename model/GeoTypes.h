// Polygon types of the section model over Boost.Geometry, and the conversion of an outline (a
// list of CPntStr) into them. Double x/y in metres. The polygon has the library's default form:
// clockwise outer ring, closed rings (first point repeated at the end), holes as counter-clockwise
// inner rings; boost::geometry::correct puts a freshly filled polygon into that form.
#pragma once

#include <cmath>
#include <vector>

// Boost 1.74's geometry headers include a header that Boost itself has deprecated, whose notice
// would be printed for every file that includes this one; and GCC's flow analysis wrongly sees
// the rescale factor of the robust overlay policy used uninitialized. Both are the library's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#define KORVANE_GEOTYPES_ALLOWED_DEPRECATED
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#ifdef KORVANE_GEOTYPES_ALLOWED_DEPRECATED
#undef BOOST_ALLOW_DEPRECATED_HEADERS
#undef KORVANE_GEOTYPES_ALLOWED_DEPRECATED
#endif
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "model/CPntStr.h"

using GeoPoint = boost::geometry::model::d2::point_xy<double>;
using GeoPolygon = boost::geometry::model::polygon<GeoPoint>;
using GeoRing = GeoPolygon::ring_type;
using GeoMultiPolygon = boost::geometry::model::multi_polygon<GeoPolygon>;
using GeoBox = boost::geometry::model::box<GeoPoint>;
using GeoLinestring = boost::geometry::model::linestring<GeoPoint>;
using GeoMultiLinestring = boost::geometry::model::multi_linestring<GeoLinestring>;

// Replaces the ring's vertices by the outline's points in order: ids are dropped, repeated points
// stay, the ring keeps its capacity (a ring reused across calls does not allocate again). Neither
// closes nor orients the ring; correct the polygon afterwards.
// Returns false when a coordinate is infinite or NaN. The library gives no usable answer for such
// a ring (relate and intersection throw, point-in-polygon calls every point "in", area is NaN),
// so callers treat it as an outline that contains nothing and overlaps nothing.
inline bool AssignRing(const std::vector<CPntStr>& outline, GeoRing& ring) {
    ring.clear();
    ring.reserve(outline.size() + 1);  // + the closing point that correct() appends
    bool finite = true;
    for (const CPntStr& p : outline) {
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        ring.emplace_back(p.x, p.y);
    }
    return finite;
}

// Makes `poly` the outline as an outer ring without holes, corrected into the canonical form.
// Returns false as AssignRing does; the polygon is filled and corrected in either case.
inline bool AssignPolygon(const std::vector<CPntStr>& outline, GeoPolygon& poly) {
    poly.inners().clear();
    const bool finite = AssignRing(outline, poly.outer());
    boost::geometry::correct(poly);
    return finite;
}

// The outline as a corrected polygon without holes (see AssignPolygon).
inline GeoPolygon ToGeoPolygon(const std::vector<CPntStr>& outline) {
    GeoPolygon poly;
    AssignPolygon(outline, poly);
    return poly;
}
