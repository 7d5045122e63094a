/*
 * Reads the water-table block, skipping its two labels, and writes it out again. The two heights
 * are written with XmlDoubleForm::Full17, and the point lists go through the shared point writer.
 */
#include "prevreader/CWaterData.h"

#include "prevreader/XmlOut.h"

namespace pxfio {

bool CWaterData::ReadPrevText(PrevText& in) {
    if (!in.Header("Water:")) return false;
    in.Label();
    in.Read(outWater);
    in.Label();
    in.Read(outWHOrigin);
    in.Read(outWH);
    in.AppendPoints(OriginPoints);
    in.AppendPoints(Points);
    return true;
}

void CWaterData::WriteXml(ptree& tree) const {
    XmlPutInt(tree, "Korvane.Water.OutWater.<xmlattr>.outWater", outWater);
    XmlPutDouble(tree, "Korvane.Water.OutWater.<xmlattr>.outWHOrigin", outWHOrigin, XmlDoubleForm::Full17);
    XmlPutDouble(tree, "Korvane.Water.OutWater.<xmlattr>.outWH", outWH, XmlDoubleForm::Full17);
    PutPoints(tree, "Korvane.Water.OriginPoints", OriginPoints);
    PutPoints(tree, "Korvane.Water.Points", Points);
}

}  // namespace pxfio
