// Build times of the soil-region builder on large CAD sections. The rebuild runs on the UI
// thread after every geometry edit, so it must stay interactive on sections of thousands of points.
// And the check of the regions a document holds, which every opening pays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "model/CSoilPolygon.h"
#include "model/RegionCover.h"
#include "tests/model/SoilPolygonTestSupport.h"

namespace {

using Line = std::vector<CPntStr>;

// One region from a surface of 6,000 vertices.
void BM_Surface6000(benchmark::State& state) {
    const Line outline = LongSection(6000, 0.01);
    for (auto _ : state) {
        CSoilPolygon sp;
        BuildSection(sp, outline, {});
        benchmark::DoNotOptimize(sp.m_polygons.data());
    }
}
BENCHMARK(BM_Surface6000)->Unit(benchmark::kMillisecond);

// Three 6,000-point layer lines running past both sides, and a line weaving across the surface.
void BM_DenseLines(benchmark::State& state) {
    const Line outline = LongSection(6000, 0.01);
    std::vector<Line> lines = DenseLayerLines();
    lines.push_back(WeavingLine());
    for (auto _ : state) {
        CSoilPolygon sp;
        BuildSection(sp, outline, lines);
        benchmark::DoNotOptimize(sp.m_polygons.data());
    }
}
BENCHMARK(BM_DenseLines)->Unit(benchmark::kMillisecond);

// A 20,000-edge face with a dead end left by unsplit crossings (no split pass allowed).
void BM_FaceWithDeadEnd(benchmark::State& state) {
    const int n = 20000;
    const Line outline = LongSection(n, 0.003);
    const CPntStr v = outline[size_t(2 + n / 2)];
    const std::vector<Line> lines{{v, CPntStr(v.x, 0), CPntStr(70, 0), CPntStr(60, -20)}};
    for (auto _ : state) {
        CSoilPolygon sp;
        BuildSection(sp, outline, lines, 0);
        benchmark::DoNotOptimize(sp.m_polygons.data());
    }
}
BENCHMARK(BM_FaceWithDeadEnd)->Unit(benchmark::kMillisecond);

// The check a document's regions pass on reading (model/RegionCover.h), on the regions the
// builder makes of the dense lines above: what every sound section of that size pays.
void BM_CoverOfDenseLines(benchmark::State& state) {
    const Line outline = LongSection(6000, 0.01);
    CSoilPolygon sp;
    BuildSection(sp, outline, DenseLayerLines());
    const RegionCoverTolerance tolerance{CSoilPolygon::kOverlapTolerance, CSoilPolygon::kSliverTolerance,
                                         CSoilPolygon::kSliverWidth};
    for (auto _ : state) {
        const RegionCoverCheck check = CheckRegionCover(sp.m_points, sp.m_polygons, tolerance);
        if (check.fault) state.SkipWithError("refused");
    }
}
BENCHMARK(BM_CoverOfDenseLines)->Unit(benchmark::kMillisecond);

// The check on copies of one 5,000-point outline lying in a region that does not name them: the
// first copy is found over the region at once, whatever the number of copies (the cost left is
// that of taking the outlines' ids onto the grid, linear in them).
void BM_CoverOfCopies(benchmark::State& state) {
    std::map<int, CWorkPntStr> points;
    std::vector<CPolygonInfo> regions(1);
    const double corners[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int k = 0; k < 4; ++k) {
        points[k].point = CPntStr(corners[k][0], corners[k][1]);
        regions[0].PointId.push_back(k);
    }
    regions[0].PointId.push_back(0);
    CPolygonInfo copy;
    for (int k = 0; k < 5000; ++k) {
        points[100 + k].point = CPntStr(5 + 3 * std::cos(k * 2 * 3.14159265358979 / 5000), 5 + 3 * std::sin(k * 2 * 3.14159265358979 / 5000));
        copy.PointId.push_back(100 + k);
    }
    copy.PointId.push_back(100);
    regions.resize(size_t(1 + state.range(0)), copy);
    const RegionCoverTolerance tolerance{CSoilPolygon::kOverlapTolerance, CSoilPolygon::kSliverTolerance,
                                         CSoilPolygon::kSliverWidth};
    for (auto _ : state) {
        const RegionCoverCheck check = CheckRegionCover(points, regions, tolerance);
        if (!check.fault) state.SkipWithError("not refused");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5001);
}
BENCHMARK(BM_CoverOfCopies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
