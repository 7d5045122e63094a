// One transfer-coefficient solve of a 30-slice circle, as each trial of a circle search makes
// it: a fresh solver, a fresh trace, the slice vector refilled from the trial's slices.
#include "analysis/CTrfSolution.h"
#include "tests/analysis/SliceFixtures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <bool kImplicit>
void BM_TrfSolve30Slices(benchmark::State& state) {
    const std::vector<CSliceForceInfo> input = CircleSlices(30);
    std::vector<CSliceForceInfo> slices;
    slices.reserve(input.size());
    for (auto _ : state) {
        slices.assign(input.begin(), input.end());
        std::vector<std::wstring> trace;
        auto solver = std::make_unique<CTrfSolution>();
        double Fs = 1000.0;
        const int rc = kImplicit ? solver->SolveFsImplicit(slices, &Fs, trace)
                                 : solver->SolveFsExplicit(slices, &Fs, trace);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(Fs);
    }
}
BENCHMARK(BM_TrfSolve30Slices<false>)->Name("TrfExplicit30Slices");
BENCHMARK(BM_TrfSolve30Slices<true>)->Name("TrfImplicit30Slices");

void BM_TrfThrust30Slices(benchmark::State& state) {
    const std::vector<CSliceForceInfo> input = CircleSlices(30);
    std::vector<CSliceForceInfo> slices = input;
    CTrfSolution solver;
    for (auto _ : state) {
        const CalReturnCode rc = solver.ThrustExplicit(1.25, slices);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(slices.back().dF);
    }
}
BENCHMARK(BM_TrfThrust30Slices);

}  // namespace

BENCHMARK_MAIN();
