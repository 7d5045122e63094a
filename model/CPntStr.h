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

// Work record of the splitting operations: a vertex and its length along the polyline.
struct ChainagePnt {
    CPntStr point;
    double chainage = 0.0;
    bool operator==(const ChainagePnt& o) const { return std::fabs(chainage - o.chainage) < 1e-4; }
};

inline bool LessChainage(const ChainagePnt& a, const ChainagePnt& b) { return a.chainage < b.chainage; }
