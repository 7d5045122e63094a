// Seismic data of an old document: the intensity code and the two load coefficients. The
// container reads the header "Seismic:"; then the three values follow.
#pragma once

#include <cstdint>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"

namespace pxfio {

class CSeismicData {
public:
    virtual ~CSeismicData() = default;

    void ReadPrevValues(PrevText& in);  // seismic, seismicFh, seismicFv
    void WriteXml(ptree& tree) const;   // "Korvane.Seismic" as the program writes it

    uint32_t seismic = 0;
    double seismicFh = 0.0;  // horizontal coefficient
    double seismicFv = 0.0;  // vertical coefficient
};

}  // namespace pxfio
