// The result's slice lines and the slice polygons above and below the water table, numbered from
// the upslope end like the solvers' records, so that slice i of a table, of the drawing and of
// the results file is the same slice.
#include <algorithm>
#include <map>
#include <vector>

#include "model/CMySlide.h"

CalReturnCode CMySlide::BuildResultGeometry(std::vector<CPntStr> points, int direction,
                                            std::vector<CTwoPntInfo>* lines,
                                            std::multimap<int, std::vector<CPntStr>>* above,
                                            std::multimap<int, std::vector<CPntStr>>* below) const {
    if (points.empty()) return RET_FAILED;
    if (direction == SLIDE_LEFT) std::reverse(points.begin(), points.end());

    if (lines) {
        lines->assign(points.size(), CTwoPntInfo());
        for (size_t d = 0; d < points.size(); ++d) {
            CTwoPntInfo& line = (*lines)[d];
            line.id = static_cast<int>(d);
            line.slipPoint = points[d];
            line.groundPoint = points[d];
            double y = 0.0;
            if (m_baseFunc.GetYAtX(m_ground.Points, points[d].x, &y)) line.groundPoint.y = y;
        }
    }

    if (above) above->clear();
    if (below) below->clear();
    std::vector<CPntStr> column(5);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        SliceColumn(points[i], points[i + 1], &column);
        m_slopeGeo.SplitByWater(static_cast<int>(i), column, above, below);
    }
    return RET_OK;
}

bool CMySlide::CircleToPolyline() {
    const CResultData& r = m_result;
    if (r.Status.load() != CALC_DONE || r.sliceLines.size() < 2) return false;
    std::vector<CPntStr> slip;
    slip.reserve(r.sliceLines.size());
    for (const CTwoPntInfo& line : r.sliceLines) slip.push_back(line.slipPoint);
    if (m_setting.Direction == SLIDE_LEFT) std::reverse(slip.begin(), slip.end());
    m_surface.SetPolyline(slip, m_convert.DataOrigin);
    return true;
}
