// The container's imports from the CAD host: the whole section from the plug-in's clipboard
// stream, and single items pasted from the CAD host's own clipboard.
#include <algorithm>
#include <utility>

#include "model/CMySlide.h"

void CMySlide::ImportPolyline(int type) {
    MessageList msgs;
    std::vector<std::vector<CPntStr>> polylines;
    const bool read = m_importHost != nullptr && m_importHost->ReadCadClipboard(type, polylines, msgs);
    if (!m_importHost) msgs.push_back(kPasteReadFailed);
    if (read) {
        // A polyline of fewer than two points is no line of the section: taken as a water table
        // it would erase the old one, as a slope surface it would re-base nothing.
        std::erase_if(polylines, [](const std::vector<CPntStr>& p) { return p.size() < 2; });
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
    m_messages.insert(m_messages.end(), msgs.begin(), msgs.end());
}
