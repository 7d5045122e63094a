// The rules the window's slice table and the report share: a force that prints as zero is no
// force, and the pore pressure is the water force over the slice's width.
#include "analysis/SliceTableValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Zero is what "%.3f" prints as zero, read off the printed text: the cases straddle the rounding
// boundary on both sides of 0, and one is the boundary's own double (0.0005 lies a little above
// five ten-thousandths in binary, so it rounds up to "0.001").
TEST(SliceTableValues, NoForceIsAForceThatPrintsAsZero) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double force;
        bool none;
        double shown;
    };
    const Case cases[] = {
        {"exact zero", 0.0, true, 0.0},
        {"negative zero", -0.0, true, 0.0},
        {"rounding noise", 2.7e-13, true, 0.0},
        {"negative rounding noise, \"-0.000\"", -2.7e-13, true, 0.0},
        {"just under half a thousandth", 0.0004999, true, 0.0},
        {"just under it, negative", -0.0004999, true, 0.0},
        {"half a thousandth: \"0.001\"", 0.0005, false, 0.0005},
        {"negative: \"-0.001\"", -0.0005, false, -0.0005},
        {"a force", 12.5, false, 12.5},
        {"no number", std::nan(""), false, std::nan("")},
        {"infinite", -inf, false, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNoForce(c.force), c.none);
        const double shown = ShownForce(c.force);
        if (std::isnan(c.shown)) {
            EXPECT_TRUE(std::isnan(shown));
        } else {
            EXPECT_EQ(shown, c.shown);
            EXPECT_FALSE(std::signbit(shown) && shown == 0.0) << "a zero shown with its sign";
        }
    }
    // Other precisions by the same rule.
    EXPECT_TRUE(PrintsAsZero(-0.04, 1));
    EXPECT_FALSE(PrintsAsZero(0.05, 1));
    EXPECT_TRUE(PrintsAsZero(0.4, 0));
    EXPECT_FALSE(PrintsAsZero(-0.6, 0));
}

// A comma-decimal locale, as Qt may leave the process in, changes nothing.
TEST(SliceTableValues, LocaleChangesNothing) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates this locale";
    const bool tiny = IsNoForce(-1e-9);
    const bool small = IsNoForce(0.002);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(tiny);
    EXPECT_FALSE(small);
}

// U holds u × b: over the width the pressure itself (a 2 m slice under 1.5 m of water: 9.8 × 1.5),
// and 0 rather than an infinity for a slice of no width.
TEST(SliceTableValues, PorePressureIsTheForceOverTheWidth) {
    CSliceForceInfo f;
    f.b = 2.0;
    f.dl = 2.5;  // an inclined base: U / dl would give 0.8 of the pressure
    f.U = 9.8 * 1.5 * 2.0;
    EXPECT_DOUBLE_EQ(SlicePorePressure(f), 14.7);
    f.b = 0.0;
    EXPECT_EQ(SlicePorePressure(f), 0.0);
}

}  // namespace
