/*
 * Carries the seismic settings of a section through its XML section and undo records, and looks up
 * where an intensity code sits in the offered table.
 */
#include "model/CSeismicData.h"

int CSeismicData::IntensityIndex(int code) {
    // Linear search from the start of the table, so SEISMIC_7_015G gives 2.
    for (size_t i = 0; i < kIntensities.size(); ++i)
        if (kIntensities[i].code == code) return static_cast<int>(i);
    return -1;
}

void CSeismicData::ReadWriteXml(ptree& tree, bool bLoad) {
    // All three values are attributes of the one "Korvane.Seismic.Info" element.
    XmlCode(tree, bLoad, "Korvane.Seismic.Info.<xmlattr>.seismic", seismic, SEISMIC_NONE, kSeismicIntensities);
    XmlScalar(tree, bLoad, "Korvane.Seismic.Info.<xmlattr>.seismicFh", seismicFh, 0.0, SectionLimits::kSeismicFh);
    XmlScalar(tree, bLoad, "Korvane.Seismic.Info.<xmlattr>.seismicFv", seismicFv, 0.0, SectionLimits::kSeismicFv);
}

void CSeismicData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    // Written as an int32 code and then two doubles; LoadSnapshot must read them in this same
    // order.
    StoreSnapshotRecord(file, position,
                        [&](CArchive& ar) { ar << int32_t(seismic) << seismicFh << seismicFv; });
}

// All or nothing, as every undo record: a short record throws before any member changes.
void CSeismicData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    int32_t code = 0;
    double fh = 0.0, fv = 0.0;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) { ar >> code >> fh >> fv; });
    seismic = static_cast<SeismicIntensity>(code);
    seismicFh = fh;
    seismicFv = fv;
}
