// The section as polygons while a calculation runs: the slope body, the regions above and below
// the water table, the soil regions keyed by soil, and the soil pieces (each soil region cut by
// the water table). From them it answers, for every slice of every trial, which soils fill the
// slice column and how much of it lies below water (CalcSliceSoil); how much bond an anchor gets
// along its bonded length (CalcAnchorBond); and, once after a run, how a slice column splits into
// above- and below-water parts inside the body (SplitByWater). Metres, relative to the data
// origin; unit weights kN/m³, strengths kPa, degrees.
//
// Life cycle: the calculation start, on the UI thread, calls Clear, BuildRegions (through the
// calculation frame) and BuildSoilPieces; afterwards the object is only read until the next
// start clears it. The regions and pieces stay after the run for the result geometry.
//
// Threads: CalcSliceSoil and CalcAnchorBond are called by every pool thread at once on one
// object. They only read the members and write the caller's slices or anchor results; their work
// polygons are per thread. Nothing may write the object while a run goes on.
//
// Intersections are guarded: a result is checked (not the whole of the operand that gets grown,
// and covered by that operand grown by 1e-4) and otherwise recomputed against the operand grown
// by 1e-4, then 2e-4. A result below 1e-4 m² of area counts as no intersection anywhere.
//
// Failures: no exception of the polygon library leaves the public operations (std::bad_alloc
// excepted); each contains it in the call that raised it, as its contract says. A ring with an
// infinite or NaN coordinate never reaches the library (it answers such rings wrongly or throws).
#pragma once

#include <map>
#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CAnchorResultInfo.h"
#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"
#include "model/CSoilGeoInfo.h"
#include "model/CSoilInfo.h"
#include "model/CStripSoil.h"
#include "model/GeoTypes.h"
#include "model/KorvaneCodes.h"

class CSlopeGeo {
public:
    virtual ~CSlopeGeo() = default;

    // Empties the three regions, the soil regions, the pieces and the strip cut.
    void Clear();

    // Sets the outer ring of m_body, m_aboveWater and m_belowWater from the outlines in turn and
    // corrects each; an outline of fewer than 3 points leaves its polygon as it is (empty after
    // Clear). The frame passes the closed section outline; with a water table, the water points,
    // then the frame's upper right and upper left corners and the first water point again, and
    // the same with the lower corners reversed; without one, the frame rectangle and nothing.
    // False when an outline holds an infinite or NaN coordinate: its polygon is then left empty
    // and the calculation must not start (the soils above or below water would be lost).
    [[nodiscard]] bool BuildRegions(const std::vector<CPntStr>& body,
                                    const std::vector<CPntStr>& above,
                                    const std::vector<CPntStr>& below);

    // Makes m_soilRegions and m_pieces from the soil regions (after BuildRegions). A region's
    // polygon is the outline of the first region with its id, with the outlines of its
    // InnerPolygonId regions as holes (ids not in the list and outlines below 3 points skipped);
    // a region whose outline has fewer than 3 points is left out. With a water table each region
    // gives an above-water and a below-water piece where those intersections hold at least
    // 1e-4 m²; without one, each region is one above-water piece. Pieces run in soil-key order,
    // regions of one key in list order, above before below.
    // False, with no pieces and no soil regions, when no piece was made, when a ring holds an
    // infinite or NaN coordinate, or when the polygon library fails: the calculation must not
    // start then. The pieces made are prepared for the strip cut (m_strips).
    [[nodiscard]] bool BuildSoilPieces(const std::vector<CPolygonInfo>& regions);

    // The soil of the slice column over the base from p to q up to `top`, the fast way: the
    // strip cut's outcome (CStripSoil::CalcSliceSoil) while m_stripCut is set, else Unsure.
    // On Unsure the caller builds the column and calls CalcSliceSoil, the reference.
    StripSoilResult CutSliceSoil(int i, const CPntStr& p, const CPntStr& q, double top,
                                 bool withCentroid, const std::map<int, CSoilInfo>& soils,
                                 std::vector<CSliceInfo>* slices) const;

    // Fills slice i of *slices from the pieces inside the column (a closed outline from the
    // slice base up past the frame top): w (area × r above water, × rsat below), dryArea,
    // wetArea, u = wetArea × 9.8 / b (b as the caller set it), and, while the slice's c is
    // negative, c and fi (csat and fisat below water) of the first piece in piece order that
    // reaches the box from (midX - 1e-4, midY) to (midX, midY + 5e-4) just above the base
    // midpoint; with withCentroid, LQhc = y of the centroid of the column's soil. A soil key
    // missing from the table reads as a default CSoilInfo.
    // RET_FAILED, with the slice unchanged, when there are no pieces, slices is null or i out
    // of range, the column has fewer than 3 points or a coordinate that is not finite, the
    // pieces in the column weigh less than 1e-5, or the polygon library fails on the column.
    // Otherwise RET_OK, also when no piece reaches the base (c and fi then stay as they were).
    [[nodiscard]] CalReturnCode CalcSliceSoil(int i, const std::vector<CPntStr>& column,
                                              bool withCentroid,
                                              const std::map<int, CSoilInfo>& soils,
                                              std::vector<CSliceInfo>* slices) const;

    // Adds to each anchor result's BC the bond along its segment from m to e:
    // frbk × length × D × π for every part of at least 1e-5 m inside a soil region (soil key
    // missing from the table: a default CSoilInfo). BC is not reset. An anchor whose segment
    // has a coordinate that is not finite, or on which the polygon library fails (throws, or
    // puts a part outside the region's bounding box), keeps its BC.
    void CalcAnchorBond(const std::map<int, CSoilInfo>& soils,
                        std::vector<CAnchorResultInfo>* anchors) const;

    // Inserts under key into *above every part of the column that lies in the slope body above
    // the water table, and into *below every part below it, each as the outer ring of the part
    // (closed, ids -1; holes dropped). A null map is skipped. A column of fewer than 3 points,
    // with a coordinate that is not finite, or on which the polygon library fails adds nothing
    // to either map.
    void SplitByWater(int key, const std::vector<CPntStr>& column,
                      std::multimap<int, std::vector<CPntStr>>* above,
                      std::multimap<int, std::vector<CPntStr>>* below) const;

    // The guarded intersection a ∩ b into *out (emptied first), a being the operand that gets
    // grown: the exact result when it holds at least 1e-4 m², is smaller than a by more than
    // 1e-5 m² and lies within a grown by 1e-4; otherwise b ∩ (a grown by 1e-4) under the same
    // checks against 2e-4, and last b ∩ (a grown by 2e-4). False when the result taken has no
    // polygon or less than 1e-4 m². Expects finite polygons; the library's exceptions pass to
    // the caller (the operations above contain them).
    [[nodiscard]] bool IntersectPolygons(const GeoPolygon& a, const GeoPolygon& b,
                                         GeoMultiPolygon* out) const;

    // The same guard for a slice column (area columnArea, grownColumn = column grown by 1e-4)
    // and one polygon of a piece. An empty exact result is retried against the grown column at
    // once. Exceptions pass as above.
    [[nodiscard]] bool IntersectWithSlice(double columnArea, const GeoPolygon& column,
                                          const GeoMultiPolygon& grownColumn,
                                          const GeoPolygon& piece, GeoMultiPolygon* out) const;

    GeoPolygon m_body;        // the section below the slope surface
    GeoPolygon m_aboveWater;  // water table up to the frame top; the frame without a water table
    GeoPolygon m_belowWater;  // water table down to the frame bottom; empty without a water table
    std::multimap<int, GeoPolygon> m_soilRegions;  // by soil key (-1: no soil), holes included
    std::vector<CSoilGeoInfo> m_pieces;            // pieceId = position
    CStripSoil m_strips;                           // the pieces prepared for strip cuts
    // False: every slice takes the guarded intersections (CalcSliceSoil), as a reference for
    // tests and benchmarks. Set it only while no calculation runs.
    bool m_stripCut = true;
};
