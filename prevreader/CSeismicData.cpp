/*
 * Reads the three seismic values after the container has checked "Seismic:", and writes them as
 * attributes of "Korvane.Seismic.Info".
 */
#include "prevreader/CSeismicData.h"

#include "prevreader/XmlOut.h"

namespace pxfio {

// There is no label before these values; the order is code, then horizontal, then vertical
// coefficient.
void CSeismicData::ReadPrevValues(PrevText& in) {
    in.Read(seismic);
    in.Read(seismicFh);
    in.Read(seismicFv);
}

void CSeismicData::WriteXml(ptree& tree) const {
    PutCode(tree, "Korvane.Seismic.Info.<xmlattr>.seismic", seismic);
    XmlPutDouble(tree, "Korvane.Seismic.Info.<xmlattr>.seismicFh", seismicFh);
    XmlPutDouble(tree, "Korvane.Seismic.Info.<xmlattr>.seismicFv", seismicFv);
}

}  // namespace pxfio
