// The spline library's interface: a cubic B-spline of a CAD drawing turned into a short polyline.
//
// libBezal32.so lies beside the program and is loaded for each spline; its two factories are
// found by their plain names:
//
//     Library lib = Library::LoadBeside(kBezalLibraryFile);
//     auto* create = lib.Function<CreateSpline1Fn>(kCreateSpline1Name);
//     std::vector<SplinePoint> points;
//     if (create) {
//         std::unique_ptr<IBezal> spline = create(fitPoints);
//         if (spline) points = spline->getPolyline(0.01);   // empty pointer: refused input
//     }                                                     // spline deleted here...
//     lib.Free();                                           // ...before its code goes
//
// Contract between the program and the library:
// - A std::vector and a std::unique_ptr cross the boundary, so both sides must come from this
//   one build (same compiler, same standard library, one shared runtime heap).
// - The object's code lives in the library: delete the object (reset the pointer) before the
//   library is freed. The vector from getPolyline is plain heap memory and may outlive it.
// - Nothing throws across the boundary: a factory answers refused input, and memory
//   exhaustion, with an empty pointer; getPolyline answers memory exhaustion with an empty
//   vector.
// - The library keeps no state between calls and starts no threads; one object is used by one
//   thread at a time. Coordinates are drawing units.
//
// createSpline1(fitPoints) interpolates the fit points by a cubic with chord-length knots and a
// zero second derivative at both ends; the curve passes through every fit point and starts and
// ends exactly at the first and the last. Consecutive fit points closer than 1e-9 count as one,
// the first of them.
// Empty pointer for: fewer than 2 points (after that merge), more than 1,000 points, a
// coordinate that is not finite, a total chord length that overflows, or a system that has no
// unique solution or whose solution is not finite.
//
// createSpline2(ctrlPoints, knots) takes a cubic's control points and knot vector as they
// stand. Empty pointer for: fewer than 4 or more than 10,000 control points, a knot count other
// than control points + 4, a decreasing knot, or a value that is not finite.
//
// IBezal::getPolyline(tolerance) samples the curve about one drawing unit apart, from the
// parameter of the curve's start to that of its end, both always included. A caller can count
// the samples before it calls: at most min(kBezalMaxSamples, ceil(L) + 1) for a curve of
// control points whose polygon is L long (no curve is longer than its control polygon), and for
// a curve through fit points whose polygon is P long, L = kBezalFitStretch * P (the fit runs
// along the polygon; a curve longer than that is sampled more coarsely, as is one longer than
// kBezalMaxSamples units). Where the knots lie does not matter: the curve is sampled as the same
// curve with its parameter starting at 0, so knots far from 0 (near 1e16 a double steps by 2)
// cost no more and look no different. The samples are thinned by Douglas-Peucker
// with the tolerance (drawing units; a negative one acts as 0), measuring at most 256 distances per
// sample: where a pathological curve would need more, the rest of its samples are kept as they
// are, so the call never takes more than a fraction of a second. Fewer than 3 samples come back
// as they are: the two ends of a curve shorter than one unit, the one point of a curve whose
// parameter range is empty.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The most samples getPolyline takes of one curve, and how many times the polygon of its fit
// points a curve through them is sampled as at most (see above).
inline constexpr std::size_t kBezalMaxSamples = 100000;
inline constexpr double kBezalFitStretch = 4.0;
// The most points the factories take (fit points after the merge), and the distance below which
// consecutive fit points merge.
inline constexpr std::size_t kBezalMaxFitPoints = 1000;
inline constexpr std::size_t kBezalMaxControlPoints = 10000;
inline constexpr double kBezalMergeDistance = 1e-9;

// A point of a spline: fit points, control points and the returned polyline.
struct SplinePoint {
    double x;
    double y;
};

// A spline made by one of the two factories. Slot 0 of the virtual table is the destructor,
// slot 1 getPolyline.
class IBezal {
public:
    virtual ~IBezal() = default;
    virtual std::vector<SplinePoint> getPolyline(double tolerance) const = 0;

protected:
    IBezal() = default;
    IBezal(const IBezal&) = default;
    IBezal& operator=(const IBezal&) = default;
};

using CreateSpline1Fn = std::unique_ptr<IBezal>(const std::vector<SplinePoint>& fitPoints);
using CreateSpline2Fn = std::unique_ptr<IBezal>(const std::vector<SplinePoint>& ctrlPoints,
                                                const std::vector<double>& knots);

inline constexpr char kBezalLibraryFile[] = "libBezal32.so";
inline constexpr char kCreateSpline1Name[] = "createSpline1";
inline constexpr char kCreateSpline2Name[] = "createSpline2";

// The library's two exports. C linkage keeps their names plain for the lookup by name; clang
// warns that a C++ class is returned under C linkage, which is safe here because both sides of
// the call are C++ from this one build (see above). The warning is silenced for these two
// declarations only.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
__attribute__((visibility("default"))) std::unique_ptr<IBezal> createSpline1(
    const std::vector<SplinePoint>& fitPoints) noexcept;
__attribute__((visibility("default"))) std::unique_ptr<IBezal> createSpline2(
    const std::vector<SplinePoint>& ctrlPoints, const std::vector<double>& knots) noexcept;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
