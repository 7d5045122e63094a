// Seismic intensity of the section and the two seismic load coefficients: a slice's horizontal
// and vertical seismic forces are its weight times seismicFh and seismicFv. The coefficients
// count only while the intensity code is non-zero; they are kept (and saved) whatever it holds.
#pragma once

#include <cstdint>

#include "model/PersistKit.h"

class CSeismicData {
public:
    virtual ~CSeismicData() = default;

    // True when the seismic forces apply: any non-zero intensity code.
    bool SeismicOn() const { return seismic != 0; }

    // Always true; missing or malformed attributes read as 0.
    bool ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record (seismic, seismicFh, seismicFv), stored by the document under UNDO_SEISMIC;
    // loading throws CArchiveException on a short record and then changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    int seismic = 0;          // intensity code: 0 none ("不考虑"), 10 7度0.10g, 15 7度0.15g,
                              // 20 8度0.20g, 25 8度0.30g, 30 9度0.40g
    double seismicFh = 0.0;   // horizontal seismic load coefficient
    double seismicFv = 0.0;   // vertical seismic load coefficient
};
