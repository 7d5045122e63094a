// The model of one slope section: every data set of the section, the calculation-time polygon
// model, the results block of the last calculation, the undo and redo stacks, the output lines
// and the display state. The document holds exactly one for its whole life; views, panes and
// dialogs hold no model data of their own (dialogs get copies and hand them back).
//
// The container builds its members with their defaults, dispatches the document's "data.xml"
// tree to its data sets, draws the section by asking each data set to draw itself, and stores
// and loads the undo snapshots of the data sets an UndoDataMask names. Its imports, the
// re-basing of the data sets on the data origin and the fitting of the view live in their own
// model/ files; the calculation's operations (slicing, the run, the search) in analysis/ files
// named for what they do.
//
// Not copyable: the results block is shared with a running calculation.
// UI thread only; while the calculation state is CALC_RUNNING the calculation's threads read
// the container and nothing may change it.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "analysis/CResultData.h"
#include "analysis/CSliceForceInfo.h"
#include "analysis/CSliceInfo.h"
#include "analysis/CTrfSolution.h"
#include "model/CAnchorData.h"
#include "model/CBaseFunc.h"
#include "model/CConvert.h"
#include "model/CDistLoadData.h"
#include "model/CGeoFunc.h"
#include "model/CGroundData.h"
#include "model/COutputLines.h"
#include "model/CPntLoadData.h"
#include "model/CScanArcInfo.h"
#include "model/CSeismicData.h"
#include "model/CSetting.h"
#include "model/CSlopeGeo.h"
#include "model/CSoilData.h"
#include "model/CSoilPolygon.h"
#include "model/CSurfaceData.h"
#include "model/CTwoPntInfo.h"
#include "model/CUndoRedo.h"
#include "model/CWaterData.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/Archive.h"
#include "platform/Graphics.h"

class CMySlide {
public:
    // Every member with its default, in declaration order: the settings take the built-in
    // defaults, then the user's stored defaults, then the method pair of the stored surface type;
    // the data sets that keep stored defaults read them (and create the missing ones) as they
    // are built; the soil table gets its one default soil, key 0 (id 0, order 0, "岩土层1");
    // the welcome line comes last.
    CMySlide();
    CMySlide(const CMySlide&) = delete;
    CMySlide& operator=(const CMySlide&) = delete;
    virtual ~CMySlide() = default;

    // Reads (bLoad true) or writes (false) the data sets of the "data.xml" tree, in the order
    // Setting, SoilList and SoilPntLists, SoilPolygonPnt and SoilPolygons, Ground, Water,
    // Surface, PntLoad, DistLoad, Anchor, Seismic, Convert. The root element, the file version
    // and the status attributes are the document reader's (model/SectionReader.h).
    // Writing appends list entries to the tree as it is, so write into a fresh tree.
    // Reading lets the tree's errors through (boost::property_tree::ptree_bad_path for a missing
    // list, std::out_of_range for a soil region naming no point): the document's open fails
    // then, and the data sets read before keep what they read. Repairs made while reading (the
    // soil regions' ids, keyed lists renumbered) are appended to m_messages once every data set
    // has been read.
    // A document holding a coordinate that is not valid (HasValidCoordinates) is refused in the
    // same way once all is read: boost::property_tree::ptree_bad_data, whose text is
    // kBadCoordinateLine without its ">>".
    void ReadWriteXml(ptree& tree, bool bLoad);

    // True when every coordinate the section holds can be computed with: each entered coordinate
    // of the slope surface, soil lines, water table, slip-surface input, loads and anchors (the
    // circle's radius and an anchor's length too) is valid (IsValidCoordinate, model/
    // PersistKit.h), and each derived one (relative points, fitted points, the soil regions'
    // points, the data origin) is finite and within kMaxRelativeCoordinate.
    bool HasValidCoordinates() const;
    // Bound of the derived coordinates. Relative to a data origin up to kMaxCoordinate + 200
    // away, a section of valid entered coordinates reaches 2 kMaxCoordinate and a little more;
    // an anchor or a slip circle as long as kMaxCoordinate adds one more. Still far from the
    // sizes that break the polygon library.
    static constexpr double kMaxRelativeCoordinate = 4 * kMaxCoordinate;

    // Stores (bLoad false) or loads (true) the undo snapshots of the data sets that `mask`
    // names, one after the other from `start` in the open file, and returns the position just
    // after the last one (`start` when the mask names nothing). Order, by mask bit: 0x1
    // settings, 0x4 slope surface, 0x2 view transform, 0x8 soil regions and then soils, 0x10
    // water, 0x20 seismic data, 0x40 point loads, 0x80 line loads, 0x100 anchors, 0x200
    // slip-surface input; other bits are ignored. Each snapshot begins where the file stands
    // after the one before it.
    // A load is all or nothing across the mask: it changes no data set unless every snapshot
    // reads back whole. A short or damaged record throws (CArchiveException, or std::out_of_range
    // for soil regions naming unknown points) and leaves the model as it was; a failed store
    // throws CArchiveException, and the file past `start` is then undefined. The data sets
    // come back exactly as stored: nothing is re-based or rebuilt.
    uint64_t ReadWriteUndo(CArchiveFile& file, int mask, uint64_t start, bool bLoad);

    // ---- calculation frame, slicing and slice properties (analysis/CalcFrame.cpp,
    //      analysis/Slicing.cpp, analysis/SliceProperties.cpp) ------------------------------
    // One trial surface goes: IntersectArcGround (circles only) -> CutSlices ->
    // CalcSliceProperties -> MakeSliceForceInfos -> the main method's solver, each step ending
    // the trial with its code when it is not RET_OK. The const operations run for many trials
    // at once on the calculation's pool threads: they read the container and m_slopeGeo and
    // write only the caller's lists. Metres, relative to the data origin. A list of boundary
    // points runs in increasing x; slice k lies between points k and k + 1.

    // The calculation frame, on the UI thread at a start: m_frameTop and m_frameBottom 0.5
    // above the highest and below the lowest outline point, and m_slopeGeo.BuildRegions with
    // the outline, the region above the water table up to the frame top and the region below
    // it down to the frame bottom, both between the first and the last slope-surface x (without
    // a water table of 2 points: the frame rectangle, and no region below water).
    // False, with nothing changed, when the outline has fewer than 4 points; false when
    // BuildRegions refuses an outline (the frame is set then). A false start must not run.
    [[nodiscard]] bool BuildCalcFrame();
    // The polygon model a run reads: m_slopeGeo.Clear, BuildCalcFrame, then
    // m_slopeGeo.BuildSoilPieces from the soil regions. False when either refuses; the
    // calculation must not start then (m_slopeGeo may be left part-built).
    [[nodiscard]] bool PrepareSlopeGeo();

    // Entry, division points and exit of a trial circle on the slope surface, into *out
    // (emptied first): the entry with id 0, the points of the lower half circle at equal x
    // steps between them with ids 1 .. n - 1 (a step whose x the circle does not reach is
    // skipped, its id with it), the exit with id n. n is SliceNum, or 5 per whole metre of
    // chord when SliceNum gives slices narrower than 0.2; a chord below 1 m then gives n = 0,
    // entry and exit only, both with id 0. `mode` (ArcSpanMode) picks the pair of crossings.
    // RET_NO_INTERSECTION (109) when the circle has no entry and exit on the surface;
    // RET_SURFACE_TOO_SMALL (112) when they lie less than 0.5 apart in x; RET_FAILED with a
    // null out; *out is empty after each failure. Otherwise RET_OK.
    [[nodiscard]] CalReturnCode IntersectArcGround(const CScanArcInfo& arc,
                                                   std::vector<CPntStr>* out, int mode) const;
    // Replaces the slip-surface points *points (increasing x) by the slice boundaries: the
    // crossings of the surface with the soil-region outlines and with a water table of 3 points
    // or more, the surface's first and last points, and
    //  - withDivisions (a circle from IntersectArcGround): the interior points that lie more
    //    than 0.2 x the first slice's width in x from the crossings on both sides of them;
    //  - otherwise (a given polyline): every vertex.
    // Sorted by x; of points closer than 0.05 in both x and y to the last one kept only that
    // one stays (a crossing this close to the exit replaces it); ids become 0, 1, 2, ...
    // RET_SURFACE_TOO_SMALL (112), *points unchanged, when fewer than 2 points remain;
    // RET_FAILED with a null pointer. Otherwise RET_OK.
    [[nodiscard]] CalReturnCode CutSlices(std::vector<CPntStr>* points, bool withDivisions) const;
    // The most slice boundaries a run of this section can leave (one slice line each; the slices
    // are one fewer), by its surface type, so that what a document's results may hold is bounded
    // by what its own run writes (analysis/ResultXml.h). A circle: its SliceNum divisions with
    // the entry and exit, and two crossings for each segment of the soil-region outlines and of
    // a water table of 3 points or more, as many as a straight segment can have with the
    // convex line of a circle's slice boundaries. A polyline: its points and the crossings its
    // slicing finds with the same lines, each counted twice for the rounding between the run and
    // the document's six decimals; counted, never listed, so that the count costs no memory
    // whatever the lines. A water table that runs backwards counts for nothing: the run refuses
    // it (RET_WATER_NOT_ASCENDING). 0 for any other type.
    // A polyline's crossings are counted only until the bound reaches `most`: it is then `most` or
    // a few more, no longer the whole (for a reader that needs the bound only as far as a text of
    // its size can hold; two lines doubling back across each other cross by the hundred million).
    std::uint64_t MostSliceBoundaries(std::uint64_t most = std::numeric_limits<std::uint64_t>::max()) const;

    // Rebuilds *slices with one record per slice between the boundary points and fills them in
    // this order: CalcSliceSoilAreas; on a polyline surface (SurfaceType 1) the own strength of
    // m_surface's vertices (a vertex with bCustom, not the first, gives its c and fi to the
    // slices whose midX lies on the segment ending at it; the vertices run in increasing x);
    // the point and line loads; the anchors crossing the surface into *anchors (emptied first;
    // null: no anchor terms), their bond and their slice forces. centre and R > 0 give the
    // terms about a circle's centre; a polyline passes a default point and -1.
    // The codes of CalcSliceSoilAreas (RET_SURFACE_OUT_OF_SOIL, RET_FAILED); RET_OK otherwise.
    [[nodiscard]] CalReturnCode CalcSliceProperties(const std::vector<CPntStr>& points,
                                                    const CPntStr& centre,
                                                    std::vector<CSliceInfo>* slices,
                                                    std::vector<CAnchorResultInfo>* anchors,
                                                    double R) const;
    // The first step of CalcSliceProperties: *slices becomes one default record per slice with
    // index, index2, midX, midY, b and alf (positive where the base descends in the sliding
    // direction Direction), then weight, water and base strength from m_slopeGeo for the
    // column from the base up past the frame top, then, with seismic loads, Qv, Qh, LQhn, MQhn
    // and on a circle (SurfaceType 0, R > 0) LQhc and MQhc about the centre.
    // RET_SURFACE_OUT_OF_SOIL (110) when a base midpoint lies below m_frameBottom (checked for
    // every slice before any soil is looked up) or in no soil piece; RET_FAILED (108) with
    // fewer than 2 points or a null list, when a column holds no soil (a slice of no width
    // among them) or when the polygon library fails on it. RET_OK otherwise.
    [[nodiscard]] CalReturnCode CalcSliceSoilAreas(const std::vector<CPntStr>& points,
                                                   const CPntStr& centre,
                                                   std::vector<CSliceInfo>* slices,
                                                   double R) const;
    // The solvers' records, *out rebuilt: one per slice, numbered from the upslope end (the
    // slices in reverse when direction is 0, sliding toward decreasing x), with the working
    // terms copied, dl = b sqrt(1 + alf²), dalf = atan(alf) in degrees (with the engine's π) and
    // U = u b only in an effective-stress analysis (AnalysisMethod 1), else 0; the result fields
    // keep their defaults. RET_FAILED (108) for an empty slice list or a null out; else RET_OK.
    [[nodiscard]] CalReturnCode MakeSliceForceInfos(const std::vector<CSliceInfo>& slices,
                                                    int direction,
                                                    std::vector<CSliceForceInfo>* out) const;

    // ---- trial surfaces and the search (analysis/TrialArcs.cpp, analysis/ArcEvaluation.cpp,
    //      analysis/ArcScans.cpp) ------------------------------------------------------------
    // A circular run builds its trial list once, then calls one evaluation or scan per entry
    // from its pool threads:
    //   GetSurface    factor of safety   residual thrust      ArcSpanMode of the evaluations
    //   0 given       EvaluateArcFs      EvaluateArcThrust    ARCSPAN_HAS_MID
    //   1 grid        ScanRadiusFs       ScanRadiusThrust     ARCSPAN_WIDEST
    //   2, 3 pairs    ScanChordFs        ScanChordThrust      ARCSPAN_SAME_CHORD
    // The evaluations and scans are safe to call concurrently, each on its own entry and its own
    // out lists: they read the container without locks (it must not change during the run), keep
    // their scratch lists per thread and write only the entry and the lists they are given. After
    // RET_OK the out lists hold the solvers' slices, the slice boundaries (the slip line) and the
    // anchor results of the circle reported in the entry; after a failure their content is
    // undefined. The out lists are reused: callers that keep them between calls allocate nothing
    // once they have grown.

    // Empties `arcs` and fills it for the search mode GetSurface (0 entries: the run has nothing
    // to search). Every entry has Fs -1.0,
    // force 0 and order 0; id counts from 0 in list order.
    //   0  one entry, the given circle (CentrePoint with id -1, Radius, StartPoint, EndPoint),
    //      only when bCalArc (the circle was fitted to the surface).
    //   1  the (numX + 1)(numY + 1) centres of the grid from LBPoint, row by row from the bottom,
    //      each row left to right, steps |RTPoint - LBPoint| / num; a count below 1 counts as 1.
    //   2  every point of LeftDivisionSet (outer) with every point of RightDivisionSet (inner),
    //      start from the right set and end from the left, except pairs within 0.2 of each other
    //      in both x and y; both sets must hold points.
    //   3  every pair i < j of AutoDivisionSet, start P[j] and end P[i].
    // Any other mode gives no entry. Returns the number of entries; -1, with `arcs` empty, for a
    // list longer than an int can count or one that cannot be allocated (the counts come from
    // documents and stored defaults).
    int BuildTrialArcs(std::vector<CScanArcInfo>& arcs) const;
    // The number of entries BuildTrialArcs makes, counted without building them (so also when
    // they could not be built).
    std::uint64_t TrialCount() const;
    // The most trials a run of this section can leave in its results, by its surface type: one
    // for a polyline slip surface, TrialCount() for a circular one, none for any other type. What
    // a document's results may hold is bounded by it (analysis/ResultXml.h).
    std::uint64_t MostTrials() const;

    // One circle for the factor of safety: its entry and exit by `mode` (ArcSpanMode, which
    // reads a.start and a.end in modes 1 and 2), the slices, the slice properties and the main
    // method Method: CALMETHOD_SWEDISH or CALMETHOD_BISHOP (with the anchors' DifferenCode) put
    // the last slice's dFs into a.Fs; the transfer-coefficient forms (SetZero, SetParallel from
    // the settings) put the solved factor into a.Fs, kNoFactor when the solve fails, and the
    // last slice's dF into a.force. a.start and a.end then become the slip line's ends. The
    // result is the solver's code. A failure before the solver (IntersectArcGround, CutSlices,
    // CalcSliceProperties, MakeSliceForceInfos) is returned as it comes, and any other Method
    // gives RET_FAILED; `a` is unchanged then.
    [[nodiscard]] CalReturnCode EvaluateArcFs(CScanArcInfo& a, std::vector<CSliceForceInfo>& slices,
                                              std::vector<CPntStr>& slipLine,
                                              std::vector<CAnchorResultInfo>& anchors,
                                              int mode) const;
    // One circle for the residual thrust at the design factor Fst, by the transfer-coefficient
    // form of Method (CALMETHOD_TRF_EXPLICIT or CALMETHOD_TRF_IMPLICIT; any other: RET_FAILED,
    // `a` unchanged): the factor of safety is solved first and kept in a.Fs, or kNoFactor
    // when that solve fails (which does not fail the evaluation); each slice keeps that pass's
    // thrust in dP; then the thrust pass at Fst, whose last dF goes into a.force. The result is
    // the thrust pass's code. Failures before the solver as for EvaluateArcFs.
    [[nodiscard]] CalReturnCode EvaluateArcThrust(CScanArcInfo& a,
                                                  std::vector<CSliceForceInfo>& slices,
                                                  std::vector<CPntStr>& slipLine,
                                                  std::vector<CAnchorResultInfo>& anchors,
                                                  int mode) const;

    // The best circle around the grid centre e.centre. Radii from rmin to rmax, the nearest and
    // farthest distance of the centre from the slope surface, are tried at rmin + k·step below
    // rmax; step is RadiusStep, made coarser when the span would take more than 40 steps
    // (analysis/TrialScan.h). Then, while the step exceeds 0.2, it is halved and the radii one
    // step above and below the best are tried. A circle counts when its evaluation
    // returns RET_OK with 0 < Fs < the best so far (starting at kNoFactor, so 1000 and more
    // never count). e takes the best circle (all but its id) and the out lists its slices.
    // RET_FAILED, e unchanged, when no circle counts or none fits between rmin and rmax; the
    // codes of single circles end only that circle.
    [[nodiscard]] CalReturnCode ScanRadiusFs(CScanArcInfo& e, std::vector<CSliceForceInfo>& slices,
                                             std::vector<CPntStr>& slipLine,
                                             std::vector<CAnchorResultInfo>& anchors) const;
    // The same for the residual thrust: the best is the largest force, starting at -1000; in the
    // coarse scan any RET_OK circle above it counts (negative thrusts too), in the refinement
    // only a positive one.
    [[nodiscard]] CalReturnCode ScanRadiusThrust(CScanArcInfo& e,
                                                 std::vector<CSliceForceInfo>& slices,
                                                 std::vector<CPntStr>& slipLine,
                                                 std::vector<CAnchorResultInfo>& anchors) const;
    // The best circle through the pair e.start, e.end: circles through both ends and the point
    // at sag below the chord's midpoint, for sags step, 2·step, ... below half the chord, then
    // the same halving refinement around the best sag (a pass whose upper sag gives no circle
    // tries neither). step is CircleOutRadiusStep in mode 2 and AutoCircleRadiusStep in the
    // automatic mode 3, made coarser by the same rule over half the chord less one step. Counting, e
    // and the result as for ScanRadiusFs; e.start and e.end become the slip line's own ends.
    // A vertical or zero-length chord gives no circle: RET_FAILED.
    [[nodiscard]] CalReturnCode ScanChordFs(CScanArcInfo& e, std::vector<CSliceForceInfo>& slices,
                                            std::vector<CPntStr>& slipLine,
                                            std::vector<CAnchorResultInfo>& anchors) const;
    // The thrust twin of ScanChordFs, counting as ScanRadiusThrust does.
    [[nodiscard]] CalReturnCode ScanChordThrust(CScanArcInfo& e,
                                                std::vector<CSliceForceInfo>& slices,
                                                std::vector<CPntStr>& slipLine,
                                                std::vector<CAnchorResultInfo>& anchors) const;

    // How many trial circles the calling thread has started to evaluate (EvaluateArcFs,
    // EvaluateArcThrust and the scans through them), failed ones included, since the thread
    // began. Per thread, so that counting costs the search nothing; a caller that wants the
    // circles of one call takes the difference across it on the same thread.
    static std::uint64_t ThreadCircleCount();
    // Of those, the circles that cut the section at all: their lower arc entered and left the
    // slope surface (IntersectArcGround gave anything but RET_NO_INTERSECTION, a chord too short
    // for slices included). Counted the same way.
    static std::uint64_t ThreadCuttingCircleCount();

    // ---- calculation run (analysis/StatusText.cpp, analysis/CCalcRun.h) -------------------
    // The output line of a status code (CalReturnCode): the input checks 102-107, 114 and 115,
    // the failures 108 and 110-113; any other code, RET_OK and RET_NO_INTERSECTION included, gives
    // ">>错误：未知错误".
    static std::wstring GetStatusText(int code);

    // Draws the section, bottom to top: soil regions, slope surface, soil lines, water table,
    // slip-surface input, point loads, line loads, anchors, the results block. Each data set
    // gets its own copy of m_convert. Draws nothing at all while the slope surface has no
    // entered point. Clears the one-shot highlights it shows. The point and line loads' values
    // share one CLabelLayout, so that none covers another.
    virtual void Draw(Graphics& g);

    // The column of the slice between boundary points p and q for the polygon model: a closed ring
    // (p.x, top), p, q, (q.x, top), (p.x, top), top lying 1 above m_frameTop, so that it holds
    // everything above the base. Fills the 5 points of *column.
    void SliceColumn(const CPntStr& p, const CPntStr& q, std::vector<CPntStr>* column) const;

    // ---- polyline surface, result geometry, check methods (analysis/PolylineEvaluation.cpp,
    //      analysis/ResultGeometry.cpp, analysis/CheckMethods.cpp) -------------------------
    // The run calls them on its worker thread after the search (the polyline surface in place of
    // it), without a lock; they need the polygon model of the run (PrepareSlopeGeo).

    // A transfer-coefficient solver with the options SetZero and SetParallel of the settings.
    CTrfSolution MakeTrfSolution() const;
    // The main method Method on solvers' records when it is a transfer-coefficient form (4
    // explicit, 8 implicit; any other: RET_FAILED, nothing changed), for circles and polylines
    // alike: *Fs the solved factor of
    // safety, or kNoFactor when that solve fails. With `thrust` (the residual-thrust target)
    // every record's dP then takes the dF the Fs solve left, and the pass at Fst fills dF, the
    // residual thrust being s.back().dF; it runs also after a failed Fs solve and its code
    // replaces the solve's (a caller tells that case by *Fs == kNoFactor). Returns the last
    // solver's code: RET_OK, RET_FAILED or RET_NOT_CONVERGED. Safe to call from many threads
    // at once, each with its own records.
    [[nodiscard]] CalReturnCode SolveTrfMain(std::vector<CSliceForceInfo>& s, bool thrust,
                                             double* Fs) const;

    // The given polyline slip surface (SurfaceType 1) by the main method:
    //  1. *points becomes m_surface.SurfacePoint, then the slice boundaries (CutSlices without
    //     divisions); 2. the slice properties, the anchors crossing the surface into *anchors
    //     (emptied first); 3. *out the solvers' records from the upslope end (Direction);
    //  4. SolveTrfMain on *out, with the thrust pass when Purpose is 1: *Fs, and the residual
    //     thrust out->back().dF.
    // Codes: those of steps 1-3 (RET_SURFACE_TOO_SMALL, RET_SURFACE_OUT_OF_SOIL, RET_FAILED)
    // with *Fs untouched; RET_FAILED for a main method other than 4 and 8 (records made, *Fs
    // untouched) and for a null pointer (nothing changed); else the last solver's code (RET_OK,
    // RET_FAILED or RET_NOT_CONVERGED).
    [[nodiscard]] CalReturnCode EvaluatePline(std::vector<CSliceForceInfo>* out,
                                              std::vector<CPntStr>* points,
                                              std::vector<CAnchorResultInfo>* anchors,
                                              double* Fs) const;

    // The result geometry of the critical surface from its boundary points (increasing x),
    // numbered from the upslope end like the solvers' records (direction 0, sliding toward -x:
    // the points are taken in reverse):
    //  - *lines: one record per point d: id d, slipPoint the point (its own id kept), groundPoint
    //    its id and x with the slope surface's y there (the slip point's y where the surface has
    //    none);
    //  - slice i, between points i and i + 1: the parts of its column (SliceColumn) inside the
    //    slope body above the water table added under i to *above, those below it to *below
    //    (CSlopeGeo::SplitByWater: closed outer rings, parts under 1e-4 m² left out).
    // The three are emptied first; a null one is skipped. RET_FAILED, nothing changed, without
    // points; otherwise RET_OK.
    [[nodiscard]] CalReturnCode BuildResultGeometry(
        std::vector<CPntStr> points, int direction, std::vector<CTwoPntInfo>* lines,
        std::multimap<int, std::vector<CPntStr>>* above,
        std::multimap<int, std::vector<CPntStr>>* below) const;

    // The critical circle of a finished calculation (CALC_DONE) as the polyline slip surface:
    // the slip point of every slice line, put back in increasing x (the lines run from the
    // upslope end), through CSurfaceData::SetPolyline. The settings stay as they are (the
    // surface type too) and so do the results, which still belong to the circle. False, nothing
    // changed, without CALC_DONE or with fewer than two slice lines.
    bool CircleToPolyline();

    // The check methods, on a working copy of the critical surface's records m_result.slices
    // (m_result is never changed). Each appends its heading and then exactly one line per
    // method run, the method's value or its failure line ("...，计算失败") when its solver does
    // not return RET_OK; they never fail as a whole. The methods run one after the other on the
    // same copy, so a later one finds the result fields of the earlier ones. The forms without a
    // list append to m_messages. Settings read: MethodCheck, Method, AnalysisMethod, Fst,
    // SetZero, SetParallel; the simplified Bishop method takes m_anchor.DifferenCode.
    //
    // CheckFs: ">>校核结果:", then the bits of MethodCheck in the order 1, 2, 4, 8, 0x10, 0x20,
    // 0x40, each with ">>" + the method's name + "，稳定系数Fs=%.3f": Swedish and simplified
    // Bishop the last record's dFs, the transfer-coefficient forms their Fs, and Corps of
    // Engineers, Spencer and Morgenstern-Price the Fs of one CMorgen (AnalysisMethod) on a
    // copy of the working list.
    void CheckFs(MessageList& out) const;
    void CheckFs();
    // CheckThrust: ">>校核结果:", then bit 4 and bit 8 of MethodCheck: the pass at Fst with
    // ">>传递系数法显式解，剩余下滑力F=%.3f" (implicit: "隐式解") of the last record's dF.
    // Other bits are ignored.
    void CheckThrust(MessageList& out) const;
    void CheckThrust();
    // The same with the anchors left out: ">>不考虑锚杆作用计算结果:", then the copy with AMnc,
    // AMnn, AFtr, AFnr, AFv and AFh of every record at 0 and only the main method (Method), with
    // its line as above: 1, 2, 4 or 8 for CheckFsNoAnchor, 4 or 8 for CheckThrustNoAnchor. Any
    // other main method gives the heading alone.
    void CheckFsNoAnchor(MessageList& out) const;
    void CheckFsNoAnchor();
    void CheckThrustNoAnchor(MessageList& out) const;
    void CheckThrustNoAnchor();

    // ---- imports, re-basing and view fitting (model/CMySlideImport.cpp, CMySlideRebase.cpp) ---
    //
    // Every geometric input is held as entered and again relative to m_convert.DataOrigin
    // (model/Rebase.h), fitted to the slope surface. A re-basing step derives the relative data
    // of one data set from its entered data; a chain runs the steps that an edit of one kind
    // needs, in the order that matters: soil lines and the water table lower the outline's
    // bottom corners, which bound the soil regions and the anchors' bond check. Fitting lines
    // (beginning ">>") go to the list the caller passes; the caller appends it to m_messages.
    //
    // Which chain an edit calls, and the undo mask (UndoDataMask) of what the chain can change:
    //   slope surface            RebaseAll              kRebaseAllMask
    //   soil lines               RebaseSoilLineChain    kSoilLineChainMask
    //   water table              RebaseWaterChain       kWaterChainMask
    //   point loads              RebasePntLoads         UNDO_PNTLOAD
    //   line loads               RebaseDistLoads        UNDO_DISTLOAD
    //   anchors                  RebaseAnchors          UNDO_ANCHOR
    //   slip-surface input       RebaseSurface          UNDO_SURFACE
    //   settings (surface type)  RebaseSurface          UNDO_SETTING | UNDO_SURFACE
    // Nothing re-bases lazily: the relative data stays as the last step left it.

    // Who tells the user that ImportArchive refused a stream of another version.
    enum class VersionRefusal {
        OutputLine,  // ImportArchive appends ">>" and kVersionMismatch to m_messages
        Caller,      // nothing is appended: the caller shows kVersionMismatch (an error box)
    };

    // The section picked in the CAD host: a load archive over the clipboard stream
    // "KORVANE_DATA_FORMAT", from its first byte. The stream begins with CLIP_DATA_VERSION; any
    // other version is refused as `refusal` says: nothing else is read or changed, and the
    // result is false (true in every other case). Then the seven
    // sections, each through its data set's ImportArchive: slope surface, soil lines, water
    // table, point loads, line loads, anchors, slip-surface input. When one of them refuses its
    // section for a coordinate that is not valid (model/PersistKit.h), the whole stream is
    // refused: kBadCoordinateLine is appended and nothing changes. Otherwise their report lines
    // are appended to m_messages. Then:
    // - without a slope surface (none in the stream, none before) kMissingSurface is appended
    //   and nothing is re-based;
    // - a stream with a slope surface re-bases everything (RebaseAll);
    // - otherwise only what the stream held, in the order of RebaseAll: soil lines, water table,
    //   point loads, line loads, anchors (fitted once, also when only soil lines or water came,
    //   as their chains do), slip-surface input, and the soil regions after soil lines or water;
    // and the fitting lines are appended. The sections are read into copies and replace the
    // data sets only once the whole stream has been read: a stream that ends early throws
    // CArchiveEofException (any archive failure its CArchiveException) and changes nothing at
    // all. Does nothing when `ar` is not loading. Can change what kRebaseAllMask names.
    // A polyline of the stream (slope surface, soil line, water table, slip polyline) of more
    // than kMaxImportLinePoints points refuses the stream like a coordinate: its line
    // (kTooManyLinePointsLine) alone, nothing changed. So does a stream that would leave a section
    // a document cannot hold (SectionXmlNodes above kMaxSectionXmlNodes, model/SectionSize.h),
    // with kImportTooLargeAtLeastLine when its soil lines alone are too many points (before
    // anything is re-based), else with kImportTooLargeLine once everything is re-based and the
    // regions rebuilt: the data sets are then put back as they were.
    bool ImportArchive(CArchive& ar, VersionRefusal refusal = VersionRefusal::OutputLine);

    // One kind of item pasted from the CAD host's clipboard, `type` a CadPasteType, `polylines`
    // what the application's reader of that clipboard delivered for the type (none after a
    // failed read, whose lines the caller has put into `msgs`): polylines of fewer than 2 points
    // are dropped; the data set of the type takes them through its ImportPolyline, and when it
    // reports a change its chain runs:
    //   CAD_PASTE_GROUND   the first polyline      RebaseAll
    //   CAD_PASTE_SOIL     all polylines           RebaseSoilLineChain
    //   CAD_PASTE_WATER    the first polyline      RebaseWaterChain
    //   CAD_PASTE_PNTLOAD  all polylines           RebasePntLoads
    //   CAD_PASTE_DISTLOAD all polylines           RebaseDistLoads
    //   CAD_PASTE_ANCHOR   all, with Direction     RebaseAnchors
    //   CAD_PASTE_ARC, CAD_PASTE_CENTRE, CAD_PASTE_PLINE
    //                      all, with the type      RebaseSurface
    //   CAD_PASTE_CIRCLEOUT the same, but only with 2 polylines or more
    // Any other type, and a paste that delivers no polyline of 2 points, changes nothing; so does
    // a paste with a point that is not a valid coordinate (model/PersistKit.h), which appends
    // kBadCoordinateLine, and one with a polyline of more than kMaxImportLinePoints points, which
    // appends kTooManyPastedPointsLine. The import and fitting lines are appended to `msgs`, after
    // what it holds; the caller appends the list to m_messages. Can change what the mask of the
    // chain it runs names.
    // A paste that would leave a section a document cannot hold (SectionXmlNodes above
    // kMaxSectionXmlNodes, model/SectionSize.h) changes nothing: the data sets are put back as
    // they were and, in place of the import and fitting lines, kImportTooLargeLine is appended;
    // soil lines whose points alone are too many are refused so before anything is re-based,
    // with kImportTooLargeAtLeastLine.
    // `drawingUnit`: the unit of the drawing the copy came from, as the reader found it
    // (CCadData::ReadCadClipboard); a slope surface taken keeps it (CGroundData::drawingUnit).
    void ImportPolyline(int type, std::vector<std::vector<CPntStr>> polylines, MessageList& msgs,
                        int drawingUnit = 0);

    // Everything relative again after the slope surface changed (the data origin may have
    // moved): RebaseGround, RebaseSoilLines, RebaseWater, RebasePntLoads, RebaseDistLoads,
    // RebaseAnchors, RebaseSurface, RebuildSoilPolygons.
    void RebaseAll(MessageList& msgs);
    // After the soil lines or the water table changed: the outline built again from the
    // surface (CGroundData::BuildOutline), RebaseSoilLines, RebaseWater, RebaseAnchors,
    // RebuildSoilPolygons. The outline's bottom is thus the one the current soil lines and water
    // give: a line deleted or raised no longer holds it down, and neither step undoes the
    // other's lowering.
    void RebaseSoilLineChain(MessageList& msgs);
    void RebaseWaterChain(MessageList& msgs);

    // The data origin from the entered slope surface, the relative surface, the outline and the
    // sliding direction. With F the first and L the last entered point: DataOrigin.x =
    // floor(F.x / 100) * 100 - 100, DataOrigin.y = floor(min(F.y, L.y) / 100) * 100 - 100 (its
    // id kept); Points = the entered points made relative, or empty below 2 entered points;
    // BuildOutline; and with 2 points or more, Direction = 1 when the surface falls from the
    // first to the last point, else 0. Does nothing without an entered point.
    void RebaseGround();
    // The soil lines' relative points (CSoilData::ToRelative), then the outline's bottom corners
    // lowered to the lowest point of every soil line that overlaps the bottom edge in x and
    // reaches below it. Does nothing while the surface has no relative point. Changes the
    // outline: follow with RebuildSoilPolygons and RebaseAnchors (RebaseSoilLineChain).
    void RebaseSoilLines();
    // The water table's relative line (see the invariants in model/CWaterData.h): made relative
    // (the outside level too when switched on), cut or continued level to the surface's x range,
    // split at its crossings with the surface, raised to the outside level, the outline's bottom
    // corners lowered to 0.1 below its lowest point when it spans the whole bottom and reaches
    // below it, and each segment marked inside (id 1) or outside (0) of the outline. An entered
    // line of fewer than 2 distinct points leaves Points empty. Does nothing while the surface
    // has no relative point. Changes the outline: follow with RebuildSoilPolygons and
    // RebaseAnchors (RebaseWaterChain).
    void RebaseWater();
    // The placed point loads: the entered loads made relative (CPntLoadData::ToRelative), then
    // placed on the relative surface (FitToGround), whose warnings go to `msgs`. Does nothing
    // while the surface has no relative point.
    void RebasePntLoads(MessageList& msgs);
    // The line loads in the same way: both ends made relative (CDistLoadData::ToRelative), then
    // cut into sub-loads along the surface (FitToGround).
    void RebaseDistLoads(MessageList& msgs);
    // The derived anchors from the entered ones (head made relative, `data` 0), showOutside set,
    // then CAnchorData::FitToOutline against the outline, whose warnings go to `msgs`. Does
    // nothing while the surface has no relative point.
    void RebaseAnchors(MessageList& msgs);
    // The slip-surface input of the current SurfaceType and GetSurface (the other modes keep
    // what they hold): CSurfaceData::ToRelative, then for a circular surface
    // FitCircleToGround, for a polyline surface FitPolylineToGround, against the relative
    // surface; the fitting's warnings go to `msgs`. Does nothing while the surface has no
    // relative point.
    void RebaseSurface(MessageList& msgs);
    // For a document read: a polyline slip surface that runs backwards in x somewhere
    // (CSurfaceData::PolylineRunsBackwards), which no road of the program makes, is made what
    // the paste makes of it: its vertices straightened as the paste straightens them
    // (CSurfaceData::StraightenVertices), then made relative and fitted to the slope surface as
    // RebaseSurface does for a polyline (only made relative while the surface has no relative
    // point), whatever the surface type; CSurfaceData::kStoredZShapeLine goes to `msgs`. True
    // then; false, nothing changed, for any other surface. `verticesMoved` (when given) tells
    // whether a vertex as entered moved, rather than only the fitted points being made anew.
    bool StraightenStoredPolyline(MessageList& msgs, bool* verticesMoved = nullptr);
    // The soil regions from the outline and the soil lines: the lines split at their own and
    // each other's crossings and at the outline's, the regions built and traced, each new region
    // given the soil of the old region it overlaps (CGeoFunc::AssignSoilByOverlap), and a soil id
    // that names no soil replaced by the smallest soil key. An empty outline leaves no region.
    // When the builder stops at its pass limit with crossings left, kUnsplitCrossingsWarning
    // goes to `msgs`. Sections use the builder's own limit; a lower one serves tests.
    // Lines whose crossings would take them past SoilLinePointBudget (model/SectionSize.h) are
    // split no further: the section is left without regions, the lines as far as they were
    // split (past the budget, so the section counts as too large for a document), and
    // kSoilLinesTooLargeLine goes to `msgs`.
    // Changes the soil lines' relative points and the regions (UNDO_SOIL).
    void RebuildSoilPolygons(MessageList& msgs, int maxSplitPasses = CSoilPolygon::kMaxSplitPasses);
    void RebuildSoilPolygons();

    // Fits the view to everything Draw shows: with an outline, the drawing extents LBDraw and
    // RTDraw from it (half the section's width added on the left, three quarters on the right,
    // half its height on top); a side of that box that DrawnExtents reaches past is moved out to
    // it plus a twentieth of the grown box's width or height; then blc = blcFull = the larger of
    // the extents' width per (Screen.w - 40) and height per (Screen.h - 40) pixels, and Start 40
    // pixels' worth below and left of LBDraw. A side of 40 pixels or less does not count; when neither counts, or the scale is
    // not a finite number above 0 (extents of no size), blc, blcFull and Start stay as they are.
    //
    // The legends stand at fixed pixels (the soil legend at the top left, the result legend by
    // the right edge), so in a low view those margins can leave one over the section. With
    // `measure` (a surface that measures texts as the view's picture does) the fit then keeps
    // them clear. Where a legend Draw shows (CSoilData::LegendBounds, CResultData::LegendBounds)
    // covers part of the section as fitted (the outline's body, the axis frame's scales with
    // their labels, CGroundData::FrameReachPixels, the box of any other item drawn, the loads'
    // values as they place them), DrawnExtents' box, with the frame's labels and the loads'
    // values reaching beyond it, is fitted instead into the part of the view that takes it
    // largest among those kLegendClearance pixels away from every legend and the view's edges
    // (beside, below or between the legends), centred there, at the scale above or a coarser
    // one, never a finer one. Where no legend covers anything, or no part of the view takes the
    // box, the fit above stands. Without `measure` the legends are not looked at.
    void ZoomAll(Graphics* measure = nullptr);
    static constexpr float kLegendClearance = 10.0f;
    // The box, in relative model coordinates, of the geometry Draw shows in the current state:
    // the outline and surface, the slip-surface input of the current SurfaceType and GetSurface
    // (polyline, given circle with its arc, centre grid, entry and exit ranges, automatic
    // candidates), the load arrows, the fitted anchors inside the section, and the results as CResultData::Draw shows
    // them (the running trial's arc; in DISP_QUERY after a run the slice lines, the critical
    // trial, the trial centres and arcs the display options show, picked circles and the chart).
    // Texts are not measured: their size is in pixels. False when Draw shows nothing (no entered
    // surface) or no point is finite.
    bool DrawnExtents(CPntStr& lowerLeft, CPntStr& upperRight) const;

    // The welcome line, the first output line of every section.
    static constexpr const wchar_t* kWelcomeLine = L">>欢迎使用维川边坡计算软件Korvane。";
    // The name of the default soil of a new section.
    static constexpr const wchar_t* kDefaultSoilName = L"岩土层1";
    // Refusal of a clipboard stream of another version (a message box).
    static constexpr const wchar_t* kVersionMismatch = L"错误！请核对数据版本";
    // A CAD import that leaves the section without a slope surface.
    static constexpr const wchar_t* kMissingSurface = L">>错误：缺失必须的坡面线段";
    // A paste or import refused because the section would hold more XML nodes than a document
    // may (the count the section would write, the most a section holds).
    static constexpr const wchar_t* kImportTooLargeLine = L">>错误：导入后剖面数据过大（共%zu个XML节点，剖面最多%zu个），未导入";
    // The same refused on its soil lines alone, before anything is re-based: the least the
    // section would write.
    static constexpr const wchar_t* kImportTooLargeAtLeastLine =
        L">>错误：导入后剖面数据过大（至少%zu个XML节点，剖面最多%zu个），未导入";
    // A pasted polyline of more points than kMaxImportLinePoints: its points, the most allowed
    // (the words of the paste's reader, which refuses such a line before the model sees it).
    static constexpr const wchar_t* kTooManyPastedPointsLine = L">>错误：复制的线有%d个点，超过%d个点的上限，未导入";
    // The soil lines crossed each other and the outline so often that the section would hold
    // more than a document may: the splitting stopped, and no region was built. Format: the most
    // relative points the lines could hold (SoilLinePointBudget, model/SectionSize.h).
    static constexpr const wchar_t* kSoilLinesTooLargeLine =
        L">>错误：地层线交点过多（超过%zu个点），剖面数据过大，未生成地层分区";
    // The soil regions were traced from soil lines that still cross somewhere.
    static constexpr const wchar_t* kUnsplitCrossingsWarning =
        L">>注意：地层线存在未处理的交叉，地层分区可能有误，请检查";

    // Undo masks of what each chain can change (see the table above). The data origin and the
    // sliding direction belong to the view transform and the settings.
    static constexpr int kSoilLineChainMask = UNDO_GROUND | UNDO_SOIL | UNDO_WATER | UNDO_ANCHOR;
    static constexpr int kWaterChainMask = UNDO_GROUND | UNDO_SOIL | UNDO_WATER | UNDO_ANCHOR;
    static constexpr int kRebaseAllMask = UNDO_ALLDATA | UNDO_SETTING | UNDO_CONVERT;

    CConvert m_convert;          // view transform and data origin
    CSetting m_setting;          // project and calculation settings
    CGroundData m_ground;        // slope surface and section outline
    CSoilData m_soil;            // soil table and soil boundary lines
    CSoilPolygon m_soilPolygon;  // soil regions built from the outline and the soil lines
    CSlopeGeo m_slopeGeo;        // polygon model of a calculation; empty until a start builds it
    CWaterData m_water;          // water table and outside still-water level
    CSeismicData m_seismic;      // seismic intensity and coefficients
    CDistLoadData m_distLoad;    // line loads
    CPntLoadData m_pntLoad;      // point loads
    CSurfaceData m_surface;      // slip-surface input
    CAnchorData m_anchor;        // anchors and cables
    CUndoRedo m_undoRedo;        // filled and used by the document's undo code only
    CResultData m_result;        // results block of the last calculation
    CGeoFunc m_geoFunc;
    CBaseFunc m_baseFunc;
    COutputLines m_messages;                // output lines; safe to append and read from any thread
    int m_displayState = DISP_CALC;         // DISP_CALC input and editing, DISP_QUERY results
    double m_frameTop = 0.0;                // top of the calculation frame, set by each run
    double m_frameBottom = 0.0;             // bottom of the calculation frame, set by each run

private:
    // ZoomAll's second step: the fitted view moved and scaled so that the legends leave the
    // section clear, as described there.
    void KeepLegendsClear(Graphics& g);
    // The one chain behind RebaseSoilLineChain and RebaseWaterChain.
    void RebaseOutlineChain(MessageList& msgs);
};
