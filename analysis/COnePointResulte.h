// One trial circle the user picked in query mode, kept with the value text shown beside it.
// Coordinates relative to the data origin, metres. The results block keeps the picks in pick
// order; the result drawing and the drawing export read them.
#pragma once

#include <string>

#include "model/CScanArcInfo.h"
#include "model/KorvaneCodes.h"
#include "platform/Text.h"

class COnePointResulte {
public:
    COnePointResulte() = default;
    // The record of trial `index`: its centre, the circle's box, its entry and exit, and its value
    // as "%.3f": the residual thrust F for purpose 1, the factor of safety otherwise.
    COnePointResulte(int index, const CScanArcInfo& arc, int purpose)
        : index(index), cx(arc.centre.x), cy(arc.centre.y), left(arc.centre.x - arc.r),
          top(arc.centre.y + arc.r), right(arc.centre.x + arc.r), bottom(arc.centre.y - arc.r),
          sx(arc.start.x), sy(arc.start.y), ex(arc.end.x), ey(arc.end.y),
          value(Format(L"%.3f", purpose == PURPOSE_THRUST ? arc.force : arc.Fs)) {}
    COnePointResulte(const COnePointResulte&) = default;
    COnePointResulte& operator=(const COnePointResulte&) = default;
    virtual ~COnePointResulte() = default;

    int index = -1;      // the trial's index in the trial list
    double cx = 0.0;     // centre
    double cy = 0.0;
    double left = 0.0;   // box of the circle: centre x - r
    double top = 0.0;    // centre y + r
    double right = 0.0;  // centre x + r
    double bottom = 0.0; // centre y - r
    double sx = 0.0;     // entry point
    double sy = 0.0;
    double ex = 0.0;     // exit point
    double ey = 0.0;
    std::wstring value;  // text drawn at the centre
};
