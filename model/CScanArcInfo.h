// One trial circle of the search. A plain record: no virtual operations, copied member by
// member. The slip arc is the lower half of the circle between `start` (entry) and `end` (exit).
#pragma once

#include "model/CPntStr.h"

class CScanArcInfo {
public:
    int id = 0;          // position of the trial in the list when the list was built
    CPntStr centre;      // centre of the circle
    double r = 0.0;      // radius
    double Fs = -1.0;    // factor of safety; -1.0 = not computed
    double force = 0.0;  // residual sliding thrust F
    CPntStr start;       // entry end of the slip arc
    CPntStr end;         // exit end of the slip arc
    int order = 0;       // place of the trial once the trials are ordered after the run
};
