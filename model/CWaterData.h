// Water table of the section, with an optional outside still-water level in front of the slope
// below which the water table may not drop. Metres, y upwards.
//
// The entered data (OriginPoints, outWater, outWHOrigin) comes from the water dialog, the CAD
// plug-in's stream, the CAD paste or a document. The derived data (Points, outWH) is set only by
// the container's re-basing of the water table, by reading a document and by an undo record;
// nothing here recomputes it.
//
// Invariants of Points as the re-basing leaves it: empty when OriginPoints has fewer than two
// points; otherwise OriginPoints minus the data origin rounded to 1e-6, spanning exactly the
// x-range of the slope surface, with a vertex at every crossing with the slope surface and, when
// outWater is set, no vertex below outWH. The id of each vertex but the last is 1 when the
// segment to the next vertex lies inside or on the section outline, 0 when outside; segments
// starting at an id-0 vertex are not drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "model/CConvert.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

class CWaterData {
public:
    CWaterData() = default;
    CWaterData(const CWaterData&) = default;
    CWaterData& operator=(const CWaterData&) = default;
    virtual ~CWaterData() = default;

    // Draws Points through the view transform: each segment whose first vertex has a non-zero
    // id as a blue dash-dot line 2 pixels wide. When `selected` is 3, also a red cross of 4
    // pixels each way at every vertex, and `selected` becomes -1, so the marks show in one
    // drawing only. An empty Points draws nothing (and also resets `selected`).
    virtual void Draw(Graphics& g, CConvert conv);

    // Section "Korvane.Water" of data.xml. The two levels are written
    // in the property tree's 17-digit form (exact on reading back), the points with six decimals.
    // Reading takes the three outside-water attributes (missing: switch off, levels 0.0), empties
    // both point lists and reads them as stored; a missing "OriginPoints" or "Points" element
    // throws ptree_bad_path ("No such node").
    void ReadWriteXml(ptree& tree, bool bLoad);

    // Undo record (stored by the document under UNDO_WATER): OriginPoints and Points (each an
    // int32 count and its points), then outWater (int32), outWHOrigin and outWH (doubles). The
    // outside level is part of the record because the water dialog edits it together with the
    // line: undo and redo give back the state the user had, never a mix. `selected` (a one-shot
    // highlight) is not stored. Loading is all or nothing: a short record throws
    // CArchiveEofException and changes no member.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The water section of the CAD plug-in's clipboard stream: int32 n, then n pairs of doubles
    // x, y. False, reading nothing, when the archive is not loading; false, after reading only
    // the count and changing nothing, when n < 2. Otherwise OriginPoints becomes the n points
    // (ids 0 to n-1, x made increasing by CorrectZShape (model/PersistKit.h) with a 0.001
    // step), Points is emptied, ">>水位线段导入%d个点" and any Z-shape warnings are appended, and
    // the result is true. A point that is not a valid coordinate (model/PersistKit.h) refuses
    // the section: kBadCoordinateLine, false, nothing changed; so does a line of more than
    // kMaxImportLinePoints points, with kTooManyLinePointsLine ("水位线段").
    // A stream that ends inside the section throws CArchiveEofException and changes nothing.
    bool ImportArchive(CArchive& ar, MessageList& msgs);
    // The first polyline of a CAD paste of the water table: OriginPoints becomes a copy of it
    // (pasted ids kept), Points is emptied, the count line and any Z-shape warnings are appended,
    // and x is made non-decreasing by CorrectZShape with a 0 step (a vertical step stays
    // vertical). Always true; the container calls it only with a non-empty paste.
    bool ImportPolyline(const std::vector<CPntStr>& polyline, MessageList& msgs);

    std::vector<CPntStr> OriginPoints;  // as entered, drawing or dialog coordinates, entry order
    std::vector<CPntStr> Points;        // derived, relative to the data origin (see above)
    int outWater = 0;                   // non-zero: the outside still-water level applies
    int selected = -1;                  // 3: the next Draw marks every vertex once
    double outWHOrigin = 0.0;           // outside level as entered (y, drawing coordinates)
    double outWH = 0.0;                 // outside level relative to the data origin (derived)
};
