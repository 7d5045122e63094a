#include "model/CMySlide.h"

#include <optional>

namespace {

// The settings of a new section: built-in defaults, then the user's stored defaults, then the
// method pair of the stored surface type. Built before the data sets that follow it, so that
// the settings store sees the settings' values first.
CSetting NewSectionSetting() {
    CSetting setting;
    setting.LoadRegistry();
    setting.SelectMethods();
    return setting;
}

}  // namespace

CMySlide::CMySlide() : m_setting(NewSectionSetting()) {
    CSoilInfo& soil = m_soil.SoilList[0];
    soil.id = 0;
    soil.order = 0;
    soil.name = kDefaultSoilName;
    m_messages.push_back(kWelcomeLine);
}

bool CMySlide::ReadWriteXml(ptree& tree, bool bLoad) {
    // `&=` and not `&&`: every data set is read or written whatever the ones before returned.
    bool ok = m_setting.ReadWriteXml(tree, bLoad);
    ok &= m_soil.ReadWriteXml(tree, bLoad);
    ok &= m_soilPolygon.ReadWriteXml(tree, bLoad, bLoad ? &m_messages : nullptr);
    ok &= m_ground.ReadWriteXml(tree, bLoad);
    ok &= m_water.ReadWriteXml(tree, bLoad);
    ok &= m_surface.ReadWriteXml(tree, bLoad);
    ok &= m_pntLoad.ReadWriteXml(tree, bLoad);
    ok &= m_distLoad.ReadWriteXml(tree, bLoad);
    ok &= m_anchor.ReadWriteXml(tree, bLoad);
    ok &= m_seismic.ReadWriteXml(tree, bLoad);
    ok &= m_convert.ReadWriteXml(tree, bLoad);
    return ok;
}

uint64_t CMySlide::ReadWriteUndo(CArchiveFile& file, int mask, uint64_t start, bool bLoad) {
    // A load goes into copies of the data sets, which replace the originals only once every
    // snapshot of the mask has read back whole: a record cut short in the middle of a mask
    // must not leave, say, new soil regions over old soils. The copies start from the current
    // data sets so that what a snapshot does not hold (one-shot highlights, drawing state)
    // stays as it is.
    std::optional<CSetting> setting;
    std::optional<CGroundData> ground;
    std::optional<CConvert> convert;
    std::optional<CSoilPolygon> soilPolygon;
    std::optional<CSoilData> soil;
    std::optional<CWaterData> water;
    std::optional<CSeismicData> seismic;
    std::optional<CPntLoadData> pntLoad;
    std::optional<CDistLoadData> distLoad;
    std::optional<CAnchorData> anchor;
    std::optional<CSurfaceData> surface;

    uint64_t pos = start;
    auto step = [&](int bit, auto& member, auto& copy) {
        if (!(mask & bit)) return;
        if (bLoad) {
            copy.emplace(member);
            copy->LoadSnapshot(file, pos);
        } else {
            member.StoreSnapshot(file, pos);
        }
        pos = file.GetPosition();  // never a computed size: the record decides where it ends
    };
    step(UNDO_SETTING, m_setting, setting);
    step(UNDO_GROUND, m_ground, ground);
    step(UNDO_CONVERT, m_convert, convert);
    step(UNDO_SOIL, m_soilPolygon, soilPolygon);
    step(UNDO_SOIL, m_soil, soil);
    step(UNDO_WATER, m_water, water);
    step(UNDO_SEISMIC, m_seismic, seismic);
    step(UNDO_PNTLOAD, m_pntLoad, pntLoad);
    step(UNDO_DISTLOAD, m_distLoad, distLoad);
    step(UNDO_ANCHOR, m_anchor, anchor);
    step(UNDO_SURFACE, m_surface, surface);

    if (bLoad) {
        auto apply = [](auto& member, auto& copy) {
            if (copy) member = std::move(*copy);
        };
        apply(m_setting, setting);
        apply(m_ground, ground);
        apply(m_convert, convert);
        apply(m_soilPolygon, soilPolygon);
        apply(m_soil, soil);
        apply(m_water, water);
        apply(m_seismic, seismic);
        apply(m_pntLoad, pntLoad);
        apply(m_distLoad, distLoad);
        apply(m_anchor, anchor);
        apply(m_surface, surface);
    }
    return pos;
}

void CMySlide::Draw(Graphics& g) {
    if (m_ground.OriginPoints.empty()) return;
    m_soilPolygon.Draw(g, m_soil, m_convert);
    m_ground.Draw(g, m_convert);
    m_soil.Draw(g, m_convert);
    m_water.Draw(g, m_convert);
    m_surface.Draw(g, m_convert, m_setting.SurfaceType, m_setting.GetSurface, m_displayState);
    m_pntLoad.Draw(g, m_convert);
    m_distLoad.Draw(g, m_convert);
    m_anchor.Draw(g, m_convert, m_displayState);
    m_result.Draw(g, m_convert, m_displayState);
}
