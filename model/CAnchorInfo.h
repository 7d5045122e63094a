// One anchor or cable. Metres, kN, degrees counter-clockwise from +x. The bonded part runs from
// `mid` to `end`.
#pragma once

#include "model/CPntStr.h"

class CAnchorInfo {
public:
    CAnchorInfo() = default;
    CAnchorInfo(const CAnchorInfo&) = default;
    CAnchorInfo& operator=(const CAnchorInfo&) = default;
    virtual ~CAnchorInfo() = default;

    double x = 0.0;                 // head as entered or fitted
    double y = 0.0;
    int tag = 0;                    // carried with the record (snapshots, copies); no XML key
    double planeSpace = 1.0;        // horizontal spacing along the slope
    double length = 10.0;           // total length
    double angle = 340.0;           // from the head into the slope; 340 = 20° below horizontal
    double tensileCapacity = 100.0; // of the tendon, kN
    double bondLength = 6.0;        // bonded length at the far end
    double diameter = 0.13;         // of the anchor body
    double kn = 0.5;                // normal-force factor of the anchor force
    int color = 8796;               // COLORREF used for drawing
    int data = 0;                   // fitted geometry: 0 not yet, 1 fitted and calculated,
                                    // 2 fitted with its end outside the section (not calculated)
    CPntStr start;                  // head on the section outline
    CPntStr mid;                    // start of the bonded length
    CPntStr end;                    // far end (tip)
};
