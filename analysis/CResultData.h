// Everything one calculation of a section produced and everything the result display needs: the
// trial surfaces with their factors of safety or residual thrusts, the critical surface with its
// slices and anchor results, the slice lines and slice polygons shown in query mode, the display
// options that screen the trial surfaces, the colour legend, the circles the user picked and the
// selected slice and anchor. The model container holds one for its whole life; the calculation
// run fills it, the drawing reads it, and the document keeps it as the entry "result01.xml".
// Coordinates are relative to the data origin, metres; forces kN per metre of slope.
//
// Threads. While a calculation runs (Status CALC_RUNNING), the worker and the pool threads of
// the search write the block and the user interface draws it. The two meet only in the running
// state: the status, the status text, the critical index and a copy of the critical trial.
// Status is atomic; the other three are kept behind one lock, written with SetRunState,
// SetCritical and SetStatusText and read, as one consistent piece, with GetRunState. While the
// status is CALC_RUNNING the interface reads nothing else of the block (above all, it never
// indexes scanArcs, which the worker clears and fills); every other member belongs to the worker
// until the worker sets the final status, which publishes all its writes to a thread that then
// reads that status. Reset's reads of the stored defaults go through the thread-safe settings
// store and need nothing more.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CLegend.h"
#include "analysis/COnePointResulte.h"
#include "analysis/CRunOutcome.h"
#include "analysis/CSliceForceInfo.h"
#include "model/CAnchorResultInfo.h"
#include "model/CConvert.h"
#include "model/CGeoFunc.h"
#include "model/CPntStr.h"
#include "model/CScanArcInfo.h"
#include "model/CTwoPntInfo.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

// The lists of a results text read straight from the text (analysis/ResultXml.h); a list given
// is taken in place of the tree's reading of it.
struct ResultLists {
    std::optional<std::vector<CScanArcInfo>> trials;
    std::optional<std::vector<CSliceForceInfo>> slices;
    std::optional<std::vector<CAnchorResultInfo>> anchors;
    std::optional<std::vector<CTwoPntInfo>> sliceLines;
    std::optional<std::multimap<int, std::vector<CPntStr>>> upWaterPolys;
    std::optional<std::multimap<int, std::vector<CPntStr>>> downWaterPolys;
};

class CResultData {
public:
    // The running state at one moment, as the drawing of a running calculation reads it.
    struct RunState {
        int status = CALC_NONE;
        std::wstring statusText;
        int critical = -2;         // index of the critical trial; negative: none
        CScanArcInfo criticalArc;  // copy of that trial (centre, r, entry, exit); default when none
    };

    // Ranges of the thrust chart, written by the chart's range computation. Model units; forces kN.
    struct ChartRange {
        double originX = 0.0;    // x of the chart's origin
        double baseY = 0.0;      // y of the chart's zero line
        double width = 0.0;
        double height = 0.0;
        double extra = 0.0;      // depth below the zero line for negative forces
        double top = 0.0;        // top of the section
        double bottom = 0.0;     // bottom of the slip surface
        double fMax = 0.0;       // largest force value
        double fMin = 0.0;       // smallest force value
    };

    // Members with the values listed below, then Reset.
    CResultData();
    // Not copyable: a copy taken while a worker runs would tear the block, and the model is never
    // copied as a whole.
    CResultData(const CResultData&) = delete;
    CResultData& operator=(const CResultData&) = delete;
    virtual ~CResultData() = default;

    // Prepares the block for a new run (each calculation worker calls it first): no critical
    // trial, the status text "计算结果", no stop (stoppedAt empty), every result list emptied and
    // the chart's largest force 0; then the display options DispMinNum, DispMaxNum (text
    // numbers), DispMostNum, DispCenter, DispCenValue, DispArc and DispCenterLine (DWORDs) are
    // read from the user's settings key, each created from the member's current value when it is
    // missing or of another type. When the key can be neither opened nor created they keep their
    // values. Status, purpose, run time, surface option, picked circles, selection, centre
    // markers and legend are unchanged.
    void Reset();

    // The tree of "result01.xml" (root "Result"): the Info values, then the lists ScanArcList,
    // SliceList, AnchorList, SliceLine, UpWaterPolyList, DownWaterPolyList. The last Info value,
    // StoppedAt, is written only for a stopped search, so a complete one is written as ever; read,
    // its absence (every earlier document) means complete, and a number outside 0 to 100 is taken
    // at the nearer end. Doubles are written in the 17-digit form, which reads back exactly; one
    // that is no finite number as its read default. The document reads and writes the entry as
    // text (analysis/ResultXml.h), the same text as this tree's.
    // Writing (bLoad false) adds to the tree as it is, so write into a fresh tree. Reading takes
    // each missing value's read default; a missing list node throws
    // boost::property_tree::ptree_bad_path to the caller, with the values read up to then kept.
    // The critical index read is applied only once the trials are in, and only when it names one
    // of them: an index at or beyond the number of trials read becomes -2, so a damaged document
    // can never make the drawing index past the list. After the lists the legend is updated.
    // Not stored: picked circles, selection, slip line, centre markers, chart ranges, DispMinNum
    // and DispMaxNum.
    void ReadWriteXml(ptree& tree, bool bLoad);
    // Reading as ReadWriteXml reads, with lists given: each list `lists` holds (when not null) is
    // taken (moved) for the entries of its node, which must still be present; the text reader
    // (analysis/ResultXml.h) reads the entries itself and the frame around them into `tree`.
    void ReadXml(ptree& tree, ResultLists* lists);

    // The legend's range from the trials, when there is a critical trial. Purpose 0: over the
    // factors of safety within [0, 999], ascending; purpose 1: over the thrusts of at least 1e-4,
    // descending; 0 to 6 when no trial qualifies. Any other purpose changes nothing.
    void UpdateLegend();

    // True when trial `index` is not to be drawn for `purpose`:
    // purpose 0: when its Fs lies outside [0, 999]; otherwise, with SurfaceOption 1, outside
    //   [DispMinNum, DispMaxNum]; with SurfaceOption 2, when it is not among the DispMostNum best
    //   (ranking position `order`, 0 for the best, at or beyond DispMostNum).
    // purpose 1: when its F is 0.001 or less; with SurfaceOption 2 as above.
    // Any other purpose, and an index that names no trial: hidden.
    bool IsArcHidden(int index, int purpose) const;

    // The hover label of a trial circle in the query picture: its arc from the entry point
    // sweeping to the exit point, dashed, and its two radii, both black and 1 px wide, then
    // HoverLabelText in black in the labels' font (LabelFont) with its lower-left corner at the
    // centre.
    static void DrawHoverLabel(Graphics& g, const CConvert& conv, const CScanArcInfo& arc, int purpose);
    // "C(x,y) R=r Fs=f" (purpose 1: "... F=thrust"), centre in absolute coordinates, three
    // decimals each.
    static std::wstring HoverLabelText(const CScanArcInfo& arc, const CConvert& conv, int purpose);

    // The outcome of the finished run for a slip surface of `surfaceType` (SURFACE_POLYLINE; any
    // other value is a circle search) and `purpose`:
    //   circle, PURPOSE_FS: OUTCOME_CIRCLE_FS, the critical trial's Fs.
    //   circle, PURPOSE_THRUST: OUTCOME_THRUST, the critical trial's force and Fs; without a
    //     critical trial (a damaged document) the last slice's dF, `why` saying what became of
    //     the trial; without slices either, none for the trial's gap.
    //   polyline, PURPOSE_FS: OUTCOME_POLYLINE_FS, the Fs of the one trial; none, OUTCOME_NO_TRIAL,
    //     without it.
    //   polyline, PURPOSE_THRUST: OUTCOME_THRUST, the last slice's dF; none, OUTCOME_NO_SLICES,
    //     without slices.
    // A thrust's angle is the last slice's dalf, when there are slices. A value (the Fs of an FS
    // kind, the F of a thrust) that is no finite number gives none, OUTCOME_NOT_FINITE; any other
    // purpose none, OUTCOME_NO_PURPOSE. The critical trial of a circle is given with every kind.
    // Takes the critical index through its lock but reads the lists without one: for a block
    // whose worker has finished, or for the worker itself.
    CRunOutcome Outcome(SlipSurfaceType surfaceType, CalcPurpose purpose) const;

    // Appends the picked circle of trial `index` (value by CalPurpose) to pickedCircles and drops
    // consecutive picks of the same trial. False, nothing changed, when the index names no trial.
    bool PickCircle(int index);

    // The block in the section view. With Status CALC_RUNNING: the status text at the top left
    // and, when there is a critical trial, its arc and two radii in red, all taken from one
    // GetRunState. With CALC_DONE in DISP_QUERY: DrawResult, then DrawAnchorForces. Other
    // states draw nothing.
    virtual void Draw(Graphics& g, CConvert conv, int displayState);
    // The pixels of `conv`'s view that the colour legend covers as Draw shows it in
    // displayState (CLegend::Bounds at its place by the view's right edge); false, `bounds`
    // unchanged, when Draw shows no legend there.
    bool LegendBounds(Graphics& g, const CConvert& conv, int displayState, RectF& bounds) const;
    // True when the result drawing has a legend to show: a critical trial among two or more.
    bool ShowsLegend() const;

    // ---- query state (the worker has finished; only the UI thread touches the block) -------
    // The finished run, layer by layer: slip line, slice lines, critical radii and value, legend
    // (more than one trial), the trial centres, values and circles the display options let
    // through (rebuilding centreMarkers), the picked circles, the selected slice and anchor
    // (each shown once, then reset to -1) and, with showChart, the chart.
    void DrawResult(Graphics& g, const CConvert& conv);
    // Slice k's polygons: above water hatched black, below water cross-hatched blue.
    void DrawSelectedSlice(Graphics& g, const CConvert& conv, int k) const;
    // The anchor results with this id: the anchor in red, its bonded part 4 pixels wide.
    void DrawSelectedAnchor(Graphics& g, const CConvert& conv, int id) const;
    // "锚杆<key>:F=<F per metre>kN" along each anchor result; magenta while TC exceeds F.
    void DrawAnchorForces(Graphics& g, const CConvert& conv) const;
    // The slice whose polygon holds model point p (below-water polygons first, in key order,
    // then the above-water ones), also kept as selSlice; -1 when p lies outside the slice lines'
    // x span or in no polygon.
    int HitTestSlice(const CPntStr& p);
    // The chart ranges from the slice lines and slice forces; false, nothing changed, below two
    // slice lines. The largest force is rounded up to a multiple of 4 above it, at least 4.
    bool CalcChartRange();
    // The dF chart (and dP in a thrust run) above the section, from the ranges of CalcChartRange.
    void DrawChart(Graphics& g, const CConvert& conv) const;

    // ---- running state (see Threads above) ----------------------------------------------
    RunState GetRunState() const;
    // The run keeps a better trial: its index, a copy of its record and the progress text, in
    // one step. A negative index clears the copy.
    void SetRunState(int critical, const CScanArcInfo& trial, const std::wstring& statusText);
    // The critical index alone (with the trial's copy for an index >= 0); the text is kept.
    void SetCritical(int critical, const CScanArcInfo& trial = CScanArcInfo());
    void SetStatusText(const std::wstring& text);
    int GetCritical() const;
    std::wstring GetStatusText() const;

    CGeoFunc m_geoFunc;          // point-in-polygon test of the slice picking
    int CalPurpose = 0;          // 0 factor of safety, 1 residual thrust
    bool queryCentre = false;    // query mode picks circles by their centre
    bool showSliceInfo = false;  // query mode shows slice tables and picks slices
    bool showChart = false;      // query mode shows the thrust chart
    int SurfaceOption = 0;       // trial surfaces shown: 0 all, 1 Fs in [DispMinNum, DispMaxNum],
                                 // 2 the DispMostNum best
    int DispCenter = 1;          // trial centres as crosses
    int DispCenValue = 0;        // the value (Fs or F) at each centre
    int DispArc = 0;             // trial circles as dashed arcs
    int DispCenterLine = 0;      // trial circles with their two radii
    int DispMostNum = 10;        // number of best surfaces for SurfaceOption 2
    double DispMaxNum = 1.3;     // bounds for SurfaceOption 1
    double DispMinNum = 1.0;
    std::atomic<int> Status{CALC_NONE};  // CalculateStatus of the results
    std::int64_t runTime = 0;    // start of the last run, seconds since 1970
    // How far a search the user stopped had got: the share of its trials finished, in percent
    // (0 to 100), the figure of its stop line. Its critical trial is the best of those finished,
    // not the critical surface of the whole search. Empty for a search that ran to its end.
    std::optional<double> stoppedAt;
    CLegend legend;

    std::vector<CScanArcInfo> scanArcs;             // every trial of the run
    std::vector<CSliceForceInfo> slices;            // slices of the critical surface
    std::vector<CAnchorResultInfo> anchorResults;   // anchors crossing the critical surface
    std::vector<CPntStr> slipLine;                  // the critical slip line (not stored)
    std::vector<CTwoPntInfo> sliceLines;            // one per slice boundary, in slice order
    // Per slice number, the parts of the slice above (up) and below (down) the water table;
    // several polygons may share a number and keep the order they were added in.
    std::multimap<int, std::vector<CPntStr>> upWaterPolys;
    std::multimap<int, std::vector<CPntStr>> downWaterPolys;
    std::vector<COnePointResulte> pickedCircles;    // in pick order (not stored)
    int selSlice = -1;                              // highlighted slice; -1 none
    int selAnchor = -1;                             // highlighted anchor result; -1 none
    // Trial index and view pixel of each trial centre drawn, rebuilt by every query drawing.
    std::vector<std::pair<int, CPntStr>> centreMarkers;
    ChartRange chart;

private:
    void ReadWriteLists(ptree& tree, bool bLoad, ResultLists* lists);
    void DrawCriticalArc(Graphics& g, const CConvert& conv, const RunState& state) const;

    mutable std::mutex m_runMutex;  // guards the three members below
    std::wstring m_statusText;
    int m_critical = -2;
    CScanArcInfo m_criticalArc;
};
