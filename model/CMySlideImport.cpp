// The container's imports from the CAD host: the whole section from the plug-in's clipboard
// stream, and single items pasted from the CAD host's own clipboard.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "model/CMySlide.h"
#include "model/SectionReader.h"
#include "model/SectionSize.h"
#include "platform/Text.h"

namespace {

// The data sets an import and the chains after it can change (kRebaseAllMask), as they were
// before it: an import whose section would be too large for a document puts them back.
class ImportedDataSets {
public:
    explicit ImportedDataSets(const CMySlide& s)
        : m_convert(s.m_convert), m_setting(s.m_setting), m_ground(s.m_ground), m_soil(s.m_soil),
          m_soilPolygon(s.m_soilPolygon), m_water(s.m_water), m_distLoad(s.m_distLoad), m_pntLoad(s.m_pntLoad),
          m_surface(s.m_surface), m_anchor(s.m_anchor) {}

    void Restore(CMySlide& s) {
        s.m_convert = std::move(m_convert);
        s.m_setting = std::move(m_setting);
        s.m_ground = std::move(m_ground);
        s.m_soil = std::move(m_soil);
        s.m_soilPolygon = std::move(m_soilPolygon);
        s.m_water = std::move(m_water);
        s.m_distLoad = std::move(m_distLoad);
        s.m_pntLoad = std::move(m_pntLoad);
        s.m_surface = std::move(m_surface);
        s.m_anchor = std::move(m_anchor);
    }

private:
    CConvert m_convert;
    CSetting m_setting;
    CGroundData m_ground;
    CSoilData m_soil;
    CSoilPolygon m_soilPolygon;
    CWaterData m_water;
    CDistLoadData m_distLoad;
    CPntLoadData m_pntLoad;
    CSurfaceData m_surface;
    CAnchorData m_anchor;
};

// The refusal of an import that would leave a section of `nodes` XML nodes (SectionXmlNodes), or
// one of at least that many when `atLeast`.
std::wstring TooLargeLine(std::size_t nodes, bool atLeast) {
    return Format(atLeast ? CMySlide::kImportTooLargeAtLeastLine : CMySlide::kImportTooLargeLine, nodes,
                  kMaxSectionXmlNodes);
}

}  // namespace

bool CMySlide::ImportArchive(CArchive& ar, VersionRefusal refusal) {
    if (!ar.IsLoading()) return true;
    int32_t version = 0;
    ar >> version;
    if (version != CLIP_DATA_VERSION) {
        if (refusal == VersionRefusal::OutputLine) m_messages.Append(std::wstring(L">>") + kVersionMismatch);
        return false;
    }

    // The sections go into copies that replace the data sets only once the whole stream has been
    // read: a stream cut short must not leave, say, new soil lines under the old surface.
    CGroundData ground = m_ground;
    CSoilData soil = m_soil;
    CWaterData water = m_water;
    CPntLoadData pntLoad = m_pntLoad;
    CDistLoadData distLoad = m_distLoad;
    CAnchorData anchor = m_anchor;
    CSurfaceData surface = m_surface;
    MessageList msgs;
    const bool hasGround = ground.ImportArchive(ar, msgs);
    const bool hasSoil = soil.ImportArchive(ar, msgs);
    const bool hasWater = water.ImportArchive(ar, msgs);
    const bool hasPntLoad = pntLoad.ImportArchive(ar, msgs);
    const bool hasDistLoad = distLoad.ImportArchive(ar, msgs);
    const bool hasAnchor = anchor.ImportArchive(ar, msgs);
    const bool hasSurface = surface.ImportArchive(ar, msgs);
    // The stream is one import: a section refused (a coordinate that is not valid, a polyline of
    // too many points) refuses all of it, and the refusal is its only line.
    if (const auto refusal = std::find_if(msgs.begin(), msgs.end(), IsImportRefusal); refusal != msgs.end()) {
        m_messages.Append(*refusal);
        return true;
    }
    // So is a stream whose soil lines alone would make a section too large to open again.
    if (const std::size_t atLeast = SoilLineXmlNodesAtLeast(soil.SoilPntLists); atLeast > kMaxSectionXmlNodes) {
        m_messages.Append(TooLargeLine(atLeast, true));
        return true;
    }
    ImportedDataSets before(*this);
    m_ground = std::move(ground);
    m_soil = std::move(soil);
    m_water = std::move(water);
    m_pntLoad = std::move(pntLoad);
    m_distLoad = std::move(distLoad);
    m_anchor = std::move(anchor);
    m_surface = std::move(surface);

    if (m_ground.OriginPoints.empty()) {
        msgs.push_back(kMissingSurface);
    } else if (hasGround) {
        RebaseAll(msgs);
    } else {
        // The steps only ever lower the bottom, so both start from the surface's own outline: a
        // water table or soil line brought up higher must not keep the section as deep as before.
        if (hasSoil || hasWater) {
            if (!m_ground.Points.empty()) m_ground.BuildOutline();
            RebaseSoilLines();
            RebaseWater();
        }
        if (hasPntLoad) RebasePntLoads(msgs);
        if (hasDistLoad) RebaseDistLoads(msgs);
        // Soil lines and water may have lowered the outline's bottom, which the anchors' bond
        // check reads: one fit after both.
        if (hasSoil || hasWater || hasAnchor) RebaseAnchors(msgs);
        if (hasSurface) RebaseSurface(msgs);
        if (hasSoil || hasWater) RebuildSoilPolygons(msgs);
    }
    // What the section derives from the stream (crossings, regions, sub-loads) counts as well.
    if (const std::size_t nodes = SectionXmlNodes(*this); nodes > kMaxSectionXmlNodes) {
        before.Restore(*this);
        m_messages.Append(TooLargeLine(nodes, false));
        return true;
    }
    m_messages.Append(msgs);
    return true;
}

void CMySlide::ImportPolyline(int type, std::vector<std::vector<CPntStr>> polylines, MessageList& msgs,
                              int drawingUnit) {
    // A polyline of fewer than two points is no line of the section: taken as a water table it
    // would erase the old one, as a slope surface it would re-base nothing.
    std::erase_if(polylines, [](const std::vector<CPntStr>& p) { return p.size() < 2; });
    // A paste is taken whole or not at all: one coordinate that is not valid refuses it, and so
    // does one polyline longer than any the paste's reader lets through.
    if (!CheckImportCoordinates(polylines, msgs)) polylines.clear();
    for (const std::vector<CPntStr>& p : polylines) {
        if (p.size() <= kMaxImportLinePoints) continue;
        msgs.push_back(Format(kTooManyPastedPointsLine, int(std::min<size_t>(p.size(), INT32_MAX)),
                              int(kMaxImportLinePoints)));
        polylines.clear();
        break;
    }
    if (polylines.empty()) return;

    const size_t linesBefore = msgs.size();
    ImportedDataSets before(*this);
    // The paste's own lines and the chain's, or in their place the refusal alone.
    auto refuse = [&](std::size_t nodes, bool atLeast) {
        before.Restore(*this);
        msgs.resize(linesBefore);
        msgs.push_back(TooLargeLine(nodes, atLeast));
    };
    const size_t n = polylines.size();
    switch (type) {
    case CAD_PASTE_GROUND:
        if (n >= 1 && m_ground.ImportPolyline(polylines.front(), msgs, drawingUnit)) RebaseAll(msgs);
        break;
    case CAD_PASTE_SOIL:
        if (n >= 1 && m_soil.ImportPolyline(polylines, msgs)) {
            // Lines far beyond what a section holds are refused before their crossings are sought.
            if (const std::size_t atLeast = SoilLineXmlNodesAtLeast(m_soil.SoilPntLists); atLeast > kMaxSectionXmlNodes)
                return refuse(atLeast, true);
            RebaseSoilLineChain(msgs);
        }
        break;
    case CAD_PASTE_WATER:
        if (n >= 1 && m_water.ImportPolyline(polylines.front(), msgs)) RebaseWaterChain(msgs);
        break;
    case CAD_PASTE_PNTLOAD:
        if (n >= 1 && m_pntLoad.ImportPolyline(polylines, msgs)) RebasePntLoads(msgs);
        break;
    case CAD_PASTE_DISTLOAD:
        if (n >= 1 && m_distLoad.ImportPolyline(polylines, msgs)) RebaseDistLoads(msgs);
        break;
    case CAD_PASTE_ANCHOR:
        if (n >= 1 && m_anchor.ImportPolyline(polylines, m_setting.Direction, msgs)) RebaseAnchors(msgs);
        break;
    case CAD_PASTE_ARC:
    case CAD_PASTE_CENTRE:
    case CAD_PASTE_PLINE:
        if (n >= 1 && m_surface.ImportPolyline(type, polylines, msgs)) RebaseSurface(msgs);
        break;
    case CAD_PASTE_CIRCLEOUT:  // an entry and an exit range: two segments
        if (n >= 2 && m_surface.ImportPolyline(type, polylines, msgs)) RebaseSurface(msgs);
        break;
    default:
        break;
    }
    if (const std::size_t nodes = SectionXmlNodes(*this); nodes > kMaxSectionXmlNodes) refuse(nodes, false);
}
