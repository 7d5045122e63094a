// The segment counts a pick asks for before it samples a curve into points, one for each kind of
// curve. They live as long as the module and are shared by all drawings: each is the default of
// its prompt and changes only with the user's answer, clamped into kMinSegments … kMaxSegments.
#pragma once

namespace harvil {

struct SegmentCounts {
    static constexpr int kInitial = 10;
    static constexpr int kMinSegments = 5;
    static constexpr int kMaxSegments = 200;

    int polyline2d = kInitial;  // fitted 2D polylines
    int polyline3d = kInitial;  // fitted 3D polylines
    int spline = kInitial;
    int arc = kInitial;         // an arc taken as the polyline slip surface
};

// The module's counts.
SegmentCounts& PickSegmentCounts();

}  // namespace harvil
