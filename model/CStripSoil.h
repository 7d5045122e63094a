// The soil of a slice column by strip cuts: the fast form of CSlopeGeo::CalcSliceSoil.
//
// A slice column is the region between the two vertical lines through the base ends p and q,
// above the straight base from p to q and below a top above every soil. The area (and the first
// moment) of a soil piece inside it is an integral over the piece's edges: each edge that
// overlaps the strip in x contributes the signed integral, along its x, of the height of the
// edge above the base clamped to the top. That is exact for any ring, takes no intersection
// polygon and no allocation, and a piece whose bounding box misses the column costs one box
// test. The pieces are copied once per run into flat edge lists with bounding boxes (Prepare).
//
// What the guarded intersections of CSlopeGeo decide near their tolerances, the strip cut does
// not guess: a slice whose outcome could differ there comes back Unsure, untouched, and the
// caller asks CSlopeGeo::CalcSliceSoil. That is so for
//  - a base that is not finite, of no width (below 1e-9 m), or reaching the top;
//  - a piece polygon whose part in the column holds between half and twice the least area that
//    counts (1e-4 m²), or holds less but more than half of it within 2e-4 m of the column (the
//    guarded path retries an empty intersection against the column grown by 1e-4, so a piece
//    edge lying along a column side within the tolerance can count there);
//  - a part that nearly fills the column, a column weight in (0, 1e-3) kN/m;
//  - a piece boundary within 1e-7 m of the small box at the base midpoint that picks the
//    base strength.
// Otherwise the outcome is the guarded path's to within the rounding of the two computations.
// (The guarded path's polygon library computes crossings on an integer grid of about 1e-7 of
// the extent of its operands, so the two differ by up to about that grid times the column's
// height per crossing: some 1e-6 m² on a section 100 m wide.)
//
// Threads: CalcSliceSoil only reads the prepared lists; any number of threads may call it at
// once. Prepare and Clear must not run while anyone reads.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CPntStr.h"
#include "model/CSoilGeoInfo.h"
#include "model/CSoilInfo.h"

enum class StripSoilResult {
    Done,    // the slice is filled as the guarded path fills it
    Failed,  // the guarded path fails this slice too (no soil in the column): RET_FAILED
    Unsure,  // nothing changed; the guarded path must decide
};

class CStripSoil {
public:
    virtual ~CStripSoil() = default;

    // Forgets the prepared pieces: every slice is Unsure until the next Prepare.
    void Clear();

    // Copies the pieces, in their order, into edge lists with bounding boxes. A piece with a
    // coordinate that is not finite leaves nothing prepared (every slice Unsure).
    void Prepare(const std::vector<CSoilGeoInfo>& pieces);

    bool IsPrepared() const { return !m_pieces.empty(); }

    // Slice i of *slices (midX, midY and b set) from the pieces inside the column over the base
    // from p to q up to `top`, filled as CSlopeGeo::CalcSliceSoil fills it from that column:
    // w, dryArea, wetArea, u = wetArea × 9.8 / b, c and fi of the first counting piece at the
    // base midpoint while c is negative, and with withCentroid LQhc. Failed, slice unchanged,
    // where that path returns RET_FAILED for lack of soil; Unsure, slice unchanged, where this
    // cut cannot be sure of its outcome (see above), and for a null list or an i out of range.
    StripSoilResult CalcSliceSoil(int i, const CPntStr& p, const CPntStr& q, double top,
                                  bool withCentroid, const std::map<int, CSoilInfo>& soils,
                                  std::vector<CSliceInfo>* slices) const;

    // How many slices the calling thread has had of each outcome since it began.
    struct Counts {
        std::uint64_t done = 0;
        std::uint64_t failed = 0;
        std::uint64_t unsure = 0;
    };
    static Counts ThreadCounts();

private:
    struct Box {
        double x0, y0, x1, y1;
    };
    struct Edge {
        double xa, ya, xb, yb;  // in ring order: the direction gives the sign of the integral
    };
    struct Polygon {
        Box box;
        int firstEdge, edgeCount;  // every ring's edges, outer ring and holes
    };
    struct Piece {
        Box box;
        int idSoil;
        bool belowWater;
        int firstPolygon, polygonCount;
    };
    // The column: x0 <= x <= x1, above the base line base(x) = by + m (x - bx), below top.
    struct Column {
        double x0, x1, bx, by, m, top;
    };
    struct Integral {
        double area = 0.0;
        double moment = 0.0;  // of y over the area
    };

    Integral Cut(const Polygon& poly, const Column& col) const;
    // 1: the polygon reaches the box, 0: it does not, -1: an edge passes within the margin.
    int Touches(const Polygon& poly, const Box& box) const;

    std::vector<Edge> m_edges;
    std::vector<Polygon> m_polygons;
    std::vector<Piece> m_pieces;
};
