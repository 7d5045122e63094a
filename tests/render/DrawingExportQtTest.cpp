// A finished calculation exported to the CAD side through the real Qt clipboard: the stream read
// as the plug-in reads it, and the direct road's drawing pasted back in each form a CAD program
// or a file manager offers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "cadplugin/CDocData.h"
#include "cadplugin/CEntityMaker.h"
#include "cli/SectionFile.h"
#include "exchange/CCadData.h"
#include "exchange/DrawingExport.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "platform/Text.h"
#include "tests/ScopedEnv.h"
#include "tests/TempFolder.h"
#include "tests/exchange/EzdxfSupport.h"

namespace {

constexpr int kEveryPart = DRAWOUT_SLIPLINE | DRAWOUT_SLICELINE | DRAWOUT_SLICENUM | DRAWOUT_PICKED;

// An example (the homogeneous one unless named) on a coarse grid, calculated, with two circles
// picked.
void Calculated(CMySlide& s, const char* example = "homogeneous_slope") {
    std::string error;
    ASSERT_TRUE(LoadSectionFile(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/" + example + ".xml", s, error))
        << error;
    s.m_surface.numX = 3;  // the export, not the search, is under test
    s.m_surface.numY = 3;
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_GE(s.m_result.sliceLines.size(), 3u);
    const int critical = s.m_result.GetCritical();
    ASSERT_GE(critical, 0);
    ASSERT_TRUE(s.m_result.PickCircle(critical));
    ASSERT_TRUE(s.m_result.PickCircle(critical == 0 ? 1 : 0));
}

// The drawing export as the view runs it: its lines appended to the section's output.
void ExportToOutput(CMySlide& s, int flags) {
    MessageList lines;
    ExportDrawing(s, flags, lines);
    s.m_messages.Append(lines);
}

CPntStr Absolute(const CMySlide& s, const CPntStr& p) {
    return CPntStr(p.x + s.m_convert.DataOrigin.x, p.y + s.m_convert.DataOrigin.y);
}

TEST(DrawingExportQt, ThePluginReadsTheStreamOfARealRun) {
    CMySlide s;
    Calculated(s);
    QtClipboard qt;
    ScopedClipboard installed(qt);
    ExportToOutput(s, DRAWOUT_VIAPLUGIN | kEveryPart);
    EXPECT_EQ(s.m_messages.Back(), L">>图形已导出");

    const auto bytes = qt.Data(kKorvaneDrawMime);
    ASSERT_TRUE(bytes);
    // Read by the plug-in's own reader of the stream, whole.
    CArchive in(*bytes);
    int32_t version = 0;
    in >> version;
    EXPECT_EQ(version, harvil::CLIP_DATA_VERSION);
    const harvil::ResultDrawing drawing = harvil::CEntityMaker::ReadStream(in);
    int32_t more = 0;
    EXPECT_THROW(in >> more, CArchiveEofException) << "nothing after the last block";

    const CResultData& r = s.m_result;
    const size_t n = r.sliceLines.size();
    ASSERT_EQ(drawing.slipLine.size(), n);
    ASSERT_EQ(drawing.verticals.size(), n - 2);
    ASSERT_EQ(drawing.numbers.size(), n - 1);
    ASSERT_EQ(drawing.circles.size(), 2u);
    const CPntStr slip0 = Absolute(s, r.sliceLines[0].slipPoint);
    EXPECT_EQ(drawing.slipLine[0].x, slip0.x);
    EXPECT_EQ(drawing.slipLine[0].y, slip0.y);
    // The first vertical is slice line 1: the first and last lines end on the surface.
    EXPECT_EQ(drawing.verticals[0].ground.x, Absolute(s, r.sliceLines[1].groundPoint).x);
    EXPECT_EQ(drawing.verticals[0].ground.y, Absolute(s, r.sliceLines[1].groundPoint).y);
    EXPECT_EQ(drawing.verticals[0].slip.y, Absolute(s, r.sliceLines[1].slipPoint).y);
    EXPECT_DOUBLE_EQ(drawing.numbers[0].x, (slip0.x + Absolute(s, r.sliceLines[1].slipPoint).x) * 0.5);
    for (size_t i = 0; i < 2; ++i) {
        const COnePointResulte& c = r.pickedCircles[i];
        EXPECT_EQ(drawing.circles[i].centre.x, Absolute(s, CPntStr(c.cx, c.cy)).x);
        EXPECT_EQ(drawing.circles[i].start.y, Absolute(s, CPntStr(c.sx, c.sy)).y);
        EXPECT_EQ(drawing.circles[i].end.x, Absolute(s, CPntStr(c.ex, c.ey)).x);
        EXPECT_EQ(drawing.circles[i].label, c.value);
        // CAD programs draw an arc anticlockwise from its start to its end: the slip arc below
        // the centre needs its entry left of its exit, whichever way the mass slides.
        EXPECT_LT(c.sx, c.ex);
    }
}

// True when one of `lines` runs through `points` (in either direction), within 1e-6: the file's
// six decimals.
bool HasLine(const std::vector<CPolyline>& lines, std::vector<CPntStr> points) {
    auto same = [](const CPolyline& a, const std::vector<CPntStr>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i].x - b[i].x) > 1e-6 || std::fabs(a[i].y - b[i].y) > 1e-6) return false;
        return true;
    };
    for (const CPolyline& p : lines)
        if (same(p, points)) return true;
    std::reverse(points.begin(), points.end());
    for (const CPolyline& p : lines)
        if (same(p, points)) return true;
    return false;
}

TEST(DrawingExportQt, TheDirectRoadsDrawingPastesBackAsSoilLines) {
    TempFolder dir;
    ScopedEnv cache("XDG_CACHE_HOME", dir.Path().string());
    CMySlide s;
    Calculated(s);
    QtClipboard qt;
    ScopedClipboard installed(qt);
    ExportToOutput(s, DRAWOUT_PASTE | kEveryPart);
    EXPECT_EQ(s.m_messages.Back(), L">>图形已复制");

    const std::vector<std::string> formats = qt.Formats();
    for (const char* want : {"text/plain", kDxfMime, kUriListMime})
        EXPECT_NE(std::find(formats.begin(), formats.end(), want), formats.end()) << want;
    const ClipboardContent placed = [&qt] {
        ClipboardContent c;
        c.text = qt.UnicodeText();
        for (const char* f : {kDxfMime, kUriListMime}) c.Add(f, *qt.Data(f));
        return c;
    }();
    EXPECT_NE(placed.text->find(L"<entities version=\"1.0\">"), std::wstring::npos);

    std::vector<CPntStr> slip;
    for (const CTwoPntInfo& l : s.m_result.sliceLines) slip.push_back(Absolute(s, l.slipPoint));

    // The copy as the clipboard holds it (its entities text is read first), the DXF bytes alone
    // (what a CAD program that knows DXF gives), and the file alone (a file manager's copy).
    struct Case {
        const char* name;
        ClipboardContent content;
    };
    const Case cases[] = {
        {"as placed", placed},
        {"DXF bytes", ClipboardContent().Add(kDxfMime, placed.formats[0].second)},
        {"the file", ClipboardContent().Add(kUriListMime, placed.formats[1].second)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qt.SetContent(c.content));
        std::vector<CPolyline> got;
        MessageList msgs;
        ASSERT_TRUE(CCadData().ReadCadClipboard(CAD_PASTE_SOIL, got, msgs))
            << (msgs.empty() ? "" : Utf8FromWide(msgs.back()));
        EXPECT_TRUE(HasLine(got, slip)) << "the critical slip line is among the pasted polylines";
        EXPECT_TRUE(qt.Formats().empty()) << "one copy serves one paste";
    }
}

// The direct road's DXF file of a real run, read by ezdxf: no line or polyline of zero length
// (the slice lines at the slip surface's ends have none), and no slice number covering another
// where the slices are narrow. Text boxes as ezdxf estimates them without font files: each
// character as wide as the text height, from a third of the height below the baseline to the
// height above it.
TEST(DrawingExportQt, TheDirectRoadsDxfHasNoZeroLengthFigureNorCoveredNumber) {
    TempFolder dir;
    ScopedEnv cache("XDG_CACHE_HOME", dir.Path().string());
    for (const char* example : {"homogeneous_slope", "loads_anchor_seismic"}) {
        SCOPED_TRACE(example);
        CMySlide s;
        Calculated(s, example);
        if (HasFatalFailure()) return;
        QtClipboard qt;
        ScopedClipboard installed(qt);
        ExportToOutput(s, DRAWOUT_PASTE | kEveryPart);
        ASSERT_EQ(s.m_messages.Back(), L">>图形已复制");

        // The fixture shows the fault: the first and last slice lines have no length, and
        // somewhere two neighbouring base middles lie closer than a two-digit number is wide.
        const std::vector<CTwoPntInfo>& lines = s.m_result.sliceLines;
        auto length = [](const CTwoPntInfo& l) { return std::hypot(l.groundPoint.x - l.slipPoint.x, l.groundPoint.y - l.slipPoint.y); };
        ASSERT_LT(length(lines.front()), 1e-9);
        ASSERT_LT(length(lines.back()), 1e-9);
        bool narrow = false;
        for (size_t k = 2; k < lines.size(); ++k)
            narrow = narrow || std::fabs(lines[k].slipPoint.x - lines[k - 2].slipPoint.x) / 2 < 2 * 0.5;
        EXPECT_TRUE(narrow) << "no two numbers would meet";

        const std::vector<std::string> described = DescribeWithEzdxf(dir / "Korvane" / "S$0714tmp.dxf");
        ASSERT_FALSE(described.empty());
        struct Box {
            double x0, y0, x1, y1;
        };
        std::vector<Box> texts;
        std::vector<std::string> numbers;
        size_t drawnLines = 0;
        for (const std::string& line : described) {
            std::stringstream in(line);
            std::string kind, layer, colour;
            in >> kind >> layer >> colour;
            if (kind == "LINE") {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                in >> x1 >> y1 >> x2 >> y2;
                EXPECT_GT(std::hypot(x2 - x1, y2 - y1), 0.0) << line;
                ++drawnLines;
            } else if (kind == "POLYLINE") {
                std::string closed;
                in >> closed;
                double x = 0, y = 0, fx = 0, fy = 0, longest = 0;
                for (bool first = true; in >> x >> y; first = false) {
                    if (first) fx = x, fy = y;
                    longest = std::max(longest, std::hypot(x - fx, y - fy));
                }
                EXPECT_GT(longest, 0.0) << line;
            } else if (kind == "TEXT") {
                double x = 0, y = 0, h = 0;
                std::string text;
                in >> x >> y >> h >> text;
                texts.push_back({x, y - h / 3, x + h * double(text.size()), y + h});
                numbers.push_back(text);
            }
        }
        EXPECT_EQ(drawnLines, lines.size() - 2) << "every inner slice line, none at the ends";
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Box& a = texts[i];
                const Box& b = texts[j];
                EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                    << "\"" << numbers[i] << "\" covers \"" << numbers[j] << "\"";
            }
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), "1"), numbers.end()) << "the first slice keeps its number";
    }
}

}  // namespace
