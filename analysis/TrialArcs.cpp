// The trial list of a circular run: one entry per given circle, grid centre or entry and exit
// pair, built once on the run's worker before the parallel search.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "model/CMySlide.h"

namespace {

constexpr double kMinPairDistance = 0.2;  // an entry and exit this close in x and y make no circle

// Whether an entry and an exit lie too close to make a circle.
bool TooClose(const CPntStr& a, const CPntStr& b) {
    return std::fabs(a.x - b.x) < kMinPairDistance && std::fabs(a.y - b.y) < kMinPairDistance;
}

// The pairs of mode 2 that are skipped, counted without pairing every point: the right points by
// x, and for each left point only those within the distance in x.
std::uint64_t ClosePairs(const std::vector<CPntStr>& left, std::vector<CPntStr> right) {
    std::sort(right.begin(), right.end(), [](const CPntStr& a, const CPntStr& b) { return a.x < b.x; });
    std::uint64_t close = 0;
    for (const CPntStr& l : left) {
        auto it = std::lower_bound(right.begin(), right.end(), l.x - kMinPairDistance,
                                   [](const CPntStr& p, double x) { return p.x < x; });
        for (; it != right.end() && it->x <= l.x + kMinPairDistance; ++it) close += TooClose(l, *it) ? 1 : 0;
    }
    return close;
}

CScanArcInfo Entry(int id) {
    CScanArcInfo e;
    e.id = id;
    e.Fs = -1.0;
    e.force = 0.0;
    e.order = 0;
    return e;
}

void AddPair(std::vector<CScanArcInfo>& arcs, const CPntStr& start, const CPntStr& end) {
    CScanArcInfo e = Entry(static_cast<int>(arcs.size()));
    e.centre = CPntStr(0.0, 0.0);  // found by the scan
    e.centre.id = -1;
    e.r = 0.0;
    e.start = start;
    e.end = end;
    arcs.push_back(e);
}

}  // namespace

std::uint64_t CMySlide::TrialCount() const {
    // Counted wide: the division counts and the point lists come from documents and stored
    // defaults, and their products overflow an int long before they overflow this.
    const CSurfaceData& in = m_surface;
    switch (m_setting.GetSurface) {
    case SEARCH_GIVEN_CIRCLE:
        return in.bCalArc ? 1 : 0;
    case SEARCH_CENTRE_GRID: {
        const std::uint64_t nx = static_cast<std::uint64_t>(std::max(in.numX, 1));
        const std::uint64_t ny = static_cast<std::uint64_t>(std::max(in.numY, 1));
        return (nx + 1) * (ny + 1);
    }
    case SEARCH_ENTRY_EXIT: {
        const std::uint64_t l = in.LeftDivisionSet.size(), r = in.RightDivisionSet.size();
        return l * r - ClosePairs(in.LeftDivisionSet, in.RightDivisionSet);
    }
    case SEARCH_AUTOMATIC: {
        const std::uint64_t n = in.AutoDivisionSet.size();
        return n < 2 ? 0 : n * (n - 1) / 2;
    }
    default:
        return 0;
    }
}

std::uint64_t CMySlide::MostTrials() const {
    switch (m_setting.SurfaceType) {
    case SURFACE_CIRCULAR: return TrialCount();
    case SURFACE_POLYLINE: return 1;  // the polyline run keeps its one surface as a trial
    default: return 0;
    }
}

int CMySlide::BuildTrialArcs(std::vector<CScanArcInfo>& arcs) const {
    arcs.clear();
    arcs.shrink_to_fit();  // a list kept from the last run must not stand in the way of this one
    const CSurfaceData& in = m_surface;
    const std::uint64_t count = TrialCount();
    if (count == 0) return 0;
    if (count > static_cast<std::uint64_t>(INT_MAX)) return -1;
    try {
        arcs.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }

    switch (m_setting.GetSurface) {
    case SEARCH_GIVEN_CIRCLE: {
        CScanArcInfo e = Entry(0);
        e.centre = CPntStr(in.CentrePoint.x, in.CentrePoint.y);
        e.centre.id = -1;
        e.r = in.Radius;
        e.start = in.StartPoint;
        e.end = in.EndPoint;
        arcs.push_back(e);
        break;
    }
    case SEARCH_CENTRE_GRID: {
        // A grid needs at least one division each way; fewer would divide by 0 or by a negative.
        const int nx = std::max(in.numX, 1), ny = std::max(in.numY, 1);
        const double dx = std::fabs(in.RTPoint.x - in.LBPoint.x) / nx;
        const double dy = std::fabs(in.RTPoint.y - in.LBPoint.y) / ny;
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                CScanArcInfo e = Entry(static_cast<int>(arcs.size()));
                e.centre = CPntStr(in.LBPoint.x + i * dx, in.LBPoint.y + j * dy);
                e.centre.id = -1;
                arcs.push_back(e);
            }
        }
        break;
    }
    case SEARCH_ENTRY_EXIT:
        for (const CPntStr& l : in.LeftDivisionSet) {
            for (const CPntStr& r : in.RightDivisionSet) {
                if (TooClose(l, r)) continue;
                AddPair(arcs, r, l);
            }
        }
        break;
    case SEARCH_AUTOMATIC: {
        const std::vector<CPntStr>& p = in.AutoDivisionSet;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            for (size_t j = i + 1; j < p.size(); ++j) AddPair(arcs, p[j], p[i]);
        break;
    }
    default:
        break;
    }
    return static_cast<int>(arcs.size());
}
