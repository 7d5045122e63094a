// One anchor as picked: its head (first point) and a second point along it. The stream carries
// the head, the length and the direction, not the second point.
#pragma once

namespace harvil {

class CAnchorInfo {
public:
    CAnchorInfo() = default;
    CAnchorInfo(const CAnchorInfo&) = default;
    CAnchorInfo& operator=(const CAnchorInfo&) = default;
    virtual ~CAnchorInfo() = default;

    int valid = 0;        // 1 when the entry holds picked points, 0 when empty
    double x1 = 0.0;      // head
    double y1 = 0.0;
    double x2 = 0.0;      // second point
    double y2 = 0.0;
    double length = 0.0;  // distance from the head to the second point, drawing units
    double angle = 0.0;   // direction from the head to the second point: degrees anticlockwise
                          // from the x axis, 0 up to 360
};

}  // namespace harvil
