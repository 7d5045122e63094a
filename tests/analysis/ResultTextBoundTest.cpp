// The section's bound on a document's results costs nothing to compute (a polyline's crossings
// are counted, not listed), and holds only what its run can leave: a water table the run refuses
// adds nothing to it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/ResultXml.h"
#include "model/CMySlide.h"
#include "model/CPolygonInfo.h"
#include "tests/model/ModelTestSupport.h"

// A named namespace: in a unity batch the helpers of the other results tests (RunBounded) would
// clash with these.
namespace result_text_bound_test {

// Runs `steps` in a child process that may take `extra` bytes of address space beyond what this
// process holds, and `seconds` of processor time; true when the child ended by itself without a
// failure.
bool RunWithin(rlim_t extra, rlim_t seconds, const std::function<void()>& steps) {
    rlim_t held = 0;
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) held = rlim_t(std::stoull(line.substr(7))) << 10;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit memory{held + extra, held + extra}, cpu{seconds, seconds + 1};
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(4);
        ::alarm(static_cast<unsigned>(4 * seconds));
        steps();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr rlim_t kMiB = rlim_t(1) << 20;

// ---- the section's bound ------------------------------------------------------------------

// A square soil region, 20 wide and 10 high, its outline closed (5 points).
CPolygonInfo Square() {
    CPolygonInfo region;
    region.points = Pts("0 0, 20 0, 20 10, 0 10, 0 0");
    return region;
}

// The water term goes only to a water table the run takes: one that runs backwards, which the
// run refuses, adds nothing to the slice boundaries of either surface type, nor polygons; a
// vertical step is no step back. The circle's bound: its 30 divisions and the entry, and two for
// each segment of the outline and the water table; the polyline's: its two points, twice the
// crossings found, 16 for rounding.
TEST(MostSliceBoundaries, AWaterTableTheRunRefusesCountsForNothing) {
    struct Case {
        const char* name;
        const char* water;
        bool refused;           // by the run
        std::uint64_t segments;  // of the water table that count
        std::uint64_t crossings;  // of the polyline y = 5.5 with it
    };
    const Case cases[] = {
        {"left to right", "0 5, 10 6, 20 5", false, 2, 2},
        {"a vertical step", "0 5, 10 6, 10 6.5, 20 5", false, 3, 2},
        {"running back", "0 5, 10 6, 8 6.5, 20 5", true, 0, 0},
        {"running back at its end", "0 5, 10 6, 20 5, 19.9 5", true, 0, 0},
        {"two points add no boundaries", "0 5, 20 6", false, 0, 0},
        {"none", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_setting.SurfaceType = SURFACE_CIRCULAR;
        s.m_setting.SliceNum = 30;
        s.m_soilPolygon.m_polygons = {Square()};
        s.m_ground.OutlinePoints = Pts("0 0, 20 0, 20 10, 0 10, 0 0");
        s.m_water.Points = c.water[0] ? Pts(c.water) : Line{};
        EXPECT_EQ(s.MostSliceBoundaries(), 31u + 2 * (5 + c.segments));
        const ResultXmlLimits circle = ResultXmlLimitsFor(s, std::uint64_t{256} << 20);
        const std::uint64_t waterPoints = c.refused ? 0 : s.m_water.Points.size();
        EXPECT_EQ(circle.polygons, kPolygonsPerSlice * circle.boundaries + kPolygonsPerOutlinePoint * (5 + waterPoints));
        EXPECT_EQ(circle.polygonPoints,
                  kPolygonPointsPerSlice * circle.boundaries + kPolygonPointsPerOutlinePoint * (5 + waterPoints));

        s.m_setting.SurfaceType = SURFACE_POLYLINE;
        s.m_surface.SurfacePoint = Pts("-1 5.5, 21 5.5");
        EXPECT_EQ(s.MostSliceBoundaries(), 2u + 2 * (2 + c.crossings) + 16);

        // The run's own check: it refuses exactly these, before anything else is tried.
        s.m_ground.Points = Pts("0 10, 20 10");
        {
            CCalcRun run(&s, nullptr, ParallelMode::Serial);
            run.OnAnalyseCalc();
            run.WaitForWorker();
        }
        const MessageList lines = s.m_messages.Copy();
        const std::wstring refusal = CMySlide::GetStatusText(RET_WATER_NOT_ASCENDING);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), c.refused ? 1 : 0);
    }
}

// A polyline slip surface doubling back 3,000 times across a soil region whose outline has 3,000
// teeth across it: nine million crossings, which as a list of points took some 300 MB and more
// while it grew. Counted, they take nothing: the bound comes within 48 MB beyond what the process
// holds.
TEST(MostSliceBoundaries, CountsCrossingsWithoutHoldingThem) {
    EXPECT_TRUE(RunWithin(48 * kMiB, 30, [] {
        constexpr int kStrokes = 3000;
        CMySlide s;
        s.m_setting.SurfaceType = SURFACE_POLYLINE;
        Line& surface = s.m_surface.SurfacePoint;
        CPolygonInfo teeth;
        for (int k = 0; k <= kStrokes; ++k) {
            surface.emplace_back(k % 2 ? 1.0 : 0.0, (k + 0.5) / (kStrokes + 1));
            teeth.points.emplace_back((k + 0.25) / (kStrokes + 1), k % 2 ? 2.0 : -1.0);
        }
        // The outline closes round the surface, clear of it.
        const CPntStr last = teeth.points.back(), first = teeth.points.front();
        for (const CPntStr& p : {CPntStr(1.5, last.y), CPntStr(1.5, 3), CPntStr(-0.5, 3), CPntStr(-0.5, -1), first})
            teeth.points.push_back(p);
        s.m_soilPolygon.m_polygons = {teeth};
        EXPECT_EQ(s.MostSliceBoundaries(), surface.size() + 2 * std::uint64_t{kStrokes} * kStrokes + 16);
    }));
}

}  // namespace result_text_bound_test
