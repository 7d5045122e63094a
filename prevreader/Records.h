// The records of an old document as its text holds them: points, soils, soil lines, region
// points and regions, loads and their arrows, anchors, polyline vertices.
//
// These are the reader's own types. They share their names with the program's model records but
// are smaller and of an older design, so they live in namespace pxfio; nothing of the program's
// model is built here. Each is a plain class whose only virtual operation is its destructor. The
// values below are those a record has before the text fills it; where the old format gives no
// start value a member starts at zero. Colours and codes the old text holds as unsigned 32-bit
// numbers stay unsigned here. Metres, kN, kPa, degrees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pxfio {

class CPntStr {
public:
    virtual ~CPntStr() = default;
    int id = -1;
    double x = 0.0;
    double y = 0.0;
};

class CSoilInfo {
public:
    virtual ~CSoilInfo() = default;
    int id = -1;
    int order = -1;
    std::wstring name;
    double r = 18.0;      // unit weight, kN/m3
    double c = 10.0;      // cohesion, kPa
    double fi = 15.0;     // friction angle, degrees
    double rsat = 19.0;   // saturated
    double csat = 10.0;
    double fisat = 15.0;
    double frbk = 50.0;   // bond strength, kPa
    uint32_t color = 0;   // COLORREF
};

// A soil boundary line: as entered, and relative to the data origin.
class CSoilPntInfo {
public:
    virtual ~CSoilPntInfo() = default;
    int id = 0;
    std::vector<CPntStr> OriginPoints;
    std::vector<CPntStr> Points;
};

// A region point: the old point table's own id and the point (whose id is the point's index).
class CWorkPntStr {
public:
    virtual ~CWorkPntStr() = default;
    int id = -1;
    CPntStr point;
};

class CPolygonInfo {
public:
    virtual ~CPolygonInfo() = default;
    int id = 0;
    int idSoil = 0;                   // key of the region's soil
    std::vector<int> PointId;         // keys of the region points, in outline order
    std::vector<CPntStr> points;      // copies of those points, filled after all regions are read
    std::vector<int> InnerPolygonId;  // ids of the regions lying inside
};

class CPntLoadInfo {
public:
    virtual ~CPntLoadInfo() = default;
    int i = 0;
    double x = 0.0;
    double y = 0.0;
    double load1 = 0.0;
    double angle = 0.0;
    uint32_t color = 0;
    uint32_t data = 0;
};

class CDistLoadInfo {
public:
    virtual ~CDistLoadInfo() = default;
    int i = 0;
    double x1 = 0.0;
    double y1 = 0.0;
    double load1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double load2 = 0.0;
    double angle = 0.0;
    uint32_t color = 0;
    uint32_t data = 0;
};

class CLoadArrow {
public:
    virtual ~CLoadArrow() = default;
    CPntStr from;
    CPntStr to;
    double load1 = 0.0;
    double load2 = 0.0;
    uint32_t color = 0;
};

class CAnchorInfo {
public:
    virtual ~CAnchorInfo() = default;
    int id = 0;
    double x = 0.0;
    double y = 0.0;
    uint32_t tag = 0;  // carried by the old record; the current document has no key for it
    double planeSpace = 0.0;
    double length = 0.0;
    double angle = 0.0;
    double tensileCapacity = 0.0;
    double bondLength = 0.0;
    double diameter = 0.0;
    double kn = 0.0;
    uint32_t color = 0;
    uint32_t data = 0;
    CPntStr start;
    CPntStr mid;
    CPntStr end;
};

// A vertex of the given polyline slip surface with its own strength, used when bCustom is set.
class CPlineSurfInfo {
public:
    virtual ~CPlineSurfInfo() = default;
    int id = 0;
    CPntStr OriginPoint;
    CPntStr Point;
    bool bCustom = false;
    double c = 10.0;
    double fi = 15.0;
};

}  // namespace pxfio
