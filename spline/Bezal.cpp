// The library's exports. Everything else in libBezal32.so is hidden.
#include "spline/Bezal.h"

#include <type_traits>

#include "spline/CBezalline.h"

// Compile-time check that both exports match the function types callers look them up as.
static_assert(std::is_convertible_v<decltype(&createSpline1), CreateSpline1Fn*>);
static_assert(std::is_convertible_v<decltype(&createSpline2), CreateSpline2Fn*>);

// The CBezalline pointer converts to IBezal; a refused input passes through as an empty pointer.
std::unique_ptr<IBezal> createSpline1(const std::vector<SplinePoint>& fitPoints) noexcept {
    return CBezalline::FromFitPoints(fitPoints);
}

std::unique_ptr<IBezal> createSpline2(const std::vector<SplinePoint>& ctrlPoints,
                                      const std::vector<double>& knots) noexcept {
    return CBezalline::FromControlPoints(ctrlPoints, knots);
}
