/*
 * Reads the "Ground:" section's three point lists in a fixed order and writes each one under
 * "Korvane.Ground".
 */
#include "prevreader/CGroundData.h"

#include "prevreader/XmlOut.h"

namespace pxfio {

bool CGroundData::ReadPrevText(PrevText& in) {
    if (!in.Header("Ground:")) return false;
    in.AppendPoints(OriginPoints);
    in.AppendPoints(Points);
    in.AppendPoints(OutlinePoints);
    return true;
}

void CGroundData::WriteXml(ptree& tree) const {
    PutPoints(tree, "Korvane.Ground.OriginPoints", OriginPoints);
    PutPoints(tree, "Korvane.Ground.Points", Points);
    PutPoints(tree, "Korvane.Ground.OutlinePoints", OutlinePoints);
}

}  // namespace pxfio
