// Slip-surface input of the section: the data of the four searches for circular slip surfaces
// (a given circle, a grid of circle centres, ranges of entry and exit points on the slope
// surface, the fully automatic search) and the vertices of a given polyline slip surface with
// their optional own strength. Metres, y upwards; c in kPa, friction angles in degrees.
//
// Every geometric input is held twice: as entered (members named ...Origin..., drawing or dialog
// coordinates) and relative to the section's data origin. The relative members and the candidate
// point lists along the slope surface are derived: ToRelative and the fitting (FitCircleToGround,
// FitPolylineToGround) produce them when the container re-bases the slip-surface input, and only
// for the current surface type and search mode; the other modes keep what they held. Documents and
// undo records store derived and entered members alike, so a section read back is ready for a
// calculation without fitting again.
//
// Which members a calculation reads, by the settings SurfaceType and GetSurface:
//   GetSurface 0 (given circle)  CircleData != 0; bCalArc, CentrePoint, Radius, StartPoint, EndPoint
//   GetSurface 1 (centre grid)   ScanCentreData; LBPoint, RTPoint, numX, numY, RadiusStep
//   GetSurface 2 (entry, exit)   nCircleOutLeft, nCircleOutRight; LeftDivisionSet, RightDivisionSet,
//                                CircleOutRadiusStep
//   GetSurface 3 (automatic)     AutoDivisionSet, AutoCircleRadiusStep
//   SurfaceType 1 (polyline)     at least 2 records in SurfaceInfo; SurfacePoint and the strengths
//                                of SurfaceInfo
// The own strength of vertex i (i >= 1) belongs to the segment from vertex i-1 to vertex i; the
// first vertex's switch has no effect.
//
// Threads: everything that changes the data runs on the UI thread. During a calculation the data
// set is not changed, and the trial search reads its members from many threads at once; nothing
// here keeps hidden state, so concurrent const use is safe.
//
// Stored defaults (numX, numY and the six steps) come from the user's settings as they stand, with
// no range check: a consumer guards its own use. The fitting replaces a division step that would
// not end or would flood the search (see FitCircleToGround); Draw draws the centre grid's inner
// lines only for division counts within 1 to 300.
#pragma once

#include <cstdint>
#include <vector>

#include "model/CBaseFunc.h"
#include "model/CCircleSearchInput.h"
#include "model/CConvert.h"
#include "model/CPlineSurfInfo.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

// The search input as entered (CCircleSearchInput, the base) with what is derived from it.
class CSurfaceData : public CCircleSearchInput {
public:
    // The initialisers (the base's for the search input), then the user's stored defaults of numX
    // ("XNum"), numY ("YNum") and the six steps ("RadiusStep", "CircleOutLeftStep",
    // "CircleOutRightStep", "CircleOutRadiusStep", "AutoCircleStep", "AutoCircleRadiusStep") from
    // the settings key, which is created when missing; a missing or unusable value is written
    // back with the built-in default (10, or "1.000"), so the key afterwards holds all eight.
    CSurfaceData();
    CSurfaceData(const CSurfaceData&) = default;
    CSurfaceData& operator=(const CSurfaceData&) = default;
    virtual ~CSurfaceData() = default;

    // The slip-surface input in the section view, for the current SurfaceType and GetSurface:
    // the polyline slip surface (red dashed, the segments with own strength blue), the fitted
    // given circle (dashed arc and its two radii), the centre grid (inner lines only while
    // editing, displayState DISP_CALC, and only for numX and numY within 1..300; then the red
    // rectangle), the entry and exit ranges with a cross at every candidate point, or the
    // candidate points of the automatic search. Draws nothing for other values or missing data.
    virtual void Draw(Graphics& g, CConvert conv, int surfaceType, int getSurface, int displayState) const;

    // Section "Korvane.Surface" of data.xml, every key as the document format spells it (mixed
    // case included: "Circledata", "LeftStep", "rightStep"). A
    // missing scalar takes its read default (see the .cpp table); the lists RightSet,
    // RightDivisionSet, LeftSet, LeftDivisionSet, AutoCircle.DivisionSet, PlineSurface.SurfaceInfo
    // and PlineSurface.SurfacePoint must be present: a missing one throws ptree_bad_path ("No such
    // node"), and the members read before it keep their new values. On reading, RightSet with
    // RightDivisionSet, LeftSet with LeftDivisionSet, AutoDivisionSet, and SurfaceInfo with
    // SurfacePoint are emptied just before the first list of each pair is looked up.
    void ReadWriteXml(ptree& tree, bool bLoad);

    // Undo record (UNDO_SURFACE) holding every member but m_baseFunc, in this order: CircleData;
    // CentreOriginPoint, CentrePoint; Radius, bCalArc; StartOriginPoint, StartPoint,
    // EndOriginPoint, EndPoint; ScanCentreData, numX, numY, RadiusStep; LBOriginPoint,
    // RTOriginPoint, LBPoint, RTPoint; nCircleOutRight, CircleOutRightStep, nCircleOutLeft,
    // CircleOutLeftStep, CircleOutRadiusStep; RightOriginPoint1, RightOriginPoint2, RightPoint1,
    // RightPoint2, LeftOriginPoint1, LeftOriginPoint2, LeftPoint1, LeftPoint2; RightSet,
    // RightDivisionSet, LeftSet, LeftDivisionSet; AutoCircleStep, AutoCircleRadiusStep,
    // AutoDivisionSet; SurfaceInfo (count, then per record id, c, fi, bCustom, the entered point,
    // the relative point); SurfacePoint. Loading is all or nothing: a short record throws
    // CArchiveEofException and changes no member.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The slip-surface section of the CAD plug-in's stream, the last section. False at once when
    // the archive is not loading. Otherwise all five parts are read, in this order, each with a
    // leading int that says whether data follows:
    //   polyline   int n; n >= 2: n pairs (x, y) -> SurfaceInfo (ids 0..n-1, c 10, fi 15, own
    //              strength off), SurfacePoint emptied, Z-shape correction (step 0.001), then
    //              ">>指定的滑面线段导入%d个点"
    //   circle     int kind; CIRCLE_FULL or CIRCLE_ARC: cx, cy, r, x1, y1, x2, y2 -> CircleData, the entered centre
    //              (id 0), Radius, the entered ends (ids 1, 2); bCalArc false; ">>导入指定圆弧";
    //              a radius below the search dialog's 0.5 is taken as 0.5, with its line
    //              (kBelowLimitLine, "导入的圆弧半径")
    //   grid       int flag; != 0: x1, y1, x2, y2 -> ScanCentreData, LBOriginPoint (id 0),
    //              RTOriginPoint (id 1); ">>导入圆心搜索范围"
    //   left       int flag; != 0: x1, y1, x2, y2 -> nCircleOutLeft = flag, the two entered ends
    //              (ids 0, 1); ">>导入圆弧左侧出入口"
    //   right      the same for the right range; ">>导入圆弧右侧出入口"
    // True when at least one part brought data. Nothing changes before all five parts are read:
    // a stream that ends inside the section throws CArchiveEofException and changes nothing, and
    // a point or radius that is not a valid coordinate (model/PersistKit.h) refuses the whole
    // section with kBadCoordinateLine: false, nothing changed; so does a polyline of more than
    // kMaxImportLinePoints points, with kTooManyLinePointsLine ("指定的滑面线段"). A circle kind
    // that is no GivenCircleState leaves the rest unreadable: CArchiveException, nothing changed.
    bool ImportArchive(CArchive& ar, MessageList& msgs);

    // Polylines pasted from the CAD host, by paste type:
    //   CAD_PASTE_PLINE (8192)      the first polyline becomes SurfaceInfo (record ids 0, entered
    //                               points with their pasted ids, c 10, fi 15, own strength off),
    //                               SurfacePoint is emptied, Z-shape correction (step 0.001), then
    //                               ">>指定的滑面线段导入%d个点"
    //   CAD_PASTE_CENTRE (2048)     grid corners from the first and last point of the first
    //                               polyline; ">>导入圆心搜索范围"
    //   CAD_PASTE_CIRCLEOUT (4096)  left range from the first polyline, right range from the last,
    //                               both switched on; ">>导入圆弧剪出入口"
    //   CAD_PASTE_ARC (1024)        a full circle: centre = first point of the first polyline,
    //                               Radius = x of its last point (the paste delivers a circle as
    //                               centre, (r, 0)); CircleData 1, bCalArc false; ">>导入指定圆弧";
    //                               a radius below 0.5 is taken as 0.5, as from the stream
    // True when the input changed. False, with nothing changed or reported, for any other type and
    // when the polylines the type needs are missing or have fewer than 2 points (type 4096 needs
    // two polylines, the others one).
    bool ImportPolyline(int type, const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs);

    // The own strength a new polyline vertex starts with (not in use until switched on): kPa
    // and degrees.
    static constexpr double kNewVertexCohesion = 10.0;
    static constexpr double kNewVertexFriction = 15.0;
    // The polyline slip surface becomes `points` (relative to the data origin), in their order:
    // SurfacePoint and SurfaceInfo both rebuilt, numbered from 0, each vertex entered at its
    // point plus `origin`, own strength off with the new-vertex values. Nothing else changes.
    void SetPolyline(const std::vector<CPntStr>& points, const CPntStr& origin);

    // Relative points from the entered ones, for the given settings only: each relative point is
    // its entered point with the same id, made relative to (ox, oy) by RelativeCoord
    // (model/Rebase.h). A polyline surface: every record of SurfaceInfo and SurfacePoint (rebuilt in
    // record order). Otherwise by GetSurface: 0 the centre (CircleData 1) or the centre and both
    // ends (CircleData 2); 1 the grid corners when ScanCentreData; 2 the ends of each defined
    // range; any other mode nothing.
    void ToRelative(int surfaceType, int getSurface, double ox, double oy);

    // Fits the circular search data of mode `getSurface` to the slope surface `ground` (relative
    // points, left to right):
    //   0  bCalArc false; the circle's crossings with the surface (CircleData 2: the span holding
    //      the middle of the entered ends; 1: the widest span below the surface) become StartPoint
    //      (id 1) and EndPoint (id 2) and bCalArc true; on failure ">>错误：圆弧与坡面无交点"
    //      (kind 2) or ">>错误：圆与坡面无交点" (kind 1) and the ends stay as they were.
    //   1  orders the grid corners so that LBPoint is lower left (ids stay).
    //   2  orders the two ranges (the left one left of the right one), moves their four ends onto
    //      the surface (SnapRangeEnd), takes the surface between the ends of each defined range as
    //      LeftSet and RightSet, cuts their points outside the surface's x range (one warning per
    //      point), and rebuilds LeftDivisionSet and RightDivisionSet from LeftSet and RightSet.
    //   3  AutoDivisionSet from the whole surface.
    // The division of a line appends, for every segment of length L >= 1e-5, the points at
    // t = 0, s, 2s, ... < L along it (so the line's last vertex is never taken), ids from 0 in
    // order, then drops consecutive equal points. A step that is not a finite number above 0, or
    // that would cut the line into more than kMaxDivisionPoints points, is replaced for this
    // division by kDefaultDivisionStep with ">>注意：划分步长无效，已改用默认步长1.000"; on a line
    // so long that this step is too fine as well (a broken section), by the step that gives about
    // kMaxDivisionPoints points, with ">>注意：划分范围过长，已改用步长%.3f". The stored step is not
    // changed, so the warning repeats until the user mends it. A line with nothing to divide uses
    // no step and warns of nothing.
    void FitCircleToGround(const std::vector<CPntStr>& ground, int getSurface, MessageList& msgs);

    // Cuts the polyline slip surface to its part below the slope surface: SurfacePoint is clipped
    // to the surface's x range, split at its crossings with the surface, and becomes the stretch
    // between the two consecutive crossings (ids 0, 1, ... in x order, the line's ends counting as
    // crossings) that bound the widest part lying more than 0.01 below the surface; with no such
    // part, the first crossing alone. Nothing when SurfacePoint is empty; SurfaceInfo unchanged;
    // nothing reported. `ground` is the work copy that the splitting changes.
    void FitPolylineToGround(std::vector<CPntStr> ground);

    // Moves a range end (x, y) onto the slope surface: vertically onto the nearest surface height
    // on its vertical, or horizontally onto the nearest crossing on its horizontal when that is
    // the shorter move or the only one (a horizontal-only move of more than 1.0 is not made). A
    // move of more than 0.1 appends ">>注意：圆弧%s沿X轴平移纠正" or "...沿Y轴平移纠正" with the
    // end's name by k: 1 "左侧剪出入口数据左端点", 2 "左侧剪出入口数据右端点", 3 "右侧剪出入口数据左端点",
    // 4 "右侧剪出入口数据右端点" (other k: the first). Neither move possible: the point stays.
    static void SnapRangeEnd(int k, const std::vector<CPntStr>& ground, double* x, double* y, MessageList& msgs);

    // Whether the polyline slip surface runs backwards in x somewhere (RunsBackwardsInX): its
    // vertices as entered or relative, or its fitted points. No road of the program makes such a
    // surface (the paste straightens what it takes, the point table refuses it), and the slicing,
    // which follows x, cannot take it.
    bool PolylineRunsBackwards() const;
    // Straightens the vertices as entered the way the paste straightens the polyline it takes
    // (CorrectZShape, model/PersistKit.h, with the paste's step of 0.001): x strictly increasing.
    // The relative points are not touched; nothing is said. True when a vertex moved.
    bool StraightenVertices();
    // The line CMySlide::StraightenStoredPolyline appends, in the words of the paste's own.
    static constexpr const wchar_t* kStoredZShapeLine = L">>注意：文档中的滑面线段存在不合理的“Z”型线，已被修正";

    // Takes each search number beyond the search dialog's limits (model/SectionLimits.h: the
    // given circle's Radius while there is a given circle, numX, numY, RadiusStep,
    // CircleOutLeftStep, CircleOutRightStep, CircleOutRadiusStep, AutoCircleStep,
    // AutoCircleRadiusStep) to the nearest limit, a step that is not a number to 1, each with
    // ">>注意：文档中的X向均分数=99999超出1-300，已按300计算" (the value's name, the value as found,
    // the limits, the value taken). For a document read: it may hold what the dialog never lets
    // through (a grid of 99999 divisions is a search of many minutes). The stored division lists
    // stay as they are. True when anything changed.
    bool ClampToDialogLimits(MessageList& msgs);

    // The step a division falls back to, and the most points one division may produce.
    static constexpr double kDefaultDivisionStep = 1.0;
    static constexpr double kMaxDivisionPoints = 100000.0;

    CBaseFunc m_baseFunc;

    // The given circle's state once the user has retyped coordinates of its centre: an arc whose
    // centre moved in x or y becomes a full circle (its ends belonged to the old centre); with no
    // circle, a centre typed in both x and y makes a full circle; otherwise the state stays.
    static GivenCircleState CircleAfterCentreEdit(GivenCircleState state, bool xChanged, bool yChanged);

    // The search input as entered, the base: what the search dialog gets and gives back whole.
    const CCircleSearchInput& SearchInput() const { return *this; }
    CCircleSearchInput& SearchInput() { return *this; }

    // Below, what is derived from the search input or taken over with it.
    //
    // Given circle: none, a full circle (centre, radius) whose ends the fitting finds, or an arc
    // (centre, radius, two ends) whose middle chooses the span of crossings.
    CPntStr CentrePoint;         // relative
    bool bCalArc = false;        // fitted: StartPoint, EndPoint are the crossings with the surface
    CPntStr StartOriginPoint;    // first end as entered (kind 2)
    CPntStr StartPoint;          // relative; after fitting the left crossing, id 1
    CPntStr EndOriginPoint;      // second end as entered (kind 2)
    CPntStr EndPoint;            // relative; after fitting the right crossing, id 2

    // Grid of circle centres.
    CPntStr LBPoint;             // relative, lower left after fitting
    CPntStr RTPoint;             // relative, upper right after fitting

    // Right range of entry and exit points.
    CPntStr RightPoint1;         // relative, on the slope surface
    CPntStr RightPoint2;
    std::vector<CPntStr> RightSet;          // the slope surface between RightPoint1 and RightPoint2
    std::vector<CPntStr> RightDivisionSet;  // candidate points on RightSet

    // Left range of entry and exit points.
    CPntStr LeftPoint1;
    CPntStr LeftPoint2;
    std::vector<CPntStr> LeftSet;
    std::vector<CPntStr> LeftDivisionSet;

    // Automatic search.
    std::vector<CPntStr> AutoDivisionSet;

    // Given polyline slip surface.
    std::vector<CPlineSurfInfo> SurfaceInfo;  // vertices in entry order
    std::vector<CPntStr> SurfacePoint;        // relative, cut to its part below the slope surface

private:
    // `out` := `line` divided at `step` (see FitCircleToGround), after `out` got any points the
    // caller put first; the step is checked and replaced there.
    void DivideLine(const std::vector<CPntStr>& line, double step, std::vector<CPntStr>& out,
                    MessageList& msgs) const;
};
