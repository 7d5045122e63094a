// How the soil regions read from a document cover the section: the area lying in two regions,
// measured against figures worked out by hand, the regions refused and the ones named, and the
// sections the region builder makes, saved and read back, all accepted.
#include "model/RegionCover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/CMySlide.h"
#include "model/CSoilPolygon.h"
#include "model/KorvaneCodes.h"
#include "model/SectionReader.h"
#include "platform/Text.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Work points and regions as a document holds them, from outlines written as "x y, x y, …" (each
// closed as a build closes it) and the positions of each region's inner regions. A point at the
// coordinates of an earlier one takes its id, as the builder shares points between regions.
struct Drawn {
    std::map<int, CWorkPntStr> points;
    std::vector<CPolygonInfo> regions;
};
struct Outline {
    std::string points;
    std::vector<int> inner;
};
Drawn Regions(const std::vector<Outline>& outlines) {
    Drawn d;
    std::map<std::pair<double, double>, int> ids;
    for (const Outline& o : outlines) {
        CPolygonInfo r;
        r.id = int(d.regions.size());
        r.idSoil = 0;
        r.InnerPolygonId = o.inner;
        for (const CPntStr& p : Pts(o.points)) {
            const auto [at, added] = ids.emplace(std::make_pair(p.x, p.y), int(ids.size()));
            if (added) d.points[at->second].point = CPntStr(p.x, p.y);
            r.PointId.push_back(at->second);
            r.points.push_back(p);
        }
        r.PointId.push_back(r.PointId.front());
        r.points.push_back(r.points.front());
        d.regions.push_back(std::move(r));
    }
    return d;
}

// The outline turned by `degrees` about the origin, written with the document's six decimals.
std::string Turned(const std::string& outline, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    std::string out;
    for (const CPntStr& p : Pts(outline)) {
        char text[96];
        std::snprintf(text, sizeof text, "%s%f %f", out.empty() ? "" : ", ", p.x * std::cos(a) - p.y * std::sin(a),
                      p.x * std::sin(a) + p.y * std::cos(a));
        out += text;
    }
    return out;
}

// No area tolerated: the check measures everything (pieces narrower than the reader's sliver
// width apart).
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
constexpr RegionCoverTolerance kMeasureAll{kUnbounded, kUnbounded, CSoilPolygon::kSliverWidth};
constexpr RegionCoverTolerance kReaders{CSoilPolygon::kOverlapTolerance, CSoilPolygon::kSliverTolerance,
                                        CSoilPolygon::kSliverWidth};

struct Named {
    RegionOutlineFault::Kind kind;
    int region, other, second;
};

// `n` thin wedges with a common apex at (ax, ay), their far sides along x = farX from y = -1 to
// 1; with `round`, `n` wedges all round the apex, their far corners on a circle of radius farX.
std::vector<Outline> Fan(int n, double ax, double ay, double farX, bool round) {
    auto text = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
    std::vector<Outline> out;
    for (int i = 0; i < n; ++i) {
        CPntStr a, b;
        if (round) {
            const double t0 = 2 * 3.14159265358979323846 * i / n, t1 = 2 * 3.14159265358979323846 * (i + 1) / n;
            a = CPntStr(ax + farX * std::cos(t0), ay + farX * std::sin(t0));
            b = i + 1 == n ? CPntStr(ax + farX, ay) : CPntStr(ax + farX * std::cos(t1), ay + farX * std::sin(t1));
        } else {
            a = CPntStr(farX, -1.0 + 2.0 * i / n);
            b = CPntStr(farX, -1.0 + 2.0 * (i + 1) / n);
        }
        // Written at six decimals as a document keeps them, and read back so that shared corners
        // take one id.
        char pa[64], pb[64];
        std::snprintf(pa, sizeof pa, "%f %f", a.x, a.y);
        std::snprintf(pb, sizeof pb, "%f %f", b.x, b.y);
        out.push_back({text(ax, ay) + ", " + pa + ", " + pb, {}});
    }
    return out;
}

// The outlines between two small triangles 1e9 m to the left and the right, the farthest a
// document's coordinates may lie.
std::vector<Outline> Far(std::vector<Outline> outlines) {
    outlines.insert(outlines.begin(), {"-1000000000 0, -999999999 0, -1000000000 1", {}});
    outlines.push_back({"999999999 0, 1000000000 0, 1000000000 1", {}});
    return outlines;
}

}  // namespace

// Areas in two regions by hand: rectangles and triangles overlapping, with horizontal, vertical
// and slanted edges, edges along one another and edges crossing; a region listed twice (its area)
// and three times (twice its area). Regions that only touch, a lens its host names as an inner
// region (whatever the nesting, beside another lens or touching the host's outline), and an
// outline whose inner region is the whole of it cover nothing twice. The figures are measured with
// no tolerance; with the reader's, the regions are refused, naming the first two regions that
// hold the part measured where it passed, or read. Faults of one region's own rings (an outline
// crossing itself, an inner region outside it or over another) and an inner region named twice
// are refused whatever the area in two regions.
TEST(RegionCover, MeasuresTheAreaInTwoRegionsAndNamesThem) {
    struct Case {
        const char* name;
        std::vector<Outline> outlines;
        double overlap;                // m², measured with no tolerance, in pieces wider than 1 mm
        double slivers;                // and in narrower ones
        std::optional<Named> refused;  // with the reader's tolerances
    };
    const std::string tri = "0 0, 6 0, 0 6";
    // Two combs of `teeth` and `teeth` - 1 teeth 0.1 mm wide, `pitch` apart, one with its teeth up,
    // one with its teeth across them.
    const auto combs = [](int teeth, double pitch) {
        std::string up = "0 -1, 10 -1, 10 0", across = "11 0.1, 11 10, 10 10, 10 9.9";
        for (int i = teeth - 1; i >= 0; --i) {
            const double x = pitch * i;
            up += ", " + std::to_string(x + 1e-4) + " 0, " + std::to_string(x + 1e-4) + " 10, " + std::to_string(x) +
                  " 10, " + std::to_string(x) + " 0";
        }
        for (int j = teeth - 2; j >= 0; --j) {
            const double y = pitch / 2 + pitch * j;
            across += ", 10 " + std::to_string(y + 1e-4) + ", -0.5 " + std::to_string(y + 1e-4) + ", -0.5 " +
                      std::to_string(y) + ", 10 " + std::to_string(y);
        }
        return std::vector<Outline>{{up, {}}, {across, {}}};
    };
    // 50 and 49 teeth turned by 30 degrees: 2,450 little squares of 1e-8 m² where teeth cross,
    // each tooth pair crossing four times: ten thousand crossings for 400 edges, refused before
    // any area. Not turned, 100 and 99 teeth: the teeth across pass the upright teeth's vertical
    // edges 39,600 times, for 800 edges.
    std::vector<Outline> turned = combs(50, 0.2);
    for (Outline& o : turned) o.points = Turned(o.points, 30);
    std::string circle;
    for (int i = 0; i < 10000; ++i)
        circle += (i ? ", " : "") + std::to_string(2 * std::cos(i * 2 * 3.14159265358979323846 / 10000)) + " " +
                  std::to_string(2 * std::sin(i * 2 * 3.14159265358979323846 / 10000));
    const std::string tri2 = "1 1, 7 1, 1 7";
    const Case cases[] = {
        {"two layers sharing an edge", {{"0 0, 10 0, 10 5, 0 5", {}}, {"0 5, 10 5, 10 10, 0 10", {}}}, 0, 0, {}},
        {"two squares touching at a corner", {{"0 0, 1 0, 1 1, 0 1", {}}, {"1 1, 2 1, 2 2, 1 2", {}}}, 0, 0, {}},
        {"columns with vertical sides under a cap",
         {{"0 0, 1 0, 1 5, 0 5", {}}, {"1 0, 2 0, 2 5, 1 5", {}}, {"0 5, 1 5, 2 5, 2 6, 0 6", {}}}, 0, 0, {}},
        {"a cap not cut where the columns meet it",
         {{"0 0, 1 0, 1 5, 0 5", {}}, {"1 0, 2 0, 2 5, 1 5", {}}, {"0 5, 2 5, 2 6, 0 6", {}}}, 0, 0, {}},
        {"a region stored clockwise", {{"0 0, 0 5, 10 5, 10 0", {}}, {"0 5, 10 5, 10 10, 0 10", {}}}, 0, 0, {}},
        {"a lens named as an inner region", {{"0 0, 10 0, 10 10, 0 10", {1}}, {"4 4, 6 4, 6 6, 4 6", {}}}, 0, 0, {}},
        {"a lens touching its host's outline, named as an inner region",
         {{"0 0, 10 0, 10 10, 0 10, 0 5", {1}}, {"0 5, 3 3, 5 5, 3 7", {}}}, 0, 0, {}},
        {"three nested, each an inner region of the next",
         {{"0 0, 10 0, 10 10, 0 10", {1}}, {"2 2, 8 2, 8 8, 2 8", {2}}, {"4 4, 6 4, 6 6, 4 6", {}}}, 0, 0, {}},
        {"two lenses side by side, both inner regions",
         {{"0 0, 10 0, 10 10, 0 10", {1, 2}}, {"2 2, 5 2, 5 6, 2 6", {}}, {"5 2, 8 2, 8 6, 5 6", {}}}, 0, 0, {}},
        {"an outline whose inner region is the whole of it",
         {{"0 0, 1 0, 1 1, 0 1", {1}}, {"0 0, 1 0, 1 1, 0 1", {}}}, 0, 0, {}},
        {"a region listed twice", {{"0 0, 2 0, 2 3, 0 3", {}}, {"0 0, 2 0, 2 3, 0 3", {}}}, 6, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        {"a region listed three times",
         {{"0 0, 2 0, 2 3, 0 3", {}}, {"0 0, 2 0, 2 3, 0 3", {}}, {"0 0, 2 0, 2 3, 0 3", {}}}, 12, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        {"rectangles overlapping at a corner", {{"0 0, 4 0, 4 2, 0 2", {}}, {"2 1, 6 1, 6 3, 2 3", {}}}, 2, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        // x + y <= 6 and x, y >= 1: legs of 4.
        {"triangles across slanted and vertical edges", {{tri, {}}, {tri2, {}}}, 8, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        // The turn moves each point by the rounding to six decimals, the area by far less than 1e-4.
        {"the triangles turned by 30 degrees", {{Turned(tri, 30), {}}, {Turned(tri2, 30), {}}}, 8, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        {"a region inside another that does not name it",
         {{"0 0, 10 0, 10 10, 0 10", {}}, {"4 4, 6 4, 6 6, 4 6", {}}}, 4, 0, Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        // The host counts 0 in its inner region: the lens and its copy are named.
        {"a lens named as an inner region, and listed again",
         {{"0 0, 10 0, 10 10, 0 10", {1}}, {"4 4, 6 4, 6 6, 4 6", {}}, {"4 4, 6 4, 6 6, 4 6", {}}}, 4, 0,
         Named{RegionOutlineFault::Overlap, 1, 2, 0}},
        // The vertex two layers share in the middle of their edge, moved down into the lower one:
        // by 1 µm over 10 m, a sliver; by 0.5 mm over 380 and 420 m, slivers of 0.095 and 0.105
        // m² about their tolerance of 0.1; by 2 mm over 0.95 and 1.05 m, wider than slivers, about
        // the tolerance of 1e-3 m².
        {"a sliver of 5e-6 m²", {{"0 0, 10 0, 10 5, 0 5", {}}, {"0 5, 5 4.999999, 10 5, 10 10, 0 10", {}}}, 0, 5e-6,
         {}},
        {"slivers just within their tolerance",
         {{"0 0, 380 0, 380 5, 0 5", {}}, {"0 5, 190 4.9995, 380 5, 380 10, 0 10", {}}}, 0, 0.095, {}},
        {"slivers just beyond it",
         {{"0 0, 420 0, 420 5, 0 5", {}}, {"0 5, 210 4.9995, 420 5, 420 10, 0 10", {}}}, 0, 0.105,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        {"an overlap just within the tolerance",
         {{"0 0, 0.95 0, 0.95 5, 0 5", {}}, {"0 5, 0.475 4.998, 0.95 5, 0.95 10, 0 10", {}}}, 0.95e-3, 0, {}},
        {"an overlap just beyond it",
         {{"0 0, 1.05 0, 1.05 5, 0 5", {}}, {"0 5, 0.525 4.998, 1.05 5, 1.05 10, 0 10", {}}}, 1.05e-3, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        // An inner region that lies in another region passes the count of all regions together
        // (the one naming it takes away what its neighbour adds): the region's own rings do not.
        {"a lens named as an inner region of the layer above it",
         {{"0 0, 10 0, 10 5, 0 5", {}}, {"0 5, 10 5, 10 10, 0 10", {2}}, {"4 1, 6 1, 6 3, 4 3", {}}}, 0, 0,
         Named{RegionOutlineFault::NotSimple, 1, 0, 0}},
        {"an inner region reaching out of its region", {{"0 0, 4 0, 4 4, 0 4", {1}}, {"3 1, 5 1, 5 2, 3 2", {}}}, 0, 0,
         Named{RegionOutlineFault::NotSimple, 0, 0, 0}},
        {"inner regions over one another",
         {{"0 0, 10 0, 10 10, 0 10", {1, 2}}, {"2 2, 6 2, 6 6, 2 6", {}}, {"4 4, 8 4, 8 8, 4 8", {}}}, 0, 0,
         Named{RegionOutlineFault::NotSimple, 0, 0, 0}},
        // Two lobes of 1 m² wound either way: the one wound against the outline counts -1.
        {"an outline crossing itself", {{"0 0, 2 2, 2 0, 0 2", {}}}, 1, 0, Named{RegionOutlineFault::NotSimple, 0, 0, 0}},
        // Named twice, it is taken out of its region twice; named by a region it lies outside, out
        // of ground that region does not have.
        {"an inner region named twice by one region",
         {{"0 0, 10 0, 10 10, 0 10", {1, 1}}, {"4 4, 6 4, 6 6, 4 6", {}}}, 0, 0,
         Named{RegionOutlineFault::NotSimple, 0, 0, 0}},
        {"an inner region of two regions, lying in one",
         {{"0 0, 10 0, 10 10, 0 10", {2}}, {"20 0, 30 0, 30 10, 20 10", {2}}, {"4 4, 6 4, 6 6, 4 6", {}}}, 0, 0,
         Named{RegionOutlineFault::NotSimple, 1, 0, 0}},
        // A guard on the sweep's cost, which names no regions: whether they overlap is not known.
        {"teeth crossing ten thousand times", turned, 0, 0, Named{RegionOutlineFault::TooManyCrossings, -1, 0, 0}},
        {"upright teeth passed through forty thousand times", combs(100, 0.1), 0, 0,
         Named{RegionOutlineFault::TooManyPassings, -1, 0, 0}},
        // Regions meeting at one point, as the lines of a section meet there: a hundred thin
        // wedges fanning out from an apex on their left, the same with the apex on their right,
        // and sixty wedges all round one vertex. Not one of their edges crosses another.
        {"a hundred wedges fanning out from an apex on their left", Fan(100, 0, 0, 10, false), 0, 0, {}},
        {"a hundred wedges meeting at an apex on their right", Fan(100, 10, 0, 0, false), 0, 0, {}},
        {"sixty wedges all round one vertex", Fan(60, 5, 5, 4, true), 0, 0, {}},
        // Measured on the micrometre grid, however far apart the points (a region listed twice in
        // the middle of a section spread over 2,000 km and 2,000,000 km): the tolerances and the
        // figures as for a small section.
        {"two layers 2,000 km across",
         {{"0 0, 2000000 0, 2000000 5, 0 5", {}}, {"0 5, 2000000 5, 2000000 10, 0 10", {}}}, 0, 0, {}},
        {"a region 2,000 km across listed twice",
         {{"0 0, 2000000 0, 2000000 3, 0 3", {}}, {"0 0, 2000000 0, 2000000 3, 0 3", {}}}, 6e6, 0,
         Named{RegionOutlineFault::Overlap, 0, 1, 0}},
        {"a layer listed twice between triangles 2,000,000 km apart",
         Far({{"0 0, 10 0, 10 2, 0 2", {}}, {"0 0, 10 0, 10 2, 0 2", {}}}), 20, 0,
         Named{RegionOutlineFault::Overlap, 1, 2, 0}},
        {"a sliver of 5e-6 m² between triangles 2,000,000 km apart",
         Far({{"0 0, 10 0, 10 5, 0 5", {}}, {"0 5, 5 4.999999, 10 5, 10 10, 0 10", {}}}), 0, 5e-6, {}},
        {"an overlap just beyond the tolerance between triangles 2,000,000 km apart",
         Far({{"0 0, 1.05 0, 1.05 5, 0 5", {}}, {"0 5, 0.525 4.998, 1.05 5, 1.05 10, 0 10", {}}}), 1.05e-3, 0,
         Named{RegionOutlineFault::Overlap, 1, 2, 0}},
        // Three namings of an outline of 10,000 points: more than twice all outlines to sweep.
        {"an inner region named over and over", {{"-5 -5, 5 -5, 5 5, -5 5", {1, 1, 1}}, {circle, {}}}, 0, 0,
         Named{RegionOutlineFault::InnerTwice, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = Regions(c.outlines);
        const auto expectRefused = [&c](const RegionCoverCheck& got) {
            ASSERT_EQ(got.fault.has_value(), c.refused.has_value());
            if (!c.refused) return;
            EXPECT_EQ(got.fault->kind, c.refused->kind);
            EXPECT_EQ(got.fault->region, c.refused->region);
            if (c.refused->kind != RegionOutlineFault::NotSimple) {
                EXPECT_EQ(got.fault->other, c.refused->other);
            }
            if (c.refused->kind == RegionOutlineFault::InnerTwice) {
                EXPECT_EQ(got.fault->second, c.refused->second);
            }
        };
        const RegionCoverCheck measured = CheckRegionCover(d.points, d.regions, kMeasureAll);
        if (!measured.fault) {
            // Exact on the grid but for the sums, and for the turned triangles' rounding.
            EXPECT_NEAR(measured.overlap, c.overlap, 1e-9 + 1e-5 * c.overlap);
            EXPECT_NEAR(measured.slivers, c.slivers, 1e-9 + 1e-9 * c.slivers);
        } else {
            // Refused whatever the area: named inner regions, crossings.
            SCOPED_TRACE("measured");
            expectRefused(measured);
        }
        expectRefused(CheckRegionCover(d.points, d.regions, kReaders));
    }
}

namespace {

// Entered coordinates of a section placed away from the origin, as a CAD drawing places it.
constexpr double kAtX = 3200.0;
constexpr double kAtY = 850.0;
Line Placed(const Line& relative) { return Shifted(relative, kAtX, kAtY); }

// The section saved and read back through the document's reader, with the area its regions
// share as read, measured with no tolerance.
struct ReadBack {
    SectionReadResult read;
    RegionCoverCheck cover;
    size_t regions = 0;
};
ReadBack SaveAndRead(CMySlide& s) {
    std::istringstream in(SectionXmlText(s));
    CMySlide back;
    ReadBack r;
    r.read = ReadSectionXml(in, back);
    const CSoilPolygon& sp = back.m_soilPolygon;
    r.regions = sp.m_polygons.size();
    if (r.read.Ok()) r.cover = CheckRegionCover(sp.m_points, sp.m_polygons, kMeasureAll);
    return r;
}

}  // namespace

// Sections as the program makes them (the surface and the soil lines entered, the whole chain
// re-based, the regions built), saved and read back: lines pinching out on others, lenses, a
// lens hanging from a line, lines crossing, lines crossing at angles of a millionth of a radian
// (their crossings rounded to the document's six decimals), vertical steps and a vertical fault,
// random sections of lines zigzagging across one another, and bundles of lines running through
// nearly one point, micrometres to a millimetre apart, at angles down to 1e-8 rad, where the build
// merges points into one another (a few of them beyond the build's passes, which it warns of).
// Every one reads back, and what its regions cover twice, as read, stays a tenth of the reader's
// tolerances.
TEST(RegionCover, SectionsTheBuilderMakesReadBack) {
    const ScopedSettingsFolder settings;
    const char* const surface = "0 30, 40 30, 80 10, 120 10";
    struct Case {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        {"layers pinching out", {"0 20, 60 16, 120 2", "0 12, 60 16", "30 14.4, 120 5"}},
        {"lenses", {"0 20, 120 2", "20 10, 30 8, 40 10, 30 12, 20 10", "90 4, 95 3, 100 4, 95 5, 90 4",
                    "24 10, 30 9, 36 10, 30 11, 24 10"}},
        {"a lens hanging from a line", {"0 20, 120 2", "40 14, 50 10, 60 11"}},
        {"lines crossing", {"0 25, 120 0", "0 5, 120 8", "60 0, 70 28", "0 15, 50 2, 120 9"}},
        {"lines crossing at a millionth of a radian",
         {"0 20, 120 20.00012", "0 20.000012, 120 20.0001", "0 20.00006, 120 19.99998", "0 8, 120 8.000001",
          "0 8.000001, 120 8"}},
        {"vertical steps and a vertical fault", {"0 20, 50 20, 50 15, 90 15, 90 5, 120 5", "60 0, 60 20", "0 8, 120 8"}},
        {"lines along the surface and the bottom",
         {"0 29.99, 40 29.99, 80 9.99, 120 9.99", "0 5.000001, 120 5.000001", "0 5.000002, 60 5.000001, 120 5.000002"}},
    };
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto grid = [](double v) { return std::round(v * 1e6) / 1e6; };  // the entry keeps micrometres
    auto text = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
    // Random sections: six to twelve lines of two to twenty points zigzagging across the section.
    for (int k = 0; k < 60; ++k) {
        Case c{"random " + std::to_string(k), {}};
        const int n = 6 + k % 7;
        for (int i = 0; i < n; ++i) {
            const int m = 2 + int(unit(random) * 19);
            std::string line;
            for (int j = 0; j < m; ++j)
                line += (j ? ", " : "") + text(grid(-5.0 + 130.0 * j / std::max(1, m - 1)), grid(-5.0 + 40.0 * unit(random)));
            c.lines.push_back(line);
        }
        cases.push_back(c);
    }
    // Bundles: four to sixteen lines through about one point, each of three to thirty points with
    // one near that point, a few micrometres, a few tenths or two millimetres apart, at angles of
    // up to 1e-3, 1e-6 or 2e-8 rad.
    for (int k = 0; k < 72; ++k) {
        Case c{"bundle " + std::to_string(k), {}};
        const double cx = 20 + 80 * unit(random), cy = 5 + 15 * unit(random);
        const double spread = k % 3 == 0 ? 4e-6 : k % 3 == 1 ? 3e-4 : 2e-3;
        const double turn = (k / 3) % 3 == 0 ? 1e-3 : (k / 3) % 3 == 1 ? 1e-6 : 2e-8;
        for (int i = 0, n = 4 + k % 13; i < n; ++i) {
            const double angle = (unit(random) - 0.5) * turn, offset = (unit(random) - 0.5) * spread;
            const int m = 3 + int(unit(random) * 28);
            std::string line;
            for (int j = 0; j < m; ++j) {
                const double x = j == m / 2 ? cx + (unit(random) - 0.5) * 3e-4 : -5.0 + 130.0 * j / (m - 1);
                line += (j ? ", " : "") +
                        text(grid(x), grid(cy + offset + std::tan(angle) * (x - cx) + (unit(random) - 0.5) * 2e-6));
            }
            c.lines.push_back(line);
        }
        cases.push_back(c);
    }

    double overlap = 0.0, slivers = 0.0, idsAPoint = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_ground.OriginPoints = Placed(Pts(surface, true));
        int key = 0;
        for (const std::string& l : c.lines) s.m_soil.SoilPntLists[key++].OriginPoints = Placed(Pts(l));
        MessageList msgs;  // a few bundles leave crossings at the build's pass limit, and say so
        s.RebaseAll(msgs);
        ASSERT_GT(s.m_soilPolygon.m_polygons.size(), 1u);
        const ReadBack r = SaveAndRead(s);
        ASSERT_TRUE(r.read.Ok()) << r.read.reason;
        EXPECT_EQ(r.regions, s.m_soilPolygon.m_polygons.size());
        EXPECT_FALSE(r.cover.fault);
        EXPECT_LT(r.cover.overlap, CSoilPolygon::kOverlapTolerance / 10);
        EXPECT_LT(r.cover.slivers, CSoilPolygon::kSliverTolerance / 10);
        overlap = std::max(overlap, r.cover.overlap);
        slivers = std::max(slivers, r.cover.slivers);
        // What the outlines hold together against the points written, as the reader bounds it.
        size_t ids = 0, points = 0;
        for (const CPolygonInfo& region : s.m_soilPolygon.m_polygons)
            for (size_t i = 0; i < region.PointId.size(); ++i) ids += i == 0 || region.PointId[i] != region.PointId[i - 1];
        for (const auto& [key, point] : s.m_soilPolygon.m_points) points += point.done ? 0 : 1;
        // Faces of a planar subdivision: each edge borders two, and there are at most three
        // edges a point, so their outlines hold six ids a point and a closing one each at most.
        EXPECT_LE(ids, 6 * points + s.m_soilPolygon.m_polygons.size());
        idsAPoint = std::max(idsAPoint, double(ids) / double(points));
    }
    RecordProperty("MostOutlineIdsAPoint", std::to_string(idsAPoint));
    // The largest found, for the record of the test run.
    RecordProperty("LargestOverlap", std::to_string(overlap));
    RecordProperty("LargestSlivers", std::to_string(slivers));
}

// Soil lines pasted onto a section as the paste from a CAD drawing hands them over, in sets that
// meet at points: many lines through one point (as vertices of theirs, or crossing there between
// vertices), layers pinching out together at one point from one side or both, lines all round
// one point, lines sharing runs of their points, lines micrometres to a fraction of a millimetre
// apart, and the paste's limits (999 lines through one point; lines of 2,000 points). Every
// section the paste builds is saved and read back whole: its regions as built, and what they
// cover twice, as read, a tenth of the reader's tolerances at most.
TEST(RegionCover, PastedSoilLinesMeetingAtPointsReadBack) {
    const ScopedSettingsFolder settings;
    const char* const surface = "0 30, 40 30, 80 10, 120 10";
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto grid = [](double v) { return std::round(v * 1e6) / 1e6; };  // the entry keeps micrometres
    auto at = [&grid](double x, double y) { return CPntStr(grid(x), grid(y)); };
    const double pi = 3.14159265358979323846;
    struct Case {
        std::string name;
        std::vector<Line> lines;
    };
    std::vector<Case> cases;
    // A line through q at `angle`, reaching `reach` either way, with q one of its points or not.
    auto through = [&](CPntStr q, double angle, double reach, bool vertex) {
        const double c = std::cos(angle), s = std::sin(angle);
        Line l{at(q.x - reach * c, q.y - reach * s)};
        if (vertex) l.push_back(q);
        l.push_back(at(q.x + reach * c, q.y + reach * s));
        return l;
    };
    for (int k = 0; k < 24; ++k) {
        const CPntStr q = at(10 + 100 * unit(random), 1 + 8 * unit(random));
        const int n = 2 + int(unit(random) * 79);
        const double spread = k % 3 == 0 ? 0.06 : k % 3 == 1 ? 0.5 : 1.4;  // rad either way
        const bool vertex = k % 2 == 0;
        Case c{"through one point " + std::to_string(k), {}};
        for (int i = 0; i < n; ++i) c.lines.push_back(through(q, (unit(random) - 0.5) * 2 * spread, 200, vertex));
        cases.push_back(std::move(c));
        Case star{"all round one point " + std::to_string(k), {}};
        for (int i = 0; i < n; ++i) star.lines.push_back(through(q, pi * i / n, 200, vertex));
        cases.push_back(std::move(star));
        Case pinch{"pinching out at one point " + std::to_string(k), {}};
        for (int i = 0; i < n; ++i) {
            pinch.lines.push_back({at(-5, -4 + 13.5 * unit(random)), q});
            if (k % 2 == 1) pinch.lines.push_back({q, at(125, -4 + 13.5 * unit(random))});
        }
        cases.push_back(std::move(pinch));
    }
    for (int k = 0; k < 12; ++k) {
        // Runs of a zigzag's points shared exactly, each line coming to its run from a side of the
        // section and going on to the other.
        const int m = 20 + int(unit(random) * 380);
        Line base;
        for (int j = 0; j < m; ++j) base.push_back(at(-5 + 130.0 * j / (m - 1), 3 + 5 * unit(random)));
        Case shared{"sharing runs of points " + std::to_string(k), {}};
        for (int i = 0, n = 2 + k; i < n; ++i) {
            const int a = int(unit(random) * (m - 2)), b = a + 1 + int(unit(random) * (m - 1 - a));
            Line l;
            if (a > 0) l.push_back(at(-5, -4 + 13.5 * unit(random)));
            l.insert(l.end(), base.begin() + a, base.begin() + b + 1);
            if (b + 1 < m) l.push_back(at(125, -4 + 13.5 * unit(random)));
            shared.lines.push_back(std::move(l));
        }
        cases.push_back(std::move(shared));
        // The zigzag again and again, a micrometre to 0.2 mm off, some moved along it too.
        Case near{"nearly coincident " + std::to_string(k), {}};
        const double offsets[] = {0, 1e-6, -1e-6, 5e-6, -5e-5, 5e-5, 2e-4, -2e-4};
        for (int i = 0, n = 2 + k % 6; i < n; ++i) {
            const double dy = offsets[size_t(unit(random) * 8)], dx = k % 2 ? offsets[size_t(unit(random) * 8)] : 0;
            Line l;
            for (const CPntStr& p : base) l.push_back(at(p.x + dx, p.y + dy));
            near.lines.push_back(std::move(l));
        }
        cases.push_back(std::move(near));
    }
    {
        // The paste's limits: lines under keys 0 to 998, and lines of 2,000 points.
        const CPntStr q = at(30, 6);
        Case many{"999 lines through one point", {}};
        for (int i = 0; i < 999; ++i) many.lines.push_back(through(q, (i - 499) * 1.2e-4, 100, true));
        cases.push_back(std::move(many));
        Case longest{"lines of 2,000 points through one point, nearly coincident", {}};
        for (int i = 0; i < 8; ++i) {
            Line l;
            for (int j = 0; j < 2000; ++j) {
                const double x = -5 + 130.0 * j / 1999;
                l.push_back(at(x, 6 + (x - 30) * (i - 3.5) * 1e-6 + (j % 2) * 0.5));
            }
            longest.lines.push_back(std::move(l));
        }
        cases.push_back(std::move(longest));
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_ground.OriginPoints = Placed(Pts(surface, true));
        MessageList rebased;
        s.RebaseAll(rebased);
        std::vector<Line> placed;
        for (const Line& l : c.lines) placed.push_back(Placed(l));
        MessageList msgs;
        s.ImportPolyline(CAD_PASTE_SOIL, placed, msgs);
        ASSERT_EQ(s.m_soil.SoilPntLists.size(), c.lines.size()) << (msgs.empty() ? "" : Utf8FromWide(msgs.back()));
        ASSERT_GT(s.m_soilPolygon.m_polygons.size(), 1u);
        const ReadBack r = SaveAndRead(s);
        EXPECT_TRUE(r.read.Ok()) << r.read.reason;
        if (!r.read.Ok()) continue;
        EXPECT_EQ(r.regions, s.m_soilPolygon.m_polygons.size());
        EXPECT_FALSE(r.cover.fault);
        EXPECT_LT(r.cover.overlap, CSoilPolygon::kOverlapTolerance / 10);
        EXPECT_LT(r.cover.slivers, CSoilPolygon::kSliverTolerance / 10);
    }
}
