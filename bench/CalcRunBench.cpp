// A whole calculation run against the bare search it is built around, on the homogeneous 1:2
// slope with a grid of 16 x 16 centres (256 radius scans, simplified Bishop, 30 slices):
//
//   CalcRun/threads:N       CCalcRun from the start command to the final state: the worker
//                           thread, the loop with the run's lock and best-so-far copies,
//                           progress to a host that only counts, the result lines, the ranking
//                           and the two check methods
//   BareSearch/threads:N    the same trial list scanned by ParallelFor with one set of lists per
//                           slot, nothing shared
//
// threads:1 is the serial loop, threads:N the oneTBB loop on all N hardware threads (wall time).
// The difference between the two at the same N is what the run adds to the search.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "platform/ParallelFor.h"
#include "tests/TempFolder.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

constexpr int kGrid = 15;  // numX = numY = 15: 16 x 16 centres

class CountingHost : public CalcHost {
public:
    void PostUpdatePanes() override { ++posts; }
    void PostCalcProgress(int, int) override { ++posts; }
    void InvalidateView() override { ++posts; }
    void SetModified() override {}
    std::atomic<int> posts{0};
};

bool MakeSection(CMySlide& s) {
    static const TestConfigHome home;  // the model reads stored defaults: keep the user's alone
    return section_test::MakeGridSection(s, kGrid, kGrid);
}

void BM_CalcRun(benchmark::State& state, ParallelMode mode) {
    CMySlide s;
    if (!MakeSection(s)) return state.SkipWithError("section");
    CountingHost host;
    CCalcRun run(&s, &host, mode);
    for (auto _ : state) {
        run.OnAnalyseCalc();
        run.WaitForWorker();
        if (s.m_result.Status != CALC_DONE) return state.SkipWithError("run failed");
        state.PauseTiming();
        s.m_messages.Clear();  // the lines of a run must not pile up across the iterations
        state.ResumeTiming();
    }
    state.counters["trials_per_s"] =
        benchmark::Counter(static_cast<double>(s.m_result.scanArcs.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BareSearch(benchmark::State& state, ParallelMode mode) {
    CMySlide s;
    if (!MakeSection(s) || !s.PrepareSlopeGeo()) return state.SkipWithError("section");
    std::vector<CScanArcInfo> trials;
    std::vector<CCalcRun::TrialLists> lists(ParallelSlots(mode));
    for (auto _ : state) {
        const int n = s.BuildTrialArcs(trials);
        ParallelFor(n, mode, [&](int i, int slot) {
            CCalcRun::TrialLists& l = lists[slot];
            benchmark::DoNotOptimize(s.ScanRadiusFs(trials[i], l.slices, l.slipLine, l.anchors));
        });
    }
    state.counters["trials_per_s"] =
        benchmark::Counter(static_cast<double>(trials.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const ParallelMode mode : {ParallelMode::Serial, ParallelMode::Tbb}) {
        const std::string threads = "/threads:" + std::to_string(ParallelSlots(mode));
        benchmark::RegisterBenchmark(("CalcRun" + threads).c_str(), BM_CalcRun, mode)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BareSearch" + threads).c_str(), BM_BareSearch, mode)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
