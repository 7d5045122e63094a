// The DXF writer: the file's frame and entity forms byte for byte where CAD programs are strict,
// the drawing read back by our own reader, and by ezdxf (Debian's python3-ezdxf), an independent
// reader whose audit checks the structure.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/EzdxfSupport.h"

namespace {

// A small drawing with one record of each form the writer knows, on layer "Korvane".
CadEntities Fixture() {
    CadEntities e;
    e.push_back(CadPolyline{{{0, 0}, {4, -1.5}, {10, 2.25}}, false});
    e.push_back(CadPolyline{{{1, 2}, {1, -3}}, true});
    CadArc arc;
    arc.centre = {5, 6};
    arc.radius = 2;
    arc.start = {5, 4};
    arc.end = {7, 6};
    arc.startAngle = 3 * 3.14159265358979323846 / 2;  // straight below the centre: 270°
    arc.endAngle = 0.0;
    arc.text = L"1.234";
    e.push_back(arc);
    CadArc circle;
    circle.centre = {-3, 1};
    circle.radius = 0.5;
    circle.circle = true;
    e.push_back(circle);
    e.push_back(CadText{{2.5, -0.75}, L"7"});
    return e;
}

// Groups as "code|value|code|value…", written as the writer writes them.
std::string Groups(const std::string& pairs) {
    std::string out;
    std::stringstream all(pairs);
    std::string item;
    bool code = true;
    while (std::getline(all, item, '|')) {
        out += code ? FormatA("%3d\n", std::stoi(item)) : item + "\n";
        code = !code;
    }
    return out;
}

TEST(DxfWriter, FrameAndEntityFormsByteForByte) {
    const std::string dxf = WriteDxf(OnLayer(Fixture()));
    // The header: version, then the box of everything: the circle reaches x = -3.5 and the
    // arc's circle y = 8.
    EXPECT_EQ(dxf.rfind(Groups("0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|"
                               "9|$EXTMIN|10|-3.500000|20|-3.000000|30|0.000000|"
                               "9|$EXTMAX|10|10.000000|20|8.000000|30|0.000000|0|ENDSEC"),
                        0),
              0u);
    const std::vector<std::string> pieces = {
        Groups("0|TABLE|2|LTYPE|70|1|0|LTYPE|2|CONTINUOUS|70|0|3|Solid line|72|65|73|0|40|0.000000|0|ENDTAB"),
        Groups("0|TABLE|2|LAYER|70|2|0|LAYER|2|0|70|0|62|7|6|CONTINUOUS|"
               "0|LAYER|2|Korvane|70|0|62|1|6|CONTINUOUS|0|ENDTAB"),
        Groups("0|TABLE|2|STYLE|70|1|0|STYLE|2|STANDARD|"),
        Groups("0|SECTION|2|ENTITIES|0|POLYLINE|8|Korvane|62|256|66|1|10|0.000000|20|0.000000|30|0.000000|70|0|"
               "0|VERTEX|8|Korvane|62|256|10|0.000000|20|0.000000|30|0.000000|"
               "0|VERTEX|8|Korvane|62|256|10|4.000000|20|-1.500000|30|0.000000|"
               "0|VERTEX|8|Korvane|62|256|10|10.000000|20|2.250000|30|0.000000|"
               "0|SEQEND|8|Korvane|62|256|"
               "0|LINE|8|Korvane|62|256|10|1.000000|20|2.000000|11|1.000000|21|-3.000000|"
               "0|ARC|8|Korvane|62|256|10|5.000000|20|6.000000|40|2.000000|50|270.000000|51|0.000000|"
               "0|CIRCLE|8|Korvane|62|256|10|-3.000000|20|1.000000|40|0.500000|"
               "0|TEXT|8|Korvane|62|256|10|2.500000|20|-0.750000|40|0.500000|1|7|"
               "0|ENDSEC|0|EOF"),
    };
    size_t at = 0;
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(piece.substr(0, 40));
        const size_t found = dxf.find(piece, at);
        ASSERT_NE(found, std::string::npos) << dxf;
        at = found + piece.size();
    }
    EXPECT_EQ(at, dxf.size()) << "the file ends with EOF";
}

TEST(DxfWriter, ReadBackByOurReaderToTheSameGeometry) {
    CadEntities read;
    ASSERT_EQ(ReadDxf(WriteDxf(OnLayer(Fixture())), read), DxfStatus::Ok);
    // The reader knows no TEXT; everything else comes back, an ARC with its end points.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(std::get<CadPolyline>(read[0]).points, (std::vector<CadPoint>{{0, 0}, {4, -1.5}, {10, 2.25}}));
    const auto& line = std::get<CadPolyline>(read[1]);
    EXPECT_TRUE(line.line);
    EXPECT_EQ(line.points, (std::vector<CadPoint>{{1, 2}, {1, -3}}));
    const auto& arc = std::get<CadArc>(read[2]);
    EXPECT_FALSE(arc.circle);
    EXPECT_EQ(arc.centre, (CadPoint{5, 6}));
    EXPECT_EQ(arc.radius, 2.0);
    // Degrees in six decimals, then radians again: 1e-6° is below 2e-8 rad.
    EXPECT_NEAR(arc.startAngle, 3 * 3.14159265358979323846 / 2, 2e-8);
    EXPECT_NEAR(arc.endAngle, 0.0, 2e-8);
    EXPECT_NEAR(arc.start.x, 5, 1e-7);
    EXPECT_NEAR(arc.start.y, 4, 1e-7);
    const auto& circle = std::get<CadArc>(read[3]);
    EXPECT_TRUE(circle.circle);
    EXPECT_EQ(circle.centre, (CadPoint{-3, 1}));
    EXPECT_EQ(circle.radius, 0.5);
}

TEST(DxfWriter, LeavesOutWhatDrawsNothingAndEscapesTexts) {
    CadEntities e;
    e.push_back(CadPolyline{{{1, 1}}, false});        // one point: nothing to draw
    e.push_back(CadPolyline{{}, true});               // no point
    e.push_back(CadSpline{{{0, 0}, {5, 3}, {10, 0}}, {}, {}, {}, {}});  // its fit points
    e.push_back(CadSpline{{}, {{0, 0}, {2, 4}, {6, 4}}, {0, 0, 0, 1, 1, 1}, {}, {}});  // no fit points
    e.push_back(CadText{{0, 0}, L"滑面\n1"});
    DxfEntities onLayers = OnLayer(e, L"图层:a");
    onLayers.push_back({L"", CadPolyline{{{0, 0}, {1, 1}}, true}});
    const std::string dxf = WriteDxf(onLayers);

    CadEntities read;
    ASSERT_EQ(ReadDxf(dxf, read), DxfStatus::Ok);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(std::get<CadPolyline>(read[0]).points, (std::vector<CadPoint>{{0, 0}, {5, 3}, {10, 0}}));
    EXPECT_TRUE(std::get<CadPolyline>(read[1]).line);
    // ASCII only: the label's characters escaped, its line break a space; the layer name's ':'
    // is no layer character; the entity without a layer lies on "0".
    EXPECT_NE(dxf.find("\n  1\n\\U+6ED1\\U+9762 1\n"), std::string::npos);
    EXPECT_NE(dxf.find("\n  8\n\\U+56FE\\U+5C42_a\n"), std::string::npos);
    EXPECT_NE(dxf.find("  0\nLINE\n  8\n0\n"), std::string::npos);
    for (const char c : dxf) ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80);
}

// A figure whose points the file writes alike, or a circle of no size, is no entity a CAD program
// can draw or pick: it is left out. One just longer than the file's last decimal stays.
TEST(DxfWriter, LeavesOutZeroLengthFigures) {
    CadArc circle;
    circle.circle = true;
    circle.centre = {5, 5};
    CadArc arc = circle;
    arc.circle = false;
    arc.radius = 1e-8;
    arc.endAngle = 1.0;
    struct Case {
        const char* name;
        CadEntity entity;
        const char* written;  // the entity type in the file; empty: none
    };
    const Case cases[] = {
        {"line from a point to itself", CadPolyline{{{3, 4}, {3, 4}}, true}, ""},
        {"line shorter than the last decimal", CadPolyline{{{3, 4}, {3 + 1e-8, 4 - 1e-8}}, true}, ""},
        {"polyline of one point thrice", CadPolyline{{{3, 4}, {3, 4}, {3, 4}}, false}, ""},
        {"spline whose fit points coincide", CadSpline{{{1, 1}, {1, 1}}, {}, {}, {}, {}}, ""},
        {"circle of radius 0", circle, ""},
        {"arc of a radius written as 0", arc, ""},
        {"line one micrometre long", CadPolyline{{{3, 4}, {3.000001, 4}}, true}, "LINE"},
        {"closed polyline back at its start", CadPolyline{{{0, 0}, {1, 0}, {0, 0}}, false}, "POLYLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dxf = WriteDxf(OnLayer(CadEntities{c.entity}));
        const size_t entities = dxf.find("\nENTITIES\n");
        ASSERT_NE(entities, std::string::npos);
        const std::string body = dxf.substr(entities, dxf.find("\nENDSEC\n", entities) - entities);
        for (const char* type : {"LINE", "POLYLINE", "ARC", "CIRCLE"}) {
            const bool found = body.find(std::string("  0\n") + type + "\n") != std::string::npos;
            EXPECT_EQ(found, std::string(c.written) == type) << type;
        }
    }
}

// ---- read by ezdxf -----------------------------------------------------------------------------

TEST(DxfWriter, EzdxfReadsItAuditCleanWithLayersAndValues) {
    TempFolder dir;
    DxfEntities entities = OnLayer(Fixture());
    entities.push_back({L"Soil", CadPolyline{{{0, 0}, {1, 1}, {2, 0}, {0, 0}}, false}});
    const auto file = dir / "drawing.dxf";
    WriteBytes(file, WriteDxf(entities, {{L"Soil", 3}}));

    const std::vector<std::string> want = {
        "version AC1009",
        "extents -3.5 -3 10 8",
        "layer 0 7 CONTINUOUS",
        "layer Korvane 1 CONTINUOUS",
        "layer Soil 3 CONTINUOUS",
        "style STANDARD",
        "POLYLINE Korvane 256 open 0 0 4 -1.5 10 2.25",
        "LINE Korvane 256 1 2 1 -3",
        "ARC Korvane 256 5 6 2 270 0",
        "CIRCLE Korvane 256 -3 1 0.5",
        "TEXT Korvane 256 2.5 -0.75 0.5 7",
        "POLYLINE Soil 256 open 0 0 1 1 2 0 0 0",
    };
    const std::vector<std::string> got = DescribeWithEzdxf(file);
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < want.size(); ++i) ExpectLine(got[i], want[i]);
}

TEST(DxfWriter, EzdxfReadsAnEmptyDrawing) {
    TempFolder dir;
    const auto file = dir / "empty.dxf";
    WriteBytes(file, WriteDxf({}));
    const std::vector<std::string> got = DescribeWithEzdxf(file);
    ASSERT_EQ(got.size(), 5u) << ::testing::PrintToString(got);
    ExpectLine(got[0], "version AC1009");
    ExpectLine(got[1], "extents 0 0 0 0");
}

}  // namespace
