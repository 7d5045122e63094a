// The load terms of one trial with 30 slices, as the slice property computation adds them per
// trial: 10 point loads and 10 line loads (cut into sub-loads along a 21-vertex surface) on a
// 60 m wide slope, the slices refilled from the trial's fresh records each time.
#include "model/CDistLoadData.h"
#include "model/CPntLoadData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Fixture {
    std::vector<CPntStr> surface;     // a 1:2 slope with a bump every 3 m
    std::vector<CPntStr> boundaries;  // 31 points on a circle below it
    std::vector<CSliceInfo> fresh;
    CPntLoadData pnt;
    CDistLoadData dist;

    Fixture() {
        for (int i = 0; i <= 20; ++i) surface.emplace_back(3.0 * i, 30.0 - 1.5 * i + (i % 2) * 0.3);
        const double cx = 30.0, cy = 50.0, R = 45.0;
        for (int k = 0; k <= 30; ++k) {
            const double x = 2.0 + 56.0 * k / 30.0;
            CPntStr p(x, cy - std::sqrt(R * R - (x - cx) * (x - cx)));
            p.id = k;
            boundaries.push_back(p);
        }
        fresh.resize(30);
        for (size_t k = 0; k < fresh.size(); ++k) {
            fresh[k].midX = (boundaries[k].x + boundaries[k + 1].x) / 2;
            fresh[k].midY = (boundaries[k].y + boundaries[k + 1].y) / 2;
        }
        MessageList msgs;
        for (int i = 1; i <= 10; ++i) {
            CPntLoadInfo p;
            p.x = 5.5 * i;
            p.y = 30.0;  // snapped down onto the slope
            p.angle = 250.0;
            pnt.PntLoadListOrigin[i] = p;
            CDistLoadInfo d;
            d.x1 = 5.0 * i - 4.0;
            d.y1 = 40.0;
            d.x2 = 5.0 * i + 4.0;
            d.y2 = 40.0;
            d.load2 = 35.0;
            dist.DistLoadListOrigin[i] = d;
        }
        pnt.ToRelative(0.0, 0.0);
        pnt.FitToGround(surface, msgs);
        dist.ToRelative(0.0, 0.0);
        dist.FitToGround(surface, msgs);
    }
};

void BM_PointLoads30Slices(benchmark::State& state) {
    const Fixture f;
    std::vector<CSliceInfo> slices = f.fresh;
    for (auto _ : state) {
        slices.assign(f.fresh.begin(), f.fresh.end());
        f.pnt.AddSliceForces(f.surface, f.boundaries, 0, 45.0, 50.0, slices);
        benchmark::DoNotOptimize(slices.data());
    }
}
BENCHMARK(BM_PointLoads30Slices);

void BM_LineLoads30Slices(benchmark::State& state) {
    const Fixture f;
    std::vector<CSliceInfo> slices = f.fresh;
    state.counters["subLoads"] = double(f.dist.DistLoadList.size());
    for (auto _ : state) {
        slices.assign(f.fresh.begin(), f.fresh.end());
        f.dist.AddSliceForces(f.surface, f.boundaries, 0, 45.0, 50.0, slices);
        benchmark::DoNotOptimize(slices.data());
    }
}
BENCHMARK(BM_LineLoads30Slices);

}  // namespace

BENCHMARK_MAIN();
