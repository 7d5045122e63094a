#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/CBaseFunc.h"
#include "model/CPntStr.h"
#include "platform/Text.h"
#include "tests/model/ModelTestSupport.h"

namespace {

std::string Show(const Line& pl) {
    std::ostringstream s;
    for (const CPntStr& p : pl) s << "(" << p.x << " " << p.y << " #" << p.id << ")";
    return s.str();
}

// Coordinates compared to 1e-9: the expected points are exact in binary or one division away.
void ExpectLine(const Line& got, const Line& expected, double tol = 1e-9) {
    ASSERT_EQ(got.size(), expected.size()) << Show(got);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tol) << "point " << i << " of " << Show(got);
        EXPECT_NEAR(got[i].y, expected[i].y, tol) << "point " << i << " of " << Show(got);
    }
}

std::vector<int> Ids(const Line& pl) {
    std::vector<int> ids;
    for (const CPntStr& p : pl) ids.push_back(p.id);
    return ids;
}

}  // namespace

TEST(CPntStr, EqualityIsABoxOfHalfAMillimetre) {
    struct Case { const char* name; CPntStr a, b; bool equal; };
    CPntStr withId(4e-4, 4e-4);
    withId.id = 7;
    const Case cases[] = {
        {"4e-4 in both axes", CPntStr(0, 0), CPntStr(4e-4, 4e-4), true},
        {"5e-4 in x", CPntStr(0, 0), CPntStr(5e-4, 0), false},
        {"5e-4 in y", CPntStr(0, 0), CPntStr(0, -5e-4), false},
        {"id ignored", CPntStr(0, 0), withId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    EXPECT_EQ(CPntStr().id, -1);
    EXPECT_EQ(CPntStr(1, 2).id, -1);
    EXPECT_EQ(CPntStr(withId).id, 7);  // a copy keeps the id
}

TEST(ChainagePnt, EqualWithinATenthOfAMillimetre) {
    const ChainagePnt a{CPntStr(0, 0), 10.0};
    EXPECT_TRUE(a == (ChainagePnt{CPntStr(5, 5), 10.00005}));  // the point plays no part
    EXPECT_FALSE(a == (ChainagePnt{CPntStr(0, 0), 10.0002}));
    EXPECT_TRUE(LessChainage(a, ChainagePnt{CPntStr(), 10.0002}));
}

TEST(CBaseFunc, CompareEpsDeadBandIsClosed) {
    const CBaseFunc f;
    EXPECT_EQ(f.CompareEps(1e-8, 0.0), 0);
    EXPECT_EQ(f.CompareEps(0.0, 1e-8), 0);
    EXPECT_EQ(f.CompareEps(2e-8, 0.0), 1);
    EXPECT_EQ(f.CompareEps(-2e-8, 0.0), -1);
    EXPECT_EQ(f.DotSign(CPntStr(0, 0), CPntStr(1, 0), CPntStr(0, 1)), 0);    // right angle
    EXPECT_EQ(f.DotSign(CPntStr(0, 0), CPntStr(1, 0), CPntStr(-1, 1)), -1);  // obtuse
}

TEST(CBaseFunc, IntersectSegments) {
    struct Case { const char* name; Line a, b; Line expected; std::vector<int> ids; };
    // Vertices carry ids so that touching end points can be told apart: a = 0, 1; b = 10, 11.
    const Case cases[] = {
        {"crossing in both interiors", Pts("0 0, 10 10"), Pts("0 10, 10 0"), Pts("5 5"), {-1}},
        {"crossing off-centre", Pts("0 0, 4 0"), Pts("1 -1, 1 3"), Pts("1 0"), {-1}},
        {"end to end at an angle", Pts("0 0, 10 0"), Pts("10 0, 10 10"), Pts("10 0"), {10}},
        {"collinear end to end", Pts("0 0, 10 0"), Pts("10 0, 15 0"), Pts("10 0"), {10}},
        {"T: end of b inside a", Pts("0 0, 10 0"), Pts("5 0, 5 5"), Pts("5 0"), {10}},
        {"collinear overlap", Pts("0 0, 10 0"), Pts("5 0, 15 0"), Pts("5 0, 10 0"), {10, 1}},
        {"collinear, b inside a", Pts("0 0, 10 0"), Pts("2 0, 4 0"), Pts("2 0, 4 0"), {10, 11}},
        // Twice the triangle area is 1e-11, inside the 1e-8 dead band: counts as touching.
        {"end 1e-12 off the line", Pts("0 0, 10 0"), Pts("5 1e-12, 5 5"), Pts("5 1e-12"), {10}},
        {"parallel disjoint", Pts("0 0, 10 0"), Pts("0 1, 10 1"), Line{}, {}},
        {"collinear disjoint", Pts("0 0, 1 0"), Pts("2 0, 3 0"), Line{}, {}},
        {"stops 1e-3 short", Pts("0 0, 10 0"), Pts("5 1e-3, 5 5"), Line{}, {}},
    };
    const CBaseFunc f;
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.a[0].id = 0, c.a[1].id = 1, c.b[0].id = 10, c.b[1].id = 11;
        Line out;
        EXPECT_EQ(f.IntersectSegments(out, c.a[0], c.a[1], c.b[0], c.b[1]), !c.expected.empty());
        ExpectLine(out, c.expected);
        EXPECT_EQ(Ids(out), c.ids);
    }
}

TEST(CBaseFunc, IntersectSegmentsAppendsToTheList) {
    const CBaseFunc f;
    Line out = Pts("100 100");
    EXPECT_TRUE(f.IntersectSegments(out, CPntStr(0, 0), CPntStr(10, 10), CPntStr(0, 10), CPntStr(10, 0)));
    ExpectLine(out, Pts("100 100, 5 5"));
    // Nothing found: the list keeps what it had and still reports non-empty.
    EXPECT_TRUE(f.IntersectSegments(out, CPntStr(0, 0), CPntStr(1, 0), CPntStr(0, 1), CPntStr(1, 1)));
    EXPECT_EQ(out.size(), 2u);
}

TEST(CBaseFunc, IntersectPolylines) {
    struct Case { const char* name; Line a, b, expected; };
    const Case cases[] = {
        // The vertex (5 5) is found by both segments of a: listed once per pair, not merged.
        {"through a shared vertex", Pts("0 0, 5 5, 10 0"), Pts("5 0, 5 10"), Pts("5 5, 5 5")},
        {"same segment reversed", Pts("0 0, 10 0"), Pts("10 0, 0 0"), Pts("0 0, 10 0")},
        {"two crossings in a's order", Pts("0 0, 10 10, 20 0"), Pts("0 4, 20 4"), Pts("4 4, 16 4")},
        {"nothing", Pts("0 0, 10 0"), Pts("0 1, 10 1"), Line{}},
        // Touches inside the products' dead band, though outside a's bounding box: a search
        // that skips pairs by their boxes must keep these.
        {"touch 5e-9 beyond a's end", Pts("0 0, 1 0"), Line{CPntStr(1 + 5e-9, 0), CPntStr(2, 1)},
         Line{CPntStr(1 + 5e-9, 0)}},
        {"touch 5e-9 beside a", Pts("0 0, 1 0"), Line{CPntStr(0.5, 5e-9), CPntStr(0.5, 1)},
         Line{CPntStr(0.5, 5e-9)}},
        // a 1 mm segment: its cross products stay in the band up to 1e-5 m from it
        {"touch 8e-6 beside a 1 mm segment", Pts("0 0, 0.001 0"),
         Line{CPntStr(0.0005, 8e-6), CPntStr(0.0005, 1)}, Line{CPntStr(0.0005, 8e-6)}},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line out = Pts("99 99");  // cleared by the call
        EXPECT_TRUE(f.IntersectPolylines(c.a, c.b, out));
        ExpectLine(out, c.expected);
    }
}

TEST(CBaseFunc, IntersectPolylinesRefusesAOnePointLine) {
    const CBaseFunc f;
    Line out = Pts("99 99");
    EXPECT_FALSE(f.IntersectPolylines(Pts("5 5"), Pts("0 0, 10 10"), out));
    EXPECT_FALSE(f.IntersectPolylines(Pts("0 0, 10 10"), Line{}, out));
    ExpectLine(out, Pts("99 99"));
}

// The count is the number of points the listing gives, case by case: shared vertices once for
// every pair that finds them, a shared segment as its two ends, touches within the dead band.
TEST(CBaseFunc, CountPolylineCrossingsCountsWhatTheListingLists) {
    struct Case { const char* name; Line a, b; std::uint64_t count; };
    const Case cases[] = {
        {"through a shared vertex", Pts("0 0, 5 5, 10 0"), Pts("5 0, 5 10"), 2},
        {"same segment reversed", Pts("0 0, 10 0"), Pts("10 0, 0 0"), 2},
        {"two crossings", Pts("0 0, 10 10, 20 0"), Pts("0 4, 20 4"), 2},
        {"nothing", Pts("0 0, 10 0"), Pts("0 1, 10 1"), 0},
        {"touch 5e-9 beyond a's end", Pts("0 0, 1 0"), Line{CPntStr(1 + 5e-9, 0), CPntStr(2, 1)}, 1},
        // Into a closed outline, ending on its right side, then down along it and out through
        // its corner: a crossing, a touch, the corner by the bottom side, both ends of the
        // stretch shared with the right side.
        {"along a closed outline's side", Pts("-1 1, 10 1, 10 -1"), Pts("0 0, 10 0, 10 5, 0 5, 0 0"), 5},
        {"a one-point line", Pts("5 5"), Pts("0 0, 10 10"), 0},
        {"an empty line", Pts("0 0, 10 10"), Line{}, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.CountPolylineCrossings(c.a, c.b), c.count);
        Line listed;
        if (f.IntersectPolylines(c.a, c.b, listed)) {
            EXPECT_EQ(listed.size(), c.count);
        }
    }
}

// The count finds the segment pairs by a sweep over their boxes, the listing by trying every
// pair: on lines made to meet in every way, the two agree. Points on a coarse grid, so that
// vertices fall on vertices and segments along segments, some a few nanometres off it (touches
// within the dead band); segments of no length; one line running along pieces of the other; a
// point that is not a number, or infinite, in either line; and the same at the scale of tens of
// micrometres (segments so short that the dead band reaches well beyond their boxes) and of
// 1e160 metres (where the boxes' own rounding outgrows the dead band of the smaller segment).
TEST(CBaseFunc, CountPolylineCrossingsCountsWhatTheListingListsOnRandomLines) {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> grid(0, 8), length(2, 12), coin(0, 3);
    const CBaseFunc f;
    std::uint64_t met = 0;
    for (const double scale : {1.0, 1e-5, 1e160}) {
        for (int k = 0; k < 2000; ++k) {
            Line a, b;
            for (int i = 0, n = length(random); i < n; ++i) a.emplace_back(grid(random) * 0.5, grid(random) * 0.5);
            for (int i = 0, n = length(random); i < n; ++i) {
                if (coin(random) == 0)
                    b.push_back(a[size_t(grid(random)) % a.size()]);  // one of a's points
                else
                    b.emplace_back(grid(random) * 0.5, grid(random) * 0.5);
                if (coin(random) == 0) b.push_back(b.back());  // a segment of no length
            }
            for (CPntStr& p : b)
                if (coin(random) == 0) p.y += (coin(random) < 2 ? 5e-9 : -5e-9);
            for (Line* line : {&a, &b})
                for (CPntStr& p : *line) {
                    p.x *= scale;
                    p.y *= scale;
                }
            if (k % 50 == 0) a[size_t(k / 50) % a.size()].y = std::nan("");
            if (k % 50 == 25) b[size_t(k / 50) % b.size()].x = k % 100 == 25 ? INFINITY : std::nan("");
            SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(k));
            Line listed;
            ASSERT_TRUE(f.IntersectPolylines(a, b, listed));
            EXPECT_EQ(f.CountPolylineCrossings(a, b), listed.size());
            met += listed.size();
        }
    }
    EXPECT_GT(met, 30'000u);  // the lines do meet, over and over

    // A segment far smaller than the other, where only the pair's own dead band joins them; and
    // one of 1e161 metres beside one of 1e179, whose cross products overflow (a crossing that is
    // not a number, which the listing lists).
    const Line pairs[][2] = {
        {Pts("0 0, 0.000001 0"), Pts("0.00005 0.00005, 1 1")},
        {Line{CPntStr(1.8085004761946821e161, 0), CPntStr(1.1907773209050129e145, -5.8384503323911539e155)},
         Line{CPntStr(1.0663367446472313e170, 0), CPntStr(1.0663367428387307e179, 4.6765263539331989e163)}},
    };
    for (const auto& pair : pairs) {
        Line listed;
        ASSERT_TRUE(f.IntersectPolylines(pair[0], pair[1], listed));
        EXPECT_EQ(f.CountPolylineCrossings(pair[0], pair[1]), listed.size());
        EXPECT_EQ(listed.size(), 1u);
    }
}

// Counted against many lines at once, the crossings are those each line's listing lists, summed,
// on random lines meeting one another (points in common, segments of no length, coordinates that
// are not numbers, lines of no segment among them); a count asked to stop at `most` stops there
// or at most two beyond, as the count against one line does. Wide lines lying under many short
// segments, apart in y, are counted too.
TEST(CBaseFunc, CountPolylineCrossingsOfManyLinesSumsEachLinesCount) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> grid(0, 8), length(0, 12), coin(0, 3), lines(0, 6);
    const CBaseFunc f;
    std::uint64_t met = 0;
    for (const double scale : {1.0, 1e-5, 1e160}) {
        for (int k = 0; k < 500; ++k) {
            Line a;
            for (int i = 0, n = 2 + length(random); i < n; ++i) a.emplace_back(grid(random) * 0.5, grid(random) * 0.5);
            std::vector<Line> others(size_t(lines(random)));
            for (Line& b : others) {
                for (int i = 0, n = length(random); i < n; ++i) {
                    if (coin(random) == 0)
                        b.push_back(a[size_t(grid(random)) % a.size()]);
                    else
                        b.emplace_back(grid(random) * 0.5, grid(random) * 0.5);
                    if (coin(random) == 0) b.push_back(b.back());
                }
            }
            for (CPntStr& p : a) p = CPntStr(p.x * scale, p.y * scale);
            for (Line& b : others)
                for (CPntStr& p : b) p = CPntStr(p.x * scale, p.y * scale);
            if (k % 50 == 0) a[size_t(k / 50) % a.size()].y = std::nan("");
            if (k % 50 == 25 && !others.empty() && !others[0].empty()) others[0][0].x = std::nan("");
            SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(k));
            std::vector<const std::vector<CPntStr>*> all;
            std::uint64_t sum = 0;
            for (const Line& b : others) {
                all.push_back(&b);
                // The listing, which finds its pairs its own way; a line of no segment lists none.
                Line listed;
                if (f.IntersectPolylines(a, b, listed)) sum += listed.size();
            }
            EXPECT_EQ(f.CountPolylineCrossings(a, all), sum);
            for (const std::uint64_t most : {std::uint64_t{1}, sum / 2 + 1}) {
                const std::uint64_t stopped = f.CountPolylineCrossings(a, all, most);
                if (sum < most) {
                    EXPECT_EQ(stopped, sum);
                } else {
                    EXPECT_GE(stopped, most);
                    EXPECT_LE(stopped, std::min(sum, most + 2));
                }
            }
            met += sum;
        }
    }
    EXPECT_GT(met, 10'000u);

    // A line of 20,000 short segments over 300 long horizontal lines 1 m below it: nothing meets;
    // and a vertical line through all of them: each crossed once.
    Line fine;
    for (int i = 0; i <= 20'000; ++i) fine.emplace_back(i * 1e-3, 10.0 + (i % 2) * 1e-4);
    std::vector<Line> wide;
    for (int j = 0; j < 300; ++j) wide.push_back(Pts("-1 " + std::to_string(9 - j * 1e-3) + ", 21 " + std::to_string(9 - j * 1e-3)));
    std::vector<const std::vector<CPntStr>*> all;
    for (const Line& w : wide) all.push_back(&w);
    EXPECT_EQ(f.CountPolylineCrossings(fine, all), 0u);
    EXPECT_EQ(f.CountPolylineCrossings(Pts("5.0005 11, 5.0005 0"), all), 300u);
}

// Two lines that double back across each other: 3,000 strokes left and right, each crossing
// every one of 3,000 strokes up and down once, nine million crossings (as points, some 300 MB),
// counted one by one.
TEST(CBaseFunc, CountPolylineCrossingsOfLinesDoublingBack) {
    constexpr int kStrokes = 3000;
    Line across, upDown;
    for (int k = 0; k <= kStrokes; ++k) {
        across.emplace_back(k % 2 ? 1.0 : 0.0, (k + 0.5) / (kStrokes + 1));
        upDown.emplace_back((k + 0.25) / (kStrokes + 1), k % 2 ? 2.0 : -1.0);
    }
    const CBaseFunc f;
    EXPECT_EQ(f.CountPolylineCrossings(across, upDown), std::uint64_t{kStrokes} * kStrokes);
}

TEST(CBaseFunc, ExtendEndsMovesTheEndsAlongTheirSegments) {
    const CBaseFunc f;
    // Segment lengths 5 and 6, so chainages 0, 5, 11.
    std::vector<ChainagePnt> list = {{CPntStr(0, 0), 0.0}, {CPntStr(3, 4), 5.0}, {CPntStr(3, 10), 11.0}};
    const std::vector<ChainagePnt> original = list;
    ASSERT_TRUE(f.ExtendEnds(list, 0.5));
    EXPECT_NEAR(list[0].point.x, -0.3, 1e-12);  // 0.5 back along (3, 4) / 5
    EXPECT_NEAR(list[0].point.y, -0.4, 1e-12);
    EXPECT_NEAR(list[2].point.x, 3.0, 1e-12);
    EXPECT_NEAR(list[2].point.y, 10.5, 1e-12);
    EXPECT_DOUBLE_EQ(list[0].chainage, 0.0);
    EXPECT_DOUBLE_EQ(list[1].chainage, 5.5);
    EXPECT_DOUBLE_EQ(list[2].chainage, 11.5);
    ASSERT_TRUE(f.ExtendEnds(list, -0.5));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_NEAR(list[i].point.x, original[i].point.x, 1e-12);
        EXPECT_NEAR(list[i].point.y, original[i].point.y, 1e-12);
        EXPECT_NEAR(list[i].chainage, original[i].chainage, 1e-12);
    }
    std::vector<ChainagePnt> one = {{CPntStr(1, 1), 0.0}};
    EXPECT_FALSE(f.ExtendEnds(one, 0.5));
    // A zero-length end segment has no direction: the end stays where it is.
    std::vector<ChainagePnt> stub = {{CPntStr(1, 1), 0.0}, {CPntStr(1, 1), 0.0}, {CPntStr(4, 5), 5.0}};
    ASSERT_TRUE(f.ExtendEnds(stub, 0.5));
    EXPECT_EQ(stub[0].point.x, 1.0);
    EXPECT_EQ(stub[0].point.y, 1.0);
}

TEST(CBaseFunc, SplitAtCrossings) {
    struct Case { const char* name; Line a, b, aAfter, bAfter; };
    const Case cases[] = {
        {"single crossing", Pts("0 0, 10 10"), Pts("0 10, 10 0"), Pts("0 0, 5 5, 10 10"),
         Pts("0 10, 5 5, 10 0")},
        // Three crossings on one segment of a arrive from different segments of b: sorted along a.
        {"zigzag across a", Pts("0 0, 30 0"), Pts("5 5, 10 -5, 15 5, 20 -5"),
         Pts("0 0, 7.5 0, 12.5 0, 17.5 0, 30 0"),
         Pts("5 5, 7.5 0, 10 -5, 12.5 0, 15 5, 17.5 0, 20 -5")},
        // A soil line ending 5e-5 below the surface still splits it; its end stays where it was.
        {"stops 5e-5 short", Pts("0 10, 30 10"), Pts("5 0, 5 9.99995"), Pts("0 10, 5 10, 30 10"),
         Pts("5 0, 5 9.99995")},
        {"stops 1e-3 short", Pts("0 10, 30 10"), Pts("5 0, 5 9.999"), Pts("0 10, 30 10"),
         Pts("5 0, 5 9.999")},
        {"touching at vertices only", Pts("0 0, 10 0, 20 0"), Pts("10 0, 10 10"),
         Pts("0 0, 10 0, 20 0"), Pts("10 0, 10 10")},
        {"shared segment skipped", Pts("0 0, 10 0, 20 5"), Pts("10 0, 0 0, 0 -5"),
         Pts("0 0, 10 0, 20 5"), Pts("10 0, 0 0, 0 -5")},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line a = c.a, b = c.b;
        ASSERT_TRUE(f.SplitAtCrossings(a, b));
        ExpectLine(a, c.aAfter);
        ExpectLine(b, c.bAfter);
    }
}

TEST(CBaseFunc, SplitAtCrossingsKeepsIdsAndLeavesUntouchedLinesAlone) {
    const CBaseFunc f;
    Line a = Pts("0 0, 10 10", true), b = Pts("0 10, 10 0", true);
    ASSERT_TRUE(f.SplitAtCrossings(a, b));
    EXPECT_EQ(Ids(a), (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(Ids(b), (std::vector<int>{0, -1, 1}));

    // Without insertions the line is not rewritten: its own duplicate vertices survive.
    Line c = Pts("0 0, 0 0, 10 0"), d = Pts("0 5, 10 5");
    ASSERT_TRUE(f.SplitAtCrossings(c, d));
    EXPECT_EQ(c.size(), 3u);

    Line one = Pts("5 5");
    Line line = Pts("0 0, 10 10");
    EXPECT_FALSE(f.SplitAtCrossings(one, line));
    EXPECT_FALSE(f.SplitAtCrossings(line, one));
    ExpectLine(one, Pts("5 5"));
    ExpectLine(line, Pts("0 0, 10 10"));
}

// Many lines split at each other's crossings in one call insert exactly what SplitAtCrossings
// inserts pair by pair, in the same order (each pair seeing the points the pairs before it
// inserted): random lines that cross, touch, overlap on a lattice and stop within the
// lengthening of each other.
TEST(CBaseFunc, MutualCrossingsAreThoseOfEveryPairInTurn) {
    const CBaseFunc f;
    std::mt19937 rng(20261216);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    size_t inserted = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int kind = trial % 4;
        std::vector<Line> lines(size_t(pick(2, 16)));
        for (Line& l : lines) {
            double x = uniform(-10, 10), y = uniform(-10, 10);
            for (int i = pick(1, 20); i > 0; --i) {
                l.emplace_back(x, y);
                switch (kind) {
                case 0: x += uniform(-3, 3), y += uniform(-3, 3); break;                   // crossing walks
                case 1: x = std::round(uniform(-5, 5)), y = std::round(uniform(-5, 5)); break;  // overlaps
                case 2: x += uniform(0, 2), y += 1e-4 * pick(-5, 5); break;                // near-flat layers
                default: x += 9e-5 * pick(-2, 3), y += 9e-5 * pick(-2, 3); break;          // within the ends' reach
                }
            }
        }
        std::vector<Line> pairwise = lines, together = lines;
        for (size_t a = 0; a < pairwise.size(); ++a)
            for (size_t b = a + 1; b < pairwise.size(); ++b) f.SplitAtCrossings(pairwise[a], pairwise[b]);
        std::vector<Line*> all;
        for (Line& l : together) all.push_back(&l);
        ASSERT_TRUE(f.SplitAtMutualCrossings(all));
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", line " + std::to_string(i));
            ASSERT_EQ(Show(together[i]), Show(pairwise[i]));
            EXPECT_EQ(Ids(together[i]), Ids(pairwise[i]));
            inserted += pairwise[i].size() - lines[i].size();
        }
    }
    EXPECT_GT(inserted, 10000u) << "the lines met often enough to test something";
}

// Past the points allowed the splitting stops, false, with what the pairs so far inserted; at
// the allowance itself it finishes.
TEST(CBaseFunc, MutualCrossingsStopPastThePointsAllowed) {
    const CBaseFunc f;
    // Five rising and five falling lines across each other: 25 crossings, 50 points inserted.
    std::vector<Line> lines;
    for (int k = 0; k < 5; ++k) {
        lines.push_back(Pts(FormatA("0 %d, 10 %d", k, k + 10)));
        lines.push_back(Pts(FormatA("0 %d, 10 %d", k + 10, k)));
    }
    auto run = [&](size_t allowed, std::vector<Line>& out) {
        out = lines;
        std::vector<Line*> all;
        for (Line& l : out) all.push_back(&l);
        return f.SplitAtMutualCrossings(all, allowed);
    };
    auto points = [](const std::vector<Line>& ls) {
        size_t n = 0;
        for (const Line& l : ls) n += l.size();
        return n;
    };
    std::vector<Line> whole, cut, none;
    ASSERT_TRUE(run(70, whole));
    EXPECT_EQ(points(whole), 70u);
    // Each crossing puts one point on each line: past 40 at 42, and no pair after that one.
    EXPECT_FALSE(run(40, cut));
    EXPECT_EQ(points(cut), 42u);
    EXPECT_FALSE(run(19, none)) << "already past before any pair";
    EXPECT_EQ(points(none), 20u);
}

TEST(CBaseFunc, SplitAtSelfCrossings) {
    struct Case { const char* name; Line pl, expected; };
    const Case cases[] = {
        // The first and the last segment cross at (5 5): the point goes onto both.
        {"figure eight", Pts("0 0, 10 10, 10 0, 0 10"), Pts("0 0, 5 5, 10 10, 10 0, 5 5, 0 10")},
        {"closed ring touches at its start", Pts("0 0, 10 0, 10 10, 0 0"), Pts("0 0, 10 0, 10 10, 0 0")},
        {"turns back on itself", Pts("0 0, 10 0, 5 0"), Pts("0 0, 10 0, 5 0")},
        // Only crossings away from every end of the two segments count.
        {"end touches an interior", Pts("0 0, 10 0, 10 5, 5 0"), Pts("0 0, 10 0, 10 5, 5 0")},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line pl = c.pl;
        ASSERT_TRUE(f.SplitAtSelfCrossings(pl));
        ExpectLine(pl, c.expected);
    }
    Line two = Pts("0 0, 10 10");
    EXPECT_FALSE(f.SplitAtSelfCrossings(two));
}

TEST(CBaseFunc, HeightAtX) {
    // A step up at x = 10: the line arrives at 0 and leaves at 5.
    const Line step = Pts("0 0, 10 0, 10 5, 20 5");
    struct Case { const char* name; Line pl; double x; bool found; double first, last; };
    const Case cases[] = {
        {"at a vertex", step, 0.0, true, 0.0, 0.0},
        {"inside a segment", Pts("0 0, 10 10"), 2.5, true, 2.5, 2.5},
        {"at the step", step, 10.0, true, 0.0, 5.0},
        {"within 1e-5 of the step", step, 10.000005, true, 0.0, 5.0},
        {"right of the step", step, 15.0, true, 5.0, 5.0},
        {"left of the line", step, -1.0, false, 0, 0},
        {"right of the line", step, 20.1, false, 0, 0},
        {"one point", Pts("5 5"), 5.0, false, 0, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double y1 = -99, y2 = -99;
        EXPECT_EQ(f.GetYAtX(c.pl, c.x, &y1), c.found);
        EXPECT_EQ(f.GetLastYAtX(c.pl, c.x, &y2), c.found);
        if (c.found) {
            EXPECT_NEAR(y1, c.first, 1e-12);
            EXPECT_NEAR(y2, c.last, 1e-12);
        }
    }
}

TEST(CBaseFunc, NearestHeightAtX) {
    const Line step = Pts("0 0, 10 0, 10 4, 20 4");
    struct Case { const char* name; Line pl; double x, yRef; bool found; double y; };
    const Case cases[] = {
        {"on a sloped segment", Pts("0 0, 10 10"), 2.5, 100, true, 2.5},
        {"vertical segment spans yRef", step, 10, 2.5, true, 2.5},
        {"above the step", step, 10, 7, true, 4},
        {"below the step", step, 10, -3, true, 0},
        {"yRef at a vertex", step, 10, 4, true, 4},
        {"more than 0.1 left of the line", step, -0.2, 0, false, 0},
        {"right of the line", step, 20.5, 4, false, 0},
        // The scan stops at vertices right of x + 0.1: the returning part is never seen.
        {"stops at the first vertex right of x", Pts("0 0, 10 0, 0 5"), 5, 3, true, 0},
        {"duplicates only", Pts("0 0, 1e-4 1e-4"), 0, 0, false, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double y = -99;
        EXPECT_EQ(f.GetNearestYAtX(c.pl, c.x, c.yRef, &y), c.found);
        if (c.found) {
            EXPECT_NEAR(y, c.y, 1e-12);
        }
    }
}

TEST(CBaseFunc, NearestXAtY) {
    const Line roof = Pts("0 0, 10 10, 20 0");
    const Line plateau = Pts("0 0, 5 5, 15 5, 20 0");
    struct Case { const char* name; Line pl; double y, xRef; bool found; double x; };
    const Case cases[] = {
        {"nearer right crossing", roof, 5, 12, true, 15},
        {"nearer left crossing", roof, 5, 9, true, 5},
        {"tie goes to the lower", roof, 5, 10, true, 5},
        {"flat segment through xRef", plateau, 5, 10, true, 10},
        {"flat segment beside xRef", plateau, 5, 3, true, 5},
        // Running left the flat segment does not end the scan; its ends tie at 5 from xRef.
        {"flat segment running left", Pts("20 5, 10 5"), 5, 15, true, 10},
        {"above the line", roof, 11, 10, false, 0},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = -99;
        EXPECT_EQ(f.GetNearestXAtY(c.pl, c.y, c.xRef, &x), c.found);
        if (c.found) {
            EXPECT_NEAR(x, c.x, 1e-12);
        }
    }
}

TEST(CBaseFunc, SubPolyline) {
    const Line roof = Pts("0 0, 10 10, 20 0", true);
    const Line step = Pts("0 0, 10 0, 10 2, 10 5, 20 5", true);
    struct Case { const char* name; Line pl; CPntStr from, to; Line expected; };
    const Case cases[] = {
        {"inside", roof, CPntStr(5, 5), CPntStr(15, 5), Pts("5 5, 10 10, 15 5")},
        {"ends exchanged", roof, CPntStr(15, 5), CPntStr(5, 5), Pts("5 5, 10 10, 15 5")},
        {"ends on vertices", roof, CPntStr(0, 0), CPntStr(10, 10), Pts("0 0, 10 10")},
        {"vertical, ends exchanged", step, CPntStr(10, 4), CPntStr(10, 1), Pts("10 1, 10 2, 10 4")},
        // From the bottom of the step: its vertices up to where the line leaves are included.
        {"from the foot of a step", step, CPntStr(10, 0), CPntStr(15, 5), Pts("10 0, 10 2, 10 5, 15 5")},
        // To the top of the step: the step is included from where the line arrives.
        {"to the top of a step", step, CPntStr(5, 0), CPntStr(10, 5), Pts("5 0, 10 0, 10 2, 10 5")},
        {"to the middle of a step", step, CPntStr(5, 0), CPntStr(10, 1), Pts("5 0, 10 0, 10 1")},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line out = Pts("99 99");
        EXPECT_TRUE(f.GetSubPolyline(c.pl, out, c.from, c.to));
        ExpectLine(out, c.expected);
    }
    // The ends keep the ids the caller gave them; inner vertices keep theirs.
    CPntStr from(15, 5), to(5, 5);
    from.id = 41, to.id = 42;
    Line out;
    f.GetSubPolyline(roof, out, from, to);
    EXPECT_EQ(Ids(out), (std::vector<int>{42, 1, 41}));
    // The output may be the input itself.
    Line self = roof;
    f.GetSubPolyline(self, self, CPntStr(5, 5), CPntStr(15, 5));
    ExpectLine(self, Pts("5 5, 10 10, 15 5"));
}

TEST(CBaseFunc, ClipPolylineX) {
    const Line line = Pts("0 0, 10 10, 20 10", true);
    struct Case { const char* name; Line pl; bool extend; double xl, xr; Line expected; std::vector<int> ids; };
    const Case cases[] = {
        {"wider, extended flat", line, true, -5, 25, Pts("-5 0, 0 0, 10 10, 20 10, 25 10"), {-1, 0, 1, 2, -1}},
        {"wider, not extended", line, false, -5, 25, Pts("0 0, 10 10, 20 10"), {0, 1, 2}},
        {"inside", line, false, 5, 15, Pts("5 5, 10 10, 15 10"), {-1, 1, -1}},
        {"right end outside, extended", line, true, 5, 25, Pts("5 5, 10 10, 20 10, 25 10"), {-1, 1, 2, -1}},
        {"right end outside", line, false, 5, 25, Pts("5 5, 10 10, 20 10"), {-1, 1, 2}},
        {"left end outside", line, false, -5, 15, Pts("0 0, 10 10, 15 10"), {0, 1, -1}},
        {"wholly right, extended", line, true, 30, 40, Pts("30 10, 40 10"), {-1, -1}},
        {"wholly left, extended", line, true, -20, -10, Pts("-20 0, -10 0"), {-1, -1}},
        // The near-duplicate goes, 9.999995 is forced to 10, and the step survives whole.
        {"duplicates and x fix", Pts("0 0, 0.0002 0.0001, 10 10, 9.999995 12, 20 12"), false, -5, 25,
         Pts("0 0, 10 10, 10 12, 20 12"), {-1, -1, -1, -1}},
        {"left end at a step", Pts("0 0, 10 0, 10 5, 20 5"), false, 10, 20, Pts("10 0, 10 5, 20 5"), {-1, -1, -1}},
        {"right end at a step", Pts("0 0, 10 0, 10 5, 20 5"), false, 0, 10, Pts("0 0, 10 0, 10 5"), {-1, -1, -1}},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line pl = c.pl;
        ASSERT_TRUE(f.ClipPolylineX(pl, c.extend, c.xl, c.xr));
        ExpectLine(pl, c.expected);
        EXPECT_EQ(Ids(pl), c.ids);
    }
}

TEST(CBaseFunc, ClipPolylineXRefusals) {
    const CBaseFunc f;
    Line pl = Pts("0 0, 10 10");
    EXPECT_FALSE(f.ClipPolylineX(pl, false, 30, 40));
    EXPECT_FALSE(f.ClipPolylineX(pl, false, -20, -10));
    ExpectLine(pl, Pts("0 0, 10 10"));
    Line dup = Pts("1 1, 1.0001 1.0001, 1.0002 1");
    EXPECT_FALSE(f.ClipPolylineX(dup, true, 0, 10));
    ExpectLine(dup, Pts("1 1"));  // the de-duplicated points remain
}

TEST(CBaseFunc, PointSegmentDistance) {
    struct Case { const char* name; CPntStr p, a, b; double expected; };
    const Case cases[] = {
        {"foot inside", CPntStr(5, 3), CPntStr(0, 0), CPntStr(10, 0), 3.0},
        {"beyond b", CPntStr(13, 4), CPntStr(0, 0), CPntStr(10, 0), 5.0},
        {"beyond a", CPntStr(-3, -4), CPntStr(0, 0), CPntStr(10, 0), 5.0},
        {"on the segment", CPntStr(2.5, 2.5), CPntStr(0, 0), CPntStr(10, 10), 0.0},
        {"at an end", CPntStr(10, 10), CPntStr(0, 0), CPntStr(10, 10), 0.0},
        {"degenerate segment", CPntStr(3, 4), CPntStr(0, 0), CPntStr(0, 0), 5.0},
        {"slanted", CPntStr(0, 10), CPntStr(0, 0), CPntStr(10, 10), std::sqrt(50.0)},
        // 0.1 mm from a 1 km segment: thin triangles must not lose the height.
        {"thin triangle", CPntStr(500, 1e-4), CPntStr(0, 0), CPntStr(1000, 0), 1e-4},
    };
    const CBaseFunc f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = f.GetPointSegmentDistance(c.p, c.a, c.b);
        EXPECT_NEAR(d, c.expected, 1e-12 + 1e-9 * c.expected);  // closed forms; rounding only
    }
}

// Truncated remainder by 360 keeping the angle's sign; a whole turn gives +0, never -0.
TEST(Fmod360, RemainderKeepsTheSignOfTheAngle) {
    struct Case { double a, expected; };
    const Case cases[] = {{450, 90},   {360, 0},     {-90, -90}, {-450, -90}, {0, 0},
                          {359.5, 359.5}, {720.25, 0.25}, {-360, 0}, {-720, 0}, {45 + 180, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(Fmod360(c.a), c.expected);  // exact: every value here is exact in binary
        if (c.expected == 0.0) {
            EXPECT_FALSE(std::signbit(Fmod360(c.a)));
        }
    }
}
