// One anchor that crosses a trial slip surface: where it crosses, its bonded length beyond the
// surface, its design force and that force's components on the crossed slice's base. Built anew
// for every trial; the results block keeps the list of the critical surface. Forces in kN and
// moments in kN·m per anchor: a slice receives them divided by PS, that is per metre of slope.
#pragma once

#include "model/CPntStr.h"

class CAnchorResultInfo {
public:
    CAnchorResultInfo() = default;
    CAnchorResultInfo(const CAnchorResultInfo&) = default;
    CAnchorResultInfo& operator=(const CAnchorResultInfo&) = default;
    virtual ~CAnchorResultInfo() = default;

    int id = 0;          // key of the anchor
    int slice = -1;      // index of the slice whose base the anchor crosses
    double EBL = 0.0;    // effective bonded length beyond the slip surface, m
    double D = 0.0;      // diameter of the anchor body
    double Angle = 0.0;  // anchor angle, degrees
    double Kn = 1.0;     // normal-force factor
    double BC = 0.0;     // bond capacity of EBL; divided by the safety factor K once forces are added
    double TC = 0.0;     // tensile capacity of the tendon, kN
    double F = 0.0;      // design force: min(BC / K, TC)
    double BA = 0.0;     // angle between the anchor and the slip base, degrees
    double PS = 1.0;     // horizontal spacing of the anchors, m
    double Fn = 0.0;     // component of F normal to the base
    double Mnc = 0.0;    // moment about the circle centre divided by R, less Ftr (circles only)
    double Mnn = 0.0;    // moment about the midpoint of the slice base
    double Fnr = 0.0;    // frictional resistance from Fn
    double Ftr = 0.0;    // component of F along the base
    double Fv = 0.0;     // vertical component of F, downward positive
    double Fh = 0.0;     // horizontal component of F, positive against the sliding direction
    CPntStr c;           // crossing of the anchor with the slip surface
    CPntStr s;           // anchor head
    CPntStr m;           // start of the effective bonded length: the anchor's mid, or c
    CPntStr e;           // anchor tip
};
