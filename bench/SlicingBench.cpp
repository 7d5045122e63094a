// One trial circle as the search evaluates it, up to the solver: entry and exit on the slope
// surface, slice boundaries, slice properties from the polygon model (three soils, a water
// table) and the solvers' records. One iteration is one trial; items are slices. Argument 1 adds
// seismic loads, whose centroids cost one more polygon operation per slice.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/CMySlide.h"
#include "tests/TempFolder.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

void BM_SliceOneCircle(benchmark::State& state) {
    static const TestConfigHome home;  // the model reads stored defaults: keep the user's alone
    CMySlide s;
    const CScanArcInfo arc = section_test::MakeThreeLayerSection(s);
    s.m_setting.SliceNum = 30;
    s.m_seismic.seismic = static_cast<SeismicIntensity>(state.range(0) != 0 ? 10 : 0);
    s.m_seismic.seismicFh = 0.1;
    s.m_seismic.seismicFv = 0.05;
    if (arc.r <= 0 || !s.PrepareSlopeGeo()) {
        state.SkipWithError("section not built");
        return;
    }
    std::vector<CPntStr> points;
    std::vector<CSliceInfo> slices;
    std::vector<CAnchorResultInfo> anchors;
    std::vector<CSliceForceInfo> forces;
    for (auto _ : state) {
        points.clear();
        if (s.IntersectArcGround(arc, &points, ARCSPAN_WIDEST) != RET_OK ||
            s.CutSlices(&points, true) != RET_OK ||
            s.CalcSliceProperties(points, arc.centre, &slices, &anchors, arc.r) != RET_OK ||
            s.MakeSliceForceInfos(slices, s.m_setting.Direction, &forces) != RET_OK) {
            state.SkipWithError("trial failed");
            return;
        }
        benchmark::DoNotOptimize(forces.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(forces.size()));
}
BENCHMARK(BM_SliceOneCircle)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
