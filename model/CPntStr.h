// A point of the section and the polyline built from it. Metres, y upwards.
#pragma once

#include <cmath>
#include <vector>

class CPntStr {
public:
    CPntStr() = default;
    CPntStr(double px, double py) : x(px), y(py) {}
    CPntStr(const CPntStr&) = default;
    CPntStr& operator=(const CPntStr&) = default;
    virtual ~CPntStr() = default;

    // Equal when both coordinates differ by less than 5e-4; the id is ignored. Not transitive:
    // duplicate removal compares each point with the last one kept.
    bool operator==(const CPntStr& o) const {
        return std::fabs(x - o.x) < 5e-4 && std::fabs(y - o.y) < 5e-4;
    }
    bool operator!=(const CPntStr& o) const { return !(*this == o); }

    int id = -1;  // identifier in its list; -1 when none
    double x = 0.0;
    double y = 0.0;
};

// A polyline has no type of its own: an ordered vector of points held by value.
using CPolyline = std::vector<CPntStr>;

inline bool LessPntX(const CPntStr& a, const CPntStr& b) { return a.x < b.x; }
inline bool LessPntY(const CPntStr& a, const CPntStr& b) { return a.y < b.y; }

// Whether x runs backwards somewhere along the line: a point left of the one before it. A
// vertical step (equal x) is no step back. The run refuses a water table that does this, and no
// road of the program makes a slip polyline that does.
inline bool RunsBackwardsInX(const std::vector<CPntStr>& line) {
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i].x < line[i - 1].x) return true;
    return false;
}

// Keeps the first point of every run of close points, in place and in order: a point is dropped
// when close(point, last point kept) holds. Each point is compared with the last one kept, not
// with its neighbour, because closeness with a tolerance is not transitive (std::unique requires
// an equivalence and would compare neighbours).
template <class Close>
void RemoveCloseRuns(std::vector<CPntStr>& v, Close close) {
    if (v.size() < 2) return;
    size_t kept = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (!close(v[i], v[kept]) && ++kept != i) v[kept] = v[i];
    v.resize(kept + 1);
}

// Work record of the splitting operations: a vertex and its length along the polyline.
struct ChainagePnt {
    CPntStr point;
    double chainage = 0.0;
    bool operator==(const ChainagePnt& o) const { return std::fabs(chainage - o.chainage) < 1e-4; }
};

inline bool LessChainage(const ChainagePnt& a, const ChainagePnt& b) { return a.chainage < b.chainage; }
