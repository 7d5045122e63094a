// Soil regions of an old document: the table of region points and the regions over them.
//
// Text: "SoilPolygonPnt:", a count, then per point its key, the table's own id, and the point
// (index, x, y); "SoilPolygon:", a count, then per region its id, idSoil, a count and that many
// point keys, a count and that many ids of inner regions. A point whose key is already in the
// table replaces it; regions are kept in text order.
#pragma once

#include <map>
#include <vector>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CSoilPolygon {
public:
    virtual ~CSoilPolygon() = default;

    // False when either header does not match, or when a region names a point key that the
    // table lacks. After the regions, each region's `points` are filled with copies of the table's
    // points in the order of its PointId (a key given twice gives its point twice).
    bool ReadPrevText(PrevText& in);
    // "Korvane.SoilPolygonPnt" and "Korvane.SoilPolygons" as the program writes them, except that
    // each point carries the table's own id as the attribute "id" between "key" and "i" (the
    // program's reader does not read it).
    void WriteXml(ptree& tree) const;

    std::map<int, CWorkPntStr> m_points;
    std::vector<CPolygonInfo> m_polygons;
};

}  // namespace pxfio
