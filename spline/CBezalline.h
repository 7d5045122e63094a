// A cubic B-spline in the drawing plane, made from fit points or from control points and knots,
// and turned into a short polyline. Drawing units.
//
// Invariants of a usable object (what the factories return): at least 4 control points, a
// non-decreasing knot vector of exactly control points + 4 finite values. The curve's parameter
// range is [knot[3], knot[size - 4]]. An object is complete when made and never changes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "spline/Bezal.h"

class CBezalline final : public IBezal {
public:
    // Interpolates the fit points as given (no merging, no checks): builds the chord-length
    // knots and solves the control points. The control points stay empty when there are fewer
    // than 2 fit points or the system has no unique, finite solution.
    explicit CBezalline(std::vector<SplinePoint> fitPoints);
    // Takes control points and knots as they stand; no fit points.
    CBezalline(std::vector<SplinePoint> ctrlPoints, std::vector<double> knots);

    // The factories behind the library's exports: the input checks described in spline/Bezal.h,
    // then an object, or an empty pointer. They never throw.
    static std::unique_ptr<CBezalline> FromFitPoints(const std::vector<SplinePoint>& fitPoints) noexcept;
    static std::unique_ptr<CBezalline> FromControlPoints(const std::vector<SplinePoint>& ctrlPoints,
                                                         const std::vector<double>& knots) noexcept;

    // The samples thinned by simplifyPolyline; see spline/Bezal.h. Never throws (empty on
    // memory exhaustion).
    std::vector<SplinePoint> getPolyline(double tolerance) const override;

    // The curve sampled about one unit of length apart, from S(knot[3]) to S(knot[size - 4])
    // (both always there), at most min(kMaxSamples, SampleIntervals() + 1) points, each
    // parameter computed from its index. The curve is sampled with its knots moved so that its
    // parameter starts at 0, where a double resolves it finely whatever the knots: near 1e16 a
    // range of 4 holds three doubles. Empty when the object is not usable.
    std::vector<SplinePoint> samplePolyline() const;
    // The most intervals samplePolyline divides the curve into: one for each unit of the longest
    // the curve can be (its control polygon; through fit points, kBezalFitStretch times their
    // polygon), at least 1, at most kMaxSamples - 1.
    std::size_t SampleIntervals() const;

    // N(i, k, u) of the knot vector, k the order (degree + 1), by the Cox-de Boor recursion.
    // At or beyond the last knot, the end of the range belongs to the last non-empty span.
    double basisFunction(int i, int k, double u) const;
    // S(u) = sum of N(i, 4, u) * P_i. Only the (at most four) basis functions whose span holds u
    // are evaluated, from order 1 up in one table, by the recursion's own formula (the same
    // numbers as basisFunction); the others are exactly 0.
    SplinePoint curvePoint(double u) const;

    // Douglas-Peucker: appends the kept points of p[first..last] to `result`. A point is kept
    // where its distance from the chord of the range it falls in exceeds the tolerance; the
    // first of equally distant points divides a range. When p[first] and p[last] coincide the
    // distance is measured to that point. Keeps its own stack: no recursion. first < last.
    // The work is bounded by kThinningWorkPerSample distances per point: a range reached once
    // that is spent keeps all its points (the line then follows the points exactly, there).
    // Ranges that divide anywhere but right at their ends never spend it.
    static void simplifyPolyline(const std::vector<SplinePoint>& p, std::size_t first, std::size_t last,
                                 double tolerance, std::vector<SplinePoint>& result);

    const std::vector<SplinePoint>& FitPoints() const { return m_fitPoints; }
    const std::vector<SplinePoint>& ControlPoints() const { return m_ctrlPoints; }
    const std::vector<double>& Knots() const { return m_knots; }
    int Degree() const { return m_degree; }

    // Limits of the factories and of the sampling.
    static constexpr std::size_t kMaxFitPoints = kBezalMaxFitPoints;  // one row of the fit a point
    static constexpr std::size_t kMaxControlPoints = kBezalMaxControlPoints;
    static constexpr std::size_t kMaxSamples = kBezalMaxSamples;
    static constexpr double kMergeDistance = kBezalMergeDistance;  // closer fit points count as one
    static constexpr int kMaxOrder = 4;                            // a cubic
    // Distances the thinning may measure per point: 17 for ranges that always halve 100,000
    // samples, under 256 even for 1,000 fit points zigzagging over 10^6 units (nearly every
    // sample kept), and far fewer than the samples / 2 of ranges that divide next to their ends.
    static constexpr std::size_t kThinningWorkPerSample = 256;

private:
    // Chord-length knots from the fit points: 0 four times, the cumulative chord length at each
    // inner fit point, the total length four times. Fewer than 2 fit points: empty.
    void buildKnots();
    // Interpolation rows for the fit points, and one row at each end for a zero second
    // derivative; the banded system solved by a sparse LU, in time linear in the fit points.
    // False, with no control points, when two fit points share a parameter (the system is then
    // singular), an end row is not finite, the LU meets a zero pivot or the solution is not
    // finite.
    bool solveControlPoints();
    bool Usable() const;
    // curvePoint over the knot vector `t` (the object's, or the same moved).
    SplinePoint pointOn(const std::vector<double>& t, double u) const;

    std::vector<SplinePoint> m_fitPoints;   // empty for an object made from control points
    std::vector<SplinePoint> m_ctrlPoints;
    std::vector<double> m_knots;
    int m_degree = 3;
};
