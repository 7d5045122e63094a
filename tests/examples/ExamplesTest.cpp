// The sample sections end to end: each is read from its packed document through the container,
// searched, and its critical surface checked against the equilibrium worked out in the test
// (tests/examples/SectionByHand.h) over slices the test cuts itself.
#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CMorgen.h"
#include "cli/SectionFile.h"
#include "model/CMySlide.h"
#include "tests/TempFolder.h"
#include "tests/examples/ExampleSections.h"
#include "tests/examples/SectionByHand.h"

namespace {

using namespace example_sections;

// The section's data as the document writes it.
std::string XmlText(CMySlide& s) {
    ptree tree;
    s.ReadWriteXml(tree, false);
    std::ostringstream os;
    boost::property_tree::write_xml(os, tree);
    return os.str();
}

TEST(Examples, EveryExampleLoadsThroughTheContainer) {
    for (const char* name : {"two_layer_slope", "homogeneous_slope", "three_layer_water",
                             "loads_anchor_seismic", "weak_layer_polyline"}) {
        SCOPED_TRACE(name);
        CMySlide s;
        std::string error;
        ASSERT_TRUE(LoadSectionFile(ExamplePath(name), s, error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_GE(s.m_ground.Points.size(), 4u);
        EXPECT_FALSE(s.m_soilPolygon.m_polygons.empty());
        EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
        // What the file holds relative to its data origin is what the program derives from what
        // it holds as entered: an example edited by hand and left inconsistent shows here.
        const std::string stored = XmlText(s);
        MessageList msgs;
        s.RebaseAll(msgs);
        EXPECT_EQ(XmlText(s), stored);
        EXPECT_TRUE(s.PrepareSlopeGeo());

        // The soils as the soil table keeps them: the table and the soil menu find a soil by its
        // id, which is its key; orders 0, 1, 2, ...; one colour per soil, so the layers can be
        // told apart; a saturated unit weight no lower than the natural one.
        std::set<int> orders;
        std::set<int> colours;
        for (const auto& [key, soil] : s.m_soil.SoilList) {
            SCOPED_TRACE(key);
            EXPECT_EQ(soil.id, key);
            orders.insert(soil.order);
            colours.insert(soil.color);
            EXPECT_GE(soil.rsat, soil.r);
        }
        EXPECT_EQ(orders.size(), s.m_soil.SoilList.size());
        EXPECT_EQ(*orders.begin(), 0);
        EXPECT_EQ(*orders.rbegin(), static_cast<int>(orders.size()) - 1);
        EXPECT_EQ(colours.size(), s.m_soil.SoilList.size());
    }
}

TEST(Examples, SectionsHoldWhatTheTestDescribes) {
    // The hand descriptions and the files agree on the soils and the set-up, so a value by hand
    // is a value for the file's section.
    for (const Example& e : Examples()) {
        SCOPED_TRACE(e.name);
        CMySlide s;
        std::string error;
        ASSERT_TRUE(LoadSectionFile(ExamplePath(e.name), s, error)) << error;
        const by_hand::Section h = e.section();
        EXPECT_EQ(s.m_setting.Direction, h.slide > 0 ? 1 : 0);
        EXPECT_EQ(s.m_setting.AnalysisMethod, h.effective ? 1 : 0);
        EXPECT_EQ(s.m_seismic.seismicFh, h.kh);
        EXPECT_EQ(s.m_seismic.seismicFv, h.kv);
        for (const auto& [key, soil] : h.soils) {
            ASSERT_EQ(s.m_soil.SoilList.count(key), 1u) << key;
            const CSoilInfo& f = s.m_soil.SoilList.at(key);
            EXPECT_EQ(std::vector<double>({f.r, f.rsat, f.c, f.fi, f.csat, f.fisat, f.frbk}),
                      std::vector<double>({soil.r, soil.rsat, soil.c, soil.fi, soil.csat, soil.fisat, soil.frbk}));
        }
        // Every soil region carries the soil the description puts at one of its inner points.
        for (const CPolygonInfo& region : s.m_soilPolygon.m_polygons) {
            bool checked = false;
            for (double fx = 0.05; fx < 1 && !checked; fx += 0.05) {
                for (double fy = 0.05; fy < 1 && !checked; fy += 0.05) {
                    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
                    for (const CPntStr& p : region.points) {
                        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
                    }
                    const CPntStr p(x0 + fx * (x1 - x0), y0 + fy * (y1 - y0));
                    if (!s.m_geoFunc.IsPointInPolygon(region.points, p)) continue;
                    const double ex = p.x + s.m_convert.DataOrigin.x, ey = p.y + s.m_convert.DataOrigin.y;
                    if (ey >= h.ground(ex)) continue;
                    EXPECT_EQ(region.idSoil, h.soilAt(ex, ey)) << ex << " " << ey;
                    checked = true;
                }
            }
            EXPECT_TRUE(checked);
        }
    }
}

TEST(Examples, DamagedAndForeignFilesAreRefused) {
    const TempFolder dir;
    std::string packed;
    {
        std::ifstream in(ExamplePath("homogeneous_slope"), std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string xml;
    {
        std::ifstream in(ExampleXmlPath("homogeneous_slope"), std::ios::binary);
        xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(packed.size(), 100u);
    std::string newer = xml;
    newer.replace(newer.find("fileVer=\"33\""), 12, "fileVer=\"34\"");
    std::string badVersion = xml;
    badVersion.replace(badVersion.find("fileVer=\"33\""), 12, "fileVer=\"x3\"");
    std::string noGround = xml;
    noGround.erase(noGround.find("<Ground>"), noGround.find("</Ground>") + 9 - noGround.find("<Ground>"));
    struct Case {
        const char* name;
        std::string content;
        bool write;
    };
    const Case cases[] = {
        {"missing file", "", false},
        {"empty file", "", true},
        {"container cut in half", packed.substr(0, packed.size() / 2), true},
        {"container with a byte changed", packed.substr(0, 60) + char(packed[60] ^ 0x55) + packed.substr(61), true},
        {"text that is not XML", "slope 1:2, c 12, phi 18\n", true},
        {"XML cut off", xml.substr(0, xml.size() / 2), true},
        {"XML of another program", "<?xml version=\"1.0\"?><Other><x/></Other>", true},
        {"newer version", newer, true},
        {"version not a number", badVersion, true},
        {"section without its slope surface list", noGround, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "section.kvan").string();
        std::remove(path.c_str());
        if (c.write) std::ofstream(path, std::ios::binary) << c.content;
        CMySlide s;
        std::string error;
        EXPECT_FALSE(LoadSectionFile(path, s, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // The entry text on its own is read like the container.
    CMySlide fromContainer, fromText;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(ExamplePath("homogeneous_slope"), fromContainer, error));
    ASSERT_TRUE(LoadSectionFile(ExampleXmlPath("homogeneous_slope"), fromText, error)) << error;
    EXPECT_EQ(XmlText(fromText), XmlText(fromContainer));
}

// The test's own factors of one slip surface over slices of the test's own cut.
struct HandFactors {
    double ordinary = 0, bishop = 0, corps = 0, spencer = 0, morgenstern = 0;
};
HandFactors FactorsByHand(const by_hand::Section& h, const by_hand::SlipSurface& surf,
                          const std::vector<by_hand::Slice>& slices) {
    HandFactors f;
    // Moments about the circle's centre; a polyline has no centre, so its moment point is the
    // middle of its ends, raised (any point serves for a surface in equilibrium).
    const double ox = surf.circle ? surf.cx : (surf.x1 + surf.x2) / 2;
    const double oy = surf.circle ? surf.cy : h.ground(surf.x1) + 10;
    if (surf.circle) {
        f.ordinary = by_hand::Ordinary(h, surf, slices);
        f.bishop = by_hand::Bishop(h, surf, slices);
    }
    by_hand::Interslice constant{h, slices, [](double) { return 1.0; }, ox, oy};
    constant.guess = surf.circle ? f.bishop : 1.0;
    double lambda = 0;
    if (!constant.Solve(&f.spencer, &lambda)) f.spencer = by_hand::kNone;
    // Corps of Engineers: the interslice forces parallel to the line from the entry to the exit
    // of the surface, pushing down it: only the force condition.
    const double drop = h.slide * (surf.y(surf.x1) - surf.y(surf.x2)) / (surf.x2 - surf.x1);
    f.corps = constant.ForceF(-drop);
    // Morgenstern-Price with a half sine over the sliding mass.
    const double x1 = surf.x1, w = surf.x2 - surf.x1;
    by_hand::Interslice halfSine{h, slices, [=](double x) { return std::sin(kPi * (x - x1) / w); }, ox, oy};
    halfSine.guess = f.spencer;
    if (!halfSine.Solve(&f.morgenstern, &lambda)) f.morgenstern = by_hand::kNone;
    return f;
}

// A trial circle in entered coordinates as the model's trial.
CScanArcInfo Trial(const CMySlide& s, double cx, double cy, double r) {
    CScanArcInfo a;
    a.centre = CPntStr(cx - s.m_convert.DataOrigin.x, cy - s.m_convert.DataOrigin.y);
    a.r = r;
    return a;
}

// One circle by the program's moment methods and its interslice-force solver, against the test's
// equilibrium over 240 slices of its own cut. Tolerance 0.5%: the program cuts about 30 slices,
// the test 240; on these circles the test's own factors move by less than 0.2% between 30 and
// 240 slices, and the rest is room for the program's slices being cut at soil and water
// boundaries where the test's are not.
TEST(Examples, CircleFactorsAgreeWithTheEquilibriumByHand) {
    struct Case {
        const char* example;
        double cx, cy, r;  // entered coordinates
    };
    // Circles near the critical ones of the grids, entering near the crest and leaving near the toe.
    const Case cases[] = {
        {"homogeneous_slope", 26, 30, 19.96},
        {"three_layer_water", 33.25, 26.5, 18.36},
        {"loads_anchor_seismic", 33.25, 31, 23.64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        CMySlide s;
        std::string error;
        ASSERT_TRUE(LoadSectionFile(ExamplePath(c.example), s, error)) << error;
        ASSERT_TRUE(s.PrepareSlopeGeo());
        const by_hand::Section h = FindExample(c.example).section();
        const by_hand::SlipSurface circle = by_hand::Circle(h, c.cx, c.cy, c.r);
        const HandFactors hand = FactorsByHand(h, circle, by_hand::Cut(h, circle, 240));

        std::vector<CSliceForceInfo> records;
        std::vector<CPntStr> slipLine;
        std::vector<CAnchorResultInfo> anchors;
        CScanArcInfo a = Trial(s, c.cx, c.cy, c.r);
        s.m_setting.Method = CALMETHOD_SWEDISH;
        ASSERT_EQ(s.EvaluateArcFs(a, records, slipLine, anchors, ARCSPAN_WIDEST), RET_OK);
        EXPECT_NEAR(a.Fs, hand.ordinary, 0.005 * hand.ordinary);
        a = Trial(s, c.cx, c.cy, c.r);
        s.m_setting.Method = CALMETHOD_BISHOP;
        ASSERT_EQ(s.EvaluateArcFs(a, records, slipLine, anchors, ARCSPAN_WIDEST), RET_OK);
        EXPECT_NEAR(a.Fs, hand.bishop, 0.005 * hand.bishop);
        // The entry and exit the program found are the test's.
        EXPECT_NEAR(std::min(a.start.x, a.end.x) + s.m_convert.DataOrigin.x, circle.x1, 1e-3);
        EXPECT_NEAR(std::max(a.start.x, a.end.x) + s.m_convert.DataOrigin.x, circle.x2, 1e-3);

        double Fs = 0;
        ASSERT_EQ(CMorgen().Solve(s.m_setting.AnalysisMethod, CALMETHOD_SPENCER, records, &Fs), RET_OK);
        EXPECT_NEAR(Fs, hand.spencer, 0.005 * hand.spencer);
        ASSERT_EQ(CMorgen().Solve(s.m_setting.AnalysisMethod, CALMETHOD_MORGENSTERN, records, &Fs), RET_OK);
        EXPECT_NEAR(Fs, hand.morgenstern, 0.005 * hand.morgenstern);
        ASSERT_EQ(CMorgen().Solve(s.m_setting.AnalysisMethod, CALMETHOD_CORPS, records, &Fs), RET_OK);
        EXPECT_NEAR(Fs, hand.corps, 0.01 * hand.corps);        // The transfer coefficients depend on the angles between neighbouring slices, so here the
        // test cuts as many equal slices as the section asks for (SliceNum); its own values still
        // move by 1-2% between 30 and 240 slices. Tolerance 1%: the program also cuts where the
        // circle crosses soil and water boundaries, which moves its value by up to 0.5% here.
        const std::vector<by_hand::Slice> asMany = by_hand::Cut(h, circle, s.m_setting.SliceNum);
        for (const bool implicit : {true, false}) {
            SCOPED_TRACE(implicit ? "implicit" : "explicit");
            a = Trial(s, c.cx, c.cy, c.r);
            s.m_setting.Method = implicit ? CALMETHOD_TRF_IMPLICIT : CALMETHOD_TRF_EXPLICIT;
            ASSERT_EQ(s.EvaluateArcFs(a, records, slipLine, anchors, ARCSPAN_WIDEST), RET_OK);
            const double K = by_hand::Interslice::Root(
                1.0, 0.01, 0.05, [&](double k) { return by_hand::TransferThrust(h, asMany, k, implicit); });
            EXPECT_NEAR(a.Fs, K, 0.01 * K);
        }
    }
}

// The given polyline of the weak-layer example by the transfer-coefficient method (both forms,
// factor of safety and residual thrust) and its interslice-force checks, against the test's own
// slices. The transfer-coefficient values use slices between the polyline's vertices, as the
// program does: cutting a straight segment further changes nothing there (ψ is 1 between parts of
// one segment), so the tolerance only covers the weights (0.1%). The interslice-force methods use
// 8 slices per segment of the test's cut: 0.5%, as for the circles.
TEST(Examples, PolylineFactorsAgreeWithTheEquilibriumByHand) {
    CMySlide s;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(ExamplePath("weak_layer_polyline"), s, error)) << error;
    ASSERT_TRUE(s.PrepareSlopeGeo());
    const by_hand::Section h = WeakLayer();
    const by_hand::Polyline line = WeakLayerSurface();
    const by_hand::SlipSurface surf = by_hand::PolylineSurface(h, line);
    const std::vector<by_hand::Slice> atVertices = by_hand::CutAtVertices(h, surf, line, 1);

    for (const bool implicit : {true, false}) {
        SCOPED_TRACE(implicit ? "implicit" : "explicit");
        const double handFs = by_hand::Interslice::Root(1.0, 0.01, 0.05, [&](double K) {
            return by_hand::TransferThrust(h, atVertices, K, implicit);
        });
        s.m_setting.Method = implicit ? CALMETHOD_TRF_IMPLICIT : CALMETHOD_TRF_EXPLICIT;
        for (const int purpose : {0, 1}) {
            s.m_setting.Purpose = static_cast<CalcPurpose>(purpose);
            std::vector<CSliceForceInfo> records;
            std::vector<CPntStr> points;
            std::vector<CAnchorResultInfo> anchors;
            double Fs = 0;
            ASSERT_EQ(s.EvaluatePline(&records, &points, &anchors, &Fs), RET_OK);
            EXPECT_NEAR(Fs, handFs, 1e-3 * handFs);
            EXPECT_NEAR(points.front().x + s.m_convert.DataOrigin.x, surf.x1, 1e-3);
            EXPECT_NEAR(points.back().x + s.m_convert.DataOrigin.x, surf.x2, 1e-3);
            if (purpose == 1) {
                const double thrust = by_hand::TransferThrust(h, atVertices, s.m_setting.Fst, implicit);
                EXPECT_NEAR(records.back().dF, thrust, 1e-3 * std::fabs(thrust));
            }
        }
    }

    const HandFactors hand = FactorsByHand(h, surf, by_hand::CutAtVertices(h, surf, line, 8));
    s.m_setting.Purpose = PURPOSE_FS;
    std::vector<CSliceForceInfo> records;
    std::vector<CPntStr> points;
    std::vector<CAnchorResultInfo> anchors;
    double Fs = 0;
    ASSERT_EQ(s.EvaluatePline(&records, &points, &anchors, &Fs), RET_OK);
    ASSERT_EQ(CMorgen().Solve(s.m_setting.AnalysisMethod, CALMETHOD_SPENCER, records, &Fs), RET_OK);
    EXPECT_NEAR(Fs, hand.spencer, 0.005 * hand.spencer);
    ASSERT_EQ(CMorgen().Solve(s.m_setting.AnalysisMethod, CALMETHOD_MORGENSTERN, records, &Fs), RET_OK);
    EXPECT_NEAR(Fs, hand.morgenstern, 0.005 * hand.morgenstern);
    ASSERT_EQ(CMorgen().Solve(s.m_setting.AnalysisMethod, CALMETHOD_CORPS, records, &Fs), RET_OK);
    EXPECT_NEAR(Fs, hand.corps, 0.01 * hand.corps);
}

}  // namespace
