// The strip cut on whole sections: every example section (examples/*.xml) and seeded random
// sections (layer lines, water tables, soils and circles drawn from a fixed seed, so a failure
// repeats). For every slice of every trial circle the strip cut must give the soil of an exact
// clip written here to 1e-9, and the guarded intersections' soil within their library's grid;
// every circle must give the same status and factor of safety with the strip cut as without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "model/CMySlide.h"
#include "model/CStripSoil.h"
#include "tests/analysis/SectionTestSupport.h"

using section_test::EnterSection;
using section_test::Soil;

namespace {

// ---- an exact clip of the column, independent of the strip cut -------------------------------

struct Pt {
    double x, y;
};

// The part of a closed ring inside the half-plane inside(p) >= 0 (Sutherland-Hodgman); for area
// sums the ring may come out with edges along the cut, which add nothing.
template <typename Side>
std::vector<Pt> ClipRing(const std::vector<Pt>& ring, Side inside) {
    std::vector<Pt> out;
    for (size_t k = 0; k < ring.size(); ++k) {
        const Pt a = ring[k], b = ring[(k + 1) % ring.size()];
        const double fa = inside(a), fb = inside(b);
        if (fa >= 0) out.push_back(a);
        if ((fa >= 0) != (fb >= 0)) {
            const double t = fa / (fa - fb);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

double SignedArea(const std::vector<Pt>& ring) {
    double twice = 0.0;
    for (size_t k = 0; k < ring.size(); ++k) {
        const Pt a = ring[k], b = ring[(k + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}

struct ColumnSoil {
    double dry = 0.0, wet = 0.0, w = 0.0;
};

// The soil of the column over the base p-q up to top: every ring of every piece polygon moved
// to p as origin (so the shoelace sums keep their digits) and clipped to the four sides; a
// polygon's part counts from 1e-4 m², as the polygon model counts it.
ColumnSoil ExactColumnSoil(const CSlopeGeo& geo, const std::map<int, CSoilInfo>& soils,
                           const CPntStr& p, const CPntStr& q, double top) {
    const double x0 = std::min(p.x, q.x) - p.x, x1 = std::max(p.x, q.x) - p.x, t = top - p.y;
    const double m = (q.y - p.y) / (q.x - p.x);
    ColumnSoil sum;
    for (const CSoilGeoInfo& piece : geo.m_pieces) {
        const CSoilInfo& soil = soils.at(piece.idSoil);
        for (const GeoPolygon& poly : piece.geometry) {
            double area = 0.0;
            const auto addRing = [&](const GeoRing& r) {
                std::vector<Pt> ring;
                for (size_t k = 0; k + 1 < r.size(); ++k)
                    ring.push_back({r[k].x() - p.x, r[k].y() - p.y});
                ring = ClipRing(ring, [&](Pt v) { return v.x - x0; });
                ring = ClipRing(ring, [&](Pt v) { return x1 - v.x; });
                ring = ClipRing(ring, [&](Pt v) { return v.y - m * v.x; });
                ring = ClipRing(ring, [&](Pt v) { return t - v.y; });
                area -= SignedArea(ring);  // the library's outer rings run clockwise
            };
            addRing(poly.outer());
            for (const GeoRing& hole : poly.inners()) addRing(hole);
            if (area < 1e-4) continue;
            (piece.belowWater ? sum.wet : sum.dry) += area;
            sum.w += area * (piece.belowWater ? soil.rsat : soil.r);
        }
    }
    return sum;
}

// ---- sections -------------------------------------------------------------------------------

std::vector<std::filesystem::path> ExampleFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(KORVANE_EXAMPLES_SOURCE_DIR))
        if (e.path().extension() == ".xml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool LoadExample(const std::filesystem::path& file, CMySlide& s) {
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(file.string(), tree);
    s.ReadWriteXml(tree, true);
    return s.PrepareSlopeGeo();
}

double Uniform(std::mt19937& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// A slope of height h from a crest at xc to a toe at xt, 1 to 4 layer lines below the surface
// (each with 2 to 4 points at random depths), a water table in two sections of three, 2 to 4
// soils given to the regions in turn, seismic loads in one of three; entered as a user enters
// them and re-based. Its trial circles have centres above the slope.
struct RandomSection {
    double xc = 0, xt = 0, xEnd = 0, base = 10, h = 0;

    bool Make(std::mt19937& rng, CMySlide& s) {
        h = Uniform(rng, 6, 25);
        xc = Uniform(rng, 10, 30);
        xt = xc + h * Uniform(rng, 0.8, 3.0);
        xEnd = xt + Uniform(rng, 10, 30);
        const auto surfaceY = [&](double x) {
            if (x <= xc) return base + h;
            if (x >= xt) return base;
            return base + h * (xt - x) / (xt - xc);
        };
        const Line surface{CPntStr(0, base + h), CPntStr(xc, base + h), CPntStr(xt, base),
                           CPntStr(xEnd, base)};
        std::vector<Line> lines;
        const int layers = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int i = 0; i < layers; ++i) {
            const int n = std::uniform_int_distribution<int>(2, 4)(rng);
            Line line;
            for (int k = 0; k < n; ++k) {
                const double x = xEnd * k / (n - 1);
                line.push_back(CPntStr(x, Uniform(rng, 1.0, surfaceY(x) - 0.5)));
            }
            lines.push_back(line);
        }
        lines.push_back(Line{CPntStr(0, 0), CPntStr(xEnd, 0)});  // the outline's bottom
        Line water;
        if (std::uniform_int_distribution<int>(0, 2)(rng) != 0) {
            for (double x : {0.0, Uniform(rng, 0.2, 0.8) * xEnd, xEnd})
                water.push_back(CPntStr(x, Uniform(rng, 2.0, surfaceY(x) + 1.0)));
        }
        const int soils = std::uniform_int_distribution<int>(2, 4)(rng);
        for (int key = 0; key < soils; ++key) {
            const double r = Uniform(rng, 16, 22);
            s.m_soil.SoilList[key] = Soil(r, r + Uniform(rng, 0.5, 2.5), Uniform(rng, 0, 40),
                                          Uniform(rng, 10, 35), Uniform(rng, 0, 30),
                                          Uniform(rng, 8, 30), 50);
        }
        if (!EnterSection(s, surface, lines, water)) return false;
        int next = 0;
        for (CPolygonInfo& region : s.m_soilPolygon.m_polygons) region.idSoil = next++ % soils;
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            s.m_seismic.seismic = static_cast<SeismicIntensity>(1);
            s.m_seismic.seismicFh = Uniform(rng, 0.05, 0.2);
            s.m_seismic.seismicFv = Uniform(rng, 0.0, 0.1);
        }
        s.m_setting.AnalysisMethod = static_cast<StressMethod>(std::uniform_int_distribution<int>(0, 1)(rng));
        return s.PrepareSlopeGeo();
    }

    CScanArcInfo Circle(std::mt19937& rng) const {
        CScanArcInfo a;
        a.centre = section_test::Rel(Uniform(rng, xc - 5, xt + 5), Uniform(rng, base + h + 1, base + 2.5 * h));
        a.r = (a.centre.y - section_test::kShift - base) * Uniform(rng, 0.6, 1.6);
        return a;
    }
};

// ---- the comparison ------------------------------------------------------------------------

struct Tally {
    long circles = 0, solved = 0, slices = 0, done = 0, unsure = 0;
};

// The polygon library rescales its operands onto an integer grid of 1e-7 of their extent before
// it computes crossings, so each crossing of a piece edge with a column side may move by about a
// grid unit: the guarded soil differs from the exact one by up to some grid units times the
// column's side lengths. Two units: these sections and circles show up to half of one.
double GuardedTolerance(const CMySlide& s, const CPntStr& p, const CPntStr& q, double top) {
    const auto& g = s.m_ground.Points;
    double x0 = g.front().x, x1 = g.front().x;
    for (const CPntStr& v : g) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
    }
    const double extent = std::max(x1 - x0, top - s.m_frameBottom);
    const double grid = extent * 1e-7;
    const double sides = std::fabs(q.x - p.x) + (top - std::min(p.y, q.y));
    return 2.0 * grid * sides;
}

// Every slice of circle a with the strip cut, against the exact clip and the guarded path; then
// the circle's evaluation with and without the strip cut.
void CompareCircle(CMySlide& s, const CScanArcInfo& arc, Tally& tally) {
    ++tally.circles;
    std::vector<CPntStr> points;
    if (s.IntersectArcGround(arc, &points, ARCSPAN_WIDEST) != RET_OK ||
        s.CutSlices(&points, true) != RET_OK)
        return;
    const double top = s.m_frameTop + 1.0;  // the slice column's top
    const bool seismic = s.m_seismic.seismic != 0;

    s.m_slopeGeo.m_stripCut = false;
    std::vector<CSliceInfo> guarded;
    const CalReturnCode guardedRc = s.CalcSliceSoilAreas(points, arc.centre, &guarded, arc.r);
    s.m_slopeGeo.m_stripCut = true;
    std::vector<CSliceInfo> strip;
    const CalReturnCode stripRc = s.CalcSliceSoilAreas(points, arc.centre, &strip, arc.r);
    ASSERT_EQ(stripRc, guardedRc);

    double weight = 0.0, weightTol = 0.0;  // of all slices, for the factor's tolerance below
    if (guardedRc == RET_OK) {
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            SCOPED_TRACE("slice " + std::to_string(k));
            ++tally.slices;
            const CPntStr& p = points[k];
            const CPntStr& q = points[k + 1];
            // The strip cut alone on a fresh record, to know whether it decided this slice.
            std::vector<CSliceInfo> one(1);
            one[0].midX = strip[k].midX;
            one[0].midY = strip[k].midY;
            one[0].b = strip[k].b;
            const StripSoilResult r =
                s.m_slopeGeo.m_strips.CalcSliceSoil(0, p, q, top, seismic, s.m_soil.SoilList, &one);
            if (r != StripSoilResult::Done) {
                ++tally.unsure;
                continue;  // the guarded path filled it in both runs
            }
            ++tally.done;
            const CSliceInfo& f = strip[k];
            const CSliceInfo& g = guarded[k];
            const ColumnSoil exact = ExactColumnSoil(s.m_slopeGeo, s.m_soil.SoilList, p, q, top);
            // Exact against exact: both sum a few dozen terms of numbers below 1000.
            EXPECT_NEAR(f.dryArea, exact.dry, 1e-9 * std::max(1.0, exact.dry));
            EXPECT_NEAR(f.wetArea, exact.wet, 1e-9 * std::max(1.0, exact.wet));
            EXPECT_NEAR(f.w, exact.w, 1e-9 * exact.w);
            const double tol = GuardedTolerance(s, p, q, top);
            weight += g.w;
            weightTol += 25.0 * tol;
            EXPECT_NEAR(f.dryArea, g.dryArea, 1e-9 * g.dryArea + tol);
            EXPECT_NEAR(f.wetArea, g.wetArea, 1e-9 * g.wetArea + tol);
            EXPECT_NEAR(f.w, g.w, 1e-9 * g.w + 25.0 * tol);  // unit weights below 25 kN/m³
            EXPECT_NEAR(f.u, g.u, 1e-9 * g.u + 9.8 * tol / f.b);
            EXPECT_EQ(f.c, g.c);
            EXPECT_EQ(f.fi, g.fi);
            if (seismic) {
                // The soil's centroid moves by at most the area error times the column's height
                // over the soil's area.
                const double height = top - std::min(p.y, q.y);
                EXPECT_NEAR(f.LQhc, g.LQhc, 1e-9 + 2.0 * tol * height / (f.dryArea + f.wetArea));
            }
        }
    }

    // The whole evaluation, both ways: the same status, and factors of safety within what the
    // guarded areas' grid can move them. The weights may differ by the grid tolerance above,
    // relative to the whole weight at most weightTol / weight (large for shallow circles, whose
    // slices hold little soil); the factor divides by the driving sum Σ w sin α, whose relative
    // error grows by Σ |w sin α| / |Σ w sin α| where slices on both sides of the centre nearly
    // cancel. Twice that product, and 1e-9 for the solvers' own rounding.
    std::vector<CSliceForceInfo> slices;
    std::vector<CPntStr> line;
    std::vector<CAnchorResultInfo> anchors;
    CScanArcInfo withStrip = arc, without = arc;
    s.m_slopeGeo.m_stripCut = false;
    const CalReturnCode rcWithout = s.EvaluateArcFs(without, slices, line, anchors, ARCSPAN_WIDEST);
    double driving = 0.0, drivingMagnitude = 0.0;
    for (const CSliceForceInfo& f : slices) {
        const double d = f.w * f.alf / std::sqrt(1.0 + f.alf * f.alf);
        driving += d;
        drivingMagnitude += std::fabs(d);
    }
    s.m_slopeGeo.m_stripCut = true;
    const CalReturnCode rcWith = s.EvaluateArcFs(withStrip, slices, line, anchors, ARCSPAN_WIDEST);
    ASSERT_EQ(rcWith, rcWithout);
    if (rcWith == RET_OK) {
        ++tally.solved;
        const double amplification = drivingMagnitude / std::fabs(driving);
        const double relTol = 1e-9 + 2.0 * amplification * weightTol / weight;
        EXPECT_NEAR(withStrip.Fs, without.Fs, relTol * std::fabs(without.Fs));
    }
}

}  // namespace

// Every example with the circles of a 6 x 6 grid over its slope, eight radii each.
TEST(CStripSoil, ExampleSectionsGiveTheGuardedSoilAndFactors) {
    static const TestConfigHome home;
    const auto files = ExampleFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        CMySlide s;
        ASSERT_TRUE(LoadExample(file, s));
        const auto& g = s.m_ground.Points;
        double x0 = g.front().x, x1 = g.front().x, y0 = g.front().y, y1 = g.front().y;
        for (const CPntStr& v : g) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        const double w = x1 - x0, h = std::max(y1 - y0, 1.0);
        Tally tally;
        for (int i = 0; i <= 5; ++i) {
            for (int j = 0; j <= 5; ++j) {
                CScanArcInfo arc;
                arc.centre = CPntStr(x0 + w * (0.25 + 0.1 * i), y1 + h * (0.1 + 0.22 * j));
                for (int k = 1; k <= 8; ++k) {
                    arc.r = (arc.centre.y - y0) * (0.5 + 0.15 * k);
                    CompareCircle(s, arc, tally);
                    if (HasFatalFailure()) return;
                }
            }
        }
        // The comparison means something only where the strip cut decides nearly every slice.
        EXPECT_GT(tally.solved, 50);
        EXPECT_GT(tally.done, 99 * tally.unsure);
        std::printf("%s: %ld circles, %ld solved, %ld slices, %ld left to the guarded path\n",
                    file.filename().c_str(), tally.circles, tally.solved, tally.slices, tally.unsure);
    }
}

// Forty random sections from a fixed seed, thirty random circles each.
TEST(CStripSoil, RandomSectionsGiveTheGuardedSoilAndFactors) {
    static const TestConfigHome home;
    std::mt19937 rng(20261214);
    Tally tally;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE("section " + std::to_string(n));
        CMySlide s;
        s.m_setting.Method = CALMETHOD_BISHOP;
        RandomSection section;
        if (!section.Make(rng, s)) continue;  // a drawing the re-basing does not take
        for (int c = 0; c < 30; ++c) {
            CompareCircle(s, section.Circle(rng), tally);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(tally.circles, 900);
    EXPECT_GT(tally.solved, 300);
    EXPECT_GT(tally.done, 99 * tally.unsure);
    std::printf("random: %ld circles, %ld solved, %ld slices, %ld left to the guarded path\n",
                tally.circles, tally.solved, tally.slices, tally.unsure);
}
