// Codes shared by the section model, the analysis engine and the application.
#pragma once

#include <cmath>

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

// The slip-surface types (CSetting::SurfaceType). A section read with any other value is circular.
enum SlipSurfaceType : int {
    SURFACE_CIRCULAR = 0,
    SURFACE_POLYLINE = 1,
};

// What a calculation computes (CSetting::Purpose, CResultData::CalPurpose).
enum CalcPurpose : int {
    PURPOSE_FS = 0,      // the factor of safety
    PURPOSE_THRUST = 1,  // the residual sliding thrust at the design factor Fst
};

// How the trial circles of a circular slip surface are found (CSetting::GetSurface). A circular
// section read with any other value uses the given circle.
enum CircleSearchMode : int {
    SEARCH_GIVEN_CIRCLE = 0,  // one circle, centre and radius given
    SEARCH_CENTRE_GRID = 1,   // a grid of centres, radii scanned
    SEARCH_ENTRY_EXIT = 2,    // pairs of points of an entry and an exit range
    SEARCH_AUTOMATIC = 3,     // pairs of points along the whole surface
};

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
    UNDO_ALLDATA = 988,  // every data part a CAD import can change
};

// What a paste from the CAD host becomes.
enum CadPasteType : int {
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
