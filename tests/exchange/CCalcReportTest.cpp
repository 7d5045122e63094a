#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/CCalcReport.h"
#include "tests/exchange/ReportTestSupport.h"

using namespace report_test;

namespace {

std::string Golden(const char* name) { return ReadBytes(std::filesystem::path(KORVANE_EXCHANGE_GOLDEN_DIR) / name); }

// Where two texts part, with a little of each, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "identical";
    const size_t from = i > 60 ? i - 60 : 0;
    return "at byte " + std::to_string(i) + ":\n  got      [" + a.substr(from, 120) + "]\n  expected [" +
           b.substr(from, 120) + "]";
}

std::vector<CPntStr> Pts(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<CPntStr> out;
    for (const auto& [x, y] : pts) out.emplace_back(x, y);
    return out;
}

class CCalcReportTest : public ::testing::Test {
protected:
    void SetUp() override { FillSwedishDry(s); }
    ScopedTimeZone tz;
    CMySlide s;
};

}  // namespace

// The whole file byte for byte against a text written by hand from the format's description:
// CR LF and LF where each belongs, the indents, every style, the frame, the rows of a dry
// Swedish factor-of-safety result and the closing text with its lone LF.
TEST_F(CCalcReportTest, DrySwedishReportMatchesTheGoldenFileByteForByte) {
    const std::string expected = Golden("swedish_dry.xml");
    ASSERT_FALSE(expected.empty());
    const std::string got = ReportBytes(s);
    EXPECT_EQ(got, expected) << FirstDifference(got, expected);

    // The whole-file operation writes the same bytes.
    const TempFolder folder;
    EXPECT_EQ(CCalcReport(s, FixedClock).WriteReportFile(folder / "计算书.xls"), L"");
    EXPECT_EQ(ReadBytes(folder / "计算书.xls"), expected);
    EXPECT_EQ(FolderNames(folder.Path()), std::set<std::string>{"计算书.xls"});  // no temporary file left

    // The points the golden text fixes, spelled out.
    ASSERT_GE(got.size(), 237u);
    EXPECT_EQ(got.compare(got.size() - 237, 237, std::string(CCalcReport::kClosingText)), 0);
    EXPECT_NE(got.find("   <Selected/>\n   <ProtectObjects>"), std::string::npos);
    const std::vector<Row> rows = Rows(got);
    const Row* soilHeader = RowAfter(rows, "岩土层数据：");
    ASSERT_NE(soilHeader, nullptr);
    EXPECT_EQ(soilHeader->size(), 5u);
    const Row* sliceHeader = FindRow(rows, "滑块&#10;编号");
    ASSERT_NE(sliceHeader, nullptr);
    EXPECT_EQ(sliceHeader->size(), 11u);
    EXPECT_EQ(sliceHeader->back().data, "稳定&#10;系数Fs");
    EXPECT_STRICT(got);
}

// A comma-decimal locale, as Qt leaves the process in some regions, changes no byte.
TEST_F(CCalcReportTest, LocaleChangesNoByte) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates this locale";
    const std::string got = ReportBytes(s);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(got, Golden("swedish_dry.xml"));
}

// Slice polygons in the results add the area columns: above water whenever there are any,
// below water only with a water table. An area sums the polygons recorded for the slice.
TEST_F(CCalcReportTest, SlicePolygonsAddAreaColumns) {
    // Slice 0 above water: a 2 x 3 rectangle and a triangle of base 2 and height 1, 6 + 1 m².
    s.m_result.upWaterPolys.emplace(0, Pts({{0, 0}, {2, 0}, {2, 3}, {0, 3}}));
    s.m_result.upWaterPolys.emplace(0, Pts({{2, 0}, {4, 0}, {2, 1}}));
    // Slice 2 below water: a right triangle of legs 2 and 2.5, 2.5 m².
    s.m_result.downWaterPolys.emplace(2, Pts({{0, 0}, {2, 0}, {0, 2.5}}));

    {
        SCOPED_TRACE("dry: the below-water polygons are not shown");
        const std::vector<Row> rows = Rows(ReportBytes(s));
        const Row* header = FindRow(rows, "滑块&#10;编号");
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->size(), 12u);
        EXPECT_EQ((*header)[2].data, "水上&#10;面积");
        const Row* first = RowAfter(rows, "滑块&#10;编号");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ((*first)[2].data, "7.000");
    }
    {
        SCOPED_TRACE("with a water table both columns");
        s.m_water.OriginPoints = Pts({{0, 5}, {50, 5}});
        s.m_water.Points = Pts({{0, 5}, {50, 5}});
        const std::string xml = ReportBytes(s);
        const std::vector<Row> rows = Rows(xml);
        const Row* header = FindRow(rows, "滑块&#10;编号");
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->size(), 13u);
        EXPECT_EQ((*header)[3].data, "水下&#10;面积");
        const std::vector<std::string> up = {(*RowAfter(rows, "滑块&#10;编号", 1))[2].data,
                                             (*RowAfter(rows, "滑块&#10;编号", 2))[2].data,
                                             (*RowAfter(rows, "滑块&#10;编号", 3))[2].data};
        EXPECT_EQ(up, (std::vector<std::string>{"7.000", "0.000", "0.000"}));
        EXPECT_EQ((*RowAfter(rows, "滑块&#10;编号", 3))[3].data, "2.500");
        EXPECT_STRICT(xml);
    }
}

// The column sets of the slice table and the input tables, one case per combination of
// calculation target, method, surface and loads.
TEST_F(CCalcReportTest, ColumnSetsFollowTargetMethodSurfaceAndLoads) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto slices = [nan]() {
        CSliceForceInfo a = Slice(100, 20, 5, 8, 22, 60, 40, 60, 40, 1.5);
        a.b = 4;            // under a base of length 5: cos α = 0.8
        a.U = 20;           // pore pressure over the width 20 / 4 = 5 kPa (over the base, 4)
        a.Qh = 10;          // lever arm 20 × 4 / 10 = 8 m about the critical circle of radius 20
        a.MQhc = 4;
        a.Qv = 3;
        a.Ph = 0;           // no horizontal load: the lever arm is the Number 0
        a.MPhc = 7;
        a.Pv = 12;
        a.AFnr = 1.5;
        a.AFtr = 2.25;
        a.psi = 0.9;
        a.m = 0.95;
        a.dF = 12.5;
        a.dP = 3.25;
        CSliceForceInfo b = Slice(nan, -5, 0, 8, 22, 30, 35, 90, 75, 1.2);
        b.U = 0;            // a slice of no width, as the window shows it: no pore pressure
        b.Qh = 0;
        b.MQhc = 1;
        b.Qv = 1.5;
        b.Ph = 5;           // lever arm 20 × 2.5 / 5 = 10 m
        b.MPhc = 2.5;
        b.Pv = 6;
        b.psi = 0;
        b.m = 1.05;
        b.dF = 20.125;
        b.dP = 4.5;
        b.dalf = -5.25;
        return std::vector<CSliceForceInfo>{a, b};
    };
    auto everything = [&](CMySlide& m) {
        m.m_setting.AnalysisMethod = STRESS_EFFECTIVE;
        m.m_water.OriginPoints = Pts({{0, 5}, {50, 5}});
        m.m_water.Points = Pts({{0, 5}, {50, 5}});
        m.m_seismic.seismic = SEISMIC_8_020G;
        m.m_seismic.seismicFh = 0.2;
        m.m_seismic.seismicFv = 0.05;
        CPntLoadInfo p;
        p.x = 3.25;
        p.load1 = 40;
        p.angle = 250;
        m.m_pntLoad.PntLoadListOrigin = {{2, p}, {5, p}};
        m.m_pntLoad.PntLoadList = {{2, p}, {5, p}};
        CDistLoadInfo d;
        d.x1 = 1;
        d.x2 = 4.5;
        d.load1 = 10;
        d.load2 = 15;
        m.m_distLoad.DistLoadListOrigin = {{3, d}};
        m.m_distLoad.DistLoadList = {{1, d}};
        CAnchorInfo an;
        an.x = 12.5;
        an.y = 7.25;
        m.m_anchor.AnchorPointOrigin = {{4, an}};
        m.m_anchor.AnchorPoint = {{4, an}};
        CAnchorResultInfo ar;
        ar.id = 4;
        ar.EBL = 5.5;
        ar.BC = 80.25;
        ar.TC = 100;
        ar.F = 80.25;
        ar.BA = 35.5;
        ar.PS = 2;
        ar.Fn = 46.0;
        ar.Ftr = 65.75;
        m.m_result.anchorResults = {ar};
        m.m_result.upWaterPolys.emplace(0, Pts({{0, 0}, {2, 0}, {2, 3}, {0, 3}}));
        m.m_result.downWaterPolys.emplace(1, Pts({{0, 0}, {2, 0}, {0, 2}}));
        m.m_result.slices = slices();
        CScanArcInfo critical;
        critical.centre = CPntStr(1, 2);
        critical.r = 20;
        critical.Fs = 1.2;
        critical.force = 20.125;
        m.m_result.scanArcs = {critical};
        m.m_result.SetCritical(0, critical);
    };

    const std::vector<std::string> fullHead = {
        "滑块&#10;编号", "重量&#10;W(kN)", "水上&#10;面积", "水下&#10;面积", "滑面倾角&#10;α(°)", "滑面长&#10;L(m)",
        "滑面C值&#10;(kPa)", "滑面φ值&#10;(°)", "孔隙水&#10;压力(kPa)", "地震力&#10;Qh(kN)", "力臂&#10;LQh(m)",
        "地震力&#10;Qv(kN)", "外荷载&#10;Ph(kN)", "力臂&#10;LPh(m)", "外荷载&#10;Pv(kN)", "锚杆法向&#10;抗力(kN)",
        "锚杆切向&#10;抗力(kN)", "抗滑力&#10;R(kN)", "下滑力&#10;T(kN)"};

    struct Case {
        const char* name;
        std::function<void(CMySlide&)> setUp;
        std::vector<std::string> head;        // the slice table's header labels
        std::vector<std::string> lastStyles;  // header styles of the last two columns
        std::vector<std::string> firstRow;    // the first slice's values
        std::string target, result;           // the target line and the result line
        std::string columns;                  // ss:ExpandedColumnCount
    };
    std::vector<std::string> thrustHead = fullHead;
    for (const char* h : {"传递&#10;系数ψ", "总抗滑力&#10;R(kN)", "总下滑力&#10;T(kN)", "下滑力&#10;F(kN)", "桩前抗力&#10;P(kN)"})
        thrustHead.push_back(h);
    std::vector<std::string> transferFsHead = fullHead;
    for (const char* h : {"传递&#10;系数ψ", "总抗滑力&#10;R(kN)", "总下滑力&#10;T(kN)", "稳定&#10;系数Fs", "下滑力&#10;F(kN)"})
        transferFsHead.push_back(h);
    std::vector<std::string> bishopHead = fullHead;
    for (const char* h : {"系数&#10;mθ", "总抗滑力&#10;R/m(kN)", "总下滑力&#10;T(kN)", "稳定&#10;系数Fs"})
        bishopHead.push_back(h);
    std::vector<std::string> polylineHead;
    for (const std::string& h : fullHead)
        if (h.rfind("力臂", 0) != 0) polylineHead.push_back(h);
    for (const char* h : {"传递&#10;系数ψ", "总抗滑力&#10;R(kN)", "总下滑力&#10;T(kN)", "稳定&#10;系数Fs", "下滑力&#10;F(kN)"})
        polylineHead.push_back(h);

    const std::vector<std::string> firstValues = {"1",     "100.000", "6.000", "0.000", "20.000", "5.000",
                                                  "8.0",   "22.0",    "5.000", "10.000", "8.000", "3.000",
                                                  "0.000", "0",       "12.000", "1.500", "2.250", "60.000",
                                                  "40.000"};
    auto with = [](std::vector<std::string> v, std::initializer_list<const char*> more) {
        for (const char* m : more) v.push_back(m);
        return v;
    };
    std::vector<std::string> polylineFirst;
    for (size_t i = 0; i < firstValues.size(); ++i)
        if (i != 10 && i != 13) polylineFirst.push_back(firstValues[i]);  // no lever arms

    const Case cases[] = {
        {"residual thrust, implicit, water, seismic, loads, anchors",
         [&](CMySlide& m) {
             everything(m);
             m.m_setting.Purpose = PURPOSE_THRUST;
             m.m_setting.Fst = 1.3;
             m.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
         },
         thrustHead, {"s51", "s52"},
         with(firstValues, {"0.900", "60.000", "40.000", "12.500", "3.250"}),
         "计算目标：计算剩余下滑力，安全系数Fst=1.300", "计算结果:剩余下滑力F=20.125kN,α=-5.2°。", "25"},
        {"transfer method for the factor of safety",
         [&](CMySlide& m) {
             everything(m);
             m.m_setting.Method = CALMETHOD_TRF_EXPLICIT;
         },
         transferFsHead, {"s51", "s52"},
         with(firstValues, {"0.900", "60.000", "40.000", "1.500", "12.500"}), "计算目标：计算稳定系数",
         "计算结果:稳定系数Fs=1.200, 圆心C(101.500, 202.250), 半径R=20.000。", "25"},
        {"Bishop with everything",
         [&](CMySlide& m) {
             everything(m);
             m.m_setting.Method = CALMETHOD_BISHOP;
         },
         bishopHead, {"s51", "s51"}, with(firstValues, {"0.950", "60.000", "40.000", "1.500"}),
         "计算目标：计算稳定系数", "计算结果:稳定系数Fs=1.200, 圆心C(101.500, 202.250), 半径R=20.000。", "24"},
        {"polyline with seismic data and loads: no lever arms",
         [&](CMySlide& m) {
             everything(m);
             m.m_setting.SurfaceType = SURFACE_POLYLINE;
             m.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
             m.m_result.SetCritical(-2);
             m.m_result.scanArcs.front().Fs = 1.0625;
         },
         polylineHead, {"s51", "s52"},
         with(polylineFirst, {"0.900", "60.000", "40.000", "1.500", "12.500"}), "计算目标：计算稳定系数",
         "计算结果:稳定系数Fs=1.062。", "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide m;
        FillSwedishDry(m);
        c.setUp(m);
        const std::string xml = ReportBytes(m);
        ASSERT_FALSE(xml.empty());
        const std::vector<Row> rows = Rows(xml);
        const Row* header = FindRow(rows, "滑块&#10;编号");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(Data(*header), c.head);
        const std::vector<std::string> styles = Styles(*header);
        EXPECT_EQ(styles.front(), "s50");
        EXPECT_EQ(std::vector<std::string>(styles.end() - 2, styles.end()), c.lastStyles);
        const Row* first = RowAfter(rows, "滑块&#10;编号");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Data(*first), c.firstRow);
        EXPECT_EQ(first->front().style, "s24");
        EXPECT_EQ(first->back().style, c.lastStyles.back() == "s52" ? "s25" : "s23");
        EXPECT_NE(FindRow(rows, c.target), nullptr);
        EXPECT_NE(FindRow(rows, c.result), nullptr);
        EXPECT_EQ(TableAttribute(xml, "ExpandedColumnCount"), c.columns);
        EXPECT_NE(FindRow(rows, "地震影响：8度0.2g；水平加荷系数0.2000，垂直加荷系数0.0500"), nullptr);
        EXPECT_NE(FindRow(rows, "分析方法：有效应力法（近似方法）"), nullptr);

        // The second slice: a weight that is no number is written as the text "-", the pore
        // pressure of a slice of no width as 0; Qh 0 gives the Number 0 for its lever arm.
        const Row* second = RowAfter(rows, "滑块&#10;编号", 2);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ((*second)[1].type, "String");
        EXPECT_EQ((*second)[1].data, "-");
        EXPECT_EQ((*second)[8].type, "Number");
        EXPECT_EQ((*second)[8].data, "0.000");
        if (m.m_setting.SurfaceType == 0) {
            EXPECT_EQ((*second)[10].type, "Number");
            EXPECT_EQ((*second)[10].data, "0");
            EXPECT_EQ((*second)[13].data, "10.000");
        }

        // Input tables: point loads numbered by their keys 2 and 5; the soil table with water
        // and anchor columns; the anchor results by the anchor's key.
        const Row* load2 = RowAfter(rows, "点荷载数据：", 2);
        const Row* load5 = RowAfter(rows, "点荷载数据：", 3);
        ASSERT_TRUE(load2 && load5);
        EXPECT_EQ(Data(*load2), (std::vector<std::string>{"2", "3.250", "40.000", "250.000", "", ""}));
        EXPECT_EQ((*load5)[0].data, "5");
        const Row* line = RowAfter(rows, "线荷载数据：", 2);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(Data(*line), (std::vector<std::string>{"3", "1.000", "10.000", "4.500", "15.000", "270.000"}));
        const Row* soilHeader = RowAfter(rows, "岩土层数据：");
        ASSERT_NE(soilHeader, nullptr);
        EXPECT_EQ(soilHeader->size(), 9u);
        EXPECT_EQ(soilHeader->back().data, "粘结强度&#10;(kPa)");
        const Row* anchor = RowAfter(rows, "锚杆（索）数据：", 2);
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(Data(*anchor), (std::vector<std::string>{"4", "12.500", "7.250", "10.0", "340.0", "1.0", "100.0",
                                                           "6.0", "0.130", "0.5"}));
        const Row* anchorResult = RowAfter(rows, "锚杆（索）计算结果：抗拔安全系数K=2.60", 2);
        ASSERT_NE(anchorResult, nullptr);
        EXPECT_EQ(Data(*anchorResult), (std::vector<std::string>{"4", "5.500", "80.250", "100.0", "80.2", "35.5",
                                                                 "2.0", "46.000", "65.750"}));
        EXPECT_EQ(Styles(*anchorResult), (std::vector<std::string>{"s31", "s30", "s30", "s30", "s30", "s30", "s37",
                                                                   "s37", "s39"}));
        EXPECT_STRICT(xml);
    }
}

// The declared row count: slices + 2 anchors + point loads + line loads + soils + 100 (lists
// relative to the data origin), at least 300, and never fewer than the rows written.
TEST_F(CCalcReportTest, DeclaredRowCountCoversEveryRow) {
    struct Case {
        const char* name;
        int slices, anchors, pointLoads, lineLoads, soils;
        int enteredPointLoads;  // the load table lists the entered loads, placed or not
        const char* expected;
    };
    const Case cases[] = {
        {"a few slices and nothing else", 3, 0, 0, 0, 2, 0, "300"},
        {"150 slices, 10 anchors, 5 + 4 loads, 6 soils: 285", 150, 10, 5, 4, 6, 5, "300"},
        {"300 slices and the same rest", 300, 10, 5, 4, 6, 5, "435"},
        // 10 text rows, 2 + 3 soil rows, 400 + 3 load rows, 2 result rows, 1 + 3 slice rows.
        {"400 entered point loads of which none is placed", 3, 0, 0, 0, 2, 400, "424"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide m;
        FillSwedishDry(m);
        m.m_result.slices.assign(size_t(c.slices), Slice(10, 5, 1, 10, 20, 5, 3, 50, 30, 1.5));
        for (int i = 1; i <= c.anchors; ++i) m.m_anchor.AnchorPointOrigin[i] = m.m_anchor.AnchorPoint[i] = CAnchorInfo();
        for (int i = 1; i <= c.pointLoads; ++i) m.m_pntLoad.PntLoadList[i] = CPntLoadInfo();
        for (int i = 1; i <= c.enteredPointLoads; ++i) m.m_pntLoad.PntLoadListOrigin[i] = CPntLoadInfo();
        for (int i = 1; i <= c.lineLoads; ++i) m.m_distLoad.DistLoadListOrigin[i] = m.m_distLoad.DistLoadList[i] = CDistLoadInfo();
        for (int i = 2; i < c.soils; ++i) m.m_soil.SoilList[i] = CSoilInfo();
        ASSERT_EQ(m.m_soil.SoilList.size(), size_t(c.soils));
        const std::string xml = ReportBytes(m);
        EXPECT_EQ(TableAttribute(xml, "ExpandedRowCount"), c.expected);
        EXPECT_STRICT(xml);
    }
}

// Names reach their cells escaped, and characters XML does not allow are dropped.
TEST_F(CCalcReportTest, NamesAreEscapedInTheirCells) {
    s.m_setting.Name = L"X<Y>&";
    s.m_soil.SoilList[1].name = L"X<Y>&\x01\x1F";
    const std::string xml = ReportBytes(s);
    const std::vector<Row> rows = Rows(xml);
    EXPECT_NE(FindRow(rows, "项目名称：X&lt;Y&gt;&amp;"), nullptr);
    const Row* firstSoil = RowAfter(rows, "岩土层数据：", 2);
    ASSERT_NE(firstSoil, nullptr);
    EXPECT_EQ((*firstSoil)[1].data, "X&lt;Y&gt;&amp;");
    EXPECT_STRICT(xml);
}

// The value of a search the user stopped is the best of the trials it finished: the result line
// says so right beside it, with how far the search got, for each kind of result; a complete
// search's line is as ever. The rest of the report is the same file, and a strict reader takes it.
TEST_F(CCalcReportTest, AStoppedSearchSaysSoBesideItsValue) {
    const auto circleFs = [](CMySlide&) {};
    const auto thrust = [](CMySlide& m) {
        m.m_setting.Purpose = PURPOSE_THRUST;
        m.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        m.m_result.scanArcs[1].force = 20.125;
        m.m_result.SetCritical(1, m.m_result.scanArcs[1]);
        m.m_result.slices.back().dalf = -5.0;
    };
    const auto polylineFs = [](CMySlide& m) {
        m.m_setting.SurfaceType = SURFACE_POLYLINE;
        m.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        m.m_result.SetCritical(-2);
        m.m_result.scanArcs.front().Fs = 1.0625;
    };
    struct Case {
        const char* name;
        std::function<void(CMySlide&)> setUp;
        std::optional<double> stoppedAt;
        std::string result;
    };
    const Case cases[] = {
        {"circle, factor of safety, complete", circleFs, std::nullopt,
         "计算结果:稳定系数Fs=1.536, 圆心C(110.500, 220.250), 半径R=15.125。"},
        {"circle, factor of safety, stopped", circleFs, 100.0 * 26507 / 262450,
         "计算结果:稳定系数Fs=1.536（搜索被用户中断，计算到10.1%，非完整搜索结果）, 圆心C(110.500, 220.250), 半径R=15.125。"},
        {"circle, factor of safety, stopped at once", circleFs, 0.0,
         "计算结果:稳定系数Fs=1.536（搜索被用户中断，计算到0.0%，非完整搜索结果）, 圆心C(110.500, 220.250), 半径R=15.125。"},
        {"circle, residual thrust, stopped", thrust, 42.25,
         "计算结果:剩余下滑力F=20.125kN（搜索被用户中断，计算到42.2%，非完整搜索结果）,α=-5.0°。"},
        {"polyline, factor of safety, as its results say", polylineFs, 7.5,
         "计算结果:稳定系数Fs=1.062（搜索被用户中断，计算到7.5%，非完整搜索结果）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide m;
        FillSwedishDry(m);
        c.setUp(m);
        const std::string complete = ReportBytes(m);
        m.m_result.stoppedAt = c.stoppedAt;
        const std::string xml = ReportBytes(m);
        ASSERT_FALSE(xml.empty());
        const Row* line = FindRow(Rows(xml), c.result);
        ASSERT_NE(line, nullptr) << xml;
        EXPECT_EQ(line->front().style, "s53");
        // Everything else is the complete search's report, byte for byte.
        const size_t at = complete.find("计算结果:");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(xml.substr(0, at), complete.substr(0, at));
        EXPECT_EQ(xml.substr(at + c.result.size()), complete.substr(complete.find('<', at)));
        EXPECT_STRICT(xml);
    }
}

TEST(CCalcReport, EscapeXml) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    const Case cases[] = {
        {L"X<Y>&", L"X&lt;Y&gt;&amp;"},
        {L"&amp;", L"&amp;amp;"},              // escaped once more: a name is not markup
        {L"\"引号\" 'A'", L"\"引号\" 'A'"},      // quotes and Chinese unchanged
        {L"a\tb\nc\rd", L"a\tb\nc\rd"},        // the three allowed controls stay
        {L"a\x01\x08\x0B\x1F" L"b", L"ab"},    // other controls go
        {L"a\xFFFE\xFFFF" L"b\xD800", L"ab"},  // non-characters and a lone surrogate go
        {L"\U0001F600", L"\U0001F600"},        // beyond the basic plane is fine
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.in)));
        EXPECT_EQ(CCalcReport::EscapeXml(c.in), c.out);
    }
}

// Soils of equal order both appear, numbered 1 and 2, in key order.
TEST_F(CCalcReportTest, SoilsOfEqualOrderAreNumberedInKeyOrder) {
    s.m_soil.SoilList[0].order = 7;
    s.m_soil.SoilList[1].order = 7;
    const std::vector<Row> rows = Rows(ReportBytes(s));
    const Row* a = RowAfter(rows, "岩土层数据：", 2);
    const Row* b = RowAfter(rows, "岩土层数据：", 3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*a)[0].data, "1");
    EXPECT_EQ((*a)[1].data, "砂土\"A\"");  // key 0
    EXPECT_EQ((*b)[0].data, "2");
    EXPECT_EQ((*b)[1].data, "粘土");      // key 1
}

// Created and LastSaved come from one clock reading, even when the clock moves on meanwhile.
TEST_F(CCalcReportTest, OneClockReadingForBothTimestamps) {
    int readings = 0;
    const std::string xml = ReportBytes(s, [&readings]() { return kNow + 59 + readings++; });
    EXPECT_EQ(readings, 1);
    EXPECT_NE(xml.find("<Created>2023-11-15T07:14:19</Created>\r\n  <LastSaved>2023-11-15T07:14:19</LastSaved>"),
              std::string::npos);
}

// Headers of the text block for the values the dialogs can leave unusual.
TEST_F(CCalcReportTest, TextBlockNamesEveryChoice) {
    struct Case {
        const char* name;
        std::function<void(CMySlide&)> set;
        const char* line;
    };
    const Case cases[] = {
        {"bishop", [](CMySlide& m) { m.m_setting.Method = CALMETHOD_BISHOP; }, "计算方法：简化BISHOP"},
        {"explicit", [](CMySlide& m) { m.m_setting.Method = CALMETHOD_TRF_EXPLICIT; }, "计算方法：传递系数法(KT显式)"},
        {"implicit", [](CMySlide& m) { m.m_setting.Method = CALMETHOD_TRF_IMPLICIT; }, "计算方法：传递系数法(R/K隐式)"},
        {"unknown method", [](CMySlide& m) { m.m_setting.Method = 16; }, "计算方法：错误，未指定"},
        {"given circle", [](CMySlide& m) { m.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE; }, "滑面类型：指定圆心与半径"},
        {"entry and exit", [](CMySlide& m) { m.m_setting.GetSurface = SEARCH_ENTRY_EXIT; }, "滑面类型：指定圆弧出口与入口"},
        {"automatic", [](CMySlide& m) { m.m_setting.GetSurface = SEARCH_AUTOMATIC; }, "滑面类型：全自动搜索"},
        {"unknown mode", [](CMySlide& m) { m.m_setting.GetSurface = static_cast<CircleSearchMode>(9); }, "滑面类型：错误，未指定"},
        {"polyline", [](CMySlide& m) { m.m_setting.SurfaceType = SURFACE_POLYLINE; }, "滑面类型：指定折线滑面"},
        {"unknown stress", [](CMySlide& m) { m.m_setting.AnalysisMethod = static_cast<StressMethod>(2); }, "分析方法：错误，未指定"},
        {"unknown target", [](CMySlide& m) { m.m_setting.Purpose = static_cast<CalcPurpose>(5); }, "计算目标：错误，未指定"},
        {"7 degrees 0.1g",
         [](CMySlide& m) {
             m.m_seismic.seismic = SEISMIC_7_010G;
             m.m_seismic.seismicFh = 0.1;
         },
         "地震影响：7度0.1g；水平加荷系数0.1000，垂直加荷系数0.0000"},
        {"7 degrees 0.15g", [](CMySlide& m) { m.m_seismic.seismic = SEISMIC_7_015G; }, "地震影响：7度0.15g；水平加荷系数0.0000，垂直加荷系数0.0000"},
        {"8 degrees 0.3g", [](CMySlide& m) { m.m_seismic.seismic = SEISMIC_8_030G; }, "地震影响：8度0.3g；水平加荷系数0.0000，垂直加荷系数0.0000"},
        {"9 degrees", [](CMySlide& m) { m.m_seismic.seismic = SEISMIC_9_040G; }, "地震影响：9度0.4g；水平加荷系数0.0000，垂直加荷系数0.0000"},
        {"unknown intensity", [](CMySlide& m) { m.m_seismic.seismic = static_cast<SeismicIntensity>(11); }, "地震影响：错误，未指定；水平加荷系数0.0000，垂直加荷系数0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide m;
        FillSwedishDry(m);
        c.set(m);
        const std::string xml = ReportBytes(m);
        EXPECT_NE(FindRow(Rows(xml), c.line), nullptr);
    }
}

// A result lacking what the rows index is refused: nothing written, and the whole-file
// operation leaves the old file as it was.
TEST_F(CCalcReportTest, IncompleteResultsAreRefused) {
    struct Case {
        const char* name;
        std::function<void(CMySlide&)> damage;
    };
    const Case cases[] = {
        {"not calculated", [](CMySlide& m) { m.m_result.Status = CALC_NONE; }},
        {"still running", [](CMySlide& m) { m.m_result.Status = CALC_RUNNING; }},
        {"no slices", [](CMySlide& m) { m.m_result.slices.clear(); }},
        {"no critical circle", [](CMySlide& m) { m.m_result.SetCritical(-2); }},
        {"critical index past the trials", [](CMySlide& m) { m.m_result.SetCritical(2, CScanArcInfo()); }},
        {"polyline without trials",
         [](CMySlide& m) {
             m.m_setting.SurfaceType = SURFACE_POLYLINE;
             m.m_result.scanArcs.clear();
         }},
        {"thrust on a circle with loads but no critical circle",
         [](CMySlide& m) {
             m.m_setting.Purpose = PURPOSE_THRUST;
             m.m_pntLoad.PntLoadList[1] = CPntLoadInfo();
             m.m_result.SetCritical(-2);
         }},
    };
    const TempFolder folder;
    const auto path = folder / "report.xls";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide m;
        FillSwedishDry(m);
        c.damage(m);
        const CCalcReport report(m, FixedClock);
        EXPECT_FALSE(report.IsComplete());
        CArchive ar;
        EXPECT_FALSE(report.WriteReportHead(ar));
        EXPECT_FALSE(report.WriteReportBody(ar));
        EXPECT_TRUE(ar.Bytes().empty());
        WriteBytes(path, "older report");
        EXPECT_EQ(report.WriteReportFile(path), CCalcReport::kIncompleteResult);
        EXPECT_EQ(ReadBytes(path), "older report");
    }
    // A thrust on a circle without seismic data or loads needs no circle: complete.
    CMySlide m;
    FillSwedishDry(m);
    m.m_setting.Purpose = PURPOSE_THRUST;
    m.m_result.SetCritical(-2);
    EXPECT_TRUE(CCalcReport(m, FixedClock).IsComplete());
    EXPECT_EQ(std::wstring(CCalcReport::kIncompleteResult), L"错误！计算结果不完整，无法导出计算书");
}

// A write that fails half-way keeps the older report byte for byte and reports the path, with
// the system's reason for the caller to word.
TEST_F(CCalcReportTest, FailedWriteKeepsTheOlderReport) {
    const TempFolder folder;
    const auto path = folder / "计算书.xls";
    const std::string older = "<?xml version=\"1.0\"?>\r\nolder report\r\n";
    WriteBytes(path, older);
    const std::wstring failed = L"错误！无法写入文件：" + WideFromUtf8(path.string());

    {
        SCOPED_TRACE("the disk takes only 1000 bytes of the new file");
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        struct rlimit small = old;
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ExportWriteError why;
        const std::wstring result = CCalcReport(s, FixedClock).WriteReportFile(path, &why);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(result, failed);
        EXPECT_EQ(why.errorNumber, EFBIG);
        EXPECT_TRUE(why.detail.starts_with("cannot write ") &&
                    why.detail.ends_with(": " + std::generic_category().message(EFBIG)))
            << why.detail;
        EXPECT_EQ(ReadBytes(path), older);
        EXPECT_EQ(FolderNames(folder.Path()), std::set<std::string>{"计算书.xls"});
    }
    {
        SCOPED_TRACE("a folder that does not exist");
        const auto nowhere = folder / "missing" / "计算书.xls";
        ExportWriteError why;
        EXPECT_EQ(CCalcReport(s, FixedClock).WriteReportFile(nowhere, &why),
                  L"错误！无法写入文件：" + WideFromUtf8(nowhere.string()));
        EXPECT_EQ(why.errorNumber, ENOENT);
        EXPECT_EQ(why.detail, "cannot create a file in " + (folder / "missing").string() + ": " +
                                  std::generic_category().message(ENOENT));
        EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    }
    // And the same call with room to write replaces it.
    EXPECT_EQ(CCalcReport(s, FixedClock).WriteReportFile(path), L"");
    EXPECT_EQ(ReadBytes(path), Golden("swedish_dry.xml"));
}

// The checker must refuse what it is there to catch, or its passes say nothing.
TEST(ReportStrictCheck, RefusesDamagedReports) {
    const std::string good = Golden("swedish_dry.xml");
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(StrictCheck(good), "");
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;  // a word of the checker's report
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + good, "byte-order mark"},
        {"invalid UTF-8", replaced("粘土", "\xC3\x28"), "UTF-8"},
        {"undefined style", replaced("ss:StyleID=\"s31\"", "ss:StyleID=\"s44\""), "not defined"},
        {"rows beyond the count", replaced("ss:ExpandedRowCount=\"300\"", "ss:ExpandedRowCount=\"20\""), "ExpandedRowCount"},
        {"merged cell beyond the count", replaced("ss:ExpandedColumnCount=\"23\"", "ss:ExpandedColumnCount=\"11\""),
         "ExpandedColumnCount"},
        {"index that does not rise",
         replaced("<Cell ss:StyleID=\"s47\"><Data ss:Type=\"String\">容重", "<Cell ss:Index=\"3\" ss:StyleID=\"s47\"><Data ss:Type=\"String\">容重"),
         "does not rise"},
        {"nan in a Number", replaced(">120.500<", ">nan<"), "not a finite decimal"},
        {"comma decimal", replaced(">120.500<", ">120,500<"), "not a finite decimal"},
        {"exponent", replaced(">120.500<", ">1.205e2<"), "not a finite decimal"},
        {"unescaped ampersand", replaced("粘土", "A&B"), "well-formed"},
        {"undeclared prefix", replaced("x:FullColumns", "y:FullColumns"), "well-formed"},
        {"cut short", good.substr(0, good.size() / 2), "well-formed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = StrictCheck(c.bytes);
        EXPECT_NE(report.find(c.fault), std::string::npos) << report;
    }
}
