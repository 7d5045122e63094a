// CSurfaceData: fitting of the slip-surface input to the slope surface, and its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/CSurfaceData.h"
#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "platform/RecordingGraphics.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Interpolated points: a few roundings of a multiply and a divide on values below 100.
constexpr double kTol = 1e-12;

void ExpectNearPoints(const std::vector<CPntStr>& got, const std::vector<CPntStr>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_NEAR(got[i].x, want[i].x, kTol);
        EXPECT_NEAR(got[i].y, want[i].y, kTol);
    }
}

// A section with no stored data: lists empty, every switch off.
CSurfaceData Empty() {
    CSurfaceData s;
    s.CircleOutLeftStep = s.CircleOutRightStep = s.AutoCircleStep = 1.0;
    return s;
}

// Both ranges of entry and exit points switched on, with these relative ends.
CSurfaceData WithRanges(const CPntStr& left1, const CPntStr& left2, const CPntStr& right1, const CPntStr& right2) {
    CSurfaceData s = Empty();
    s.nCircleOutLeft = s.nCircleOutRight = 1;
    s.LeftPoint1 = left1;
    s.LeftPoint2 = left2;
    s.RightPoint1 = right1;
    s.RightPoint2 = right2;
    return s;
}

// A flat top, a steep slope and a flat toe, vertices numbered 0 to 3.
const Line kGround = Pts("0 10, 10 10, 12 0, 30 0", true);

const wchar_t* const kBadStep = L">>注意：划分步长无效，已改用默认步长1.000";

}  // namespace

// ---- division of a line ---------------------------------------------------------------------

// Points every step along each segment from its start, the count restarting at every vertex;
// the line's last vertex is never taken; ids in order of appending, kept when a point equal to
// the one before (5e-4) is dropped.
TEST(CSurfaceDataDivision, AutomaticCandidatesAlongTheSurface) {
    struct Case {
        const char* name;
        Line ground;
        double step;
        Line expected;
    };
    const Case cases[] = {
        {"one stretch 2.5 long", Pts("0 10, 2.5 10"), 1.0, Pts("0 10, 1 10, 2 10", true)},
        {"two stretches of 1.5", Pts("0 10, 1.5 10, 3 10"), 1.0, Pts("0 10, 1 10, 1.5 10, 2.5 10", true)},
        {"a sloping 3-4-5 stretch", Pts("0 0, 3 4"), 2.0, Pts("0 0, 1.2 1.6, 2.4 3.2", true)},
        {"a repeated vertex adds nothing", Pts("0 10, 1 10, 1 10, 2 10"), 1.0, Pts("0 10, 1 10", true)},
        // 2 lies 2e-4 before the vertex 2.0002, which the next stretch starts with (id 3): dropped.
        {"a point next to a vertex", Pts("0 10, 2.0002 10, 4 10"), 1.0,
         {Pt(0, 0, 10), Pt(1, 1, 10), Pt(2, 2, 10), Pt(4, 3.0002, 10)}},
        {"a step longer than the line", Pts("0 10, 2.5 10"), 7.0, Pts("0 10", true)},
        {"a single point", Pts("5 5"), 1.0, {}},
        {"no surface", {}, 1.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceData s = Empty();
        s.AutoDivisionSet = Pts("9 9, 8 8");  // replaced
        s.AutoCircleStep = c.step;
        MessageList msgs;
        s.FitCircleToGround(c.ground, 3, msgs);
        ExpectNearPoints(s.AutoDivisionSet, c.expected);
        EXPECT_TRUE(msgs.empty());
    }
}

// A step that is no finite number above 0, or one that would cut the line into more than 100,000
// points, is replaced by 1.0 with a warning, and the division ends with the points of that step.
TEST(CSurfaceDataDivision, BadStepsFallBackToTheDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 2^-10 m steps along 100,000 of them fit; one step more does not. Both exact in binary.
    const double fine = std::ldexp(1.0, -10);
    const double fits = 100000 * fine;
    struct Case {
        const char* name;
        double length, step;
        size_t points;
        bool replaced;
    };
    const Case cases[] = {
        {"zero", 2.5, 0.0, 3, true},
        {"negative", 2.5, -1.0, 3, true},
        {"NaN", 2.5, nan, 3, true},
        {"infinite", 2.5, inf, 3, true},
        {"minus infinity", 2.5, -inf, 3, true},
        {"1e-12", 2.5, 1e-12, 3, true},
        {"the smallest double", 2.5, std::numeric_limits<double>::denorm_min(), 3, true},
        {"exactly 100,000 points", fits, fine, 100000, false},
        {"100,001 points", fits + fine, fine, 98, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Line ground = {Pt(0, 0.0, 0.0), Pt(1, c.length, 0.0)};
        CSurfaceData s = Empty();
        s.AutoCircleStep = c.step;
        MessageList msgs;
        s.FitCircleToGround(ground, 3, msgs);
        ASSERT_EQ(s.AutoDivisionSet.size(), c.points);
        EXPECT_EQ(s.AutoDivisionSet.back().x, c.replaced ? double(c.points - 1) : fits - fine);
        EXPECT_EQ(msgs, c.replaced ? MessageList{kBadStep} : MessageList{});
        // The stored step stays for the user to mend.
        EXPECT_TRUE(std::isnan(c.step) ? std::isnan(s.AutoCircleStep) : s.AutoCircleStep == c.step);
    }

    // The ranges of mode 2 follow the same rule, each with its own step.
    CSurfaceData s = WithRanges(Pt(0, 0, 10), Pt(1, 2.5, 10), Pt(0, 20, 0), Pt(1, 22.5, 0));
    s.CircleOutLeftStep = nan;
    s.CircleOutRightStep = 0.5;
    MessageList msgs;
    s.FitCircleToGround(kGround, 2, msgs);
    EXPECT_EQ(s.LeftDivisionSet.size(), 3u);
    EXPECT_EQ(s.RightDivisionSet.size(), 5u);
    EXPECT_EQ(msgs, MessageList{kBadStep});

    // A line too long even for the default step (a broken section): about 100,000 points.
    s = Empty();
    s.AutoCircleStep = 0.5;
    msgs.clear();
    s.FitCircleToGround({Pt(0, 0, 0), Pt(1, 200000, 0)}, 3, msgs);
    EXPECT_EQ(s.AutoDivisionSet.size(), 100000u);
    EXPECT_EQ(msgs, MessageList{L">>注意：划分范围过长，已改用步长2.000"});
}

// ---- given circle ---------------------------------------------------------------------------

namespace {

// Lower crossing of the circle about (cx, cy) with radius r and the line y = y0 + k (x - x0), for
// x between x0 and x1: the root of the quadratic in u = x - x0 that lies in [0, x1 - x0].
CPntStr LineCircleCrossing(double x0, double y0, double k, double x1, double cx, double cy, double r) {
    const double dx = x0 - cx, dy = y0 - cy;
    const double a = 1 + k * k, b = 2 * (dx + k * dy), c = dx * dx + dy * dy - r * r;
    const double disc = std::sqrt(b * b - 4 * a * c);
    for (double u : {(-b - disc) / (2 * a), (-b + disc) / (2 * a)})
        if (u >= 0 && u <= x1 - x0) return CPntStr(x0 + u, y0 + k * u);
    ADD_FAILURE() << "no crossing";
    return CPntStr();
}

}  // namespace

// A ground with a narrow notch: the circle about (10, 12) with radius 6.5 crosses it four times and
// lies below the ground on two spans, the right one the wider. A full circle takes the widest
// span; an arc takes the span that holds the middle of its entered ends.
TEST(CSurfaceDataFitCircle, GivenCircleTakesItsSpan) {
    const Line notch = Pts("0 10, 8 10, 10 5, 11 10, 20 10");
    const double cx = 10, cy = 12, r = 6.5;
    const double flat = std::sqrt(r * r - 4.0);  // the flat ground lies 2 below the centre
    const CPntStr leftEnd(cx - flat, 10.0), rightEnd(cx + flat, 10.0);
    const CPntStr notchLeft = LineCircleCrossing(8, 10, -2.5, 10, cx, cy, r);
    const CPntStr notchRight = LineCircleCrossing(10, 5, 5.0, 11, cx, cy, r);
    ASSERT_GT(rightEnd.x - notchRight.x, notchLeft.x - leftEnd.x);  // the fixture's premise

    struct Case {
        const char* name;
        int kind;
        CPntStr start, end;  // entered ends, relative
        CPntStr wantStart, wantEnd;
    };
    const Case cases[] = {
        {"full circle: the widest span", 1, Pt(7, 50, 50), Pt(8, 60, 60), notchRight, rightEnd},
        {"arc over the left span", 2, Pt(1, 3, 9), Pt(2, 8, 9), leftEnd, notchLeft},
        {"arc over the right span", 2, Pt(1, 12, 9), Pt(2, 16, 9), notchRight, rightEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceData s = Empty();
        s.CircleData = static_cast<GivenCircleState>(c.kind);
        s.CentrePoint = Pt(0, cx, cy);
        s.Radius = r;
        s.StartPoint = c.start;
        s.EndPoint = c.end;
        MessageList msgs;
        s.FitCircleToGround(notch, 0, msgs);
        EXPECT_TRUE(s.bCalArc);
        EXPECT_TRUE(msgs.empty());
        // Closed form against the crossing routine's own arithmetic: a few roundings.
        EXPECT_EQ(s.StartPoint.id, 1);
        EXPECT_NEAR(s.StartPoint.x, c.wantStart.x, 1e-9);
        EXPECT_NEAR(s.StartPoint.y, c.wantStart.y, 1e-9);
        EXPECT_EQ(s.EndPoint.id, 2);
        EXPECT_NEAR(s.EndPoint.x, c.wantEnd.x, 1e-9);
        EXPECT_NEAR(s.EndPoint.y, c.wantEnd.y, 1e-9);
    }
}

// A circle that misses the surface is reported and no longer drawn or searched; its ends keep
// what they held. No circle at all clears the switch silently.
TEST(CSurfaceDataFitCircle, CircleMissingTheSurface) {
    struct Case {
        const char* name;
        int kind;
        CPntStr centre, start, end;
        MessageList msgs;
    };
    const Case cases[] = {
        {"full circle above the surface", 1, Pt(0, 10, 30), Pt(1, 6, 27), Pt(2, 14, 27), {L">>错误：圆与坡面无交点"}},
        {"arc whose middle lies on no span", 2, Pt(0, 10, 12), Pt(1, 30, 9), Pt(2, 40, 9),
         {L">>错误：圆弧与坡面无交点"}},
        {"no circle", 0, Pt(0, 10, 12), Pt(1, 6, 9), Pt(2, 14, 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceData s = Empty();
        s.CircleData = static_cast<GivenCircleState>(c.kind);
        s.CentrePoint = c.centre;
        s.Radius = 5;
        s.StartPoint = c.start;
        s.EndPoint = c.end;
        s.bCalArc = true;
        MessageList msgs;
        s.FitCircleToGround(Pts("0 10, 20 10"), 0, msgs);
        EXPECT_FALSE(s.bCalArc);
        EXPECT_EQ(msgs, c.msgs);
        ExpectSamePoints({s.StartPoint, s.EndPoint}, {c.start, c.end});
    }
}

// ---- centre grid ----------------------------------------------------------------------------

TEST(CSurfaceDataFitCircle, GridCornersAreOrdered) {
    CSurfaceData s = Empty();
    s.ScanCentreData = true;
    s.LBPoint = Pt(9, 15, 30);  // entered from lower right to upper left
    s.RTPoint = Pt(10, 5, 40);
    MessageList msgs;
    s.FitCircleToGround(kGround, 1, msgs);
    ExpectSamePoints({s.LBPoint, s.RTPoint}, {Pt(9, 5, 30), Pt(10, 15, 40)});

    s.LBPoint = Pt(9, 15, 40);  // upper right to lower left
    s.RTPoint = Pt(10, 5, 30);
    s.FitCircleToGround(kGround, 1, msgs);
    ExpectSamePoints({s.LBPoint, s.RTPoint}, {Pt(9, 5, 30), Pt(10, 15, 40)});

    s.ScanCentreData = false;  // no grid: left alone
    s.LBPoint = Pt(9, 15, 40);
    s.FitCircleToGround(kGround, 1, msgs);
    EXPECT_EQ(s.LBPoint.x, 15.0);
    EXPECT_TRUE(msgs.empty());
}

// ---- entry and exit ranges ------------------------------------------------------------------

// Moving a range end onto kGround: vertically when that is the shorter move or the only one,
// sideways when that is shorter, or when it is the only one and at most 1.0; a move of more than
// 0.1 is reported with the end's name.
TEST(CSurfaceDataFitRanges, RangeEndsMoveOntoTheSurface) {
    const wchar_t* const names[] = {L"左侧剪出入口数据左端点", L"左侧剪出入口数据右端点", L"右侧剪出入口数据左端点",
                                    L"右侧剪出入口数据右端点"};
    auto yLine = [&](int k) { return std::wstring(L">>注意：圆弧") + names[k - 1] + L"沿Y轴平移纠正"; };
    auto xLine = [&](int k) { return std::wstring(L">>注意：圆弧") + names[k - 1] + L"沿X轴平移纠正"; };
    struct Case {
        const char* name;
        int k;
        double x, y, wantX, wantY;
        std::wstring msg;
    };
    const Case cases[] = {
        {"0.05 above the top: down, silently", 1, 5, 10.05, 5, 10, L""},
        {"0.3 above the top: down, reported", 2, 5, 10.3, 5, 10, yLine(2)},
        {"below the top, far from the slope: up", 3, 5, 9.7, 5, 10, yLine(3)},
        // The slope y = 10 - 5 (x - 10): 3.5 below on the vertical, 0.7 across on the horizontal.
        {"beside the slope: across", 4, 11.5, 6, 10.8, 6, xLine(4)},
        {"exactly on the surface", 4, 20, 0, 20, 0, L""},
        {"left of the surface by 0.05: across, silently", 1, -0.05, 10, 0, 10, L""},
        {"left of the surface by 0.5: across, reported", 7, -0.5, 10, 0, 10, xLine(1)},  // other k: first name
        {"left of the surface by 2: stays", 1, -2, 10, -2, 10, L""},
        {"far from both lines: stays", 2, -5, 3, -5, 3, L""},
        {"beyond the toe, below it: stays", 3, 35, -3, 35, -3, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.x, y = c.y;
        MessageList msgs;
        CSurfaceData::SnapRangeEnd(c.k, kGround, &x, &y, msgs);
        EXPECT_NEAR(x, c.wantX, kTol);
        EXPECT_NEAR(y, c.wantY, kTol);
        EXPECT_EQ(msgs, c.msg.empty() ? MessageList{} : MessageList{c.msg});
    }
}

// The ranges become the stretches of surface between their ends, divided every step; a range
// reduced to one point is that point alone; a range not defined keeps its stretch, whose division
// is rebuilt all the same.
TEST(CSurfaceDataFitRanges, RangesAndTheirCandidates) {
    CSurfaceData s = WithRanges(Pt(5, 1, 10), Pt(6, 3.5, 10), Pt(7, 11, 5), Pt(8, 14, 0));  // right one from the slope
    s.CircleOutRightStep = 2.0;
    MessageList msgs;
    s.FitCircleToGround(kGround, 2, msgs);
    EXPECT_TRUE(msgs.empty());
    ExpectSamePoints(s.LeftSet, {Pt(5, 1, 10), Pt(6, 3.5, 10)});
    ExpectNearPoints(s.LeftDivisionSet, Pts("1 10, 2 10, 3 10", true));
    ExpectSamePoints(s.RightSet, {Pt(7, 11, 5), Pt(2, 12, 0), Pt(8, 14, 0)});
    // Every 2 along the slope stretch (length √26) from (11, 5), then afresh from the vertex (12, 0)
    // along the toe stretch, whose end (14, 0) is the range's last point and not taken.
    const double L = std::sqrt(26.0);
    ExpectNearPoints(s.RightDivisionSet,
                     {Pt(0, 11, 5), Pt(1, 11 + 2 / L, 5 - 10 / L), Pt(2, 11 + 4 / L, 5 - 20 / L), Pt(3, 12, 0)});

    // One point.
    s.LeftPoint1 = s.LeftPoint2 = Pt(4, 5, 10);
    s.FitCircleToGround(kGround, 2, msgs);
    ExpectSamePoints(s.LeftSet, {Pt(4, 5, 10)});
    ExpectSamePoints(s.LeftDivisionSet, {Pt(4, 5, 10)});

    // The right range switched off: its stretch stays, its candidates follow the new step.
    s.nCircleOutRight = 0;
    s.CircleOutRightStep = 0.5;
    s.FitCircleToGround(kGround, 2, msgs);
    ExpectSamePoints(s.RightSet, {Pt(7, 11, 5), Pt(2, 12, 0), Pt(8, 14, 0)});
    ASSERT_FALSE(s.RightDivisionSet.empty());
    EXPECT_EQ(s.RightDivisionSet.back().x, 13.5);
    EXPECT_TRUE(msgs.empty());
}

// The left range lies left of the right one: two ranges entered the other way round are
// exchanged, and a left range reaching past the start of the right one is shortened to it.
TEST(CSurfaceDataFitRanges, RangesAreOrdered) {
    CSurfaceData s = WithRanges(Pt(1, 20, 0), Pt(2, 25, 0), Pt(3, 1, 10), Pt(4, 4, 10));
    MessageList msgs;
    s.FitCircleToGround(kGround, 2, msgs);
    ExpectSamePoints({s.LeftPoint1, s.LeftPoint2, s.RightPoint1, s.RightPoint2},
                     {Pt(3, 1, 10), Pt(4, 4, 10), Pt(1, 20, 0), Pt(2, 25, 0)});
    ExpectSamePoints(s.LeftSet, {Pt(3, 1, 10), Pt(4, 4, 10)});

    s = WithRanges(Pt(1, 1, 10), Pt(2, 22, 0), Pt(3, 20, 0), Pt(4, 25, 0));
    s.FitCircleToGround(kGround, 2, msgs);
    ExpectSamePoints({s.LeftPoint2}, {Pt(2, 20, 0)});
    ExpectSamePoints(s.LeftSet, {Pt(1, 1, 10), Pt(1, 10, 10), Pt(2, 12, 0), Pt(2, 20, 0)});
    EXPECT_TRUE(msgs.empty());
}

// Ends that cannot be moved onto the surface leave range points outside its x range; those are
// cut off, one warning per point, left-end cuts first.
TEST(CSurfaceDataFitRanges, PointsOutsideTheSurfaceAreCut) {
    // Both ends of one range beyond the surface: (-5, 3) has the slope 16.4 away on its
    // horizontal, (35, -3) nothing on either line.
    const CPntStr outLeft = Pt(0, -5, 3), outRight = Pt(1, 35, -3);
    const CPntStr onTop = Pt(7, 5, 10), onToe = Pt(8, 20, 0);
    {
        SCOPED_TRACE("left range");
        CSurfaceData s = Empty();
        s.nCircleOutLeft = 1;
        s.LeftPoint1 = outLeft;
        s.LeftPoint2 = outRight;
        s.RightPoint1 = s.RightPoint2 = onToe;  // not defined, and already on the surface
        MessageList msgs;
        s.FitCircleToGround(kGround, 2, msgs);
        ExpectSamePoints(s.LeftSet, {Pt(0, 0, 10), Pt(1, 10, 10), Pt(2, 12, 0), Pt(3, 30, 0)});
        EXPECT_EQ(msgs, (MessageList{L">>注意：圆弧左侧剪出入口左端部分数据出界被剪切",
                                     L">>注意：圆弧左侧剪出入口右端部分数据出界被剪切"}));
    }
    {
        SCOPED_TRACE("right range");
        CSurfaceData s = Empty();
        s.nCircleOutRight = 1;
        s.RightPoint1 = outLeft;
        s.RightPoint2 = outRight;
        s.LeftPoint1 = s.LeftPoint2 = onTop;
        MessageList msgs;
        s.FitCircleToGround(kGround, 2, msgs);
        ExpectSamePoints(s.RightSet, {Pt(0, 0, 10), Pt(1, 10, 10), Pt(2, 12, 0), Pt(3, 30, 0)});
        EXPECT_EQ(msgs, (MessageList{L">>注意：圆弧右侧剪出入口左端部分数据出界被剪切",
                                     L">>注意：圆弧右侧剪出入口右端部分数据出界被剪切"}));
    }
}

// ---- polyline slip surface ------------------------------------------------------------------

// The slip line keeps its widest stretch lying more than 0.01 below the surface, between two
// consecutive crossings (its own ends count as crossings), numbered 0, 1, ... from the left.
TEST(CSurfaceDataFitPolyline, KeepsTheWidestStretchBelowTheSurface) {
    struct Case {
        const char* name;
        Line ground, slip, expected;
    };
    const Case cases[] = {
        {"surface above it between 4 and 16", Pts("0 3, 4 5, 10 8, 16 5, 20 3"), Pts("0 5, 20 5"),
         {Pt(1, 4, 5), Pt(2, 16, 5)}},
        {"wholly above the surface: its leftmost point", Pts("0 10, 20 10"), Pts("0 20, 8 21, 20 20"),
         {Pt(0, 0, 20)}},
        // Clipped to x 0..20 at y 4, then wholly below: ends 0 and 1, inner vertex kept.
        {"longer than the surface", Pts("0 8, 20 8"), Pts("-5 5, 10 2, 25 5"),
         {Pt(0, 0, 4), Pt(-1, 10, 2), Pt(1, 20, 4)}},
        // Below between 1 and 4 (3 wide) and between 8 and 22 (14 wide).
        {"two stretches below: the wider", Pts("0 10, 30 10"), Pts("0 12, 2 8, 6 12, 10 8, 20 8, 24 12, 30 12"),
         {Pt(3, 8, 10), Pt(-1, 10, 8), Pt(-1, 20, 8), Pt(4, 22, 10)}},
        {"two equally wide: the first", Pts("0 10, 8 10"), Pts("0 12, 2 8, 4 12, 6 8, 8 12"),
         {Pt(1, 1, 10), Pt(-1, 2, 8), Pt(2, 3, 10)}},
        // 0.005 below counts as on the surface.
        {"a stretch barely below", Pts("0 10, 10 10"), Pts("0 9.995, 10 9.995"), {Pt(0, 0, 9.995)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceData s = Empty();
        s.SurfacePoint = c.slip;
        s.SurfaceInfo = {CPlineSurfInfo()};
        s.FitPolylineToGround(c.ground);
        ExpectNearPoints(s.SurfacePoint, c.expected);
        EXPECT_EQ(s.SurfaceInfo.size(), 1u);  // the records are not touched
    }

    CSurfaceData s = Empty();
    s.FitPolylineToGround(kGround);
    EXPECT_TRUE(s.SurfacePoint.empty());
}

// ---- drawing --------------------------------------------------------------------------------

namespace {

// blc 0.5 from (0, 0): pixel x = 2 x, pixel y = 100 - 2 y.
CConvert View() {
    CConvert c;
    c.blc = 0.5;
    c.blcFull = 0.5;
    c.Start = {0.0, 0.0};
    c.Screen = {300, 100};
    return c;
}

std::vector<std::string> Record(const CSurfaceData& s, int surfaceType, int getSurface,
                                int display = DISP_CALC) {
    RecordingGraphics rec;
    s.Draw(rec, View(), surfaceType, getSurface, display);
    return rec.Lines();
}

const char* const kCross = "pen(FFF7C8F3 w1 solid)";

std::vector<std::string> Cross(float px, float py) {
    auto f = [](float v) {
        std::string t = std::to_string(v);
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
        return t;
    };
    return {std::string("DrawLine ") + kCross + " (" + f(px - 4) + "," + f(py) + ") (" + f(px + 4) + "," + f(py) + ")",
            std::string("DrawLine ") + kCross + " (" + f(px) + "," + f(py + 4) + ") (" + f(px) + "," + f(py - 4) + ")"};
}

}  // namespace

// The segments of the polyline slip surface whose middle lies in the part of a vertex with own
// strength (from the vertex before it) are blue, the others red; both dashed.
TEST(CSurfaceDataDraw, PolylineSlipSurfaceByStrength) {
    CSurfaceData s = Empty();
    s.SurfaceInfo.resize(3);
    s.SurfaceInfo[0].Point = Pt(0, 0, 5);
    s.SurfaceInfo[1].Point = Pt(1, 10, 5);
    s.SurfaceInfo[2].Point = Pt(2, 20, 5);
    s.SurfaceInfo[1].bCustom = true;
    s.SurfaceInfo[0].bCustom = true;  // the first vertex's own strength has no segment
    s.SurfacePoint = Pts("2 5, 10 5, 20 5, 25 6");
    EXPECT_EQ(Record(s, 1, 0), (std::vector<std::string>{
                                   "DrawLine pen(FF0000FF w2 dash) (4,90) (20,90)",
                                   "DrawLine pen(FFFF0000 w2 dash) (20,90) (40,90)",
                                   "DrawLine pen(FFFF0000 w2 dash) (40,90) (50,88)",
                               }));
    s.SurfacePoint.clear();
    EXPECT_TRUE(Record(s, 1, 0).empty());
}

// The fitted circle: its arc from the drawing angle of the entry sweeping to that of the exit
// (clockwise on screen, so a negative sweep runs under the centre), then the two radii.
TEST(CSurfaceDataDraw, GivenCircle) {
    CSurfaceData s = Empty();
    s.CentrePoint = Pt(0, 10, 12);
    s.Radius = 5;
    s.StartPoint = Pt(1, 6, 9);   // (-4, -3) from the centre
    s.EndPoint = Pt(2, 14, 9);    // (4, -3)
    EXPECT_TRUE(Record(s, 0, 0).empty());  // not fitted
    s.bCalArc = true;
    RecordingGraphics rec;
    s.Draw(rec, View(), 0, 0, DISP_QUERY);
    ASSERT_EQ(rec.Calls().size(), 3u);
    const GraphicsCall& arc = rec.Calls()[0];
    EXPECT_EQ(arc.op, "DrawArc");
    EXPECT_EQ(arc.pen, Pen(0xFFFF0000, 2.0f, DashStyle::Dash));
    EXPECT_EQ(arc.rect, (RectF{10, 66, 20, 20}));  // the square about the centre, in pixels
    // Screen angles with y turned downwards: atan2(3, -4) and atan2(3, 4), in the engine's degrees.
    const double start = RadToDeg(std::atan2(3.0, -4.0)), end = RadToDeg(std::atan2(3.0, 4.0));
    EXPECT_NEAR(arc.startAngle, start, 1e-4);  // single precision
    EXPECT_NEAR(arc.sweepAngle, end - start, 1e-4);
    EXPECT_LT(arc.sweepAngle, 0.0f);
    EXPECT_EQ(rec.Lines()[1], "DrawLine pen(FFFF0000 w2 solid) (12,82) (20,76)");
    EXPECT_EQ(rec.Lines()[2], "DrawLine pen(FFFF0000 w2 solid) (28,82) (20,76)");
}

// The grid of centres: while editing, its inner lines, then in every state the red rectangle.
// Division counts outside 1..300 draw the rectangle alone, so a stored count of 2,000,000,000
// costs one call and not hours.
TEST(CSurfaceDataDraw, CentreGrid) {
    CSurfaceData s = Empty();
    s.ScanCentreData = true;
    s.LBPoint = Pt(0, 0, 0);
    s.RTPoint = Pt(1, 10, 20);
    s.numX = 2;
    s.numY = 4;
    const std::string rect = "DrawRectangle pen(FFFF0000 w1 solid) rect(0,60 20x40)";
    EXPECT_EQ(Record(s, 0, 1), (std::vector<std::string>{
                                   "DrawLine pen(FFC8ECF7 w1 solid) (10,100) (10,60)",
                                   "DrawLine pen(FFC8ECF7 w1 solid) (0,90) (20,90)",
                                   "DrawLine pen(FFC8ECF7 w1 solid) (0,80) (20,80)",
                                   "DrawLine pen(FFC8ECF7 w1 solid) (0,70) (20,70)",
                                   rect,
                               }));
    EXPECT_EQ(Record(s, 0, 1, DISP_QUERY), std::vector<std::string>{rect});

    // Never fitted: the same picture.
    std::swap(s.LBPoint, s.RTPoint);
    EXPECT_EQ(Record(s, 0, 1).back(), rect);
    EXPECT_EQ(Record(s, 0, 1).size(), 5u);

    struct Case {
        int numX, numY;
        size_t calls;
    };
    const Case cases[] = {{2000000000, 4, 1}, {2, 2000000000, 1}, {0, 4, 1},       {-1, 4, 1},
                          {301, 4, 1},        {1, 1, 1},          {300, 300, 599}, {1, 300, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numX) + " x " + std::to_string(c.numY));
        s.numX = c.numX;
        s.numY = c.numY;
        const std::vector<std::string> lines = Record(s, 0, 1);
        EXPECT_EQ(lines.size(), c.calls);
        EXPECT_EQ(lines.back(), rect);
    }
    s.ScanCentreData = false;
    EXPECT_TRUE(Record(s, 0, 1).empty());
}

// The ranges (cyan left, blue right) with a cross at every candidate point; the automatic
// search's candidates alone; nothing for another mode.
TEST(CSurfaceDataDraw, RangesAndCandidates) {
    CSurfaceData s = Empty();
    s.LeftSet = Pts("0 10, 5 10");
    s.LeftDivisionSet = Pts("0 10", true);
    s.RightSet = Pts("20 0, 25 0");
    s.RightDivisionSet = Pts("20 0, 22.5 0", true);
    std::vector<std::string> want = {"DrawLines pen(FF00FFFF w4 solid) (0,80) (10,80)"};
    for (const std::string& l : Cross(0, 80)) want.push_back(l);
    want.push_back("DrawLines pen(FF0000FF w3 solid) (40,100) (50,100)");
    for (const std::string& l : Cross(40, 100)) want.push_back(l);
    for (const std::string& l : Cross(45, 100)) want.push_back(l);
    EXPECT_EQ(Record(s, 0, 2), want);

    s.LeftSet = Pts("3 10");  // a one-point range draws its candidate only
    s.RightSet.clear();
    s.RightDivisionSet.clear();
    EXPECT_EQ(Record(s, 0, 2), Cross(0, 80));

    s.AutoDivisionSet = Pts("1.5 2", true);
    EXPECT_EQ(Record(s, 0, 3), Cross(3, 96));
    EXPECT_TRUE(Record(s, 0, 4).empty());
}

