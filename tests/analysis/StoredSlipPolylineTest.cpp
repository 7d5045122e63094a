// A polyline slip surface read from a document that runs backwards in x, which no road of the
// program makes: it becomes what the paste makes of it, with a line, and the run takes that.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "model/CMySlide.h"
#include "model/CPlineSurfInfo.h"
#include "model/DocumentFormat.h"
#include "model/SectionReader.h"
#include "platform/Text.h"
#include "tests/model/ModelTestSupport.h"

namespace stored_slip_polyline_test {

std::string ExampleText(const char* name) {
    std::ifstream in(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/" + name + ".xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `text` with the entries of its list `name` (the first of that name) replaced by `entries`.
std::string WithEntries(const std::string& text, const std::string& name, const std::vector<std::string>& entries) {
    const size_t open = text.find("<" + name + " num=\"");
    const size_t from = text.find('\n', open) + 1;
    const size_t to = text.rfind('\n', text.find("</" + name + ">", from)) + 1;
    std::string list = "<" + name + " num=\"" + std::to_string(entries.size()) + "\">\n";
    for (const std::string& e : entries) list += e;
    return text.substr(0, open) + list + text.substr(to);
}

std::string SurfacePointEntry(const CPntStr& p) {
    return Utf8FromWide(Format(L"\t\t\t\t<Point id=\"-1\" x=\"%f\" y=\"%f\"/>\n", p.x, p.y));
}

// A vertex entered at (x, y) as the document writes it, with weak_layer_polyline's strength and its
// data origin (-100, -100).
std::string VertexEntry(int id, double x, double y) {
    return Utf8FromWide(Format(L"\t\t\t\t<Point id=\"%d\" c=\"10.000000\" fi=\"15.000000\" bCustom=\"false\" "
                               L"iOrigin=\"-1\" xOrigin=\"%f\" yOrigin=\"%f\" i=\"-1\" x=\"%f\" y=\"%f\"/>\n",
                               id, x, y, x + 100, y + 100));
}

struct Read {
    SectionReadResult result;
    MessageList lines;
};

Read ReadText(const std::string& text, CMySlide& s) {
    std::istringstream in(text);
    Read r;
    r.result = ReadSectionXml(in, s);
    r.lines = s.m_messages.Copy();
    return r;
}

// The section as a document of this version holds it.
std::string Written(CMySlide& s) {
    ptree tree;
    tree.put(kSectionFileVerPath, kSectionFileVersion);
    s.ReadWriteXml(tree, false);
    return XmlText(tree);
}

double FsOfRun(CMySlide& s) {
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
    EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
    return s.m_result.scanArcs.empty() ? -1.0 : s.m_result.scanArcs.front().Fs;  // a polyline's one trial
}

bool SamePlaces(const Line& a, const Line& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

Line Entered(const CSurfaceData& surface) {
    Line points;
    for (const CPlineSurfInfo& v : surface.SurfaceInfo) points.push_back(v.OriginPoint);
    return points;
}

// weak_layer_polyline, whose slip surface runs along y 8.3 (108.3 relative) from x 22 to 40:
// its fitted points or its vertices made to run backwards, as hand edits and generators do, and
// what reading makes of them. A surface running backwards becomes what the paste makes of its
// vertices (straightened with the paste's 1 mm steps, then fitted to the slope surface), said in
// one line, and the run takes that; a vertical step is no step back and stays as stored.
TEST(StoredSlipPolyline, RunningBackwardsIsMadeWhatThePasteMakes) {
    const std::string sample = ExampleText("weak_layer_polyline");
    CMySlide asStored;
    ASSERT_TRUE(ReadText(sample, asStored).result.Ok());
    const Line stored = asStored.m_surface.SurfacePoint;
    ASSERT_EQ(stored.size(), 22u);
    ASSERT_DOUBLE_EQ(stored[8].x, 122.0);

    // The fitted points doubling back 1,000 times in a box 4 cm square after (122, 108.3).
    std::vector<std::string> zigzag;
    for (size_t i = 0; i < stored.size(); ++i) {
        zigzag.push_back(SurfacePointEntry(stored[i]));
        if (i != 8) continue;
        for (int k = 0; k < 1000; ++k) zigzag.push_back(SurfacePointEntry(CPntStr(130.0 + (k % 2 ? 0.04 : 0.0), 108.3 - k * 0.04 / 1000)));
    }
    std::vector<std::string> oneBack, vertical;
    for (size_t i = 0; i < stored.size(); ++i) {
        oneBack.push_back(SurfacePointEntry(i == 12 ? CPntStr(stored[11].x - 0.001, stored[12].y) : stored[i]));
        vertical.push_back(SurfacePointEntry(stored[i]));
        if (i == 12) vertical.push_back(SurfacePointEntry(CPntStr(stored[12].x, stored[12].y - 0.5)));
    }
    // The entered vertices: the 13th (x 30) moved back behind the 12th (x 28).
    Line vertices = Entered(asStored.m_surface);
    ASSERT_EQ(vertices.size(), 23u);
    vertices[12].x = 27.5;
    std::vector<std::string> vertexEntries;
    for (size_t i = 0; i < vertices.size(); ++i) vertexEntries.push_back(VertexEntry(int(i), vertices[i].x, vertices[i].y));

    // What the paste makes: the stored vertices fitted again; the moved ones pasted.
    CMySlide refitted;
    ASSERT_TRUE(ReadText(sample, refitted).result.Ok());
    refitted.m_surface.ToRelative(SURFACE_POLYLINE, 0, -100, -100);
    refitted.m_surface.FitPolylineToGround(refitted.m_ground.Points);
    CMySlide pasted;
    ASSERT_TRUE(ReadText(sample, pasted).result.Ok());
    MessageList pasteLines;
    pasted.ImportPolyline(CAD_PASTE_PLINE, {vertices}, pasteLines);
    ASSERT_FALSE(pasteLines.empty());
    ASSERT_EQ(pasteLines.front(), L">>注意：导入的滑面线段存在不合理的“Z”型线，已被修正");

    Line withStep = stored;
    withStep.insert(withStep.begin() + 13, CPntStr(stored[12].x, stored[12].y - 0.5));
    struct Case {
        const char* name;
        std::string text;
        const CMySlide* made;  // what the surface becomes; null: kept as stored
        Line kept;
    };
    const Case cases[] = {
        {"as the program wrote it", sample, nullptr, stored},
        {"fitted points doubling back", WithEntries(sample, "SurfacePoint", zigzag), &refitted, {}},
        {"a fitted point a millimetre back", WithEntries(sample, "SurfacePoint", oneBack), &refitted, {}},
        {"a vertical step", WithEntries(sample, "SurfacePoint", vertical), nullptr, withStep},
        {"vertices doubling back", WithEntries(sample, "SurfaceInfo", vertexEntries), &pasted, {}},
    };
    const double sampleFs = FsOfRun(asStored);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        const Read read = ReadText(c.text, s);
        ASSERT_TRUE(read.result.Ok()) << read.result.reason;
        MessageList expected{CMySlide::kWelcomeLine};
        if (c.made) expected.push_back(CSurfaceData::kStoredZShapeLine);
        EXPECT_EQ(read.lines, expected);
        if (!c.made) {
            const Line& got = s.m_surface.SurfacePoint;
            ASSERT_EQ(got.size(), c.kept.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].x, c.kept[i].x, 1e-9) << i;  // as read from six decimals
                EXPECT_NEAR(got[i].y, c.kept[i].y, 1e-9) << i;
            }
            continue;
        }
        EXPECT_TRUE(SamePlaces(s.m_surface.SurfacePoint, c.made->m_surface.SurfacePoint));
        EXPECT_TRUE(SamePlaces(Entered(s.m_surface), Entered(c.made->m_surface)));
        // Written and read again, it is a surface the program writes: read without a word.
        const std::string once = Written(s);
        CMySlide again;
        EXPECT_EQ(ReadText(once, again).lines, MessageList{CMySlide::kWelcomeLine});
        EXPECT_EQ(Written(again), once);
        if (c.made == &refitted) {
            // The sample's own surface, to the six decimals it was stored with, and its factor.
            ASSERT_EQ(s.m_surface.SurfacePoint.size(), stored.size());
            for (size_t i = 0; i < stored.size(); ++i) {
                EXPECT_NEAR(s.m_surface.SurfacePoint[i].x, stored[i].x, 5e-7);
                EXPECT_NEAR(s.m_surface.SurfacePoint[i].y, stored[i].y, 5e-7);
            }
            EXPECT_NEAR(FsOfRun(s), sampleFs, 1e-6);  // the rounding of the stored points
        }
    }
}

// A calculated document keeps its results where reading only makes its fitted points anew from
// the stored vertices (the surface the results were calculated on), and sets them aside where a
// vertex had to move: they are then the results of another surface.
TEST(StoredSlipPolyline, ResultsStayOnlyWithTheSurfaceTheyWereCalculatedOn) {
    const auto calculated = [](std::string text) {
        const std::string from = "displayStatus=\"2001\" calculateStatus=\"1011\"";
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, from.size(), "displayStatus=\"2002\" calculateStatus=\"1013\"");
    };
    const std::string sample = ExampleText("weak_layer_polyline");
    CMySlide asStored;
    ASSERT_TRUE(ReadText(sample, asStored).result.Ok());
    const Line stored = asStored.m_surface.SurfacePoint;
    std::vector<std::string> oneBack;
    for (size_t i = 0; i < stored.size(); ++i)
        oneBack.push_back(SurfacePointEntry(i == 12 ? CPntStr(stored[11].x - 0.001, stored[12].y) : stored[i]));
    Line vertices = Entered(asStored.m_surface);
    ASSERT_EQ(vertices.size(), 23u);
    vertices[12].x = 27.5;  // behind the 12th vertex at x 28
    std::vector<std::string> vertexEntries;
    for (size_t i = 0; i < vertices.size(); ++i) vertexEntries.push_back(VertexEntry(int(i), vertices[i].x, vertices[i].y));

    struct Case {
        const char* name;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"as the program wrote it", calculated(sample), true},
        {"a fitted point a millimetre back", calculated(WithEntries(sample, "SurfacePoint", oneBack)), true},
        {"a vertex moved back", calculated(WithEntries(sample, "SurfaceInfo", vertexEntries)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        const Read read = ReadText(c.text, s);
        ASSERT_TRUE(read.result.Ok()) << read.result.reason;
        EXPECT_EQ(s.m_result.Status.load(), c.kept ? CALC_DONE : CALC_NONE);
        EXPECT_EQ(s.m_displayState, c.kept ? DISP_QUERY : DISP_CALC);
        if (c.kept) continue;
        EXPECT_EQ(read.lines, (MessageList{CMySlide::kWelcomeLine,
                                           std::wstring(CSurfaceData::kStoredZShapeLine) + kMethodResultsNotTaken}));
    }
}

}  // namespace stored_slip_polyline_test
