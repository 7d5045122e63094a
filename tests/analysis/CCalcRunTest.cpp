// The calculation run end to end with a recording host: the start's checks and refusal, the
// three workers, the parallel search in its three modes, progress, stop, the result lines, the
// ranking and the final state.
#include "analysis/CCalcRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/SectionReader.h"
#include "platform/RecordingCalcHost.h"
#include "platform/Text.h"
#include "tests/analysis/SectionTestSupport.h"
#include "tests/analysis/ExampleSections.h"

using namespace section_test;
using Kind = RecordingCalcHost::Kind;

namespace {

// The output lines a run added after `from`.
MessageList LinesSince(const CMySlide& s, size_t from) {
    const MessageList all = s.m_messages.Copy();
    return MessageList(all.begin() + std::min(from, all.size()), all.end());
}

bool Has(const MessageList& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A clock that reads 1000 ms at the loop's start and 3500 ms at its end: "耗时2.5秒".
ClockMs TwoAndAHalfSeconds() {
    auto calls = std::make_shared<int>(0);
    return [calls] { return (*calls)++ == 0 ? std::int64_t(1000) : std::int64_t(3500); };
}

// The lists of one real circle of the grid section, for evaluators that give chosen values: the
// result geometry and the check methods then work on a real surface.
CCalcRun::TrialLists RealLists(const CMySlide& s) {
    CCalcRun::TrialLists l;
    CScanArcInfo a;
    a.centre = Rel(24, 34);
    a.r = std::hypot(24.0 - 10.0, 34.0 - 20.0) + 1.0;
    EXPECT_EQ(s.EvaluateArcFs(a, l.slices, l.slipLine, l.anchors, ARCSPAN_WIDEST), RET_OK);
    return l;
}

// Runs to the end on the calling thread's behalf: start, then wait for the worker.
void RunToEnd(CCalcRun& run) {
    run.OnAnalyseCalc();
    run.WaitForWorker();
}

// Every end of a run, a refused start included, posts the pane refresh and then the redraw that
// takes the progress line and the running text off the view: its last two requests.
void ExpectEndsWithPanesAndRedraw(const RecordingCalcHost& host) {
    const std::vector<RecordingCalcHost::Event> events = host.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.end()[-2].kind, Kind::UpdatePanes);
    EXPECT_EQ(events.back().kind, Kind::Invalidate);
}

}  // namespace

// Incomplete input: the first missing item's line, the state not calculated, one pane refresh
// and one redraw, no worker and the document not marked modified. The checks run in their order: a section
// without slope surface says so, whatever else lacks.
TEST(CCalcRun, InputChecksRefuseTheStartInOrder) {
    struct Case {
        const char* name;
        void (*prepare)(CMySlide&);
        const wchar_t* line;
    };
    const Case cases[] = {
        {"one surface point", [](CMySlide& s) { s.m_ground.Points.resize(1); }, L">>错误：缺坡面线数据"},
        {"no soil region", [](CMySlide& s) { s.m_soilPolygon.m_polygons.clear(); }, L">>错误：缺岩土数据"},
        // A backwards water table is read whole from a document; the frame would close the water
        // regions the wrong way round and the water would be lost from the calculation.
        {"water table whose x runs backwards",
         [](CMySlide& s) { s.m_water.Points = {Rel(0, 14), Rel(20, 12), Rel(10, 12), Rel(60, 9)}; },
         L">>错误：水位线的点未按X坐标从小到大排列"},
        {"polyline of one vertex",
         [](CMySlide& s) {
             s.m_setting.SurfaceType = SURFACE_POLYLINE;
             s.m_surface.SurfaceInfo.resize(1);
         },
         L">>错误：缺折线滑面数据"},
        // The section slides toward +x; a polyline whose left end lies lower than its right end
        // would be solved as sliding uphill (negative factors). Given in any point order: the
        // ends are taken by x.
        {"polyline rising toward +x, sliding toward +x",
         [](CMySlide& s) {
             s.m_setting.SurfaceType = SURFACE_POLYLINE;
             s.m_setting.Direction = SLIDE_RIGHT;
             s.m_surface.SurfaceInfo.resize(3);
             s.m_surface.SurfacePoint = {Rel(40, 12), Rel(24, 8), Rel(8, 11)};
         },
         L">>错误：折线滑面与边坡滑动方向相反（上坡一端低于下坡一端）"},
        {"polyline falling toward +x, sliding toward -x",
         [](CMySlide& s) {
             s.m_setting.SurfaceType = SURFACE_POLYLINE;
             s.m_setting.Direction = SLIDE_LEFT;
             s.m_surface.SurfaceInfo.resize(3);
             s.m_surface.SurfacePoint = {Rel(8, 21), Rel(24, 8), Rel(40, 11)};
         },
         L">>错误：折线滑面与边坡滑动方向相反（上坡一端低于下坡一端）"},
        {"no given circle",
         [](CMySlide& s) {
             s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
             s.m_surface.CircleData = CIRCLE_NONE;
         },
         L">>错误：缺指定圆弧数据"},
        {"no centre range", [](CMySlide& s) { s.m_surface.ScanCentreData = false; }, L">>错误：缺圆心搜索范围数据"},
        {"entry range only",
         [](CMySlide& s) {
             s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
             s.m_surface.nCircleOutRight = 0;
             s.m_surface.nCircleOutLeft = 1;
         },
         L">>错误：缺圆弧剪出入口数据"},
        {"surface type 2",
         [](CMySlide& s) {
             s.m_setting.SurfaceType = static_cast<SlipSurfaceType>(2);  // passes the polyline check, which any non-zero type gets
             s.m_surface.SurfaceInfo.resize(2);
         },
         CCalcRun::kUnknownCalcType},
        {"purpose 2", [](CMySlide& s) { s.m_setting.Purpose = static_cast<CalcPurpose>(2); }, CCalcRun::kUnknownCalcType},
        // Complete input whose polygon model cannot be built (an outline of 3 points, as a
        // damaged document holds it): the general failure line, not silence.
        {"outline of three points", [](CMySlide& s) { s.m_ground.OutlinePoints.resize(3); }, L">>错误：计算失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s));
        c.prepare(s);
        s.m_result.Status = CALC_DONE;
        const size_t before = s.m_messages.Size();
        RecordingCalcHost host;
        CCalcRun run(&s, &host, ParallelMode::Serial);
        run.OnAnalyseCalc();
        EXPECT_FALSE(run.IsWorkerActive());
        EXPECT_EQ(run.WorkerExitCode(), -1);  // no worker was made
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        EXPECT_EQ(LinesSince(s, before), MessageList{c.line});
        EXPECT_EQ(host.Events().size(), 2u);
        ExpectEndsWithPanesAndRedraw(host);
    }
    // A new section has nothing at all: its slope surface is what it lacks first.
    CMySlide empty;
    CCalcRun run(&empty, nullptr);
    run.OnAnalyseCalc();
    EXPECT_EQ(empty.m_messages.Back(), L">>错误：缺坡面线数据");
    // Without a model nothing happens.
    RecordingCalcHost host;
    CCalcRun none(nullptr, &host);
    none.OnAnalyseCalc();
    none.OnAnalyseStop();
    EXPECT_TRUE(host.Events().empty());
}

// The grid run gives the same critical circle, factor, trial values and ranking in the serial,
// std::thread and oneTBB loops, and that circle is the lowest of the scans made one by one here.
TEST(CCalcRun, GridRunFindsTheLowestCircleInEveryMode) {
    CMySlide ref;
    ASSERT_TRUE(MakeGridSection(ref));
    ASSERT_TRUE(ref.PrepareSlopeGeo());
    std::vector<CScanArcInfo> expected;
    ASSERT_EQ(ref.BuildTrialArcs(expected), 25);
    int lowest = -1;
    for (CScanArcInfo& e : expected) {
        CCalcRun::TrialLists l;
        if (ref.ScanRadiusFs(e, l.slices, l.slipLine, l.anchors) != RET_OK) continue;
        if (lowest < 0 || e.Fs < expected[lowest].Fs) lowest = e.id;
    }
    ASSERT_GE(lowest, 0);

    const struct {
        const char* name;
        ParallelMode mode;
    } modes[] = {{"serial", ParallelMode::Serial}, {"std::thread", ParallelMode::Threads}, {"oneTBB", ParallelMode::Tbb}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s));
        const size_t before = s.m_messages.Size();
        RecordingCalcHost host;
        CCalcRun run(&s, &host, m.mode);
        run.SetClock(TwoAndAHalfSeconds());
        RunToEnd(run);
        EXPECT_EQ(run.WorkerExitCode(), 0);
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(s.m_result.CalPurpose, 0);
        EXPECT_GT(s.m_result.runTime, 0);

        const int critical = s.m_result.GetCritical();
        ASSERT_EQ(critical, lowest);
        ASSERT_EQ(s.m_result.scanArcs.size(), expected.size());
        for (size_t j = 0; j < expected.size(); ++j) {
            EXPECT_EQ(s.m_result.scanArcs[j].Fs, expected[j].Fs) << j;  // the same arithmetic
            EXPECT_EQ(s.m_result.scanArcs[j].r, expected[j].r) << j;
        }
        const CScanArcInfo& a = s.m_result.scanArcs[critical];
        EXPECT_EQ(a.order, 0);
        for (const CScanArcInfo& t : s.m_result.scanArcs) {
            if (t.Fs < 0) {
                EXPECT_GT(t.order, a.order);
            }
        }
        // The block holds the critical circle's own lists and geometry.
        ASSERT_FALSE(s.m_result.slipLine.empty());
        EXPECT_EQ(s.m_result.slipLine.front().x, a.start.x);
        EXPECT_EQ(s.m_result.slipLine.back().x, a.end.x);
        EXPECT_EQ(s.m_result.slices.size() + 1, s.m_result.slipLine.size());
        EXPECT_EQ(s.m_result.sliceLines.size(), s.m_result.slipLine.size());

        const MessageList lines = LinesSince(s, before);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], L">>计算结果:");
        EXPECT_EQ(lines[1], Format(L">>简化BISHOP法，稳定系数Fs=%.3f。耗时2.5秒。", a.Fs));
        EXPECT_EQ(lines[2], L">>校核结果:");
        EXPECT_EQ(lines.size(), 6u);  // two check methods, no anchors
        EXPECT_EQ(lines.back(), CCalcRun::kSeparatorLine);

        // Every trial posts progress (n <= 100), counted in order under the run's lock; the
        // document is marked modified once; the run ends with the pane refresh and a redraw.
        std::vector<int> want(25);
        for (int k = 0; k < 25; ++k) want[k] = k + 1;
        EXPECT_EQ(host.ProgressDone(), want);
        EXPECT_EQ(host.Count(Kind::Modified), 1);
        EXPECT_EQ(host.Events().front().kind, Kind::Modified);  // before anything the worker posts
        EXPECT_GE(host.Count(Kind::Invalidate), 1);
        EXPECT_EQ(host.Count(Kind::UpdatePanes), 1);
        ExpectEndsWithPanesAndRedraw(host);
    }
}

// Progress every ceil(n/100) finished trials: 250 trials post at 3, 6, ..., 249; 50 trials after
// each. The trials fail here, which ends the run with the failure line.
TEST(CCalcRun, ProgressEveryHundredthOfTheTrials) {
    const struct {
        int numX, numY, n, every;
    } cases[] = {{24, 9, 250, 3}, {9, 4, 50, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s, c.numX, c.numY));
        RecordingCalcHost host;
        CCalcRun run(&s, &host, ParallelMode::Serial);
        run.SetTrialEvaluator([](const CMySlide&, CScanArcInfo&, CCalcRun::TrialLists&, bool) { return RET_FAILED; });
        RunToEnd(run);
        std::vector<int> want;
        for (int d = c.every; d <= c.n; d += c.every) want.push_back(d);
        EXPECT_EQ(host.ProgressDone(), want);
        for (const auto& e : host.Events()) {
            if (e.kind == Kind::Progress) {
                EXPECT_EQ(e.total, c.n);
            }
        }
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        EXPECT_EQ(s.m_messages.Copy().end()[-3], CCalcRun::kFailedLine);
        // The evaluator here makes no circle at all, though the grid reaches above the face.
        EXPECT_EQ(s.m_messages.Copy().end()[-2],
                  Format(L">>错误：%d个圆心的0个圆均未得到安全系数，其中0个圆与坡体相交，"
                         L"请检查圆心范围与坡面线的相对位置，圆心范围应位于坡体上方",
                         c.n));
    }
}

// A stop after 40 of 200 trials with a critical trial found: the share done, then the usual
// result lines, ranking and checks, and the calculated state. The trials not reached rank last.
TEST(CCalcRun, StopAfter40Of200KeepsTheBestSoFar) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 19, 9));
    ASSERT_TRUE(s.PrepareSlopeGeo());
    const CCalcRun::TrialLists real = RealLists(s);
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    host.onEvent = [&run](const RecordingCalcHost::Event& e) {
        if (e.kind == Kind::Progress && e.done == 40) run.RequestStop();
    };
    std::atomic<int> evaluated{0};
    run.SetTrialEvaluator([&](const CMySlide&, CScanArcInfo& a, CCalcRun::TrialLists& l, bool) {
        ++evaluated;
        l = real;
        a.Fs = 2.0 - 0.01 * a.id;  // every trial better than the one before
        return RET_OK;
    });
    run.SetClock(TwoAndAHalfSeconds());
    const size_t before = s.m_messages.Size();
    RunToEnd(run);

    EXPECT_EQ(evaluated.load(), 40);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(s.m_result.GetCritical(), 39);
    const MessageList lines = LinesSince(s, before);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], L">>计算到20.0%，用户中断!");
    EXPECT_EQ(lines[1], L">>计算结果:");
    EXPECT_EQ(lines[2], L">>简化BISHOP法，稳定系数Fs=1.610。耗时2.5秒。");
    EXPECT_EQ(lines[3], L">>校核结果:");
    EXPECT_EQ(lines.back(), CCalcRun::kSeparatorLine);
    EXPECT_EQ(s.m_result.scanArcs[39].order, 0);
    EXPECT_EQ(s.m_result.scanArcs[0].order, 39);
    for (int j = 40; j < 200; ++j) EXPECT_GE(s.m_result.scanArcs[j].order, 40) << j;
    EXPECT_EQ(s.m_result.GetRunState().statusText, L">>计算中，稳定系数Fs=1.610（40/200）");
}

// The results of a stopped search carry the share of its stop line, for both purposes, so that
// they never pass for a complete search; a search that runs to its end carries none, also one
// run by the same run object after a stop (each run starts from a fresh block).
TEST(CCalcRun, AStoppedSearchKeepsHowFarItGot) {
    struct Case {
        const char* name;
        CalcPurpose purpose;
        int stopAfter;  // trials done at the progress message that stops the run; 0: no stop
        std::optional<double> stoppedAt;
    };
    const Case cases[] = {
        {"factor of safety, stopped after 40 of 200", PURPOSE_FS, 40, 20.0},
        {"residual thrust, stopped after 6 of 200", PURPOSE_THRUST, 6, 3.0},
        {"factor of safety, to the end", PURPOSE_FS, 0, std::nullopt},
    };
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 19, 9));
    s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
    s.m_setting.MethodCheck = CALMETHOD_TRF_IMPLICIT;
    ASSERT_TRUE(s.PrepareSlopeGeo());
    const CCalcRun::TrialLists real = RealLists(s);
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    run.SetTrialEvaluator([&](const CMySlide&, CScanArcInfo& a, CCalcRun::TrialLists& l, bool) {
        l = real;
        a.Fs = 2.0 - 0.001 * a.id;
        a.force = 100.0 + a.id;
        return RET_OK;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.m_setting.Purpose = c.purpose;
        host.onEvent = [&run, stopAfter = c.stopAfter](const RecordingCalcHost::Event& e) {
            if (e.kind == Kind::Progress && e.done == stopAfter) run.RequestStop();
        };
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(s.m_result.stoppedAt, c.stoppedAt);
        const MessageList lines = LinesSince(s, before);
        ASSERT_FALSE(lines.empty());
        if (c.stoppedAt) EXPECT_EQ(lines[0], Format(L">>计算到%.1f%%，用户中断!", *c.stoppedAt));
        else EXPECT_EQ(lines[0], L">>计算结果:");
    }
}

// A stop before any trial succeeded: the share done, then the failure line; not calculated. The
// residual-thrust run says the same when no trial succeeds at all, and then what it tried: a
// stopped search has said why it ended. The only redraw is the end's: no trial was better.
TEST(CCalcRun, StopOrNoSuccessWithoutCriticalTrialFails) {
    for (const int purpose : {0, 1}) {
        SCOPED_TRACE(purpose);
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s, 19, 9));
        s.m_setting.Purpose = static_cast<CalcPurpose>(purpose);
        s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        RecordingCalcHost host;
        CCalcRun run(&s, &host, ParallelMode::Serial);
        if (purpose == 0)
            host.onEvent = [&run](const RecordingCalcHost::Event& e) {
                if (e.kind == Kind::Progress && e.done == 10) run.RequestStop();
            };
        run.SetTrialEvaluator([](const CMySlide&, CScanArcInfo&, CCalcRun::TrialLists&, bool) { return RET_NOT_CONVERGED; });
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        MessageList want;
        if (purpose == 0) want.push_back(L">>计算到5.0%，用户中断!");
        want.push_back(CCalcRun::kFailedLine);
        if (purpose == 1)
            want.push_back(L">>错误：200个圆心的0个圆均未得到剩余下滑力，其中0个圆与坡体相交，"
                           L"请检查圆心范围与坡面线的相对位置，圆心范围应位于坡体上方");
        want.push_back(CCalcRun::kSeparatorLine);
        EXPECT_EQ(LinesSince(s, before), want);
        EXPECT_EQ(host.Count(Kind::Invalidate), 1);
        ExpectEndsWithPanesAndRedraw(host);
    }
}

// Which trial becomes critical: strictly lower wins, so of two equal factors the first to take
// the lock stays (the serial loop takes them in order); factors of 0 or less and of 1000 or more
// never count; only RET_OK counts.
TEST(CCalcRun, BestSoFarRule) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 3, 1));  // 8 trials
    ASSERT_TRUE(s.PrepareSlopeGeo());
    const CCalcRun::TrialLists real = RealLists(s);
    //                         0     1    2     3      4    5     6      7
    const double fs[8] = {1.9, 0.0, 1000.0, 1.25, -1.0, 1.25, 0.5, 1.6};
    const CalReturnCode code[8] = {RET_OK, RET_OK, RET_OK, RET_OK, RET_OK, RET_OK, RET_NOT_CONVERGED, RET_OK};
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.SetTrialEvaluator([&](const CMySlide&, CScanArcInfo& a, CCalcRun::TrialLists& l, bool) {
        l = real;
        a.Fs = fs[a.id];
        return code[a.id];
    });
    RunToEnd(run);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(s.m_result.GetCritical(), 3);
    EXPECT_EQ(s.m_result.GetRunState().statusText, L">>计算中，稳定系数Fs=1.250（4/8）");
    // The ranking reads the trial values only: 0.0 ranks first, -1 last.
    EXPECT_EQ(s.m_result.scanArcs[1].order, 0);
    EXPECT_EQ(s.m_result.scanArcs[4].order, 7);
}

// The residual-thrust lines around the critical trial's factor and the design factor Fst = 1.3:
// no notice for Fs 1.2, the notice for 1.4, the failure of the factor's solve said as such, and a
// negative thrust failing the run.
TEST(CCalcRun, ThrustRunLines) {
    struct Case {
        const char* name;
        double fs, force;
        MessageList head;  // the lines between ">>计算结果:" and the thrust line
        bool done;
    };
    const Case cases[] = {
        {"Fs below Fst", 1.2, 150.0, {L">>边坡稳定系数Fs=1.200，设置的安全系数Fst=1.300。"}, true},
        {"Fs above Fst", 1.4, 150.0,
         {L">>边坡稳定系数Fs=1.400，设置的安全系数Fst=1.300。", L">>注意：设置的安全系数Fst=1.300应大于稳定系数Fs=1.400"}, true},
        {"Fs not solved", 1000.0, 150.0, {L">>边坡稳定系数Fs计算失败，设置的安全系数Fst=1.300。"}, true},
        {"negative thrust", 1.1, -20.0, {L">>边坡稳定系数Fs=1.100，设置的安全系数Fst=1.300。"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s, 1, 1));
        s.m_setting.Purpose = PURPOSE_THRUST;
        s.m_setting.Fst = 1.3;
        s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        s.m_setting.MethodCheck = CALMETHOD_TRF_IMPLICIT;
        ASSERT_TRUE(s.PrepareSlopeGeo());
        const CCalcRun::TrialLists real = RealLists(s);
        CCalcRun run(&s, nullptr, ParallelMode::Serial);
        run.SetTrialEvaluator([&](const CMySlide&, CScanArcInfo& a, CCalcRun::TrialLists& l, bool thrust) {
            EXPECT_TRUE(thrust);
            l = real;
            a.Fs = c.fs;
            a.force = a.id == 2 ? c.force : c.force - 5.0;  // trial 2 the largest
            return RET_OK;
        });
        run.SetClock(TwoAndAHalfSeconds());
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        EXPECT_EQ(s.m_result.CalPurpose, 1);
        EXPECT_EQ(s.m_result.GetCritical(), 2);
        EXPECT_EQ(s.m_result.Status.load(), c.done ? CALC_DONE : CALC_NONE);
        MessageList want{L">>计算结果:"};
        want.insert(want.end(), c.head.begin(), c.head.end());
        want.push_back(Format(L">>传递系数法隐式解，剩余下滑力F=%.3f，α=%.1f°。耗时2.5秒。", c.force,
                              real.slices.back().dalf));
        if (!c.done) want.push_back(L">>计算失败：可能安全系数太小或方向错误，导致剩余下滑力为负数");
        const MessageList lines = LinesSince(s, before);
        ASSERT_GE(lines.size(), want.size());
        EXPECT_EQ(MessageList(lines.begin(), lines.begin() + want.size()), want);
        EXPECT_EQ(Has(lines, L">>校核结果:"), c.done);
        EXPECT_FALSE(Has(lines, CCalcRun::kFailedLine));
        if (c.done) {
            EXPECT_EQ(s.m_result.scanArcs[2].order, 0);
        }
    }
}

// An exception other than the stop request (here out of memory in one trial) ends the run with
// the line of 108 and the state not calculated, not the program.
TEST(CCalcRun, AnEscapingExceptionFailsTheRun) {
    for (const ParallelMode mode : {ParallelMode::Serial, ParallelMode::Threads, ParallelMode::Tbb}) {
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s));
        RecordingCalcHost host;
        CCalcRun run(&s, &host, mode);
        run.SetTrialEvaluator([](const CMySlide&, CScanArcInfo& a, CCalcRun::TrialLists&, bool) -> CalReturnCode {
            if (a.id == 5) throw std::bad_alloc();
            return RET_FAILED;
        });
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        EXPECT_EQ(run.WorkerExitCode(), -1);
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        EXPECT_EQ(LinesSince(s, before), (MessageList{L">>错误：计算失败", CCalcRun::kSeparatorLine}));
        ExpectEndsWithPanesAndRedraw(host);
    }
}

// While the worker runs: the start command changes nothing; the state stays running until the
// last line; the stop command waits for the worker, whose share line follows. The run object's
// destruction stops and awaits a running worker in the same way.
TEST(CCalcRun, RefusalWhileRunningAndStop) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 19, 9));
    RecordingCalcHost host;
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    auto evaluator = [&](const CMySlide&, CScanArcInfo&, CCalcRun::TrialLists&, bool) {
        ++started;
        while (!release) std::this_thread::yield();
        return RET_FAILED;
    };
    std::thread releaser;
    {
        CCalcRun run(&s, &host, ParallelMode::Serial);
        run.SetTrialEvaluator(evaluator);
        run.OnAnalyseCalc();
        while (started == 0) std::this_thread::yield();
        ASSERT_TRUE(run.IsWorkerActive());
        EXPECT_EQ(s.m_result.Status.load(), CALC_RUNNING);
        const MessageList linesBefore = s.m_messages.Copy();
        const size_t eventsBefore = host.Events().size();
        run.OnAnalyseCalc();  // refused
        EXPECT_EQ(s.m_messages.Copy(), linesBefore);
        EXPECT_EQ(host.Events().size(), eventsBefore);
        EXPECT_EQ(s.m_result.Status.load(), CALC_RUNNING);

        run.RequestStop();  // set first, so that the next trial sees it
        release = true;
        run.OnAnalyseStop();
        EXPECT_FALSE(run.IsWorkerActive());
        EXPECT_EQ(run.WorkerExitCode(), -1);  // released: no worker any more
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        const MessageList lines = s.m_messages.Copy();
        EXPECT_EQ(lines.end()[-3], L">>计算到0.5%，用户中断!");
        EXPECT_EQ(lines.back(), CCalcRun::kSeparatorLine);
        EXPECT_EQ(s.m_result.stoppedAt, 0.5);
        EXPECT_EQ(started.load(), 1);

        // Again, left running when the run object goes.
        release = false;
        started = 0;
        run.OnAnalyseCalc();
        while (started == 0) std::this_thread::yield();
        // The destruction sets the stop flag and waits; the trial under way ends when released.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }
    releaser.join();
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(s.m_messages.Copy().end()[-3], L">>计算到0.5%，用户中断!");
    EXPECT_EQ(started.load(), 1);
}

// The time taken comes from a steady clock: trials that sleep (using no processor time) still
// count in "耗时".
TEST(CCalcRun, ElapsedTimeIsWallTime) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 9, 4));  // 50 trials
    ASSERT_TRUE(s.PrepareSlopeGeo());
    const CCalcRun::TrialLists real = RealLists(s);
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.SetTrialEvaluator([&](const CMySlide&, CScanArcInfo& a, CCalcRun::TrialLists& l, bool) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        l = real;
        a.Fs = 1.5;
        return RET_OK;
    });
    const size_t before = s.m_messages.Size();
    RunToEnd(run);
    const MessageList lines = LinesSince(s, before);
    ASSERT_GE(lines.size(), 2u);
    const std::wstring& line = lines[1];
    const size_t at = line.find(L"耗时");
    ASSERT_NE(at, std::wstring::npos) << Utf8FromWide(line);
    // 50 sleeps of 4 ms last at least 0.2 s.
    EXPECT_GE(std::stod(line.substr(at + 2)), 0.2) << Utf8FromWide(line);
}

// The drawing never sees the last run's critical circle under the new run's running state: the
// start clears the critical index before the state becomes running.
TEST(CCalcRun, NewRunNeverShowsTheLastCritical) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 1, 0));
    std::atomic<bool> stop{false};
    std::atomic<int> stale{0};
    std::thread watcher([&] {
        while (!stop) {
            const CResultData::RunState r = s.m_result.GetRunState();
            if (r.status == CALC_RUNNING && r.critical >= 0) ++stale;
        }
    });
    for (int k = 0; k < 30; ++k) {
        CScanArcInfo old;
        old.id = 99;
        s.m_result.SetCritical(0, old);  // as left by a finished run
        CCalcRun run(&s, nullptr, ParallelMode::Serial);
        run.SetTrialEvaluator([](const CMySlide&, CScanArcInfo&, CCalcRun::TrialLists&, bool) { return RET_FAILED; });
        RunToEnd(run);
    }
    stop = true;
    watcher.join();
    EXPECT_EQ(stale.load(), 0);
}

// Search mode 3 has no input check of its own: without automatic points the run says that it
// has no trials and ends not calculated.
TEST(CCalcRun, AutomaticSearchWithoutPointsHasNoTrials) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s));
    s.m_setting.GetSurface = SEARCH_AUTOMATIC;
    s.m_surface.AutoDivisionSet.clear();
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    const size_t before = s.m_messages.Size();
    RunToEnd(run);
    EXPECT_EQ(run.WorkerExitCode(), -1);
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(LinesSince(s, before), MessageList{CCalcRun::kNoTrialsLine});
    EXPECT_EQ(host.Count(Kind::UpdatePanes), 1);
}

// A section without any strength (c = 0, φ = 0): every simplified Bishop trial ends without
// convergence, so the run fails, as it should.
TEST(CCalcRun, SectionWithoutStrengthFails) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s, 1, 1));
    s.m_soil.SoilList[0] = Soil(19, 19, 0, 0, 0, 0, 50);
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    const size_t before = s.m_messages.Size();
    RunToEnd(run);
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    // The circles reach the section; none gives a factor.
    EXPECT_GT(run.Figures().cutting, 0u);
    EXPECT_EQ(LinesSince(s, before), (MessageList{CCalcRun::kFailedLine,
                                                  CCalcRun::NoResultLine(s, false, run.Figures()),
                                                  CCalcRun::kSeparatorLine}));
}

namespace {

// No strength anywhere: every circle through the body fails to give a factor.
void WithoutStrength(CMySlide& s) { s.m_soil.SoilList[0] = Soil(19, 19, 0, 0, 0, 0, 50); }

// The figures of a section's search made here, trial after trial on this thread: its trials, and
// the circles they evaluated and cut the section with, by this thread's counts across each.
CCalcRun::SearchFigures SearchFiguresSerially(CMySlide& s, bool thrust) {
    CCalcRun::SearchFigures f;
    EXPECT_TRUE(s.PrepareSlopeGeo());
    std::vector<CScanArcInfo> trials;
    f.trials = static_cast<std::uint64_t>(std::max(s.BuildTrialArcs(trials), 0));
    CCalcRun::TrialLists lists;
    for (CScanArcInfo& a : trials) {
        const std::uint64_t circles = CMySlide::ThreadCircleCount();
        const std::uint64_t cutting = CMySlide::ThreadCuttingCircleCount();
        (void)CCalcRun::EvaluateTrial(s, a, lists, thrust);
        f.circles += CMySlide::ThreadCircleCount() - circles;
        f.cutting += CMySlide::ThreadCuttingCircleCount() - cutting;
    }
    return f;
}

}  // namespace

// A search in which no trial gives a value ends with the failure line and one line of ours: the
// trials, the circles evaluated and how many of them cut the section at all, and which input to
// look at by the search. The parallel run's figures against the serial count made here; a centre
// below the section cuts nothing at all, as a slip circle's arc lies below its centre.
TEST(CCalcRun, SearchWithoutAnyValueSaysWhatItTriedAndWhatToCheck) {
    struct Case {
        const char* name;
        void (*prepare)(CMySlide&);
        CalcPurpose purpose;
        bool cutsNothing;
        const wchar_t* line;  // with the trials, circles and cutting circles where it names them
    };
    const Case cases[] = {
        {"centre grid below the section",
         [](CMySlide& s) {
             s.m_surface.LBPoint = Rel(18, -30);
             s.m_surface.RTPoint = Rel(30, -20);
         },
         PURPOSE_FS, true,
         L">>错误：%llu个圆心的%llu个圆均未得到安全系数，其中%llu个圆与坡体相交，圆心范围位于坡面线下方，"
         L"请将圆心范围移至坡体上方"},
        {"centre grid below the section, residual thrust",
         [](CMySlide& s) {
             s.m_surface.LBPoint = Rel(18, -30);
             s.m_surface.RTPoint = Rel(30, -20);
             s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
         },
         PURPOSE_THRUST, true,
         L">>错误：%llu个圆心的%llu个圆均未得到剩余下滑力，其中%llu个圆与坡体相交，圆心范围位于坡面线下方，"
         L"请将圆心范围移至坡体上方"},
        // Left of the surface (x 0 to 60) and level with the crest: on x 0 to 60 each arc rises
        // from left to right while the surface falls, so they meet once at most.
        {"centre grid left of the section",
         [](CMySlide& s) {
             s.m_surface.LBPoint = Rel(-40, 28);
             s.m_surface.RTPoint = Rel(-20, 40);
         },
         PURPOSE_FS, true,
         L">>错误：%llu个圆心的%llu个圆均未得到安全系数，其中%llu个圆与坡体相交，圆心范围位于坡体左侧，"
         L"超出坡面线的X范围，请将圆心范围移至坡体上方"},
        // Right of the surface and lower than its toe; named by its side, as beyond the
        // surface's ends nothing lies below it.
        {"centre grid right of the section",
         [](CMySlide& s) {
             s.m_surface.LBPoint = Rel(80, 0);
             s.m_surface.RTPoint = Rel(100, 5);
         },
         PURPOSE_FS, true,
         L">>错误：%llu个圆心的%llu个圆均未得到安全系数，其中%llu个圆与坡体相交，圆心范围位于坡体右侧，"
         L"超出坡面线的X范围，请将圆心范围移至坡体上方"},
        {"centre grid above a section without strength", WithoutStrength, PURPOSE_FS, false,
         L">>错误：%llu个圆心的%llu个圆均未得到安全系数，其中%llu个圆与坡体相交，请检查圆心范围及半径步长与坡体的相对位置"},
        {"given circle above the section",
         [](CMySlide& s) {
             s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
             s.m_surface.CircleData = CIRCLE_FULL;
             s.m_surface.bCalArc = true;
             s.m_surface.CentrePoint = Rel(20, 60);
             s.m_surface.Radius = 5;
         },
         PURPOSE_FS, true, L">>错误：指定圆弧与坡体不相交，未得到安全系数，请检查指定圆弧的圆心与半径"},
        {"given circle through a section without strength",
         [](CMySlide& s) {
             WithoutStrength(s);
             s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
             s.m_surface.CircleData = CIRCLE_FULL;
             s.m_surface.bCalArc = true;
             // Down to y 10 below the face, entering the crest near x 4.5 and leaving the face
             // near x 29; the span around the middle of the two points is the slip surface.
             s.m_surface.CentrePoint = Rel(24, 34);
             s.m_surface.Radius = 24;
             s.m_surface.StartPoint = Rel(10, 20);
             s.m_surface.EndPoint = Rel(40, 10);
         },
         PURPOSE_FS, false,
         L">>错误：指定圆弧与坡体相交，但未得到安全系数，请检查指定圆弧的圆心与半径（滑面是否太小、是否超出岩土层范围）"},
        {"entry and exit ranges on a section without strength",
         [](CMySlide& s) {
             WithoutStrength(s);
             s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
             s.m_surface.nCircleOutLeft = s.m_surface.nCircleOutRight = 2;
             s.m_surface.LeftDivisionSet = {Rel(2, 20), Rel(5, 20)};
             s.m_surface.RightDivisionSet = {Rel(35, 10), Rel(40, 10)};
         },
         PURPOSE_FS, false,
         L">>错误：%llu对剪出入口点的%llu个圆均未得到安全系数，其中%llu个圆与坡体相交，请检查圆弧左、右侧剪出入口是否位于坡面线上"},
        {"automatic search on a section without strength",
         [](CMySlide& s) {
             WithoutStrength(s);
             s.m_setting.GetSurface = SEARCH_AUTOMATIC;
             s.m_surface.AutoDivisionSet = {Rel(2, 20), Rel(20, 15), Rel(40, 10)};
         },
         PURPOSE_FS, false,
         L">>错误：全自动搜索的%llu对剪出入口点的%llu个圆均未得到安全系数，其中%llu个圆与坡体相交，请检查坡面线及全自动搜索的步长"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide ref;
        ASSERT_TRUE(MakeGridSection(ref));
        c.prepare(ref);
        ref.m_setting.Purpose = c.purpose;
        const CCalcRun::SearchFigures expected = SearchFiguresSerially(ref, c.purpose == PURPOSE_THRUST);
        ASSERT_GT(expected.circles, 0u);
        if (c.cutsNothing) EXPECT_EQ(expected.cutting, 0u);
        else EXPECT_GT(expected.cutting, 0u);

        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s));
        c.prepare(s);
        s.m_setting.Purpose = c.purpose;
        RecordingCalcHost host;
        CCalcRun run(&s, &host, ParallelMode::Tbb);
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        EXPECT_EQ(run.Figures().trials, expected.trials);
        EXPECT_EQ(run.Figures().circles, expected.circles);
        EXPECT_EQ(run.Figures().cutting, expected.cutting);
        const std::wstring line = Format(c.line, static_cast<unsigned long long>(expected.trials),
                                         static_cast<unsigned long long>(expected.circles),
                                         static_cast<unsigned long long>(expected.cutting));
        EXPECT_EQ(LinesSince(s, before), (MessageList{CCalcRun::kFailedLine, line, CCalcRun::kSeparatorLine}));
        ExpectEndsWithPanesAndRedraw(host);
    }
}

// Where a centre grid lies against the slope surface, from the two lines' extents: the surface's
// x range decides left and right, its lowest point over the grid's span below, and a grid on a
// boundary counts as inside it.
TEST(CCalcRun, CentreGridPlaceAgainstTheSurface) {
    using Place = CCalcRun::GridPlace;
    const Line slope = Pts("0 20, 10 20, 30 10, 60 10");  // crest y 20 to x 10, face down to y 10 at x 30
    const Line step = Pts("0 20, 10 20, 10 12, 30 12");   // a vertical drop at x 10
    struct Case {
        const char* name;
        const Line& surface;
        CPntStr a, b;  // two opposite corners of the grid
        Place expected;
    };
    const Case cases[] = {
        {"left of the surface's start", slope, {-20, 30}, {-5, 40}, Place::Left},
        {"right of its end, at any height", slope, {65, 0}, {80, 50}, Place::Right},
        {"touching its start: inside", slope, {-10, 30}, {0, 40}, Place::ReachesAbove},
        {"below the face over the grid's span (lowest y 11 at x 28)", slope, {12, 0}, {28, 9}, Place::Below},
        {"the same, upper-right corner given first", slope, {28, 9}, {12, 0}, Place::Below},
        {"under the crest but above the toe's height", slope, {0, 12}, {40, 15}, Place::ReachesAbove},
        {"top level with the lowest point: inside", slope, {40, 0}, {50, 10}, Place::ReachesAbove},
        {"over the start, below the crest there", slope, {-20, 0}, {5, 15}, Place::Below},
        {"above the crest", slope, {0, 25}, {20, 40}, Place::ReachesAbove},
        {"span ending at a vertical drop takes its foot", step, {5, 0}, {10, 15}, Place::ReachesAbove},
        {"span before the drop", step, {2, 0}, {8, 15}, Place::Below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCalcRun::CentreGridPlace(c.a, c.b, c.surface), c.expected);
    }
    // A surface of one point tells nothing.
    EXPECT_EQ(CCalcRun::CentreGridPlace({0, -50}, {10, -40}, Pts("0 20")), Place::ReachesAbove);
}

// A given circle that dips 1 cm into the crest (centre 2 m above it, entering and leaving it
// 0.4 m apart) is too short to be cut into slices, yet it cuts the section: the advice is to
// look at the circle's size, not that it misses the body.
TEST(CCalcRun, GivenCircleTooShortForSlicesStillCutsTheSection) {
    struct Case {
        const char* name;
        CalcPurpose purpose;
        const wchar_t* advice;
    };
    const Case cases[] = {
        {"factor of safety", PURPOSE_FS, L"相交，但未得到安全系数"},
        {"residual thrust", PURPOSE_THRUST, L"相交，但未得到剩余下滑力"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeGridSection(s));  // crest y 20 from x 0 to 10
        s.m_setting.Purpose = c.purpose;
        if (c.purpose == PURPOSE_THRUST) s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
        s.m_surface.CircleData = CIRCLE_FULL;
        s.m_surface.bCalArc = true;
        // Crest crossings at x = 5 ± sqrt(r² - 2²) = 5 ± 0.2; the face is more than 5 m away.
        s.m_surface.CentrePoint = Rel(5, 22);
        s.m_surface.Radius = std::sqrt(2.0 * 2.0 + 0.2 * 0.2);
        s.m_surface.StartPoint = Rel(4.8, 20);
        s.m_surface.EndPoint = Rel(5.2, 20);
        CCalcRun run(&s, nullptr, ParallelMode::Serial);
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        EXPECT_EQ(run.Figures().trials, 1u);
        EXPECT_EQ(run.Figures().circles, 1u);
        EXPECT_EQ(run.Figures().cutting, 1u);
        const MessageList lines = LinesSince(s, before);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], CCalcRun::kFailedLine);
        EXPECT_NE(lines[1].find(c.advice), std::wstring::npos) << Utf8FromWide(lines[1]);
        EXPECT_EQ(lines[1].find(L"不相交"), std::wstring::npos) << Utf8FromWide(lines[1]);
    }
}

// A centre grid over a section without strength, its circles told apart by hand. Small slope:
// crest y 12 from x 0 to 3, face down to (6, 10), flat to (9, 10); radius step 0.2. Centres at
// x 1.5 and 2.5, 0.03 m and 2.03 m above the crest. For each the crest is the nearest segment
// (rmin = h, the height above it) and (9, 10) the farthest vertex (rmax); every span is under
// 40 steps, so the radii are h + 0.2 k below rmax. The lower arc rises to the right of the
// centre while the ground falls, so it always leaves the ground once there; to the left the
// crest is level, so it enters it only while x - sqrt(r² - h²) stays at or right of x 0. A
// circle cuts the section exactly then. The first radius of the low centres enters and leaves
// the crest 0.46 m apart, too short for slices: it still cuts.
TEST(CCalcRun, GridCountsTheCirclesThatCutTheSection) {
    CMySlide s;
    s.m_soil.SoilList[0] = Soil(19, 19, 0, 0, 0, 0, 50);
    ASSERT_TRUE(EnterSection(s, Pts("0 12, 3 12, 6 10, 9 10")));
    s.m_setting.SliceNum = 30;
    s.m_setting.Method = CALMETHOD_BISHOP;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.ScanCentreData = true;
    s.m_surface.LBPoint = Rel(1.5, 12.03);
    s.m_surface.RTPoint = Rel(2.5, 14.03);
    s.m_surface.numX = 1;
    s.m_surface.numY = 1;
    s.m_surface.RadiusStep = 0.2;

    std::uint64_t circles = 0, cutting = 0;
    for (const double x : {1.5, 2.5}) {
        for (const double h : {0.03, 2.03}) {
            const double rmax = std::hypot(9.0 - x, 12.0 + h - 10.0);
            for (int k = 1; h + 0.2 * k < rmax; ++k) {
                const double r = h + 0.2 * k;
                ++circles;
                if (x - std::sqrt(r * r - h * h) >= 0.0) ++cutting;
            }
        }
    }
    // 38 + 33 + 32 + 28 circles, of which 7 + 12 + 2 + 5 cut.
    ASSERT_EQ(circles, 131u);
    ASSERT_EQ(cutting, 26u);

    CCalcRun run(&s, nullptr, ParallelMode::Tbb);
    RunToEnd(run);
    ASSERT_EQ(s.m_result.Status.load(), CALC_NONE) << "no circle may give a factor";
    EXPECT_EQ(run.Figures().trials, 4u);
    EXPECT_EQ(run.Figures().circles, circles);
    EXPECT_EQ(run.Figures().cutting, cutting);
}

// The given polyline surface: its factor (or thrust) from the polyline evaluation made here
// directly, progress 1, 2, 3 of 3, no critical trial index. The face's Fs is about 1.95: a design
// factor Fst of 2.2 leaves a positive thrust and no notice; Fst 1.0 gives the notice and a
// negative thrust, which fails the run without check methods.
TEST(CCalcRun, PolylineRun) {
    const struct {
        const char* name;
        int purpose;
        double fst;
        bool done;
    } cases[] = {{"factor of safety", 0, 1.0, true}, {"thrust", 1, 2.2, true}, {"negative thrust", 1, 1.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        ASSERT_TRUE(MakeHomogeneousSlope(s));
        EnterPolylineSurface(s, Pts("8 21, 14 14, 24 11, 34 11, 40 11"));
        s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        s.m_setting.MethodCheck = CALMETHOD_TRF_IMPLICIT;
        s.m_setting.Purpose = static_cast<CalcPurpose>(c.purpose);
        s.m_setting.Fst = c.fst;
        ASSERT_TRUE(s.PrepareSlopeGeo());
        std::vector<CSliceForceInfo> slices;
        std::vector<CPntStr> line;
        std::vector<CAnchorResultInfo> anchors;
        double fs = 0;
        ASSERT_EQ(s.EvaluatePline(&slices, &line, &anchors, &fs), RET_OK);
        ASSERT_NEAR(fs, 1.95, 0.05);  // the premise of the cases' Fst values

        RecordingCalcHost host;
        CCalcRun run(&s, &host, ParallelMode::Tbb);
        run.SetClock(TwoAndAHalfSeconds());
        const size_t before = s.m_messages.Size();
        RunToEnd(run);
        EXPECT_EQ(run.WorkerExitCode(), 0);
        EXPECT_EQ(s.m_result.Status.load(), c.done ? CALC_DONE : CALC_NONE);
        EXPECT_EQ(s.m_result.GetCritical(), -1);
        ASSERT_EQ(s.m_result.scanArcs.size(), 1u);
        EXPECT_EQ(host.ProgressDone(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(host.Count(Kind::Invalidate), 2);  // the result's and the end's
        ExpectEndsWithPanesAndRedraw(host);

        MessageList want{L">>计算结果:"};
        if (c.purpose == 0) {
            const std::wstring text = Format(L"稳定系数Fs=%.3f。耗时2.5秒。", fs);
            want.push_back(L">>传递系数法隐式解，" + text);
            EXPECT_EQ(s.m_result.GetStatusText(), text);
            EXPECT_EQ(s.m_result.scanArcs[0].Fs, fs);
        } else {
            want.push_back(Format(L">>边坡稳定系数Fs=%.3f，设置的安全系数Fst=%.3f。", fs, c.fst));
            if (fs > c.fst) want.push_back(Format(L">>注意：设置的安全系数Fst=%.3f应大于稳定系数Fs=%.3f", c.fst, fs));
            const std::wstring text =
                Format(L"剩余下滑力F=%.3f，α=%.1f°。耗时2.5秒。", slices.back().dF, slices.back().dalf);
            want.push_back(L">>传递系数法隐式解，" + text);
            EXPECT_EQ(s.m_result.GetStatusText(), text);
            EXPECT_EQ(slices.back().dF > 0.0, c.done);
        }
        if (!c.done) want.push_back(L">>计算失败：可能安全系数设置太小或方向错误，导致剩余下滑力为负数");
        const MessageList lines = LinesSince(s, before);
        ASSERT_GE(lines.size(), want.size() + 1);
        EXPECT_EQ(MessageList(lines.begin(), lines.begin() + want.size()), want);
        // The check methods follow a success only.
        EXPECT_EQ(lines[want.size()] == L">>校核结果:", c.done);
        EXPECT_EQ(lines.back(), CCalcRun::kSeparatorLine);
        EXPECT_EQ(s.m_result.slipLine, line);
        EXPECT_EQ(s.m_result.sliceLines.size(), line.size());
    }
    // Below the outline's bottom: the code's line, as status text too.
    CMySlide s;
    ASSERT_TRUE(MakeHomogeneousSlope(s));
    EnterPolylineSurface(s, Pts("8 21, 14 -20, 40 -20, 58 11"));
    s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    const size_t before = s.m_messages.Size();
    RunToEnd(run);
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(s.m_result.GetCritical(), -2);
    EXPECT_EQ(LinesSince(s, before),
              (MessageList{L">>计算结果:", L">>错误：滑面超出岩土层范围",
                           L">>错误：折线滑面未能切分条块，未得到安全系数，请检查折线滑面是否穿过坡体、两端是否位于坡面线上",
                           CCalcRun::kSeparatorLine}));
    EXPECT_EQ(s.m_result.GetStatusText(), L">>错误：滑面超出岩土层范围");
}

// ---- input nobody means to give --------------------------------------------------------------

// The polyline sample with two of its vertices' x swapped: the slices, taken in x order, zigzag
// and the implicit solve ends RET_OK with a factor below 0. That is no result: the run fails
// with the main method's own failure line, runs no check method and shows no critical surface.
// Sliding the other way (the section's direction turned round) the input check refuses it.
TEST(CCalcRun, PolylineWithoutAFactorOfSafetyFails) {
    CMySlide s;
    ASSERT_TRUE(ReadExample("weak_layer_polyline", s));
    std::vector<CPntStr>& p = s.m_surface.SurfacePoint;
    ASSERT_EQ(p.size(), 22u);
    std::swap(p[1].x, p[7].x);
    ASSERT_TRUE(s.PrepareSlopeGeo());
    std::vector<CSliceForceInfo> slices;
    std::vector<CPntStr> line;
    std::vector<CAnchorResultInfo> anchors;
    double fs = 0;
    ASSERT_EQ(s.EvaluatePline(&slices, &line, &anchors, &fs), RET_OK);
    ASSERT_LT(fs, 0.0);  // the premise: the solver's own answer (about -7.8)

    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    const size_t before = s.m_messages.Size();
    RunToEnd(run);
    EXPECT_EQ(run.WorkerExitCode(), 0);
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(s.m_result.GetCritical(), -2);
    EXPECT_EQ(LinesSince(s, before),
              (MessageList{L">>计算结果:", L">>传递系数法隐式解，计算失败",
                           Format(L">>错误：折线滑面切分为%zu个条块，但未得到安全系数，请检查折线滑面的形状与岩土参数",
                                  slices.size()),
                           CCalcRun::kSeparatorLine}));
    EXPECT_EQ(s.m_result.GetStatusText(), L">>传递系数法隐式解，计算失败");
    ExpectEndsWithPanesAndRedraw(host);

    // For the residual thrust the same factor stands beside Fst as failed, not as a value.
    s.m_setting.Purpose = PURPOSE_THRUST;
    const size_t thrustFrom = s.m_messages.Size();
    RunToEnd(run);
    const MessageList thrustLines = LinesSince(s, thrustFrom);
    ASSERT_GE(thrustLines.size(), 2u);
    EXPECT_EQ(thrustLines[1], Format(CCalcRun::kFsFailedLine, s.m_setting.Fst));

    CMySlide turned;
    ASSERT_TRUE(ReadExample("weak_layer_polyline", turned));
    turned.m_setting.Direction = SLIDE_LEFT;
    ASSERT_TRUE(turned.PrepareSlopeGeo());
    ASSERT_EQ(turned.EvaluatePline(&slices, &line, &anchors, &fs), RET_OK);
    EXPECT_LT(fs, 0.0);  // what the solver would have reported (about -1.35)
    CCalcRun refused(&turned, nullptr, ParallelMode::Serial);
    const size_t from = turned.m_messages.Size();
    RunToEnd(refused);
    EXPECT_EQ(refused.WorkerExitCode(), -1);
    EXPECT_EQ(turned.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(LinesSince(turned, from), MessageList{L">>错误：折线滑面与边坡滑动方向相反（上坡一端低于下坡一端）"});
}

// A trial list that cannot be made (here more pairs of automatic points than an int counts)
// ends the run with a line that says so and gives the count.
TEST(CCalcRun, TrialListTooLargeToMakeSaysSo) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s));
    s.m_setting.GetSurface = SEARCH_AUTOMATIC;
    s.m_surface.AutoDivisionSet.assign(70000, Rel(30, 15));
    ASSERT_EQ(s.TrialCount(), 70000ull * 69999 / 2);
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    const size_t before = s.m_messages.Size();
    RunToEnd(run);
    EXPECT_EQ(run.WorkerExitCode(), -1);
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(LinesSince(s, before),
              MessageList{L">>错误：试算滑面太多（2449965000个），内存不足，计算失败！"});
    EXPECT_TRUE(s.m_result.scanArcs.empty());
}
