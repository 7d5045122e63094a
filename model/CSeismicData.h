// Seismic intensity of the section and the two seismic load coefficients: a slice's horizontal
// and vertical seismic forces are its weight times seismicFh and seismicFv. The coefficients
// count only while the intensity code is non-zero; they are kept (and saved) whatever it holds.
#pragma once

#include <array>
#include <cstdint>

#include "model/PersistKit.h"

class CSeismicData {
public:
    virtual ~CSeismicData() = default;

    // An intensity a section can choose: the code stored with the section, its name in the
    // choice ("7度0.10g"), its short name in the project tree ("7度0.1g") and the horizontal
    // coefficient that goes with it (the vertical one is 0 for every intensity).
    struct Intensity {
        int code;
        const wchar_t* name;
        const wchar_t* shortName;
        double fh;
    };
    // The intensities offered, in their order; "不考虑" (no seismic load) first.
    static constexpr std::array<Intensity, 6> kIntensities{{
        {0, L"不考虑", L"不考虑", 0.0},
        {10, L"7度0.10g", L"7度0.1g", 0.025},
        {15, L"7度0.15g", L"7度0.15g", 0.0375},
        {20, L"8度0.20g", L"8度0.2g", 0.05},
        {25, L"8度0.30g", L"8度0.3g", 0.075},
        {30, L"9度0.40g", L"9度0.4g", 0.1},
    }};
    // The position of `code` in kIntensities; -1 for a code not offered (a section may hold one).
    static int IntensityIndex(int code);

    // True when the seismic forces apply: any non-zero intensity code.
    bool SeismicOn() const { return seismic != 0; }

    // Missing or malformed attributes read as 0.
    void ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record (seismic, seismicFh, seismicFv), stored by the document under UNDO_SEISMIC;
    // loading throws CArchiveException on a short record and then changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    int seismic = 0;          // intensity code (kIntensities); 0 none
    double seismicFh = 0.0;   // horizontal seismic load coefficient
    double seismicFv = 0.0;   // vertical seismic load coefficient
};
