// Small fixtures for the spline tests: literal point lists and point comparisons.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "spline/Bezal.h"

// "0 0, 10 5, 20 0" -> three points.
inline std::vector<SplinePoint> Pts(const std::string& text) {
    // An empty text yields no points, and a trailing comma adds none, since getline then extracts
    // nothing and fails; blanks before a number are skipped by the >> reads.
    std::vector<SplinePoint> points;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::istringstream xy(item);
        // Value-initialised, so an item with a missing or unreadable number gives 0 for it rather
        // than an indeterminate value.
        SplinePoint p{};
        xy >> p.x >> p.y;
        points.push_back(p);
    }
    return points;
}

inline bool SamePoint(const SplinePoint& a, const SplinePoint& b) { return a.x == b.x && a.y == b.y; }

inline void ExpectNear(const SplinePoint& actual, const SplinePoint& expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(const std::vector<SplinePoint>& actual, const std::vector<SplinePoint>& expected,
                       double tolerance) {
    // On a size mismatch ASSERT_EQ returns from this function, so the loop never indexes past the
    // shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        ExpectNear(actual[i], expected[i], tolerance);
    }
}

inline void ExpectExactly(const SplinePoint& actual, const SplinePoint& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}
