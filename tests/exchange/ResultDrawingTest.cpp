// The result drawing for the CAD side: the plug-in's stream byte for byte, the entities text of
// the direct road, and what a paste makes of that text again.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/CResultData.h"
#include "exchange/CCadData.h"
#include "exchange/DrawingExport.h"
#include "exchange/ResultDrawing.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"

namespace {

// Four of the drawing options. It leaves out DRAWOUT_VIAPLUGIN and DRAWOUT_PASTE, which by the
// "the roads alone draw nothing" case select no part of the drawing.
constexpr int kEveryPart = DRAWOUT_SLIPLINE | DRAWOUT_SLICELINE | DRAWOUT_SLICENUM | DRAWOUT_PICKED;

// Expected stream bytes, built the way the format is defined: little-endian by shifts, doubles
// by their IEEE bits.
struct Bytes {
    // The expected bytes, in the order the stream must hold them.
    std::vector<std::uint8_t> b;
    // Appends four bytes, lowest first. The cast to unsigned makes the shifts defined for the
    // negative counts, so -1 gives four 0xFF bytes and -2 gives 0xFE then three 0xFF.
    Bytes& I(std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Takes the double's 64-bit pattern and writes it lowest byte first, so the expected bytes
    // come out the same whatever the host's byte order.
    Bytes& D(double v) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // A point is its x followed by its y.
    Bytes& P(double x, double y) { return D(x).D(y); }
    // Appends literal bytes, such as the value text after the last count.
    Bytes& Raw(std::initializer_list<std::uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
};

// n slice lines i = 0 … n-1: ground (2i, 10 + i), slip point (2i, 5 - i) (relative).
void SliceLines(CResultData& r, int n) {
    // Cleared first, so the result holds exactly n lines.
    r.sliceLines.clear();
    for (int i = 0; i < n; ++i) {
        CTwoPntInfo l;
        l.id = i;
        // For example, i = 1 gives ground (2, 11) and slip point (2, 4), the first vertical in the
        // "slice lines only" case.
        l.groundPoint = CPntStr(2.0 * i, 10.0 + i);
        l.slipPoint = CPntStr(2.0 * i, 5.0 - i);
        r.sliceLines.push_back(l);
    }
}

COnePointResulte Picked(double cx, double cy, double radius, double sx, double sy, double ex, double ey,
                        const wchar_t* value) {
    CScanArcInfo arc;
    arc.centre = CPntStr(cx, cy);
    arc.r = radius;
    arc.start = CPntStr(sx, sy);
    arc.end = CPntStr(ex, ey);
    // A picked circle with id 0 and the factor-of-safety purpose. Its value text is set after
    // construction.
    COnePointResulte c(0, arc, PURPOSE_FS);
    c.value = value;
    return c;
}

std::vector<std::uint8_t> Stream(const CResultData& r, int flags, CPntStr origin) {
    // The bytes are taken only after Close, on a fresh archive each call.
    CArchive ar;
    WriteDrawing(r, ar, flags, origin);
    ar.Close();
    return ar.Bytes();
}

// Each stream is four blocks, each led by a count: the slip line's points, the verticals, the
// slice bases and the picked circles. A block whose option is off keeps only a count of 0.
TEST(ResultDrawingStream, BlocksByOptionAndCountsAsComputed) {
    const CPntStr none(0.0, 0.0);
    const CPntStr origin(1000.0, -200.0);
    struct Case {
        const char* name;
        int lines;
        int flags;
        bool picked;
        CPntStr origin;
        Bytes want;
    };
    // With n slice lines the vertical count is n - 2 and the base count is n - 1, with no lower
    // bound. So n = 1 gives -1 and 0, and n = 0 gives -2 and -1.
    const Case cases[] = {
        {"no option", 3, 0, true, none, Bytes().I(0).I(0).I(0).I(0)},
        {"picked asked for, none picked", 3, DRAWOUT_PICKED, false, none, Bytes().I(0).I(0).I(0).I(0)},
        {"the roads alone draw nothing", 3, DRAWOUT_VIAPLUGIN | DRAWOUT_PASTE, true, none,
         Bytes().I(0).I(0).I(0).I(0)},
        // n = 4: the slip line from line 0, the verticals of lines 1 and 2, the bases of slices
        // 1 to 3 (means of neighbouring slip points), one picked circle; the origin added.
        {"4 lines, every option, origin", 4, kEveryPart, true, origin,
         Bytes()
             .I(4).P(1000, -195).P(1002, -196).P(1004, -197).P(1006, -198)
             .I(2).P(1002, -189).P(1002, -196).P(1004, -188).P(1004, -197)
             .I(3).P(1001, -195.5).P(1003, -196.5).P(1005, -197.5)
             .I(1).P(1003, -190).P(997, -194).P(1009, -194)
             .Raw({0xFF, 0xFE, 0xFF, 0x05, '1', 0, '.', 0, '2', 0, '3', 0, '4', 0})},
        {"one slice line: -1 verticals, 0 numbers", 1, kEveryPart, false, none,
         Bytes().I(1).P(0, 5).I(-1).I(0).I(0)},
        {"no slice lines", 0, kEveryPart, false, none, Bytes().I(0).I(-2).I(-1).I(0)},
        {"slice lines only", 4, DRAWOUT_SLICELINE, true, none,
         Bytes().I(0).I(2).P(2, 11).P(2, 4).P(4, 12).P(4, 3).I(0).I(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData r;
        SliceLines(r, c.lines);
        // One picked circle with centre (3, 10), start (-3, 6) and end (9, 6). In the stream each
        // point is shifted by the origin, so the centre becomes (1003, -190); the radius itself is
        // not written.
        if (c.picked) r.pickedCircles.push_back(Picked(3, 10, 7, -3, 6, 9, 6, L"1.234"));
        // Each case builds a fresh result, so the picked circle of one case cannot leak into the
        // next.
        EXPECT_EQ(Stream(r, c.flags, c.origin), c.want.b);
    }
}

TEST(ResultDrawingStream, ALongValueTakesTheLongLength) {
    CResultData r;
    // A value of 300 characters, too long for the short length form used for "1.234".
    r.pickedCircles.push_back(Picked(0, 0, 1, 0, -1, 1, 0, std::wstring(300, L'9').c_str()));
    const std::vector<std::uint8_t> bytes = Stream(r, DRAWOUT_PICKED, CPntStr(0.0, 0.0));
    // Three zero counts, then one picked circle with its centre, start and end, then the length
    // bytes of the long form.
    const Bytes head = Bytes().I(0).I(0).I(0).I(1).P(0, 0).P(0, -1).P(1, 0).Raw({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01});
    // 600 bytes follow the head: two bytes for each of the 300 characters.
    ASSERT_EQ(bytes.size(), head.b.size() + 600);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + head.b.size()), head.b);
}

// ---- the entities text ---------------------------------------------------------------------

// A small result: slice lines whose first and last lines meet the surface, the critical circle
// centre (0, 10) radius 10 through (-6, 2) and (6, 2), Fs 1.25, picked once.
void SmallResult(CResultData& r) {
    r.sliceLines.clear();
    // Each row is a ground x and y, then a slip x and y. The first and last rows coincide, so
    // those slice lines have no length.
    const double pts[3][4] = {{-6, 2, -6, 2}, {0, 4, 0, 0}, {6, 2, 6, 2}};
    for (const auto& p : pts) {
        CTwoPntInfo l;
        l.groundPoint = CPntStr(p[0], p[1]);
        l.slipPoint = CPntStr(p[2], p[3]);
        r.sliceLines.push_back(l);
    }
    CScanArcInfo arc;
    arc.centre = CPntStr(0, 10);
    arc.r = 10;
    arc.Fs = 1.25;
    // The force is the value shown when the purpose is thrust.
    arc.force = 321.5;
    arc.start = CPntStr(-6, 2);
    arc.end = CPntStr(6, 2);
    r.scanArcs = {arc};
    r.SetCritical(0, arc);
    // The critical circle is also the one picked circle.
    r.pickedCircles = {COnePointResulte(0, arc, PURPOSE_FS)};
}

// By hand, origin (100, 50): the start (-6, 2) lies at atan2(-8, -6) = -2.214297 from the centre,
// which becomes 4.068888; the end at atan2(-8, 6) = -0.927295, which becomes 5.355890.
constexpr char kSmallResultText[] = R"(<?xml version="1.0" encoding="utf-8"?>
<entities version="1.0">
	<polyline>
		<Point x="94.000000" y="52.000000"/>
		<Point x="100.000000" y="50.000000"/>
		<Point x="106.000000" y="52.000000"/>
	</polyline>
	<polyline>
		<Point x="94.000000" y="52.000000"/>
		<Point x="100.000000" y="60.000000"/>
		<Point x="106.000000" y="52.000000"/>
	</polyline>
	<text>
		<Point x="100.000000" y="60.000000"/>
		<Text>1.250</Text>
	</text>
	<line>
		<Point x="100.000000" y="54.000000"/>
		<Point x="100.000000" y="50.000000"/>
	</line>
	<text>
		<Point x="97.000000" y="51.000000"/>
		<Text>1</Text>
	</text>
	<text>
		<Point x="103.000000" y="51.000000"/>
		<Text>2</Text>
	</text>
	<arc>
		<Center x0="100.000000" y0="60.000000"/>
		<Radius>10.000000</Radius>
		<Start x="94.000000" y="52.000000"/>
		<End x="106.000000" y="52.000000"/>
		<Startangle>4.068888</Startangle>
		<Endangle>5.355890</Endangle>
		<Text>1.250</Text>
	</arc>
</entities>
)";

TEST(EntitiesXml, GoldenTextOfASmallResultInAnyLocale) {
    // setlocale's returned text can be overwritten by a later call, so it is copied before the
    // locale changes.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // In this locale the decimal separator is a comma, yet the text must still carry points.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates this locale";
    CResultData r;
    SmallResult(r);
    const std::string text = EntitiesXml(r, kEveryPart, CPntStr(100, 50));
    // The locale is restored before the comparison, so a failing expectation does not leave the
    // other tests in the German locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, kSmallResultText);
}

TEST(EntitiesXml, PartsByOptionAndValueByPurpose) {
    CResultData r;
    SmallResult(r);
    const CPntStr origin(100, 50);
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search restarts one past each hit, so overlapping occurrences are counted too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    struct Case {
        const char* name;
        int flags;
        size_t polylines, lines, texts, arcs;
    };
    const Case cases[] = {
        {"slip line: the line, the radii, the value", DRAWOUT_SLIPLINE, 2, 0, 1, 0},
        {"slice lines: the inner one; the first and last have no length", DRAWOUT_SLICELINE, 0, 1, 0, 0},
        {"slice numbers 1 to n - 1", DRAWOUT_SLICENUM, 0, 0, 2, 0},
        {"picked circles", DRAWOUT_PICKED, 0, 0, 0, 1},
        {"no part: the bare root", DRAWOUT_PASTE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = EntitiesXml(r, c.flags, origin);
        EXPECT_EQ(count(text, "<polyline>"), c.polylines);
        EXPECT_EQ(count(text, "<line>"), c.lines);
        EXPECT_EQ(count(text, "<text>"), c.texts);
        EXPECT_EQ(count(text, "<arc>"), c.arcs);
        EXPECT_NE(text.find("<entities version=\"1.0\""), std::string::npos);
    }
    // Under the thrust purpose the slip line's text is the critical circle's force written as
    // %.3f, not its Fs.
    r.CalPurpose = PURPOSE_THRUST;
    EXPECT_NE(EntitiesXml(r, DRAWOUT_SLIPLINE, origin).find("<Text>321.500</Text>"), std::string::npos);

    // A critical index past the trials leaves out the radii and the value, and nothing breaks.
    r.SetCritical(5, CScanArcInfo());
    EXPECT_EQ(count(EntitiesXml(r, DRAWOUT_SLIPLINE, origin), "<polyline>"), 1u);
    // A negative critical index drops the value text as well.
    r.SetCritical(-2);
    EXPECT_EQ(count(EntitiesXml(r, DRAWOUT_SLIPLINE, origin), "<text>"), 0u);
}

TEST(EntitiesXml, FiveSliceLinesGiveLabelsOneToFour) {
    CResultData r;
    SliceLines(r, 5);
    CadEntities read;
    // The text is read back through the paste reader rather than by comparing strings.
    ASSERT_EQ(ReadEntitiesText(EntitiesXml(r, DRAWOUT_SLICENUM | DRAWOUT_SLICELINE, CPntStr(0, 0)), read),
              EntitiesTextStatus::Ok);
    std::vector<std::wstring> labels;
    int lines = 0;
    for (const CadEntity& e : read) {
        if (const auto* t = std::get_if<CadText>(&e)) labels.push_back(t->text);
        // Only two-point polylines flagged as lines count as slice lines.
        if (const auto* p = std::get_if<CadPolyline>(&e)) lines += p->line && p->points.size() == 2;
    }
    // All five slice lines come back, but the labels stop at n - 1 = 4, one for each slice between
    // neighbouring lines.
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
}

TEST(EntitiesXml, ArcEndAnglesAroundTheCentre) {
    struct Case {
        const char* name;
        double x, y;
        const char* want;  // "%f"
    };
    const Case cases[] = {
        {"straight below: three quarters of 6.283185307", 0, -3, "4.712389"},
        {"right, on the level: 0, not -0", 3, 0, "0.000000"},
        {"right, just below: close to a full turn", 3, -1e-9, "6.283185"},
        {"above", 0, 3, "1.570796"},
        {"left", -3, 0, "3.141593"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The angle must fall in [0, kArcFullTurn). A point just below the positive x axis wraps
        // to nearly a full turn, and one on the axis must print as 0.000000 rather than -0.000000.
        const double a = ArcEndAngle(CPntStr(0, 0), CPntStr(c.x, c.y));
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, kArcFullTurn);
        EXPECT_EQ(FormatA("%f", a), c.want);
    }
    // In the text: a picked circle whose start lies straight below its centre.
    CResultData r;
    // Two slice lines are needed, because a result with none produces no text at all.
    SliceLines(r, 2);
    // The start (5, 2) lies straight below the centre (5, 5), and the end (8, 5) lies level on its
    // right.
    r.pickedCircles.push_back(Picked(5, 5, 3, 5, 2, 8, 5, L"1.100"));
    const std::string text = EntitiesXml(r, DRAWOUT_PICKED, CPntStr(0, 0));
    EXPECT_NE(text.find("<Startangle>4.712389</Startangle>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Endangle>0.000000</Endangle>"), std::string::npos) << text;
}

TEST(EntitiesXml, APastedArcBecomesItsFullCircle) {
    CResultData r;
    SmallResult(r);
    MemoryClipboard clipboard;
    {
        // The scope uninstalls the clipboard before it is read, since ReadCadClipboard is handed
        // the clipboard directly.
        ScopedClipboard installed(clipboard);
        ASSERT_TRUE(CopyEntitiesXml(r, DRAWOUT_PICKED, CPntStr(100, 50)));
    }
    // The copy places only plain text on the clipboard.
    EXPECT_EQ(clipboard.Formats(), (std::vector<std::string>{"text/plain"}));
    std::vector<CPolyline> got;
    MessageList msgs;
    ASSERT_TRUE(CCadData().ReadCadClipboard(clipboard, CAD_PASTE_ARC, got, msgs)) << msgs.size();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 2u);
    EXPECT_EQ(got[0][0].x, 100.0);
    EXPECT_EQ(got[0][0].y, 60.0);
    // The pasted arc comes back as two points: the centre (100, 60) shifted by the origin, then a
    // point whose x holds the radius 10.
    EXPECT_EQ(got[0][1].x, 10.0);  // the radius
}

TEST(EntitiesXml, NoSliceLinesPlacesNothing) {
    CResultData r;
    SmallResult(r);
    r.sliceLines.clear();
    // Without slice lines the text is empty, even with every part asked for.
    EXPECT_EQ(EntitiesXml(r, kEveryPart, CPntStr(0, 0)), "");
    MemoryClipboard clipboard;
    clipboard.SetUnicodeText(L"the user's own copy");
    ScopedClipboard installed(clipboard);
    // The copy fails and leaves the clipboard untouched. SetCount stays 1, the call made by this
    // test itself.
    EXPECT_FALSE(CopyEntitiesXml(r, kEveryPart, CPntStr(0, 0)));
    EXPECT_EQ(clipboard.UnicodeText(), L"the user's own copy");
    EXPECT_EQ(clipboard.SetCount(), 1);
}

}  // namespace
