// The local searches of a circular run on the three-layer section: one iteration is one list
// entry as a pool thread runs it, with its out lists kept from entry to entry. Argument: the main
// method (2 Bishop, 8 implicit transfer coefficient).
#include <benchmark/benchmark.h>

#include <vector>

#include "model/CMySlide.h"
#include "tests/TempFolder.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

struct Lists {
    std::vector<CSliceForceInfo> slices;
    std::vector<CPntStr> line;
    std::vector<CAnchorResultInfo> anchors;
};

bool Prepare(CMySlide& s, int method) {
    static const TestConfigHome home;  // the model reads stored defaults: keep the user's alone
    if (section_test::MakeThreeLayerSection(s).r <= 0) return false;
    s.m_setting.SliceNum = 30;
    s.m_setting.Method = method;
    return s.PrepareSlopeGeo();
}

void BM_ScanRadiusFs(benchmark::State& state) {
    CMySlide s;
    if (!Prepare(s, static_cast<int>(state.range(0)))) {
        state.SkipWithError("section not built");
        return;
    }
    s.m_surface.RadiusStep = 1.0;
    Lists out;
    for (auto _ : state) {
        CScanArcInfo e;
        e.centre = section_test::Rel(34, 29.4);
        benchmark::DoNotOptimize(s.ScanRadiusFs(e, out.slices, out.line, out.anchors));
    }
}
BENCHMARK(BM_ScanRadiusFs)->Arg(CALMETHOD_BISHOP)->Arg(CALMETHOD_TRF_IMPLICIT);

void BM_ScanChordFs(benchmark::State& state) {
    CMySlide s;
    if (!Prepare(s, static_cast<int>(state.range(0)))) {
        state.SkipWithError("section not built");
        return;
    }
    s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
    s.m_surface.CircleOutRadiusStep = 1.0;
    Lists out;
    for (auto _ : state) {
        CScanArcInfo e;
        e.start = section_test::Rel(12, 20);
        e.end = section_test::Rel(48, 10);
        benchmark::DoNotOptimize(s.ScanChordFs(e, out.slices, out.line, out.anchors));
    }
}
BENCHMARK(BM_ScanChordFs)->Arg(CALMETHOD_BISHOP)->Arg(CALMETHOD_TRF_IMPLICIT);

}  // namespace

BENCHMARK_MAIN();
