// The circular slip-surface search's input as the user enters it, for all four search modes
// (CSetting::GetSurface): the given circle, the grid of centres, the entry and exit ranges and
// the automatic search. Coordinates as entered (drawing or dialog coordinates), metres.
//
// One value, copied whole: CSurfaceData holds it as its base (the members keep their document
// names there), the search dialog holds a copy for its caller, and the stored defaults write and
// reset its counts and steps. A copy in and out is exact, so a mode the user did not edit comes
// back as it went.
//
// The initialisers are a new section's values before the stored defaults are read, and the
// search dialog's "默认值" for the counts and steps.
#pragma once

#include "model/CPntStr.h"
#include "model/KorvaneCodes.h"

struct CCircleSearchInput {
    // Given circle (mode 0): none, a full circle, or an arc taken over from CAD.
    GivenCircleState CircleData = CIRCLE_NONE;
    CPntStr CentreOriginPoint;
    double Radius = 10.0;

    // Grid of circle centres (mode 1): numX by numY divisions (numX + 1 columns of centres).
    bool ScanCentreData = false;  // the corners are given
    CPntStr LBOriginPoint;        // first corner
    CPntStr RTOriginPoint;        // opposite corner
    int numX = 10;
    int numY = 10;
    double RadiusStep = 1.0;      // radius step around each grid centre

    // Entry and exit ranges on the slope surface (mode 2).
    int nCircleOutRight = 0;      // non-zero: the right range is given
    CPntStr RightOriginPoint1;
    CPntStr RightOriginPoint2;
    double CircleOutRightStep = 1.0;
    int nCircleOutLeft = 0;       // non-zero: the left range is given
    CPntStr LeftOriginPoint1;
    CPntStr LeftOriginPoint2;
    double CircleOutLeftStep = 1.0;
    double CircleOutRadiusStep = 1.0;  // radius step of the circles through an entry and an exit

    // Automatic search (mode 3).
    double AutoCircleStep = 1.0;        // spacing of the candidate points along the surface
    double AutoCircleRadiusStep = 1.0;  // sag step of the circles through each pair of points
};
