// One transfer-coefficient solve of a 30-slice circle, as each trial of a circle search makes
// it: a fresh solver, a fresh trace, the slice vector refilled from the trial's slices.
#include "analysis/CTrfSolution.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 10 m high 1:2 slope cut by the circle of centre (20, 24) and radius 26, which runs from the
// crest at x = -1.91 to the toe (30, 0). Dry soil: gamma 19 kN/m3, c 10 kPa, phi 25 degrees.
std::vector<CSliceForceInfo> CircleSlices(int n) {
    auto ground = [](double x) { return x <= 10 ? 10.0 : (x >= 30 ? 0.0 : 10.0 - (x - 10.0) / 2.0); };
    auto base = [](double x) { return 24.0 - std::sqrt(26.0 * 26.0 - (x - 20.0) * (x - 20.0)); };
    const double x0 = 20.0 - std::sqrt(480.0), x1 = 30.0, b = (x1 - x0) / n;
    std::vector<CSliceForceInfo> s(n);
    for (int i = 0; i < n; ++i) {
        const double xl = x0 + i * b, xr = xl + b, xm = xl + b / 2;
        s[i].id = i;
        s[i].b = b;
        s[i].w = 19.0 * (ground(xm) - base(xm)) * b;
        s[i].alf = (base(xl) - base(xr)) / b;
        s[i].dalf = std::atan(s[i].alf) * 180.0 / 3.1415926535;
        s[i].dl = b * std::sqrt(1.0 + s[i].alf * s[i].alf);
        s[i].c = 10.0;
        s[i].fi = 25.0;
    }
    return s;
}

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
        solver.ThrustExplicit(1.25, slices);
        benchmark::DoNotOptimize(slices.back().dF);
    }
}
BENCHMARK(BM_TrfThrust30Slices);

}  // namespace

BENCHMARK_MAIN();
