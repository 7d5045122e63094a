// Picking from the drawing of the in-memory host: one entity or clicked points, what the record
// keeps, what the command line says, and that the drawing's lock and the entity are released.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/SegmentCounts.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

using Op = CMemoryHost::Call::Op;

const std::wstring kCancelled = L"\n命令:用户取消\n ";
const std::wstring kTooFew = L"\n命令:数据点不足，未保存数据\n";
const std::wstring kNotValid = L"\n命令:请选择有效目标\n";
const std::wstring kNothingTaken = L"\n命令:未拾取到数据\n";
std::wstring Count(int n) { return L"\n命令:共拾取到" + std::to_wstring(n) + L"个数据点\n"; }

void ExpectPoints(const Points& actual, const Points& expected, double tol) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(actual[k].x, expected[k].x, tol);
        EXPECT_NEAR(actual[k].y, expected[k].y, tol);
    }
}

class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        PickSegmentCounts() = SegmentCounts{};  // as the module starts
        drawing = host.OpenDocument();
        doc = records.DocData();
        ASSERT_NE(doc, nullptr);
        doc->convert.SetScreenSize(256, 212);
    }
    // After any pick: the lock and every opened entity released, and the prompt shown last.
    void ExpectReleased() {
        EXPECT_EQ(host.LockCount(drawing), 0);
        EXPECT_EQ(host.OpenEntityCount(), 0);
        ASSERT_FALSE(host.Calls().empty());
        EXPECT_EQ(host.Calls().back().op, Op::PostCommandPrompt);
        EXPECT_EQ(host.PendingAnswers(), 0);
    }

    CMemoryHost host;
    CDocDataManager records{host};
    DocumentId drawing = kNoDocument;
    CDocData* doc = nullptr;
};

// One entity for each item that takes one, by class: what the record keeps and what the command
// line says.
TEST_F(Picking, EntityByClassAndItem) {
    struct Case {
        const char* name;
        std::function<EntityId(CMemoryHost&)> add;
        int category, index;
        std::wstring commandLine;
        std::function<void(const CDocData&)> check;
    };
    const Case cases[] = {
        {"line for the slope, right to left: stored left to right",
         [](CMemoryHost& h) { return h.AddLine({10, 0, 3}, {0, 5, 3}); }, ITEM_GROUND, 0, Count(2),
         [](const CDocData& d) { ExpectPoints(d.ground.points, Pts("0 5, 10 0"), 0); }},
        {"open lightweight polyline for soil line 3, z dropped",
         [](CMemoryHost& h) { return h.AddLwPolyline({{0, 9, 7}, {4, 8, 7}, {9, 6, 7}}); }, ITEM_SOIL, 3, Count(3),
         [](const CDocData& d) {
             ASSERT_EQ(d.soil.lines.size(), 1u);
             ExpectPoints(d.soil.lines.at(3).points, Pts("0 9, 4 8, 9 6"), 0);
         }},
        {"closed lightweight polyline of 4 for the box: its vertices counted, its box stored",
         [](CMemoryHost& h) { return h.AddLwPolyline({{2, 1}, {8, 1}, {8, 6}, {2, 6}}, true); }, ITEM_CENTRE, 0,
         Count(4),
         [](const CDocData& d) {
             EXPECT_EQ(d.surface.boxSet, 1);
             ExpectPoints({d.surface.box[0], d.surface.box[1]}, Pts("2 1, 8 6"), 0);
         }},
        {"closed 2D polyline of 4 for the box: the closing vertex counted too",
         [](CMemoryHost& h) { return h.AddPolyline2d({{2, 1}, {8, 1}, {8, 6}, {2, 6}}, true); }, ITEM_CENTRE, 0,
         Count(5),
         [](const CDocData& d) {
             EXPECT_EQ(d.surface.boxSet, 1);
             ExpectPoints({d.surface.box[0], d.surface.box[1]}, Pts("2 1, 8 6"), 0);
         }},
        {"line for the box: two points are too few, and the command line says so",
         [](CMemoryHost& h) { return h.AddLine({0, 0}, {5, 5}); }, ITEM_CENTRE, 0, Count(2) + kTooFew,
         [](const CDocData& d) { EXPECT_EQ(d.surface.boxSet, 0); }},
        {"closed 3D polyline for the water table: the first vertex again at the end",
         [](CMemoryHost& h) { return h.AddPolyline3d({{0, 0, 1}, {5, 2, 2}, {9, 1, 3}}, true); }, ITEM_WATER, 0,
         Count(4), [](const CDocData& d) { ExpectPoints(d.water.points, Pts("0 0, 5 2, 9 1, 0 0"), 0); }},
        {"vertices 0.0005 apart in x and y count once",
         [](CMemoryHost& h) { return h.AddLwPolyline({{0, 0}, {0.0005, 0.0005}, {3, 1}, {3.0009, 0.9991}}); },
         ITEM_PLINE, 0, Count(2), [](const CDocData& d) { ExpectPoints(d.surface.polyline, Pts("0 0, 3 1"), 0); }},
        {"circle while the slope surface is selected: the given slip circle, the surface untouched",
         [](CMemoryHost& h) { return h.AddCircle({20, 30, 4}, 12.5); }, ITEM_GROUND, 0, Count(1),
         [](const CDocData& d) {
             EXPECT_EQ(d.surface.arcType, 1);
             EXPECT_EQ(d.surface.radius, 12.5);
             ExpectPoints({d.surface.centre}, Pts("20 30"), 0);
             EXPECT_TRUE(d.ground.points.empty());
         }},
        {"arc for the given slip circle: centre, radius and its end points",
         [](CMemoryHost& h) { return h.AddArc({0, 10}, 10, std::numbers::pi, 1.5 * std::numbers::pi); }, ITEM_ARC,
         0, Count(1),
         [](const CDocData& d) {
             EXPECT_EQ(d.surface.arcType, 2);
             EXPECT_EQ(d.surface.radius, 10);
             // cos and sin of π and 3π/2 in doubles: a few units in the last place of 10
             ExpectPoints({d.surface.centre, d.surface.arcStart, d.surface.arcEnd}, Pts("0 10, -10 10, 0 0"), 1e-14);
         }},
        {"arc for a soil line: nothing taken",
         [](CMemoryHost& h) { return h.AddArc({0, 10}, 10, 0, 1); }, ITEM_SOIL, 1, kNothingTaken,
         [](const CDocData& d) { EXPECT_TRUE(d.soil.lines.empty()); }},
        {"an entity of another class", [](CMemoryHost& h) { return h.AddOtherEntity(); }, ITEM_GROUND, 0,
         kNotValid + kNothingTaken, [](const CDocData& d) { EXPECT_TRUE(d.ground.points.empty()); }},
        {"a line for the given slip circle is no circle or arc",
         [](CMemoryHost& h) { return h.AddLine({0, 0}, {5, 5}); }, ITEM_ARC, 0, kNotValid + kNothingTaken,
         [](const CDocData& d) { EXPECT_EQ(d.surface.arcType, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.DocumentToBeDestroyed(drawing);  // a fresh record for each case
        doc = records.DocData();
        doc->convert.SetScreenSize(256, 212);
        const EntityId e = c.add(host);
        host.ClearCalls();
        host.AnswerEntSel(RTNORM, e);
        doc->PickEntity(host, c.category, c.index);
        EXPECT_EQ(host.CommandLine(), c.commandLine);
        c.check(*doc);
        ExpectReleased();
        const std::vector<CMemoryHost::Call> calls = host.Calls();
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[0].op, Op::FocusDrawingView);
        EXPECT_EQ(calls[1], (CMemoryHost::Call{Op::LockDocument, L"", drawing}));
        EXPECT_EQ(calls[2].op, Op::InitGet);
        EXPECT_EQ(calls[3].op, Op::EntSel);
        EXPECT_EQ(calls[3].text, c.category == ITEM_ARC ? L"\n命令:请选择圆或圆弧\n"
                                                          : L"\n命令:请选择直线、多段线或样条曲线\n");
    }
}

// A pick that stored data refits the preview to it.
TEST_F(Picking, AStoredPickRefitsThePreview) {
    host.AnswerEntSel(RTNORM, host.AddLine({0, 0}, {100, 50}));
    doc->PickEntity(host, ITEM_GROUND, 0);
    EXPECT_TRUE(doc->fitted);
    ExpectPoints({doc->convert.extentMin, doc->convert.extentMax}, Pts("0 0, 100 50"), 0);
}

// An arc for the polyline slip surface, 100 long, at the count 10: the start point, 9 inner
// points 10 apart along the arc, the end point.
TEST_F(Picking, ArcForTheSlipPolylineIsSampledByItsLength) {
    const double r = 200 / std::numbers::pi;  // a quarter turn of this radius is 100 long
    host.AnswerEntSel(RTNORM, host.AddArc({0, 0}, r, std::numbers::pi, 1.5 * std::numbers::pi));
    host.AnswerInt(RTNORM, 10);
    doc->PickEntity(host, ITEM_PLINE, 0);
    ASSERT_EQ(host.Calls(Op::GetInt).size(), 1u);
    EXPECT_EQ(host.Calls(Op::GetInt)[0].text, L"\n命令:请输入圆弧分段段数(5-200)[10]:");
    EXPECT_EQ(host.CommandLine(), Count(11));
    const Points& p = doc->surface.polyline;
    ASSERT_EQ(p.size(), 11u);
    for (size_t k = 0; k < p.size(); ++k) {
        SCOPED_TRACE(k);
        const double a = std::numbers::pi + double(k) * 10 / r;  // 10 along the arc per step
        EXPECT_NEAR(p[k].x, r * std::cos(a), 1e-12);             // rounding of r·cos, r ≈ 64
        EXPECT_NEAR(p[k].y, r * std::sin(a), 1e-12);
    }
    EXPECT_EQ(PickSegmentCounts().arc, 10);
    ExpectReleased();
}

// A spline 0.5 long at the count 8: d = 0.0625, inner points up to 0.375 (the next, 0.4375, is
// within 0.1 of the end), so the last segment is 0.125 long.
TEST_F(Picking, SplineStopsSamplingShortOfItsEnd) {
    std::vector<HostPoint> curve;
    for (int k = 0; k <= 50; ++k) curve.push_back({0.3 * k / 50, 0.4 * k / 50, 0});  // straight, 0.5 long
    host.AnswerEntSel(RTNORM, host.AddSpline(curve));
    host.AnswerInt(RTNORM, 8);
    doc->PickEntity(host, ITEM_GROUND, 0);
    EXPECT_EQ(host.Calls(Op::GetInt)[0].text, L"\n命令:线条总长0.5m,请输入分段段数(5-200)[10]:");
    EXPECT_EQ(host.CommandLine(), Count(8));
    const Points& p = doc->ground.points;
    ASSERT_EQ(p.size(), 8u);
    const double last = std::hypot(p[7].x - p[6].x, p[7].y - p[6].y);
    EXPECT_NEAR(last, 0.125, 1e-12);  // sums of 50 short segments: rounding only
    EXPECT_NEAR(std::hypot(p[1].x - p[0].x, p[1].y - p[0].y), 0.0625, 1e-12);
    ExpectReleased();
}

// A closed fitted 2D polyline is sampled at the 2D count; its end meets its start, so the
// repeated first point goes again with the duplicates.
TEST_F(Picking, FittedPolylinesAreSampledAtTheirOwnCount) {
    host.AnswerEntSel(RTNORM, host.AddPolyline2d({{0, 0}, {40, 0}, {40, 30}}, true, true));  // 120 around
    host.AnswerInt(RTNORM, 6);
    doc->PickEntity(host, ITEM_WATER, 0);
    EXPECT_EQ(host.Calls(Op::GetInt)[0].text, L"\n命令:线条总长120.0m,请输入分段段数(5-200)[10]:");
    ExpectPoints(doc->water.points, Pts("0 0, 20 0, 40 0, 40 20, 32 24, 16 12, 0 0"), 1e-12);
    EXPECT_EQ(host.CommandLine(), Count(7));
    EXPECT_EQ(PickSegmentCounts().polyline2d, 6);
    EXPECT_EQ(PickSegmentCounts().polyline3d, 10);
    ExpectReleased();
}

// The answers to a count prompt, in turn on one kind of curve: below 5 gives 5, above 200 gives
// 200, Enter keeps the count; each prompt shows the count used last. The other kinds keep theirs.
TEST_F(Picking, SegmentCountsAreClampedAndRemembered) {
    std::vector<HostPoint> curve;
    for (int k = 0; k <= 100; ++k) curve.push_back({double(k), 0, 0});  // 100 long
    const EntityId spline = host.AddSpline(curve);
    struct Case {
        int result, answer;
        const wchar_t* prompt;
        size_t points;  // d = 100 / count; inner points while t < 99.9
    };
    const Case cases[] = {
        {RTNORM, 3, L"\n命令:线条总长100.0m,请输入分段段数(5-200)[10]:", 6},
        {RTNORM, 0, L"\n命令:线条总长100.0m,请输入分段段数(5-200)[5]:", 6},
        {RTNORM, 500, L"\n命令:线条总长100.0m,请输入分段段数(5-200)[5]:", 201},
        {RTNONE, 0, L"\n命令:线条总长100.0m,请输入分段段数(5-200)[200]:", 201},
        {RTNORM, 7, L"\n命令:线条总长100.0m,请输入分段段数(5-200)[200]:", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        host.ClearCalls();
        host.AnswerEntSel(RTNORM, spline);
        host.AnswerInt(c.result, c.answer);
        doc->PickEntity(host, ITEM_GROUND, 0);
        ASSERT_EQ(host.Calls(Op::GetInt).size(), 1u);
        EXPECT_EQ(host.Calls(Op::GetInt)[0].text, c.prompt);
        EXPECT_EQ(doc->ground.points.size(), c.points);
    }
    EXPECT_EQ(PickSegmentCounts().spline, 7);
    EXPECT_EQ(PickSegmentCounts().arc, 10);
    EXPECT_EQ(PickSegmentCounts().polyline2d, 10);

    // A cancelled count prompt abandons the pick silently and keeps the count.
    host.ClearCalls();
    host.AnswerEntSel(RTNORM, spline);
    host.AnswerInt(RTCAN);
    doc->PickEntity(host, ITEM_WATER, 0);
    EXPECT_EQ(host.CommandLine(), L"");
    EXPECT_TRUE(doc->water.points.empty());
    EXPECT_EQ(PickSegmentCounts().spline, 7);
    ExpectReleased();
}

// How an entity pick ends without an entity: what is said, and that nothing changes.
TEST_F(Picking, EntityPromptsThatTakeNothing) {
    struct Case {
        const char* name;
        int result;
        bool openable;
        std::wstring commandLine;
    };
    const Case cases[] = {
        {"cancelled", RTCAN, true, kCancelled},
        {"nothing at the pick box", RTERROR, true, L"\n命令:没选任何线段!!\n"},
        {"the entity cannot be opened", RTNORM, false, L"\n命令:某处有错误出现\n"},
        {"Enter", RTNONE, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryHost::Entity line{EntityClass::Line, {{0, 0}, {5, 5}}};
        line.openable = c.openable;
        const EntityId e = host.AddEntity(line);
        host.ClearCalls();
        host.AnswerEntSel(c.result, e);
        doc->PickEntity(host, ITEM_GROUND, 0);
        EXPECT_EQ(host.CommandLine(), c.commandLine);
        EXPECT_TRUE(doc->ground.points.empty());
        EXPECT_FALSE(doc->fitted);
        ExpectReleased();
        EXPECT_EQ(host.Calls(Op::UnlockDocument).size(), 1u);
    }
}

// Nothing selected, or an item picked by points only: no prompt, no lock, nothing said.
TEST_F(Picking, ItemsWithoutAnEntityPickDoNothing) {
    for (int category : {-1, int(ITEM_LEFT), int(ITEM_RIGHT), int(ITEM_PNTLOAD), int(ITEM_DISTLOAD),
                         int(ITEM_ANCHOR)}) {
        SCOPED_TRACE(category);
        doc->PickEntity(host, category, 1);
        EXPECT_TRUE(host.Calls().empty());
    }
    for (int category : {-1, int(ITEM_ARC), 12000}) {
        SCOPED_TRACE(category);
        doc->PickPoints(host, category, 1);
        EXPECT_TRUE(host.Calls().empty());
    }
}

// A host that refuses the lock: the pick still reads the entity, and no lock is released that was
// never taken.
TEST_F(Picking, ARefusedLockDoesNotStopThePick) {
    host.RefuseLocks(true);
    host.AnswerEntSel(RTNORM, host.AddLine({0, 0}, {5, 5}));
    doc->PickEntity(host, ITEM_GROUND, 0);
    EXPECT_EQ(doc->ground.points.size(), 2u);
    EXPECT_TRUE(host.Calls(Op::UnlockDocument).empty());
}

// Clicked points for each kind of item: how many are asked for, their order, what is stored.
TEST_F(Picking, PointsByItem) {
    struct Case {
        const char* name;
        int category, index;
        std::vector<HostPoint> clicks;  // each answered in turn; Enter after the last
        size_t prompts;                 // point prompts asked
        std::wstring commandLine;
        std::function<void(const CDocData&)> check;
    };
    const Case cases[] = {
        {"slope surface right to left: stored left to right", ITEM_GROUND, 0, {{10, 0, 2}, {5, 2, 2}, {0, 4, 2}}, 4,
         Count(3), [](const CDocData& d) { ExpectPoints(d.ground.points, Pts("0 4, 5 2, 10 0"), 0); }},
        {"anchor right to left keeps its head first", ITEM_ANCHOR, 2, {{10, 5}, {7, 1}, {0, 0}}, 2, Count(2),
         [](const CDocData& d) {
             const CAnchorInfo& a = d.anchor.anchors.at(2);
             EXPECT_EQ(a.valid, 1);
             EXPECT_EQ(a.x1, 10);
             EXPECT_EQ(a.y1, 5);
             EXPECT_EQ(a.x2, 7);
             EXPECT_EQ(a.length, 5);
         }},
        {"point load: one click", ITEM_PNTLOAD, 4, {{3, 8}, {9, 9}}, 1, Count(1),
         [](const CDocData& d) {
             EXPECT_EQ(d.pntLoad.loads.at(4).valid, 1);
             EXPECT_EQ(d.pntLoad.loads.at(4).x, 3);
         }},
        {"search box from two clicked corners", ITEM_CENTRE, 0, {{10, 8}, {2, 3}, {50, 50}}, 2, Count(2),
         [](const CDocData& d) {
             EXPECT_EQ(d.surface.boxSet, 1);
             ExpectPoints({d.surface.box[0], d.surface.box[1]}, Pts("2 3, 10 8"), 0);
         }},
        {"right entry segment", ITEM_RIGHT, 0, {{30, 0}, {38, 1}}, 2, Count(2),
         [](const CDocData& d) { ExpectPoints({d.surface.right[0], d.surface.right[1]}, Pts("30 0, 38 1"), 0); }},
        {"clicks 0.0005 apart count once: too few for a surface", ITEM_GROUND, 0, {{1, 1}, {1.0005, 1.0005}}, 3,
         Count(1) + kTooFew, [](const CDocData& d) { EXPECT_TRUE(d.ground.points.empty()); }},
        {"line load ended after one click", ITEM_DISTLOAD, 1, {{4, 4}}, 2, Count(1) + kTooFew,
         [](const CDocData& d) { EXPECT_TRUE(d.distLoad.loads.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.DocumentToBeDestroyed(drawing);
        doc = records.DocData();
        doc->convert.SetScreenSize(256, 212);
        host.ClearCalls();
        for (const HostPoint& p : c.clicks) host.AnswerPoint(RTNORM, p);
        host.AnswerPoint(RTNONE);
        doc->PickPoints(host, c.category, c.index);
        EXPECT_EQ(host.CommandLine(), c.commandLine);
        c.check(*doc);
        const std::vector<CMemoryHost::Call> prompts = host.Calls(Op::GetPoint);
        ASSERT_EQ(prompts.size(), c.prompts);
        EXPECT_EQ(prompts[0].text, L"命令:请输入或选择点位置:\n");
        EXPECT_FALSE(prompts[0].hasBase);
        for (size_t k = 1; k < prompts.size(); ++k) {
            EXPECT_EQ(prompts[k].text, L" 命令:请输入或选择下个点位置，按右键结束:\n");
            EXPECT_TRUE(prompts[k].hasBase);
            EXPECT_EQ(prompts[k].from, c.clicks[k - 1]);  // the rubber band starts at the last point
        }
        host.ClearAnswers();  // the clicks an item did not ask for
        EXPECT_EQ(host.LockCount(drawing), 0);
    }
}

// The temporary vectors of a point pick: one per clicked segment, and the search box's four
// edges after its second corner, all in colour 100 and not highlighted.
TEST_F(Picking, PointPickDrawsTemporaryVectors) {
    host.AnswerPoint(2, 3);
    host.AnswerPoint(10, 8);
    doc->PickPoints(host, ITEM_CENTRE, 0);
    const std::vector<CMemoryHost::Call> vectors = host.Calls(Op::GrDraw);
    const std::vector<std::pair<HostPoint, HostPoint>> expected = {
        {{2, 3}, {10, 8}},                                                          // the click
        {{2, 3}, {10, 3}}, {{10, 3}, {10, 8}}, {{10, 8}, {2, 8}}, {{2, 8}, {2, 3}},  // the box
    };
    ASSERT_EQ(vectors.size(), expected.size());
    for (size_t k = 0; k < vectors.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(vectors[k].from, expected[k].first);
        EXPECT_EQ(vectors[k].to, expected[k].second);
        EXPECT_EQ(vectors[k].number, 100);
        EXPECT_EQ(vectors[k].highlight, 0);
    }
    EXPECT_EQ(host.CommandLine(), Count(2));
    ExpectReleased();
}

// The first point prompt ended without a point: cancelled, nothing stored, no refit.
TEST_F(Picking, FirstPointNotGiven) {
    for (int result : {int(RTCAN), int(RTNONE)}) {
        SCOPED_TRACE(result);
        host.ClearCalls();
        host.AnswerPoint(result);
        doc->PickPoints(host, ITEM_WATER, 0);
        EXPECT_EQ(host.CommandLine(), kCancelled);
        EXPECT_TRUE(doc->water.points.empty());
        const std::vector<CMemoryHost::Call>& calls = host.Calls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2].op, Op::UnlockDocument);
        ExpectReleased();
    }
}

}  // namespace
}  // namespace harvil
