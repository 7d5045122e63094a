// The soil computation of one trial circle as the search makes it: 30 slice columns through a
// three-layer section with a water table (six soil pieces), each slice with its centroid, as for
// a seismic run. One iteration is one trial; items are slices.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "model/CSlopeGeo.h"
#include "tests/model/SlopeGeoTestSupport.h"

namespace {

void BM_CalcSliceSoil30(benchmark::State& state) {
    slopegeo_test::ThreeLayerSection t;
    if (!slopegeo_test::MakeThreeLayerSection(t)) {
        state.SkipWithError("section not built");
        return;
    }
    const bool withCentroid = state.range(0) != 0;
    std::vector<CSliceInfo> slices;
    slices.reserve(t.slices.size());
    for (auto _ : state) {
        slices.assign(t.slices.begin(), t.slices.end());
        for (size_t k = 0; k < slices.size(); ++k) {
            const CalReturnCode rc =
                t.geo.CalcSliceSoil(int(k), t.columns[k], withCentroid, t.soils, &slices);
            if (rc != RET_OK) {
                state.SkipWithError("slice failed");
                return;
            }
        }
        benchmark::DoNotOptimize(slices.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(t.slices.size()));
}
BENCHMARK(BM_CalcSliceSoil30)->Arg(0)->Arg(1)->ArgName("centroid")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
