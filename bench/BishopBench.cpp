// One simplified Bishop solve of a 30-slice circle, as each trial of a circle search makes it:
// a fresh solver, a fresh trace, the slice vector refilled from the trial's slices.
#include "analysis/CFBSolution.h"
#include "tests/analysis/SliceFixtures.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_Bishop30Slices(benchmark::State& state) {
    const std::vector<CSliceForceInfo> input = CircleSlices(30);
    std::vector<CSliceForceInfo> slices;
    slices.reserve(input.size());
    for (auto _ : state) {
        slices.assign(input.begin(), input.end());
        std::vector<std::wstring> trace;
        CFBSolution* solver = new CFBSolution;
        const int rc = solver->SolveBishop(1, slices, trace);
        delete solver;
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(slices.back().dFs);
    }
}
BENCHMARK(BM_Bishop30Slices);

}  // namespace

BENCHMARK_MAIN();
