// The XML the reader writes, held against the program's own: the program's model reads it and
// writes it again unchanged, but for what the old format lacks (SetZero, SetParallel), the
// region points' extra id, which the program does not read, and the section outline, which the
// old format stores the other way round and the program reads in its own order.
#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "model/DocumentFormat.h"
#include "platform/Text.h"
#include "tests/OldDocumentText.h"
#include "tests/prevreader/PrevReaderTestSupport.h"

namespace {

std::string XmlText(const ptree& tree) {
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    return out.str();
}

// The tree of an XML text without the indentation between its elements, which the reader keeps
// as element text otherwise. For comparing two documents: the sample's texts have no blanks at
// their ends.
ptree ParseIndented(const std::string& xml) {
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

// The document as the program saves it after opening `xml`: its header values as they stand, then
// the model's sections as the model writes them.
std::string ProgramRewrite(const std::string& xml) {
    ptree read = ParseXml(xml);
    CMySlide slide;
    slide.ReadWriteXml(read, true);
    ptree tree;
    for (const char* path : {kSectionFileVerPath, kSectionDisplayStatusPath, kSectionCalculateStatusPath,
                             kSectionSaveTimePath})
        tree.put(ptree::path_type(path, '.'), At(read, path));
    slide.ReadWriteXml(tree, false);
    return XmlText(tree);
}

// Removes the child `name` of the element at `path`; false when it is not there.
bool Erase(ptree& tree, const std::string& path, const std::string& name) {
    return tree.get_child(ptree::path_type(path, '.')).erase(name) == 1;
}

}  // namespace

TEST(PrevXml, TheProgramReadsAndWritesItAgainUnchanged) {
    struct OutlinePoint {
        int id;
        double x, y;
    };
    struct Case {
        const char* name;
        OldDocumentText text;
        // The outline as the program writes it (none: as the reader wrote it). The sample's
        // surface (0, 0), (20, 0), (40, 15), (70, 20) above a bottom at -10: the first point,
        // the bottom corners from left to right, then the surface backwards, numbered from the
        // surface's 4 points.
        std::vector<OutlinePoint> programsOutline;
    };
    const Case cases[] = {
        {"every data set filled", SampleOldText(),
         {{6, 0, 0}, {5, 0, -10}, {4, 70, -10}, {3, 70, 20}, {2, 40, 15}, {1, 20, 0}, {0, 0, 0}}},
        {"every count zero", EmptyOldText(), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted got = ConvertText(c.text.Text());
        ASSERT_TRUE(got.ok);
        EXPECT_EQ(XmlText(ParseIndented(got.xml)), got.xml);  // the comparison below covers the text as written

        ptree reader = ParseIndented(got.xml);
        EXPECT_EQ(At(reader, "Korvane.Setting.SetZero"), "(missing)");
        EXPECT_EQ(At(reader, "Korvane.Setting.SetParallel"), "(missing)");
        for (auto& [name, point] : reader.get_child("Korvane.SoilPolygonPnt"))
            if (name == "Point") { EXPECT_TRUE(Erase(point, "<xmlattr>", "id")); }
        if (!c.programsOutline.empty()) {
            ptree outline;
            outline.put("<xmlattr>.num", c.programsOutline.size());
            for (const OutlinePoint& p : c.programsOutline) {
                ptree& point = outline.add("Point", "");
                point.put("<xmlattr>.id", p.id);
                point.put("<xmlattr>.x", FormatA("%.6f", p.x));  // as the program writes coordinates
                point.put("<xmlattr>.y", FormatA("%.6f", p.y));
            }
            reader.put_child("Korvane.Ground.OutlinePoints", outline);
        }

        ptree program = ParseIndented(ProgramRewrite(got.xml));
        EXPECT_TRUE(Erase(program, "Korvane.Setting", "SetZero"));
        EXPECT_TRUE(Erase(program, "Korvane.Setting", "SetParallel"));
        EXPECT_EQ(XmlText(reader), XmlText(program));
    }
}

// The values of the sample as the XML carries them: the header as the old text has it, names from
// GBK to UTF-8, numbers in the program's forms, and the program's own numbering where the old
// records carry numbers the document has no place for.
TEST(PrevXml, CarriesTheOldValuesInTheProgramsForms) {
    OldDocumentText t = SampleOldText();
    // The relative anchors' parameters and ids, and the loads' own numbers, differ from what the
    // document keeps; one soil's colour is above the largest int.
    t.anchor = Replaced(t.anchor, "1 0 1 21 0.5 2.5 12 340", "1 7 1 21 0.5 2.5 99 340");
    t.pntLoad = Replaced(t.pntLoad, "1 1 0 1 130 107.5", "1 1 5 1 130 107.5");
    t.soilList = Replaced(t.soilList, "45 255", "45 4294967295");
    const Converted got = ConvertText(t.Text());
    ASSERT_TRUE(got.ok);
    const ptree x = ParseXml(got.xml);

    EXPECT_EQ(At(x, "Korvane.<xmlattr>.fileVer"), "31");
    EXPECT_EQ(At(x, "Korvane.Status.<xmlattr>.displayStatus"), "2002");
    EXPECT_EQ(At(x, "Korvane.Status.<xmlattr>.calculateStatus"), "1013");
    EXPECT_EQ(At(x, "Korvane.Status.<xmlattr>.saveTime"), "2009-06-30/14:05:09");
    EXPECT_EQ(At(x, "Korvane.Setting.Name"), "某工程 A 剖面");
    EXPECT_EQ(At(x, "Korvane.Setting.Fst"), "1.250000");
    EXPECT_EQ(At(x, "Korvane.Setting.GetSurface"), "1");

    const auto soils = Children(x, "Korvane.SoilList", "Soil");
    ASSERT_EQ(soils.size(), 2u);
    EXPECT_EQ(At(soils[0], "<xmlattr>.name"), "粉质黏土");
    EXPECT_EQ(At(soils[0], "<xmlattr>.r"), "19.500");
    EXPECT_EQ(At(soils[0], "<xmlattr>.color"), "8454143");
    EXPECT_EQ(At(soils[1], "<xmlattr>.fisat"), "10.125");
    EXPECT_EQ(At(soils[1], "<xmlattr>.color"), "-1");  // the int the program holds for 0xFFFFFFFF

    // Region points carry the table's own id between key and i.
    EXPECT_NE(got.xml.find("<Point key=\"3\" id=\"2\" i=\"-1\" x=\"70.000000\" y=\"12.000000\"/>"), std::string::npos);
    const auto regions = Children(x, "Korvane.SoilPolygons", "SoilPolygon");
    ASSERT_EQ(regions.size(), 2u);
    const auto groups = Children(regions[0], "", "PointId");
    ASSERT_EQ(groups.size(), 2u);  // 34 keys: 30 to an element
    EXPECT_EQ(groups[0].data(), "1 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35");
    EXPECT_EQ(groups[1].data(), "2 3 4 1");
    EXPECT_EQ(At(regions[1], "InnerPolygonId"), "0");

    EXPECT_EQ(At(x, "Korvane.Water.OutWater.<xmlattr>.outWHOrigin"), "95.5");
    EXPECT_EQ(At(x, "Korvane.Water.OutWater.<xmlattr>.outWH"), "-4.5");
    EXPECT_EQ(At(x, "Korvane.Surface.Circledata.<xmlattr>.bCalArc"), "true");
    EXPECT_EQ(At(x, "Korvane.Surface.CircleOut.CircleOutLeft.<xmlattr>.LeftStep"), "1.500000");

    const auto loads = Children(x, "Korvane.PntLoad.PntLoadListOrigin", "Info");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(At(loads[0], "<xmlattr>.i"), "0");  // key - 1, not the old record's 5

    const auto relative = Children(x, "Korvane.Anchor.AnchorPoint", "Point");
    ASSERT_EQ(relative.size(), 2u);
    EXPECT_EQ(At(relative[0], "<xmlattr>.id"), "0");  // key - 1, not the old record's 7
    EXPECT_EQ(At(relative[1], "<xmlattr>.endY"), "2.770000");
    const auto params = Children(x, "Korvane.Anchor.AnchorList", "Info");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(At(params[0], "<xmlattr>.length"), "12.000000");  // as entered, not the relative 99
    EXPECT_EQ(At(x, "Korvane.Anchor.UnliftFactor"), "2.200000");
    EXPECT_EQ(At(x, "Korvane.Seismic.Info.<xmlattr>.seismic"), "10");
    EXPECT_EQ(At(x, "Korvane.Convert.Screen.<xmlattr>.w"), "640");
}

// The search input of the sample's slip surface, value by value. The old text keeps these numbers
// side by side with nothing but their order to tell them apart, and each differs from its
// neighbours in the sample, so a value read into its neighbour's place shows here.
TEST(PrevXml, SlipSurfaceSearchValuesKeepTheirPlaces) {
    const Converted got = ConvertText(SampleOldText().Text());
    ASSERT_TRUE(got.ok);
    const ptree x = ParseXml(got.xml);
    struct Case {
        const char* path;  // below Korvane.Surface
        const char* expected;
    };
    const Case cases[] = {
        // centre grid: "1 12 8 0.5", divisions in x, then in y
        {"ScanCentreRange.<xmlattr>.data", "true"},
        {"ScanCentreRange.<xmlattr>.numX", "12"},
        {"ScanCentreRange.<xmlattr>.numY", "8"},
        {"ScanCentreRange.<xmlattr>.radiusStep", "0.500000"},
        {"ScanCentreRange.LBOriginPoint.<xmlattr>.x", "120.000000"},
        {"ScanCentreRange.RTPoint.<xmlattr>.y", "70.000000"},
        // entry and exit ranges: "5 2 4 1.5 0.75", the exit's count and step, the entry's, the radius step
        {"CircleOut.CircleOutRight.<xmlattr>.nCircleOutRight", "5"},
        {"CircleOut.CircleOutRight.<xmlattr>.rightStep", "2.000000"},
        {"CircleOut.CircleOutLeft.<xmlattr>.nCircleOutLeft", "4"},
        {"CircleOut.CircleOutLeft.<xmlattr>.LeftStep", "1.500000"},
        {"CircleOut.<xmlattr>.radiusStep", "0.750000"},
        // the point sets' counts: 2, 1, 2, 0
        {"CircleOut.CircleOutRight.RightSet.<xmlattr>.num", "2"},
        {"CircleOut.CircleOutRight.RightDivisionSet.<xmlattr>.num", "1"},
        {"CircleOut.CircleOutLeft.LeftSet.<xmlattr>.num", "2"},
        {"CircleOut.CircleOutLeft.LeftDivisionSet.<xmlattr>.num", "0"},
        // automatic search: "2.5 1.25" and 2 division points
        {"AutoCircle.<xmlattr>.circleStep", "2.500000"},
        {"AutoCircle.<xmlattr>.radiusStep", "1.250000"},
        {"AutoCircle.DivisionSet.<xmlattr>.num", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(At(x, std::string("Korvane.Surface.") + c.path), c.expected);
    }
}
