// The calculation-time polygon model against sections small enough to work by hand: slice
// weights, water and base strengths, the pieces cut by the water table, anchor bond, the split of
// a column at the water table, the area threshold and the grown-operand retry, broken input that
// must fail one call only, and many threads on one model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include "model/CSlopeGeo.h"
#include "model/EngineMath.h"
#include "tests/model/SlopeGeoTestSupport.h"

using namespace slopegeo_test;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Areas and weights here come from vertices the library computes where a sloping line crosses a
// boundary: exact up to a few units of the last place of numbers below 1000.
constexpr double kTol = 1e-9;

// Independent area of a ring: the shoelace sum, whatever its direction.
double RingArea(const Line& ring) {
    double twice = 0.0;
    for (size_t k = 0; k + 1 < ring.size(); ++k)
        twice += ring[k].x * ring[k + 1].y - ring[k + 1].x * ring[k].y;
    return std::fabs(twice) * 0.5;
}

double Area(const GeoMultiPolygon& mp) { return boost::geometry::area(mp); }

GeoPolygon Rect(double x0, double y0, double x1, double y1) {
    return ToGeoPolygon({CPntStr(x0, y0), CPntStr(x1, y0), CPntStr(x1, y1), CPntStr(x0, y1)});
}

}  // namespace

// Each row worked by hand from the layer depths in the column (the water table's mean height over
// a column is its height at the column's middle; the lens takes its 2 x 2 m out of the upper
// layer).
TEST(CSlopeGeo, SliceWeightWaterAndBaseStrengthByHand) {
    struct Case {
        const char* name;
        bool water;
        CPntStr p, q;
        double w, dry, wet, u, c, fi;
    };
    const Case cases[] = {
        // upper 2 x 5 = 10; lower between the base (y 3 -> 2) and y 5: 10 - 5 = 5
        {"dry, base in the lower layer", false, {4, 3}, {6, 2}, 10 * 18 + 5 * 19, 15, 0, 0, 25, 30},
        // water at 7.5 mid-column: upper 5 above, 5 below; lower 5 below; u = 10 x 9.8 / 2
        {"wet, base in the lower layer", true, {4, 3}, {6, 2}, 5 * 18 + 5 * 20 + 5 * 21,
         5, 10, 49, 20, 28},
        // lower 4 x 4 = 16, upper 4 x 5 - 4 = 16, lens 4
        {"dry, column through the lens", false, {7, 1}, {11, 1}, 16 * 19 + 16 * 18 + 4 * 17,
         36, 0, 0, 25, 30},
        // water from 7.3 to 6.9 over x 7..11: upper below water 8.4 less the lens's 2.2 below it
        {"wet, lens cut by the water table", true, {7, 1}, {11, 1},
         9.8 * 18 + 6.2 * 20 + 1.8 * 17 + 2.2 * 19.5 + 16 * 21, 11.6, 24.4, 24.4 * 9.8 / 4, 20, 28},
        // base from 6.5 to 5.5: upper 2 x 4 = 8
        {"dry, base in the upper layer", false, {2, 6.5}, {4, 5.5}, 8 * 18, 8, 0, 0, 10, 20},
        // water at 7.7 mid-column: 2 x 2.3 above, 2 x 1.7 below
        {"wet, base in the upper layer below water", true, {2, 6.5}, {4, 5.5}, 4.6 * 18 + 3.4 * 20,
         4.6, 3.4, 3.4 * 9.8 / 2, 8, 18},
        // base midpoint on the water table: the box above it reaches both pieces of the upper
        // layer, and the above-water one comes first; 0.05 m² lies between base and water left
        // of the middle, so 4.95 is above
        {"wet, base midpoint on the water table", true, {4, 7.5}, {6, 7.5}, 4.95 * 18 + 0.05 * 20,
         4.95, 0.05, 0.05 * 9.8 / 2, 10, 20},
        // base below the section: all of both layers weighs, but no soil at the base
        {"dry, base below the section", false, {4, -0.3}, {6, -0.3}, 10 * 18 + 10 * 19,
         20, 0, 0, -1, -1},
        {"wet, base below the section", true, {4, -0.3}, {6, -0.3}, 5 * 18 + 5 * 20 + 10 * 21,
         5, 15, 15 * 9.8 / 2, -1, -1},
    };
    const Layered dry(false), wet(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CSliceInfo s;
        ASSERT_EQ((k.water ? wet : dry).Slice(k.p, k.q, s), RET_OK);
        EXPECT_NEAR(s.w, k.w, kTol);
        EXPECT_NEAR(s.dryArea, k.dry, kTol);
        EXPECT_NEAR(s.wetArea, k.wet, kTol);
        EXPECT_NEAR(s.u, k.u, kTol);
        EXPECT_EQ(s.c, k.c);  // copied from the soil table, not computed
        EXPECT_EQ(s.fi, k.fi);
        EXPECT_EQ(s.LQhc, 0.0);  // no centroid asked for
    }
}

// The centroid of the column's soil: a 2 x 5 rectangle (centroid y 7.5) above a 5 m² trapezoid
// between y 5 and the base falling from 3 to 2, whose first moment is ∫(25 - yb²)/2 dx = 56/3.
// Cutting the soil at the water table must not move it.
TEST(CSlopeGeo, CentroidOfTheColumnSoil) {
    const double expected = (10 * 7.5 + 56.0 / 3.0) / 15;
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "wet" : "dry");
        CSliceInfo s;
        ASSERT_EQ(Layered(water).Slice({4, 3}, {6, 2}, s, true), RET_OK);
        EXPECT_NEAR(s.LQhc, expected, kTol);
    }
}

// Area and weight thresholds: a column must hold 1e-4 m² of a piece, and its soil must weigh 1e-5.
// A failed call leaves the slice as it was.
TEST(CSlopeGeo, SliceWithTooLittleSoilFails) {
    struct Case {
        const char* name;
        double baseY;       // flat base from x 4 to 6
        bool weightless;    // the upper soil has unit weight 0
        CalReturnCode rc;
        double w;
    };
    const Case cases[] = {
        {"column above the ground", 10.2, false, RET_FAILED, 0},
        {"2 m x 4e-5 m sliver under the surface: 8e-5 m²", 10 - 4e-5, false, RET_FAILED, 0},
        {"2 m x 6e-5 m sliver: 1.2e-4 m² counts", 10 - 6e-5, false, RET_OK, 1.2e-4 * 18},
        {"upper layer only, weighing nothing", 6, true, RET_FAILED, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Layered dry(false);
        if (k.weightless) dry.soils[1].r = 0.0;
        CSliceInfo s;
        EXPECT_EQ(dry.Slice({4, k.baseY}, {6, k.baseY}, s), k.rc);
        EXPECT_NEAR(s.w, k.w, 1e-12);  // 2.16e-3 from a sliver whose corners are exact
        if (k.rc != RET_OK) {
            EXPECT_EQ(s.c, -1.0);
            EXPECT_EQ(s.dryArea, 0.0);
        }
    }
}

// A column the polygon library cannot take ends that call only: the next slice on the same model
// and thread is computed as before. Calls that cannot be made at all fail too.
TEST(CSlopeGeo, BrokenColumnFailsThatCallOnly) {
    const Layered wet(true);
    CSliceInfo good;
    ASSERT_EQ(wet.Slice({4, 3}, {6, 2}, good), RET_OK);

    struct Case {
        const char* name;
        double x;  // x of the column's lower left corner
    };
    const Case cases[] = {{"infinite", kInf}, {"1e20", 1e20}, {"-1e20", -1e20}, {"NaN", kNaN}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Line column = Column({4, 3}, {6, 2}, Layered::kFrameTop);
        column[1].x = k.x;
        std::vector<CSliceInfo> slices{SliceBetween({4, 3}, {6, 2})};
        EXPECT_EQ(wet.geo.CalcSliceSoil(0, column, true, wet.soils, &slices), RET_FAILED);
        EXPECT_EQ(slices[0].w, 0.0);
        EXPECT_EQ(slices[0].c, -1.0);
        CSliceInfo again;
        ASSERT_EQ(wet.Slice({4, 3}, {6, 2}, again), RET_OK);
        EXPECT_EQ(again.w, good.w);
        EXPECT_EQ(again.wetArea, good.wetArea);
    }

    const Line column = Column({4, 3}, {6, 2}, Layered::kFrameTop);
    std::vector<CSliceInfo> one{SliceBetween({4, 3}, {6, 2})};
    EXPECT_EQ(wet.geo.CalcSliceSoil(0, column, false, wet.soils, nullptr), RET_FAILED);
    EXPECT_EQ(wet.geo.CalcSliceSoil(-1, column, false, wet.soils, &one), RET_FAILED);
    EXPECT_EQ(wet.geo.CalcSliceSoil(1, column, false, wet.soils, &one), RET_FAILED);
    const Line twoPoints(column.begin(), column.begin() + 2);
    EXPECT_EQ(wet.geo.CalcSliceSoil(0, twoPoints, false, wet.soils, &one), RET_FAILED);
    CSlopeGeo empty;
    EXPECT_EQ(empty.CalcSliceSoil(0, column, false, wet.soils, &one), RET_FAILED);
    EXPECT_EQ(one[0].w, 0.0);
}

// The outlines as the calculation frame passes them: the frame is split along the water table into
// two regions that fill it without overlap; without a water table the frame is all above water.
TEST(CSlopeGeo, RegionsFromTheFrameOutlines) {
    const Line body = Closed({CPntStr(0, 0), CPntStr(20, 0), CPntStr(20, 10), CPntStr(0, 10)});
    const Line water{CPntStr(0, 8), CPntStr(20, 6)};
    CSlopeGeo geo;

    FrameOutlines f = MakeFrameOutlines(0, 20, -0.5, 10.5, water);
    ASSERT_TRUE(geo.BuildRegions(body, f.above, f.below));
    EXPECT_NEAR(boost::geometry::area(geo.m_body), 200, kTol);
    EXPECT_NEAR(boost::geometry::area(geo.m_aboveWater), 20 * 10.5 - 140, kTol);  // ∫ water = 140
    EXPECT_NEAR(boost::geometry::area(geo.m_belowWater), 140 + 20 * 0.5, kTol);
    for (const GeoPolygon* p : {&geo.m_body, &geo.m_aboveWater, &geo.m_belowWater})
        EXPECT_TRUE(boost::geometry::is_valid(*p));
    EXPECT_FALSE(boost::geometry::overlaps(geo.m_aboveWater, geo.m_belowWater));

    geo.Clear();
    f = MakeFrameOutlines(0, 20, -0.5, 10.5, {});
    ASSERT_TRUE(geo.BuildRegions(body, f.above, f.below));
    EXPECT_NEAR(boost::geometry::area(geo.m_aboveWater), 20 * 11, kTol);
    EXPECT_TRUE(geo.m_belowWater.outer().empty());

    // An outline below 3 points leaves its polygon as it was; one that is not finite empties it
    // and refuses the build.
    ASSERT_TRUE(geo.BuildRegions(Line{CPntStr(0, 0), CPntStr(1, 1)}, {}, {}));
    EXPECT_NEAR(boost::geometry::area(geo.m_body), 200, kTol);
    Line broken = body;
    broken[2].y = kNaN;
    EXPECT_FALSE(geo.BuildRegions(broken, f.above, {}));
    EXPECT_TRUE(geo.m_body.outer().empty());
    EXPECT_NEAR(boost::geometry::area(geo.m_aboveWater), 20 * 11, kTol);

    geo.Clear();
    EXPECT_TRUE(geo.m_aboveWater.outer().empty());
}

// Pieces in soil-key order, above before below; the lens is a hole of the upper layer.
TEST(CSlopeGeo, SoilPiecesWithAndWithoutWater) {
    struct Piece {
        int idSoil;
        bool below;
        double area;
    };
    struct Case {
        const char* name;
        bool water;
        std::vector<Piece> pieces;
    };
    // Water from 8 to 6: 60 m² of the upper layer above it, of which the lens holds 1.8.
    const Case cases[] = {
        {"no water table: one piece per region", false,
         {{1, false, 96}, {2, false, 100}, {3, false, 4}}},
        {"water table: the lower layer lies wholly below", true,
         {{1, false, 58.2}, {1, true, 37.8}, {2, true, 100}, {3, false, 1.8}, {3, true, 2.2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Layered section(k.water);
        const std::vector<CSoilGeoInfo>& got = section.geo.m_pieces;
        ASSERT_EQ(got.size(), k.pieces.size());
        for (size_t n = 0; n < got.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(got[n].pieceId, int(n));
            EXPECT_EQ(got[n].idSoil, k.pieces[n].idSoil);
            EXPECT_EQ(got[n].belowWater, k.pieces[n].below);
            EXPECT_NEAR(Area(got[n].geometry), k.pieces[n].area, kTol);
        }
        EXPECT_EQ(section.geo.m_soilRegions.size(), 3u);
    }
}

// A region that dips below the water table by less than 1e-4 m² gets no below-water piece.
TEST(CSlopeGeo, WaterSliverBelowTheAreaThresholdMakesNoPiece) {
    struct Case {
        const char* name;
        double rise;  // water level above the layer boundary at y 5, over the 20 m width
        std::vector<std::pair<int, bool>> pieces;
    };
    const Case cases[] = {
        {"8e-5 m² below water", 4e-6, {{1, false}, {2, true}, {3, false}}},
        {"1.2e-4 m² below water", 6e-6, {{1, false}, {1, true}, {2, true}, {3, false}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Line body = Closed({CPntStr(0, 0), CPntStr(20, 0), CPntStr(20, 10), CPntStr(0, 10)});
        const FrameOutlines f =
            MakeFrameOutlines(0, 20, -0.5, 10.5, {CPntStr(0, 5 + k.rise), CPntStr(20, 5 + k.rise)});
        CSlopeGeo geo;
        ASSERT_TRUE(geo.BuildRegions(body, f.above, f.below));
        ASSERT_TRUE(geo.BuildSoilPieces(Layered::Regions()));
        ASSERT_EQ(geo.m_pieces.size(), k.pieces.size());
        for (size_t n = 0; n < k.pieces.size(); ++n) {
            EXPECT_EQ(geo.m_pieces[n].idSoil, k.pieces[n].first);
            EXPECT_EQ(geo.m_pieces[n].belowWater, k.pieces[n].second);
        }
    }
}

// Region lists that are not what the builder makes: a shared id, short outlines, unknown holes,
// and coordinates the library cannot take.
TEST(CSlopeGeo, SoilPiecesFromOddRegionLists) {
    const Line square2 = Closed({CPntStr(0, 0), CPntStr(2, 0), CPntStr(2, 2), CPntStr(0, 2)});
    const Line square3 = Closed({CPntStr(10, 0), CPntStr(13, 0), CPntStr(13, 3), CPntStr(10, 3)});
    CSlopeGeo geo;

    // Both regions of id 5 take the first one's outline, each with its own soil.
    ASSERT_TRUE(geo.BuildSoilPieces({Region(5, 1, square2), Region(5, 2, square3)}));
    ASSERT_EQ(geo.m_pieces.size(), 2u);
    EXPECT_EQ(geo.m_pieces[0].idSoil, 1);
    EXPECT_EQ(geo.m_pieces[1].idSoil, 2);
    EXPECT_NEAR(Area(geo.m_pieces[1].geometry), 4, kTol);

    // A two-point region is left out; a hole that is not in the list or has two points is skipped.
    ASSERT_TRUE(geo.BuildSoilPieces(
        {Region(0, 1, square3, {1, 7}), Region(1, 2, {CPntStr(11, 1), CPntStr(12, 2)})}));
    ASSERT_EQ(geo.m_pieces.size(), 1u);
    EXPECT_NEAR(Area(geo.m_pieces[0].geometry), 9, kTol);
    EXPECT_EQ(geo.m_soilRegions.size(), 1u);

    // Nothing usable, or a ring (outline or hole) that is not finite: no pieces, no soil regions.
    Line broken = square2;
    broken[1].x = kInf;
    Line nanHole = Closed({CPntStr(11, 1), CPntStr(12, 1), CPntStr(12, kNaN)});
    const std::vector<std::vector<CPolygonInfo>> refused{
        {},
        {Region(0, 1, {CPntStr(0, 0), CPntStr(1, 1)})},
        {Region(0, 1, square3), Region(1, 2, broken)},
        {Region(0, 1, square3, {1}), Region(1, 2, nanHole)},
    };
    for (size_t n = 0; n < refused.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(geo.BuildSoilPieces(refused[n]));
        EXPECT_TRUE(geo.m_pieces.empty());
        EXPECT_TRUE(geo.m_soilRegions.empty());
    }
}

// The guarded intersection: an exact result that is not the whole grown operand stands; one that
// is the whole operand is recomputed against the operand grown by 2e-4 (its area then exceeds the
// exact one by the perimeter x 2e-4 and at most π (2e-4)² at the rounded corners); slivers below
// 1e-4 m² and empty results are none.
TEST(CSlopeGeo, GuardedIntersection) {
    const CSlopeGeo geo;
    GeoMultiPolygon out;
    struct Case {
        const char* name;
        GeoPolygon a, b;
        bool ok;
        double lo, hi;  // bounds of the result's area
    };
    const double corners = kPi * 2e-4 * 2e-4;
    const Case cases[] = {
        {"partial overlap stands", Rect(0, 0, 2, 2), Rect(1, 0, 3, 2), true, 2, 2},
        {"a within b: a grown by 2e-4", Rect(1, 1, 2, 2), Rect(0, 0, 10, 10), true, 1 + 4 * 2e-4,
         1 + 4 * 2e-4 + corners},
        {"5e-5 m² sliver", Rect(0, 0, 1, 1), Rect(0.99995, 0, 2, 1), false, 0, 0},
        {"apart", Rect(0, 0, 1, 1), Rect(5, 5, 6, 6), false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(geo.IntersectPolygons(k.a, k.b, &out), k.ok);
        if (k.ok) {
            EXPECT_GE(Area(out), k.lo - kTol);
            EXPECT_LE(Area(out), k.hi + kTol);
        }
    }

    // A column lying wholly inside a piece: the column grown by 2e-4.
    const GeoPolygon column = Rect(0, 0, 2, 2);
    GeoMultiPolygon grown;
    boost::geometry::buffer(column, grown,
                            boost::geometry::strategy::buffer::distance_symmetric<double>(1e-4),
                            boost::geometry::strategy::buffer::side_straight(),
                            boost::geometry::strategy::buffer::join_round(8),
                            boost::geometry::strategy::buffer::end_round(8),
                            boost::geometry::strategy::buffer::point_circle(8));
    ASSERT_TRUE(geo.IntersectWithSlice(4, column, grown, Rect(-5, -5, 5, 5), &out));
    EXPECT_GE(Area(out), 4 + 8 * 2e-4 - kTol);
    EXPECT_LE(Area(out), 4 + 8 * 2e-4 + corners + kTol);
    // A column half in the piece: the exact half.
    ASSERT_TRUE(geo.IntersectWithSlice(4, column, grown, Rect(1, -5, 5, 5), &out));
    EXPECT_NEAR(Area(out), 2, kTol);
}

// Bond: frbk x length x D x π per soil along the segment from m to e. The upper layer's frbk is 60,
// the lower's 100, the lens's 40; D = 0.1.
TEST(CSlopeGeo, AnchorBondAlongTheBondedSegment) {
    struct Case {
        const char* name;
        CPntStr m, e;
        double bondPerPiD;  // sum of frbk x length
    };
    const Case cases[] = {
        {"diagonal through both layers, 5 m in each", {2, 8}, {10, 2}, 60 * 5 + 100 * 5},
        {"through the lens, upper layer on both sides", {7, 7}, {11, 7}, 60 * 2 + 40 * 2},
        {"tip 5e-6 m into the lower layer adds nothing", {3, 8}, {3, 5 - 5e-6}, 60 * 3},
        {"tip 2e-5 m into the lower layer", {3, 8}, {3, 5 - 2e-5}, 60 * 3 + 100 * 2e-5},
        {"outside the section", {2, 12}, {5, 11}, 0},
        // A tip far outside is no fault: only the part inside the soils counts.
        {"tip 1e20 m below, the segment runs down x = 2", {2, 8}, {2, -1e20}, 60 * 3 + 100 * 5},
    };
    const Layered dry(false);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<CAnchorResultInfo> anchors(1);
        anchors[0].m = k.m;
        anchors[0].e = k.e;
        anchors[0].D = 0.1;
        dry.geo.CalcAnchorBond(dry.soils, &anchors);
        EXPECT_NEAR(anchors[0].BC, k.bondPerPiD * 0.1 * kPi, 1e-9);  // lengths from exact crossings
    }
}

// BC is added to, a missing soil key reads as the default soil (frbk 50), and an anchor the
// library cannot take keeps its BC without stopping the others.
TEST(CSlopeGeo, AnchorBondAddsAndSkipsBrokenAnchors) {
    Layered dry(false);
    dry.soils.erase(1);
    // Ends the library answers wrongly (a 1e20 m segment all "inside" the upper layer) or not at
    // all, between two sound anchors.
    std::vector<CAnchorResultInfo> anchors(6);
    const CPntStr ends[][2] = {{{2, 8}, {10, 2}},    {{kNaN, 8}, {10, 2}}, {{2, 8}, {kInf, 2}},
                               {{2, 8}, {1e20, 2}},  {{2, 1e20}, {10, 2}}, {{7, 7}, {11, 7}}};
    for (size_t n = 0; n < anchors.size(); ++n) {
        anchors[n].m = ends[n][0];
        anchors[n].e = ends[n][1];
        anchors[n].D = 0.1;
        anchors[n].BC = 7.0;
    }
    dry.geo.CalcAnchorBond(dry.soils, &anchors);
    EXPECT_NEAR(anchors[0].BC, 7 + (50 * 5 + 100 * 5) * 0.1 * kPi, 1e-9);
    EXPECT_EQ(anchors[1].BC, 7.0);
    EXPECT_EQ(anchors[2].BC, 7.0);
    EXPECT_EQ(anchors[3].BC, 7.0);
    EXPECT_EQ(anchors[4].BC, 7.0);
    EXPECT_NEAR(anchors[5].BC, 7 + (50 * 2 + 40 * 2) * 0.1 * kPi, 1e-9);
    dry.geo.CalcAnchorBond(dry.soils, nullptr);
}

// The column's parts inside the body, above and below the water table, as closed rings of points
// with id -1 under the caller's key.
TEST(CSlopeGeo, SplitColumnsByWater) {
    using Parts = std::multimap<int, Line>;
    const Line column = Column({4, 3}, {6, 2}, Layered::kFrameTop);
    const auto check = [](const Parts& parts, int key, double area) {
        ASSERT_EQ(parts.count(key), 1u);
        const Line& ring = parts.find(key)->second;
        EXPECT_NEAR(RingArea(ring), area, kTol);
        ASSERT_GE(ring.size(), 4u);
        EXPECT_EQ(ring.front().x, ring.back().x);
        EXPECT_EQ(ring.front().y, ring.back().y);
        for (const CPntStr& p : ring) EXPECT_EQ(p.id, -1);
    };

    const Layered wet(true);
    Parts above, below;
    wet.geo.SplitByWater(3, column, &above, &below);
    wet.geo.SplitByWater(4, Column({6, 2}, {8, 1.5}, Layered::kFrameTop), &above, &below);
    check(above, 3, 2 * (10 - 7.5));  // water at 7.5 mid-column; the body ends at 10
    check(below, 3, 2 * (7.5 - 2.5));
    check(above, 4, 2 * (10 - 7.3));
    check(below, 4, 2 * (7.3 - 1.75));

    const Layered dry(false);
    Parts dryAbove, dryBelow;
    dry.geo.SplitByWater(0, column, &dryAbove, &dryBelow);
    check(dryAbove, 0, 2 * (10 - 2.5));
    EXPECT_TRUE(dryBelow.empty());

    // A broken column adds nothing; a missing map is skipped.
    Line broken = column;
    broken[2].y = kNaN;
    wet.geo.SplitByWater(5, broken, &above, &below);
    broken[2].y = 1e20;
    wet.geo.SplitByWater(6, broken, &above, &below);
    EXPECT_EQ(above.size(), 2u);
    EXPECT_EQ(below.size(), 2u);
    Parts onlyBelow;
    wet.geo.SplitByWater(7, column, nullptr, &onlyBelow);
    check(onlyBelow, 7, 10);
}

// Eight threads computing the same circle's slices on one model give the serial result exactly.
TEST(CSlopeGeo, ConcurrentSlicesMatchSerial) {
    ThreeLayerSection t;
    ASSERT_TRUE(MakeThreeLayerSection(t));
    std::vector<CSliceInfo> serial = t.slices;
    for (size_t k = 0; k < serial.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(t.geo.CalcSliceSoil(int(k), t.columns[k], true, t.soils, &serial), RET_OK);
        EXPECT_GT(serial[k].c, 0.0);
    }

    constexpr int kThreads = 8, kRounds = 20;
    std::vector<std::vector<CSliceInfo>> results(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n) {
        threads.emplace_back([&t, &results, &failures, n] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<CSliceInfo> slices = t.slices;
                // Each thread walks the slices from its own starting slice.
                for (size_t j = 0; j < slices.size(); ++j) {
                    const size_t k = (j + size_t(n) * 7) % slices.size();
                    if (t.geo.CalcSliceSoil(int(k), t.columns[k], true, t.soils, &slices) != RET_OK)
                        ++failures[n];
                }
                results[n] = slices;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int n = 0; n < kThreads; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(failures[n], 0);
        ASSERT_EQ(results[n].size(), serial.size());
        for (size_t k = 0; k < serial.size(); ++k) {
            EXPECT_EQ(results[n][k].w, serial[k].w);
            EXPECT_EQ(results[n][k].dryArea, serial[k].dryArea);
            EXPECT_EQ(results[n][k].wetArea, serial[k].wetArea);
            EXPECT_EQ(results[n][k].u, serial[k].u);
            EXPECT_EQ(results[n][k].c, serial[k].c);
            EXPECT_EQ(results[n][k].fi, serial[k].fi);
            EXPECT_EQ(results[n][k].LQhc, serial[k].LQhc);
        }
    }
}
