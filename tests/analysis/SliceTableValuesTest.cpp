// The rules the window's slice table and the report share: the pore pressure is the water force
// over the slice's width.
#include "analysis/SliceTableValues.h"

#include <gtest/gtest.h>

namespace {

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
