// Slicing of a trial slip surface: where a circle enters and leaves the slope surface, and the
// slice boundaries along a slip surface. Called for every trial of a search, from the pool
// threads at once: both operations read the container only, and their work lists are per thread
// so that a trial allocates nothing once a thread has warmed up.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/CMySlide.h"

namespace {

constexpr double kMinChordWidth = 0.5;     // a slip surface spans at least this much in x
constexpr double kMinSliceWidth = 0.2;     // narrower wanted slices are replaced by ...
constexpr int kSlicesPerMetre = 5;         // ... this many per whole metre of chord
constexpr double kClearanceShare = 0.2;    // share of the slice width a division point must keep
                                           // from a crossing, so that no sliver slice forms
constexpr double kMergeDistance = 0.05;    // boundary points closer than this in x and y merge
constexpr size_t kMinWaterCrossingPoints = 3;  // a 2-point water table adds no boundaries
// Boundaries beyond a polyline's own count: a crossing that the document's rounding moves onto a
// vertex may be found twice.
constexpr std::uint64_t kBoundarySlack = 16;

}  // namespace

CalReturnCode CMySlide::IntersectArcGround(const CScanArcInfo& arc, std::vector<CPntStr>* out,
                                           int mode) const {
    if (!out) return RET_FAILED;
    out->clear();
    std::pair<CPntStr, CPntStr> ends;
    if (!m_baseFunc.GetArcGroundPoints(m_ground.Points, ends, mode, arc)) return RET_NO_INTERSECTION;
    const CPntStr& entry = ends.first;
    const CPntStr& exit = ends.second;
    const double dx = exit.x - entry.x;
    if (std::fabs(dx) < kMinChordWidth) return RET_SURFACE_TOO_SMALL;

    int n = m_setting.SliceNum;
    double width = dx / n;
    if (width < kMinSliceWidth) {
        n = kSlicesPerMetre * static_cast<int>(dx);
        width = dx / n;  // n = 0 (a chord below 1 m): no division points at all
    }

    out->reserve(static_cast<size_t>(std::max(n, 0)) + 1);
    out->push_back(entry);
    out->back().id = 0;
    for (int i = 1; i < n; ++i) {
        const double x = entry.x + i * width;
        double y = 0.0;
        // Rounding can put a division point just outside the circle: it is left out.
        if (!m_baseFunc.GetArcY(arc.r, x, arc.centre.x, arc.centre.y, &y)) continue;
        out->emplace_back(x, y);
        out->back().id = i;
    }
    out->push_back(exit);
    out->back().id = n;
    return RET_OK;
}

CalReturnCode CMySlide::CutSlices(std::vector<CPntStr>* points, bool withDivisions) const {
    if (!points) return RET_FAILED;
    const std::vector<CPntStr>& surface = *points;

    thread_local std::vector<CPntStr> collected;
    thread_local std::vector<CPntStr> crossings;
    collected.clear();
    auto addCrossings = [&](const std::vector<CPntStr>& line) {
        if (m_baseFunc.IntersectPolylines(surface, line, crossings))
            collected.insert(collected.end(), crossings.begin(), crossings.end());
    };
    // Region outlines are closed lists, so their closing segment is searched too.
    for (const CPolygonInfo& region : m_soilPolygon.m_polygons) addCrossings(region.points);
    if (m_water.Points.size() >= kMinWaterCrossingPoints) addCrossings(m_water.Points);

    if (withDivisions && !surface.empty()) {
        collected.push_back(surface.front());
        collected.push_back(surface.back());
        std::sort(collected.begin(), collected.end(), LessPntX);
        m_baseFunc.RemoveDuplicatePoints(collected);

        // The division points of a circle are equally spaced, so the first gap is the width.
        const double clearance =
            surface.size() >= 2 ? kClearanceShare * std::fabs(surface[1].x - surface[0].x) : 0.0;
        // Kept points are appended after the scan, which searches only the crossings.
        const size_t nCrossings = collected.size();
        for (size_t i = 1; i + 1 < surface.size(); ++i) {
            const CPntStr& d = surface[i];
            const auto first = collected.begin();
            const auto last = first + static_cast<std::ptrdiff_t>(nCrossings);
            const auto next = std::lower_bound(first, last, d, LessPntX);
            if (next == last || next == first) continue;
            if (std::fabs(d.x - next->x) > clearance && std::fabs(d.x - (next - 1)->x) > clearance)
                collected.push_back(d);
        }
    } else if (!withDivisions) {
        collected.insert(collected.end(), surface.begin(), surface.end());
    }

    std::sort(collected.begin(), collected.end(), LessPntX);
    RemoveCloseRuns(collected, [](const CPntStr& a, const CPntStr& b) {
        return std::fabs(a.x - b.x) < kMergeDistance && std::fabs(a.y - b.y) < kMergeDistance;
    });
    if (collected.size() < 2) return RET_SURFACE_TOO_SMALL;

    points->assign(collected.begin(), collected.end());
    for (size_t i = 0; i < points->size(); ++i) (*points)[i].id = static_cast<int>(i);
    return RET_OK;
}

std::uint64_t CMySlide::MostSliceBoundaries(std::uint64_t most) const {
    // A water table the run refuses (one running backwards) leaves no results to bound.
    const bool withWater = m_water.Points.size() >= kMinWaterCrossingPoints && !RunsBackwardsInX(m_water.Points);
    switch (m_setting.SurfaceType) {
    case SURFACE_CIRCULAR: {
        std::uint64_t segments = withWater ? m_water.Points.size() - 1 : 0;
        for (const CPolygonInfo& region : m_soilPolygon.m_polygons) segments += region.points.size();
        return static_cast<std::uint64_t>(std::max(m_setting.SliceNum, 0)) + 1 + 2 * segments;
    }
    case SURFACE_POLYLINE: {
        const std::vector<CPntStr>& surface = m_surface.SurfacePoint;
        const std::uint64_t points = surface.size() + kBoundarySlack;
        // The crossings that bring the bound to `most`, counted against every outline and the
        // water table through one index of their segments.
        const std::uint64_t enough = most > points ? (most - points + 1) / 2 : 0;
        std::vector<const std::vector<CPntStr>*> lines;
        lines.reserve(m_soilPolygon.m_polygons.size() + 1);
        for (const CPolygonInfo& region : m_soilPolygon.m_polygons) lines.push_back(&region.points);
        if (withWater) lines.push_back(&m_water.Points);
        return points + 2 * m_baseFunc.CountPolylineCrossings(surface, lines, enough);
    }
    default: return 0;
    }
}
