#include "model/CWaterData.h"

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/KorvaneCodes.h"
#include "platform/RecordingGraphics.h"
#include "tests/model/ModelTestSupport.h"

namespace {

const std::wstring kZWarning = L">>注意：导入的水位线存在不合理的“Z”型线，已被修正";

std::vector<double> Xs(const std::vector<CPntStr>& pts) {
    std::vector<double> xs;
    for (const CPntStr& p : pts) xs.push_back(p.x);
    return xs;
}

// The clipboard section as the CAD plug-in writes it: int32 n, then n pairs x, y.
CArchive StreamOf(const std::vector<double>& xs, double y = 2.0) {
    CArchive out;
    out << int32_t(xs.size());
    for (double x : xs) out << x << y;
    return CArchive(out.Bytes());
}

std::vector<CPntStr> LineOf(const std::vector<double>& xs, int firstId = 0) {
    std::vector<CPntStr> line;
    for (double x : xs) line.push_back(Pt(firstId++, x, 2.0));
    return line;
}

// A water table with every member away from its construction value.
CWaterData Filled() {
    CWaterData w;
    w.OriginPoints = {Pt(0, 100.25, 50.5), Pt(1, 130.0, 48.125), Pt(2, 160.5, 47.0)};
    w.Points = {Pt(1, 0.25, 10.5), Pt(0, 30.0, 8.125), Pt(1, 60.5, 7.0)};
    w.outWater = 1;
    w.outWHOrigin = 12.3;
    w.outWH = 1.0 / 3.0;
    return w;
}

std::string At(const ptree& tree, const std::string& path) {
    return tree.get<std::string>(ptree::path_type(path, '.'));
}

}  // namespace

// ---- imports -------------------------------------------------------------------------------

// Both imports remove backward steps in vertex order, on the already corrected values: a vertex
// less than 1e-5 right of its predecessor moves to 0.001 right of it when it comes from the
// stream (the line becomes strictly increasing), onto the predecessor's x when it is pasted (a
// vertical step stays vertical). A step back of more than 0.1 is reported once per vertex. The
// stream's vertices are numbered 0 .. n-1; a pasted line keeps its ids.
TEST(CWaterData, BothImportsCorrectZShape) {
    struct Case {
        const char* name;
        std::vector<double> in, archiveOut, pasteOut;
        int warnings;
    };
    const Case cases[] = {
        {"increasing: unchanged", {0, 5, 10}, {0, 5, 10}, {0, 5, 10}, 0},
        {"step back 0.05: silent", {0, 5, 4.95, 10}, {0, 5, 5.001, 10}, {0, 5, 5, 10}, 0},
        {"step back 1: reported", {0, 5, 4, 10}, {0, 5, 5.001, 10}, {0, 5, 5, 10}, 1},
        {"step back 0.2: reported", {0, 5, 4.8, 10}, {0, 5, 5.001, 10}, {0, 5, 5, 10}, 1},
        {"equal x counts as a step back", {3, 3}, {3, 3.001}, {3, 3}, 0},
        {"step forward below 1e-5", {3, 3.000005}, {3, 3.001}, {3, 3}, 0},
        {"step forward of 2e-5 is kept", {3, 3.00002}, {3, 3.00002}, {3, 3.00002}, 0},
        // Stream: 4 -> 5.001 (warned); then 4.5 lies 0.501 behind the corrected 5.001 -> 5.002
        // (warned). Paste: 4 -> 5 (warned); 4.5 is 0.5 behind the corrected 5 -> 5 (warned).
        {"on the corrected values", {0, 5, 4, 4.5}, {0, 5, 5.001, 5.002}, {0, 5, 5, 5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring countLine = L">>水位线段导入" + std::to_wstring(c.in.size()) + L"个点";
        {
            SCOPED_TRACE("clipboard stream");
            CWaterData w = Filled();
            CArchive ar = StreamOf(c.in);
            MessageList msgs = {L"earlier line"};
            ASSERT_TRUE(w.ImportArchive(ar, msgs));
            ASSERT_EQ(w.OriginPoints.size(), c.archiveOut.size());
            for (size_t i = 0; i < c.archiveOut.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_DOUBLE_EQ(w.OriginPoints[i].x, c.archiveOut[i]);  // one addition of 0.001 each
                EXPECT_EQ(w.OriginPoints[i].y, 2.0);
                EXPECT_EQ(w.OriginPoints[i].id, int(i));
            }
            EXPECT_TRUE(w.Points.empty());
            MessageList expected = {L"earlier line", countLine};
            expected.insert(expected.end(), c.warnings, kZWarning);
            EXPECT_EQ(msgs, expected);
            // The outside level is not part of the stream.
            EXPECT_EQ(w.outWater, 1);
            EXPECT_EQ(w.outWHOrigin, 12.3);
        }
        {
            SCOPED_TRACE("pasted polyline");
            CWaterData w = Filled();
            MessageList msgs;
            ASSERT_TRUE(w.ImportPolyline(LineOf(c.in, 7), msgs));
            EXPECT_EQ(Xs(w.OriginPoints), c.pasteOut);  // exact: the corrected x is a copy of another x
            for (size_t i = 0; i < w.OriginPoints.size(); ++i) EXPECT_EQ(w.OriginPoints[i].id, int(7 + i));
            EXPECT_TRUE(w.Points.empty());
            MessageList expected = {countLine};
            expected.insert(expected.end(), c.warnings, kZWarning);
            EXPECT_EQ(msgs, expected);
        }
    }
}

// A refused section changes nothing: a storing archive is not read at all; a count below 2 is
// the whole section, so the next section reads on right after it.
TEST(CWaterData, ArchiveRefusalsChangeNothing) {
    const CWaterData before = Filled();
    MessageList msgs;

    CWaterData w = Filled();
    CArchive storing;
    EXPECT_FALSE(w.ImportArchive(storing, msgs));
    EXPECT_TRUE(storing.Bytes().empty());

    for (int32_t n : {1, 0, -3}) {
        SCOPED_TRACE(n);
        CArchive out;
        out << n << 7.5;  // the count, then the next section's first value
        CArchive in(out.Bytes());
        EXPECT_FALSE(w.ImportArchive(in, msgs));
        EXPECT_EQ(in.ReadDouble(), 7.5);
    }
    EXPECT_TRUE(msgs.empty());
    ExpectSamePoints(w.OriginPoints, before.OriginPoints);
    ExpectSamePoints(w.Points, before.Points);
}

// A stream cut inside the section throws end-of-file and leaves the old water table whole
// rather than a fragment of the new one.
TEST(CWaterData, TruncatedStreamThrowsAndKeepsTheOldLine) {
    CArchive out;
    out << int32_t(4) << 0.0 << 1.0 << 5.0 << 1.0 << 6.0;  // the second point's y is missing
    CArchive in(out.Bytes());
    CWaterData w = Filled();
    MessageList msgs;
    EXPECT_THROW(w.ImportArchive(in, msgs), CArchiveEofException);
    const CWaterData before = Filled();
    ExpectSamePoints(w.OriginPoints, before.OriginPoints);
    ExpectSamePoints(w.Points, before.Points);
    EXPECT_TRUE(msgs.empty());

    // A count far beyond the stream ends at the stream's end too.
    CArchive huge;
    huge << int32_t(0x7FFFFFFF) << 1.0 << 2.0;
    CArchive in2(huge.Bytes());
    EXPECT_THROW(w.ImportArchive(in2, msgs), CArchiveEofException);
    ExpectSamePoints(w.OriginPoints, before.OriginPoints);
}

// ---- data.xml ------------------------------------------------------------------------------

// The two levels use the tree's 17-digit form, everything else its usual form.
TEST(CWaterData, WritesLevelsWithSeventeenDigitsAndPointsWithSix) {
    CWaterData w = Filled();
    w.outWH = 0.1;
    ptree tree;
    w.ReadWriteXml(tree, false);
    EXPECT_EQ(At(tree, "Korvane.Water.OutWater.<xmlattr>.outWater"), "1");
    EXPECT_EQ(At(tree, "Korvane.Water.OutWater.<xmlattr>.outWHOrigin"), "12.300000000000001");
    EXPECT_EQ(At(tree, "Korvane.Water.OutWater.<xmlattr>.outWH"), "0.10000000000000001");
    EXPECT_EQ(At(tree, "Korvane.Water.OriginPoints.<xmlattr>.num"), "3");
    EXPECT_EQ(At(tree, "Korvane.Water.Points.<xmlattr>.num"), "3");

    // Section order: OutWater, OriginPoints, Points; vertices in list order.
    const ptree& section = tree.get_child("Korvane.Water");
    std::vector<std::string> names;
    for (const auto& [name, child] : section) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"OutWater", "OriginPoints", "Points"}));
    const ptree& second = std::next(section.get_child("OriginPoints").begin(), 2)->second;  // after <xmlattr>
    EXPECT_EQ(At(second, "<xmlattr>.id"), "1");
    EXPECT_EQ(At(second, "<xmlattr>.x"), "130.000000");
    EXPECT_EQ(At(second, "<xmlattr>.y"), "48.125000");
    const ptree& firstDerived = std::next(section.get_child("Points").begin(), 1)->second;
    EXPECT_EQ(At(firstDerived, "<xmlattr>.x"), "0.250000");
    EXPECT_EQ(At(firstDerived, "<xmlattr>.y"), "10.500000");
}

// Levels come back exactly; points to six decimals; writing the read section again gives the
// same text. The derived line is read as stored, not recomputed.
TEST(CWaterData, RoundTrip) {
    CWaterData w = Filled();
    w.outWHOrigin = -1234.5678901234567;
    w.OriginPoints[1].x = 130.0000004;  // not representable in six decimals
    w.Points = {Pt(0, 0.0, 0.0), Pt(5, -3.0, 1e6)};  // not what the re-basing would make
    ptree tree;
    w.ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);

    CWaterData back;
    back.selected = 3;
    ptree parsed = ParseXml(text);
    back.ReadWriteXml(parsed, true);
    EXPECT_EQ(back.outWater, 1);
    EXPECT_EQ(back.outWHOrigin, -1234.5678901234567);
    EXPECT_EQ(back.outWH, 1.0 / 3.0);
    ASSERT_EQ(back.OriginPoints.size(), 3u);
    EXPECT_EQ(back.OriginPoints[1].x, 130.0);
    EXPECT_EQ(back.OriginPoints[2].y, 47.0);
    ExpectSamePoints(back.Points, w.Points);
    EXPECT_EQ(back.selected, 3);  // not stored

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

// Older documents lack the outside-water attributes; a vertex may lack its id.
TEST(CWaterData, ReadDefaults) {
    const std::string text =
        "<Korvane><Water>"
        "<OriginPoints num=\"2\"><Point x=\"1.5\" y=\"2\"/><Point id=\"0\"/></OriginPoints>"
        "<Points num=\"0\"/>"
        "</Water></Korvane>";
    ptree tree = ParseXml(text);
    CWaterData w = Filled();
    w.ReadWriteXml(tree, true);
    EXPECT_EQ(w.outWater, 0);
    EXPECT_EQ(w.outWHOrigin, 0.0);
    EXPECT_EQ(w.outWH, 0.0);
    ASSERT_EQ(w.OriginPoints.size(), 2u);
    EXPECT_EQ(w.OriginPoints[0].id, 1);  // so its segment is drawn
    EXPECT_EQ(w.OriginPoints[0].x, 1.5);
    EXPECT_EQ(w.OriginPoints[1].id, 0);
    EXPECT_EQ(w.OriginPoints[1].x, 0.0);
    EXPECT_TRUE(w.Points.empty());
}

// Either list element missing fails the read ("No such node"), with both lists emptied.
TEST(CWaterData, MissingListFailsTheRead) {
    const char* const docs[] = {
        "<Korvane><Water><Points num=\"0\"/></Water></Korvane>",
        "<Korvane><Water><OriginPoints num=\"1\"><Point/></OriginPoints></Water></Korvane>",
        "<Korvane/>",
    };
    for (const char* doc : docs) {
        SCOPED_TRACE(doc);
        ptree tree = ParseXml(doc);
        CWaterData w = Filled();
        try {
            w.ReadWriteXml(tree, true);
            ADD_FAILURE() << "the read did not fail";
        } catch (const boost::property_tree::ptree_bad_path& e) {
            EXPECT_NE(std::string(e.what()).find("No such node"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(w.Points.empty());
    }
}

// ---- undo record ---------------------------------------------------------------------------

// Undo of a water edit that switched the outside level on: the points and the level come back
// together, as the user had them before the edit; redo gives the edited state again.
TEST(CWaterData, UndoRestoresPointsAndOutsideLevel) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    CWaterData w;
    w.OriginPoints = {Pt(0, 0, 5), Pt(1, 20, 3)};
    w.Points = {Pt(1, 0, 5), Pt(1, 20, 3)};
    w.StoreSnapshot(file, 0);  // before the edit
    const uint64_t after = file.GetPosition();
    // count + 2 points, twice; outWater; two levels.
    EXPECT_EQ(after, uint64_t((4 + 2 * 20) * 2 + 4 + 8 + 8));

    CWaterData edited = Filled();
    edited.outWH = -0.0;
    edited.Points.push_back(Pt(0, 1e-300, -1.0 / 3.0));
    edited.StoreSnapshot(file, after);  // after the edit
    const uint64_t end = file.GetPosition();

    edited.selected = 3;
    edited.LoadSnapshot(file, 0);  // undo
    EXPECT_EQ(file.GetPosition(), after);
    ExpectSamePoints(edited.OriginPoints, w.OriginPoints);
    ExpectSamePoints(edited.Points, w.Points);
    EXPECT_EQ(edited.outWater, 0);
    EXPECT_EQ(edited.outWHOrigin, 0.0);
    EXPECT_EQ(edited.outWH, 0.0);
    EXPECT_EQ(edited.selected, 3);  // the highlight is not part of the record

    CWaterData redo;
    redo.LoadSnapshot(file, after);
    EXPECT_EQ(file.GetPosition(), end);
    const CWaterData expected = Filled();
    ExpectSamePoints(redo.OriginPoints, expected.OriginPoints);
    ASSERT_EQ(redo.Points.size(), 4u);
    EXPECT_EQ(redo.Points[3].x, 1e-300);  // binary: no six-decimal rounding
    EXPECT_EQ(redo.Points[3].y, -1.0 / 3.0);
    EXPECT_EQ(redo.outWater, 1);
    EXPECT_EQ(redo.outWHOrigin, 12.3);
    EXPECT_TRUE(redo.outWH == 0.0 && std::signbit(redo.outWH));
}

// A short record throws end-of-file and leaves the water table as it was.
TEST(CWaterData, TruncatedRecordChangesNothing) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    Filled().StoreSnapshot(file, 0);
    const uint64_t size = file.GetPosition();
    for (uint64_t cut : {uint64_t(1), uint64_t(20), size - 2}) {
        SCOPED_TRACE(cut);
        std::filesystem::resize_file(file.GetFilePath(), size - cut);
        CWaterData w;
        w.OriginPoints = {Pt(4, 4, 4)};
        w.outWater = 2;
        w.outWH = 9.0;
        EXPECT_THROW(w.LoadSnapshot(file, 0), CArchiveEofException);
        ASSERT_EQ(w.OriginPoints.size(), 1u);
        EXPECT_EQ(w.OriginPoints[0].x, 4.0);
        EXPECT_TRUE(w.Points.empty());
        EXPECT_EQ(w.outWater, 2);
        EXPECT_EQ(w.outWH, 9.0);
    }
}

// ---- drawing -------------------------------------------------------------------------------

namespace {

// The transform puts model (x, y) at ((x + 10) / 0.5, 500 - (y + 5) / 0.5): with the vertices
// (0, 0), (10, 5), (20, 0), (30, 2) at (20, 490), (40, 480), (60, 490), (80, 486).
CConvert DrawView() {
    CConvert conv;
    conv.blc = 0.5;
    conv.Start = {-10.0, -5.0};
    conv.Screen = {300, 500};
    return conv;
}
// The ids: segment 1-2 lies outside the section; the last vertex's id counts for nothing.
CWaterData DrawTable() {
    CWaterData w;
    w.Points = {Pt(1, 0, 0), Pt(0, 10, 5), Pt(1, 20, 0), Pt(0, 30, 2)};
    return w;
}
std::vector<std::string> Segments() {
    return {"DrawLine pen(FF0000FF w2 dashdot) (20,490) (40,480)",
            "DrawLine pen(FF0000FF w2 dashdot) (60,490) (80,486)"};
}

}  // namespace

TEST(CWaterData, DrawsSegmentsThatStartInside) {
    const CConvert conv = DrawView();
    CWaterData w = DrawTable();
    RecordingGraphics g;
    w.Draw(g, conv);
    EXPECT_EQ(g.Lines(), Segments());
    ASSERT_EQ(g.Calls().size(), 2u);
    EXPECT_EQ(g.Calls()[0].pen, Pen(0xFF0000FF, 2.0f, DashStyle::DashDot));
    EXPECT_EQ(w.selected, -1);

    // A vertex read without an id (id 1) draws its segment; a line of one vertex draws nothing.
    w.Points[1].id = 1;
    g.ClearCalls();
    w.Draw(g, conv);
    EXPECT_EQ(g.Calls().size(), 3u);
    w.Points.resize(1);
    g.ClearCalls();
    w.Draw(g, conv);
    EXPECT_TRUE(g.Calls().empty());
}

// The selection marks show in one drawing only.
TEST(CWaterData, SelectionCrossesShowOnce) {
    const CConvert conv = DrawView();
    CWaterData w = DrawTable();
    w.selected = 3;
    RecordingGraphics g;
    w.Draw(g, conv);
    std::vector<std::string> expected = Segments();
    for (const char* c : {"(16,490) (24,490)", "(20,494) (20,486)",    // at (20, 490)
                          "(36,480) (44,480)", "(40,484) (40,476)",    // at (40, 480), id 0 too
                          "(56,490) (64,490)", "(60,494) (60,486)",    // at (60, 490)
                          "(76,486) (84,486)", "(80,490) (80,482)"})  // at (80, 486)
        expected.push_back(std::string("DrawLine pen(FFFF0000 w1 solid) ") + c);
    EXPECT_EQ(g.Lines(), expected);
    EXPECT_EQ(w.selected, -1);

    g.ClearCalls();
    w.Draw(g, conv);
    EXPECT_EQ(g.Lines(), Segments());

    // Any other value is no request.
    w.selected = 1;
    g.ClearCalls();
    w.Draw(g, conv);
    EXPECT_EQ(g.Lines(), Segments());
    EXPECT_EQ(w.selected, 1);
}

// An empty water table draws nothing, and a pending highlight does not wait for a later line.
TEST(CWaterData, EmptyDrawsNothing) {
    const CConvert conv = DrawView();
    CWaterData w = DrawTable();
    w.Points.clear();
    w.OriginPoints = {Pt(0, 0, 0), Pt(1, 5, 5)};  // entered but not yet re-based
    w.selected = 3;
    RecordingGraphics g;
    w.Draw(g, conv);
    EXPECT_TRUE(g.Calls().empty());
    EXPECT_EQ(w.selected, -1);
}
