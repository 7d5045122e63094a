// The calculation frame and the preparation of the polygon model at a calculation start. Runs on
// the UI thread before any worker starts; the run then only reads what it leaves.
#include <algorithm>
#include <vector>

#include "model/CMySlide.h"

namespace {

constexpr double kFrameMargin = 0.5;  // the frame reaches this far above and below the outline

}  // namespace

bool CMySlide::BuildCalcFrame() {
    const std::vector<CPntStr>& outline = m_ground.OutlinePoints;
    if (outline.size() < 4) return false;

    const auto [lowest, highest] = std::minmax_element(outline.begin(), outline.end(), LessPntY);
    m_frameTop = highest->y + kFrameMargin;
    m_frameBottom = lowest->y - kFrameMargin;

    // An outline of 4 points or more comes from at least one surface point.
    const double x0 = m_ground.Points.front().x;
    const double xN = m_ground.Points.back().x;
    std::vector<CPntStr> above, below;
    const std::vector<CPntStr>& water = m_water.Points;
    if (water.size() >= 2) {
        // Each region closes along the frame's top or bottom edge. The lower one is reversed so
        // that both run the same way round; BuildRegions corrects the orientation in any case.
        above = water;
        above.insert(above.end(), {CPntStr(xN, m_frameTop), CPntStr(x0, m_frameTop), water.front()});
        below = water;
        below.insert(below.end(),
                     {CPntStr(xN, m_frameBottom), CPntStr(x0, m_frameBottom), water.front()});
        std::reverse(below.begin(), below.end());
    } else {
        // Without a water table everything lies above it: the whole frame.
        const double xs[5] = {x0, x0, xN, xN, x0};
        const double ys[5] = {m_frameTop, m_frameBottom, m_frameBottom, m_frameTop, m_frameTop};
        for (int i = 0; i < 5; ++i) {
            above.emplace_back(xs[i], ys[i]);
            above.back().id = i;
        }
    }
    return m_slopeGeo.BuildRegions(outline, above, below);
}

bool CMySlide::PrepareSlopeGeo() {
    m_slopeGeo.Clear();
    if (!BuildCalcFrame()) return false;
    return m_slopeGeo.BuildSoilPieces(m_soilPolygon.m_polygons);
}
