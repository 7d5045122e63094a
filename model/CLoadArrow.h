// One element of the drawn picture of a load, model coordinates. For the top line of a line-load
// diagram `from` and `to` are the tails above the two ends and load1/load2 are q1/q2.
#pragma once

#include "model/CPntStr.h"

class CLoadArrow {
public:
    CLoadArrow() = default;
    CLoadArrow(const CLoadArrow&) = default;
    CLoadArrow& operator=(const CLoadArrow&) = default;
    virtual ~CLoadArrow() = default;

    CPntStr from;        // arrow tail
    CPntStr to;          // arrow head, the point of application
    double load1 = 0.0;  // value shown: a point load's magnitude or a line load's q1
    double load2 = 0.0;  // a line load's q2; 0 for point loads and intermediate arrows
    int color = 255;     // COLORREF copied from the load; not used for drawing
};
