// The strip cut of a slice column against the small two-layer section with a lens: weights,
// water and strength worked by hand, the top of the column, and the slices it must leave to the
// guarded intersections (with what those make of them).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/CSlopeGeo.h"
#include "model/CStripSoil.h"
#include "tests/model/SlopeGeoTestSupport.h"

using namespace slopegeo_test;

namespace {

// Hand values of sections with coordinates below 25 m: the strip cut's sums are exact to a few
// units in the last place.
constexpr double kTol = 1e-11;
constexpr double kTop = Layered::kFrameTop + 1.0;  // the slice column's top

StripSoilResult Cut(const Layered& l, const CPntStr& p, const CPntStr& q, CSliceInfo& out,
                    bool centroid = false, double top = kTop) {
    std::vector<CSliceInfo> slices{SliceBetween(p, q)};
    const StripSoilResult r = l.geo.m_strips.CalcSliceSoil(0, p, q, top, centroid, l.soils, &slices);
    out = slices[0];
    return r;
}

}  // namespace

// Each row by hand from the layer depths in the column; the water table's mean height over a
// column is its height at the column's middle.
TEST(CStripSoil, ColumnsWorkedByHand) {
    struct Case {
        const char* name;
        bool water;
        CPntStr p, q;
        double top;
        double w, dry, wet, c, fi;
    };
    const Case cases[] = {
        // upper 2 x 5 = 10; lower between the base (y 3 -> 2) and y 5: 10 - 5 = 5
        {"dry, base in the lower layer", false, {4, 3}, {6, 2}, kTop, 10 * 18 + 5 * 19, 15, 0, 25, 30},
        // water at 7.5 mid-column: upper 5 above, 5 below; lower 5 below
        {"wet, base in the lower layer", true, {4, 3}, {6, 2}, kTop, 5 * 18 + 5 * 20 + 5 * 21, 5, 10, 20, 28},
        // lower 4 x 4 = 16, upper 4 x 5 less the lens 4, lens 4 (a hole of the upper layer)
        {"dry, column through the lens", false, {7, 1}, {11, 1}, kTop, 16 * 19 + 16 * 18 + 4 * 17, 36, 0, 25, 30},
        // base y = x + 1.6 crosses y 5 at x 3.4: lower ∫(3.4 - x) over 2..3.4 = 0.98, the rest
        // of the 10.8 m² column is upper
        {"dry, base crossing the layer boundary", false, {2, 3.6}, {4, 5.6}, kTop, 0.98 * 19 + 9.82 * 18, 10.8, 0, 25, 30},
        // a column top below the surface clamps: upper 2 x 3, lower 5
        {"dry, top at 8", false, {4, 3}, {6, 2}, 8, 6 * 18 + 5 * 19, 11, 0, 25, 30},
        // top 7 cuts the lens: lower 16, upper 4 x 2 less the lens's 2 below 7, lens 2
        {"dry, top at 7 through the lens", false, {7, 1}, {11, 1}, 7, 16 * 19 + 6 * 18 + 2 * 17, 24, 0, 25, 30},
        // the water table falls through the box at the base midpoint, so both pieces of the
        // upper layer reach it and the above-water one, first in piece order, gives the
        // strength; 0.05 m² lies between base and water left of the middle
        {"wet, base midpoint on the water table", true, {4, 7.5}, {6, 7.5}, kTop, 4.95 * 18 + 0.05 * 20, 4.95, 0.05, 10, 20},
        // all of both layers weighs, but no soil lies at the base
        {"wet, base below the section", true, {4, -0.3}, {6, -0.3}, kTop, 5 * 18 + 5 * 20 + 10 * 21, 5, 15, -1, -1},
    };
    const Layered dry(false), wet(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CSliceInfo s;
        ASSERT_EQ(Cut(k.water ? wet : dry, k.p, k.q, s, false, k.top), StripSoilResult::Done);
        EXPECT_NEAR(s.w, k.w, kTol);
        EXPECT_NEAR(s.dryArea, k.dry, kTol);
        EXPECT_NEAR(s.wetArea, k.wet, kTol);
        EXPECT_NEAR(s.u, k.wet * 9.8 / s.b, kTol);
        EXPECT_EQ(s.c, k.c);  // copied from the soil table
        EXPECT_EQ(s.fi, k.fi);
        EXPECT_EQ(s.LQhc, 0.0);  // no centroid asked for
    }
}

// A 2 x 5 rectangle (centroid y 7.5) over a 5 m² trapezoid between y 5 and the base falling from
// 3 to 2, whose first moment is ∫(25 - yb²)/2 dx = 56/3; the water table must not move it. A
// column that holds a hole: the lens's 4 m² take their moment (4 x 7) out of the upper layer's.
TEST(CStripSoil, CentroidOfTheColumnSoil) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "wet" : "dry");
        CSliceInfo s;
        ASSERT_EQ(Cut(Layered(water), {4, 3}, {6, 2}, s, true), StripSoilResult::Done);
        EXPECT_NEAR(s.LQhc, (10 * 7.5 + 56.0 / 3.0) / 15, kTol);
    }
    CSliceInfo s;
    ASSERT_EQ(Cut(Layered(false), {7, 1}, {11, 1}, s, true), StripSoilResult::Done);
    // lower 16 m² at 3; upper 20 m² at 7.5 with the lens as its hole, which the lens fills
    EXPECT_NEAR(s.LQhc, (16 * 3.0 + 20 * 7.5) / 36, kTol);
}

// Near the guarded path's tolerances the strip cut decides nothing and leaves the slice alone;
// where the guarded path surely fails for lack of soil, so does the strip cut. The guarded
// path's own answer is shown where it is what makes the strip cut step back.
TEST(CStripSoil, LeavesTheGuardedPathItsOwnDecisions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool water;
        CPntStr p, q;
        bool weightless;  // the upper soil has unit weight 0
        StripSoilResult want;
        CalReturnCode guarded;
    };
    const Case cases[] = {
        // the lens's side runs along the side of the box at the base midpoint
        {"base midpoint on the lens's side", false, {7, 7}, {9, 7}, false, StripSoilResult::Unsure, RET_OK},
        // the lower layer touches the column along its base only; the guarded retry against the
        // grown column counts a 2 x 1e-4 m strip of it
        {"base along the layer boundary", false, {2, 5}, {4, 5}, false, StripSoilResult::Unsure, RET_OK},
        // the exact cut is empty, but the guarded retry against the column grown by 1e-4 finds a
        // 5e-5 x 10 m sliver of the section and counts it
        {"column 5e-5 m beyond the section's side", false, {20.00005, 3}, {22, 3}, false, StripSoilResult::Unsure, RET_OK},
        {"1.2e-4 m² sliver under the surface", false, {4, 10 - 6e-5}, {6, 10 - 6e-5}, false, StripSoilResult::Unsure, RET_OK},
        {"8e-5 m² sliver under the surface", false, {4, 10 - 4e-5}, {6, 10 - 4e-5}, false, StripSoilResult::Unsure, RET_FAILED},
        {"base of no width", false, {5, 3}, {5, 3}, false, StripSoilResult::Unsure, RET_FAILED},
        {"base above the column top", false, {4, 12}, {6, 12}, false, StripSoilResult::Unsure, RET_FAILED},
        {"base point not a number", false, {nan, 3}, {6, 2}, false, StripSoilResult::Unsure, RET_FAILED},
        {"column above the ground", false, {4, 10.3}, {6, 10.3}, false, StripSoilResult::Failed, RET_FAILED},
        {"upper layer weighing nothing", false, {4, 6}, {6, 6}, true, StripSoilResult::Failed, RET_FAILED},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Layered l(k.water);
        if (k.weightless) l.soils[1].r = 0.0;
        const CStripSoil::Counts before = CStripSoil::ThreadCounts();
        CSliceInfo s;
        EXPECT_EQ(Cut(l, k.p, k.q, s), k.want);
        EXPECT_EQ(s.w, 0.0);  // unchanged
        EXPECT_EQ(s.dryArea, 0.0);
        EXPECT_EQ(s.c, -1.0);
        const CStripSoil::Counts after = CStripSoil::ThreadCounts();
        EXPECT_EQ(after.unsure - before.unsure, k.want == StripSoilResult::Unsure ? 1u : 0u);
        EXPECT_EQ(after.failed - before.failed, k.want == StripSoilResult::Failed ? 1u : 0u);
        EXPECT_EQ(after.done, before.done);
        CSliceInfo g;
        EXPECT_EQ(l.Slice(k.p, k.q, g), k.guarded);
    }
}

// Calls it cannot serve, and what it is prepared from.
TEST(CStripSoil, UnpreparedOrWrongCalls) {
    Layered l(true);
    ASSERT_TRUE(l.geo.m_strips.IsPrepared());  // BuildSoilPieces prepared it
    std::vector<CSliceInfo> one{SliceBetween({4, 3}, {6, 2})};
    const CPntStr p(4, 3), q(6, 2);
    EXPECT_EQ(l.geo.m_strips.CalcSliceSoil(0, p, q, kTop, false, l.soils, nullptr), StripSoilResult::Unsure);
    EXPECT_EQ(l.geo.m_strips.CalcSliceSoil(1, p, q, kTop, false, l.soils, &one), StripSoilResult::Unsure);
    EXPECT_EQ(l.geo.m_strips.CalcSliceSoil(-1, p, q, kTop, false, l.soils, &one), StripSoilResult::Unsure);

    // The switch sends every slice to the guarded path.
    l.geo.m_stripCut = false;
    EXPECT_EQ(l.geo.CutSliceSoil(0, p, q, kTop, false, l.soils, &one), StripSoilResult::Unsure);
    l.geo.m_stripCut = true;
    EXPECT_EQ(l.geo.CutSliceSoil(0, p, q, kTop, false, l.soils, &one), StripSoilResult::Done);

    // Pieces with a coordinate that is not finite prepare nothing.
    std::vector<CSoilGeoInfo> pieces = l.geo.m_pieces;
    boost::geometry::set<0>(pieces.back().geometry.front().outer()[1], std::numeric_limits<double>::infinity());
    CStripSoil broken;
    broken.Prepare(pieces);
    EXPECT_FALSE(broken.IsPrepared());
    EXPECT_EQ(broken.CalcSliceSoil(0, p, q, kTop, false, l.soils, &one), StripSoilResult::Unsure);

    l.geo.Clear();
    EXPECT_FALSE(l.geo.m_strips.IsPrepared());
}
