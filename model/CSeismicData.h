// Seismic intensity of the section and the two seismic load coefficients: a slice's horizontal
// and vertical seismic forces are its weight times seismicFh and seismicFv. The coefficients
// count only while an intensity is chosen; they are kept (and saved) whatever it holds.
#pragma once

#include <array>
#include <cstdint>

#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"

class CSeismicData {
public:
    virtual ~CSeismicData() = default;

    // An intensity a section can choose: the code stored with the section, its name in the
    // choice ("7度0.10g"), its short name in the project tree ("7度0.1g") and the horizontal
    // coefficient that goes with it (the vertical one is 0 for every intensity).
    struct Intensity {
        SeismicIntensity code;
        const wchar_t* name;
        const wchar_t* shortName;
        double fh;
    };
    // The intensities offered, in their order; "不考虑" (no seismic load) first.
    static constexpr std::array<Intensity, 6> kIntensities{{
        {SEISMIC_NONE, L"不考虑", L"不考虑", 0.0},
        {SEISMIC_7_010G, L"7度0.10g", L"7度0.1g", 0.025},
        {SEISMIC_7_015G, L"7度0.15g", L"7度0.15g", 0.0375},
        {SEISMIC_8_020G, L"8度0.20g", L"8度0.2g", 0.05},
        {SEISMIC_8_030G, L"8度0.30g", L"8度0.3g", 0.075},
        {SEISMIC_9_040G, L"9度0.40g", L"9度0.4g", 0.1},
    }};
    // The position of `code` in kIntensities; -1 for a code not offered.
    static int IntensityIndex(int code);

    // True when the seismic forces apply: any intensity but SEISMIC_NONE.
    bool SeismicOn() const { return seismic != SEISMIC_NONE; }

    // Missing attributes read as 0. A text that is no number, an intensity not offered, or a
    // coefficient outside the seismic dialog's 0 … 1 (model/SectionLimits.h) throws XmlValueError.
    void ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record (seismic, seismicFh, seismicFv), stored by the document under UNDO_SEISMIC;
    // loading throws CArchiveException on a short record and then changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    SeismicIntensity seismic = SEISMIC_NONE;
    double seismicFh = 0.0;   // horizontal seismic load coefficient
    double seismicFv = 0.0;   // vertical seismic load coefficient
};

// The table of names follows the set of codes that a section may hold, in its order.
constexpr bool IntensitiesFollowTheirCodes() {
    for (size_t i = 0; i < CSeismicData::kIntensities.size(); ++i)
        if (CSeismicData::kIntensities[i].code != kSeismicIntensities.values[i]) return false;
    return CSeismicData::kIntensities.size() == kSeismicIntensities.values.size();
}
static_assert(IntensitiesFollowTheirCodes());
