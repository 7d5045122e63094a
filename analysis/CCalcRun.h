// The calculation of one section, from the start command to the final state: the input checks,
// the preparation of the calculation-time polygon model, one worker thread by slip-surface type
// and purpose, the parallel evaluation of the trial circles with the best trial so far, progress,
// the stop request, the result lines, the ranking of the trials, the check methods and the final
// calculation state.
//
// The section view owns one run object for its document's model and gives it its CalcHost (the
// view's posted events). The run object owns the worker thread and the stop flag.
//
// State. The results block's Status is CALC_RUNNING from a successful start until the worker's
// last line is in the output list; only then does it become CALC_DONE or CALC_NONE, and a pane
// refresh and a redraw of the view are posted (at every end, so that no progress line outlives
// a run). So the application refuses every change of the model while the status is
// CALC_RUNNING (refusing the commands is its job); the run reads the model without locks.
//
// Threads. OnAnalyseCalc, OnAnalyseStop and the destructor run on the UI thread. The worker and
// the loop's pool threads write the results block's running state only through its guarded
// accessors (status text, critical index and trial), append to the output lines (which lock
// themselves) and report through the host. The loop bodies share one lock per run; it guards
// the best value, the copies of the best trial's lists into the results block, the running
// state, the progress count and the host calls made with them. The stop flag is polled without
// a lock, and the count of finished trials is atomic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "platform/CalcHost.h"
#include "platform/ParallelFor.h"
#include "platform/SteadyClock.h"
#include "platform/StopFlag.h"
#include "platform/WorkerThread.h"

class CCalcRun {
public:
    // The lists of one trial's evaluation. One per slot of the parallel loop, kept for the whole
    // run, so that a trial allocates nothing once the lists have grown.
    struct TrialLists {
        std::vector<CSliceForceInfo> slices;
        std::vector<CPntStr> slipLine;
        std::vector<CAnchorResultInfo> anchors;
    };
    // Evaluates the trial list entry `a` (its own entry, written by nothing else) into `lists`,
    // for the factor of safety or, with `thrust`, the residual thrust. Called from many threads.
    using TrialEvaluator =
        std::function<CalReturnCode(const CMySlide& slide, CScanArcInfo& a, TrialLists& lists, bool thrust)>;

    // `slide` is the document's model; null (no document) makes every operation do nothing.
    // `host` receives the run's requests; null sends them nowhere. Neither is owned; both must
    // outlive the run object. `mode` is the parallel loop's (oneTBB in the program).
    CCalcRun(CMySlide* slide, CalcHost* host, ParallelMode mode = ParallelMode::Tbb);
    // Sets the stop flag and waits for a worker that still runs, so the model and the host are
    // never destroyed under it.
    ~CCalcRun();
    CCalcRun(const CCalcRun&) = delete;
    CCalcRun& operator=(const CCalcRun&) = delete;

    // The start command. Does nothing without a model, or while the worker of the last start is
    // still active. Otherwise:
    //  1. input checks, the first failing one giving its code: fewer than 2 slope-surface points
    //     102; no soil region 103; a water table whose x decreases somewhere 115; a polyline
    //     surface (SurfaceType 1) with fewer than 2 vertices 107, or whose upslope end (by
    //     Direction, its end of least or greatest x) lies lower than its downslope end 114;
    //     circles by GetSurface: 0 without CircleData 104, 1 without ScanCentreData 105,
    //     2 without both nCircleOutRight and nCircleOutLeft 106 (3 needs nothing);
    //     then a SurfaceType or Purpose outside 0 and 1 gives kUnknownCalcType. A failure sets
    //     CALC_NONE, appends its line and posts a pane refresh and a redraw.
    //  2. CMySlide::PrepareSlopeGeo; when it refuses, the start fails as in 1 with the line of
    //     108 (">>错误：计算失败").
    //  3. critical index -2, Status CALC_RUNNING, runTime now, the finished worker released, the
    //     stop flag cleared, CalPurpose = Purpose;
    //  4. the document is marked modified; the worker: CalcPlineThread for a polyline surface,
    //     CalcArcFsThread or CalcArcThrustThread for circles by Purpose. A thread that cannot
    //     be made ends the start with the line of 108, CALC_NONE, a pane refresh and a redraw.
    void OnAnalyseCalc();
    // The stop command: with an active worker, sets the stop flag and waits without limit for
    // the worker to end; then releases the worker.
    void OnAnalyseStop();
    // Sets the stop flag only; safe from any thread, also from the host's calls.
    void RequestStop() { m_stop.Set(); }
    // True while the worker of the last start runs.
    bool IsWorkerActive() const { return m_worker && m_worker->IsActive(); }
    // Waits for the worker of the last start to end by itself (without stopping it).
    void WaitForWorker() {
        if (m_worker) m_worker->Wait();
    }
    // The last worker's result: 0 after a run, -1 when it ended early, WorkerThread::kStillActive
    // while it runs; -1 also when there is no worker.
    int WorkerExitCode() const { return m_worker ? m_worker->ExitCode() : -1; }

    // The worker procedures, on the worker thread (a test may call one directly after setting
    // CALC_RUNNING itself). 0 after a run, -1 when it ended early (no model, no trial list, or an
    // exception other than the stop request, which leaves the line of 108 and CALC_NONE).
    //
    // Circles, factor of safety: the trial list (BuildTrialArcs; none: kNoTrialsLine; one that
    // cannot be made: kTooManyTrialsLine with the count), then every trial evaluated in the
    // parallel loop; a trial becomes critical when it returns RET_OK with a factor of safety
    // (IsFactorOfSafety) below the best so far (strictly lower: of equal ones the first to take
    // the lock stays). Progress after every ceil(n/100) finished trials, after each when n <= 100.
    // A stop gives ">>计算到%.1f%%，用户中断!" with the share finished, kept as the results'
    // stoppedAt, and the run then ends as after a complete loop with the best trial found. With a
    // critical trial: ">>计算结果:" and the method's line with Fs and the time; the result
    // geometry, the ranking, CheckFs and, with anchor results, CheckFsNoAnchor; CALC_DONE. Without one: ">>计算失败!" and, unless
    // the stop ended the search, NoResultLine with its figures; CALC_NONE.
    // Then kSeparatorLine, the final state, a pane refresh and a redraw of the view.
    int CalcArcFsThread();
    // Circles, residual thrust: as above, a trial becoming critical with RET_OK and a finite
    // force above the best so far (from -1000, any sign). The lines: ">>计算结果:", the critical trial's Fs
    // and Fst (kFsFailedLine when its Fs solve failed), the notice when Fs > Fst, the thrust line;
    // a negative thrust fails the run with its line. No critical trial: ">>计算失败!" and, unless
    // stopped, NoResultLine.
    int CalcArcThrustThread();
    // The given polyline surface: EvaluatePline once, with progress 1, 2, 3 of 3; no stop. A solve
    // that ends RET_OK without a factor of safety (IsFactorOfSafety), or with a thrust that is
    // not finite, fails the run with the main method's line ">>传递系数法隐式解，计算失败" (or the
    // explicit one); the check methods then do not run. Every failure is followed by
    // PlineFailedLine.
    int CalcPlineThread();

    // The figures of the last circular search, for its failure line and for the command-line
    // runner: the entries of its trial list, the circles their evaluation started (every radius or
    // sag a trial tried, failed ones included) and, of those, the circles that cut the section at
    // all (CMySlide::ThreadCuttingCircleCount). Counted on the thread of each trial, so whatever
    // evaluator the run has; zero before a search and for the polyline surface. Written by the
    // worker: read them once it has ended.
    struct SearchFigures {
        std::uint64_t trials = 0;
        std::uint64_t circles = 0;
        std::uint64_t cutting = 0;
    };
    const SearchFigures& Figures() const { return m_figures; }

    // The line that follows kFailedLine when no trial of a search gave a value (a factor of
    // safety, or with `thrust` a residual thrust): the figures, and the input to look at by
    // the slip-surface type and search mode of `slide`'s settings: the centre grid against the
    // section, the entry and exit ranges, the automatic search's surface and steps, the given
    // circle. A centre grid whose circles cut nothing is named by where it lies against the
    // slope surface (CentreGridPlace).
    static std::wstring NoResultLine(const CMySlide& slide, bool thrust, const SearchFigures& figures);
    // Where a centre grid with the corners `corner1` and `corner2` (any two opposite ones) lies
    // against the slope surface `surface`, all relative to the data origin. A grid counts as left
    // (right) when all of it lies left (right) of the surface's x range; else as below when its
    // top lies below the surface's lowest point over the part of that range the grid spans;
    // else it reaches above the surface. A grid on a boundary counts as inside it. A surface of
    // fewer than 2 points tells nothing: ReachesAbove.
    enum class GridPlace { Left, Right, Below, ReachesAbove };
    static GridPlace CentreGridPlace(const CPntStr& corner1, const CPntStr& corner2,
                                     const std::vector<CPntStr>& surface);
    // The line that follows the failure line of the polyline surface: the number of slices it
    // was cut into (0: it did not cut the section into slices at all) and what to look at.
    static std::wstring PlineFailedLine(bool thrust, size_t slices);

    // Evaluation of a trial by search mode (the program's): GetSurface 0 EvaluateArcFs/Thrust
    // with ARCSPAN_HAS_MID, 1 ScanRadiusFs/Thrust, 2 and 3 ScanChordFs/Thrust; RET_FAILED for
    // any other mode.
    static CalReturnCode EvaluateTrial(const CMySlide& slide, CScanArcInfo& a, TrialLists& lists,
                                       bool thrust);

    // Test seams: the clock of the "耗时" times (steady milliseconds by default) and the
    // evaluation of one trial (EvaluateTrial by default). Set before a start.
    void SetClock(ClockMs clock) { m_clock = std::move(clock); }
    void SetTrialEvaluator(TrialEvaluator evaluator) { m_evaluator = std::move(evaluator); }

    // Lines of ours (the others are written where they are used).
    static constexpr const wchar_t* kUnknownCalcType = L">>错误：未知的计算类型，计算失败！";
    static constexpr const wchar_t* kFsFailedLine = L">>边坡稳定系数Fs计算失败，设置的安全系数Fst=%.3f。";
    static constexpr const wchar_t* kNoTrialsLine = L">>错误：没有圆心坐标集合，计算失败！";
    static constexpr const wchar_t* kTooManyTrialsLine = L">>错误：试算滑面太多（%llu个），内存不足，计算失败！";
    static constexpr const wchar_t* kFailedLine = L">>计算失败!";
    static constexpr const wchar_t* kSeparatorLine = L">>---------------------------------";

private:
    // The input check of the start: RET_OK when the input is complete, else the code of what lacks.
    int CheckInput() const;
    struct Search {
        bool hasTrials;  // false: the run has ended (kNoTrialsLine, CALC_NONE, PostEnd)
        bool found;      // a trial became critical (the run's result is RET_OK)
        bool stopped;    // the stop request ended the loop (its line is written)
        double elapsed;  // seconds of the search, for the "耗时" of the result lines
    };
    // The start of both circular workers: a fresh results block, the trial list and its
    // parallel search, with the stop line when the stop request ended it.
    Search SearchTrials(bool thrust);
    // The end of every worker after its lines: kSeparatorLine, the final state, then PostEnd.
    void Finish(int status);
    // Every end of a run, a refused start included, after its final state: a pane refresh and
    // a redraw of the view, which takes the progress line and the running text away.
    void PostEnd();
    // Runs a worker procedure, turning an escaping exception into the line of 108 and CALC_NONE.
    int Guarded(int (CCalcRun::*procedure)());
    double ElapsedSeconds(std::int64_t startMs) const;

    CMySlide* m_slide;
    CalcHost* m_host;
    ParallelMode m_mode;
    ClockMs m_clock;
    TrialEvaluator m_evaluator;
    StopFlag m_stop;
    std::unique_ptr<WorkerThread> m_worker;  // the last start's; kept after it ends
    SearchFigures m_figures;                 // the last search's; written by its worker
};
