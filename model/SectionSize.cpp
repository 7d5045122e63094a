#include "model/SectionSize.h"

#include <vector>

#include "model/CMySlide.h"
#include "model/SectionReader.h"

namespace {

// Nodes of one list entry, its element and its attributes, as the data sets write them.
constexpr std::size_t kPointNodes = 4;          // "Point": id, x, y
constexpr std::size_t kSoilNodes = 13;          // "Soil": key, id, order, name and eight values
constexpr std::size_t kSoilLineNodes = 7;       // "SoilPntList" with key and id, and its two point
                                                // lists with their num
constexpr std::size_t kRegionPointNodes = 5;    // "Point" of SoilPolygonPnt: key, i, x, y
constexpr std::size_t kRegionNodes = 5;         // "SoilPolygon": id, idSoil, num, numInner
constexpr std::size_t kSurfaceVertexNodes = 11; // "Point" of SurfaceInfo: ten attributes
constexpr std::size_t kPntLoadNodes = 9;        // "Info": key, i and six values
constexpr std::size_t kPntArrowNodes = 7;       // "Info" of DrawArrow: six values
constexpr std::size_t kDistLoadNodes = 12;      // "Info": key, i and nine values
constexpr std::size_t kMidArrowNodes = 6;       // "Info" of DrawMidArrow: five values
constexpr std::size_t kSideArrowNodes = 8;      // "Info" of DrawSideArrow: seven values
constexpr std::size_t kAnchorPointNodes = 12;   // "Point": key, id and nine values
constexpr std::size_t kAnchorInfoNodes = 10;    // "Info" of AnchorList: key and eight values

// Elements of a list of ids, CSoilPolygon::kIdsPerXmlElement ids to an element.
std::size_t IdGroups(std::size_t ids) {
    const auto per = static_cast<std::size_t>(CSoilPolygon::kIdsPerXmlElement);
    return (ids + per - 1) / per;
}

std::size_t Points(const std::vector<CPntStr>& v) { return kPointNodes * v.size(); }

// The entered points a line keeps once CSoilData::ToRelative has taken out consecutive duplicates.
std::size_t KeptEnteredPoints(const std::vector<CPntStr>& entered) {
    if (entered.size() < 2) return entered.size();
    std::size_t kept = 1;
    const CPntStr* last = &entered.front();
    for (const CPntStr& p : entered) {
        if (p != *last) {
            ++kept;
            last = &p;
        }
    }
    return kept;
}

}  // namespace

std::size_t SectionXmlNodes(const CMySlide& s) {
    std::size_t n = kFixedSectionXmlNodes;

    n += kSoilNodes * s.m_soil.SoilList.size();
    for (const auto& [key, line] : s.m_soil.SoilPntLists)
        n += kSoilLineNodes + Points(line.OriginPoints) + Points(line.Points);

    for (const auto& [key, wp] : s.m_soilPolygon.m_points) n += wp.done ? 0 : kRegionPointNodes;
    for (const CPolygonInfo& r : s.m_soilPolygon.m_polygons)
        n += kRegionNodes + IdGroups(r.PointId.size()) + IdGroups(r.InnerPolygonId.size());

    n += Points(s.m_ground.OriginPoints) + Points(s.m_ground.Points) + Points(s.m_ground.OutlinePoints);
    n += Points(s.m_water.OriginPoints) + Points(s.m_water.Points);

    const CSurfaceData& sf = s.m_surface;
    for (const auto* set : {&sf.RightSet, &sf.RightDivisionSet, &sf.LeftSet, &sf.LeftDivisionSet, &sf.AutoDivisionSet,
                            &sf.SurfacePoint})
        n += Points(*set);
    n += kSurfaceVertexNodes * sf.SurfaceInfo.size();

    n += kPntLoadNodes * (s.m_pntLoad.PntLoadListOrigin.size() + s.m_pntLoad.PntLoadList.size());
    n += kPntArrowNodes * s.m_pntLoad.DrawArrow.size();
    n += kDistLoadNodes * (s.m_distLoad.DistLoadListOrigin.size() + s.m_distLoad.DistLoadList.size());
    n += kMidArrowNodes * s.m_distLoad.DrawMidArrow.size() + kSideArrowNodes * s.m_distLoad.DrawSideArrow.size();
    n += kAnchorPointNodes * (s.m_anchor.AnchorPointOrigin.size() + s.m_anchor.AnchorPoint.size());
    n += kAnchorInfoNodes * s.m_anchor.AnchorPointOrigin.size();
    return n;
}

std::size_t SoilLineXmlNodesAtLeast(const std::map<int, CSoilPntInfo>& lines) {
    std::size_t n = 0;
    for (const auto& [key, line] : lines) {
        const std::size_t kept = KeptEnteredPoints(line.OriginPoints);
        // Below two entered points a line gets no relative points.
        n += kSoilLineNodes + kPointNodes * (kept >= 2 ? 2 * kept : kept);
    }
    return n;
}

std::size_t SoilLinePointBudget(const std::map<int, CSoilPntInfo>& lines) {
    std::size_t taken = 0;
    for (const auto& [key, line] : lines) taken += kSoilLineNodes + kPointNodes * line.OriginPoints.size();
    return taken >= kMaxSectionXmlNodes ? 0 : (kMaxSectionXmlNodes - taken) / kPointNodes;
}
