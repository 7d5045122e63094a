// The export of the other vendor's slope data file as a whole: the file byte for byte against
// files written by hand from the format, what the export reports, how it fails, and the check of
// the format's limits.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/LizhengExport.h"
#include "model/CMySlide.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/LizhengFixture.h"

namespace {

std::filesystem::path Golden(const char* name) { return std::filesystem::path(KORVANE_EXCHANGE_TEST_DIR) / name; }

// The hand-written files (tests/exchange/*.WD3) were typed as UTF-8 text from the section in
// LizhengFixture.h and turned into GBK by iconv. The mirrored one differs only where the format
// does not mirror: the centre range's corners (C7 to C10) and the regions' outlines, which the
// builder runs round the other way.
TEST(LizhengExport, WritesTheHandWrittenFileUnmirroredAndMirrored) {
    struct Case {
        const char* name;
        bool mirrored;
        const char* golden;
    };
    const Case cases[] = {{"rising surface", false, "section.WD3"}, {"falling surface", true, "section_mirrored.WD3"}};
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);  // a comma locale must change nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        lizheng_fixture::MakeSection(s, c.mirrored);
        TempFolder dir;
        const std::filesystem::path path = dir / "边坡1.v2.WD3";
        const LizhengExportResult r = ExportLizheng(s, path, LizhengFileTitle(path));
        ASSERT_TRUE(r.written) << Utf8FromWide(r.error);
        EXPECT_TRUE(r.error.empty());
        const std::string bytes = ReadBytes(path);
        const std::string expected = ReadBytes(Golden(c.golden));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(bytes, expected);
        // The closing line of the sketch: "计算简图" in GBK.
        EXPECT_NE(bytes.find("\n##ChaXun \xbc\xc6\xcb\xe3\xbc\xf2\xcd\xbc \xb1\xdf\xc6\xc2" "1.v2_WD_FZ_JT.DXF "),
                  std::string::npos);
        // Two placed point loads (the third is not placed); line load 3 lies on two segments,
        // line load 4 is not placed.
        EXPECT_EQ(r.notices, (std::vector<std::wstring>{L">>注意：数据文件不含点荷载，2个点荷载未导出",
                                                        L">>注意：线荷载3未导出（须位于同一坡面段，每段最多10个）"}));
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(LizhengExport, NoticesNothingWhenTheFileHoldsEveryLoad) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, false);
    s.m_pntLoad.PntLoadList.clear();
    s.m_distLoad.DistLoadList.erase(3);
    TempFolder dir;
    const LizhengExportResult r = ExportLizheng(s, dir / "a.WD3", L"a");
    ASSERT_TRUE(r.written);
    EXPECT_TRUE(r.notices.empty());
}

TEST(LizhengExport, FileTitleDropsTheFolderAndTheLastExtension) {
    EXPECT_EQ(LizhengFileTitle("a.v2.WD3"), L"a.v2");
    EXPECT_EQ(LizhengFileTitle("/data/坡面/剖面A.WD3"), L"剖面A");
    EXPECT_EQ(LizhengFileTitle("/data/plain"), L"plain");
}

// A target that cannot be written gives the error text with the path and leaves no partial file.
TEST(LizhengExport, FailureReportsThePathAndLeavesNoHalfFile) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, false);
    TempFolder dir;

    const std::filesystem::path missing = dir / "no-such-folder" / "a.WD3";
    LizhengExportResult r = ExportLizheng(s, missing, L"a");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error, L"错误！无法写入文件：" + WideFromUtf8(missing.string()));
    EXPECT_EQ(r.why.errorNumber, ENOENT);
    EXPECT_EQ(r.why.detail, "cannot create a file in " + (dir / "no-such-folder").string() + ": " +
                                std::generic_category().message(ENOENT));
    EXPECT_TRUE(r.notices.empty());

    const std::filesystem::path folder = dir / "a folder.WD3";
    std::filesystem::create_directory(folder);
    r = ExportLizheng(s, folder, L"a folder");
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"a folder.WD3"});
}

TEST(LizhengExport, ReplacesAnExistingFileWhole) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, false);
    TempFolder dir;
    const std::filesystem::path path = dir / "a.WD3";
    WriteBytes(path, std::string(20000, 'x'));
    ASSERT_TRUE(ExportLizheng(s, path, L"a").written);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.rfind("##WenDing_FZ_V562\n", 0), 0u);
    EXPECT_EQ(bytes.find("xxxx"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\n1\n");
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"a.WD3"});
}

// ---- limits ---------------------------------------------------------------------------------

std::vector<CPntStr> Points(size_t n) {
    std::vector<CPntStr> v;
    for (size_t k = 0; k < n; ++k) v.emplace_back(double(k), 1.0);
    return v;
}

// Fills the model's list that one limit counts with n entries.
struct Limit {
    const char* name;
    size_t limit;
    const wchar_t* line;
    void (*fill)(CMySlide& s, size_t n);
};

const Limit kLimits[] = {
    {"surface points", 100, L">>坡面点数大于100", [](CMySlide& s, size_t n) { s.m_ground.Points = Points(n); }},
    {"water points", 100, L">>水位线点数大于100", [](CMySlide& s, size_t n) { s.m_water.Points = Points(n); }},
    {"soils", 100, L">>地层数大于100",
     [](CMySlide& s, size_t n) {
         s.m_soil.SoilList.clear();
         for (size_t k = 0; k < n; ++k) s.m_soil.SoilList[int(k)] = CSoilInfo();
     }},
    // Spread over three lines: the limit is on all of them together.
    {"soil-line points", 2000, L">>地层结点数大于2000",
     [](CMySlide& s, size_t n) {
         s.m_soil.SoilPntLists.clear();
         s.m_soil.SoilPntLists[1].Points = Points(n / 3);
         s.m_soil.SoilPntLists[2].Points = Points(n / 3);
         s.m_soil.SoilPntLists[5].Points = Points(n - 2 * (n / 3));
     }},
    {"anchors", 300, L">>锚杆数大于300",
     [](CMySlide& s, size_t n) {
         s.m_anchor.AnchorPoint.clear();
         for (size_t k = 1; k <= n; ++k) s.m_anchor.AnchorPoint[int(k)] = CAnchorInfo();
     }},
    {"polyline vertices", 100, L">>折线滑面点数大于100",
     [](CMySlide& s, size_t n) {
         s.m_setting.SurfaceType = SURFACE_POLYLINE;
         s.m_surface.SurfaceInfo.assign(n, CPlineSurfInfo());
     }},
    // The outline is closed: n points and the first again.
    {"region outline points", 300, L">>地层区域结点数大于300",
     [](CMySlide& s, size_t n) {
         CPolygonInfo small, large;
         small.PointId = {0, 1, 2, 0};
         for (size_t k = 0; k < n; ++k) large.PointId.push_back(int(k));
         large.PointId.push_back(0);
         s.m_soilPolygon.m_polygons = {small, large};
     }},
};

TEST(LizhengLimits, EachLimitPassesAtItsValueAndFailsOneAbove) {
    for (const Limit& l : kLimits) {
        SCOPED_TRACE(l.name);
        std::vector<std::wstring> lines = {L"left over"};
        CMySlide s;
        l.fill(s, l.limit);
        EXPECT_TRUE(CheckLizhengLimits(s, lines));
        EXPECT_EQ(lines, std::vector<std::wstring>{L">>根据理正数据格式要求,错误如下:\n"});

        CMySlide over;
        l.fill(over, l.limit + 1);
        EXPECT_FALSE(CheckLizhengLimits(over, lines));
        EXPECT_EQ(lines, (std::vector<std::wstring>{L">>根据理正数据格式要求,错误如下:\n", l.line}));
    }
}

TEST(LizhengLimits, PolylineVerticesCountOnlyForAPolylineSurface) {
    CMySlide s;
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_surface.SurfaceInfo.assign(150, CPlineSurfInfo());
    std::vector<std::wstring> lines;
    EXPECT_TRUE(CheckLizhengLimits(s, lines));
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    EXPECT_FALSE(CheckLizhengLimits(s, lines));
    EXPECT_EQ(lines.back(), L">>折线滑面点数大于100");
}

TEST(LizhengLimits, SeveralExceededLimitsAreListedInOrder) {
    CMySlide s;
    for (auto it = std::rbegin(kLimits); it != std::rend(kLimits); ++it) it->fill(s, it->limit + 1);
    std::vector<std::wstring> lines;
    EXPECT_FALSE(CheckLizhengLimits(s, lines));
    std::vector<std::wstring> expected = {L">>根据理正数据格式要求,错误如下:\n"};
    for (const Limit& l : kLimits) expected.push_back(l.line);
    EXPECT_EQ(lines, expected);

    // Two regions over the limit give the region line once.
    CPolygonInfo large;
    for (int k = 0; k < 320; ++k) large.PointId.push_back(k);
    large.PointId.push_back(0);
    s.m_soilPolygon.m_polygons = {large, large};
    EXPECT_FALSE(CheckLizhengLimits(s, lines));
    EXPECT_EQ(lines, expected);
}

TEST(LizhengLimits, TheFixtureSectionFits) {
    CMySlide s;
    lizheng_fixture::MakeSection(s, true);
    std::vector<std::wstring> lines;
    EXPECT_TRUE(CheckLizhengLimits(s, lines));
}

}  // namespace
