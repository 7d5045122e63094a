// The CAD paste: entities texts through the whole preparation by paste type, the forms a copy can
// take on the clipboard and when the clipboard is emptied, and splines through the spline
// library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "exchange/CCadData.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/ClipboardFormats.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/CadTestSupport.h"

namespace {

using namespace cad_test;

const std::wstring kNoCad = CCadData::kNoCadData;
const std::wstring kEmpty = CCadData::kEmptyCadData;
const std::wstring kUnsupported = CCadData::kUnsupportedCad;
const std::wstring kTwoSegments = CCadData::kNeedTwoSegments;
const std::wstring kNothing = CCadData::kNothingLeft;

// Expected polylines were worked out by hand from the steps: clean-up (0.001), orientation,
// join, then the paste type's own step.
TEST(CCadData, PreparesEachPasteType) {
    struct Case {
        const char* name;
        int type;
        std::string text;
        bool ok;
        std::vector<std::string> lines;
        MessageList msgs;
    };
    const Case cases[] = {
        // Lines oriented left to right: the top one turns round; the join then chains the three
        // others end to start and the longest chain (20 against 10) is kept.
        {"rectangle of four lines as slope surface", CAD_PASTE_GROUND,
         Entities(Line("0 0, 10 0") + Line("10 0, 10 5") + Line("10 5, 0 5") + Line("0 5, 0 0")), true,
         {"0 5, 0 0, 10 0, 10 5"}, {}},
        // The pieces stand A (0 to 1), C (2 to 3), B (1 to 2): one visit chains A and B only.
        {"pieces out of order join into one surface", CAD_PASTE_GROUND,
         Entities(Line("0 0, 1 0") + Line("2 0, 3 0") + Line("1 0, 2 0")), true, {"0 0, 1 0, 2 0, 3 0"}, {}},
        {"pieces out of order join into one soil line", CAD_PASTE_SOIL,
         Entities(Line("0 0, 1 0") + Line("2 0, 3 0") + Line("1 0, 2 0")), true, {"0 0, 1 0, 2 0, 3 0"}, {}},
        {"two copies of one soil line both stay", CAD_PASTE_SOIL,
         Entities(Polyline("0 0, 5 1, 10 0") + Polyline("0 0, 5 1, 10 0")), true,
         {"0 0, 5 1, 10 0", "0 0, 5 1, 10 0"}, {}},
        {"a polyline drawn right to left comes back reversed", CAD_PASTE_SOIL, Entities(Polyline("10 0, 5 2, 0 1")),
         true, {"0 1, 5 2, 10 0"}, {}},
        {"absent coordinates read 0", CAD_PASTE_SOIL,
         Entities(R"(<polyline><Point x="1"/><Point y="2"/></polyline>)"), true, {"0 2, 1 0"}, {}},
        // 0.0005 and 0.0009 apart: one point; 0.002: two. A run merges into its first point;
        // x falling by 0.0005 only is no reversal.
        {"clean-up of short lines and runs of points", CAD_PASTE_DISTLOAD,
         Entities(Line("1 1, 1.0005 1.0009") + Line("1 1, 1.002 1") +
                  Polyline("0 0, 0.0004 0.0004, 0.0008 0.0008, 5 5") + Polyline("5 0, 4.9995 3")),
         true, {"1 1, 1.002 1", "0 0, 5 5", "5 0, 4.9995 3"}, {}},
        {"a paste type without its own step", 32, Entities(Polyline("3 0, 0 0") + Line("0 1, 1 1")), true,
         {"0 0, 3 0", "0 1, 1 1"}, {}},
        {"water table: the longest", CAD_PASTE_WATER, Entities(Polyline("0 0, 1 0") + Polyline("5 5, 20 5")), true,
         {"5 5, 20 5"}, {}},
        {"polyline slip surface: the first of equal lengths", CAD_PASTE_PLINE,
         Entities(Polyline("0 0, 3 4") + Polyline("10 0, 15 0")), true, {"0 0, 3 4"}, {}},
        {"point loads keep two-point lines", CAD_PASTE_PNTLOAD,
         Entities(Line("0 0, 0 -2") + Polyline("1 0, 2 0, 3 0") + Line("4 0, 4 -1")), true,
         {"0 0, 0 -2", "4 0, 4 -1"}, {}},
        {"anchors without a two-point line", CAD_PASTE_ANCHOR, Entities(Polyline("1 0, 2 0, 3 0")), false, {},
         {kNothing}},
        {"circles of radius 0.05 only", CAD_PASTE_ARC, Entities(Circle("1", "1", "0.05") + Circle("2", "2", "0.05")),
         false, {}, {kNothing}},
        {"a circle of radius 0.1 is enough", CAD_PASTE_ARC, Entities(Circle("4", "5", "0.1")), true, {"4 5, 0.1 0"},
         {}},
        {"equal greatest radii: the first in the text", CAD_PASTE_ARC,
         Entities(Circle("1", "2", "3") + Circle("4", "5", "3") + Circle("7", "8", "1")), true, {"1 2, 3 0"}, {}},
        {"an arc counts as its full circle", CAD_PASTE_ARC,
         Entities(Polyline("0 0, 9 9") + Circle("1", "2", "1") + Circle("4", "5", "2.5", "arc")), true, {"4 5, 2.5 0"},
         {}},
        {"given circle from lines only", CAD_PASTE_ARC, Entities(Polyline("0 0, 9 9")), false, {}, {kNothing}},
        {"a circle pasted as slope surface", CAD_PASTE_GROUND, Entities(Circle("0", "0", "5")), false, {}, {kNothing}},
        {"centre range from the first polyline of three points", CAD_PASTE_CENTRE,
         Entities(Line("0 0, 1 1") + Polyline("2 5, 6 1, 4 9") + Polyline("0 0, 100 100, 50 50")), true,
         {"2 1, 6 9"}, {}},
        {"centre range from lines that join into three points", CAD_PASTE_CENTRE,
         Entities(Line("0 0, 1 1") + Line("1 1, 2 0")), true, {"0 0, 2 1"}, {}},
        {"centre range from two-point lines only", CAD_PASTE_CENTRE, Entities(Line("0 0, 1 1") + Line("5 5, 6 7")),
         false, {}, {kNothing}},
        {"entry and exit with one segment", CAD_PASTE_CIRCLEOUT, Entities(Line("0 0, 1 1")), false, {},
         {kTwoSegments}},
        {"entry and exit with three segments: all three", CAD_PASTE_CIRCLEOUT,
         Entities(Line("0 0, 1 1") + Polyline("2 0, 3 0, 4 1") + Line("6 1, 5 0") + Line("8 0, 9 1")), true,
         {"0 0, 1 1", "5 0, 6 1", "8 0, 9 1"}, {}},
        {"version 1.01", CAD_PASTE_GROUND, Entities(Polyline("0 0, 10 0"), "1.01"), true, {"0 0, 10 0"}, {}},
        {"version 1.02", CAD_PASTE_GROUND, Entities(Polyline("0 0, 10 0"), "1.02"), false, {}, {kUnsupported}},
        {"no version", CAD_PASTE_GROUND, Entities(Polyline("0 0, 10 0"), nullptr), true, {"0 0, 10 0"}, {}},
        {"a one-point polyline only", CAD_PASTE_GROUND, Entities(Polyline("1 1")), false, {}, {kUnsupported}},
        {"a one-point polyline beside a line", CAD_PASTE_SOIL, Entities(Polyline("1 1") + Line("0 0, 2 2")), true,
         {"0 0, 2 2"}, {}},
        {"a two-point polyline that shrinks to nothing", CAD_PASTE_GROUND, Entities(Line("1 1, 1.0001 1")), false, {},
         {kNothing}},
        {"text only", CAD_PASTE_GROUND, Entities(R"(<text><Point x="1" y="1"/><Text>1.234</Text></text>)"), false, {},
         {kUnsupported}},
        {"no entity at all", CAD_PASTE_GROUND, Entities(""), false, {}, {kEmpty}},
        {"not well-formed", CAD_PASTE_GROUND, "<entities version=\"1.0\"><polyline>", false, {}, {kUnsupported}},
        {"another root", CAD_PASTE_GROUND, "<drawing>" + Polyline("0 0, 1 1") + "</drawing>", false, {}, {kNoCad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteResult r = PasteText(c.text, c.type);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(Show(r.polylines), c.lines);
        EXPECT_EQ(r.msgs, c.msgs);
        EXPECT_TRUE(r.boxes.empty());
    }
}

// A copy made in a file manager: text/uri-list, as file managers write it.
std::vector<std::uint8_t> UriList(const std::string& lines) { return {lines.begin(), lines.end()}; }
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

const std::string kDxfLine =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n10\n21\n5\n0\nENDSEC\n0\nEOF\n";
const std::string kDxfTextOnly = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n0\n20\n0\n1\nlabel\n0\nENDSEC\n0\nEOF\n";
const std::string kBinaryDxf = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22);

TEST(CCadData, TakesTheFirstFormPresentAndEmptiesTheClipboardOnlyThen) {
    TempFolder dir;
    WriteBytes(dir / "line.dxf", kDxfLine);
    WriteBytes(dir / "broken.dxf", kBinaryDxf);
    WriteBytes(dir / "notes.txt", kDxfLine);
    const std::string lineUri = "file://" + (dir / "line.dxf").string();
    struct Case {
        const char* name;
        std::function<void(MemoryClipboard&)> fill;
        bool ok;
        std::vector<std::string> lines;
        MessageList msgs;
        bool taken;  // the clipboard was emptied
    };
    const Case cases[] = {
        {"nothing", [](MemoryClipboard&) {}, false, {}, {kNoCad}, false},
        {"an unrelated text", [](MemoryClipboard& c) { c.SetText8("hello"); }, false, {}, {kNoCad}, false},
        {"an entities text", [](MemoryClipboard& c) { c.SetText8(Entities(Line("0 0, 10 5"))); }, true,
         {"0 0, 10 5"}, {}, true},
        {"DXF bytes", [](MemoryClipboard& c) { c.SetData(kDxfMime, Bytes(kDxfLine)); }, true, {"0 0, 10 5"}, {}, true},
        {"DXF bytes of the other type", [](MemoryClipboard& c) { c.SetData(kDxfMimeAlt, Bytes(kDxfLine)); }, true,
         {"0 0, 10 5"}, {}, true},
        {"binary DXF bytes", [](MemoryClipboard& c) { c.SetData(kDxfMime, Bytes(kBinaryDxf)); }, false, {},
         {L">>剪贴板上的DXF数据无法读取：二进制DXF，请另存为ASCII DXF"}, true},
        {"DXF bytes beside an unrelated text",
         [](MemoryClipboard& c) {
             ClipboardContent content;
             content.Add(kDxfMime, Bytes(kDxfLine)).text = L"hello";
             c.SetContent(content);
         },
         true, {"0 0, 10 5"}, {}, true},
        {"an entities text comes before DXF bytes",
         [](MemoryClipboard& c) {
             ClipboardContent content;
             content.Add(kDxfMime, Bytes(kDxfLine)).text = WideFromUtf8(Entities(Line("1 1, 2 2")));
             c.SetContent(content);
         },
         true, {"1 1, 2 2"}, {}, true},
        {"a copied .dxf file", [&](MemoryClipboard& c) { c.SetData(kUriListMime, UriList(lineUri + "\r\n")); }, true,
         {"0 0, 10 5"}, {}, true},
        {"two copied files",
         [&](MemoryClipboard& c) { c.SetData(kUriListMime, UriList(lineUri + "\r\n" + lineUri + "\r\n")); }, false,
         {}, {kNoCad}, false},
        {"a copied file that is no .dxf",
         [&](MemoryClipboard& c) {
             c.SetData(kUriListMime, UriList("file://" + (dir / "notes.txt").string() + "\r\n"));
         },
         false, {}, {kNoCad}, false},
        {"a copied .dxf that cannot be read",
         [&](MemoryClipboard& c) {
             c.SetData(kUriListMime, UriList("file://" + (dir / "broken.dxf").string() + "\r\n"));
         },
         false, {}, {L">>复制的DXF文件无法读取：二进制DXF，请另存为ASCII DXF"}, true},
        {"a copied .dxf that is gone",
         [&](MemoryClipboard& c) {
             c.SetData(kUriListMime, UriList("file://" + (dir / "gone.dxf").string() + "\r\n"));
         },
         false, {}, {L">>复制的DXF文件无法读取：文件不存在或无法打开"}, true},
        {"an entities text without entities", [](MemoryClipboard& c) { c.SetText8(Entities("")); }, false, {},
         {kEmpty}, true},
        {"DXF without entities of model space", [](MemoryClipboard& c) { c.SetData(kDxfMime, Bytes(kDxfTextOnly)); },
         false, {}, {kEmpty}, true},
        {"an entities text that is not well-formed", [](MemoryClipboard& c) { c.SetText8("<entities><polyline>"); },
         false, {}, {kUnsupported}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard clipboard;
        c.fill(clipboard);
        const std::vector<std::string> before = clipboard.Formats();
        const PasteResult r = Paste(clipboard, CAD_PASTE_SOIL);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(Show(r.polylines), c.lines);
        EXPECT_EQ(r.msgs, c.msgs);
        EXPECT_EQ(clipboard.ClearCount(), c.taken ? 1 : 0);
        EXPECT_EQ(clipboard.Formats(), c.taken ? std::vector<std::string>{} : before);
    }
}

TEST(CCadData, NamesTheOneDxfFileOfAUriList) {
    struct Case {
        const char* list;
        const char* path;  // null: none
    };
    const Case cases[] = {
        {"file:///tmp/a.dxf\r\n", "/tmp/a.dxf"},
        {"file:///tmp/a.dxf", "/tmp/a.dxf"},
        {"file://localhost/tmp/A.DXF\n", "/tmp/A.DXF"},
        {"FILE:/tmp/a.Dxf", "/tmp/a.Dxf"},
        {"# copied\r\n\r\nfile:///tmp/%E5%9C%9F%20a.dxf\r\n", "/tmp/土 a.dxf"},
        {"file://server/tmp/a.dxf", nullptr},
        {"file:///tmp/a.dxf\r\nfile:///tmp/b.dxf\r\n", nullptr},
        {"file:///tmp/a.dxf\r\nfile:///tmp/b.txt\r\n", nullptr},
        {"http://example.org/a.dxf", nullptr},
        {"file:///tmp/a.txt", nullptr},
        {"file:///tmp/a.dxf.bak", nullptr},
        {"file:///tmp/.dxf", nullptr},
        {"file:///tmp/a%2", nullptr},
        {"file:///tmp/a%zz.dxf", nullptr},
        {"file:///tmp/a%00.dxf", nullptr},
        {"file:tmp/a.dxf", nullptr},
        {"file://", nullptr},
        {"", nullptr},
        {"# only a comment\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::optional<std::filesystem::path> file = DxfFileFromUriList(c.list);
        if (c.path) {
            ASSERT_TRUE(file.has_value());
            EXPECT_EQ(file->string(), c.path);
        } else {
            EXPECT_FALSE(file.has_value()) << file->string();
        }
    }
}

// ---- splines -------------------------------------------------------------------------------

// Stand-ins for the library's factories: which one was asked, what it answered, and whether
// every object it made was deleted.
struct FakeLibrary {
    static inline int fitCalls = 0, ctrlCalls = 0, alive = 0;
    static inline bool refuseFit = false, refuseCtrl = false;
    static void Reset(bool noFit, bool noCtrl) {
        fitCalls = ctrlCalls = alive = 0;
        refuseFit = noFit;
        refuseCtrl = noCtrl;
    }
};
class FakeCurve : public IBezal {
public:
    explicit FakeCurve(double tag) : tag_(tag) { ++FakeLibrary::alive; }
    ~FakeCurve() override { --FakeLibrary::alive; }
    std::vector<SplinePoint> getPolyline(double tolerance) const override {
        EXPECT_EQ(tolerance, 0.01);
        return {{tag_, 0}, {tag_, 1}};
    }

private:
    double tag_;
};
std::unique_ptr<IBezal> FakeFit(const std::vector<SplinePoint>&) {
    ++FakeLibrary::fitCalls;
    return FakeLibrary::refuseFit ? nullptr : std::make_unique<FakeCurve>(1.0);
}
std::unique_ptr<IBezal> FakeCtrl(const std::vector<SplinePoint>&, const std::vector<double>&) {
    ++FakeLibrary::ctrlCalls;
    return FakeLibrary::refuseCtrl ? nullptr : std::make_unique<FakeCurve>(2.0);
}

CadSpline MakeSpline(int fit, int ctrl, int knots, std::optional<CadPoint> start = {},
                     std::optional<CadPoint> end = {}) {
    CadSpline s;
    for (int i = 0; i < fit; ++i) s.fitPoints.push_back({double(i), 0});
    for (int i = 0; i < ctrl; ++i) s.ctrlPoints.push_back({double(i), 1});
    for (int i = 0; i < knots; ++i) s.knots.push_back(i);
    s.startTangent = start;
    s.endTangent = end;
    return s;
}

// Which data a spline is made from. Without a tangent, fit points come first; with one, the
// control points and knots, which carry it, and the fit points when those are refused. The
// tangent's direction plays no part.
TEST(CCadData, ChoosesTheSplineDataByWhatItCarries) {
    struct Case {
        const char* name;
        CadSpline spline;
        bool refuseFit, refuseCtrl, noFitFactory, noCtrlFactory;
        const char* from;  // "fit", "ctrl" or "none"
        int fitCalls, ctrlCalls;
    };
    const CadPoint left{-1, 0}, right{1, 0};
    const Case cases[] = {
        {"fit points first", MakeSpline(3, 4, 8), false, false, false, false, "fit", 1, 0},
        {"too few fit points: control points", MakeSpline(2, 4, 8), false, false, false, false, "ctrl", 0, 1},
        {"refused fit points without a tangent: nothing", MakeSpline(3, 4, 8), true, false, false, false, "none", 1, 0},
        {"start tangent (-1, 0), fit points only", MakeSpline(3, 0, 0, left), false, false, false, false, "fit", 1, 0},
        {"start tangent (1, 0), fit points only", MakeSpline(3, 0, 0, right), false, false, false, false, "fit", 1, 0},
        {"end tangent with control points", MakeSpline(3, 4, 8, {}, right), false, false, false, false, "ctrl", 0, 1},
        {"tangent, control points refused", MakeSpline(3, 4, 8, left), false, true, false, false, "fit", 1, 1},
        {"tangent, control points refused, 2 fit points", MakeSpline(2, 4, 8, left), false, true, false, false,
         "none", 0, 1},
        {"too little of both", MakeSpline(2, 2, 8), false, false, false, false, "none", 0, 0},
        {"control points with 2 knots", MakeSpline(0, 4, 2), false, false, false, false, "none", 0, 0},
        {"no fit factory", MakeSpline(3, 4, 8), false, false, true, false, "none", 0, 0},
        {"tangent, no control factory", MakeSpline(3, 4, 8, left), false, false, false, true, "fit", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLibrary::Reset(c.refuseFit, c.refuseCtrl);
        const SplineFactories factories{c.noFitFactory ? nullptr : &FakeFit, c.noCtrlFactory ? nullptr : &FakeCtrl};
        const std::vector<CPntStr> points = SampleSpline(c.spline, factories);
        const std::string from = points.empty() ? "none" : points[0].x == 1.0 ? "fit" : "ctrl";
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(FakeLibrary::fitCalls, c.fitCalls);
        EXPECT_EQ(FakeLibrary::ctrlCalls, c.ctrlCalls);
        EXPECT_EQ(FakeLibrary::alive, 0);
        EXPECT_EQ(SplineHasData(c.spline), c.spline.fitPoints.size() >= 3 ||
                                               (c.spline.ctrlPoints.size() >= 3 && c.spline.knots.size() >= 3));
    }
}

// Data the model would refuse never reaches the library: the points that would go to a factory
// come back as they stand when one holds a coordinate beyond 1e9 or not finite, and the paste's
// check refuses them. Valid data on the same road is sampled as before.
TEST(CCadData, SplineWithARefusedCoordinateIsNotSampled) {
    auto with = [](CadSpline s, bool fit, std::size_t index, double x) {
        (fit ? s.fitPoints : s.ctrlPoints)[index].x = x;
        return s;
    };
    const CadPoint left{-1, 0};
    struct Case {
        const char* name;
        CadSpline spline;
        bool refuseCtrl;
        double unsampledX;  // the x of the point returned at `index`; 0: sampled
        std::size_t index;
        int fitCalls, ctrlCalls;
    };
    const Case cases[] = {
        {"fit point beyond 1e9", with(MakeSpline(3, 4, 8), true, 1, 2e9), false, 2e9, 1, 0, 0},
        {"fit point at 1e9: sampled", with(MakeSpline(3, 4, 8), true, 1, 1e9), false, 0, 0, 1, 0},
        {"control point infinite", with(MakeSpline(0, 4, 8), false, 3, HUGE_VAL), false, HUGE_VAL, 3, 0, 0},
        {"control point NaN, tangent", with(MakeSpline(3, 4, 8, left), false, 0, std::nan("")), false, std::nan(""), 0,
         0, 0},
        {"unused fit point beyond 1e9: control points sampled", with(MakeSpline(3, 4, 8, left), true, 2, -5e9), false,
         0, 0, 0, 1},
        {"control points refused, then a fit point beyond 1e9", with(MakeSpline(3, 4, 8, left), true, 2, -5e9), true,
         -5e9, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLibrary::Reset(false, c.refuseCtrl);
        const std::vector<CPntStr> points = SampleSpline(c.spline, SplineFactories{&FakeFit, &FakeCtrl});
        EXPECT_EQ(FakeLibrary::fitCalls, c.fitCalls);
        EXPECT_EQ(FakeLibrary::ctrlCalls, c.ctrlCalls);
        if (c.unsampledX == 0) {
            EXPECT_EQ(points.size(), 2u) << "the fake curve's two points";
            continue;
        }
        ASSERT_GT(points.size(), c.index);
        if (std::isnan(c.unsampledX)) {
            EXPECT_TRUE(std::isnan(points[c.index].x));
        } else {
            EXPECT_EQ(points[c.index].x, c.unsampledX);
        }
        MessageList msgs;
        EXPECT_FALSE(CheckImportCoordinates(points, msgs)) << "the paste refuses them";
    }
}

std::string Spline(const std::string& fit, const std::string& ctrl = "", const std::string& knots = "",
                   const std::string& tangents = "") {
    std::string out = "<spline>" + Points(fit, "FitPoint") + (ctrl.empty() ? "" : Points(ctrl, "CtrlPoint"));
    std::stringstream all(knots);
    std::string k;
    while (all >> k) out += "<Knot>" + k + "</Knot>";
    return out + tangents + "</spline>";
}

// Through the built library: a curve through fit points starts and ends exactly at the first and
// last of them, a clamped cubic from control points at the first and last control point.
TEST(CCadData, SplinesBecomePolylinesThroughTheLibrary) {
    const std::string bezier = "0 30, 2 34, 6 34, 8 30";
    const std::string clamped = "0 0 0 0 1 1 1 1";
    const std::string start = R"(<StartTangent x="-1" y="0" z="0"/>)";
    const std::string text = Entities(
        Spline("0 0, 5 3, 10 0, 15 2", "", "", start) +
        Spline("0 10, 5 13, 10 10, 15 12", "", "", R"(<StartTangent x="1" y="0" z="0"/>)") +
        Spline("0 20, 5 23, 10 20, 15 22") +
        Spline("100 100, 105 103, 110 100", bezier, clamped, start) +
        Spline("100 200, 105 203, 110 200", bezier, clamped) +
        Spline("0 50, 5 53, 10 50", bezier, "0 0 0 0 1", start));  // 5 knots: refused, fit points then
    const PasteResult r = PasteText(text, CAD_PASTE_SOIL);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.msgs.empty());
    EXPECT_TRUE(r.boxes.empty());
    const std::vector<std::pair<CPntStr, CPntStr>> ends = {
        {{0, 0}, {15, 2}},     {{0, 10}, {15, 12}},    {{0, 20}, {15, 22}},
        {{0, 30}, {8, 30}},    {{100, 200}, {110, 200}}, {{0, 50}, {10, 50}},
    };
    ASSERT_EQ(r.polylines.size(), ends.size());
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        const CPolyline& p = r.polylines[i];
        ASSERT_GE(p.size(), 3u);  // a curve, not its chord
        // The ends are the library's own start and end evaluations: exact up to rounding.
        EXPECT_NEAR(p.front().x, ends[i].first.x, 1e-9);
        EXPECT_NEAR(p.front().y, ends[i].first.y, 1e-9);
        EXPECT_NEAR(p.back().x, ends[i].second.x, 1e-9);
        EXPECT_NEAR(p.back().y, ends[i].second.y, 1e-9);
    }
}

TEST(CCadData, MissingLibraryShowsOneBoxPerSplineAndPastesTheRest) {
    const std::string text = Entities(Spline("0 0, 5 3, 10 0, 15 2") + Polyline("0 -5, 10 -5") +
                                      Spline("0 9, 5 9") +  // two fit points: nothing to load the library for
                                      Spline("0 0, 5 3, 10 0", "0 0, 2 4, 6 4, 8 0", "0 0 0 0 1 1 1 1",
                                             R"(<EndTangent x="1" y="0" z="0"/>)"));
    const PasteResult r = PasteText(text, CAD_PASTE_SOIL, kNoBezal);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Show(r.polylines), std::vector<std::string>{"0 -5, 10 -5"});
    EXPECT_TRUE(r.msgs.empty());
    EXPECT_EQ(r.boxes, (std::vector<std::wstring>{L"错误！无法找到libBezal32.so文件", L"错误！无法找到libBezal32.so文件"}));

    // Splines only: nothing is left of the copy.
    const PasteResult alone = PasteText(Entities(Spline("0 0, 5 3, 10 0")), CAD_PASTE_GROUND, kNoBezal);
    EXPECT_FALSE(alone.ok);
    EXPECT_EQ(alone.msgs, MessageList{kUnsupported});
    EXPECT_EQ(alone.boxes.size(), 1u);
}

TEST(CCadData, LibraryWithoutTheFactoriesCostsTheSplineSilently) {
    const PasteResult r = PasteText(Entities(Spline("0 0, 5 3, 10 0") + Line("0 0, 1 0")), CAD_PASTE_SOIL,
                                    KORVANE_LIBRARY_WITHOUT_FACTORIES);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Show(r.polylines), std::vector<std::string>{"0 0, 1 0"});
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(r.msgs.empty());
}

// A DXF of the header variables and entities given.
std::string DxfOf(const std::string& header, const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

// The library takes at most 1,000 fit points (after its merge of points closer than 1e-9) and
// 10,000 control points. A spline beyond that yielded nothing and nothing said why; now one line
// counts such splines, whichever road the copy took. Splines the library takes say nothing.
TEST(CCadData, SplinesBeyondTheLibrarysLimitsAreSaid) {
    auto fit = [](int n, bool repeatOne) {  // the second point the first again when asked
        std::string pts;
        for (int i = 0; i < n; ++i) {
            const int k = repeatOne && i == 1 ? 0 : i;
            pts += FormatA("%s%d %d", i ? ", " : "", k, k % 2);
        }
        return pts;
    };
    auto ctrl = [](int n) {  // 0.01 apart, with clamped knots
        std::string pts, knots = "0 0 0";
        for (int i = 0; i < n; ++i) pts += FormatA("%s%g %g", i ? ", " : "", i * 0.01, (i % 3) * 0.001);
        for (int i = 0; i <= n - 3; ++i) knots += FormatA(" %d", i);
        return std::make_pair(pts, knots + FormatA(" %d %d %d", n - 3, n - 3, n - 3));
    };
    const auto [ctrl10000, knots10000] = ctrl(10000);
    const auto [ctrl10001, knots10001] = ctrl(10001);
    const std::string tangent = R"(<EndTangent x="1" y="0" z="0"/>)";
    const std::wstring one = Format(CCadData::kSplineTooLarge, 1, 1000, 10000);
    struct Case {
        const char* name;
        std::string text;
        MessageList msgs;
        size_t polylines;
    };
    const Case cases[] = {
        {"1,001 fit points", Entities(Spline(fit(1001, false)) + Line("0 -5, 10 -5")), {one}, 1},
        {"1,001 fit points, one repeated: 1,000", Entities(Spline(fit(1001, true)) + Line("0 -5, 10 -5")), {}, 2},
        {"10,001 control points", Entities(Spline("", ctrl10001, knots10001) + Line("0 -5, 10 -5")), {one}, 1},
        {"10,000 control points", Entities(Spline("", ctrl10000, knots10000) + Line("0 -5, 10 -5")), {}, 2},
        {"1,001 fit points, a tangent and control points the library takes",
         Entities(Spline(fit(1001, false), "0 0, 2 4, 6 4, 8 0", "0 0 0 0 1 1 1 1", tangent)), {}, 1},
        {"two of them and nothing else",
         Entities(Spline(fit(1001, false)) + Spline("", ctrl10001, knots10001)),
         {Format(CCadData::kSplineTooLarge, 2, 1000, 10000), kUnsupported}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteResult r = PasteText(c.text, CAD_PASTE_SOIL);
        EXPECT_EQ(r.msgs, c.msgs);
        EXPECT_EQ(r.polylines.size(), c.polylines);
    }

    // The same from a DXF: a SPLINE of 1,001 fit points alone.
    std::string spline = "0\nSPLINE\n8\n0\n70\n8\n71\n3\n74\n1001\n";
    for (int i = 0; i < 1001; ++i) spline += FormatA("11\n%d\n21\n%d\n", i, i % 2);
    MemoryClipboard clipboard;
    clipboard.SetData(kDxfMime, Bytes(DxfOf("", spline)));
    const PasteResult r = Paste(clipboard, CAD_PASTE_GROUND);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.msgs, (MessageList{one, kUnsupported}));
    EXPECT_EQ(r.listing, MessageList{L">>未取用：图层\"0\" SPLINE 1个"});
}

// ---- unreadable copies, units, limits --------------------------------------------------------

// A DXF that is found but cannot be read says so, with the reader's reason, whether it came as
// bytes or as a copied file; the copy is taken all the same (it serves no later paste either).
TEST(CCadData, UnreadableDxfSaysWhy) {
    struct Case {
        const char* name;
        std::string dxf;
        std::wstring reason;
    };
    const Case cases[] = {
        // lines: 1 "0", 2 SECTION, 3 "2", 4 ENTITIES, 5 "0", 6 LINE, 7 "10", 8 the value
        {"a coordinate that is no number", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.2.3\n20\n0\n0\nENDSEC\n0\nEOF\n",
         L"第8行“1.2.3”无法识别"},
        {"a code that is no integer", "0\nSECTION\n2\nENTITIES\n0\nLINE\n1O\n1\n20\n0\n0\nENDSEC\n0\nEOF\n",
         L"第7行“1O”无法识别"},
        // 7 "10", 8 "0", 9 "20", 10 "0", 11 "10", 12 "1", 13 "20", 14 the value
        {"a vertex that is no number",
         "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n10\n0\n20\n0\n10\n1\n20\ny\n0\nENDSEC\n0\nEOF\n",
         L"第14行“y”无法识别"},
        {"an old version", DxfOf("9\n$ACADVER\n1\nAC1006\n", "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"),
         L"版本“AC1006”不支持（可读AC1009至AC1032）"},
        {"cut short", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n", L"数据不完整，未以EOF结束"},
        {"binary", kBinaryDxf, L"二进制DXF，请另存为ASCII DXF"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard bytes;
        bytes.SetData(kDxfMime, Bytes(c.dxf));
        const PasteResult r = Paste(bytes, CAD_PASTE_GROUND);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.msgs, MessageList{L">>剪贴板上的DXF数据无法读取：" + c.reason});
        EXPECT_TRUE(bytes.Formats().empty());

        WriteBytes(dir / "copy.dxf", c.dxf);
        MemoryClipboard file;
        file.SetData(kUriListMime, UriList("file://" + (dir / "copy.dxf").string() + "\r\n"));
        const PasteResult f = Paste(file, CAD_PASTE_GROUND);
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(f.msgs, MessageList{L">>复制的DXF文件无法读取：" + c.reason});
    }
}

// A number that does not read costs its element, with a line naming it and the text; it is never
// taken as 0. A number that reads but is far too large is the model's to refuse: the reader keeps
// it as it stands.
TEST(CCadData, UnreadableNumbersOfAnEntitiesTextRefuseTheirElement) {
    struct Case {
        const char* name;
        int type;
        std::string body;
        bool ok;
        std::vector<std::string> lines;
        MessageList msgs;
    };
    const std::string good = Line("0 0, 10 5");
    auto bad = [](const char* x) { return std::string("<polyline><Point x=\"") + x + "\" y=\"1\"/><Point x=\"9\" y=\"2\"/></polyline>"; };
    const Case cases[] = {
        {"1e400", CAD_PASTE_SOIL, bad("1e400") + good, true, {"0 0, 10 5"},
         {L">>第1个图元polyline中“1e400”不是有效数字，未取用"}},
        {"abc after a good line", CAD_PASTE_SOIL, good + bad("abc"), true, {"0 0, 10 5"},
         {L">>第2个图元polyline中“abc”不是有效数字，未取用"}},
        {"nan", CAD_PASTE_SOIL, bad("nan") + good, true, {"0 0, 10 5"},
         {L">>第1个图元polyline中“nan”不是有效数字，未取用"}},
        {"inf", CAD_PASTE_SOIL, bad("inf") + good, true, {"0 0, 10 5"},
         {L">>第1个图元polyline中“inf”不是有效数字，未取用"}},
        {"empty", CAD_PASTE_SOIL, bad("") + good, true, {"0 0, 10 5"},
         {L">>第1个图元polyline中“”不是有效数字，未取用"}},
        {"a radius", CAD_PASTE_ARC, Circle("1", "2", "abc") + Circle("4", "5", "1"), true, {"4 5, 1 0"},
         {L">>第1个图元circle中“abc”不是有效数字，未取用"}},
        {"a knot", CAD_PASTE_SOIL,
         "<spline><CtrlPoint x=\"0\" y=\"0\"/><CtrlPoint x=\"1\" y=\"1\"/><CtrlPoint x=\"2\" y=\"0\"/>"
         "<Knot>0</Knot><Knot>x</Knot><Knot>1</Knot></spline>" + good,
         true, {"0 0, 10 5"}, {L">>第1个图元spline中“x”不是有效数字，未取用"}},
        {"nothing else", CAD_PASTE_GROUND, bad("1e400"), false, {},
         {L">>第1个图元polyline中“1e400”不是有效数字，未取用", kEmpty}},
        {"1e300 reads", CAD_PASTE_SOIL, bad("1e300"), true, {"9 2, 1e+300 1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteResult r = PasteText(Entities(c.body), c.type);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(Show(r.polylines), c.lines);
        EXPECT_EQ(r.msgs, c.msgs);
    }
}

// A drawing that declares a unit of length comes in metres, with a line naming the unit and its
// factor; one in metres, or without $INSUNITS, as it stands; any other value is read as metres
// with a line that says so. The section is 60 m wide, drawn in each unit: its numbers in the file
// are the metres divided by the unit's length, as its definition gives it. The circle's radius
// is a length too. The reader tells the unit it converted from (metres declared too), for the
// drawing export to go back in it; 0 where it knows none.
TEST(CCadData, DeclaredDrawingUnitsBecomeMetres) {
    const auto converted = [](const wchar_t* name, const wchar_t* factor) {
        return MessageList{std::wstring(L">>DXF图形单位为") + name + L"，已换算为米（×" + factor + L"）"};
    };
    const auto unknown = [](const wchar_t* text) {
        return MessageList{std::wstring(L">>注意：DXF图形单位（代码“") + text + L"”）无法识别，按米读取"};
    };
    // Millimetres in 45 digits, more than the 40 bytes of the value the reader reports.
    const std::string paddedMillimetres = std::string(44, '0') + "4";
    struct Case {
        const char* units;  // $INSUNITS as written; null: none
        double metres;      // one unit in metres
        MessageList msgs;
    };
    const Case cases[] = {
        {nullptr, 1.0, {}},
        {"0", 1.0, {L">>注意：DXF图形未指定单位（代码0），按米读取"}},
        {"1", 0.0254, converted(L"英寸", L"0.0254")},
        {"2", 0.3048, converted(L"英尺", L"0.3048")},
        {"3", 1609.344, converted(L"英里", L"1609.344")},
        {"4", 0.001, converted(L"毫米", L"0.001")},
        {"5", 0.01, converted(L"厘米", L"0.01")},
        {"6", 1.0, {}},
        {"7", 1000.0, converted(L"千米", L"1000")},
        {"8", 2.54e-8, converted(L"微英寸", L"2.54e-08")},
        {"9", 2.54e-5, converted(L"密耳", L"2.54e-05")},  // a thousandth of an inch
        {"10", 0.9144, converted(L"码", L"0.9144")},
        {"11", 1e-10, converted(L"埃", L"1e-10")},
        {"12", 1e-9, converted(L"纳米", L"1e-09")},
        {"13", 1e-6, converted(L"微米", L"1e-06")},
        {"14", 0.1, converted(L"分米", L"0.1")},
        {"15", 10.0, converted(L"十米", L"10")},
        {"16", 100.0, converted(L"百米", L"100")},
        {"17", 1e9, converted(L"吉米", L"1000000000")},
        {"18", 149597870700.0, converted(L"天文单位", L"1.495978707e+11")},
        {"19", 9460730472580800.0, converted(L"光年", L"9.460730473e+15")},  // 365.25 days of light
        {"20", 3.0856775814913673e16, converted(L"秒差距", L"3.085677581e+16")},  // 648000/π AU
        {"21", 1200.0 / 3937.0, converted(L"美国测量英尺", L"0.3048006096")},
        {"22", 100.0 / 3937.0, converted(L"美国测量英寸", L"0.0254000508")},
        {"23", 3600.0 / 3937.0, converted(L"美国测量码", L"0.9144018288")},
        {"24", 6336000.0 / 3937.0, converted(L"美国测量英里", L"1609.347219")},
        // Group values may carry blanks and a sign, as DXF writers pad them: still millimetres.
        {"+4", 0.001, converted(L"毫米", L"0.001")},
        {"  4 ", 0.001, converted(L"毫米", L"0.001")},
        {paddedMillimetres.c_str(), 0.001, converted(L"毫米", L"0.001")},
        {"4.0", 1.0, unknown(L"4.0")},
        {"abc", 1.0, unknown(L"abc")},
        {"", 1.0, unknown(L"")},
        {"2147483648", 1.0, unknown(L"2147483648")},
        {"-1", 1.0, unknown(L"-1")},
        {"25", 1.0, unknown(L"25")},
        {"99999", 1.0, unknown(L"99999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units ? std::string("$INSUNITS \"") + c.units + "\"" : "no $INSUNITS");
        const std::string header =
            "9\n$ACADVER\n1\nAC1015\n" + (c.units ? "9\n$INSUNITS\n70\n" + std::string(c.units) + "\n" : "");
        auto n = [&](double metres) { return FormatA("%.17g", metres / c.metres); };
        const std::string dxf =
            DxfOf(header, "0\nLWPOLYLINE\n8\nGROUND\n90\n3\n70\n0\n10\n0\n20\n" + n(5) + "\n10\n" + n(20) +
                              "\n20\n" + n(5) + "\n10\n" + n(60) + "\n20\n0\n0\nCIRCLE\n8\n0\n10\n" + n(30) +
                              "\n20\n" + n(40) + "\n40\n" + n(25) + "\n");
        MemoryClipboard surface;
        surface.SetData(kDxfMime, Bytes(dxf));
        const PasteResult r = Paste(surface, CAD_PASTE_GROUND);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.polylines.size(), 1u);
        const CPolyline& p = r.polylines[0];
        ASSERT_EQ(p.size(), 3u);
        // A quotient and a product of doubles: within 1e-12 of the metres, relatively.
        EXPECT_NEAR(p[1].x, 20.0, 20.0 * 1e-12);
        EXPECT_NEAR(p[2].x, 60.0, 60.0 * 1e-12);
        EXPECT_NEAR(p[0].y, 5.0, 5.0 * 1e-12);
        EXPECT_EQ(r.msgs, c.msgs);
        const bool declared = c.metres != 1.0 || (c.units && std::string(c.units) == "6");
        EXPECT_EQ(r.drawingUnit, declared ? std::stoi(c.units) : 0);

        MemoryClipboard circle;
        circle.SetData(kDxfMime, Bytes(dxf));
        const PasteResult a = Paste(circle, CAD_PASTE_ARC);
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(Show(a.polylines), std::vector<std::string>{"30 40, 25 0"});
    }
    // An entities text carries no unit.
    const PasteResult text =
        PasteText(Entities("<polyline><Point x=\"0\" y=\"5\"/><Point x=\"60\" y=\"0\"/></polyline>"), CAD_PASTE_GROUND);
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.drawingUnit, 0);
}

// What no section can use is refused before the model sees it: a line of more points than the
// limit, also one that the join makes of short pieces.
TEST(CCadData, RefusesALineOfMorePointsThanTheLimit) {
    const size_t limit = CCadData::kMaxPolylinePoints;
    auto points = [](size_t n) {
        std::string pts;
        for (size_t i = 0; i < n; ++i) pts += (i ? ", " : "") + std::to_string(i) + " " + std::to_string(i % 3);
        return pts;
    };
    std::string pieces;  // limit + 1 points in lines of two
    for (size_t i = 0; i < limit; ++i) pieces += Line(std::to_string(i) + " 0, " + std::to_string(i + 1) + " 0");
    const std::wstring refusal = Format(CCadData::kTooManyPoints, int(limit + 1), int(limit));
    struct Case {
        const char* name;
        int type;
        std::string body;
        bool ok;
    };
    const Case cases[] = {
        {"at the limit", CAD_PASTE_GROUND, Polyline(points(limit)), true},
        {"one more", CAD_PASTE_GROUND, Polyline(points(limit + 1)), false},
        {"one more as soil line", CAD_PASTE_SOIL, Polyline("0 0, 1 1") + Polyline(points(limit + 1)), false},
        {"joined from pieces", CAD_PASTE_SOIL, pieces, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteResult r = PasteText(Entities(c.body), c.type);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.msgs, c.ok ? MessageList{} : MessageList{refusal});
        if (c.ok) {
            EXPECT_EQ(r.polylines.at(0).size(), limit);
        }
    }
}

// ---- the join ----------------------------------------------------------------------------------

// The join as its contract states it, visit after visit over the list: slow, and plainly right.
void JoinByVisits(std::vector<CPolyline>& polylines) {
    auto coincide = [](const CPntStr& a, const CPntStr& b) {
        return std::fabs(a.x - b.x) < CCadData::kTolerance && std::fabs(a.y - b.y) < CCadData::kTolerance;
    };
    std::vector<CPolyline> work = std::move(polylines);
    std::vector<bool> used(work.size(), false);
    polylines.clear();
    for (size_t i = 0; i < work.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        CPolyline chain = work[i];
        for (bool attached = true; attached;) {
            attached = false;
            for (size_t j = i + 1; j < work.size(); ++j) {
                if (used[j]) continue;
                const CPolyline& p = work[j];
                if (coincide(chain.back(), p.front())) chain.insert(chain.end(), p.begin() + 1, p.end());
                else if (coincide(chain.front(), p.back())) chain.insert(chain.begin(), p.begin(), p.end() - 1);
                else continue;
                used[j] = attached = true;
            }
        }
        polylines.push_back(std::move(chain));
    }
}

// Pieces of a few chains and strays, ends moved by less than the tolerance, shuffled: the
// indexed join gives exactly what the visits give, point for point.
TEST(CCadData, JoinGivesWhatTheVisitsGive) {
    std::mt19937 random(20261215);  // fixed: a failure can be replayed
    std::uniform_real_distribution<double> jitter(-0.0004, 0.0004);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<CPolyline> pieces;
        const int chains = 1 + int(random() % 3);
        for (int c = 0; c < chains; ++c) {
            const int n = 1 + int(random() % 6);
            const double y = double(random() % 2);  // chains may share end points
            for (int k = 0; k < n; ++k) {
                CPolyline p{CPntStr(k + jitter(random), y + jitter(random))};
                if (random() % 2) p.emplace_back(k + 0.5, y + 0.3);
                p.emplace_back(k + 1 + jitter(random), y + jitter(random));
                pieces.push_back(std::move(p));
            }
        }
        std::shuffle(pieces.begin(), pieces.end(), random);
        std::vector<CPolyline> expected = pieces;
        JoinByVisits(expected);
        CCadData::Join(pieces);
        ASSERT_EQ(pieces.size(), expected.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_EQ(pieces[i].size(), expected[i].size());
            for (size_t k = 0; k < pieces[i].size(); ++k) {
                EXPECT_EQ(pieces[i][k].x, expected[i][k].x);
                EXPECT_EQ(pieces[i][k].y, expected[i][k].y);
            }
        }
    }
}

// 100,000 pieces in the order that makes each visit attach one piece only: the visits would take
// minutes; the join is near-linear. The limit is processor time, so a loaded machine does not
// fail it, and leaves a slow build ten times the room a RelWithDebInfo build needs.
TEST(CCadData, JoinsAHundredThousandPiecesInAnyOrderFast) {
    const int n = 100000;
    std::vector<CPolyline> pieces;
    auto piece = [](int i) { return CPolyline{CPntStr(0.01 * i, 5), CPntStr(0.01 * (i + 1), 5)}; };
    pieces.push_back(piece(0));
    for (int i = n - 1; i >= 1; --i) pieces.push_back(piece(i));
    const std::clock_t start = std::clock();
    CCadData::Join(pieces);
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].size(), size_t(n + 1));
    for (int i = 0; i <= n; ++i) ASSERT_EQ(pieces[0][size_t(i)].x, 0.01 * i) << i;
    EXPECT_LT(seconds, 2.0);
}

// ---- what a paste took and left out ------------------------------------------------------------

// A whole section saved from a CAD program: slope surface, two soil lines and the water line on
// their own layers, and a label. Each paste command takes its own pick of it, and the listing
// shows which, so a wrong pick is seen.
TEST(CCadData, ListsWhatEachPasteTookAndLeftOut) {
    const std::string lw = "0\nLWPOLYLINE\n8\n%s\n90\n%d\n70\n0\n";
    auto poly = [&](const char* layer, const std::vector<std::pair<int, int>>& pts) {
        std::string e = FormatA(lw.c_str(), layer, int(pts.size()));
        for (const auto& [x, y] : pts) e += FormatA("10\n%d\n20\n%d\n", x, y);
        return e;
    };
    const std::string dxf =
        DxfOf("9\n$ACADVER\n1\nAC1015\n",
              poly("GROUND", {{0, 20}, {20, 20}, {40, 0}, {60, 0}}) + poly("SOIL1", {{0, 10}, {60, 8}}) +
                  poly("SOIL2", {{0, 5}, {60, 4}}) + poly("WATER", {{0, 15}, {20, 14}, {40, 2}, {60, 1}}) +
                  "0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n2\n1\nlabel\n");
    const std::wstring ground = L">>取用：LWPOLYLINE 图层\"GROUND\" 4个点 x 0.000…60.000";
    const std::wstring soil1 = L">>取用：LWPOLYLINE 图层\"SOIL1\" 2个点 x 0.000…60.000";
    const std::wstring soil2 = L">>取用：LWPOLYLINE 图层\"SOIL2\" 2个点 x 0.000…60.000";
    const std::wstring water = L">>取用：LWPOLYLINE 图层\"WATER\" 4个点 x 0.000…60.000";
    const std::wstring noGround = L">>未取用：图层\"GROUND\" LWPOLYLINE 1个";
    const std::wstring noSoil1 = L">>未取用：图层\"SOIL1\" LWPOLYLINE 1个";
    const std::wstring noSoil2 = L">>未取用：图层\"SOIL2\" LWPOLYLINE 1个";
    const std::wstring noWater = L">>未取用：图层\"WATER\" LWPOLYLINE 1个";
    const std::wstring noText = L">>未取用：图层\"0\" TEXT 1个";
    struct Case {
        const char* name;
        int type;
        MessageList listing;
        MessageList msgs;
    };
    // The surface is the longest line (68.3 against 62.9 of the water line): surface, water and
    // polyline slip surface all take it.
    const Case cases[] = {
        {"slope surface", CAD_PASTE_GROUND, {ground, noSoil1, noSoil2, noWater, noText}, {}},
        {"soil lines: all four", CAD_PASTE_SOIL, {ground, soil1, soil2, water, noText}, {}},
        {"water table: the surface", CAD_PASTE_WATER, {ground, noSoil1, noSoil2, noWater, noText}, {}},
        {"polyline slip surface", CAD_PASTE_PLINE, {ground, noSoil1, noSoil2, noWater, noText}, {}},
        {"point loads: two-point lines", CAD_PASTE_PNTLOAD, {soil1, soil2, noGround, noWater, noText}, {}},
        {"line loads: everything", CAD_PASTE_DISTLOAD, {ground, soil1, soil2, water, noText}, {}},
        {"anchors: two-point lines", CAD_PASTE_ANCHOR, {soil1, soil2, noGround, noWater, noText}, {}},
        {"centre range: from the surface", CAD_PASTE_CENTRE, {ground, noSoil1, noSoil2, noWater, noText}, {}},
        {"entry and exit", CAD_PASTE_CIRCLEOUT, {soil1, soil2, noGround, noWater, noText}, {}},
        {"given circle: none there", CAD_PASTE_ARC, {noGround, noSoil1, noSoil2, noWater, noText}, {kNothing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard clipboard;
        clipboard.SetData(kDxfMime, Bytes(dxf));
        const PasteResult r = Paste(clipboard, c.type);
        EXPECT_EQ(r.ok, c.msgs.empty());
        EXPECT_EQ(r.listing, c.listing);
        EXPECT_EQ(r.msgs, c.msgs);
    }
}

// Pieces joined into one line are named with their count; a given circle by centre and radius;
// an entities text has no layers. Beyond 20 lines of either listing the rest is counted in one.
TEST(CCadData, ListsJoinedPiecesCirclesAndTheRest) {
    const PasteResult joined =
        PasteText(Entities(Line("0 0, 1 0") + Line("2 0, 3 0") + Line("1 0, 2 0") + Polyline("5 5, 9 9, 12 1") +
                           R"(<text><Point x="1" y="1"/><Text>a</Text></text>)"),
                  CAD_PASTE_GROUND);
    EXPECT_EQ(joined.listing, (MessageList{L">>取用：polyline 3个点 x 5.000…12.000", L">>未取用：line 3个",
                                           L">>未取用：text 1个"}));
    const PasteResult soil = PasteText(Entities(Line("0 0, 1 0") + Line("2 0, 3 0") + Line("1 0, 2 0")), CAD_PASTE_SOIL);
    EXPECT_EQ(soil.listing, MessageList{L">>取用：line×3 4个点 x 0.000…3.000"});
    const PasteResult circle =
        PasteText(Entities(Circle("1", "2", "3") + Circle("4", "5", "6", "arc") + Line("0 0, 1 1")), CAD_PASTE_ARC);
    EXPECT_EQ(circle.listing, (MessageList{L">>取用：arc 圆心 4.000,5.000 半径6.000", L">>未取用：circle 1个",
                                           L">>未取用：line 1个"}));
    std::string many;
    for (int i = 0; i < 25; ++i) many += Line(std::to_string(i) + " 0, " + std::to_string(i) + " 5");
    const PasteResult loads = PasteText(Entities(many), CAD_PASTE_PNTLOAD);
    ASSERT_EQ(loads.listing.size(), 21u);
    EXPECT_EQ(loads.listing[19], L">>取用：line 2个点 x 19.000…19.000");
    EXPECT_EQ(loads.listing[20], L">>取用：另有5条线");

    // 21 groups left out, a text on each of 21 layers: 20 lines, and the last group's count.
    std::string texts = "0\nLINE\n8\nG\n10\n0\n20\n0\n11\n10\n21\n0\n";
    for (int i = 1; i <= 21; ++i) texts += "0\nTEXT\n8\nL" + std::to_string(i) + "\n1\nx\n";
    MemoryClipboard clipboard;
    clipboard.SetData(kDxfMime, Bytes(DxfOf("", texts)));
    const PasteResult left = Paste(clipboard, CAD_PASTE_GROUND);
    MessageList expected = {L">>取用：LINE 图层\"G\" 2个点 x 0.000…10.000"};
    for (int i = 1; i <= 20; ++i) expected.push_back(Format(L">>未取用：图层\"L%d\" TEXT 1个", i));
    expected.push_back(L">>未取用：另有1个");
    EXPECT_EQ(left.listing, expected);
}

// A polyline's arcs (bulges) are read as their chords, as the records hold no arcs: the paste
// says how many of the polylines it took had them (before: nothing said). LWPOLYLINE and the old
// POLYLINE alike, each copy of a block counted; a bulge of 0 is no arc, and one that is no number
// is read as none, as before.
TEST(CCadData, ArcsTakenAsChordsAreSaid) {
    // lwpoly_bulge: three vertices on y = 0, a bulge of 1e300 and one of -1 (a half circle).
    const std::string bulged = "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n0\n20\n0\n42\n1e+300\n10\n10\n20\n0\n"
                               "42\n-1\n10\n20\n20\n0\n";
    const std::string straight = "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n5\n42\n0\n10\n30\n20\n5\n";
    const std::string unreadable = "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n9\n42\nabc\n10\n10\n20\n9\n";
    const std::string old = "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n-5\n42\n0.5\n"
                            "0\nVERTEX\n8\n0\n10\n10\n20\n-5\n0\nSEQEND\n8\n0\n";
    const std::string longer = "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n100\n21\n50\n";
    auto withBlock = [](const std::string& body, const std::string& entities) {
        return "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + body +
               "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    };
    const std::wstring noteOne = Format(CCadData::kArcsAsChords, 1);
    struct Case {
        const char* name;
        std::string dxf;
        int type;
        MessageList msgs;
    };
    const Case cases[] = {
        {"an LWPOLYLINE with arcs", DxfOf("", bulged), CAD_PASTE_GROUND, {noteOne}},
        {"bulges of 0", DxfOf("", straight), CAD_PASTE_GROUND, {}},
        {"a bulge that is no number", DxfOf("", unreadable), CAD_PASTE_GROUND, {}},
        {"a POLYLINE vertex with an arc", DxfOf("", old), CAD_PASTE_GROUND, {noteOne}},
        {"with arcs but not the longest", DxfOf("", bulged + longer), CAD_PASTE_GROUND, {}},
        {"three copies as soil lines", withBlock(bulged, "0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n71\n3\n45\n10\n"),
         CAD_PASTE_SOIL, {Format(CCadData::kArcsAsChords, 3)}},
        {"all kinds as soil lines", DxfOf("", bulged + straight + unreadable + old), CAD_PASTE_SOIL,
         {Format(CCadData::kArcsAsChords, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard clipboard;
        clipboard.SetData(kDxfMime, Bytes(c.dxf));
        const PasteResult r = Paste(clipboard, c.type);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.msgs, c.msgs);
    }
    // The chords themselves: the vertices as they stand.
    MemoryClipboard clipboard;
    clipboard.SetData(kDxfMime, Bytes(DxfOf("", bulged)));
    EXPECT_EQ(Show(Paste(clipboard, CAD_PASTE_GROUND).polylines), std::vector<std::string>{"0 0, 10 0, 20 0"});
}

// A line joined from pieces on several layers names the first three layers it met, each in its
// quotes, and "等" when a fourth follows; a layer met again is named once.
TEST(CCadData, ListsTheLayersOfAJoinedLine) {
    auto pieces = [](const std::vector<std::string>& layers) {
        std::string entities;
        for (size_t i = 0; i < layers.size(); ++i)
            entities += FormatA("0\nLINE\n8\n%s\n10\n%zu\n20\n0\n11\n%zu\n21\n0\n", layers[i].c_str(), i, i + 1);
        return DxfOf("", entities);
    };
    struct Case {
        const char* name;
        std::vector<std::string> layers;
        std::wstring taken;
    };
    const Case cases[] = {
        {"one layer", {"A", "A"}, L">>取用：LINE×2 图层\"A\" 3个点 x 0.000…2.000"},
        {"two layers, one met again", {"A", "B", "A"}, L">>取用：LINE×3 图层\"A\"、\"B\" 4个点 x 0.000…3.000"},
        {"three layers", {"A", "B", "C"}, L">>取用：LINE×3 图层\"A\"、\"B\"、\"C\" 4个点 x 0.000…3.000"},
        {"four layers", {"A", "B", "C", "D"}, L">>取用：LINE×4 图层\"A\"、\"B\"、\"C\"等 5个点 x 0.000…4.000"},
        {"a fourth after the first again", {"A", "B", "A", "C", "D"},
         L">>取用：LINE×5 图层\"A\"、\"B\"、\"C\"等 6个点 x 0.000…5.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard clipboard;
        clipboard.SetData(kDxfMime, Bytes(pieces(c.layers)));
        const PasteResult r = Paste(clipboard, CAD_PASTE_GROUND);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.listing, MessageList{c.taken});
    }
}

}  // namespace
