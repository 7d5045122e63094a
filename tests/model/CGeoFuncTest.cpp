#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/CGeoFunc.h"
#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"
#include "model/GeoTypes.h"
#include "tests/model/ModelTestSupport.h"

namespace {

namespace bg = boost::geometry;
const Line kSquare = Pts("0 0, 10 0, 10 10, 0 10");  // counter-clockwise, open
// A U: the notch 3 < x < 7, y > 3 is outside.
const Line kU = Pts("0 0, 10 0, 10 10, 7 10, 7 3, 3 3, 3 10, 0 10");
const Line kInfSquare = Pts("0 0, 0 10, inf 10, 10 0");  // one vertex at x = +infinity
const Line kNanSquare = Pts("0 0, 0 10, nan 10, 10 0");
// Finite, but far beyond what the library's integer rescaling of 64 bits can hold.
const Line kHugeSquare = Pts("-1e20 -1e20, 1e20 -1e20, 1e20 1e20, -1e20 1e20");

TEST(CGeoFunc, ContainsIsWithinWithTouchingBoundaries) {
    struct Case { const char* name; Line outer, inner; bool expected; };
    const Case cases[] = {
        {"an outline contains itself", kSquare, kSquare, true},
        {"itself, clockwise and closed", kSquare, Pts("0 0, 0 10, 10 10, 10 0, 0 0"), true},
        {"inner shares an edge from inside", kSquare, Pts("0 0, 5 0, 5 5, 0 5"), true},
        {"inner touches one corner from inside", kSquare, Pts("0 0, 5 1, 1 5"), true},
        {"inner strictly inside", kSquare, Pts("2 2, 4 2, 4 4, 2 4"), true},
        {"inner with a repeated vertex", kSquare, Pts("2 2, 4 2, 4 2, 4 4, 2 4"), true},
        {"inner inside the arm of a U", kU, Pts("0 0, 3 0, 3 10, 0 10"), true},
        {"inner crosses the outer boundary", kSquare, Pts("5 5, 15 5, 15 8, 5 8"), false},
        {"inner bridges the notch of a U", kU, Pts("1 5, 9 5, 9 6, 1 6"), false},
        {"inner fills the notch of a U (edges touch)", kU, Pts("3 3, 7 3, 7 10, 3 10"), false},
        {"outer is the smaller one", Pts("2 2, 4 2, 4 4, 2 4"), kSquare, false},
        {"edges touch from outside", kSquare, Pts("10 0, 20 0, 20 10, 10 10"), false},
        {"apart", kSquare, Pts("20 0, 30 0, 30 10"), false},
        {"outer of one point", Pts("0 0"), Pts("0 0"), false},
        {"inner of one point", kSquare, Pts("5 5"), false},
        {"empty outer", Line{}, kSquare, false},
        {"empty inner", kSquare, Line{}, false},
        {"infinite coordinate in the inner", kSquare, kInfSquare, false},
        {"infinite coordinate in the outer", kInfSquare, Pts("1 1, 2 1, 2 2"), false},
        {"NaN coordinate in the inner", kSquare, kNanSquare, false},
        {"outer of 1e20 around a small square", kHugeSquare, kSquare, false},
    };
    const CGeoFunc geo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool got = !c.expected;
        EXPECT_NO_THROW(got = geo.Contains(c.outer, c.inner));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(CGeoFunc, IsPointInPolygonCountsTheBoundaryAndA1e8Band) {
    struct Case { const char* name; Line polygon; CPntStr p; bool expected; };
    const Case cases[] = {
        {"inside", kSquare, {5, 5}, true},
        {"a vertex", kSquare, {10, 10}, true},
        {"on an edge", kSquare, {10, 5}, true},
        {"1e-9 outside an edge", kSquare, {10 + 1e-9, 5}, true},
        {"1e-9 outside a corner diagonally", kSquare, {-1e-9, -1e-9}, true},
        {"1e-6 outside an edge", kSquare, {10 + 1e-6, 5}, false},
        {"far outside", kSquare, {50, 5}, false},
        {"clockwise closed outline", Pts("0 0, 0 10, 10 10, 10 0, 0 0"), {5, 5}, true},
        {"in the notch of a U", kU, {5, 8}, false},
        {"below the notch of a U", kU, {5, 2}, true},
        {"outline of one point", Pts("5 5"), {5, 5}, false},
        {"empty outline", Line{}, {0, 0}, false},
        {"infinite point", kSquare, {std::strtod("inf", nullptr), 5}, false},
        {"NaN point", kSquare, {std::strtod("nan", nullptr), 5}, false},
        {"outline with an infinite vertex, point far away", kInfSquare, {-50, 5}, false},
        {"outline with a NaN vertex, point far away", kNanSquare, {-50, 5}, false},
    };
    const CGeoFunc geo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool got = !c.expected;
        EXPECT_NO_THROW(got = geo.IsPointInPolygon(c.polygon, c.p));
        EXPECT_EQ(got, c.expected);
    }
}

// The outlines above on which the library itself fails: it throws (an infinite coordinate, or
// finite coordinates that overflow its integer rescaling) or answers nonsense (a point far left of
// an outline with an infinite or NaN vertex is "in" it). The operations answer "no" instead, and
// nothing escapes them.
TEST(CGeoFunc, LibraryFailuresBecomeNo) {
    using Within = bg::de9im::static_mask<'T', '*', 'F', '*', '*', 'F', '*', '*', '*'>;
    const GeoPolygon square = ToGeoPolygon(kSquare);
    const GeoPolygon infinite = ToGeoPolygon(kInfSquare);
    const GeoPolygon huge = ToGeoPolygon(kHugeSquare);
    GeoMultiPolygon out;
    EXPECT_THROW(bg::relate(infinite, square, Within()), std::exception);
    EXPECT_THROW(bg::relate(square, huge, Within()), std::exception);
    EXPECT_THROW(bg::intersection(square, infinite, out), std::exception);
    EXPECT_THROW(bg::intersection(huge, square, out), std::exception);
    const GeoPoint far(-50, 5);
    EXPECT_FALSE(bg::disjoint(infinite, GeoBox(far, far)));
    EXPECT_FALSE(bg::disjoint(ToGeoPolygon(kNanSquare), GeoBox(far, far)));

    // The huge outline passes the finiteness check, so this "no" comes from the caught throw:
    // geometrically the square does lie within it.
    const CGeoFunc geo;
    EXPECT_FALSE(geo.Contains(kHugeSquare, kSquare));
    EXPECT_FALSE(geo.Contains(kSquare, kInfSquare));
    EXPECT_FALSE(geo.Contains(kSquare, kNanSquare));
    EXPECT_FALSE(geo.IsPointInPolygon(kInfSquare, {-50, 5}));
    EXPECT_FALSE(geo.IsPointInPolygon(kNanSquare, {-50, 5}));
}

TEST(CGeoFunc, GetAreaIsPositiveWhateverTheOrder) {
    struct Case { const char* name; Line outline; double expected; };
    // Shoelace sums of small integers are exact in doubles: compared exactly.
    const Case cases[] = {
        {"unit square counter-clockwise", Pts("0 0, 1 0, 1 1, 0 1"), 1},
        {"unit square clockwise", Pts("0 0, 0 1, 1 1, 1 0"), 1},
        {"unit square counter-clockwise, closed", Pts("0 0, 1 0, 1 1, 0 1, 0 0"), 1},
        {"unit square clockwise, closed", Pts("0 0, 0 1, 1 1, 1 0, 0 0"), 1},
        {"with a repeated vertex", Pts("0 0, 1 0, 1 0, 1 1, 0 1"), 1},
        {"3-4-5 triangle", Pts("0 0, 4 0, 0 3"), 6},
        {"U: 100 less the 4 x 7 notch", kU, 72},
        {"empty", Line{}, 0},
        {"one point", Pts("3 4"), 0},
        {"two points", Pts("0 0, 1 1"), 0},
        {"infinite coordinate", kInfSquare, 0},
        {"NaN coordinate", kNanSquare, 0},
        {"area beyond the largest double", Pts("0 0, 1e200 0, 1e200 1e200, 0 1e200"), 0},
    };
    const CGeoFunc geo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geo.GetArea(c.outline), c.expected);
    }
}

std::vector<int> Soils(const std::vector<CPolygonInfo>& list) {
    std::vector<int> soils;
    for (const CPolygonInfo& r : list) soils.push_back(r.idSoil);
    return soils;
}

TEST(CGeoFunc, AssignSoilByOverlapTakesTheFirstSourceAbove0_1) {
    const Line unit = Pts("0 0, 1 0, 1 1, 0 1");
    struct Case {
        const char* name;
        std::vector<CPolygonInfo> target, source;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"full overlap", {Region(1, -1, kSquare)}, {Region(5, 3, kSquare)}, {3}},
        {"edges touch only", {Region(1, -1, kSquare)},
         {Region(5, 3, Pts("10 0, 20 0, 20 10, 10 10"))}, {-1}},
        // 0.1 x 1 strip: the intersection's corners are input coordinates, its area the double
        // 0.1 itself, which is not more than 0.1.
        {"overlap of exactly 0.1", {Region(1, -1, unit)},
         {Region(5, 3, Pts("-1 0, 0.1 0, 0.1 1, -1 1"))}, {-1}},
        {"overlap of 0.11", {Region(1, -1, unit)},
         {Region(5, 3, Pts("-1 0, 0.11 0, 0.11 1, -1 1"))}, {3}},
        {"a soil already set is kept", {Region(1, 4, kSquare)}, {Region(5, 6, kSquare)}, {4}},
        {"first overlapping source decides",
         {Region(1, -1, kSquare)}, {Region(5, 6, kSquare), Region(6, 7, kSquare)}, {6}},
        {"a sliver source does not count, the next one decides",
         {Region(1, -1, kSquare)},
         {Region(5, 6, Pts("-1 0, 0.005 0, 0.005 10, -1 10")), Region(6, 7, kSquare)}, {7}},
        {"target wholly in a source hole takes the hole's soil",
         {Region(9, -1, Pts("4.5 4.5, 5.5 4.5, 5.5 5.5, 4.5 5.5")), Region(10, -1, Pts("0 0, 2 0, 2 2"))},
         {Region(1, 7, kSquare, {2, 99}), Region(2, 8, Pts("4 4, 6 4, 6 6, 4 6"))}, {8, 7}},
        {"ring around a target hole gets nothing from a source in the hole",
         {Region(1, -1, kSquare, {2}), Region(2, -1, Pts("2 2, 8 2, 8 8, 2 8"))},
         {Region(5, 5, Pts("2 2, 8 2, 8 8, 2 8"))}, {-1, 5}},
        {"shared id: the first region's outline stands for both",
         {Region(1, -1, Pts("100 0, 110 0, 110 10")), Region(1, -1, kSquare)},
         {Region(5, 3, kSquare)}, {-1, -1}},
        {"a source with an infinite vertex overlaps nothing",
         {Region(1, -1, kSquare)}, {Region(5, 6, kInfSquare), Region(6, 7, kSquare)}, {7}},
        {"a source of 1e20 makes the library throw: no overlap, the next one decides",
         {Region(1, -1, kSquare)}, {Region(5, 6, kHugeSquare), Region(6, 7, kSquare)}, {7}},
        {"a target with a NaN vertex stays unassigned",
         {Region(1, -1, kNanSquare), Region(2, -1, kSquare)}, {Region(5, 3, kSquare)}, {-1, 3}},
        {"no source overlaps", {Region(1, -1, kSquare)}, {}, {-1}},
    };
    const CGeoFunc geo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolygonInfo> target = c.target;
        EXPECT_NO_THROW(geo.AssignSoilByOverlap(&target, c.source));
        EXPECT_EQ(Soils(target), c.expected);
    }
    EXPECT_NO_THROW(geo.AssignSoilByOverlap(nullptr, cases[0].source));
}

// The source list is read as it was on entry, even when the caller passes the target list itself:
// region 2 receives soil 3 from region 1 but must not pass it on to region 3, which only it
// overlaps.
TEST(CGeoFunc, AssignSoilByOverlapReadsTheSourceAsOnEntry) {
    std::vector<CPolygonInfo> list = {Region(1, 3, Pts("0 0, 10 0, 10 10, 0 10")),
                                      Region(2, -1, Pts("5 0, 20 0, 20 10, 5 10")),
                                      Region(3, -1, Pts("15 0, 30 0, 30 10, 15 10"))};
    CGeoFunc().AssignSoilByOverlap(&list, list);
    EXPECT_EQ(Soils(list), (std::vector<int>{3, 3, -1}));
}

// The predicates keep per-thread work polygons: threads calling them at once on outlines of
// different sizes, each thread starting at another outline, get the answers of a serial run.
TEST(CGeoFunc, ConcurrentCallsAgreeWithSerial) {
    const std::vector<Line> outlines = {kSquare, kU, Pts("0 0, 4 0, 0 3"),
                                        Pts("0 0, 20 0, 20 1, 0 1")};
    const std::vector<CPntStr> points = {{5, 5}, {5, 8}, {1, 1}, {15, 0.5}, {10, 10}};
    const CGeoFunc geo;
    // Every answer about one outline, in a fixed order.
    auto answers = [&](const Line& o) {
        std::vector<int> a;
        for (const CPntStr& p : points) a.push_back(geo.IsPointInPolygon(o, p));
        for (const Line& inner : outlines) a.push_back(geo.Contains(o, inner));
        a.push_back(static_cast<int>(geo.GetArea(o)));
        return a;
    };
    std::vector<std::vector<int>> serial;
    for (const Line& o : outlines) serial.push_back(answers(o));

    std::vector<std::vector<std::vector<int>>> results(outlines.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                std::vector<std::vector<int>> got(outlines.size());
                // Each thread walks the outlines in its own order: thread t starts at outline t.
                for (std::size_t k = 0; k < outlines.size(); ++k) {
                    const std::size_t o = (t + k) % outlines.size();
                    got[o] = answers(outlines[o]);
                }
                if (round == 0 || got != serial) results[t] = got;  // keep a mismatch
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (const auto& r : results) EXPECT_EQ(r, serial);
}

}  // namespace
