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

// The number of entries a mode will make, counted wide: the division counts and the point lists
// come from documents and stored defaults unchecked, and their products overflow an int long
// before they overflow this. An upper bound for mode 2, which skips close pairs.
std::uint64_t EntryCount(const CSetting& setting, const CSurfaceData& in) {
    constexpr std::uint64_t kIntMax = INT_MAX;
    switch (setting.GetSurface) {
    case SEARCH_GIVEN_CIRCLE:
        return in.bCalArc ? 1 : 0;
    case SEARCH_CENTRE_GRID: {
        const std::uint64_t nx = static_cast<std::uint64_t>(std::max(in.numX, 1));
        const std::uint64_t ny = static_cast<std::uint64_t>(std::max(in.numY, 1));
        return (nx + 1) * (ny + 1);
    }
    case SEARCH_ENTRY_EXIT: {
        const std::uint64_t l = in.LeftDivisionSet.size(), r = in.RightDivisionSet.size();
        if (l > kIntMax || r > kIntMax) return kIntMax + 1;  // the product cannot fit either
        return l * r;
    }
    case SEARCH_AUTOMATIC: {
        const std::uint64_t n = in.AutoDivisionSet.size();
        if (n > kIntMax) return kIntMax + 1;
        return n < 2 ? 0 : n * (n - 1) / 2;
    }
    default:
        return 0;
    }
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

int CMySlide::BuildTrialArcs(std::vector<CScanArcInfo>& arcs) const {
    arcs.clear();
    const CSurfaceData& in = m_surface;
    const std::uint64_t count = EntryCount(m_setting, in);
    if (count == 0 || count > static_cast<std::uint64_t>(INT_MAX)) return 0;
    try {
        arcs.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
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
                if (std::fabs(l.x - r.x) < kMinPairDistance && std::fabs(l.y - r.y) < kMinPairDistance)
                    continue;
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
