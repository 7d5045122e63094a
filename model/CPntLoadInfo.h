// One point load: kN per metre of slope width, acting at (x, y). Metres, degrees.
#pragma once

class CPntLoadInfo {
public:
    CPntLoadInfo() = default;
    CPntLoadInfo(const CPntLoadInfo&) = default;
    CPntLoadInfo& operator=(const CPntLoadInfo&) = default;
    virtual ~CPntLoadInfo() = default;

    double x = 0.0;        // point of application
    double y = 0.0;
    double load1 = 20.0;   // magnitude P
    double angle = 270.0;  // direction of the force, counter-clockwise from +x; 270 points down
    int color = 255;       // COLORREF carried with the load; the pictures are red whatever it holds
    int data = 1;          // placed flag: 0 = not placed on the surface, acts on no slice;
                           // only loads with 1 get arrows
};
