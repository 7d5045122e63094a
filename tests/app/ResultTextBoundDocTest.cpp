// Documents built to cost far more than their text, opened as the window opens them, each in a
// child process bounded in address space and time: a slice list of empty entries that its
// section allows, a stored slip surface doubling back across a soil line of many teeth, a
// water table running back and forth that the run refuses. Each is refused, or read as the
// program would have written it, in the memory its text takes; complete slices written as short
// as a slice can be are read whole.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/CResultData.h"
#include "analysis/ResultXml.h"
#include "app/CKorvaneDoc.h"
#include "model/CMySlide.h"
#include "model/CPntStr.h"
#include "model/CSurfaceData.h"
#include "model/KorvaneCodes.h"
#include "platform/XmlNesting.h"
#include "platform/ParallelFor.h"
#include "platform/Text.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"
#include "xfio/xfio.h"

// A named namespace: the other document tests' helpers of the same names (Calculate, Example)
// would clash with these in a unity batch.
namespace result_text_bound_doc_test {

namespace fs = std::filesystem;

constexpr rlim_t kMiB = rlim_t(1) << 20;

fs::path Example(const char* name) { return fs::path(KORVANE_EXAMPLES_DIR) / (std::string(name) + ".kvan"); }

std::string Entry(const fs::path& file, const char* name) {
    std::string text;
    EXPECT_TRUE(xfio::ReadFileEntry(file.string(), name, text)) << name;
    return text;
}

// A calculated document's two entries, as the program saved them.
struct Saved {
    std::string data, results;
};

Saved SaveOf(CKorvaneDoc& doc, RecordingPrompts& prompts, const fs::path& file) {
    EXPECT_TRUE(doc.OnSaveDocument(QPath(file)));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
    return {Entry(file, "data.xml"), Entry(file, "result01.xml")};
}

// `text` with the contents of its list `name` replaced: the program's layout around it kept.
std::string WithListContents(const std::string& text, const std::string& name, const std::string& contents) {
    const size_t open = text.find("<" + name + " num=\"");
    EXPECT_NE(open, std::string::npos) << name;
    if (open == std::string::npos) return text;
    const size_t startEnd = text.find('>', open);
    const bool empty = text[startEnd - 1] == '/';
    const size_t close = empty ? startEnd + 1 : text.find("</" + name + ">", startEnd) + name.size() + 3;
    return text.substr(0, open) + "<" + name + " num=\"0\">" + contents + "</" + name + ">" + text.substr(close);
}

// `n` copies of `piece`.
std::string Times(const std::string& piece, std::size_t n) {
    std::string s;
    s.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += piece;
    return s;
}

// weak_layer_polyline with `soilLines` pasted (entered coordinates), calculated as the calculate
// command runs it and saved as `file`: its two entries, its slip surface, its slices and the
// regions the paste left.
struct Calculated {
    Saved run;
    Line surface;
    std::size_t slices = 0, regions = 0;
};
Calculated CalculatedWithSoilLines(const std::vector<Line>& soilLines, const fs::path& file) {
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    Calculated c;
    EXPECT_TRUE(doc.OpenDocumentFile(QPath(Example("weak_layer_polyline"))));
    MessageList msgs;
    doc.m_slide.ImportPolyline(CAD_PASTE_SOIL, soilLines, msgs);
    c.regions = doc.m_slide.m_soilPolygon.m_polygons.size();
    CalculateSerially(doc.m_slide);
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
    c.surface = doc.m_slide.m_surface.SurfacePoint;
    c.slices = doc.m_slide.m_result.slices.size();
    c.run = SaveOf(doc, prompts, file);
    return c;
}

// `data` with its stored slip surface's points replaced by `surface` (data coordinates), written
// as the program writes them.
std::string WithStoredSurface(const std::string& data, const Line& surface) {
    const size_t open = data.find("<SurfacePoint num=\"");
    EXPECT_NE(open, std::string::npos);
    if (open == std::string::npos) return data;
    const size_t from = data.find('\n', open) + 1;
    const size_t to = data.rfind('\n', data.find("</SurfacePoint>", from)) + 1;
    std::string points;
    for (const CPntStr& p : surface)
        points += Utf8FromWide(Format(L"\t\t\t\t<Point id=\"-1\" x=\"%f\" y=\"%f\"/>\n", p.x, p.y));
    return data.substr(0, open) + "<SurfacePoint num=\"" + std::to_string(surface.size()) + "\">\n" + points +
           data.substr(to);
}

// Opens `file` as a new document; expects it opened as the section alone, not calculated, with the
// lines that say its results were refused and why (after `readLines`, what reading the section
// said).
std::unique_ptr<CKorvaneDoc> ExpectOpenedWithoutResults(const fs::path& file, RecordingPrompts& prompts,
                                                        const std::wstring& why, MessageList readLines = {}) {
    auto doc = std::make_unique<CKorvaneDoc>(&prompts);
    EXPECT_TRUE(doc->OpenDocumentFile(QPath(file)));
    const CMySlide& s = doc->m_slide;
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_TRUE(s.m_result.slices.empty());
    EXPECT_TRUE(s.m_result.sliceLines.empty());
    MessageList lines{CMySlide::kWelcomeLine};
    lines.insert(lines.end(), readLines.begin(), readLines.end());
    lines.push_back(CKorvaneDoc::kResultsUnreadLine);
    lines.push_back(CKorvaneDoc::kResultsRefusedLine + why);
    EXPECT_EQ(s.m_messages.Copy(), lines);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
    return doc;
}

const std::string kShortestSlice =
    "<Slice id=\"0\"><Base w=\"0\" b=\"0\" dl=\"0\" c=\"0\" fi=\"0\" alf=\"0\" dalf=\"0\" psi=\"0\" m=\"0\"/><Force U=\"0\" "
    "dT=\"0\" dR=\"0\" T=\"0\" R=\"0\" dF=\"0\" dP=\"0\" dFs=\"0\"/><Seismic Qv=\"0\" Qh=\"0\" MQhc=\"0\" LQhc=\"0\" "
    "MQhn=\"0\" LQhn=\"0\"/><Load Pv=\"0\" Ph=\"0\" MPhc=\"0\" LPhc=\"0\" MPhn=\"0\" LPhn=\"0\"/><Anchor AFv=\"0\" "
    "AFh=\"0\" AFnr=\"0\" AFtr=\"0\" AMnc=\"0\" AMnn=\"0\"/></Slice>";

// ---- slices the section allows -----------------------------------------------------------------

// homogeneous_slope with five soil lines pasted across its body, each of 2,000 points zigzagging
// 0.2 m about its height: six regions whose outlines share some 19,000 points, so that a circle's
// slices may be some 38,000. Its "data.xml" as saved, made calculated, and the results of the
// sample's own grid search.
Saved ManyPointRegions(const fs::path& folder) {
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    EXPECT_TRUE(doc.OpenDocumentFile(QPath(Example("homogeneous_slope"))));
    CalculateSerially(doc.m_slide);
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
    const Saved run = SaveOf(doc, prompts, folder / "run.kvan");
    std::vector<Line> lines;
    for (int k = 0; k < 5; ++k) {
        Line& line = lines.emplace_back();
        for (int i = 0; i < 2000; ++i) line.emplace_back(-1 + 67.0 * i / 1999, 3.0 + 1.5 * k + (i % 2 ? 0.2 : -0.2));
    }
    MessageList msgs;
    doc.m_slide.ImportPolyline(CAD_PASTE_SOIL, lines, msgs);
    EXPECT_EQ(doc.m_slide.m_soilPolygon.m_polygons.size(), 6u);
    EXPECT_GT(doc.m_slide.MostSliceBoundaries(), 35'000u);
    doc.SetModifiedFlag(true);
    Saved section = SaveOf(doc, prompts, folder / "section.kvan");
    // The header of the calculated document: the pasted section as calculated.
    const auto header = [](const std::string& text) {
        const size_t at = text.find("<Status ");
        return std::pair{at, text.find("/>", at) + 2 - at};
    };
    const auto [from, length] = header(run.data);
    const auto [at, old] = header(section.data);
    section.data.replace(at, old, run.data.substr(from, length));
    section.results = run.results;
    return section;
}

// On a section that allows some 38,000 slices: 30,000 written whole but as short as a slice can
// be (10 MB) are read, every one; 35,000 "<Slice/>", which no version writes (280 KB, 10 MB once
// read), are refused by their text, with its line.
TEST(ResultTextBoundDoc, SlicesAreHeldToTheirText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        const Saved section = ManyPointRegions(dir.Path());
        struct Case {
            const char* name;
            std::string slices;
            std::size_t count;
            std::wstring why;  // empty: read
        };
        const Case cases[] = {
            {"complete slices at their shortest", Times(kShortestSlice, 30'000), 30'000, L""},
            {"empty slices", Times("<Slice/>", 35'000), 35'000,
             L"滑面条块35000个，而其文本只有280000字节，每个条块至少332字节"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path file = dir / "slices.kvan";
            WriteContainer(file, {{"data.xml", section.data},
                                  {"result01.xml", WithListContents(section.results, "SliceList", c.slices)}});
            RecordingPrompts prompts;
            if (!c.why.empty()) {
                ExpectOpenedWithoutResults(file, prompts, c.why);
                continue;
            }
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(file)));
            EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
            EXPECT_EQ(doc.m_slide.m_result.slices.size(), c.count);
            EXPECT_EQ(doc.m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
        }
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + 256 * kMiB, 60, road), ::testing::ExitedWithCode(0), "");
}

// homogeneous_slope calculated and saved, then given a hundred soil regions that all list the
// same 10,000 points, which raise its slice bound to two million, and two million "<Slice/>"
// (16 MB of text, 576 MB once read). A reader that trusts the bound runs out of memory; the
// document is refused as a section whose regions overlap, or opens without its results, refused
// by their text, within a bound of 128 MB beyond what the process holds.
TEST(ResultTextBoundDoc, EmptySlicesOfRegionsListedOverAndOverAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        constexpr int kPoints = 10'000, kRegions = 100;
        constexpr std::size_t kSlices = 2'000'000;
        fs::path file = dir / "regions.kvan";
        {
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(Example("homogeneous_slope"))));
            CalculateSerially(doc.m_slide);
            const Saved run = SaveOf(doc, prompts, dir / "run.kvan");
            // The points on a circle of 3 m inside the slope, keys 100 on.
            std::string points, ids;
            for (int k = 0; k < kPoints; ++k) {
                const double a = 2 * 3.1415926535 * k / kPoints;
                points += Utf8FromWide(Format(L"\t\t<Point key=\"%d\" i=\"-1\" x=\"%f\" y=\"%f\"/>\n", 100 + k,
                                              130 + 3 * std::cos(a), 108 + 3 * std::sin(a)));
                ids += std::to_string(100 + k) + " ";
            }
            ids += "100";
            std::string regions;
            for (int r = 0; r < kRegions; ++r)
                regions += "\t\t<SoilPolygon id=\"" + std::to_string(1 + r) + "\" idSoil=\"0\" num=\"" +
                           std::to_string(kPoints + 1) + "\" numInner=\"0\">\n\t\t\t<PointId>" + ids +
                           "</PointId>\n\t\t</SoilPolygon>\n";
            std::string data = Replaced(run.data, "<SoilPolygonPnt num=\"6\">", "<SoilPolygonPnt num=\"10006\">");
            data = Replaced(data, "\t</SoilPolygonPnt>", points + "\t</SoilPolygonPnt>");
            data = Replaced(data, "<SoilPolygons num=\"1\">", "<SoilPolygons num=\"101\">");
            data = Replaced(data, "\t</SoilPolygons>", regions + "\t</SoilPolygons>");
            WriteContainer(file, {{"data.xml", data},
                                  {"result01.xml", WithListContents(run.results, "SliceList", Times("<Slice/>", kSlices))}});
        }
        RunProcessorBounded(AddressSpaceNow() + 128 * kMiB, 30, [&] {
            const RemovedAtEnd removed{dir.Path()};
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            if (!doc.OpenDocumentFile(QPath(file))) {
                EXPECT_EQ(prompts.messages.size(), 1) << prompts.messages.join("|").toStdString();
                return;
            }
            EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_NONE);
            EXPECT_TRUE(doc.m_slide.m_result.slices.empty());
            EXPECT_EQ(doc.m_slide.m_messages.Copy(),
                      (MessageList{CMySlide::kWelcomeLine, CKorvaneDoc::kResultsUnreadLine,
                                   CKorvaneDoc::kResultsRefusedLine +
                                       std::wstring(L"滑面条块2000000个，而其文本只有16000000字节，每个条块至少332字节")}));
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// ---- a slip surface that doubles back ----------------------------------------------------------

// weak_layer_polyline with a soil line pasted through its weak layer, whose 1,000 teeth, 1 mm
// above and 4 cm below the slip surface's flat stretch (y 8.3), span 40 cm of it; calculated and
// saved. Its stored slip surface is then made to double back 10,000 times inside those 40 cm:
// every stroke crosses every tooth, ten million crossings, which the slice bound once listed
// (320 MB and more) before a result was read. No road of the program makes such a surface: the
// open straightens it as the paste does, and says so; the program's own results then open as
// they were calculated, and ten thousand "<Slice/>" are refused by the straightened section's
// bound. Each open within 128 MB beyond what the process holds.
TEST(ResultTextBoundDoc, AStoredSlipSurfaceDoublingBackIsStraightened) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        constexpr double kX0 = 30.0, kWidth = 0.4, kY0 = 8.3;  // entered; the data origin is (-100, -100)
        constexpr int kTeeth = 1000, kStrokes = 10'000;
        Line teeth{CPntStr(0, kY0 - 0.02), CPntStr(kX0 - 0.1, kY0 - 0.02)};
        for (int j = 0; j < kTeeth; ++j)
            teeth.emplace_back(kX0 + kWidth * (j + 0.5) / kTeeth, j % 2 ? kY0 - 0.04 : kY0 + 0.001);
        teeth.emplace_back(kX0 + kWidth + 0.1, kY0 - 0.02);
        teeth.emplace_back(80, kY0 - 0.02);
        const Calculated calculated = CalculatedWithSoilLines({teeth}, dir / "run.kvan");
        ASSERT_EQ(calculated.regions, 4u);
        Line zigzag;
        for (const CPntStr& p : calculated.surface) {
            zigzag.push_back(p);
            if (p.x != 100 + kX0 - 2) continue;
            for (int k = 0; k < kStrokes; ++k)
                zigzag.emplace_back(100 + kX0 + (k % 2 ? kWidth : 0.0), 100 + kY0 - 0.03 * k / kStrokes);
        }
        const std::string data = WithStoredSurface(calculated.run.data, zigzag);
        const fs::path own = dir / "own results.kvan", empty = dir / "empty slices.kvan";
        WriteContainer(own, {{"data.xml", data}, {"result01.xml", calculated.run.results}});
        WriteContainer(empty, {{"data.xml", data},
                               {"result01.xml", WithListContents(calculated.run.results, "SliceList", Times("<Slice/>", 10'000))}});

        RunProcessorBounded(AddressSpaceNow() + 128 * kMiB, 30, [&] {
            const RemovedAtEnd removed{dir.Path()};
            {
                RecordingPrompts prompts;
                CKorvaneDoc doc(&prompts);
                ASSERT_TRUE(doc.OpenDocumentFile(QPath(own)));
                const CMySlide& s = doc.m_slide;
                EXPECT_EQ(s.m_messages.Copy(), (MessageList{CMySlide::kWelcomeLine, CSurfaceData::kStoredZShapeLine}));
                ASSERT_EQ(s.m_surface.SurfacePoint.size(), calculated.surface.size());
                for (size_t i = 0; i < calculated.surface.size(); ++i) {
                    EXPECT_NEAR(s.m_surface.SurfacePoint[i].x, calculated.surface[i].x, 5e-7);  // six decimals
                    EXPECT_NEAR(s.m_surface.SurfacePoint[i].y, calculated.surface[i].y, 5e-7);
                }
                EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
                EXPECT_EQ(s.m_result.slices.size(), calculated.slices);
                EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
            }
            RecordingPrompts prompts;
            CKorvaneDoc section(&prompts);
            ASSERT_TRUE(section.OpenDocumentFile(QPath(own)));
            const std::uint64_t bound = section.m_slide.MostSliceBoundaries();
            EXPECT_LT(bound, 5000u);  // the surface's points and twice the thousand-odd teeth it crosses
            ExpectOpenedWithoutResults(empty, prompts,
                                       Format(L"滑面条块10000个，多于本剖面的滑面可分的%llu个",
                                              static_cast<unsigned long long>(bound)),
                                       {CSurfaceData::kStoredZShapeLine});
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// weak_layer_polyline with twenty soil lines pasted below its weak layer, each running 999 times
// across x 30 to 30.4 (entered) 0.2 mm above the last: 19,980 runs, one above another over 4 m;
// calculated and saved. Its stored slip surface then gets 60,000 vertical strokes across them
// within those 40 cm, x never running back (nothing to straighten): 1.2 billion crossings, which
// the slice bound once counted whole before the results were read (a minute and more), and again
// at every save. The bound is now counted only as far as the results' own text reaches: the document opens
// with its results as the program wrote them, and saves them again, within seconds.
TEST(ResultTextBoundDoc, AStoredSlipSurfaceAcrossAFineCombCostsWhatItsResultsNeed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        constexpr double kX0 = 30.0, kWidth = 0.4, kTop = 8.2, kHeight = 4.0;  // entered
        constexpr int kLines = 20, kRuns = 999, kStrokes = 60'000;
        std::vector<Line> lines;
        const double step = kHeight / (kLines * kRuns);
        for (int i = 0; i < kLines; ++i) {
            const double top = kTop - i * kRuns * step;
            Line& line = lines.emplace_back(Line{CPntStr(0, top)});
            for (int j = 0; j < kRuns; ++j) {
                line.emplace_back(j % 2 ? kX0 + kWidth : kX0, top - j * step);
                line.emplace_back(j % 2 ? kX0 : kX0 + kWidth, top - j * step);
            }
            line.emplace_back(80, line.back().y);
        }
        const Calculated calculated = CalculatedWithSoilLines(lines, dir / "run.kvan");
        ASSERT_GT(calculated.regions, size_t{kLines});
        // After the surface's point at x 130 (data).
        Line surface;
        for (const CPntStr& p : calculated.surface) {
            surface.push_back(p);
            if (p.x != 100 + kX0) continue;
            for (int k = 0; k < kStrokes; ++k) {
                const double x = 100 + kX0 + kWidth * (k + 0.5) / kStrokes, up = 100 + kTop + 0.1, down = up - 4.2;
                surface.emplace_back(x, k % 2 ? down : up);
                surface.emplace_back(x, k % 2 ? up : down);
            }
        }
        ASSERT_EQ(surface.size(), calculated.surface.size() + 2 * kStrokes);
        const std::string data = WithStoredSurface(calculated.run.data, surface);
        const fs::path own = dir / "own results.kvan";
        WriteContainer(own, {{"data.xml", data}, {"result01.xml", calculated.run.results}});

        RunProcessorBounded(AddressSpaceNow() + 256 * kMiB, 30, [&] {
            const RemovedAtEnd removed{dir.Path()};
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(own)));
            const CMySlide& s = doc.m_slide;
            EXPECT_EQ(s.m_surface.SurfacePoint.size(), surface.size());
            EXPECT_EQ(s.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
            EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
            EXPECT_EQ(s.m_result.slices.size(), calculated.slices);
            const Saved again = SaveOf(doc, prompts, dir / "saved again.kvan");
            EXPECT_EQ(again.results, calculated.run.results);
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// `text` with the list `name` (its "num" and its entries) given `more` entries at its end.
std::string WithMoreEntries(const std::string& text, const std::string& name, std::size_t more,
                            const std::string& entries) {
    const std::string open = "<" + name + " num=\"";
    const size_t at = text.find(open);
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) return text;
    const size_t numberEnd = text.find('"', at + open.size());
    const std::size_t num = std::stoul(text.substr(at + open.size(), numberEnd - at - open.size()));
    const size_t close = text.find("</" + name + ">", numberEnd);
    return text.substr(0, at) + open + std::to_string(num + more) + text.substr(numberEnd, close - numberEnd) +
           entries + text.substr(close);
}

// weak_layer_polyline calculated and saved, then given 55,000 more points along the flat part of
// its stored slip surface (x never running back, nothing moved) and 60,000 small triangles as soil
// regions under the section, a strip of them apart from every other region, with a comment of
// 10 MB in its results' slice list, so that the reading counts the surface's crossings far. The
// slice bound once counted them region by region, sorting the surface's 55,000 segment boxes
// again for each of the 60,000: a minute or more to open. Counted against all outlines at once,
// the document opens as calculated, with its results as the program wrote them, within seconds.
TEST(ResultTextBoundDoc, AStoredSlipSurfaceOverManySmallRegionsIsCountedOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        constexpr int kVertices = 55'000, kTriangles = 60'000;
        const Calculated calculated = CalculatedWithSoilLines({}, dir / "run.kvan");
        // Between the two points of the surface's flat stretch at x 124 and 126 (data).
        Line surface;
        for (size_t i = 0; i < calculated.surface.size(); ++i) {
            const CPntStr& p = calculated.surface[i];
            surface.push_back(p);
            if (i + 1 == calculated.surface.size() || p.x != 124.0 || calculated.surface[i + 1].y != p.y) continue;
            const double next = calculated.surface[i + 1].x;
            for (int k = 1; k <= kVertices; ++k) surface.emplace_back(p.x + (next - p.x) * k / (kVertices + 1), p.y);
        }
        ASSERT_EQ(surface.size(), calculated.surface.size() + kVertices);
        std::string data = WithStoredSurface(calculated.run.data, surface);
        // The strip: points 200000 on, alternately at y 50 and 51, each triangle two of them and
        // the next.
        std::string points, regions;
        for (int i = 0; i < kTriangles + 2; ++i)
            points += Utf8FromWide(Format(L"<Point key=\"%d\" x=\"%f\" y=\"%d\"/>", 200'000 + i, 100 + i * 1e-3, 50 + i % 2));
        const size_t before = calculated.regions;
        for (int t = 0; t < kTriangles; ++t) {
            const int a = 200'000 + t;
            regions += "<SoilPolygon id=\"" + std::to_string(before + size_t(t)) + "\" idSoil=\"0\"><PointId>" +
                       std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + 2) + " " +
                       std::to_string(a) + "</PointId></SoilPolygon>";
        }
        data = WithMoreEntries(data, "SoilPolygonPnt", kTriangles + 2, points);
        data = WithMoreEntries(data, "SoilPolygons", kTriangles, regions);
        std::string results = calculated.run.results;
        const size_t list = results.find("<SliceList num=\"");
        ASSERT_NE(list, std::string::npos);
        results.insert(results.find('>', list) + 1, "<!--" + std::string(10'000'000, 'x') + "-->");
        const fs::path file = dir / "strip.kvan";
        WriteContainer(file, {{"data.xml", data}, {"result01.xml", results}});

        RunProcessorBounded(AddressSpaceNow() + 768 * kMiB, 30, [&] {
            const RemovedAtEnd removed{dir.Path()};
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(file)));
            const CMySlide& s = doc.m_slide;
            EXPECT_EQ(s.m_surface.SurfacePoint.size(), surface.size());
            EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), before + kTriangles);
            EXPECT_EQ(s.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
            EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
            EXPECT_EQ(s.m_result.slices.size(), calculated.slices);
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// ---- a water table the run refuses -------------------------------------------------------------

// homogeneous_slope calculated and saved, then given a stored water table of 20,000 points running
// back and forth (the paste straightens such a table; the run refuses it), which once raised the
// slice bound by 40,000 and the polygons' with it. Its results made 40,000 "<Slice/>", then every
// list filled as far as that bound went (40,000 slice lines, 240,000 polygons, 1.6 million
// points): both are refused by the section's own bound, which the water table no longer raises,
// before any list is read.
TEST(ResultTextBoundDoc, AWaterTableTheRunRefusesRaisesNoBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        RecordingPrompts prompts;
        CKorvaneDoc doc(&prompts);
        ASSERT_TRUE(doc.OpenDocumentFile(QPath(Example("homogeneous_slope"))));
        CalculateSerially(doc.m_slide);
        const Saved run = SaveOf(doc, prompts, dir / "run.kvan");
        const std::uint64_t dry = doc.m_slide.MostSliceBoundaries();
        ASSERT_EQ(dry, 31u + 2 * 7);  // 30 slices, and two for each of the region's 7 outline points
        std::string water;
        for (int k = 0; k < 20'000; ++k)
            water += Utf8FromWide(Format(L"\t\t\t<Point id=\"1\" x=\"%f\" y=\"%f\"/>\n", 120.0 + (k % 2) * 10,
                                         105 + (k % 7) * 0.5));
        const std::string data =
            Replaced(run.data, "<Points num=\"0\"/>\n\t</Water>", "<Points num=\"20000\">\n" + water + "\t\t</Points>\n\t</Water>");
        std::string filled = WithListContents(run.results, "SliceList", Times("<Slice/>", 40'000));
        const fs::path slices = dir / "slices.kvan", lists = dir / "lists.kvan";
        WriteContainer(slices, {{"data.xml", data}, {"result01.xml", filled}});
        filled = WithListContents(filled, "SliceLine", Times("<Line/>", 40'000));
        filled = WithListContents(filled, "UpWaterPolyList",
                                  Times("<Poly/>", 240'000) + "<Poly key=\"0\">" + Times("<Point/>", 1'600'000) + "</Poly>");
        WriteContainer(lists, {{"data.xml", data}, {"result01.xml", filled}});

        RunProcessorBounded(AddressSpaceNow() + 256 * kMiB, 30, [&] {
            const RemovedAtEnd removed{dir.Path()};
            RecordingPrompts quiet;
            CKorvaneDoc section(&quiet);
            ASSERT_TRUE(section.OpenDocumentFile(QPath(slices)));
            const ResultXmlLimits limits = ResultXmlLimitsFor(section.m_slide, xfio::kMaxEntrySize);
            EXPECT_EQ(limits.boundaries, dry);
            EXPECT_EQ(limits.polygons, kPolygonsPerSlice * dry + kPolygonsPerOutlinePoint * 7);
            // Refused before any list is read: for more nodes, then more bytes, than the dry
            // section's results hold.
            const std::pair<fs::path, std::wstring> refused[] = {
                {slices, Format(L"XML节点过多：%zu个，超过上限%zu个", ScanXml(Entry(slices, "result01.xml")).nodes,
                                limits.nodes)},
                {lists, ResultXmlTooLarge(Entry(lists, "result01.xml").size(), limits)},
            };
            for (const auto& [file, why] : refused) {
                SCOPED_TRACE(file.filename().string());
                const auto opened = ExpectOpenedWithoutResults(file, quiet, why);
                EXPECT_EQ(opened->m_slide.m_water.Points.size(), 20'000u);
            }
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

}  // namespace result_text_bound_doc_test
