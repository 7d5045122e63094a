// The entities text: what its reader makes of each element, what it refuses, and the text its
// writer lays out; and the count of a spline's samples against what the spline library takes.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "exchange/CadEntities.h"
#include "spline/CBezalline.h"
#include "tests/exchange/CadTestSupport.h"

namespace {

using namespace cad_test;

TEST(EntitiesText, ReaderMakesOneRecordPerElementInDocumentOrder) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"a line of three points is read like a polyline", Line("0 0, 1 1, 2 0"), {"line: 0 0, 1 1, 2 0"}},
        // The records keep what the text holds; the paste drops a polyline below two points.
        {"one point", Polyline("1 1"), {"polyline: 1 1"}},
        {"no point", "<polyline/>", {"polyline: "}},
        {"absent numbers read 0; spaces around a number are allowed",
         R"(<polyline><Point x="1"/><Point y="2"/><Point/><Point x=" 4" y=" 3 "/></polyline>)",
         {"polyline: 1 0, 0 2, 0 0, 4 3"}},
        {"spline children in any order; the last tangent of a kind wins; z ignored",
         R"(<spline><Knot>0</Knot><CtrlPoint x="0" y="0"/><FitPoint x="1" y="2"/><Knot>0</Knot>)"
         R"(<StartTangent x="9" y="9" z="9"/><FitPoint x="3" y="4"/><StartTangent x="-1" y="0.5" z="7"/>)"
         R"(<CtrlPoint x="5" y="6"/><EndTangent x="0" y="1"/></spline>)",
         {"spline: fit 1 2, 3 4; ctrl 0 0, 5 6; knots 0 0; start -1 0.5; end 0 1"}},
        {"a spline without tangents has none", "<spline><FitPoint x=\"1\" y=\"1\"/></spline>",
         {"spline: fit 1 1; ctrl ; knots"}},
        {"arc with everything the writer gives",
         R"(<arc><Center x0="1" y0="2"/><Radius>3</Radius><Start x="1" y="-1"/><End x="4" y="2"/>)"
         R"(<Startangle>4.712389</Startangle><Endangle>0</Endangle><Text>1.234</Text></arc>)",
         {"arc: 1 2 r 3 from 4.71239 to 0 (1 -1) (4 2) '1.234'"}},
        {"circle; an absent radius reads 0", Circle("5", "6", "2") + "<circle><Center x0=\"1\"/></circle>",
         {"circle: 5 6 r 2", "circle: 1 0 r 0"}},
        {"text", R"(<text><Point x="7" y="8"/><Text>土层 1</Text></text>)", {"text: 7 8 '土层 1'"}},
        {"other elements, attributes and content are ignored",
         R"(<layer name="x"/><polyline colour="red"><Vertex x="9" y="9"/>words<Point x="1" y="1" z="5"/>)"
         R"(<Point x="2" y="2"/></polyline><ellipse/>)",
         {"polyline: 1 1, 2 2"}},
        {"order kept across kinds", Circle("0", "0", "1") + Polyline("0 0, 1 1") + Line("2 2, 3 3"),
         {"circle: 0 0 r 1", "polyline: 0 0, 1 1", "line: 2 2, 3 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadEntities records;
        ASSERT_EQ(ReadEntitiesText(Entities(c.body), records), EntitiesTextStatus::Ok);
        EXPECT_EQ(Describe(records), c.records);
    }
}

// A number that is present but does not read leaves its element out, never 0 in its place; each
// such element is named with its place among the records' elements and the text.
TEST(EntitiesText, UnreadableNumbersLeaveTheirElementOut) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> records;
        std::vector<EntitiesTextRefusal> refused;
    };
    const Case cases[] = {
        {"a comma", R"(<polyline><Point x="1,5" y="0"/><Point x="2" y="0"/></polyline>)" + Line("0 0, 1 1"),
         {"line: 0 0, 1 1"}, {{"polyline", 1, "1,5"}}},
        {"inf, nan, out of range",
         Line("0 0, 1 1") + R"(<line><Point x="0" y="inf"/></line><circle><Center x0="nan" y0="0"/></circle>)" +
             R"(<polyline><Point x="1e400" y="0"/></polyline>)",
         {"line: 0 0, 1 1"}, {{"line", 2, "inf"}, {"circle", 3, "nan"}, {"polyline", 4, "1e400"}}},
        {"the first bad text of an element", R"(<arc><Radius>r</Radius><Startangle>a</Startangle></arc>)", {},
         {{"arc", 1, "r"}}},
        {"a knot; an ignored element keeps no place",
         R"(<ellipse x="abc"/><spline><FitPoint x="1" y="1"/><Knot>x</Knot></spline><text><Point x="?" y="1"/></text>)",
         {}, {{"spline", 1, "x"}, {"text", 2, "?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadEntities records;
        std::vector<EntitiesTextRefusal> refused;
        ASSERT_EQ(ReadEntitiesText(Entities(c.body), records, &refused), EntitiesTextStatus::Ok);
        EXPECT_EQ(Describe(records), c.records);
        EXPECT_EQ(refused, c.refused);
        CadEntities withoutList;
        ASSERT_EQ(ReadEntitiesText(Entities(c.body), withoutList), EntitiesTextStatus::Ok);
        EXPECT_EQ(withoutList, records);
    }
}

TEST(EntitiesText, ReaderChecksRootAndVersion) {
    struct Case {
        const char* name;
        std::string text;
        EntitiesTextStatus status;
    };
    const std::string body = Polyline("0 0, 1 1");
    const Case cases[] = {
        {"1.0", Entities(body, "1.0"), EntitiesTextStatus::Ok},
        {"1.01, the highest accepted", Entities(body, "1.01"), EntitiesTextStatus::Ok},
        {"1.010", Entities(body, "1.010"), EntitiesTextStatus::Ok},
        {"1.02", Entities(body, "1.02"), EntitiesTextStatus::VersionTooNew},
        {"2", Entities(body, "2"), EntitiesTextStatus::VersionTooNew},
        {"no version reads 1.0", Entities(body, nullptr), EntitiesTextStatus::Ok},
        {"an unreadable version reads 1.0", Entities(body, "v2"), EntitiesTextStatus::Ok},
        {"a comment before the root", "<!-- copied --><entities>" + body + "</entities>", EntitiesTextStatus::Ok},
        {"another root", "<drawing>" + body + "</drawing>", EntitiesTextStatus::NoEntities},
        {"root named in another case", "<Entities>" + body + "</Entities>", EntitiesTextStatus::NoEntities},
        {"cut short", "<entities version=\"1.0\"><polyline><Point", EntitiesTextStatus::NotXml},
        {"not XML at all", "0\nSECTION\n", EntitiesTextStatus::NotXml},
        {"a document type", "<!DOCTYPE entities><entities>" + body + "</entities>", EntitiesTextStatus::NotXml},
        {"empty", "", EntitiesTextStatus::NoEntities},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadEntities records{CadText{}};  // emptied whatever the outcome
        EXPECT_EQ(ReadEntitiesText(c.text, records), c.status);
        EXPECT_EQ(records.size(), c.status == EntitiesTextStatus::Ok ? 1u : 0u);
    }
}

// The XML parser descends once per level; a few hundred kilobytes of open tags took the stack
// and the program with it before the depth was checked.
TEST(EntitiesText, DeepNestingIsRefusedNotFollowed) {
    auto nested = [](int levels) {
        std::string t = "<entities>";
        for (int i = 1; i < levels; ++i) t += "<a x='>'>";  // a '>' in a value opens no level
        for (int i = 1; i < levels; ++i) t += "</a>";
        return t + Polyline("0 0, 1 1") + "</entities>";
    };
    CadEntities records;
    EXPECT_EQ(ReadEntitiesText(nested(kEntitiesTextMaxDepth), records), EntitiesTextStatus::Ok);
    EXPECT_EQ(ReadEntitiesText(nested(kEntitiesTextMaxDepth + 1), records), EntitiesTextStatus::NotXml);
    std::string flood = "<entities>";
    for (int i = 0; i < 300000; ++i) flood += "<a>";
    EXPECT_EQ(ReadEntitiesText(flood, records), EntitiesTextStatus::NotXml);
    // Self-closed elements, comments and CDATA open no level.
    std::string flat = "<entities>";
    for (int i = 0; i < 1000; ++i) flat += "<a/><!-- <b> --><![CDATA[<c>]]>";
    EXPECT_EQ(ReadEntitiesText(flat + "</entities>", records), EntitiesTextStatus::Ok);
}

// A copy of millions of points took gigabytes in the parser before the paste could refuse its
// lines. The largest text the bound lets through is read whole; one attribute more is refused
// as no entities text, before the parser sees it.
TEST(EntitiesText, TextOfMoreNodesThanTheBoundIsRefused) {
    // The declaration, the root with its version and the polyline: 4 nodes; 3 a point.
    const std::size_t points = (kEntitiesTextMaxNodes - 4) / 3;
    ASSERT_EQ(4 + 3 * points, kEntitiesTextMaxNodes) << "the fixture must reach the bound exactly";
    std::string largest = "<?xml version=\"1.0\"?><entities version=\"1.0\"><polyline>";
    largest.reserve(largest.size() + points * 20 + 40);
    for (std::size_t i = 0; i < points; ++i) largest += "<Point x=\"1\" y=\"2\"/>";
    CadEntities records;
    ASSERT_EQ(ReadEntitiesText(largest + "</polyline></entities>", records), EntitiesTextStatus::Ok);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::get<CadPolyline>(records[0]).points.size(), points);
    EXPECT_EQ(std::get<CadPolyline>(records[0]).points.back(), (CadPoint{1, 2}));

    // The last point with a "z" the reader ignores anyway: one node over the bound.
    const std::string over = largest.substr(0, largest.size() - 2) + " z=\"0\"/></polyline></entities>";
    EXPECT_EQ(ReadEntitiesText(over, records), EntitiesTextStatus::NotXml);
    EXPECT_TRUE(records.empty());
}

// The node bound does not see bytes: one attribute of 40 MB is a few nodes. A text of more than
// kEntitiesTextMaxBytes is refused before it is scanned; the largest copy the node bound lets
// through, in the plug-in's own layout at the widest coordinates, stays well below it.
TEST(EntitiesText, TextOfMoreBytesThanTheBoundIsRefused) {
    CadEntities records;
    XmlTextRead xml;
    const std::string head = Entities("<polyline><Point x=\"");
    const std::string over = head + std::string(kEntitiesTextMaxBytes - head.size() + 1, '1');
    EXPECT_EQ(ReadEntitiesText(over, records, nullptr, &xml), EntitiesTextStatus::NotXml);
    EXPECT_EQ(xml.refusal, XmlTextRefusal::TooLarge);
    EXPECT_EQ(xml.bytes, kEntitiesTextMaxBytes + 1);
    EXPECT_EQ(XmlRefusalReason(xml, kEntitiesTextLimits), L"XML文本过大：33554433字节，超过上限33554432字节");

    // The writer's line for a point at the widest coordinates, and the text of as many of them as
    // the node bound lets through (the declaration, the root, its version and the polyline: 4
    // nodes; 3 a point), made from that line.
    CadPolyline two;
    two.points = {{-1e9, -1e9}, {-999999999.5, -1e9}};
    const std::string written = WriteEntitiesText({two});
    const std::string point = "\t\t<Point x=\"-999999999.500000\" y=\"-1000000000.000000\"/>\n";
    ASSERT_NE(written.find(point), std::string::npos) << written;
    const std::size_t points = (kEntitiesTextMaxNodes - 4) / 3;
    const std::string start = written.substr(0, written.find("\t\t<Point"));
    const std::string end = written.substr(written.rfind("/>\n") + 3);
    const std::size_t largest = start.size() + points * point.size() + end.size();
    EXPECT_LT(largest, kEntitiesTextMaxBytes * 2 / 3) << largest;
}

// XML forbids an attribute twice in an element, and an arc's or a text's children are one value
// each: either given twice refuses the text, naming what is repeated, rather than taking one and
// dropping the other. A spline's tangents may come in any number, the last of a kind taken.
TEST(EntitiesText, ValuesGivenTwiceRefuseTheText) {
    struct Case {
        const char* name;
        std::string body;
        const char* place;  // null: read
    };
    const Case cases[] = {
        {"a point's y twice", R"(<line><Point x="0" y="0" y="5"/><Point x="10" y="0"/></line>)",
         "entities/line/Point[1]/@y"},
        {"a circle's radius twice", Circle("0", "0", "1") + R"(<circle><Center x0="1" y0="2"/><Radius>5</Radius>)"
                                                            R"(<Radius>50</Radius></circle>)",
         "entities/circle[2]/Radius"},
        {"an arc's centre twice", R"(<arc><Center x0="1" y0="2"/><Center x0="3" y0="4"/></arc>)", "entities/arc/Center"},
        {"a text's label twice", R"(<text><Point x="7" y="8"/><Text>a</Text><Text>b</Text></text>)",
         "entities/text/Text"},
        {"a spline's tangent twice", R"(<spline><StartTangent x="9" y="9"/><StartTangent x="1" y="0"/></spline>)",
         nullptr},
        {"points repeat", Polyline("0 0, 1 1, 2 2"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadEntities records{CadText{}};
        XmlTextRead xml;
        const EntitiesTextStatus status = ReadEntitiesText(Entities(c.body), records, nullptr, &xml);
        if (!c.place) {
            EXPECT_EQ(status, EntitiesTextStatus::Ok);
            continue;
        }
        EXPECT_EQ(status, EntitiesTextStatus::NotXml);
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(xml.refusal, XmlTextRefusal::Repeated);
        EXPECT_EQ(xml.place, c.place);
        EXPECT_EQ(xml.times, 2u);
    }
}

TEST(EntitiesText, RecognisedByItsFirstElement) {
    struct Case {
        const char* text;
        bool entities;
    };
    const Case cases[] = {
        {"<entities version=\"1.0\"></entities>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- x --><!DOCTYPE entities>\n\t<entities>", true},
        {"  <entities/>", true},
        {"<entities", true},  // what it wants to be; the reader then refuses it
        {"<entitiesX/>", false},
        {"<drawing><entities/></drawing>", false},
        {"entities", false},
        {"hello", false},
        {"<?xml version=\"1.0\"?>", false},
        {"<!-- <entities> -->", false},
        // Markup ends where the parser ends it: a document type at the ']' closing its '['.
        {"<!DOCTYPE x [ > <entities> ]><drawing/>", false},
        {"<?pi <drawing> ?><entities/>", true},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsEntitiesText(c.text), c.entities);
    }
}

// The layout written by hand from the format: declaration with "utf-8", one tab a level, every
// number with six decimals and a point (under a comma-decimal locale too).
TEST(EntitiesText, WriterLaysOutTheText) {
    CadArc arc;
    arc.centre = {1, 2};
    arc.radius = 3;
    arc.start = {1, -1};
    arc.end = {4, 2};
    arc.startAngle = 4.71238898038469;
    arc.endAngle = 0;
    arc.text = L"1.234";
    CadSpline spline;
    spline.fitPoints = {{0, 0}};
    spline.knots = {0.5};
    spline.endTangent = CadPoint{1, -1};
    const CadEntities records = {CadPolyline{{{0, 0}, {10.5, -2}}, false}, CadPolyline{{{1, 1}, {1, 0}}, true},
                                 CadText{{3, 4}, L"2"}, arc, CadArc{{5, 6}, 0.25, true, {}, {}, 0, 0, L""}, spline};
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<entities version=\"1.0\">\n"
        "\t<polyline>\n"
        "\t\t<Point x=\"0.000000\" y=\"0.000000\"/>\n"
        "\t\t<Point x=\"10.500000\" y=\"-2.000000\"/>\n"
        "\t</polyline>\n"
        "\t<line>\n"
        "\t\t<Point x=\"1.000000\" y=\"1.000000\"/>\n"
        "\t\t<Point x=\"1.000000\" y=\"0.000000\"/>\n"
        "\t</line>\n"
        "\t<text>\n"
        "\t\t<Point x=\"3.000000\" y=\"4.000000\"/>\n"
        "\t\t<Text>2</Text>\n"
        "\t</text>\n"
        "\t<arc>\n"
        "\t\t<Center x0=\"1.000000\" y0=\"2.000000\"/>\n"
        "\t\t<Radius>3.000000</Radius>\n"
        "\t\t<Start x=\"1.000000\" y=\"-1.000000\"/>\n"
        "\t\t<End x=\"4.000000\" y=\"2.000000\"/>\n"
        "\t\t<Startangle>4.712389</Startangle>\n"
        "\t\t<Endangle>0.000000</Endangle>\n"
        "\t\t<Text>1.234</Text>\n"
        "\t</arc>\n"
        "\t<circle>\n"
        "\t\t<Center x0=\"5.000000\" y0=\"6.000000\"/>\n"
        "\t\t<Radius>0.250000</Radius>\n"
        "\t</circle>\n"
        "\t<spline>\n"
        "\t\t<FitPoint x=\"0.000000\" y=\"0.000000\"/>\n"
        "\t\t<Knot>0.500000</Knot>\n"
        "\t\t<EndTangent x=\"1.000000\" y=\"-1.000000\" z=\"0.000000\"/>\n"
        "\t</spline>\n"
        "</entities>\n";
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string text = WriteEntitiesText(records);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, expected);

    // Read back, every record comes again: values of six decimals or fewer survive "%f" exactly.
    CadEntities again;
    ASSERT_EQ(ReadEntitiesText(text, again), EntitiesTextStatus::Ok);
    ASSERT_EQ(again.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {  // the angle was written with six decimals
            EXPECT_EQ(Describe(again[i]), Describe(records[i]));
        } else {
            EXPECT_EQ(again[i], records[i]);
        }
    }
}

// ---- the count of a spline's samples ----------------------------------------------------------

// Worked by hand: one sample a unit of the longer of the control polygon and 4 times the fit
// points' polygon, in metres, and the two ends; none without data for the library; at most
// 100,000.
TEST(SplineSampleBound, CountsOneSampleAUnitOfTheLongerPolygon) {
    CadSpline hook;  // control polygon 30 long
    hook.ctrlPoints = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    hook.knots = {0, 0, 0, 0, 4, 4, 4, 4};
    CadSpline fit;  // polygon 2 x 5 = 10 long
    fit.fitPoints = {{0, 0}, {3, 4}, {6, 0}};
    CadSpline both = hook;
    both.fitPoints = fit.fitPoints;
    CadSpline two = fit;
    two.fitPoints.pop_back();
    struct Case {
        const char* name;
        const CadSpline& spline;
        double scale;
        std::size_t bound;
    };
    const Case cases[] = {
        {"control points", hook, 1.0, 32},
        {"control points in millimetres", hook, 0.001, 3},
        {"control points in kilometres", hook, 1000.0, 30002},
        {"control points in light years: at most 100,000", hook, 9460730472580800.0, kSplineMaxSamples},
        {"fit points", fit, 1.0, 42},
        {"both: the larger", both, 1.0, 42},
        {"two fit points: no data", two, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplineSampleBound(c.spline, c.scale), c.bound);
    }
}

// What the reader and the paste count for a spline is never less than what the library samples,
// whatever the spline: its data as the paste hands it over (scaled to metres), the count taken
// in the drawing's unit (as the DXF reader counts) and in metres (as the paste counts again).
// Knots far from 0, knot gaps the basis recursion cannot resolve, points of any size. Before,
// a spline of knots near 1e16 counted 32 and took 100,000 samples, and one of a knot gap of
// 1e-14 counted 6 and took 1,419.
TEST(SplineSampleBound, NeverBelowWhatTheLibrarySamples) {
    std::mt19937 random(20261216);  // fixed: a failure can be replayed
    auto pick = [&random](std::initializer_list<double> values) {
        return *(values.begin() + std::ptrdiff_t(random() % values.size()));
    };
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        const double size = pick({1e-3, 1.0, 30.0, 1e3, 1e5});
        const double scale = pick({1.0, 0.001, 0.0254, 0.3048, 1000.0, 1609.344});
        CadSpline s;
        const int ctrl = 4 + int(random() % 30);
        for (int i = 0; i < ctrl; ++i) s.ctrlPoints.push_back({size * unit(random), size * unit(random)});
        const double origin = pick({0.0, 1e12, 1e16, -1e16, 3e15});
        double t = origin;
        for (int i = 0; i < ctrl + 4; ++i) {
            const bool clamped = round % 2 && (i < 4 || i >= ctrl);
            if (i > 0 && !clamped) t += pick({0.0, 1e-14, 1.0, 4.0, 0.37});
            s.knots.push_back(t);
        }
        if (round % 3 == 0) {
            const int fit = 3 + int(random() % 40);
            for (int i = 0; i < fit; ++i) s.fitPoints.push_back({size * unit(random), size * unit(random)});
        }
        CadSpline metres = s;
        for (CadPoint& p : metres.fitPoints) p = {p.x * scale, p.y * scale};
        for (CadPoint& p : metres.ctrlPoints) p = {p.x * scale, p.y * scale};
        const std::size_t counted = std::min(SplineSampleBound(s, scale), SplineSampleBound(metres));
        auto points = [](const std::vector<CadPoint>& in) {
            std::vector<SplinePoint> out;
            for (const CadPoint& p : in) out.push_back({p.x, p.y});
            return out;
        };
        if (auto c = CBezalline::FromControlPoints(points(metres.ctrlPoints), metres.knots)) {
            EXPECT_LE(c->samplePolyline().size(), counted) << "control points";
        }
        if (!metres.fitPoints.empty())
            if (auto f = CBezalline::FromFitPoints(points(metres.fitPoints))) {
                EXPECT_LE(f->samplePolyline().size(), counted) << "fit points";
            }
    }
}

}  // namespace
