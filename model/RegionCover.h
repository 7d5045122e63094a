// Whether the soil regions of a section cover each part of it at most once.
//
// The calculation weighs the soil once per region: region i is the polygon whose outer ring is its
// outline and whose holes are the outlines of the regions its InnerPolygonId names, each ring
// turned as the polygon library turns it (outer rings counter-clockwise, holes clockwise). The
// regions a build forms are the faces of a planar subdivision, so no two of them share a part of
// the section; a document that lists a region twice, or holds a region inside another that does
// not name it as a hole, weighs that part twice.
//
// The check counts, for every part of the section, how many regions it lies in, by a sweep in x
// over the edges of all outlines: each edge changes the count by one as it is crossed upwards,
// the count of the space between two neighbouring edges is kept with the lower one, and edges
// that cross are exchanged where they cross. It measures the area lying in two regions (an area
// in three counting twice) and, region by region, the area its own rings cover other than once
// (an outline that crosses itself, a hole reaching outside its region or over another hole).
// Edges that meet at a point (any number of them, as the lines of a section meet at one) or end
// on one another do not cross. A build's own regions are not exact (model/CSoilPolygon.h,
// kSliverWidth): the area is measured apart in pieces narrower than a tolerance's width, where
// they fold over one another, and in wider ones. All comparisons are exact: the points are taken
// on a grid of a micrometre, the precision the document stores, counted from the lower-left
// corner of the points, however far apart they lie (up to 2^53 µm, about 9,000 km, beyond the
// coordinates a section may hold). The cost grows as n log n with the edges, the crossings and
// the edges passing through other rings' points, the last two limited to a few times the edges.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "model/CPolygonInfo.h"
#include "model/CSoilPolygon.h"

// What the regions may cover other than once before they are refused.
struct RegionCoverTolerance {
    double area;        // m², in pieces wider than `width`
    double sliverArea;  // m², in pieces no wider than `width`
    double width;       // m, across a piece: its height times the cosine of its flatter edge
};

struct RegionCoverCheck {
    // Set when the regions are refused: InnerTwice, Overlap or NotSimple (model/CSoilPolygon.h).
    std::optional<RegionOutlineFault> fault;
    // Area lying in two regions, in m² (an area in three counts twice, one a region's rings wind
    // round the wrong way counts too), as far as the sweep went: the whole of it when nothing is
    // refused; the check stops once either passes its tolerance. In pieces wider than the
    // tolerance's width, and in narrower ones.
    double overlap = 0.0;
    double slivers = 0.0;
};

// Checks the regions as a document read them, their InnerPolygonId entries the positions of other
// regions; when an outline names an id that no point has, nothing is checked (the reader refuses
// that document for the id). A region or a hole whose outline holds fewer than three ids is left
// out, as the calculation leaves it out. Refused, in this order:
//  - InnerTwice: inner regions named so often that their outlines, once for each naming, hold
//    more than twice the ids of all outlines (and 4,096 more): named by one region each, or by
//    two where a build's outlines run together, they never do; the first region named again;
//  - Overlap: area lying in two regions beyond the tolerance, the two regions named being the
//    first two that hold the part where the area measured passed it;
//  - NotSimple: a region whose own rings cover an area other than once beyond the tolerance (an
//    outline crossing itself, an inner region outside it or over another, or named twice); also
//    the region named where the area counted in two regions is one region's rings alone.
// Guards on the sweep's cost, which say so rather than name regions: edges that cross more often
// than there are edges (and 1,024 more) are refused as TooManyCrossings, edges passing through
// other rings' points more than 16 times as often (and 4,096 more) as TooManyPassings (with the
// region when the sweep of one region's own rings met them, else -1). The faces of a planar
// subdivision do neither, and a build's regions come nowhere near, so the sweep costs no more
// than a few times a sound section of its size. Points spread over 2^53 µm or more, or not
// finite (beyond any section: the section's coordinate check refuses them), are not checked.
RegionCoverCheck CheckRegionCover(const std::map<int, CWorkPntStr>& points, const std::vector<CPolygonInfo>& regions,
                                  const RegionCoverTolerance& tolerance);
