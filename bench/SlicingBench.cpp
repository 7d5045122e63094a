// One trial circle as the search evaluates it, up to the solver: entry and exit on the slope
// surface, slice boundaries, slice properties from the polygon model (three soils, a water
// table) and the solvers' records. One iteration is one trial; items are slices. Argument 1 adds
// seismic loads, whose centroids cost one more polygon operation per slice.
// And the bound a document's results are read against, for a polyline slip surface doubling
// back across a soil line of as many teeth: counted whole, and only as far as a results text of
// 20 KB (or 1 MB) reaches; and two long lines passing each other without meeting.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/ResultXml.h"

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

// Argument 0: the strokes, and as many teeth; argument 1: the text's size, 0 for none known.
void BM_ResultLimitsOfAComb(benchmark::State& state) {
    const int strokes = static_cast<int>(state.range(0));
    CMySlide s;
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    CPolygonInfo teeth;
    for (int k = 0; k <= strokes; ++k) {
        s.m_surface.SurfacePoint.emplace_back(k % 2 ? 1.0 : 0.0, (k + 0.5) / (strokes + 1));
        teeth.points.emplace_back((k + 0.25) / (strokes + 1), k % 2 ? 2.0 : -1.0);
    }
    for (const CPntStr& p : {CPntStr(1.5, teeth.points.back().y), CPntStr(1.5, 3), CPntStr(-0.5, 3), CPntStr(-0.5, -1),
                             teeth.points.front()})
        teeth.points.push_back(p);
    s.m_soilPolygon.m_polygons = {teeth};
    std::optional<std::uint64_t> text;
    if (state.range(1) > 0) text = static_cast<std::uint64_t>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(ResultXmlLimitsFor(s, std::uint64_t{256} << 20, text).boundaries);
}
// Two lines of `range(0)` points each that pass one another without meeting (a slip surface
// above a soil line running along it 1 cm lower): nothing to count, each segment's box beside a
// few of the other's.
void BM_CountOfLinesPassing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<CPntStr> above, below;
    for (int k = 0; k < n; ++k) {
        above.emplace_back(k * 0.01, 10.0 + (k % 2) * 0.001);
        below.emplace_back(k * 0.01 + 0.005, 9.99 - (k % 2) * 0.001);
    }
    const CBaseFunc f;
    for (auto _ : state) {
        if (f.CountPolylineCrossings(above, below) != 0) state.SkipWithError("the lines meet");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CountOfLinesPassing)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A slip surface of 55,000 short segments counted against `range(0)` outlines at once, lying under
// it apart in y: small triangles of a strip (range(1) 0), or long thin rectangles wider than the
// surface (range(1) 1), whose x spans meet every segment of the surface; and one outline all round
// them, as the section's own region is.
void BM_CountAgainstManyOutlines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<CPntStr> surface;
    for (int k = 0; k <= 55'000; ++k) surface.emplace_back(124.0 + k * 2.0 / 55'000, 108.3);
    std::vector<std::vector<CPntStr>> outlines{{CPntStr(-10, 0), CPntStr(310, 0), CPntStr(310, 200), CPntStr(-10, 200),
                                                CPntStr(-10, 0)}};
    for (int t = 0; t < n; ++t) {
        if (state.range(1) == 0) {
            const CPntStr a(100 + t * 1e-3, 50 + t % 2), b(100 + (t + 1) * 1e-3, 50 + (t + 1) % 2),
                c(100 + (t + 2) * 1e-3, 50 + t % 2);
            outlines.push_back({a, b, c, a});
        } else {
            const double y = 40 + t * 1e-4;
            outlines.push_back({CPntStr(0, y), CPntStr(300, y), CPntStr(300, y + 1e-4), CPntStr(0, y + 1e-4), CPntStr(0, y)});
        }
    }
    std::vector<const std::vector<CPntStr>*> lines;
    for (const auto& o : outlines) lines.push_back(&o);
    const CBaseFunc f;
    for (auto _ : state) {
        if (f.CountPolylineCrossings(surface, lines) != 0) state.SkipWithError("the lines meet");
    }
}
BENCHMARK(BM_CountAgainstManyOutlines)->Args({60'000, 0})->Args({30'000, 1})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ResultLimitsOfAComb)->Args({3000, 0})->Args({3000, 20'000})->Args({40'000, 1'000'000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
