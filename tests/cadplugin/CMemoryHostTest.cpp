// The in-memory host: its drawings and their notices, locks, the command line, and its angle.
#include "cadplugin/CMemoryHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>
#include <variant>

#include "exchange/DxfReader.h"

namespace harvil {
namespace {

// Writes down each notice with the document count at that moment.
class NoticeLog : public IDocumentReactor {
public:
    // Keeps a reference to the host so each notice can record DocumentCount at the moment of the
    // call; the host must stay alive while this log is registered.
    explicit NoticeLog(const IHost& host) : host_(host) {}
    void DocumentActivated(DocumentId doc) override {
        // The count is read inside the notice, so it shows the new drawing is already counted when
        // its activation is sent: opening the first gives "activated 1 of 1".
        lines.push_back("activated " + std::to_string(doc) + " of " + std::to_string(host_.DocumentCount()));
    }
    void DocumentToBeDestroyed(DocumentId doc) override {
        // Read inside the notice as well: "closing 2 of 3" shows the drawing is still counted when
        // its closing is announced.
        lines.push_back("closing " + std::to_string(doc) + " of " + std::to_string(host_.DocumentCount()));
    }
    std::vector<std::string> lines;

private:
    const IHost& host_;
};

TEST(CMemoryHost, DrawingsOpenSwitchAndCloseWithTheirNotices) {
    CMemoryHost host;
    EXPECT_EQ(host.CurrentDocument(), kNoDocument);
    NoticeLog log(host);
    host.AddReactor(&log);
    host.AddReactor(&log);  // once is enough
    // A count of 1 after two AddReactor calls with the same pointer means every notice below
    // reaches the log exactly once.
    EXPECT_EQ(host.ReactorCount(), 1);

    // Ids begin at 1 and rise by one per open, and each open makes the new drawing current and
    // sends an activation, as the first three expected lines show.
    const DocumentId a = host.OpenDocument();
    const DocumentId b = host.OpenDocument();
    const DocumentId c = host.OpenDocument();
    EXPECT_EQ(host.CurrentDocument(), c);
    EXPECT_EQ(host.DocumentCount(), 3);
    EXPECT_TRUE(host.ActivateDocument(a));
    EXPECT_TRUE(host.ActivateDocument(a));  // already current: no notice
    // Id 99 was never issued, so activation fails and nothing is logged.
    EXPECT_FALSE(host.ActivateDocument(99));
    EXPECT_TRUE(host.CloseDocument(b));      // not current: a stays
    EXPECT_TRUE(host.CloseDocument(a));      // current: the last opened of the rest follows
    EXPECT_EQ(host.CurrentDocument(), c);
    EXPECT_TRUE(host.CloseDocument(c));
    EXPECT_FALSE(host.CloseDocument(c));
    EXPECT_EQ(host.CurrentDocument(), kNoDocument);
    // Trace: three opens give three activations; activating 1 adds a fourth; closing 2, not
    // current, gives only its closing notice; closing the current 1 is told at count 2, then 3 is
    // activated at count 1; closing 3 is told at count 1 and activates nothing, since none remain.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"activated 1 of 1", "activated 2 of 2", "activated 3 of 3",
                                                   "activated 1 of 3", "closing 2 of 3", "closing 1 of 2",
                                                   "activated 3 of 1", "closing 3 of 1"}));
    // Once removed, the log stops growing: opening a fourth drawing leaves it at eight lines.
    host.RemoveReactor(&log);
    host.OpenDocument();
    EXPECT_EQ(log.lines.size(), 8u);
    EXPECT_EQ(host.Documents(), std::vector<DocumentId>{4});  // ids are not reused
}

// A reactor that leaves the host while it is told does not stop the others from hearing.
TEST(CMemoryHost, ReactorsMayLeaveWhileTold) {
    CMemoryHost host;
    struct Leaver : IDocumentReactor {
        CMemoryHost* host = nullptr;
        int heard = 0;
        void DocumentActivated(DocumentId) override {
            ++heard;
            // Removing itself during the notice changes the reactor list the host is walking; the
            // test requires that the other reactor is still told.
            host->RemoveReactor(this);
        }
    } first, second;
    first.host = second.host = &host;
    host.AddReactor(&first);
    host.AddReactor(&second);
    host.OpenDocument();
    host.OpenDocument();
    // Each hears exactly once: the first open tells both and both leave, so the second open
    // reaches neither.
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 1);
}

TEST(CMemoryHost, LocksAreCountedAndReleasedByTheScope) {
    CMemoryHost host;
    {
        const CDocumentLock none(host);  // no drawing open
        // With no current drawing the lock holds nothing and logs no LockDocument call, which is
        // why the call list below starts with drawing a.
        EXPECT_FALSE(none.IsLocked());
    }
    const DocumentId a = host.OpenDocument();
    {
        const CDocumentLock lock(host);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(lock.Document(), a);
        EXPECT_EQ(host.LockCount(a), 1);
        host.OpenDocument();  // the lock stays with its drawing
        EXPECT_EQ(host.LockCount(a), 1);
    }
    // Leaving the scope released the lock: the count is back to 0, and an UnlockDocument call for
    // a is logged.
    EXPECT_EQ(host.LockCount(a), 0);
    // While locks are refused the constructor still asks, so a LockDocument call for the current
    // drawing, a + 1, the second one opened, is logged but no unlock follows.
    host.RefuseLocks(true);
    {
        const CDocumentLock refused(host);
        EXPECT_FALSE(refused.IsLocked());
    }
    using Op = CMemoryHost::Call::Op;
    EXPECT_EQ(host.Calls(), (std::vector<CMemoryHost::Call>{{Op::LockDocument, L"", a},
                                                             {Op::UnlockDocument, L"", a},
                                                             {Op::LockDocument, L"", a + 1}}));
}

TEST(CMemoryHost, CommandLineAndErrorBoxesAreRecordedInOrder) {
    CMemoryHost host;
    host.Print(L"导出数据有：\n");
    // The prompt and the error box add nothing to CommandLine, which joins only the two Print
    // texts, yet all four calls are logged in order.
    host.PostCommandPrompt();
    host.ErrorBox(L"错误！");
    host.Print(L"请在Korvane导入数据\n");
    EXPECT_EQ(host.CommandLine(), L"导出数据有：\n请在Korvane导入数据\n");
    EXPECT_EQ(host.ErrorBoxes(), std::vector<std::wstring>{L"错误！"});
    EXPECT_EQ(host.Calls().size(), 4u);
    host.ClearCalls();
    EXPECT_TRUE(host.Calls().empty());
}

// Directions anticlockwise from the x axis, in [0, 2π).
TEST(CMemoryHost, AngleOfTwoPoints) {
    CMemoryHost host;
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* name;
        CPntStr from, to;
        double radians;
    };
    // The 3, -4 case lies below the x axis: atan2 gives about -0.9273, and adding 2π lifts it to
    // about 5.3559. Adding 2π to atan2's -1e-300 would round to exactly 2π, outside the range
    // checked below, so that case expects 0. Coincident points also expect 0.
    const Case cases[] = {
        {"along x", {1, 1}, {5, 1}, 0.0},
        {"up", {0, 0}, {0, 2}, pi / 2},
        {"back along x", {0, 0}, {-3, 0}, pi},
        {"down", {0, 0}, {0, -2}, 1.5 * pi},
        {"3, -4", {0, 0}, {3, -4}, 2 * pi - std::atan(4.0 / 3.0)},
        {"a hair below the x axis", {0, 0}, {1, -1e-300}, 0.0},
        {"coincident points", {2, 2}, {2, 2}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = host.Angle(c.from, c.to);
        EXPECT_NEAR(a, c.radians, 1e-15);  // a few units in the last place of atan2
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
    }
    // 2π − atan(4/3) ≈ 6.2832 − 0.9273 = 5.3559.
    EXPECT_NEAR(host.Angle({0, 0}, {3, -4}), 5.3559, 5e-5);  // the figure given to four decimals
}

// The curve operations of each class, against lengths and points worked out by hand.
TEST(CMemoryHost, EntitiesAnswerAsCurves) {
    CMemoryHost host;
    // A drawing must be open, because an Add call without one returns kNoEntity, as the next test
    // shows.
    host.OpenDocument();
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* name;
        EntityId id;
        bool closed;
        double length;
        HostPoint start, end, atHalf;  // atHalf: the point half the length along
    };
    // The line is the 6-8-10 triangle, so its length is 10. The open polyline is 4 + 3 = 7, with
    // its half, 3.5, on the first leg. Closing adds the 5 back: 12, with 6 reaching (4, 2). The
    // circle is 2π·2. The arc runs anticlockwise from 270° through 0 to 90°, half a turn of radius
    // 3: 3π, with its middle at (3, 0).
    const Case cases[] = {
        {"line", host.AddLine({0, 0, 1}, {6, 8, 1}), false, 10, {0, 0, 1}, {6, 8, 1}, {3, 4, 1}},
        {"open lightweight polyline", host.AddLwPolyline({{0, 0}, {4, 0}, {4, 3}}), false, 7, {0, 0}, {4, 3},
         {3.5, 0}},
        {"closed lightweight polyline", host.AddLwPolyline({{0, 0}, {4, 0}, {4, 3}}, true), true, 12, {0, 0},
         {0, 0}, {4, 2}},
        {"fitted 3D polyline", host.AddPolyline3d({{0, 0, 0}, {0, 0, 5}}, false, true), false, 5, {0, 0, 0},
         {0, 0, 5}, {0, 0, 2.5}},
        {"circle", host.AddCircle({1, 1}, 2), true, 4 * pi, {3, 1}, {3, 1}, {-1, 1}},
        {"arc across the x axis", host.AddArc({0, 0}, 3, 1.5 * pi, 0.5 * pi), false, 3 * pi, {0, -3}, {0, 3},
         {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<IEntity> e = host.OpenEntity(c.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->IsClosed(), c.closed);
        double s = 0, t = 0, ds = 0, dt = 0;
        // The length is the difference of the distances at the end and start parameters, so
        // nothing is assumed about where the parameters begin.
        ASSERT_TRUE(e->GetStartParam(s) && e->GetEndParam(t) && e->GetDistAtParam(s, ds) && e->GetDistAtParam(t, dt));
        EXPECT_NEAR(dt - ds, c.length, 1e-12);  // sums and products of a few doubles
        HostPoint p;
        auto near = [](const HostPoint& a, const HostPoint& b) {
            EXPECT_NEAR(a.x, b.x, 1e-12);
            EXPECT_NEAR(a.y, b.y, 1e-12);
            EXPECT_NEAR(a.z, b.z, 1e-12);
        };
        ASSERT_TRUE(e->GetStartPoint(p));
        near(p, c.start);
        ASSERT_TRUE(e->GetEndPoint(p));
        near(p, c.end);
        ASSERT_TRUE(e->GetPointAtDist(c.length / 2, p));
        near(p, c.atHalf);
        EXPECT_FALSE(e->GetPointAtDist(c.length + 1, p));  // beyond the end
        // A parameter past the end fails; it is not extended.
        EXPECT_FALSE(e->GetDistAtParam(t + 1, ds));
    }
    // Each unique_ptr closed its entity at the end of the loop body, so none stay open and one
    // CloseEntity is logged per case.
    EXPECT_EQ(host.OpenEntityCount(), 0);
    EXPECT_EQ(host.Calls(CMemoryHost::Call::Op::CloseEntity).size(), std::size(cases));
}

// What an entity of each class tells beyond the curve.
TEST(CMemoryHost, EntitiesTellTheirClassAndMembers) {
    CMemoryHost host;
    EXPECT_EQ(host.AddLine({0, 0}, {1, 1}), kNoEntity);  // no drawing to add it to
    const DocumentId a = host.OpenDocument();
    // The z of the given points is kept: vertex 1 comes back as (4, 5, 3).
    const EntityId lw = host.AddLwPolyline({{1, 2, 3}, {4, 5, 3}});
    const EntityId heavy = host.AddPolyline2d({{0, 0}, {1, 0}, {1, 1}}, false, true);
    const EntityId arc = host.AddArc({5, 6, 7}, 2, 0.5, 0.25);
    const EntityId text = host.AddOtherEntity();
    CMemoryHost::Entity locked{EntityClass::Line, {{0, 0}, {1, 0}}};
    // With openable false, OpenEntity returns null for this entity although its id exists.
    locked.openable = false;
    const EntityId unopenable = host.AddEntity(locked);

    {
        const auto e = host.OpenEntity(lw);
        EXPECT_EQ(e->Class(), EntityClass::LwPolyline);
        EXPECT_EQ(e->NumVerts(), 2);
        HostPoint p;
        EXPECT_TRUE(e->GetPointAt(1, p));
        EXPECT_EQ(p, (HostPoint{4, 5, 3}));
        EXPECT_FALSE(e->GetPointAt(2, p));
        // A lightweight polyline answers through NumVerts and GetPointAt and gives no
        // VertexPositions; the heavy 2D polyline below is the reverse.
        EXPECT_TRUE(e->VertexPositions().empty());
        EXPECT_EQ(host.OpenEntityCount(), 1);
    }
    {
        const auto e = host.OpenEntity(heavy);
        EXPECT_EQ(e->Class(), EntityClass::Polyline2d);
        EXPECT_TRUE(e->IsFitted());
        EXPECT_EQ(e->VertexPositions().size(), 3u);
        EXPECT_EQ(e->NumVerts(), 0);
    }
    {
        const auto e = host.OpenEntity(arc);
        EXPECT_EQ(e->Class(), EntityClass::Arc);
        EXPECT_EQ(e->Center(), (HostPoint{5, 6, 7}));
        EXPECT_EQ(e->Radius(), 2);
        EXPECT_EQ(e->StartAngle(), 0.5);
        EXPECT_EQ(e->EndAngle(), 0.25);
        // The end angle 0.25 lies behind the start 0.5, so the end parameter is moved one turn on
        // to stay above the start.
        double end = 0;
        EXPECT_TRUE(e->GetEndParam(end));
        EXPECT_EQ(end, 0.25 + 2 * std::numbers::pi);  // the end lies a turn on from the start
    }
    {
        const auto e = host.OpenEntity(text);
        EXPECT_EQ(e->Class(), EntityClass::Other);
        double param = 0;
        // An entity of class Other is no curve, so its parameter queries fail.
        EXPECT_FALSE(e->GetStartParam(param));
    }
    EXPECT_EQ(host.OpenEntity(unopenable), nullptr);
    EXPECT_EQ(host.OpenEntity(999), nullptr);
    host.CloseDocument(a);  // its entities go with it
    EXPECT_EQ(host.OpenEntity(lw), nullptr);
    // Closing the drawing leaves none of its entities open.
    EXPECT_EQ(host.OpenEntityCount(), 0);
}

// Prompts answer from their own queues in order; an empty queue answers as Esc does. Out values
// change on RTNORM only.
TEST(CMemoryHost, PromptsTakeTheScriptedAnswers) {
    CMemoryHost host;
    host.OpenDocument();
    const EntityId line = host.AddLine({0, 0}, {1, 1});
    // A point given by x and y is queued as RTNORM with z 0, as the answer (1, 2, 0) shows.
    host.AnswerPoint(1, 2);
    host.AnswerEntSel(RTNORM, line);
    host.AnswerPoint(RTNONE);
    host.AnswerInt(RTNONE);
    host.AnswerInt(RTNORM, 42);
    // Five answers wait in separate queues, for points, picks and integers, and each queue keeps
    // its own order.
    EXPECT_EQ(host.PendingAnswers(), 5);

    EntityId e = kNoEntity;
    EXPECT_EQ(host.EntSel(L"pick", e), RTNORM);
    EXPECT_EQ(e, line);
    // The pick queue is now empty, so it answers RTCAN.
    EXPECT_EQ(host.EntSel(L"again", e), RTCAN);
    HostPoint p{9, 9, 9};
    EXPECT_EQ(host.GetPoint(nullptr, L"first", p), RTNORM);
    EXPECT_EQ(p, (HostPoint{1, 2, 0}));
    const HostPoint base = p;
    EXPECT_EQ(host.GetPoint(&base, L"next", p), RTNONE);
    EXPECT_EQ(p, (HostPoint{1, 2, 0}));
    int n = 10;
    EXPECT_EQ(host.GetInt(L"count", n), RTNONE);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(host.GetInt(L"count", n), RTNORM);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(host.PendingAnswers(), 0);

    int v = 0;
    // WORLDUCS reads 1 before any SetVar, and SetVar changes what GetVar returns; an unknown name
    // gives RTERROR.
    EXPECT_EQ(host.GetVar(L"WORLDUCS", v), RTNORM);
    EXPECT_EQ(v, 1);
    host.SetVar(L"WORLDUCS", 0);
    EXPECT_EQ(host.GetVar(L"WORLDUCS", v), RTNORM);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(host.GetVar(L"NOSUCHVAR", v), RTERROR);

    using Op = CMemoryHost::Call::Op;
    // The filtered call list holds both GetPoint prompts, with a base recorded only for the
    // second.
    const auto points = host.Calls(Op::GetPoint);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FALSE(points[0].hasBase);
    EXPECT_TRUE(points[1].hasBase);
    EXPECT_EQ(points[1].from, base);
    EXPECT_EQ(points[1].text, L"next");
    // Message boxes go to their own list, apart from the error boxes.
    host.MessageBox(L"图件不是世界坐标系");
    EXPECT_EQ(host.MessageBoxes(), std::vector<std::wstring>{L"图件不是世界坐标系"});
    EXPECT_TRUE(host.ErrorBoxes().empty());
}

}  // namespace
}  // namespace harvil

namespace harvil {
namespace {

// The host's drawing as DXF, read back by the program's own DXF reader (which takes the geometry,
// not texts): each class of entity in its DXF form, in model-space order.
TEST(CMemoryHostDxf, ModelSpaceAsDxf) {
    CMemoryHost host;
    const DocumentId doc = host.OpenDocument();
    host.AddLwPolyline({{0, 0}, {4, 0}, {4, 3}}, true);
    host.AddLine({1, 1}, {2, 5});
    host.AddArc({10, 10}, 2, 0.5, 2.0);
    host.AddCircle({-3, 4}, 1.5);
    NewEntity text;
    text.cls = EntityClass::Text;
    text.points = {{7, 8}};
    text.text = L"1.234";
    // The text goes in through AppendEntity between LockDocument and UnlockDocument on the
    // drawing.
    ASSERT_TRUE(host.LockDocument(doc));
    host.AppendEntity(text);
    host.UnlockDocument(doc);

    const std::string dxf = host.ModelSpaceDxf();
    CadEntities back;
    ASSERT_EQ(ReadDxf(dxf, back), DxfStatus::Ok);
    // Four and not five: the reader skips the text, which is why the text is looked for in the raw
    // DXF string below.
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(std::get<CadPolyline>(back[0]).points,
              (std::vector<CadPoint>{{0, 0}, {4, 0}, {4, 3}, {0, 0}}));  // closed: back to the start
    EXPECT_EQ(std::get<CadPolyline>(back[1]).points, (std::vector<CadPoint>{{1, 1}, {2, 5}}));
    const CadArc& arc = std::get<CadArc>(back[2]);
    EXPECT_FALSE(arc.circle);
    EXPECT_NEAR(arc.startAngle, 0.5, 1e-6);  // written in degrees to six decimals
    EXPECT_NEAR(arc.endAngle, 2.0, 1e-6);
    EXPECT_NEAR(arc.radius, 2.0, 1e-9);
    EXPECT_TRUE(std::get<CadArc>(back[3]).circle);
    EXPECT_NE(dxf.find("TEXT\n  8\n0\n"), std::string::npos);  // the text, on the layer "0"
    EXPECT_NE(dxf.find("\n  1\n1.234\n"), std::string::npos);
}

}  // namespace
}  // namespace harvil
