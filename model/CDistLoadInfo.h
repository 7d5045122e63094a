// One line (distributed) load between two points. Intensities kPa, metres, degrees.
#pragma once

class CDistLoadInfo {
public:
    CDistLoadInfo() = default;
    CDistLoadInfo(const CDistLoadInfo&) = default;
    CDistLoadInfo& operator=(const CDistLoadInfo&) = default;
    virtual ~CDistLoadInfo() = default;

    int i = 0;             // index carried with the load (stored as its key - 1); not computed with
    double x1 = 0.0;       // first end
    double y1 = 0.0;
    double load1 = 20.0;   // intensity q1 at the first end
    double x2 = 0.0;       // second end
    double y2 = 0.0;
    double load2 = 20.0;   // intensity q2 at the second end
    double angle = 270.0;  // direction, counter-clockwise from +x; 270 points down
    int color = 255;       // COLORREF carried with the load
    int data = 1;          // placed flag: only loads with data not 0 act on slices and get arrows
};
