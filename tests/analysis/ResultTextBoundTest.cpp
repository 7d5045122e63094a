// What a document's results cost to read is bounded by their own text: a list holds no more
// entries than its text holds of their shortest form, and once read they take no more than about
// twice that text, whatever counts the section allows. The section's own bound costs nothing to
// compute (a polyline's crossings are counted, not listed), and holds only what its run can
// leave: a water table the run refuses adds nothing to it.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/CResultData.h"
#include "analysis/ResultXml.h"
#include "model/CMySlide.h"
#include "model/CPolygonInfo.h"
#include "platform/Text.h"
#include "tests/BoundedChild.h"
#include "tests/model/ModelTestSupport.h"

// A named namespace: in a unity batch the helpers of the other results tests (Results) would
// clash with these.
namespace result_text_bound_test {

constexpr rlim_t kMiB = rlim_t(1) << 20;

// ---- the section's bound ------------------------------------------------------------------

// A square soil region, 20 wide and 10 high, its outline closed (5 points).
CPolygonInfo Square() {
    CPolygonInfo region;
    region.points = Pts("0 0, 20 0, 20 10, 0 10, 0 0");
    return region;
}

// The water term goes only to a water table the run takes: one that runs backwards, which the
// run refuses, adds nothing to the slice boundaries of either surface type, nor polygons; a
// vertical step is no step back. The circle's bound: its 30 divisions and the entry, and two for
// each segment of the outline and the water table; the polyline's: its two points, twice the
// crossings found, 16 for rounding.
TEST(MostSliceBoundaries, AWaterTableTheRunRefusesCountsForNothing) {
    struct Case {
        const char* name;
        const char* water;
        bool refused;           // by the run
        std::uint64_t segments;  // of the water table that count
        std::uint64_t crossings;  // of the polyline y = 5.5 with it
    };
    const Case cases[] = {
        {"left to right", "0 5, 10 6, 20 5", false, 2, 2},
        {"a vertical step", "0 5, 10 6, 10 6.5, 20 5", false, 3, 2},
        {"running back", "0 5, 10 6, 8 6.5, 20 5", true, 0, 0},
        {"running back at its end", "0 5, 10 6, 20 5, 19.9 5", true, 0, 0},
        {"two points add no boundaries", "0 5, 20 6", false, 0, 0},
        {"none", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        s.m_setting.SurfaceType = SURFACE_CIRCULAR;
        s.m_setting.SliceNum = 30;
        s.m_soilPolygon.m_polygons = {Square()};
        s.m_ground.OutlinePoints = Pts("0 0, 20 0, 20 10, 0 10, 0 0");
        s.m_water.Points = c.water[0] ? Pts(c.water) : Line{};
        EXPECT_EQ(s.MostSliceBoundaries(), 31u + 2 * (5 + c.segments));
        const ResultXmlLimits circle = ResultXmlLimitsFor(s, std::uint64_t{256} << 20);
        const std::uint64_t waterPoints = c.refused ? 0 : s.m_water.Points.size();
        EXPECT_EQ(circle.polygons, kPolygonsPerSlice * circle.boundaries + kPolygonsPerOutlinePoint * (5 + waterPoints));
        EXPECT_EQ(circle.polygonPoints,
                  kPolygonPointsPerSlice * circle.boundaries + kPolygonPointsPerOutlinePoint * (5 + waterPoints));

        s.m_setting.SurfaceType = SURFACE_POLYLINE;
        s.m_surface.SurfacePoint = Pts("-1 5.5, 21 5.5");
        EXPECT_EQ(s.MostSliceBoundaries(), 2u + 2 * (2 + c.crossings) + 16);

        // The run's own check: it refuses exactly these, before anything else is tried.
        s.m_ground.Points = Pts("0 10, 20 10");
        {
            CCalcRun run(&s, nullptr, ParallelMode::Serial);
            run.OnAnalyseCalc();
            run.WaitForWorker();
        }
        const MessageList lines = s.m_messages.Copy();
        const std::wstring refusal = CMySlide::GetStatusText(RET_WATER_NOT_ASCENDING);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), c.refused ? 1 : 0);
    }
}

// A polyline slip surface doubling back `strokes` times across a soil region whose outline has as
// many teeth across it: every stroke crosses every tooth, strokes² crossings.
void Comb(CMySlide& s, int strokes) {
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    Line& surface = s.m_surface.SurfacePoint;
    CPolygonInfo teeth;
    for (int k = 0; k <= strokes; ++k) {
        surface.emplace_back(k % 2 ? 1.0 : 0.0, (k + 0.5) / (strokes + 1));
        teeth.points.emplace_back((k + 0.25) / (strokes + 1), k % 2 ? 2.0 : -1.0);
    }
    // The outline closes round the surface, clear of it.
    const CPntStr last = teeth.points.back(), first = teeth.points.front();
    for (const CPntStr& p : {CPntStr(1.5, last.y), CPntStr(1.5, 3), CPntStr(-0.5, 3), CPntStr(-0.5, -1), first})
        teeth.points.push_back(p);
    s.m_soilPolygon.m_polygons = {teeth};
}

// A polyline slip surface doubling back 3,000 times across a soil region whose outline has 3,000
// teeth across it: nine million crossings, which as a list of points took some 300 MB and more
// while it grew. Counted, they take nothing: the bound comes within 48 MB beyond what the process
// holds. Asked only how far it reaches up to a figure, the count stops there: here each pair of
// segments meets once, so the bound is then that figure or one more (two for each crossing).
TEST(MostSliceBoundaries, CountsCrossingsWithoutHoldingThem) {
    EXPECT_TRUE(RunInBoundedChild(48 * kMiB, 30, [] {
        constexpr int kStrokes = 3000;
        CMySlide s;
        Comb(s, kStrokes);
        const std::uint64_t points = s.m_surface.SurfacePoint.size() + 16;
        const std::uint64_t whole = points + 2 * std::uint64_t{kStrokes} * kStrokes;
        EXPECT_EQ(s.MostSliceBoundaries(), whole);
        for (const std::uint64_t most : {std::uint64_t{0}, points - 1, points, points + 1, points + 1000,
                                         std::uint64_t{5121}, whole - 1, whole}) {
            SCOPED_TRACE(most);
            const std::uint64_t bound = s.MostSliceBoundaries(most);
            if (most <= points) {
                EXPECT_EQ(bound, points);  // nothing to count
            } else {
                EXPECT_GE(bound, most);
                EXPECT_LE(bound, std::min(most + 1, whole));
            }
        }
        EXPECT_EQ(s.MostSliceBoundaries(whole + 1), whole);
        const CPolygonInfo& teeth = s.m_soilPolygon.m_polygons[0];
        for (const std::uint64_t most : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{77}}) {
            const std::uint64_t count = s.m_baseFunc.CountPolylineCrossings(s.m_surface.SurfacePoint, teeth.points, most);
            EXPECT_EQ(count, most);
        }
        EXPECT_EQ(s.m_baseFunc.CountPolylineCrossings(s.m_surface.SurfacePoint, teeth.points, 0), 0u);
    }));
}

// ---- the results' own text ------------------------------------------------------------------

// Limits no text of these tests comes near: only the text's own bound can refuse.
ResultXmlLimits Unbounded() {
    ResultXmlLimits l;
    l.trials = l.boundaries = l.anchors = l.polygons = l.polygonPoints = 100'000'000;
    l.nodes = std::numeric_limits<std::size_t>::max();
    l.bytes = std::uint64_t{1} << 30;
    l.leastCritical = std::numeric_limits<int>::min();
    return l;
}

// A results text whose list `list` holds `head`, `count` copies of `entry` and `tail`, the other
// lists empty; built in one piece, so that a text of many megabytes takes its size and no more.
std::string WithList(const std::string& list, const std::string& entry, std::size_t count,
                     const std::string& head = "", const std::string& tail = "") {
    const std::string start = "<Result><Info><Status>1013</Status><MinFs>-2</MinFs></Info>";
    std::string text;
    text.reserve(start.size() + head.size() + entry.size() * count + tail.size() + 200);
    text += start;
    for (const char* name : {"ScanArcList", "SliceList", "AnchorList", "SliceLine", "UpWaterPolyList",
                             "DownWaterPolyList"}) {
        if (name != list) {
            text += "<" + std::string(name) + "/>";
            continue;
        }
        text += "<" + list + ">" + head;
        for (std::size_t i = 0; i < count; ++i) text += entry;
        text += tail + "</" + list + ">";
    }
    text += "</Result>";
    return text;
}

std::string Times(const std::string& piece, std::size_t n) {
    std::string s;
    s.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += piece;
    return s;
}

// Each list's entries written as short as any version writes them (every attribute and group,
// each value one character, no blanks).
const std::string kTrial = "<Arc id=\"0\" cx=\"0\" cy=\"0\" r=\"0\" Fs=\"0\" sx=\"0\" sy=\"0\" ex=\"0\" ey=\"0\" order=\"0\" force=\"0\"/>";
const std::string kSlice =
    "<Slice id=\"0\"><Base w=\"0\" b=\"0\" dl=\"0\" c=\"0\" fi=\"0\" alf=\"0\" dalf=\"0\" psi=\"0\" m=\"0\"/><Force U=\"0\" "
    "dT=\"0\" dR=\"0\" T=\"0\" R=\"0\" dF=\"0\" dP=\"0\" dFs=\"0\"/><Seismic Qv=\"0\" Qh=\"0\" MQhc=\"0\" LQhc=\"0\" "
    "MQhn=\"0\" LQhn=\"0\"/><Load Pv=\"0\" Ph=\"0\" MPhc=\"0\" LPhc=\"0\" MPhn=\"0\" LPhn=\"0\"/><Anchor AFv=\"0\" "
    "AFh=\"0\" AFnr=\"0\" AFtr=\"0\" AMnc=\"0\" AMnn=\"0\"/></Slice>";
const std::string kAnchor =
    "<Anchor id=\"0\"><Base slice=\"0\" EBL=\"0\" D=\"0\" Kn=\"0\" BC=\"0\" TC=\"0\" Angle=\"0\" BA=\"0\" PS=\"0\"/><Force "
    "F=\"0\" Fv=\"0\" Fh=\"0\" Fn=\"0\" Fnr=\"0\" Ftr=\"0\" Mnc=\"0\" Mnn=\"0\"/><Point cx=\"0\" cy=\"0\" sx=\"0\" sy=\"0\" "
    "mx=\"0\" my=\"0\" ex=\"0\" ey=\"0\"/></Anchor>";
const std::string kLine = "<Line id=\"0\" gx=\"0\" gy=\"0\" sx=\"0\" sy=\"0\"/>";
const std::string kPoint = "<Point x=\"0\" y=\"0\"/>";
// The smallest ring the program writes: a triangle, closed.
const std::string kRing = "<Poly key=\"0\" num=\"4\">" + Times(kPoint, 4) + "</Poly>";

// The shortest forms are what the entries above take, and a slice read takes less than its text.
TEST(ResultXmlText, TheShortestEntries) {
    EXPECT_EQ(kTrial.size(), kShortestTrialXmlBytes);
    EXPECT_EQ(kSlice.size(), kShortestSliceXmlBytes);
    EXPECT_EQ(kAnchor.size(), kShortestAnchorXmlBytes);
    EXPECT_EQ(kLine.size(), kShortestSliceLineXmlBytes);
    EXPECT_EQ(kPoint.size(), kShortestPolygonPointXmlBytes);
    EXPECT_EQ(kRing.size(), kShortestPolygonXmlBytes);
    // What a run writes of them, each read back: the entries written shortest are entries.
    for (const auto& [list, entry] : {std::pair{"ScanArcList", kTrial}, std::pair{"SliceList", kSlice},
                                      std::pair{"AnchorList", kAnchor}, std::pair{"SliceLine", kLine},
                                      std::pair{"UpWaterPolyList", kRing}}) {
        SCOPED_TRACE(list);
        CResultData b;
        const ResultXmlRead read = ReadResultXml(WithList(list, entry, 10'000), Unbounded(), b);
        ASSERT_TRUE(read.ok) << Utf8FromWide(read.why);
        EXPECT_EQ(b.scanArcs.size() + b.slices.size() + b.anchorResults.size() + b.sliceLines.size() +
                      b.upWaterPolys.size(),
                  10'000u);
    }
}

// Entries lacking what every version writes ("<Slice/>") are read while their text, with room
// for a few kilobytes of them, holds them at their shortest; one more is refused with the line
// that says so, before anything is allocated for the list. The points of a polygon count beside
// the polygons' own tags.
TEST(ResultXmlText, AListLongerThanItsTextHoldsIsRefused) {
    struct Case {
        const char* list;
        std::string head, entry, tail;  // the list's contents: head, the entries, tail
        std::size_t held;                // the most entries the text holds
        std::string why;                 // for one more
    };
    const Case cases[] = {
        // 49 x 88 is within 49 x 6 + 4096, 50 x 88 beyond 50 x 6 + 4096.
        {"ScanArcList", "", "<Arc/>", "", 49, "试算滑面50个，而其文本只有300字节，每个试算滑面至少88字节"},
        {"SliceList", "", "<Slice/>", "", 12, "滑面条块13个，而其文本只有104字节，每个条块至少332字节"},
        {"AnchorList", "", "<Anchor/>", "", 18, "锚杆计算结果19个，而其文本只有171字节，每个锚杆计算结果至少231字节"},
        {"SliceLine", "", "<Line/>", "", 117, "条块分界线118条，而其文本只有826字节，每条分界线至少42字节"},
        {"UpWaterPolyList", "", "<Poly/>", "", 40, "条块多边形41个，而其文本只有287字节，每个多边形至少109字节"},
        {"DownWaterPolyList", "", "<Poly/>", "", 40, "条块多边形41个，而其文本只有287字节，每个多边形至少109字节"},
        // One polygon of n points: 13 + 8n bytes, 29 of them the polygon's tags.
        {"UpWaterPolyList", "<Poly>", "<Point/>", "</Poly>", 340,
         "条块多边形的顶点341个，而其文本除多边形本身外只有2712字节，每个顶点至少20字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.entry);
        CResultData held;
        const ResultXmlRead read = ReadResultXml(WithList(c.list, c.entry, c.held, c.head, c.tail), Unbounded(), held);
        EXPECT_TRUE(read.ok) << Utf8FromWide(read.why);

        CResultData b;
        const ResultXmlRead more = ReadResultXml(WithList(c.list, c.entry, c.held + 1, c.head, c.tail), Unbounded(), b);
        EXPECT_FALSE(more.ok);
        EXPECT_EQ(Utf8FromWide(more.why), c.why);
        EXPECT_EQ(b.scanArcs.capacity() + b.slices.capacity() + b.anchorResults.capacity() + b.sliceLines.capacity() +
                      b.upWaterPolys.size() + b.downWaterPolys.size(),
                  0u);
    }
}

// Ten million "<Slice/>" (80 MB of text) that the section allows, 2.9 GB once read as slices:
// refused by their text within little more than the text itself.
TEST(ResultXmlText, EmptyEntriesTheSectionAllowsCostNoMoreThanTheirText) {
    EXPECT_TRUE(RunInBoundedChild(120 * kMiB, 20, [] {
        constexpr std::size_t kSlices = 10'000'000;
        ResultXmlLimits l = Unbounded();
        l.boundaries = kSlices + 1;
        l.nodes = 2 * kSlices;
        CResultData b;
        const ResultXmlRead read = ReadResultXml(WithList("SliceList", "<Slice/>", kSlices), l, b);
        EXPECT_EQ(Utf8FromWide(read.why), "滑面条块10000000个，而其文本只有80000000字节，每个条块至少332字节");
        EXPECT_EQ(b.slices.capacity(), 0u);
    }));
}

// A list at the most entries its text holds, of the entries that take the most once read for
// their text (the shortest of each list; for polygons, the smallest rings, or all the points in
// one): 16 MB of text reads within three times its size and a little more, the text included.
TEST(ResultXmlText, RecordsTakeAtMostAboutTwiceTheirText) {
    constexpr std::size_t kText = std::size_t{16} << 20;
    struct Case {
        const char* list;
        std::string head, entry, tail;
    };
    const Case cases[] = {
        {"ScanArcList", "", kTrial, ""},       {"SliceList", "", kSlice, ""},
        {"AnchorList", "", kAnchor, ""},       {"SliceLine", "", kLine, ""},
        {"UpWaterPolyList", "", kRing, ""},    {"UpWaterPolyList", "<Poly key=\"0\" num=\"0\">", kPoint, "</Poly>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.entry.substr(0, 12));
        EXPECT_TRUE(RunInBoundedChild(3 * kText + 24 * kMiB, 20, [&] {
            const std::size_t count = kText / c.entry.size();
            const std::string text = WithList(c.list, c.entry, count, c.head, c.tail);
            CResultData b;
            const ResultXmlRead read = ReadResultXml(text, Unbounded(), b);
            ASSERT_TRUE(read.ok) << Utf8FromWide(read.why);
        }));
    }
}

// The save keeps no results the reader would refuse for their text, in the same words; what the
// program writes, with its blanks, always fits.
TEST(ResultXmlText, TheSaveKeepsWhatTheReaderTakes) {
    struct Case {
        const char* name;
        std::function<void(CResultData&)> fill;
        bool kept;
    };
    const Case cases[] = {
        {"slice lines of one-character values", [](CResultData& r) { r.sliceLines.assign(10'000, CTwoPntInfo()); }, true},
        {"slices of one-character values", [](CResultData& r) { r.slices.assign(10'000, CSliceForceInfo()); }, true},
        {"rings of a triangle at the origin",
         [](CResultData& r) {
             for (int k = 0; k < 10'000; ++k) r.upWaterPolys.emplace(k % 10, Line(4, CPntStr()));
         },
         true},
        {"polygons of one point, which no run makes",
         [](CResultData& r) {
             for (int k = 0; k < 10'000; ++k) r.downWaterPolys.emplace(0, Line(1, CPntStr()));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData r;
        r.Status = CALC_DONE;
        c.fill(r);
        const std::wstring misfit = ResultXmlMisfit(MeasureResultXml(r), Unbounded());
        EXPECT_EQ(misfit.empty(), c.kept) << Utf8FromWide(misfit);
        std::ostringstream os;
        ASSERT_TRUE(WriteResultXml(os, r));
        CResultData back;
        const ResultXmlRead read = ReadResultXml(os.str(), Unbounded(), back);
        EXPECT_EQ(read.ok, c.kept);
        EXPECT_EQ(Utf8FromWide(read.why), Utf8FromWide(misfit));
    }
}

// The limits for a text of a given size count a polyline's crossings only as far as that text
// reaches (a node takes three bytes or more), and judge every text of that size as the whole count
// does: the same verdict in the same words, whether the whole count is reached (ten strokes, a
// hundred crossings) or lies far beyond (3,000 strokes, nine million crossings, of which a 20 KB
// text needs some thousands counted).
TEST(ResultXmlText, ABoundCountedOnlySoFarJudgesAsTheWholeCount) {
    struct Text {
        const char* name;
        std::string text;
    };
    // The texts name no critical trial, as a polyline's results name their one surface.
    const auto polyline = [](std::string text) {
        const std::string none = "<MinFs>-2</MinFs>";
        return text.replace(text.find(none), none.size(), "<MinFs>-1</MinFs>");
    };
    const Text texts[] = {
        {"slice lines as written", polyline(WithList("SliceLine", kLine, 100))},
        {"slice lines as short as they are written, 20 KB of them", polyline(WithList("SliceLine", kLine, 500))},
        {"slice lines lacking what every version writes", polyline(WithList("SliceLine", "<Line/>", 3000))},
        {"empty slices", polyline(WithList("SliceList", "<Slice/>", 2500))},
        {"foreign elements in the slice list", polyline(WithList("SliceList", "<a/>", 5000))},
        {"comments in the slice lines", polyline(WithList("SliceLine", "<!---->", 3000, "", kLine))},
        {"a polygon of many points", polyline(WithList("UpWaterPolyList", kPoint, 1000, "<Poly key=\"0\" num=\"0\">", "</Poly>"))},
        {"empty polygons", polyline(WithList("DownWaterPolyList", "<Poly/>", 3000))},
    };
    for (const int strokes : {10, 3000}) {
        CMySlide s;
        Comb(s, strokes);
        const ResultXmlLimits whole = ResultXmlLimitsFor(s, std::uint64_t{256} << 20);
        for (const Text& t : texts) {
            SCOPED_TRACE(std::to_string(strokes) + " strokes, " + t.name);
            const ResultXmlLimits sofar = ResultXmlLimitsFor(s, std::uint64_t{256} << 20, t.text.size());
            if (strokes == 10) {
                EXPECT_EQ(sofar.boundaries, whole.boundaries);
            } else {
                EXPECT_GT(sofar.boundaries, t.text.size() / kFewestXmlBytesANode);
                EXPECT_LT(sofar.boundaries, 20'000u);
            }
            CResultData a, b;
            const ResultXmlRead byWhole = ReadResultXml(t.text, whole, a);
            const ResultXmlRead bySofar = ReadResultXml(t.text, sofar, b);
            EXPECT_EQ(bySofar.ok, byWhole.ok);
            EXPECT_EQ(Utf8FromWide(bySofar.why), Utf8FromWide(byWhole.why));
        }
        // A size beyond the largest entry, which a container's directory may claim for an entry
        // (its largest figure among them), is counted as far as the largest entry reaches, never
        // whole: such an entry is refused for its size alone, in the same words.
        constexpr std::uint64_t kLargest = std::uint64_t{1} << 20;
        const ResultXmlLimits claimed = ResultXmlLimitsFor(s, kLargest, std::numeric_limits<std::uint64_t>::max());
        const ResultXmlLimits largest = ResultXmlLimitsFor(s, kLargest);
        if (strokes == 3000) {
            EXPECT_GE(claimed.boundaries, kLargest / kFewestXmlBytesANode + 1);
            EXPECT_LE(claimed.boundaries, kLargest / kFewestXmlBytesANode + 4);
        }
        EXPECT_EQ(claimed.bytes, largest.bytes);
        EXPECT_EQ(ResultXmlTooLarge(kLargest + 1, claimed), ResultXmlTooLarge(kLargest + 1, largest));
    }
}

}  // namespace result_text_bound_test
