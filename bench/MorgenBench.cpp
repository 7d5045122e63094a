// The interslice-force check methods on a 30-slice circle, as the check of a critical surface
// makes them: a fresh solver for each solve, the slices taken by value.
//
//   BM_MorgenPlain/<method>     a dry circle in one soil; Newton settles in a few corrections
//   BM_MorgenAnchored/<method>  the same circle holding 60 kN/m of anchor force over five slices;
//                               Newton still settles without help
//   BM_MorgenSearch/<method>    the same circle from a start estimate 30 times too high (a
//                               tangential anchor term that only the start reads): Newton fails
//                               and the search finds the root (Spencer and Morgenstern-Price)
//
// Counters: corrections (Newton corrections of the solve) and search_sums (sums the safeguarded
// search evaluated, 0 when Newton settled by itself).
#include "analysis/CMorgen.h"
#include "model/EngineMath.h"
#include "tests/analysis/SliceFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void RunSolves(benchmark::State& state, const std::vector<CSliceForceInfo>& input, bool searches = false) {
    const int method = static_cast<int>(state.range(0));
    int corrections = 0, searchSums = 0;
    for (auto _ : state) {
        CMorgen* solver = new CMorgen;
        double fs = 0.0;
        const CalReturnCode rc = solver->Solve(0, method, input, &fs);
        corrections = solver->Corrections();
        searchSums = solver->SearchSums();
        delete solver;
        if (rc != RET_OK || (searchSums > 0) != searches) {
            state.SkipWithError(rc != RET_OK ? "the solve failed" : "the search ran where it should not, or not");
            return;
        }
        benchmark::DoNotOptimize(fs);
    }
    state.counters["corrections"] = corrections;
    state.counters["search_sums"] = searchSums;
}

void BM_MorgenPlain(benchmark::State& state) { RunSolves(state, CircleSlices(30)); }
BENCHMARK(BM_MorgenPlain)->Arg(CALMETHOD_CORPS)->Arg(CALMETHOD_SPENCER)->Arg(CALMETHOD_MORGENSTERN);

void BM_MorgenAnchored(benchmark::State& state) {
    std::vector<CSliceForceInfo> s = CircleSlices(30);
    for (size_t i = 12; i < 17; ++i) {
        s[i].AFh = 10.0;  // against the slide
        s[i].AFv = 5.0;   // down
    }
    RunSolves(state, s);
}
BENCHMARK(BM_MorgenAnchored)->Arg(CALMETHOD_CORPS)->Arg(CALMETHOD_SPENCER)->Arg(CALMETHOD_MORGENSTERN);

void BM_MorgenSearch(benchmark::State& state) {
    std::vector<CSliceForceInfo> s = CircleSlices(30);
    double resistance = 0.0;
    for (const CSliceForceInfo& x : s)
        resistance += x.c * x.dl + x.w * std::cos(std::atan(x.alf)) * std::tan(DegToRad(x.fi));
    s[0].AFtr = 30.0 * resistance;
    RunSolves(state, s, true);
}
BENCHMARK(BM_MorgenSearch)->Arg(CALMETHOD_SPENCER)->Arg(CALMETHOD_MORGENSTERN);

}  // namespace

BENCHMARK_MAIN();
