// The grid search of every example section (examples/*.xml) as a run makes it: the trial list
// built once per search, one radius scan per grid centre on the pool threads, each slot with its
// own out lists, every trial's entry kept. One iteration is one whole search.
//
//   GridSearch/<example>/threads:1/<path>   the loop in serial mode, on the calling thread
//   GridSearch/<example>/threads:N/<path>   the oneTBB loop on all N hardware threads (wall time)
//   PeakMemory/<example>/<path>             one search of at least 50,000 circles; run it on its
//                                           own (--benchmark_filter=PeakMemory/.*/strip) so that
//                                           the process's peak resident size belongs to it
// <path> is how slices get their soil: "strip" (the strip cut, the guarded intersections where
// it is unsure: what a run does) or "reference" (the guarded intersections for every slice).
//
// Counters: circles (evaluated per search, failed ones included), circles_per_s, and
// per_thread_circles_per_s (the rate divided by the threads of the loop; with one thread it is
// the per-core rate); unsure_share, the part of the strip path's slices left to the guarded
// intersections. peak_rss_MB is the process's peak resident size after the search,
// rss_before_MB its resident size before it.
//
// An example that gives no grid of its own gets one over its slope: centres from a quarter to
// three quarters of the surface's width, from a tenth to 1.2 times its height above its top. An
// example with a polyline slip surface is searched by circles all the same.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "model/CMySlide.h"
#include "model/CStripSoil.h"
#include "platform/ParallelFor.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGridDivisions = 20;  // 21 x 21 centres per search: enough tasks to balance 8 threads
constexpr std::uint64_t kPeakCircles = 50000;  // circles of the peak-memory search, at least

std::vector<fs::path> ExampleFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(KORVANE_EXAMPLES_SOURCE_DIR))
        if (e.path().extension() == ".xml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The slope surface's grid when the example has none (see the file comment).
void GridOverSlope(CMySlide& s) {
    const std::vector<CPntStr>& g = s.m_ground.Points;
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const CPntStr& p : g) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double w = x1 - x0, h = std::max(y1 - y0, 1.0);
    s.m_surface.LBPoint = CPntStr(x0 + 0.25 * w, y1 + 0.1 * h);
    s.m_surface.RTPoint = CPntStr(x1 - 0.25 * w, y1 + 1.2 * h);
}

// Reads the example into a fresh container set up for a grid search of divisions x divisions
// cells. Empty on success, else why it cannot be searched.
std::string LoadForGridSearch(const fs::path& file, CMySlide& s, int divisions, bool stripCut) {
    static const TestConfigHome home;  // the model reads stored defaults: keep the user's alone
    try {
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(file.string(), tree);
        s.ReadWriteXml(tree, true);
    } catch (const std::exception& e) {
        return std::string("cannot read: ") + e.what();
    }
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;  // a section given a polyline surface is searched by circles here
    const bool ownGrid = s.m_setting.GetSurface == 1 &&
                         s.m_surface.LBPoint.x != s.m_surface.RTPoint.x &&
                         s.m_surface.LBPoint.y != s.m_surface.RTPoint.y;
    if (!ownGrid) GridOverSlope(s);
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.numX = s.m_surface.numY = divisions;
    if (!s.PrepareSlopeGeo()) return "polygon model refused";
    s.m_slopeGeo.m_stripCut = stripCut;
    return {};
}

struct SlotLists {
    std::vector<CSliceForceInfo> slices;
    std::vector<CPntStr> line;
    std::vector<CAnchorResultInfo> anchors;
    std::uint64_t circles = 0;
    std::uint64_t stripSlices = 0;  // slices the strip cut was asked for
    std::uint64_t unsure = 0;       // of them, left to the guarded intersections
};

struct SearchCount {
    std::uint64_t circles = 0;
    double unsureShare = 0.0;
};

// One search over `trials` (rebuilt first): the circles it evaluated.
SearchCount GridSearch(const CMySlide& s, ParallelMode mode, std::vector<CScanArcInfo>& trials,
                       std::vector<SlotLists>& lists) {
    const int n = s.BuildTrialArcs(trials);
    for (SlotLists& l : lists) l.circles = l.stripSlices = l.unsure = 0;
    const bool thrust = s.m_setting.Purpose == 1;
    ParallelFor(n, mode, [&](int i, int slot) {
        const std::uint64_t before = CMySlide::ThreadCircleCount();
        const CStripSoil::Counts cutBefore = CStripSoil::ThreadCounts();
        SlotLists& l = lists[slot];
        if (thrust)
            (void)s.ScanRadiusThrust(trials[i], l.slices, l.line, l.anchors);
        else
            (void)s.ScanRadiusFs(trials[i], l.slices, l.line, l.anchors);
        const CStripSoil::Counts cut = CStripSoil::ThreadCounts();
        l.circles += CMySlide::ThreadCircleCount() - before;
        l.unsure += cut.unsure - cutBefore.unsure;
        l.stripSlices += (cut.done + cut.failed + cut.unsure) -
                         (cutBefore.done + cutBefore.failed + cutBefore.unsure);
    });
    SearchCount total;
    std::uint64_t asked = 0, unsure = 0;
    for (const SlotLists& l : lists) {
        total.circles += l.circles;
        asked += l.stripSlices;
        unsure += l.unsure;
    }
    total.unsureShare = asked == 0 ? 0.0 : static_cast<double>(unsure) / static_cast<double>(asked);
    return total;
}

double RssMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double PeakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_GridSearch(benchmark::State& state, const fs::path& file, ParallelMode mode,
                   bool stripCut) {
    auto s = std::make_unique<CMySlide>();
    if (const std::string why = LoadForGridSearch(file, *s, kGridDivisions, stripCut);
        !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int threads = ParallelSlots(mode);
    std::vector<SlotLists> lists(threads);
    std::vector<CScanArcInfo> trials;
    SearchCount count;
    for (auto _ : state) count = GridSearch(*s, mode, trials, lists);
    const double c = static_cast<double>(count.circles);
    state.counters["circles"] = c;
    state.counters["unsure_share"] = count.unsureShare;
    state.counters["circles_per_s"] = benchmark::Counter(c, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_thread_circles_per_s"] =
        benchmark::Counter(c / threads, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PeakMemory(benchmark::State& state, const fs::path& file, bool stripCut) {
    // Circles per centre from an ordinary search first, then a grid big enough for the target.
    auto probe = std::make_unique<CMySlide>();
    if (const std::string why = LoadForGridSearch(file, *probe, kGridDivisions, stripCut);
        !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int threads = ParallelSlots(ParallelMode::Tbb);
    std::vector<SlotLists> lists(threads);
    std::vector<CScanArcInfo> trials;
    const std::uint64_t probeCircles = GridSearch(*probe, ParallelMode::Tbb, trials, lists).circles;
    if (probeCircles == 0) {
        state.SkipWithError("the search evaluates no circle");
        return;
    }
    probe.reset();
    const double perCentre = static_cast<double>(probeCircles) / (kGridDivisions + 1) / (kGridDivisions + 1);
    const int divisions = static_cast<int>(std::ceil(std::sqrt(kPeakCircles / perCentre)));

    std::uint64_t circles = 0;
    double before = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<CMySlide>();
        if (const std::string why = LoadForGridSearch(file, *s, divisions, stripCut);
            !why.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
        std::vector<SlotLists> fresh(threads);
        lists.swap(fresh);
        trials = {};
        before = RssMB();
        state.ResumeTiming();
        circles = GridSearch(*s, ParallelMode::Tbb, trials, lists).circles;
    }
    state.counters["circles"] = static_cast<double>(circles);
    state.counters["rss_before_MB"] = before;
    state.counters["peak_rss_MB"] = PeakRssMB();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const fs::path& file : ExampleFiles()) {
        const std::string name = file.stem().string();
        for (const ParallelMode mode : {ParallelMode::Serial, ParallelMode::Tbb}) {
            for (const bool strip : {false, true}) {
                const std::string label = "GridSearch/" + name + "/threads:" +
                                          std::to_string(ParallelSlots(mode)) +
                                          (strip ? "/strip" : "/reference");
                benchmark::RegisterBenchmark(label.c_str(), BM_GridSearch, file, mode, strip)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
        for (const bool strip : {false, true}) {
            const std::string label = "PeakMemory/" + name + (strip ? "/strip" : "/reference");
            benchmark::RegisterBenchmark(label.c_str(), BM_PeakMemory, file, strip)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
