// The container's imports from the CAD host: the whole section from the plug-in's clipboard
// stream, and single items pasted from the CAD host's own clipboard.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "model/CMySlide.h"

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
    // The stream is one import: a section refused for a coordinate that is not valid refuses all
    // of it, and the refusal is its only line.
    if (std::find(msgs.begin(), msgs.end(), kBadCoordinateLine) != msgs.end()) {
        m_messages.Append(kBadCoordinateLine);
        return true;
    }
    m_ground = std::move(ground);
    m_soil = std::move(soil);
    m_water = std::move(water);
    m_pntLoad = std::move(pntLoad);
    m_distLoad = std::move(distLoad);
    m_anchor = std::move(anchor);
    m_surface = std::move(surface);
    m_messages.Append(msgs);
    msgs.clear();

    if (m_ground.OriginPoints.empty()) {
        m_messages.Append(kMissingSurface);
        return true;
    }
    if (hasGround) {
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
    m_messages.Append(msgs);
    return true;
}

void CMySlide::ImportPolyline(int type, std::vector<std::vector<CPntStr>> polylines, MessageList& msgs) {
    // A polyline of fewer than two points is no line of the section: taken as a water table it
    // would erase the old one, as a slope surface it would re-base nothing.
    std::erase_if(polylines, [](const std::vector<CPntStr>& p) { return p.size() < 2; });
    // A paste is taken whole or not at all: one coordinate that is not valid refuses it.
    if (!CheckImportCoordinates(polylines, msgs)) polylines.clear();
    const size_t n = polylines.size();
    switch (type) {
    case CAD_PASTE_GROUND:
        if (n >= 1 && m_ground.ImportPolyline(polylines.front(), msgs)) RebaseAll(msgs);
        break;
    case CAD_PASTE_SOIL:
        if (n >= 1 && m_soil.ImportPolyline(polylines, msgs)) RebaseSoilLineChain(msgs);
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
}
