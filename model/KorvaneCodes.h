// Codes shared by the section model, the analysis engine and the application.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

// A closed set of codes stored with a section: its name in a refusal, as the runner ("sliding
// direction") and the window ("滑动方向") word it, and every value it holds. A section whose stored
// code is not in its set is refused when it is read (model/SectionReader.h), so the rest of the
// program meets only these values.
template <class Code, std::size_t N>
struct CodeSet {
    const char* field;
    const wchar_t* name;
    std::array<Code, N> values;

    constexpr bool Has(int v) const {
        for (Code c : values)
            if (static_cast<int>(c) == v) return true;
        return false;
    }
    // `v` as its code when it is one of the set, else `current`: an editor's value outside the set
    // (no button checked, a code its list does not offer) leaves the section's code as it is.
    constexpr Code Or(int v, Code current) const { return Has(v) ? static_cast<Code>(v) : current; }
    // The values as a refusal lists them: "0, 1".
    std::string List() const {
        std::string out;
        for (Code c : values) out += (out.empty() ? "" : ", ") + std::to_string(static_cast<int>(c));
        return out;
    }
};

// Methods of slices, as a bit set: the main method is one of the first four bits,
// the check methods any mask of the seven. Residual thrust uses only the two transfer forms.
enum CalMethod : int {
    CALMETHOD_SWEDISH = 1,
    CALMETHOD_BISHOP = 2,
    CALMETHOD_TRF_EXPLICIT = 4,
    CALMETHOD_TRF_IMPLICIT = 8,
    CALMETHOD_CORPS = 0x10,
    CALMETHOD_SPENCER = 0x20,
    CALMETHOD_MORGENSTERN = 0x40,
};

// The two transfer-coefficient forms: the only main methods of a residual thrust and of a polyline
// slip surface, and the only ones whose thrust chart can be drawn.
constexpr bool IsTransferMethod(int method) {
    return method == CALMETHOD_TRF_EXPLICIT || method == CALMETHOD_TRF_IMPLICIT;
}

// The slip-surface types (CSetting::SurfaceType).
enum SlipSurfaceType : int {
    SURFACE_CIRCULAR = 0,
    SURFACE_POLYLINE = 1,
};
inline constexpr CodeSet<SlipSurfaceType, 2> kSlipSurfaceTypes{"slip-surface type", L"滑面类型",
                                                               {SURFACE_CIRCULAR, SURFACE_POLYLINE}};
constexpr bool IsSlipSurfaceType(int v) { return kSlipSurfaceTypes.Has(v); }

// What a calculation computes (CSetting::Purpose, CResultData::CalPurpose).
enum CalcPurpose : int {
    PURPOSE_FS = 0,      // the factor of safety
    PURPOSE_THRUST = 1,  // the residual sliding thrust at the design factor Fst
};
inline constexpr CodeSet<CalcPurpose, 2> kCalcPurposes{"calculation purpose", L"计算目标",
                                                           {PURPOSE_FS, PURPOSE_THRUST}};
constexpr bool IsCalcPurpose(int v) { return kCalcPurposes.Has(v); }

// How the trial circles of a circular slip surface are found (CSetting::GetSurface). A polyline
// section keeps its mode too: the settings dialog offers it again on a switch to circles.
enum CircleSearchMode : int {
    SEARCH_GIVEN_CIRCLE = 0,  // one circle, centre and radius given
    SEARCH_CENTRE_GRID = 1,   // a grid of centres, radii scanned
    SEARCH_ENTRY_EXIT = 2,    // pairs of points of an entry and an exit range
    SEARCH_AUTOMATIC = 3,     // pairs of points along the whole surface
};
inline constexpr CodeSet<CircleSearchMode, 4> kCircleSearchModes{
    "search mode", L"指定圆弧滑面的方法", {SEARCH_GIVEN_CIRCLE, SEARCH_CENTRE_GRID, SEARCH_ENTRY_EXIT, SEARCH_AUTOMATIC}};
constexpr bool IsCircleSearchMode(int v) { return kCircleSearchModes.Has(v); }

// Which way the sliding mass moves (CSetting::Direction): set by re-basing the slope surface,
// SLIDE_RIGHT when its first point lies higher than its last. The slices are numbered from the
// upslope end, so SLIDE_LEFT takes them in decreasing x.
enum SlideDirection : int {
    SLIDE_LEFT = 0,   // towards decreasing x ("<-向左")
    SLIDE_RIGHT = 1,  // towards increasing x ("向右->")
};
inline constexpr CodeSet<SlideDirection, 2> kSlideDirections{"sliding direction", L"滑动方向",
                                                               {SLIDE_LEFT, SLIDE_RIGHT}};
constexpr bool IsSlideDirection(int v) { return kSlideDirections.Has(v); }

// How the strength of a slice base is taken (CSetting::AnalysisMethod).
enum StressMethod : int {
    STRESS_TOTAL = 0,      // total stresses: no pore pressure on the base
    STRESS_EFFECTIVE = 1,  // effective stresses: the pore pressure from the water table acts on the base
};
inline constexpr CodeSet<StressMethod, 2> kStressMethods{"stress method", L"应力分析方法",
                                                          {STRESS_TOTAL, STRESS_EFFECTIVE}};
constexpr bool IsStressMethod(int v) { return kStressMethods.Has(v); }

// What the given circle of a circular search holds (CSurfaceData::CircleData).
enum GivenCircleState : int {
    CIRCLE_NONE = 0,  // no given circle
    CIRCLE_FULL = 1,  // centre and radius; the fitting takes the widest span below the surface
    CIRCLE_ARC = 2,   // centre, radius and two ends, whose middle selects the span of crossings
};
inline constexpr CodeSet<GivenCircleState, 3> kGivenCircleStates{"given-circle state", L"指定圆弧数据",
                                                                 {CIRCLE_NONE, CIRCLE_FULL, CIRCLE_ARC}};
constexpr bool IsGivenCircleState(int v) { return kGivenCircleStates.Has(v); }

// The seismic intensity of a section (CSeismicData::seismic): degree and design acceleration.
// Any intensity but SEISMIC_NONE switches the seismic forces on; CSeismicData::kIntensities
// gives each its names and coefficient.
enum SeismicIntensity : int {
    SEISMIC_NONE = 0,
    SEISMIC_7_010G = 10,  // 7度0.10g
    SEISMIC_7_015G = 15,  // 7度0.15g
    SEISMIC_8_020G = 20,  // 8度0.20g
    SEISMIC_8_030G = 25,  // 8度0.30g
    SEISMIC_9_040G = 30,  // 9度0.40g
};
inline constexpr CodeSet<SeismicIntensity, 6> kSeismicIntensities{
    "seismic intensity", L"地震烈度",
    {SEISMIC_NONE, SEISMIC_7_010G, SEISMIC_7_015G, SEISMIC_8_020G, SEISMIC_8_030G, SEISMIC_9_040G}};
constexpr bool IsSeismicIntensity(int v) { return kSeismicIntensities.Has(v); }

// The factor of safety that stands for "none": a surface without driving force, a
// transfer-coefficient solve that failed, a trial without a factor. No search counts a factor
// at or above it; a search for the largest thrust starts below every thrust, at kNoThrust.
inline constexpr double kNoFactor = 1000.0;
inline constexpr double kNoThrust = -1000.0;

// Whether a solver's factor of safety is one: a finite number above 0. Anything else (a negative
// factor from a surface that drives the wrong way, a NaN or an infinity from degenerate slices)
// is a failed solution wherever a factor is shown or chosen, never a result.
inline bool IsFactorOfSafety(double fs) { return std::isfinite(fs) && fs > 0.0; }

// Status codes of the analysis: 101 success, everything else a failure with its own output line.
enum CalReturnCode : int {
    RET_OK = 101,
    RET_NO_GROUND = 102,            // slope surface of fewer than two points
    RET_NO_SOIL = 103,              // no soil regions
    RET_NO_ARC = 104,               // no given circle
    RET_NO_CENTRE_RANGE = 105,      // no centre range
    RET_NO_CIRCLE_OUT = 106,        // no entry and exit segments
    RET_NO_PLINE = 107,             // no polyline slip surface
    RET_FAILED = 108,               // calculation failed
    RET_NO_INTERSECTION = 109,      // circle does not cut the surface
    RET_SURFACE_OUT_OF_SOIL = 110,  // slip surface outside the soils
    RET_ANCHOR_OUT_OF_SOIL = 111,   // anchor outside the soils
    RET_SURFACE_TOO_SMALL = 112,    // slip surface too small
    RET_NOT_CONVERGED = 113,        // no convergence
    RET_PLINE_AGAINST_SLIDE = 114,  // polyline slip surface rising in the sliding direction
    RET_WATER_NOT_ASCENDING = 115,  // water table whose x runs backwards somewhere
};

enum CalculateStatus : int {
    CALC_NONE = 1011,
    CALC_RUNNING = 1012,
    CALC_DONE = 1013,
};

enum DisplayStatus : int {
    DISP_CALC = 2001,   // input and editing
    DISP_QUERY = 2002,  // query of results
};

// Model parts held in one undo snapshot.
enum UndoDataMask : int {
    UNDO_SETTING = 0x1,
    UNDO_CONVERT = 0x2,
    UNDO_GROUND = 0x4,
    UNDO_SOIL = 0x8,  // soils and soil regions
    UNDO_WATER = 0x10,
    UNDO_SEISMIC = 0x20,
    UNDO_PNTLOAD = 0x40,
    UNDO_DISTLOAD = 0x80,
    UNDO_ANCHOR = 0x100,
    UNDO_SURFACE = 0x200,
    // Every data part a CAD import can change: all but the settings, the view and the seismic data.
    UNDO_ALLDATA = UNDO_GROUND | UNDO_SOIL | UNDO_WATER | UNDO_PNTLOAD | UNDO_DISTLOAD | UNDO_ANCHOR | UNDO_SURFACE,
};
static_assert(UNDO_ALLDATA == 988, "the import snapshot mask is part of the undo file's meaning");

// What a paste from the CAD host becomes.
enum CadPasteType : int {
    CAD_PASTE_NONE = 0,  // a command that takes nothing from the CAD host
    CAD_PASTE_GROUND = 4,
    CAD_PASTE_SOIL = 8,
    CAD_PASTE_WATER = 16,
    CAD_PASTE_PNTLOAD = 64,
    CAD_PASTE_DISTLOAD = 128,
    CAD_PASTE_ANCHOR = 256,
    CAD_PASTE_ARC = 1024,
    CAD_PASTE_CENTRE = 2048,
    CAD_PASTE_CIRCLEOUT = 4096,
    CAD_PASTE_PLINE = 8192,
};

// The result drawing export: which road the drawing takes to the CAD side (one or both of the
// first two bits) and which parts of the result it holds (the other four).
enum DrawOutFlags : int {
    DRAWOUT_VIAPLUGIN = 1,    // as a stream on the clipboard, drawn by the CAD plug-in
    DRAWOUT_PASTE = 2,        // as a drawing an ordinary paste in a CAD program inserts
    DRAWOUT_SLICELINE = 4,    // slice verticals
    DRAWOUT_SLIPLINE = 8,     // the slip line, with the critical circle's radii and value
    DRAWOUT_SLICENUM = 0x10,  // slice numbers
    DRAWOUT_PICKED = 0x20,    // the circles picked in the query state
};

// Which pair of crossings of a trial circle with the slope surface becomes its entry and exit.
enum ArcSpanMode : int {
    ARCSPAN_WIDEST = 0,
    ARCSPAN_HAS_MID = 1,
    ARCSPAN_SAME_CHORD = 2,
};

// The int at the head of both clipboard streams exchanged with the CAD plug-in.
constexpr int CLIP_DATA_VERSION = 30;
