// The sample sections calculated by the engine and exported: the file is read back by the counts
// it announces, and what it holds is checked against the model it came from. The regions are
// rebuilt from the file alone (surface points from the segments, soil points from their lines,
// outlines from the ids) and must cover the section's body exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "cli/SectionFile.h"
#include "exchange/LizhengExport.h"
#include "platform/RecordingCalcHost.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/Wd3Reader.h"

namespace {

bool LoadExample(const char* name, CMySlide& s) {
    std::string error;
    const bool ok = LoadSectionFile(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/" + name + ".xml", s, error);
    EXPECT_TRUE(ok) << error;
    s.m_surface.numX = 3;  // a coarse grid: the export, not the search, is under test
    s.m_surface.numY = 3;
    return ok;
}

void RunSerial(CMySlide& s) {
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
}

double Area(const std::vector<CPntStr>& ring) {
    double a = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
        const CPntStr& p = ring[k];
        const CPntStr& q = ring[(k + 1) % ring.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2;
}

double Num(const std::string& s) { return wd3::Num(s); }

// Checks the file against the section it was written from.
void CheckAgainstModel(const wd3::File& f, const CMySlide& s) {
    const int dir = s.m_setting.Direction;
    const std::vector<CPntStr>& ground = s.m_ground.Points;
    ASSERT_GE(ground.size(), 2u);
    EXPECT_EQ(wd3::Int(f.B[0]), int(ground.size()) - 1);

    // Surface points of the file, by id 0, -1, -2, ...: from the origin along the segments.
    std::map<int, CPntStr> byId;
    CPntStr at(0, 0);
    byId[0] = at;
    for (size_t k = 0; k < f.ground.size(); ++k) {
        at = CPntStr(at.x + f.ground[k].dx, at.y + f.ground[k].dy);
        byId[-int(k) - 1] = at;
    }
    // The file's last surface point is the model's other end.
    const CPntStr& far = dir == 0 ? ground.back() : ground.front();
    const CPntStr& origin = dir == 0 ? ground.front() : ground.back();
    EXPECT_NEAR(at.x, std::fabs(far.x - origin.x), 1e-5);  // six decimals per segment
    EXPECT_NEAR(at.y, far.y - origin.y, 1e-5);

    // Water.
    if (s.m_water.Points.empty()) {
        EXPECT_EQ(f.B[2], "6");
    } else {
        EXPECT_EQ(f.B[1], "1");
        EXPECT_EQ(wd3::Int(f.B[2]), int(s.m_water.Points.size()) - 1);
        const CPntStr& w0 = dir == 0 ? s.m_water.Points.front() : s.m_water.Points.back();
        EXPECT_NEAR(Num(f.B[4]), w0.y - origin.y, 1e-6);
    }

    // Anchors: the fitted ones.
    int fitted = 0;
    for (const auto& [key, a] : s.m_anchor.AnchorPoint) fitted += a.data != 0;
    EXPECT_EQ(int(f.anchors.size()), fitted);

    // Soil points are numbered 1 .. J1 in the order of their lines.
    EXPECT_EQ(wd3::Int(f.J[0]), int(f.soilPoints.size()));
    for (size_t k = 0; k < f.soilPoints.size(); ++k)
        byId[int(k) + 1] = CPntStr(Num(f.soilPoints[k][1]), Num(f.soilPoints[k][2]));

    // Regions: every id names a point of the file, the rest of the slots are 0, the soil is the
    // region's, and together the outlines cover the section's body.
    ASSERT_EQ(wd3::Int(f.J[1]), int(s.m_soilPolygon.m_polygons.size()));
    double total = 0;
    for (size_t r = 0; r < f.regions.size(); ++r) {
        SCOPED_TRACE("region " + std::to_string(r));
        const wd3::Region& region = f.regions[r];
        const CPolygonInfo& polygon = s.m_soilPolygon.m_polygons[r];
        EXPECT_EQ(region.m, int(polygon.PointId.size()) - 1);
        ASSERT_LE(region.m, 300);
        std::vector<CPntStr> ring;
        for (int k = 0; k < region.m; ++k) {
            const int id = region.slots[size_t(k)];
            ASSERT_TRUE(byId.count(id)) << "id " << id;
            ring.push_back(byId[id]);
        }
        for (size_t k = size_t(region.m); k < region.slots.size(); ++k) EXPECT_EQ(region.slots[k], 0);
        const CSoilInfo& soil = s.m_soil.SoilList.at(polygon.idSoil);
        EXPECT_NEAR(Num(region.soil1[1]), soil.r, 1e-6);
        EXPECT_NEAR(Num(region.soil1[2]), soil.rsat, 1e-6);
        EXPECT_NEAR(Num(region.soil1[3]), soil.c, 1e-6);
        EXPECT_NEAR(Num(region.soil1[4]), soil.fi, 1e-6);
        EXPECT_NEAR(Num(region.soil2[1]), soil.csat, 1e-6);
        EXPECT_NEAR(Num(region.soil2[2]), soil.fisat, 1e-6);
        EXPECT_NEAR(region.bond, soil.frbk, 1e-6);
        EXPECT_TRUE(polygon.InnerPolygonId.empty());  // the sum below assumes no holes
        total += Area(ring);
    }
    // Coordinates carry six decimals: the area may differ by about the perimeter x 1e-6.
    EXPECT_NEAR(total, Area(s.m_ground.OutlinePoints), 1e-3);
}

// Exports the model into `f`, read back by its counts. A file that is not written or does not
// read is a fatal failure, as `f` then holds at most part of a file: callers wrap this in
// ASSERT_NO_FATAL_FAILURE.
void ExportAndRead(const CMySlide& s, wd3::File& f, std::vector<std::wstring>* notices = nullptr) {
    std::vector<std::wstring> lines;
    EXPECT_TRUE(CheckLizhengLimits(s, lines));
    TempFolder dir;
    const std::filesystem::path path = dir / "example.WD3";
    const LizhengExportResult r = ExportLizheng(s, path, LizhengFileTitle(path));
    if (notices) *notices = r.notices;
    ASSERT_TRUE(r.written) << Utf8FromWide(r.error);
    std::string why;
    ASSERT_TRUE(wd3::Read(ReadBytes(path), f, why)) << why;
    const std::string names = " example_WD_FZ_JT.DXF example_WD_FZ.RTF";
    EXPECT_TRUE(f.tail[1].size() > names.size() && f.tail[1].substr(f.tail[1].size() - names.size()) == names)
        << f.tail[1];
}

TEST(LizhengExample, CalculatedCircleSectionsReadBackByTheirCounts) {
    for (const char* name : {"homogeneous_slope", "loads_anchor_seismic"}) {
        SCOPED_TRACE(name);
        CMySlide s;
        ASSERT_TRUE(LoadExample(name, s));
        RunSerial(s);
        ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
        std::vector<std::wstring> notices;
        wd3::File f;
        ASSERT_NO_FATAL_FAILURE(ExportAndRead(s, f, &notices));
        CheckAgainstModel(f, s);

        // The critical circle in file coordinates.
        const CScanArcInfo& arc = s.m_result.scanArcs.at(size_t(s.m_result.GetCritical()));
        const CPntStr& origin = s.m_setting.Direction == 0 ? s.m_ground.Points.front() : s.m_ground.Points.back();
        EXPECT_NEAR(Num(f.C[3]), std::fabs(arc.centre.x - origin.x), 1e-6);
        EXPECT_NEAR(Num(f.C[4]), arc.centre.y - origin.y, 1e-6);
        EXPECT_NEAR(Num(f.C[5]), arc.r, 1e-6);
        EXPECT_EQ(f.F[0], "3");

        if (std::string(name) == "loads_anchor_seismic") {
            // The point load has no place in the file; the line load lies on the crest.
            EXPECT_EQ(notices, std::vector<std::wstring>{L">>注意：数据文件不含点荷载，1个点荷载未导出"});
            int loads = 0;
            for (const wd3::Segment& seg : f.ground) loads += int(seg.loads.size());
            EXPECT_EQ(loads, 1);
            EXPECT_EQ(f.A[2], "2");          // code 10
            EXPECT_EQ(f.G[1], "0.400000");  // 4 x 0.1
            EXPECT_EQ(f.anchors.size(), 1u);
            EXPECT_EQ(f.anchors[0].head[3], "20.000000");  // 200 degrees on a mirrored section
        }
    }
}

TEST(LizhengExample, ThrustRunCarriesTheCriticalSlipLine) {
    CMySlide s;
    ASSERT_TRUE(LoadExample("loads_anchor_seismic", s));
    s.m_setting.Purpose = PURPOSE_THRUST;
    s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
    RunSerial(s);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    wd3::File f;
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(s, f));
    CheckAgainstModel(f, s);
    ASSERT_GE(s.m_result.sliceLines.size(), 2u);
    EXPECT_EQ(wd3::Int(f.B[5]), int(s.m_result.sliceLines.size()) - 1);
    EXPECT_EQ(f.F[0], "0");
    EXPECT_EQ(f.A[0], "1");
}

TEST(LizhengExample, PolylineSectionCarriesItsSlipSurface) {
    CMySlide s;
    ASSERT_TRUE(LoadExample("weak_layer_polyline", s));
    RunSerial(s);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    wd3::File f;
    ASSERT_NO_FATAL_FAILURE(ExportAndRead(s, f));
    CheckAgainstModel(f, s);
    EXPECT_EQ(wd3::Int(f.B[5]), int(s.m_surface.SurfaceInfo.size()) - 1);
    EXPECT_EQ(f.A[0], "1");
    // The slip polyline spans the file's x between its first vertex and the sum of its steps.
    double x = Num(f.B[6]);
    for (const wd3::Fields& seg : f.slip) x += Num(seg[0]);
    const CPntStr& origin = s.m_ground.Points.back();  // a falling surface
    EXPECT_NEAR(x, origin.x - s.m_surface.SurfaceInfo.front().Point.x, 1e-4);
}

}  // namespace
