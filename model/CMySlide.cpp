#include "model/CMySlide.h"

#include <boost/property_tree/exceptions.hpp>
#include <cmath>
#include <optional>

#include "platform/Text.h"

namespace {

// The settings of a new section: built-in defaults, then the user's stored defaults, then the
// method pair of the stored surface type, in a form its surface type and purpose offer (stored
// defaults are edited by hand too; as with their other values, nothing is said). Built before
// the data sets that follow it, so that the settings store sees the settings' values first.
CSetting NewSectionSetting() {
    CSetting setting;
    setting.LoadRegistry();
    setting.SelectMethods();
    setting.TakeOfferedMethods();
    return setting;
}

}  // namespace

CMySlide::CMySlide() : m_setting(NewSectionSetting()) {
    CSoilInfo& soil = m_soil.SoilList[0];
    soil.id = 0;
    soil.order = 0;
    soil.name = kDefaultSoilName;
    m_messages.Append(kWelcomeLine);
}

void CMySlide::ReadWriteXml(ptree& tree, bool bLoad) {
    MessageList repairs;
    MessageList* const lines = bLoad ? &repairs : nullptr;  // repairs of what a read found
    m_setting.ReadWriteXml(tree, bLoad);
    m_soil.ReadWriteXml(tree, bLoad, lines);
    m_soilPolygon.ReadWriteXml(tree, bLoad, lines);
    m_ground.ReadWriteXml(tree, bLoad);
    m_water.ReadWriteXml(tree, bLoad);
    m_surface.ReadWriteXml(tree, bLoad);
    m_pntLoad.ReadWriteXml(tree, bLoad, lines);
    m_distLoad.ReadWriteXml(tree, bLoad, lines);
    m_anchor.ReadWriteXml(tree, bLoad, lines);
    m_seismic.ReadWriteXml(tree, bLoad);
    m_convert.ReadWriteXml(tree, bLoad);
    m_messages.Append(repairs);
    // The text readers take no "nan" or "inf", but any finite size: 1e300 reads as it stands.
    if (bLoad && !HasValidCoordinates()) {
        const std::string text = Utf8FromWide(std::wstring(kBadCoordinateLine).substr(2));
        throw boost::property_tree::ptree_bad_data(text, text);
    }
}

namespace {

// Collects the verdict over the section's coordinates: Entered for what the user or the CAD host
// gave, Derived for what the re-basing and the fitting computed from it.
struct CoordinateCheck {
    bool ok = true;

    void Entered(double v) { ok = ok && IsValidCoordinate(v); }
    void Entered(const CPntStr& p) { ok = ok && IsValidCoordinate(p); }
    void Entered(const std::vector<CPntStr>& pts) {
        for (const CPntStr& p : pts) Entered(p);
    }
    void Derived(double v) { ok = ok && std::isfinite(v) && std::fabs(v) <= CMySlide::kMaxRelativeCoordinate; }
    void Derived(const CPntStr& p) {
        Derived(p.x);
        Derived(p.y);
    }
    void Derived(const std::vector<CPntStr>& pts) {
        for (const CPntStr& p : pts) Derived(p);
    }
};

}  // namespace

bool CMySlide::HasValidCoordinates() const {
    CoordinateCheck c;
    c.Derived(m_convert.DataOrigin);

    c.Entered(m_ground.OriginPoints);
    c.Derived(m_ground.Points);
    c.Derived(m_ground.OutlinePoints);

    for (const auto& [key, line] : m_soil.SoilPntLists) {
        c.Entered(line.OriginPoints);
        c.Derived(line.Points);
    }
    for (const auto& [key, wp] : m_soilPolygon.m_points) c.Derived(wp.point);

    c.Entered(m_water.OriginPoints);
    c.Entered(m_water.outWHOrigin);
    c.Derived(m_water.Points);
    c.Derived(m_water.outWH);

    const CSurfaceData& f = m_surface;
    for (const CPntStr& p : {f.CentreOriginPoint, f.StartOriginPoint, f.EndOriginPoint, f.LBOriginPoint,
                             f.RTOriginPoint, f.RightOriginPoint1, f.RightOriginPoint2, f.LeftOriginPoint1,
                             f.LeftOriginPoint2})
        c.Entered(p);
    c.Entered(f.Radius);
    for (const CPntStr& p : {f.CentrePoint, f.StartPoint, f.EndPoint, f.LBPoint, f.RTPoint, f.RightPoint1,
                             f.RightPoint2, f.LeftPoint1, f.LeftPoint2})
        c.Derived(p);
    for (const std::vector<CPntStr>* set : {&f.RightSet, &f.RightDivisionSet, &f.LeftSet, &f.LeftDivisionSet,
                                            &f.AutoDivisionSet, &f.SurfacePoint})
        c.Derived(*set);
    for (const CPlineSurfInfo& v : f.SurfaceInfo) {
        c.Entered(v.OriginPoint);
        c.Derived(v.Point);
    }

    for (const auto& [key, load] : m_pntLoad.PntLoadListOrigin) c.Entered(CPntStr(load.x, load.y));
    for (const auto& [key, load] : m_pntLoad.PntLoadList) c.Derived(CPntStr(load.x, load.y));
    for (const auto& [key, load] : m_distLoad.DistLoadListOrigin) {
        c.Entered(CPntStr(load.x1, load.y1));
        c.Entered(CPntStr(load.x2, load.y2));
    }
    for (const auto& [key, load] : m_distLoad.DistLoadList) {
        c.Derived(CPntStr(load.x1, load.y1));
        c.Derived(CPntStr(load.x2, load.y2));
    }

    for (const auto& [key, a] : m_anchor.AnchorPointOrigin) {
        c.Entered(CPntStr(a.x, a.y));
        c.Entered(a.length);
    }
    for (const auto& [key, a] : m_anchor.AnchorPoint) {
        c.Derived(CPntStr(a.x, a.y));
        c.Derived(a.length);
        for (const CPntStr& p : {a.start, a.mid, a.end}) c.Derived(p);
    }
    return c.ok;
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
    CLabelLayout labels;  // the loads' values never cover one another
    m_pntLoad.Draw(g, m_convert, &labels);
    m_distLoad.Draw(g, m_convert, &labels);
    m_anchor.Draw(g, m_convert, m_displayState);
    m_result.Draw(g, m_convert, m_displayState);
}
