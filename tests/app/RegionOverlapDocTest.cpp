// A document whose soil regions are a thousand copies of one outline, opened through the
// document's own road in a child process bounded in address space and time.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <QString>

#include <ctime>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "app/CKorvaneDoc.h"
#include "model/KorvaneCodes.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DocTestSupport.h"
#include "xfio/xfio.h"

// A named namespace: in a unity batch another document test's helpers could clash.
namespace region_overlap_doc_test {

namespace fs = std::filesystem;

// `text` with its one `from` replaced by `to`.
std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// homogeneous_slope with `points` more points on a circle of 3 m inside its one region, and
// `copies` more regions, each the outline through all of them: the regions of the slice bomb of
// the results' bound, whose section alone took minutes to calculate (every trial cut a thousand
// regions of thousands of points) and, at a thousand copies of 5,000 points, 2.8 s to open.
std::string ManyCopies(int points, int copies) {
    std::string data;
    EXPECT_TRUE(xfio::ReadFileEntry((fs::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan").string(), "data.xml", data));
    std::string added, ids;
    for (int k = 0; k < points; ++k) {
        const double a = 2 * 3.14159265358979323846 * k / points;
        char point[128];
        std::snprintf(point, sizeof point, "\t\t<Point key=\"%d\" i=\"-1\" x=\"%f\" y=\"%f\"/>\n", 100 + k,
                      130 + 3 * std::cos(a), 108 + 3 * std::sin(a));
        added += point;
        ids += std::to_string(100 + k) + " ";
    }
    ids += "100";
    std::string regions;
    for (int r = 1; r <= copies; ++r)
        regions += "\t\t<SoilPolygon id=\"" + std::to_string(r) + "\" idSoil=\"0\" num=\"" + std::to_string(points + 1) +
                   "\" numInner=\"0\">\n\t\t\t<PointId>" + ids + "</PointId>\n\t\t</SoilPolygon>\n";
    data = ReplacedOnce(data, "<SoilPolygonPnt num=\"6\">", "<SoilPolygonPnt num=\"" + std::to_string(6 + points) + "\">");
    data = ReplacedOnce(data, "\t</SoilPolygonPnt>", added + "\t</SoilPolygonPnt>");
    data = ReplacedOnce(data, "<SoilPolygons num=\"1\">", "<SoilPolygons num=\"" + std::to_string(1 + copies) + "\">");
    return ReplacedOnce(data, "\t</SoilPolygons>", regions + "\t</SoilPolygons>");
}

// homogeneous_slope with `needles` more regions, each an outline walked out through `points`
// points on one horizontal line and back through `points` others between them: no area to
// overlap and no point visited twice, but every edge on one line, for the sweep of the regions'
// cover to hold all at once and every trial of the search to cut.
std::string Needles(int points, int needles) {
    std::string data;
    EXPECT_TRUE(xfio::ReadFileEntry((fs::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan").string(), "data.xml", data));
    std::string added, ids;
    for (int k = 0; k < 2 * points; ++k) {
        const int along = k < points ? k : k - points;
        char point[128];
        std::snprintf(point, sizeof point, "<Point key=\"%d\" i=\"-1\" x=\"%f\" y=\"105\"/>\n", 100 + k,
                      110 + along * 2e-4 + (k < points ? 0 : 1e-4));
        added += point;
    }
    for (int k = 0; k < points; ++k) ids += std::to_string(100 + k) + " ";
    for (int k = points - 1; k >= 0; --k) ids += std::to_string(100 + points + k) + " ";
    ids += "100";
    std::string regions;
    for (int r = 1; r <= needles; ++r)
        regions += "<SoilPolygon id=\"" + std::to_string(r) + "\" idSoil=\"0\"><PointId>" + ids + "</PointId></SoilPolygon>\n";
    data = ReplacedOnce(data, "<SoilPolygonPnt num=\"6\">", "<SoilPolygonPnt num=\"" + std::to_string(6 + 2 * points) + "\">");
    data = ReplacedOnce(data, "\t</SoilPolygonPnt>", added + "\t</SoilPolygonPnt>");
    data = ReplacedOnce(data, "<SoilPolygons num=\"1\">", "<SoilPolygons num=\"" + std::to_string(1 + needles) + "\">");
    return ReplacedOnce(data, "\t</SoilPolygons>", regions + "\t</SoilPolygons>");
}

// The document opened through the window's road in a child bounded to `bytes` beyond what the
// process holds now: it does not open, within `seconds` of processor time, with the one message
// `expected` after the file's path.
void RefusedWithin(const std::string& data, rlim_t bytes, double seconds, const QString& expected) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [&] {
        const TempFolder dir;
        const fs::path file = dir / "regions.kvan";
        WriteContainer(file, {{"data.xml", data}});
        RunBounded(AddressSpaceNow() + bytes, 60, [&] {
            const RemovedAtEnd removed{dir.Path()};
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            // Processor time, not the clock: other tests busy on the machine slow the clock.
            const std::clock_t start = std::clock();
            EXPECT_FALSE(doc.OpenDocumentFile(QPath(file)));
            EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, seconds);
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_EQ(prompts.messages[0], QStringLiteral("打开文档失败。\n") + QPath(file) + QStringLiteral("\n") + expected);
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// The text with the time of its save left out.
std::string Without(const std::string& text, const std::string& attribute) {
    return std::regex_replace(text, std::regex(attribute + "=\"[^\"]*\""), attribute + "=\"\"");
}

// The critical factor of safety of the document's circle search.
double CriticalFs(const CKorvaneDoc& doc) {
    const CRunOutcome o = doc.m_slide.m_result.Outcome(SURFACE_CIRCULAR, PURPOSE_FS);
    EXPECT_EQ(o.kind, OUTCOME_CIRCLE_FS);
    return o.Fs;
}

}  // namespace region_overlap_doc_test

using namespace region_overlap_doc_test;

// A thousand copies of a 1,000-point outline (a million ids, 5 MB of text): refused on opening as
// it is read, its outlines holding more ids than the section's points can make (8 a point, 2 a
// region: 10,050), in far less than the two seconds the full slice bomb (five times as many ids)
// may take, within 512 MB beyond what the process holds. A few copies, within that bound, are
// refused by the check of the regions' cover, naming the region and its first copy: a check in
// pairs of the thousand would compare half a million pairs of thousand-point polygons.
TEST(RegionOverlapDoc, AThousandCopiesOfARegionAreRefusedQuickly) {
    RefusedWithin(ManyCopies(1000, 1000), rlim_t(512) << 20, 10.0,
                  QStringLiteral("文档已损坏：地层分区0至地层分区11的边界点号共多于10050个，超出剖面的点所能构成的"));
    RefusedWithin(ManyCopies(1000, 3), rlim_t(512) << 20, 10.0, QStringLiteral("文档已损坏：地层分区0与地层分区1重叠"));
}

// Forty outlines each walked out and back along one line through 50,000 distinct points (two
// million ids, no area): refused as read, by the ids all outlines hold together, within 160 MB
// beyond what the process holds. Without that bound the check of the regions' cover swept the
// two million edges at once, and a section of fifty such took 2 GB, then every trial of its
// search cut each of them.
TEST(RegionOverlapDoc, OutlinesRunningAlongOneAnotherAreRefusedByTheirIds) {
    RefusedWithin(Needles(25000, 40), rlim_t(160) << 20, 10.0,
                  QStringLiteral("文档已损坏：地层分区0至地层分区9的边界点号共多于400130个，超出剖面的点所能构成的"));
}

// Soil lines meeting at one point, pasted into homogeneous_slope (entered coordinates), calculated,
// saved and opened again, through the document's own road: 25 lines through (30, 6) and 24 layers
// pinching out together at the toe (25, 10). The regions' edges meet at that point and cross
// nowhere; the saved documents were once refused on opening ("文档已损坏：地层分区11与地层分区18重叠"). Each opens as calculated,
// with its regions and its Fs as saved, and saved again writes the same text.
TEST(RegionOverlapDoc, SoilLinesMeetingAtOnePointReopenAsCalculated) {
    struct Case {
        const char* name;
        std::vector<std::vector<CPntStr>> lines;
    };
    std::vector<Case> cases(2);
    cases[0].name = "25 lines through one point";
    cases[1].name = "24 layers pinching out at the toe";
    for (int k = 0; k < 25; ++k) {
        const double m = (k - 12) * 0.12 / 25;
        cases[0].lines.push_back({CPntStr(-5, 6 + m * (-35)), CPntStr(30, 6), CPntStr(70, 6 + m * 40)});
    }
    for (int k = 0; k < 24; ++k) cases[1].lines.push_back({CPntStr(-5, 2.2 + 7.6 * k / 23), CPntStr(25, 10)});
    const TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "meeting.kvan";
        RecordingPrompts prompts;
        double fs = 0.0;
        size_t regions = 0;
        std::string data, results;
        {
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(fs::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan")));
            MessageList msgs;
            doc.m_slide.ImportPolyline(CAD_PASTE_SOIL, c.lines, msgs);
            regions = doc.m_slide.m_soilPolygon.m_polygons.size();
            ASSERT_GT(regions, c.lines.size());
            CalculateSerially(doc.m_slide);
            ASSERT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
            fs = CriticalFs(doc);
            doc.SetModifiedFlag(true);
            ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));
            ASSERT_TRUE(xfio::ReadFileEntry(file.string(), "data.xml", data));
            ASSERT_TRUE(xfio::ReadFileEntry(file.string(), "result01.xml", results));
        }
        CKorvaneDoc back(&prompts);
        ASSERT_TRUE(back.OpenDocumentFile(QPath(file))) << prompts.messages.join("|").toStdString();
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
        EXPECT_EQ(back.m_slide.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(back.m_slide.m_soilPolygon.m_polygons.size(), regions);
        EXPECT_EQ(CriticalFs(back), fs);
        const fs::path again = dir / "again.kvan";
        back.SetModifiedFlag(true);
        ASSERT_TRUE(back.OnSaveDocument(QPath(again)));
        std::string dataAgain, resultsAgain;
        ASSERT_TRUE(xfio::ReadFileEntry(again.string(), "data.xml", dataAgain));
        ASSERT_TRUE(xfio::ReadFileEntry(again.string(), "result01.xml", resultsAgain));
        EXPECT_EQ(Without(dataAgain, "saveTime"), Without(data, "saveTime"));
        EXPECT_EQ(resultsAgain, results);
    }
}
