// A document whose soil regions are a thousand copies of one outline, opened through the
// document's own road in a child process bounded in address space and time.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/CKorvaneDoc.h"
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

}  // namespace region_overlap_doc_test

using namespace region_overlap_doc_test;

// A thousand copies of a 1,000-point outline (a million ids, 5 MB of text): refused on opening,
// the region and its first copy named, in far less than the two seconds the full slice bomb (five
// times as many ids) may take, within 512 MB beyond what the process holds. A check of the regions
// in pairs would compare half a million pairs of thousand-point polygons.
TEST(RegionOverlapDoc, AThousandCopiesOfARegionAreRefusedQuickly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        const fs::path file = dir / "copies.kvan";
        WriteContainer(file, {{"data.xml", ManyCopies(1000, 1000)}});
        RunBounded(AddressSpaceNow() + (rlim_t(512) << 20), 60, [&] {
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(doc.OpenDocumentFile(QPath(file)));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(seconds, 10.0);  // 2 s for five times the ids, with room for a busy machine
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_EQ(prompts.messages[0],
                      QStringLiteral("打开文档失败。\n") + QPath(file) + QStringLiteral("\n文档已损坏：地层分区0与地层分区1重叠"));
            std::error_code ec;
            fs::remove_all(dir.Path(), ec);  // the child ends by _exit, which runs no destructor
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}
