// korvane-calc on sample sections changed the way damaged or hand-edited documents are: every run
// that cannot give a result says why in a ">>" line and exits 1, never 0; a factor of safety
// below 0 is never printed as a result; search numbers beyond the search dialog's limits are
// taken at the limit with a notice; a search too large to list is announced and fails with a line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/TempFolder.h"
#include "tests/examples/ExampleSections.h"

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs korvane-calc on `file` with the options and collects what it prints.
Result RunCalc(const std::string& file, const std::vector<std::string>& options = {}) {
    const TempFolder io("korvane-calc-odd");
    std::string command = "'" + std::string(KORVANE_CALC) + "' '" + file + "'";
    for (const std::string& a : options) command += " '" + a + "'";
    command += " >'" + (io / "out").string() + "' 2>'" + (io / "err").string() + "'";
    Result r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll((io / "out").string());
    r.err = ReadAll((io / "err").string());
    return r;
}

// `text` with its one occurrence of `from` replaced; a fixture that no longer matches fails.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "not unique: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A sample's entry text, changed, as a file of its own in `dir`.
std::string Mutated(const TempFolder& dir, const std::string& example, const std::string& name,
                    const std::function<std::string(std::string)>& change) {
    const std::string path = (dir / (name + ".xml")).string();
    std::ofstream(path, std::ios::binary) << change(ReadAll(example_sections::ExampleXmlPath(example)));
    return path;
}

// The output up to the trials line: the run's own lines and the critical surface, without the
// elapsed time.
std::string RunPart(const std::string& out) { return out.substr(0, out.find("circles evaluated: ")); }

}  // namespace

// The weak-layer sample's polyline turned against the section's sliding direction (the section
// said to slide toward -x while its slope and polyline fall toward +x), which the
// transfer-coefficient solver would answer with a factor below 0: the input check refuses it. It
// prints no negative factor and no critical surface, and exits 1.
TEST(KorvaneCalcOddInput, PolylinesWithoutAFactorOfSafetyFailWithTheirLines) {
    const TempFolder dir;
    struct Case {
        const char* name;
        std::function<std::string(std::string)> change;
        std::string out;  // the run's lines
    };
    const Case cases[] = {
        {"against the sliding direction",
         [](std::string t) { return Replaced(t, "<Direction>1</Direction>", "<Direction>0</Direction>"); },
         ">>错误：折线滑面与边坡滑动方向相反（上坡一端低于下坡一端）\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunCalc(Mutated(dir, "weak_layer_polyline", "polyline", c.change));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(0, r.out.find("trials evaluated: ")), c.out);
        EXPECT_EQ(r.out.find("Fs=-"), std::string::npos);
        EXPECT_EQ(r.out.find("critical"), std::string::npos);
    }
}

// The x of two of the sample's stored slip-surface points swapped: a surface that zigzags, which
// no road of the program makes and whose slices once gave the solver a factor below 0 (a failed
// run). Read, it is straightened as the paste straightens a polyline, with the line that says
// so, and runs as the sample: the same lines, factor and critical surface.
TEST(KorvaneCalcOddInput, APolylineWithTwoPointsSwappedIsStraightenedOnReading) {
    const TempFolder dir;
    const std::string swapped = Mutated(dir, "weak_layer_polyline", "swapped", [](std::string t) {
        t = Replaced(t, "<Point id=\"-1\" x=\"112.000000\" y=\"122.000000\"/>", "<Point id=\"-1\" x=\"@\" y=\"122.000000\"/>");
        t = Replaced(t, "<Point id=\"-1\" x=\"120.571429\" y=\"110.257143\"/>",
                     "<Point id=\"-1\" x=\"112.000000\" y=\"110.257143\"/>");
        return Replaced(t, "x=\"@\"", "x=\"120.571429\"");
    });
    const Result r = RunCalc(swapped);
    const Result sample = RunCalc(example_sections::ExampleXmlPath("weak_layer_polyline"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "korvane-calc: " + swapped + ": >>注意：文档中的滑面线段存在不合理的“Z”型线，已被修正\n");
    const auto lines = [](const std::string& out) {  // without the run's time
        std::string kept;
        for (size_t at = 0; at < out.size();) {
            const size_t end = out.find('\n', at);
            const std::string line = out.substr(at, end - at);
            if (line.find("耗时") == std::string::npos && line.rfind("elapsed", 0) != 0) kept += line + "\n";
            at = end == std::string::npos ? out.size() : end + 1;
        }
        return kept;
    };
    EXPECT_EQ(lines(r.out), lines(sample.out));
    EXPECT_NE(r.out.find("critical surface: polyline of 22 points"), std::string::npos) << r.out;
}

// Runs that could not start used to end with no line at all (exit 1 and only the counts): a water
// table whose points run backwards (read whole from the document, it would have been closed the
// wrong way round and the water lost), and soil regions that the polygon model cannot build
// (every region's ring one repeated point). Each now says why.
TEST(KorvaneCalcOddInput, RefusedRunsSayWhy) {
    const TempFolder dir;
    struct Case {
        const char* name;
        std::function<std::string(std::string)> change;
        const char* line;
    };
    const Case cases[] = {
        {"water table backwards",
         [](std::string t) {
             return Replaced(t,
                             "\t\t\t<Point id=\"1\" x=\"100.000000\" y=\"116.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"130.000000\" y=\"112.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"140.000000\" y=\"110.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"145.000000\" y=\"109.000000\"/>\n"
                             "\t\t\t<Point id=\"-1\" x=\"170.000000\" y=\"109.000000\"/>\n",
                             "\t\t\t<Point id=\"-1\" x=\"170.000000\" y=\"109.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"145.000000\" y=\"109.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"140.000000\" y=\"110.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"130.000000\" y=\"112.000000\"/>\n"
                             "\t\t\t<Point id=\"1\" x=\"100.000000\" y=\"116.000000\"/>\n");
         },
         ">>错误：水位线的点未按X坐标从小到大排列\n"},
        {"soil regions of one point",
         [](std::string t) {
             t = Replaced(t, "<PointId>8 9 0 1 8</PointId>", "<PointId>1 1 1 1</PointId>");
             t = Replaced(t, "<PointId>5 6 7 8 1 2 5</PointId>", "<PointId>1 1 1 1</PointId>");
             return Replaced(t, "<PointId>3 4 5 2 3</PointId>", "<PointId>1 1 1 1</PointId>");
         },
         ">>错误：计算失败\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunCalc(Mutated(dir, "three_layer_water", "refused", c.change));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, std::string(c.line) + "trials evaluated: 0\ncircles evaluated: 0\n" +
                             r.out.substr(r.out.find("elapsed: ")));
    }
}

// A grid of 99,999 x 8 or 8 x 100,000 centres, numbers a document can hold and the search dialog
// cannot, is taken as 300 x 8 (or 8 x 300) with a notice on standard error: the run is the very
// run of a document that says 300, not one of many minutes.
TEST(KorvaneCalcOddInput, GridBeyondTheDialogsLimitsIsTakenAtTheLimit) {
    const TempFolder dir;
    const std::string grid = "numX=\"8\" numY=\"8\"";
    struct Case {
        const char* name;
        const char* stored;
        const char* taken;
        const char* notice;
    };
    const Case cases[] = {
        {"99999 x 8", "numX=\"99999\" numY=\"8\"", "numX=\"300\" numY=\"8\"",
         ">>注意：文档中的X向均分数=99999超出1-300，已按300计算"},
        {"8 x 100000", "numX=\"8\" numY=\"100000\"", "numX=\"8\" numY=\"300\"",
         ">>注意：文档中的Y向均分数=100000超出1-300，已按300计算"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = Mutated(dir, "homogeneous_slope", "stored",
                                           [&](std::string t) { return Replaced(t, grid, c.stored); });
        const std::string taken = Mutated(dir, "homogeneous_slope", "taken",
                                          [&](std::string t) { return Replaced(t, grid, c.taken); });
        const Result r = RunCalc(stored);
        const Result expected = RunCalc(taken);
        ASSERT_EQ(expected.status, 0) << expected.err;
        EXPECT_EQ(expected.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "korvane-calc: " + stored + ": " + c.notice + "\n");
        EXPECT_NE(r.out.find("trials evaluated: 2709\n"), std::string::npos) << r.out;  // 301 x 9
        // The same lines but for the times they print.
        const auto withoutTimes = [](std::string out) {
            const size_t at = out.find("。耗时");
            if (at != std::string::npos) out.erase(at, out.find('\n', at) - at);
            return RunPart(out);
        };
        EXPECT_EQ(withoutTimes(r.out), withoutTimes(expected.out));
    }
}

// An automatic search over 70,000 points of a document: 2,449,965,000 pairs, more than a trial
// list can hold. The runner announces the count before the search and the run fails with a line
// that gives it.
TEST(KorvaneCalcOddInput, EnormousSearchIsAnnouncedAndAListThatCannotBeMadeFails) {
    const TempFolder dir;
    std::string points = "<DivisionSet num=\"70000\">\n";
    for (int i = 0; i < 70000; ++i)
        points += "<Point id=\"" + std::to_string(i) + "\" x=\"" + std::to_string(100.0 + i * 0.001) +
                  "\" y=\"110.000000\"/>\n";
    points += "</DivisionSet>";
    const std::string file = Mutated(dir, "homogeneous_slope", "automatic", [&](std::string t) {
        t = Replaced(t, "<GetSurface>1</GetSurface>", "<GetSurface>3</GetSurface>");
        return Replaced(t, "<DivisionSet num=\"0\"/>", points);
    });
    const Result r = RunCalc(file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(RunPart(r.out),
              "trials to evaluate: 2449965000\n"
              ">>错误：试算滑面太多（2449965000个），内存不足，计算失败！\n"
              "trials evaluated: 0\n");
    // Below a million trials there is nothing to announce.
    EXPECT_EQ(RunCalc(example_sections::ExamplePath("homogeneous_slope")).out.find("trials to evaluate"),
              std::string::npos);
}

// A stored code outside its set used to run: direction 2 on the polyline sample passed the input
// check and ended ">>错误：计算失败" with no reason, and on a circular sample it calculated as
// direction 0. The runner now refuses such a section as the desktop program does, naming the
// field and the value, before any run line.
TEST(KorvaneCalcOddInput, CodesOutsideTheirSetsAreRefusedWithTheirLine) {
    const TempFolder dir;
    struct Case {
        const char* name;
        const char* example;
        const char* from;
        const char* to;
        const char* reason;
    };
    const Case cases[] = {
        {"polyline, direction 2", "weak_layer_polyline", "<Direction>1</Direction>", "<Direction>2</Direction>",
         "the sliding direction \"2\" is not one of 0, 1"},
        {"circle, direction 2", "homogeneous_slope", "<Direction>0</Direction>", "<Direction>2</Direction>",
         "the sliding direction \"2\" is not one of 0, 1"},
        {"circle, seismic intensity 5", "homogeneous_slope", "seismic=\"0\"", "seismic=\"5\"",
         "the seismic intensity \"5\" is not one of 0, 10, 15, 20, 25, 30"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Mutated(dir, c.example, "code" + std::to_string(++n),
                                         [&c](std::string t) { return Replaced(t, c.from, c.to); });
        const Result r = RunCalc(path);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.reason + "\n");
    }
}

// The sample's one soil region listed two and three times used to run, each copy weighing the soil
// again (Fs 0.907 and 0.804 for 1.180), as did a second region lying in the first. The runner
// refuses such sections as the desktop program does, naming the two regions, before any run line.
TEST(KorvaneCalcOddInput, OverlappingSoilRegionsAreRefusedWithTheirLine) {
    const TempFolder dir;
    const std::string region = "\t\t<SoilPolygon id=\"0\" idSoil=\"0\" num=\"7\" numInner=\"0\">\n"
                               "\t\t\t<PointId>1 2 3 4 5 0 1</PointId>\n"
                               "\t\t</SoilPolygon>\n";
    const auto copy = [&region](int id) {
        return Replaced(region, "id=\"0\"", "id=\"" + std::to_string(id) + "\"");
    };
    struct Case {
        const char* name;
        std::function<std::string(std::string)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"listed twice",
         [&](std::string t) {
             t = Replaced(t, "<SoilPolygons num=\"1\">", "<SoilPolygons num=\"2\">");
             return Replaced(t, region, region + copy(1));
         },
         "damaged section: soil regions 0 and 1 overlap"},
        {"listed three times",
         [&](std::string t) {
             t = Replaced(t, "<SoilPolygons num=\"1\">", "<SoilPolygons num=\"3\">");
             return Replaced(t, region, region + copy(1) + copy(2));
         },
         "damaged section: soil regions 0 and 1 overlap"},
        // A triangle of the section's own points 1 (100, 102), 2 (165, 102) and 3 (165, 120).
        {"a region inside the other",
         [&](std::string t) {
             t = Replaced(t, "<SoilPolygons num=\"1\">", "<SoilPolygons num=\"2\">");
             return Replaced(t, region,
                             region + "\t\t<SoilPolygon id=\"1\" idSoil=\"0\" num=\"4\" numInner=\"0\">\n"
                                      "\t\t\t<PointId>1 2 3 1</PointId>\n\t\t</SoilPolygon>\n");
         },
         "damaged section: soil regions 0 and 1 overlap"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Mutated(dir, "homogeneous_slope", "regions" + std::to_string(++n), c.change);
        const Result r = RunCalc(path);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.reason + "\n");
    }
}
