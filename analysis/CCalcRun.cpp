#include "analysis/CCalcRun.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <mutex>
#include <system_error>

#include "analysis/CSortOrderInfo.h"
#include "platform/Text.h"

namespace {

// The stop request as it leaves a loop body: the number of trials finished when it was seen.
struct StopRequest {
    int done;
};

class NullCalcHost : public CalcHost {
public:
    void PostUpdatePanes() override {}
    void PostCalcProgress(int, int) override {}
    void InvalidateView() override {}
    void SetModified() override {}
};
NullCalcHost g_nullHost;

// The name of the main method that begins a result line; empty for a method without one.
std::wstring MethodPrefix(int method, bool thrustOnly) {
    switch (method) {
        case CALMETHOD_SWEDISH: return thrustOnly ? L"" : L">>瑞典条分法，";
        case CALMETHOD_BISHOP: return thrustOnly ? L"" : L">>简化BISHOP法，";
        case CALMETHOD_TRF_EXPLICIT: return L">>传递系数法显式解，";
        case CALMETHOD_TRF_IMPLICIT: return L">>传递系数法隐式解，";
        default: return L"";
    }
}

// The factor-of-safety lines of a residual-thrust result: Fs beside Fst, the notice when Fs
// exceeds Fst. A factor that could not be solved (the evaluation's kNoFactor) or is no factor of
// safety (not a finite number above 0) is said so instead of being shown as a value.
void AppendFsBesideFst(MessageList& lines, double fs, double fst) {
    if (fs == kNoFactor || !IsFactorOfSafety(fs)) {
        lines.push_back(Format(CCalcRun::kFsFailedLine, fst));
        return;
    }
    lines.push_back(Format(L">>边坡稳定系数Fs=%.3f，设置的安全系数Fst=%.3f。", fs, fst));
    if (fs > fst) lines.push_back(Format(L">>注意：设置的安全系数Fst=%.3f应大于稳定系数Fs=%.3f", fst, fs));
}

// The polyline's ends: whether it rises in the sliding direction, its upslope end lower than its
// downslope end. Ends by x (the slices run in x order whatever order the points were given in);
// of points sharing an end's x, the upslope one counts at its highest and the downslope one at
// its lowest, so only a polyline that plainly rises is caught.
bool RisesInSlidingDirection(const std::vector<CPntStr>& p, int direction) {
    if (p.size() < 2) return false;
    const CPntStr* left = &p.front();
    const CPntStr* right = &p.front();
    for (const CPntStr& q : p) {
        if (q.x < left->x) left = &q;
        if (q.x > right->x) right = &q;
    }
    // A mass sliding toward increasing x has its left end upslope.
    const bool toRight = direction == SLIDE_RIGHT;
    double upY = toRight ? left->y : right->y;
    double downY = toRight ? right->y : left->y;
    for (const CPntStr& q : p) {
        if (q.x == (toRight ? left->x : right->x)) upY = std::max(upY, q.y);
        if (q.x == (toRight ? right->x : left->x)) downY = std::min(downY, q.y);
    }
    return upY < downY;
}

}  // namespace

CCalcRun::CCalcRun(CMySlide* slide, CalcHost* host, ParallelMode mode)
    : m_slide(slide), m_host(host ? host : &g_nullHost), m_mode(mode), m_clock(SteadyClockMs) {}

CCalcRun::~CCalcRun() {
    m_stop.Set();
    m_worker.reset();  // waits for it
}

int CCalcRun::CheckInput() const {
    const CMySlide& s = *m_slide;
    if (s.m_ground.Points.size() < 2) return RET_NO_GROUND;
    if (s.m_soilPolygon.m_polygons.empty()) return RET_NO_SOIL;
    // The calculation frame would close the regions above and below a backwards water table
    // wrongly: the water would be left out, or the frame refused.
    if (RunsBackwardsInX(s.m_water.Points)) return RET_WATER_NOT_ASCENDING;
    const CSurfaceData& in = s.m_surface;
    if (s.m_setting.SurfaceType != SURFACE_CIRCULAR) {
        if (in.SurfaceInfo.size() < 2) return RET_NO_PLINE;
        // The solvers number the slices from the upslope end; a polyline that rises that way
        // gives factors of the wrong sign, not a result.
        return RisesInSlidingDirection(in.SurfacePoint, s.m_setting.Direction) ? RET_PLINE_AGAINST_SLIDE : RET_OK;
    }
    switch (s.m_setting.GetSurface) {
        case SEARCH_GIVEN_CIRCLE: return in.CircleData == CIRCLE_NONE ? RET_NO_ARC : RET_OK;
        case SEARCH_CENTRE_GRID: return in.ScanCentreData ? RET_OK : RET_NO_CENTRE_RANGE;
        case SEARCH_ENTRY_EXIT: return in.nCircleOutRight == 0 || in.nCircleOutLeft == 0 ? RET_NO_CIRCLE_OUT : RET_OK;
        default: return RET_OK;  // the automatic search needs nothing entered
    }
}

void CCalcRun::OnAnalyseCalc() {
    if (!m_slide) return;
    if (IsWorkerActive()) return;
    CMySlide& s = *m_slide;
    CResultData& result = s.m_result;

    m_figures = SearchFigures();
    auto refuse = [&](const std::wstring& line) {
        result.Status = CALC_NONE;
        s.m_messages.Append(line);
        PostEnd();
    };
    if (const int code = CheckInput(); code != RET_OK) return refuse(CMySlide::GetStatusText(code));
    const int type = s.m_setting.SurfaceType, purpose = s.m_setting.Purpose;
    if ((type != SURFACE_CIRCULAR && type != SURFACE_POLYLINE) || (purpose != PURPOSE_FS && purpose != PURPOSE_THRUST))
        return refuse(kUnknownCalcType);

    // The polygon model refuses geometry it cannot build (a damaged outline, a region that does
    // not close); the start says so instead of doing nothing.
    if (!s.PrepareSlopeGeo()) return refuse(CMySlide::GetStatusText(RET_FAILED));

    // The drawing of the running state must not show the last run's critical circle while the
    // new worker has not yet reset the block.
    result.SetCritical(-2);
    result.Status = CALC_RUNNING;
    result.runTime = static_cast<std::int64_t>(std::time(nullptr));
    m_worker.reset();
    m_stop.Reset();
    result.CalPurpose = purpose;

    int (CCalcRun::*procedure)() = type == SURFACE_POLYLINE ? &CCalcRun::CalcPlineThread
                                   : purpose == PURPOSE_FS  ? &CCalcRun::CalcArcFsThread
                                                            : &CCalcRun::CalcArcThrustThread;
    // Marked before the worker starts, so that the host sees it before anything the worker posts
    // (the run changes the document's results in any case, even when no thread can be made).
    m_host->SetModified();
    try {
        m_worker = std::make_unique<WorkerThread>([this, procedure] { return Guarded(procedure); });
    } catch (const std::system_error&) {
        return refuse(CMySlide::GetStatusText(RET_FAILED));
    }
}

void CCalcRun::OnAnalyseStop() {
    if (IsWorkerActive()) {
        m_stop.Set();
        m_worker->Wait();
    }
    m_worker.reset();
}

int CCalcRun::Guarded(int (CCalcRun::*procedure)()) {
    try {
        return (this->*procedure)();
    } catch (...) {
        // Out of memory in the polygon code, or anything else no trial caught: the run fails
        // instead of the program.
    }
    try {
        m_slide->m_messages.Append(CMySlide::GetStatusText(RET_FAILED));
        Finish(CALC_NONE);
    } catch (...) {
        m_slide->m_result.Status = CALC_NONE;  // the state must not stay CALC_RUNNING
    }
    return -1;
}

void CCalcRun::Finish(int status) {
    m_slide->m_messages.Append(kSeparatorLine);
    m_slide->m_result.Status = status;
    PostEnd();
}

void CCalcRun::PostEnd() {
    m_host->PostUpdatePanes();
    // The search asks for a redraw only when a trial improves on the best, so a run in which none
    // does would leave its progress line standing: the end always redraws.
    m_host->InvalidateView();
}

double CCalcRun::ElapsedSeconds(std::int64_t startMs) const {
    return static_cast<double>(m_clock() - startMs) / 1000.0;
}

std::wstring CCalcRun::NoResultLine(const CMySlide& slide, bool thrust, const SearchFigures& f) {
    const CSetting& set = slide.m_setting;
    const wchar_t* value = thrust ? L"剩余下滑力" : L"安全系数";
    const auto trials = static_cast<unsigned long long>(f.trials);
    const auto circles = static_cast<unsigned long long>(f.circles);
    const auto cutting = static_cast<unsigned long long>(f.cutting);
    switch (set.GetSurface) {
        case SEARCH_GIVEN_CIRCLE:
            return f.cutting == 0
                       ? Format(L">>错误：指定圆弧与坡体不相交，未得到%s，请检查指定圆弧的圆心与半径", value)
                       : Format(L">>错误：指定圆弧与坡体相交，但未得到%s，请检查指定圆弧的圆心与半径"
                                L"（滑面是否太小、是否超出岩土层范围）",
                                value);
        case SEARCH_CENTRE_GRID: {
            const std::wstring figures =
                Format(L">>错误：%llu个圆心的%llu个圆均未得到%s，其中%llu个圆与坡体相交，", trials, circles, value, cutting);
            // Circles that reach the section without a value point at where the grid and the
            // radii put them; no circle reaching it at all points at the grid itself, named by
            // where it lies, since a slip arc runs below its centre.
            if (f.cutting != 0) return figures + L"请检查圆心范围及半径步长与坡体的相对位置";
            const CSurfaceData& grid = slide.m_surface;
            switch (CentreGridPlace(grid.LBPoint, grid.RTPoint, slide.m_ground.Points)) {
                case GridPlace::Left: return figures + L"圆心范围位于坡体左侧，超出坡面线的X范围，请将圆心范围移至坡体上方";
                case GridPlace::Right: return figures + L"圆心范围位于坡体右侧，超出坡面线的X范围，请将圆心范围移至坡体上方";
                case GridPlace::Below: return figures + L"圆心范围位于坡面线下方，请将圆心范围移至坡体上方";
                case GridPlace::ReachesAbove: break;
            }
            return figures + L"请检查圆心范围与坡面线的相对位置，圆心范围应位于坡体上方";
        }
        case SEARCH_ENTRY_EXIT:
            return Format(L">>错误：%llu对剪出入口点的%llu个圆均未得到%s，其中%llu个圆与坡体相交，"
                          L"请检查圆弧左、右侧剪出入口是否位于坡面线上",
                          trials, circles, value, cutting);
        default:
            return Format(L">>错误：全自动搜索的%llu对剪出入口点的%llu个圆均未得到%s，其中%llu个圆与坡体相交，"
                          L"请检查坡面线及全自动搜索的步长",
                          trials, circles, value, cutting);
    }
}

CCalcRun::GridPlace CCalcRun::CentreGridPlace(const CPntStr& corner1, const CPntStr& corner2,
                                              const std::vector<CPntStr>& surface) {
    if (surface.size() < 2) return GridPlace::ReachesAbove;
    const double left = std::min(corner1.x, corner2.x), right = std::max(corner1.x, corner2.x);
    const double top = std::max(corner1.y, corner2.y);
    const auto [first, last] = std::minmax_element(surface.begin(), surface.end(),
                                                   [](const CPntStr& a, const CPntStr& b) { return a.x < b.x; });
    if (right < first->x) return GridPlace::Left;
    if (left > last->x) return GridPlace::Right;

    // The surface's lowest point over the grid's x span: the segments' ends clipped to the span.
    double lowest = HUGE_VAL;
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
        const CPntStr& p = surface[i];
        const CPntStr& q = surface[i + 1];
        const double from = std::max(std::min(p.x, q.x), left), to = std::min(std::max(p.x, q.x), right);
        if (from > to) continue;
        if (p.x == q.x) {
            lowest = std::min({lowest, p.y, q.y});
            continue;
        }
        const auto heightAt = [&](double x) { return p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x); };
        lowest = std::min({lowest, heightAt(from), heightAt(to)});
    }
    return top < lowest ? GridPlace::Below : GridPlace::ReachesAbove;
}

std::wstring CCalcRun::PlineFailedLine(bool thrust, size_t slices) {
    const wchar_t* value = thrust ? L"剩余下滑力" : L"安全系数";
    if (slices == 0)
        return Format(L">>错误：折线滑面未能切分条块，未得到%s，请检查折线滑面是否穿过坡体、两端是否位于坡面线上",
                      value);
    return Format(L">>错误：折线滑面切分为%llu个条块，但未得到%s，请检查折线滑面的形状与岩土参数",
                  static_cast<unsigned long long>(slices), value);
}

CalReturnCode CCalcRun::EvaluateTrial(const CMySlide& s, CScanArcInfo& a, TrialLists& l, bool thrust) {
    switch (s.m_setting.GetSurface) {
        case SEARCH_GIVEN_CIRCLE:
            return thrust ? s.EvaluateArcThrust(a, l.slices, l.slipLine, l.anchors, ARCSPAN_HAS_MID)
                          : s.EvaluateArcFs(a, l.slices, l.slipLine, l.anchors, ARCSPAN_HAS_MID);
        case SEARCH_CENTRE_GRID:
            return thrust ? s.ScanRadiusThrust(a, l.slices, l.slipLine, l.anchors)
                          : s.ScanRadiusFs(a, l.slices, l.slipLine, l.anchors);
        case SEARCH_ENTRY_EXIT:
        case SEARCH_AUTOMATIC:
            return thrust ? s.ScanChordThrust(a, l.slices, l.slipLine, l.anchors)
                          : s.ScanChordFs(a, l.slices, l.slipLine, l.anchors);
        default: return RET_FAILED;
    }
}

CCalcRun::Search CCalcRun::SearchTrials(bool thrust) {
    const CMySlide& s = *m_slide;
    CResultData& result = m_slide->m_result;
    result.Reset();
    const int n = s.BuildTrialArcs(result.scanArcs);
    if (n <= 0) {
        m_slide->m_messages.Append(n < 0 ? Format(kTooManyTrialsLine, static_cast<unsigned long long>(s.TrialCount()))
                                         : std::wstring(kNoTrialsLine));
        result.Status = CALC_NONE;
        PostEnd();
        return Search{false, false, false, 0.0};
    }
    const std::int64_t start = m_clock();
    const TrialEvaluator& evaluate = m_evaluator ? m_evaluator : TrialEvaluator(&CCalcRun::EvaluateTrial);
    const wchar_t* const runningText =
        thrust ? L">>计算中，剩余下滑力F=%.3f（%d/%d）" : L">>计算中，稳定系数Fs=%.3f（%d/%d）";

    std::mutex lock;  // the run's one lock; see the header
    double best = thrust ? kNoThrust : kNoFactor;
    bool found = false;
    int since = 0;
    const double step = n / 100.0;
    std::atomic<int> done{0};
    std::vector<TrialLists> scratch(ParallelSlots(m_mode));
    // The circles of each slot's trials, summed after the loop; a line of its own per slot, so
    // that the slots' counting never shares a cache line.
    struct alignas(64) SlotFigures {
        std::uint64_t circles = 0, cutting = 0;
    };
    std::vector<SlotFigures> slotFigures(scratch.size());
    bool stopped = false;

    try {
        ParallelFor(n, m_mode, [&](int i, int slot) {
            if (m_stop.IsSet()) throw StopRequest{done.load()};
            TrialLists& local = scratch[slot];
            CScanArcInfo& a = result.scanArcs[i];
            // The trial's circles, by their counts on this thread across its evaluation.
            const std::uint64_t circlesBefore = CMySlide::ThreadCircleCount();
            const std::uint64_t cuttingBefore = CMySlide::ThreadCuttingCircleCount();
            const CalReturnCode c = evaluate(s, a, local, thrust);
            SlotFigures& counted = slotFigures[slot];
            counted.circles += CMySlide::ThreadCircleCount() - circlesBefore;
            counted.cutting += CMySlide::ThreadCuttingCircleCount() - cuttingBefore;

            std::lock_guard<std::mutex> guard(lock);
            if (c == RET_OK) {
                const double x = thrust ? a.force : a.Fs;
                if (thrust ? std::isfinite(x) && x > best : IsFactorOfSafety(x) && x < best) {
                    best = x;
                    result.slices = local.slices;
                    result.anchorResults = local.anchors;
                    result.slipLine = local.slipLine;
                    result.SetRunState(i, a, Format(runningText, x, i + 1, n));
                    found = true;
                    m_host->InvalidateView();
                }
            }
            const int finished = done.fetch_add(1) + 1;
            if (++since - step >= 0.0) {
                m_host->PostCalcProgress(finished, n);
                since = 0;
            }
        });
    } catch (const StopRequest& stop) {
        std::lock_guard<std::mutex> guard(lock);
        // The results keep the share with the best trial, so that they never pass for a
        // complete search once saved.
        result.stoppedAt = stop.done * 100.0 / n;
        m_slide->m_messages.Append(Format(L">>计算到%.1f%%，用户中断!", *result.stoppedAt));
        stopped = true;
    }
    m_figures.trials = static_cast<std::uint64_t>(n);
    for (const SlotFigures& f : slotFigures) {
        m_figures.circles += f.circles;
        m_figures.cutting += f.cutting;
    }
    return Search{true, found, stopped, ElapsedSeconds(start)};
}

int CCalcRun::CalcArcFsThread() {
    if (!m_slide) return -1;
    CMySlide& s = *m_slide;
    CResultData& result = s.m_result;
    const Search search = SearchTrials(false);
    if (!search.hasTrials) return -1;
    const bool found = search.found;
    const double elapsed = search.elapsed;

    const CRunOutcome o = result.Outcome(SURFACE_CIRCULAR, PURPOSE_FS);
    MessageList lines;
    if (o.kind != OUTCOME_NONE) {
        lines.push_back(L">>计算结果:");
        lines.push_back(MethodPrefix(s.m_setting.Method, false) +
                        Format(L"稳定系数Fs=%.3f。耗时%.1f秒。", o.Fs, elapsed));
    }
    int status = CALC_NONE;
    if (found && o.kind != OUTCOME_NONE) {
        // A slip line with points always gives its geometry; nothing else can fail here.
        (void)s.BuildResultGeometry(result.slipLine, s.m_setting.Direction, &result.sliceLines,
                                    &result.upWaterPolys, &result.downWaterPolys);
        RankTrials(result.scanArcs, 0);
        s.CheckFs(lines);
        if (!result.anchorResults.empty()) s.CheckFsNoAnchor(lines);
        status = CALC_DONE;
    } else {
        lines.push_back(kFailedLine);
        // A stopped search has said why it ended; a complete one says what it tried.
        if (!search.stopped) lines.push_back(NoResultLine(s, false, m_figures));
    }
    s.m_messages.Append(lines);
    Finish(status);
    return 0;
}

int CCalcRun::CalcArcThrustThread() {
    if (!m_slide) return -1;
    CMySlide& s = *m_slide;
    CResultData& result = s.m_result;
    const Search search = SearchTrials(true);
    if (!search.hasTrials) return -1;
    bool ok = search.found;
    const double elapsed = search.elapsed;

    const CRunOutcome o = result.Outcome(SURFACE_CIRCULAR, PURPOSE_THRUST);
    const bool kept = o.kind != OUTCOME_NONE && o.HasCriticalArc();
    const CSetting& set = s.m_setting;
    MessageList lines;
    if (kept) {
        lines.push_back(L">>计算结果:");
        AppendFsBesideFst(lines, o.Fs, set.Fst);
        lines.push_back(MethodPrefix(set.Method, true) +
                        Format(L"剩余下滑力F=%.3f，α=%.1f°。耗时%.1f秒。", o.F, o.alpha, elapsed));
        if (o.F < 0.0) {
            ok = false;
            lines.push_back(L">>计算失败：可能安全系数太小或方向错误，导致剩余下滑力为负数");
        }
    } else {
        lines.push_back(kFailedLine);  // no trial gave a thrust at all
        if (!search.stopped) lines.push_back(NoResultLine(s, true, m_figures));
    }
    int status = CALC_NONE;
    if (ok && kept) {
        (void)s.BuildResultGeometry(result.slipLine, set.Direction, &result.sliceLines,
                                    &result.upWaterPolys, &result.downWaterPolys);
        RankTrials(result.scanArcs, 1);
        if (set.Purpose == PURPOSE_THRUST) s.CheckThrust(lines);
        if (!result.anchorResults.empty()) s.CheckThrustNoAnchor(lines);
        status = CALC_DONE;
    }
    s.m_messages.Append(lines);
    Finish(status);
    return 0;
}

int CCalcRun::CalcPlineThread() {
    if (!m_slide) return -1;
    CMySlide& s = *m_slide;
    CResultData& result = s.m_result;
    const CSetting& set = s.m_setting;
    result.Reset();
    result.scanArcs.assign(1, CScanArcInfo());

    s.m_messages.Append(L">>计算结果:");
    double fs = kNoFactor;
    const std::int64_t start = m_clock();
    m_host->PostCalcProgress(1, 3);
    std::vector<CPntStr> slipLine;
    std::vector<CAnchorResultInfo> anchors;
    CalReturnCode c = s.EvaluatePline(&result.slices, &slipLine, &anchors, &fs);
    const double elapsed = ElapsedSeconds(start);
    // The factor is still the solver's own (it is stored only once it is one); the thrust is in
    // the slices.
    const CRunOutcome thrust = result.Outcome(SURFACE_POLYLINE, PURPOSE_THRUST);
    // A solve that ends without a factor of safety (or a thrust that is no number) is the main
    // method's failure, in its own line.
    const bool noValue = c == RET_OK && (set.Purpose == PURPOSE_FS ? !IsFactorOfSafety(fs)
                                                                   : thrust.why == OUTCOME_NOT_FINITE);

    MessageList lines;
    if (c == RET_OK && !noValue) {
        result.SetCritical(-1);
        result.anchorResults = anchors;
        result.slipLine = slipLine;
        std::wstring text;
        if (set.Purpose == PURPOSE_FS) {
            text = Format(L"稳定系数Fs=%.3f。耗时%.1f秒。", fs, elapsed);
            result.scanArcs[0].Fs = fs;
        } else {
            AppendFsBesideFst(lines, fs, set.Fst);
            text = Format(L"剩余下滑力F=%.3f，α=%.1f°。耗时%.1f秒。", thrust.F, thrust.alpha, elapsed);
        }
        (void)s.BuildResultGeometry(result.slipLine, set.Direction, &result.sliceLines,
                                    &result.upWaterPolys, &result.downWaterPolys);
        result.SetStatusText(text);
        lines.push_back(MethodPrefix(set.Method, true) + text);
    } else {
        result.SetCritical(-2);
        if (noValue) c = RET_FAILED;
        const std::wstring method = noValue ? MethodPrefix(set.Method, true) : std::wstring();
        const std::wstring text = method.empty() ? CMySlide::GetStatusText(c) : method + L"计算失败";
        result.SetStatusText(text);
        lines.push_back(text);
        lines.push_back(PlineFailedLine(set.Purpose == PURPOSE_THRUST, result.slices.size()));
    }
    if (c == RET_OK && set.Purpose == PURPOSE_THRUST && thrust.kind == OUTCOME_THRUST && thrust.F < 0.0) {
        c = RET_FAILED;
        lines.push_back(L">>计算失败：可能安全系数设置太小或方向错误，导致剩余下滑力为负数");
    }
    s.m_messages.Append(lines);
    lines.clear();
    m_host->InvalidateView();
    m_host->PostCalcProgress(2, 3);

    if (c == RET_OK) {
        if (set.Purpose == PURPOSE_FS) {
            s.CheckFs(lines);
            if (!result.anchorResults.empty()) s.CheckFsNoAnchor(lines);
        } else {
            s.CheckThrust(lines);
            if (!result.anchorResults.empty()) s.CheckThrustNoAnchor(lines);
        }
        s.m_messages.Append(lines);
    }
    m_host->PostCalcProgress(3, 3);
    Finish(c == RET_OK ? CALC_DONE : CALC_NONE);
    return 0;
}
