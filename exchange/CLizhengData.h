// The slope data file of the other vendor's program (理正, "*.WD3") for one section.
//
// The object starts with the format's complete default content; the setters overwrite fields and
// fill the lists from the model, the block writers then append the file block by block. An export
// calls the setters in this order (SetGround first: it fixes the file's origin):
//     SetGround, SetLineLoads, SetWater, SetSlipPolyline or SetSliceLine, SetCircle,
//     SetCentreRange, SetEntryExit, (SetCircle again), SetAnchors, SetSeismic, SetSettings,
//     SetSoils
// and the writers in file order:
//     WriteHeader, WriteGround, WriteWater, WriteSlipPolyline, WriteAnchors, WriteParameters,
//     WriteSoils, WriteTail.
//
// The file is bytes: its fixed Chinese texts are GBK, the two user texts (file title, project
// name) arrive already converted; every line ends with a line feed alone. Reals are written as
// "%f" (six decimals, a point whatever the locale), counts, ids and codes as plain integers.
//
// Coordinates. The setters take points relative to the section's data origin. The file's origin O
// is the first slope-surface point with `direction` 0 and the last one otherwise (the surface
// falls from its first point to its last); a point P goes into the file as (P.x - O.x, P.y - O.y)
// with direction 0 and mirrored as (O.x - P.x, P.y - O.y) otherwise, with point lists reversed so
// that they start at O's end. So the slope always rises away from the file's origin in +x.
//
// The parameter lines are ten lines of fields named by their line's letter and their place: A1 to
// A19, B1 to B17, C1 to C16, D1 to D10, E1 and E2, F1 to F4, G1 to G5, H1 to H4, I1 to I3 and J1
// to J4. Each field holds its own text including its separator ("," or, ending a line, "\n").
// B1, B3, B6, B9, J1 and J2 announce the lengths of the variable blocks.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "model/CAnchorInfo.h"
#include "model/CBaseFunc.h"
#include "model/CDistLoadInfo.h"
#include "model/CPlineSurfInfo.h"
#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"
#include "model/CSoilInfo.h"
#include "model/CSoilPolygon.h"
#include "model/CTwoPntInfo.h"
#include "model/KorvaneCodes.h"

class CLizhengData {
public:
    // Every field with its default, six default slip vertices, empty lists, origin (0, 0).
    CLizhengData();
    CLizhengData(const CLizhengData&) = default;
    CLizhengData& operator=(const CLizhengData&) = default;
    virtual ~CLizhengData() = default;

    // ---- setters ----------------------------------------------------------------------------

    // The file's surface points and origin from the relative surface: B1 = segments. False,
    // nothing changed, without points.
    bool SetGround(const std::vector<CPntStr>& points, int direction);
    // A record for every placed load (`data` not 0, key order) on every surface segment that
    // holds both its ends: x strictly within the segment's x range widened by 1e-5 on each side,
    // y likewise within its y range. The record's offset is measured from the segment's start in
    // file order to the nearer end, whose intensity becomes the near value; the angle is mirrored
    // to Fmod360(540 - angle). `surface` must be the points given to SetGround. Always true.
    bool SetLineLoads(const std::vector<CPntStr>& surface, const std::map<int, CDistLoadInfo>& loads,
                      int direction);
    // The file's water points: B2 "1,", B3 = segments, B5 = height of the first one. Without
    // points B3 is "6," (the six default lines) and the result false.
    bool SetWater(const std::vector<CPntStr>& points, int direction);
    // The slip polyline from the vertices of a given polyline slip surface (their relative points,
    // own-strength flags, c and φ): B6 = segments, B7 and B8 its first point. Mirrored, each
    // vertex's strength stays with the segment it belongs to (the one ending at it in model
    // order). An empty list sets the default polyline (B6 "5,", B7 and B8 "0,") and gives false.
    bool SetSlipPolyline(const std::vector<CPlineSurfInfo>& vertices, int direction);
    // The same from the slip points of the critical surface's slice lines, in the lines' order
    // (mirrored: reversed), each with flag 0, c 10 and φ 30.
    bool SetSliceLine(const std::vector<CTwoPntInfo>& lines, int direction);
    // C4, C5: the centre in file coordinates; C6: the radius.
    void SetCircle(const CPntStr& centre, double radius, int direction);
    // C7 to C10: the first (lower-left) and second (upper-right) corner of the centre search
    // range in file coordinates, in that order whatever the direction.
    void SetCentreRange(const CPntStr& first, const CPntStr& second, int direction);
    // D1 to D4: the x values of the entry and exit segments' ends in file coordinates: left
    // first, left second, right first, right second; mirrored right second, right first, left
    // second, left first, so that they grow along the file's x.
    void SetEntryExit(const CPntStr& left1, const CPntStr& left2, const CPntStr& right1,
                      const CPntStr& right2, int direction);
    // The fitted anchors (`data` not 0, key order): head y - O.y and the angle, taken into
    // [0, 360) first, as 360 - angle with direction 0 and angle - 180 mirrored. B9 = their
    // number. Always true.
    bool SetAnchors(const std::map<int, CAnchorInfo>& anchors, int direction);
    // A3 and G2 to G4 from the intensity's degree: 7度 gives A3 "2," and G2 = 4 x the horizontal
    // coefficient, 8度 "3," and G3, 9度 "4," and G4; no seismic load, or a code that is no
    // SeismicIntensity, A3 "0,".
    void SetSeismic(double horizontal, int code);
    // A1, A6, C1, C3, F1, F2, F4 from the project settings (a CalcPurpose, SlipSurfaceType,
    // CircleSearchMode, the two main methods as CalMethod bits, a StressMethod, Fst). A search
    // mode that is no CircleSearchMode writes the given circle's C3.
    void SetSettings(int purpose, int surfaceType, int searchMode, int circleMethod, int polylineMethod,
                     int stressMethod, double Fst);
    // The soil points and regions. Every point of the table that is not `done` goes into file
    // coordinates; walked in key order, one that equals a file surface point (CPntStr's 5e-4
    // test; the last such surface point wins) takes its id (0, -1, -2, ...) and coordinates, any
    // other the next number from 1. J1 = the numbers given, J2 = regions. A region's outline is its
    // point ids, without the closing repeat, as file ids; an id the table does not hold (a `done`
    // point) is left out. A soil key the soil table lacks takes CSoilInfo's defaults. Always true.
    bool SetSoils(const std::map<int, CWorkPntStr>& points, const std::vector<CPolygonInfo>& regions,
                  const std::map<int, CSoilInfo>& soils, int direction);

    // ---- block writers: each appends its lines to `out` ---------------------------------------

    // The format line and the lines of A1 to A19 and B1 to B17.
    void WriteHeader(std::string& out) const;
    // Per surface segment "dx,dy,m" and m load lines "offset,length,near,far,angle,0,3.200000",
    // m the segment's records but at most kMaxLoadsPerSegment. Nothing below two surface points.
    void WriteGround(std::string& out) const;
    // "dx,dy" per water segment (without water the six default lines), then six fixed lines.
    void WriteWater(std::string& out) const;
    // Per slip vertex after the first: "dx,dy,0.000000,flag,c,φ,c,φ,0".
    void WriteSlipPolyline(std::string& out) const;
    // Three lines per anchor.
    void WriteAnchors(std::string& out) const;
    // The lines of C1 to J4.
    void WriteParameters(std::string& out) const;
    // "0,x,y" per numbered soil point (line k holds point k), then per region its soil lines
    // and kIdSlots outline ids (the first kIdSlots when it has more).
    void WriteSoils(std::string& out) const;
    // The closing name lines; `title` and `name` are bytes in the Chinese code page.
    void WriteTail(std::string& out, const std::string& title, const std::string& name) const;

    // ---- what the file leaves out -------------------------------------------------------------

    // Keys of the placed loads of the last SetLineLoads that WriteGround does not write: no
    // segment holds them, or each comes after the kMaxLoadsPerSegment-th record of its segment.
    std::vector<int> UnwrittenLoadKeys() const;

    // The text of field `n` of the line named `line` ('A' to 'J'), separator included; a field
    // the format does not have gives an empty text.
    const std::string& Field(char line, int n) const;

    // Load lines one surface segment carries in the file.
    static constexpr int kMaxLoadsPerSegment = 10;
    // Outline id slots of one soil region in the file.
    static constexpr int kIdSlots = 300;
    // The format line that opens the file.
    static constexpr const char* kFormatLine = "##WenDing_FZ_V562";

private:
    // One line load on one surface segment, file order and file direction.
    struct SegmentLoad {
        int key = 0;         // the load's key in the model
        int segment = 0;     // 0-based file segment
        double offset = 0.0; // from the segment's start to the load's nearer end
        double length = 0.0;
        double nearLoad = 0.0;
        double farLoad = 0.0;
        double angle = 0.0;
    };
    // One soil region: its outline as file ids and its soil.
    struct Region {
        std::vector<int> outline;  // all of them; the file holds the first kIdSlots
        CSoilInfo soil;
    };

    // P in file coordinates (see the header).
    CPntStr ToFile(const CPntStr& p, int direction) const;
    double FileX(double x, int direction) const { return direction == SLIDE_LEFT ? x - m_originX : m_originX - x; }
    // Fills the slip list from model-order points and their strengths; B6 to B8.
    void SetSlipVertices(std::vector<CPlineSurfInfo> vertices, int direction, bool shiftStrengths);
    void SetDefaultSlip();
    // The loads of the segment as written, in the order they were appended.
    std::vector<const SegmentLoad*> WrittenLoads(int segment) const;

    CBaseFunc m_baseFunc;
    double m_originX = 0.0;  // the model point that becomes the file's (0, 0)
    double m_originY = 0.0;

    std::array<std::string, 19> m_a;
    std::array<std::string, 17> m_b;
    std::array<std::string, 16> m_c;
    std::array<std::string, 10> m_d;
    std::array<std::string, 2> m_e;
    std::array<std::string, 4> m_f;
    std::array<std::string, 5> m_g;
    std::array<std::string, 4> m_h;
    std::array<std::string, 3> m_i;
    std::array<std::string, 4> m_j;

    std::vector<CPntStr> m_ground;          // file surface points, ids 0, -1, -2, ...
    std::vector<SegmentLoad> m_loads;       // in the order appended
    std::vector<int> m_placedLoadKeys;      // every placed load SetLineLoads saw, key order
    std::vector<CPntStr> m_water;           // file water points, ids 0, 1, 2, ...
    std::vector<CPlineSurfInfo> m_slip;     // file slip vertices (Point in file coordinates)
    std::vector<CAnchorInfo> m_anchors;     // head y relative to O, angle converted
    std::map<int, CPntStr> m_soilPoints;    // by point key: file id and file coordinates
    std::vector<Region> m_regions;
};
