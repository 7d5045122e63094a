#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/CSoilData.h"
#include "platform/RecordingGraphics.h"
#include "tests/RecordedPixels.h"
#include "tests/SectionRefusalCases.h"
#include "tests/model/ModelTestSupport.h"

namespace {

std::vector<CPntStr> Pts(std::initializer_list<CPntStr> pts) { return pts; }

void ExpectSameSoil(const CSoilInfo& a, const CSoilInfo& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.c, b.c);
    EXPECT_EQ(a.fi, b.fi);
    EXPECT_EQ(a.rsat, b.rsat);
    EXPECT_EQ(a.csat, b.csat);
    EXPECT_EQ(a.fisat, b.fisat);
    EXPECT_EQ(a.frbk, b.frbk);
    EXPECT_EQ(a.color, b.color);
}

void ExpectSameData(const CSoilData& a, const CSoilData& b) {
    ASSERT_EQ(a.SoilList.size(), b.SoilList.size());
    for (auto ia = a.SoilList.begin(), ib = b.SoilList.begin(); ia != a.SoilList.end(); ++ia, ++ib) {
        SCOPED_TRACE(ia->first);
        EXPECT_EQ(ia->first, ib->first);
        ExpectSameSoil(ia->second, ib->second);
    }
    ASSERT_EQ(a.SoilPntLists.size(), b.SoilPntLists.size());
    for (auto ia = a.SoilPntLists.begin(), ib = b.SoilPntLists.begin(); ia != a.SoilPntLists.end(); ++ia, ++ib) {
        SCOPED_TRACE(ia->first);
        EXPECT_EQ(ia->first, ib->first);
        EXPECT_EQ(ia->second.id, ib->second.id);
        EXPECT_TRUE(SamePoints(ia->second.OriginPoints, ib->second.OriginPoints));
        EXPECT_TRUE(SamePoints(ia->second.Points, ib->second.Points));
    }
    EXPECT_EQ(a.showSoilLine, b.showSoilLine);
    EXPECT_EQ(a.drawSoilLegend, b.drawSoilLegend);
}

CSoilInfo Soil(int id, int order, const std::wstring& name, double r, double c, double fi, int color) {
    CSoilInfo s;
    s.id = id;
    s.order = order;
    s.name = name;
    s.r = r;
    s.c = c;
    s.fi = fi;
    s.color = color;
    return s;
}

// Two Chinese-named soils, the default soil at key 0 among them, and two lines.
CSoilData Sample() {
    CSoilData d;
    d.SoilList[0] = CSoilInfo();
    d.SoilList[3] = Soil(2, 2, L"粉质黏土③", 19.5, 25.0, 18.5, 0x00C0FFC0);
    d.SoilList[3].rsat = 20.25;
    d.SoilList[3].csat = 22.0;
    d.SoilList[3].fisat = 16.0;
    d.SoilList[3].frbk = 60.0;
    d.SoilList[7] = Soil(5, 1, L"强风化砂岩", 22.0, 40.0, 30.0, 0x00FF8080);
    CSoilPntInfo a;
    a.id = 4;
    a.OriginPoints = Pts({Pt(-1, 100.0, 50.0), Pt(2, 120.5, 48.25)});
    a.Points = Pts({Pt(-1, 0.0, 0.0), Pt(2, 20.5, -1.75)});
    d.SoilPntLists[1] = a;
    CSoilPntInfo b;
    b.OriginPoints = Pts({Pt(1, 90.0, 40.0), Pt(1, 95.0, 41.0), Pt(1, 130.0, 39.5)});
    d.SoilPntLists[2] = b;  // not yet re-based: no relative points
    d.showSoilLine = true;
    d.drawSoilLegend = false;
    return d;
}

// A document's two soil sections around the given SoilPntLists children.
std::string SoilDoc(const std::string& soils, const std::string& lines,
                    const std::string& lineAttrs = R"( showSoilLine="true" drawSoilLegend="true")") {
    return "<Korvane><SoilList num=\"0\">" + soils + "</SoilList><SoilPntLists" + lineAttrs + ">" + lines +
           "</SoilPntLists></Korvane>";
}

std::string LineXml(int key, int id, double x) {
    std::ostringstream s;
    s << "<SoilPntList key=\"" << key << "\" id=\"" << id << "\"><OriginPoints num=\"1\"><Point id=\"1\" x=\"" << x
      << "\" y=\"0\"/></OriginPoints><Points num=\"0\"/></SoilPntList>";
    return s.str();
}

}  // namespace

// ---- data.xml ---------------------------------------------------------------------------------

// Soil values are written with "%f" and cut, not rounded, three characters after the point;
// "%f" itself has rounded to six decimals first. Coordinates keep the six-decimal form.
TEST(CSoilData, SoilValuesAreCutToThreeDecimals) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {18.12345, "18.123"},    // cut, where rounding would give the same
        {0.99999, "0.999"},      // cut, where rounding would give 1.000
        {0.9999999, "1.000"},    // "%f" rounds to 1.000000 before the cut
        {19.0, "19.000"},
        {-0.5678, "-0.567"},     // negative values are cut towards zero as text
        {1234567.8915, "1234567.891"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSoilData d;
        CSoilInfo s;
        s.r = s.c = s.fi = s.rsat = s.csat = s.fisat = s.frbk = c.v;
        d.SoilList[0] = s;
        ptree tree;
        d.ReadWriteXml(tree, false);
        const ptree& attrs = tree.get_child("Korvane.SoilList.Soil.<xmlattr>");
        for (const char* name : {"r", "c", "fi", "rsat", "csat", "fisat", "frbk"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(attrs.get<std::string>(name), c.text);
        }
    }
    CSoilData d;
    CSoilPntInfo line;
    line.OriginPoints = Pts({Pt(3, 12.3456784, -0.5)});
    d.SoilPntLists[1] = line;
    ptree tree;
    d.ReadWriteXml(tree, false);
    const ptree& p = tree.get_child("Korvane.SoilPntLists.SoilPntList.OriginPoints.Point.<xmlattr>");
    EXPECT_EQ(p.get<std::string>("x"), "12.345678");
    EXPECT_EQ(p.get<std::string>("y"), "-0.500000");
    EXPECT_EQ(p.get<std::string>("id"), "3");
}

// The written layout: counts, attribute order, one entry per soil and line in key order.
TEST(CSoilData, WritesBothSectionsInKeyOrder) {
    CSoilData d = Sample();
    ptree tree;
    d.ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);
    EXPECT_NE(text.find("<SoilList num=\"3\">"
                        "<Soil key=\"0\" id=\"-1\" order=\"-1\" name=\"岩土层\" r=\"18.000\" c=\"10.000\" "
                        "fi=\"15.000\" rsat=\"19.000\" csat=\"10.000\" fisat=\"15.000\" frbk=\"50.000\" "
                        "color=\"8454143\"/>"
                        "<Soil key=\"3\" id=\"2\" order=\"2\" name=\"粉质黏土③\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<SoilPntLists showSoilLine=\"true\" drawSoilLegend=\"false\" num=\"2\">"
                        "<SoilPntList key=\"1\" id=\"4\"><OriginPoints num=\"2\">"
                        "<Point id=\"-1\" x=\"100.000000\" y=\"50.000000\"/>"
                        "<Point id=\"2\" x=\"120.500000\" y=\"48.250000\"/></OriginPoints>"
                        "<Points num=\"2\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<SoilPntList key=\"2\" id=\"-1\"><OriginPoints num=\"3\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Points num=\"0\"/></SoilPntList></SoilPntLists>"), std::string::npos) << text;
}

// Written, parsed from text and read back: the same data (the sample's values need no more than
// three decimals), and writing again gives the identical text. Chinese names survive as UTF-8.
TEST(CSoilData, RoundTripKeepsChineseNamesAndWritesIdenticalText) {
    const CSoilData d = Sample();
    CSoilData copy = d;
    ptree tree;
    copy.ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);

    CSoilData back;
    back.SoilList[42] = CSoilInfo();                        // emptied by the read
    back.SoilPntLists[9].OriginPoints = Pts({Pt(1, 1, 1)});  // emptied by the read
    ptree parsed = ParseXml(text);
    back.ReadWriteXml(parsed, true);
    ExpectSameData(back, d);
    EXPECT_EQ(back.SoilList.at(3).name, L"粉质黏土③");
    EXPECT_EQ(back.SoilList.at(7).name, L"强风化砂岩");

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

// Missing soil attributes take the read defaults (an unreadable one refuses the document). A
// missing "rsat" reads 18.0, while a new soil record starts at 19.0; an empty list leaves no soil,
// not even a default one.
TEST(CSoilData, SoilReadDefaults) {
    EXPECT_EQ(CSoilInfo().rsat, 19.0);

    CSoilData d;
    ptree bare = ParseXml(SoilDoc("<Soil/>", ""));
    d.ReadWriteXml(bare, true);
    ASSERT_EQ(d.SoilList.size(), 1u);
    ASSERT_EQ(d.SoilList.count(1), 1u);  // key read default 1
    const CSoilInfo& s = d.SoilList.at(1);
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.order, 1);
    EXPECT_EQ(s.name, L"岩土层");
    EXPECT_EQ(s.r, 18.0);
    EXPECT_EQ(s.c, 10.0);
    EXPECT_EQ(s.fi, 15.0);
    EXPECT_EQ(s.rsat, 18.0);
    EXPECT_EQ(s.csat, 10.0);
    EXPECT_EQ(s.fisat, 15.0);
    EXPECT_EQ(s.frbk, 50.0);
    EXPECT_EQ(s.color, 8454143);

    // Some missing, the others taken as written.
    ptree some = ParseXml(SoilDoc(R"(<Soil key="4" c="12.5" color="255" name="淤泥"/>)", ""));
    d.ReadWriteXml(some, true);
    ASSERT_EQ(d.SoilList.count(4), 1u);
    EXPECT_EQ(d.SoilList.at(4).r, 18.0);
    EXPECT_EQ(d.SoilList.at(4).rsat, 18.0);
    EXPECT_EQ(d.SoilList.at(4).c, 12.5);
    EXPECT_EQ(d.SoilList.at(4).color, 255);
    EXPECT_EQ(d.SoilList.at(4).name, L"淤泥");

    d.SoilList[0] = CSoilInfo();
    ptree empty = ParseXml(SoilDoc("", ""));
    d.ReadWriteXml(empty, true);
    EXPECT_TRUE(d.SoilList.empty());

    // Two soils with the same key: the later one wins.
    ptree twice = ParseXml(SoilDoc(R"(<Soil key="2" r="17"/><Soil key="2" c="5"/>)", ""));
    d.ReadWriteXml(twice, true);
    ASSERT_EQ(d.SoilList.size(), 1u);
    EXPECT_EQ(d.SoilList.at(2).r, 18.0);
    EXPECT_EQ(d.SoilList.at(2).c, 5.0);
}

std::vector<std::wstring> Names(const std::vector<CSoilInfo>& soils) {
    std::vector<std::wstring> names;
    for (const CSoilInfo& s : soils) names.push_back(s.name);
    return names;
}

// The soil import reads another document's section as the open reads it, and takes its soil
// list in key order, the order the program writes it in: a file written out of key order, with
// a soil listed twice under one key, gives the section's soils, not the elements as they stand.
TEST(CSoilData, ReadSoilListTakesTheSectionsSoilsInKeyOrder) {
    CSoilInfo a, b, c;
    a.name = L"填土";
    a.r = 17.5;
    b.name = L"粉质黏土";
    b.c = 22;
    b.color = 255;
    c.name = L"强风化岩";
    c.fi = 38;
    c.rsat = 23.5;
    std::string text = section_refusals::SectionText("33", [&](CMySlide& s) {
        s.m_soil.SoilList = {{2, b}, {7, c}, {1, a}};
    });
    std::vector<CSoilInfo> soils(4);
    std::istringstream in(text);
    ASSERT_TRUE(CSoilData::ReadSoilList(in, soils));
    ASSERT_EQ(soils.size(), 3u);
    ExpectSameSoil(soils[0], a);
    ExpectSameSoil(soils[1], b);
    ExpectSameSoil(soils[2], c);

    // Elements out of key order, and a second soil under key 2: the later one is the section's.
    text = section_refusals::SectionWithSoilList(R"(<Soil key="7" name="强风化岩"/><Soil key="1" name="填土"/>)"
                               R"(<Soil key="2" name="粉质黏土"/><Soil key="2" name="重复"/>)");
    std::istringstream moved(text);
    ASSERT_TRUE(CSoilData::ReadSoilList(moved, soils));
    EXPECT_EQ(Names(soils), (std::vector<std::wstring>{L"填土", L"重复", L"强风化岩"}));
}

// A file the open refuses gives no soils, the soils given stay as they were: every refusal of
// the section reader, and a soil list without the rest of a section.
TEST(CSoilData, ReadSoilListRefusesWhatTheOpenRefuses) {
    std::vector<section_refusals::Case> cases = section_refusals::Cases();
    cases.push_back({"a soil list alone",
                     "<?xml version=\"1.0\"?><Korvane fileVer=\"33\"><SoilList><Soil key=\"1\" name=\"土\"/>"
                     "</SoilList></Korvane>",
                     SectionRefusal::Damaged, "", false, ""});
    for (const section_refusals::Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSoilInfo> soils(2);
        soils[1].name = L"原有";
        std::istringstream in(c.text);
        EXPECT_FALSE(CSoilData::ReadSoilList(in, soils));
        ASSERT_EQ(soils.size(), 2u);
        EXPECT_EQ(soils[1].name, L"原有");
    }
}

// The two switches: false when missing, unchanged when the element has no attribute at all;
// one that is not a bool refuses the document.
TEST(CSoilData, SwitchesReadFromTheListAttributes) {
    struct Case {
        const char* name;
        std::string attrs;
        bool before;
        bool show, legend;
    };
    const Case cases[] = {
        {"both written", R"( showSoilLine="1" drawSoilLegend="false")", false, true, false},
        {"only num", R"( num="0")", true, false, false},
        {"no attributes, were true", "", true, true, true},
        {"no attributes, were false", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilData d;
        d.showSoilLine = d.drawSoilLegend = c.before;
        ptree tree = ParseXml(SoilDoc("", LineXml(1, 1, 0.0), c.attrs));
        d.ReadWriteXml(tree, true);
        EXPECT_EQ(d.showSoilLine, c.show);
        EXPECT_EQ(d.drawSoilLegend, c.legend);
        EXPECT_EQ(d.SoilPntLists.size(), 1u);
    }
    CSoilData d;
    ptree notBool = ParseXml(SoilDoc("", LineXml(1, 1, 0.0), R"( showSoilLine="yes")"));
    try {
        d.ReadWriteXml(notBool, true);
        ADD_FAILURE() << "read";
    } catch (const XmlValueError& e) {
        EXPECT_STREQ(e.what(), "the value at Korvane/SoilPntLists/@showSoilLine \"yes\" is not 1, 0, true or false");
    }
}

// Keys stay as read while all lie in 1 … 999, as a paste gives them; otherwise all lines are
// renumbered 1, 2, 3, … in the order of their old keys, each with its id and points.
TEST(CSoilData, LinesAreRenumberedWhenAKeyLiesOutside1To999) {
    struct Case {
        const char* name;
        std::vector<int> keys;      // as written, in document order
        std::vector<int> expected;  // keys after reading, in order of the old keys
    };
    const Case cases[] = {
        {"0, 3, 7", {0, 3, 7}, {1, 2, 3}},
        {"1, 2, 999 stay", {1, 2, 999}, {1, 2, 999}},
        {"1, 1000", {1, 1000}, {1, 2}},
        {"negative first", {5, -2}, {1, 2}},
        {"gaps inside the range stay", {4, 9}, {4, 9}},
        {"missing key reads 0", {-1000000}, {1}},  // stands for an element without "key"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lines;
        for (int k : c.keys)
            lines += k == -1000000 ? R"(<SoilPntList id="8"><OriginPoints/><Points/></SoilPntList>)"
                                   : LineXml(k, 100 + k, 10.0 * k);
        CSoilData d;
        ptree tree = ParseXml(SoilDoc("", lines));
        d.ReadWriteXml(tree, true);
        std::vector<int> keys;
        for (const auto& [key, line] : d.SoilPntLists) keys.push_back(key);
        EXPECT_EQ(keys, c.expected);
    }
    // Each line travels with its own id and points, and the read says so.
    CSoilData d;
    ptree tree = ParseXml(SoilDoc("", LineXml(7, 17, 70.0) + LineXml(0, 10, 5.0) + LineXml(3, 13, 30.0)));
    MessageList lines;
    d.ReadWriteXml(tree, true, &lines);
    EXPECT_EQ(lines, MessageList{L">>注意：文档中的地层线段编号不在1-999之内，已按原顺序重新编号为1-3"});
    ASSERT_EQ(d.SoilPntLists.size(), 3u);
    const int ids[] = {10, 13, 17};
    const double xs[] = {5.0, 30.0, 70.0};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(d.SoilPntLists.at(k).id, ids[k - 1]);
        ASSERT_EQ(d.SoilPntLists.at(k).OriginPoints.size(), 1u);
        EXPECT_EQ(d.SoilPntLists.at(k).OriginPoints[0].x, xs[k - 1]);
    }
}

// Two elements with the same key add their points to one line; the later id wins. Points read
// the defaults id 1, x and y 0.
TEST(CSoilData, RepeatedLineKeyAddsPoints) {
    const std::string lines =
        R"(<SoilPntList key="2" id="5"><OriginPoints><Point id="3" x="1" y="2"/></OriginPoints>)"
        R"(<Points><Point x="0.5"/></Points></SoilPntList>)"
        R"(<SoilPntList key="2" id="6"><OriginPoints><Point id="4" x="3" y="4"/><Other/></OriginPoints>)"
        R"(<Points/></SoilPntList><Foreign key="9"/>)";
    CSoilData d;
    ptree tree = ParseXml(SoilDoc("", lines));
    d.ReadWriteXml(tree, true);
    ASSERT_EQ(d.SoilPntLists.size(), 1u);
    const CSoilPntInfo& line = d.SoilPntLists.at(2);
    EXPECT_EQ(line.id, 6);
    EXPECT_TRUE(SamePoints(line.OriginPoints, Pts({Pt(3, 1, 2), Pt(4, 3, 4)})));
    EXPECT_TRUE(SamePoints(line.Points, Pts({Pt(1, 0.5, 0)})));
}

// A missing required element stops the read with the tree's "No such node" error.
TEST(CSoilData, MissingRequiredElementsThrow) {
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"no SoilList", "<Korvane><SoilPntLists/></Korvane>"},
        {"no SoilPntLists", "<Korvane><SoilList/></Korvane>"},
        {"line without OriginPoints", SoilDoc("", R"(<SoilPntList key="1"><Points/></SoilPntList>)")},
        {"line without Points", SoilDoc("", R"(<SoilPntList key="1"><OriginPoints/></SoilPntList>)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilData d;
        ptree tree = ParseXml(c.xml);
        try {
            d.ReadWriteXml(tree, true);
            ADD_FAILURE() << "the read did not fail";
        } catch (const boost::property_tree::ptree_bad_path& e) {
            EXPECT_NE(std::string(e.what()).find("No such node"), std::string::npos) << e.what();
        }
    }
}

// ---- undo record ------------------------------------------------------------------------------

// The record restores both maps exactly (binary: no three-decimal cut), Chinese names
// included, and holds neither switch. Byte size from the layout.
TEST(CSoilData, RestoresExactly) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    CSoilData before;
    before.SoilList[1] = CSoilInfo();
    before.StoreSnapshot(file, 0);
    const uint64_t pos = file.GetPosition();

    CSoilData d = Sample();
    d.SoilList[3].r = 18.12345;
    d.SoilList[3].c = 1.0 / 3.0;
    d.StoreSnapshot(file, pos);
    // soils: count; per soil key, id, order (12), name (3-byte head, 1-byte length, 2 bytes a
    // unit), 7 doubles (56), color (4). Names: 岩土层 3 units, 粉质黏土③ 5, 强风化砂岩 5.
    // lines: count; per line key, id (8), two point lists (count + 20 bytes a point).
    const uint64_t soils = 4 + 3 * (12 + 4 + 56 + 4) + 2 * (3 + 5 + 5);
    const uint64_t lines = 4 + (8 + 4 + 40 + 4 + 40) + (8 + 4 + 60 + 4);
    EXPECT_EQ(file.GetPosition(), pos + soils + lines);

    CSoilData back;
    back.SoilList[99] = CSoilInfo();
    back.SoilPntLists[50] = CSoilPntInfo();
    back.LoadSnapshot(file, pos);
    EXPECT_EQ(file.GetPosition(), pos + soils + lines);
    back.showSoilLine = d.showSoilLine;  // not part of the record
    back.drawSoilLegend = d.drawSoilLegend;
    ExpectSameData(back, d);
    EXPECT_EQ(back.SoilList.at(3).r, 18.12345);
    EXPECT_EQ(back.SoilList.at(7).name, L"强风化砂岩");

    // The earlier record, with no line, empties the lines.
    back.LoadSnapshot(file, 0);
    EXPECT_EQ(back.SoilList.size(), 1u);
    EXPECT_TRUE(back.SoilPntLists.empty());
}

// A record cut short throws and leaves the data as it was.
TEST(CSoilData, ShortRecordChangesNothing) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    CSoilData d = Sample();
    CArchive ar(file, CArchive::store, 0);
    ar << int32_t(1) << int32_t(0) << int32_t(1) << int32_t(1) << std::wstring(L"砂") << 18.0;  // ends inside the soil
    ar.Close();

    CSoilData back = Sample();
    EXPECT_THROW(back.LoadSnapshot(file, 0), CArchiveException);
    ExpectSameData(back, d);
}

// ---- imports ----------------------------------------------------------------------------------

// The soil-line section of the clipboard stream: a record with fewer than 2 points carries no
// point data and leaves its line alone; the records after it are read at the right place.
TEST(CSoilData, ArchiveRefreshesTheLinesItCarries) {
    CArchive out;
    out << int32_t(3);
    out << int32_t(2) << 0.0 << 10.0 << 50.0 << 8.0;                   // line 1
    out << int32_t(0);                                                  // line 2: nothing
    out << int32_t(3) << 1.5 << 2.5 << 3.5 << 4.5 << 5.5 << 6.5;       // line 3
    out << int32_t(7);                                                  // the next section
    CArchive in(out.Bytes());

    CSoilData d;
    d.SoilPntLists[1].id = 11;  // keeps its id
    d.SoilPntLists[1].OriginPoints = Pts({Pt(4, 9, 9), Pt(4, 8, 8), Pt(4, 7, 7)});
    d.SoilPntLists[1].Points = Pts({Pt(4, 9, 9)});
    d.SoilPntLists[2].OriginPoints = Pts({Pt(2, 1, 1), Pt(2, 2, 2)});
    d.SoilPntLists[5].OriginPoints = Pts({Pt(5, 5, 5), Pt(5, 6, 6)});
    MessageList msgs = {L"earlier"};
    ASSERT_TRUE(d.ImportArchive(in, msgs));

    EXPECT_EQ(msgs, (MessageList{L"earlier", L">>地层线段1导入2个点", L">>地层线段3导入3个点"}));
    ASSERT_EQ(d.SoilPntLists.size(), 4u);
    EXPECT_EQ(d.SoilPntLists.at(1).id, 11);
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(1).OriginPoints, Pts({Pt(-1, 0, 10), Pt(-1, 50, 8)})));
    EXPECT_TRUE(d.SoilPntLists.at(1).Points.empty());
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(2).OriginPoints, Pts({Pt(2, 1, 1), Pt(2, 2, 2)})));
    EXPECT_EQ(d.SoilPntLists.at(3).id, -1);
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(3).OriginPoints, Pts({Pt(-1, 1.5, 2.5), Pt(-1, 3.5, 4.5), Pt(-1, 5.5, 6.5)})));
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(5).OriginPoints, Pts({Pt(5, 5, 5), Pt(5, 6, 6)})));
    int32_t next = 0;
    in >> next;
    EXPECT_EQ(next, 7);
}

TEST(CSoilData, ArchiveRefusals) {
    struct Case {
        const char* name;
        std::vector<int32_t> counts;  // lineCount and the point counts, no point data
        bool loading;
        int32_t nextExpected;         // the int read after the call; 0 when nothing should be read
    };
    const Case cases[] = {
        {"count 0", {0, 42}, true, 42},
        {"count -1", {-1, 42}, true, 42},
        {"only short records", {2, 1, 0, 42}, true, 42},
        {"store archive", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilData d;
        MessageList msgs;
        if (!c.loading) {
            CArchive store;
            EXPECT_FALSE(d.ImportArchive(store, msgs));
            EXPECT_TRUE(store.Bytes().empty());
        } else {
            CArchive out;
            for (int32_t v : c.counts) out << v;
            CArchive in(out.Bytes());
            EXPECT_FALSE(d.ImportArchive(in, msgs));
            int32_t next = 0;
            in >> next;
            EXPECT_EQ(next, c.nextExpected);
        }
        EXPECT_TRUE(msgs.empty());
        EXPECT_TRUE(d.SoilPntLists.empty());
    }
}

// A stream that ends inside a line throws, and no line changes: the section is read whole
// before the lines are touched.
TEST(CSoilData, ArchiveEndingEarlyChangesNoLine) {
    CArchive out;
    out << int32_t(2) << int32_t(2) << 0.0 << 1.0 << 2.0 << 3.0 << int32_t(3) << 9.0 << 9.0;
    CArchive in(out.Bytes());
    CSoilData d;
    d.SoilPntLists[2].OriginPoints = Pts({Pt(1, 4, 4), Pt(1, 5, 5)});
    MessageList msgs;
    EXPECT_THROW(d.ImportArchive(in, msgs), CArchiveEofException);
    EXPECT_EQ(d.SoilPntLists.count(1), 0u);
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(2).OriginPoints, Pts({Pt(1, 4, 4), Pt(1, 5, 5)})));
    EXPECT_TRUE(msgs.empty());
}

// Keys stop at 999 as for a paste: of a 1002-record stream the last three records are read (the
// next section stands right after them) and dropped, with a line that counts them; they used to
// become lines 1000 to 1002.
// A point that is not a valid coordinate in any line refuses the whole section.
TEST(CSoilData, ArchiveStopsAtKey999AndRefusesCoordinatesThatAreNotValid) {
    CArchive out;
    out << int32_t(1002);
    for (int i = 1; i <= 1002; ++i) out << int32_t(2) << 0.0 << double(i) << 10.0 << double(i);
    out << int32_t(77);
    out << int32_t(2) << int32_t(2) << 0.0 << 1.0 << 2.0 << 3.0 << int32_t(2) << 0.0 << 1.0 << 1e300 << 3.0
        << int32_t(78);
    CArchive in(out.Bytes());
    CSoilData d;
    MessageList msgs;
    ASSERT_TRUE(d.ImportArchive(in, msgs));
    EXPECT_EQ(d.SoilPntLists.size(), 999u);
    EXPECT_EQ(d.SoilPntLists.rbegin()->first, 999);
    ASSERT_EQ(msgs.size(), 1000u);
    EXPECT_EQ(msgs.back(), L">>注意：编号最多到999，其余3条地层线段未导入");
    EXPECT_EQ(in.ReadInt32(), 77);

    CSoilData e;
    e.SoilPntLists[2].OriginPoints = Pts({Pt(1, 4, 4), Pt(1, 5, 5)});
    msgs.clear();
    EXPECT_FALSE(e.ImportArchive(in, msgs));
    EXPECT_EQ(e.SoilPntLists.size(), 1u);
    EXPECT_TRUE(SamePoints(e.SoilPntLists.at(2).OriginPoints, Pts({Pt(1, 4, 4), Pt(1, 5, 5)})));
    EXPECT_EQ(msgs, MessageList{kBadCoordinateLine});
    EXPECT_EQ(in.ReadInt32(), 78);
}

// Pasted polylines go under the keys after the highest one and never reach key 1000; a line says
// how many were left out.
TEST(CSoilData, PolylinesBecomeNewLinesBelowKey1000) {
    const std::vector<CPntStr> a = Pts({Pt(7, 1, 2), Pt(8, 3, 4)});
    const std::vector<CPntStr> b = Pts({Pt(-1, 5, 6)});  // one point is taken as it is
    struct Case {
        const char* name;
        std::vector<int> existing;
        size_t pasted;
        std::vector<int> keysAfter;
        MessageList msgs;
        bool result;
    };
    const Case cases[] = {
        {"empty data", {}, 2, {1, 2}, {L">>导入地层线段2条"}, true},
        {"after the highest key", {2, 6}, 2, {2, 6, 7, 8}, {L">>导入地层线段2条"}, true},
        {"997 + 4 keeps 998, 999", {997}, 4, {997, 998, 999},
         {L">>导入地层线段2条", L">>注意：编号最多到999，其余2条地层线段未导入"}, true},
        {"999 takes none", {999}, 1, {999}, {L">>导入地层线段0条", L">>注意：编号最多到999，其余1条地层线段未导入"}, false},
        {"no polylines", {3}, 0, {3}, {L">>导入地层线段0条"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilData d;
        for (int k : c.existing) d.SoilPntLists[k].id = 50;
        std::vector<std::vector<CPntStr>> polylines;
        for (size_t i = 0; i < c.pasted; ++i) polylines.push_back(i % 2 ? b : a);
        MessageList msgs;
        EXPECT_EQ(d.ImportPolyline(polylines, msgs), c.result);
        EXPECT_EQ(msgs, c.msgs);
        std::vector<int> keys;
        for (const auto& [key, line] : d.SoilPntLists) keys.push_back(key);
        EXPECT_EQ(keys, c.keysAfter);
        for (size_t i = c.existing.size(); i < keys.size(); ++i) {
            const CSoilPntInfo& line = d.SoilPntLists.at(keys[i]);
            EXPECT_EQ(line.id, -1);
            EXPECT_TRUE(SamePoints(line.OriginPoints, (i - c.existing.size()) % 2 ? b : a));
            EXPECT_TRUE(line.Points.empty());
        }
    }
}

// ---- re-basing --------------------------------------------------------------------------------

// Consecutive duplicates (closer than 5e-4 on both axes) leave the entered list itself; the
// relative points are rounded to 1e-6 and keep the ids.
TEST(CSoilData, RemovesDuplicatesAndRounds) {
    CSoilData d;
    d.SoilPntLists[1].OriginPoints = Pts({Pt(1, 0, 0), Pt(2, 0.0003, 0.0002), Pt(3, 5, 1)});
    d.SoilPntLists[2].OriginPoints = Pts({Pt(1, 3, 3)});
    d.SoilPntLists[2].Points = Pts({Pt(1, 9, 9)});
    // 12.3456784 - 10 = 2.3456784 rounds down to 2.345678; 25.0000006 - 20 rounds up to
    // 5.000001; each point is compared with the last one kept, so the third point (8e-4 from
    // the first, 4e-4 from the dropped second) stays.
    d.SoilPntLists[3].OriginPoints =
        Pts({Pt(1, 12.3456784, 25.0000006), Pt(2, 12.3460784, 25.0), Pt(3, 12.3464784, 25.0), Pt(4, 12.3456784, 25.0)});
    d.SoilPntLists[4].OriginPoints = Pts({Pt(1, 4, 4), Pt(2, 4.0001, 4)});  // collapses to one point

    d.ToRelative(10.0, 20.0);

    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(1).OriginPoints, Pts({Pt(1, 0, 0), Pt(3, 5, 1)})));
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(1).Points, Pts({Pt(1, -10, -20), Pt(3, -5, -19)})));
    EXPECT_TRUE(d.SoilPntLists.at(2).Points.empty());
    EXPECT_EQ(d.SoilPntLists.at(2).OriginPoints.size(), 1u);
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(3).OriginPoints,
                           Pts({Pt(1, 12.3456784, 25.0000006), Pt(3, 12.3464784, 25.0), Pt(4, 12.3456784, 25.0)})));
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(3).Points,
                           Pts({Pt(1, 2.345678, 5.000001), Pt(3, 2.346478, 5.0), Pt(4, 2.345678, 5.0)})));
    EXPECT_TRUE(SamePoints(d.SoilPntLists.at(4).Points, Pts({Pt(1, -6, -16)})));
}

// ---- drawing ----------------------------------------------------------------------------------

namespace {

// 0.5 m a pixel, the view's lower-left corner at model (-10, -5), 500 pixels high: a model
// point (x, y) is drawn at ((x + 10) * 2, 500 - (y + 5) * 2).
CConvert HalfMetreView() {
    CConvert conv;
    conv.blc = 0.5;
    conv.Start = {-10.0, -5.0};
    conv.Screen = {800, 500};
    return conv;
}

std::vector<std::string> DrawnLines(CSoilData& d, const CConvert& conv) {
    RecordingGraphics g;
    d.Draw(g, conv);
    return g.Lines();
}

}  // namespace

// Each value keeps three decimals at most and loses its trailing zeros, then a trailing point.
TEST(CSoilData, LegendTextDropsTrailingZeros) {
    struct Case {
        const wchar_t* name;
        double r, c, fi;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"岩土层1", 18, 10, 15, L"岩土层1:γ=18 c=10 φ=15"},
        {L"粉土", 18.5, 12.25, 22.125, L"粉土:γ=18.5 c=12.25 φ=22.125"},
        {L"砂0", 100, 0, 30.0004, L"砂0:γ=100 c=0 φ=30"},      // 30.0004 shows as 30.000
        {L"淤泥", 16.0006, -2.5, 0.9996, L"淤泥:γ=16.001 c=-2.5 φ=1"},  // "%.3f" rounds first
        {L"", 20.1, 5, 10, L":γ=20.1 c=5 φ=10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        CSoilInfo s;
        s.name = c.name;
        s.r = c.r;
        s.c = c.c;
        s.fi = c.fi;
        EXPECT_EQ(CSoilData::LegendText(s), c.text);
    }
}

// The legend stands at fixed pixels whatever the transform; rows follow the soils' order, not
// their keys; each box is outlined first and then filled with the soil's opaque colour.
// Many soils of few order values, inserted out of key order: a sort that is not stable would
// reorder the equal ones (std::sort does so beyond 16 elements).
TEST(CSoilData, OrderedSoilsKeepKeyOrderWithinEqualOrders) {
    CSoilData data;
    const int keys[] = {40, 3, 17, 25, 8, 31, 12, 1, 36, 22, 5, 28, 14, 39, 9, 33, 19, 2, 27, 11, 38, 6, 24, 15};
    for (int key : keys) {
        CSoilInfo soil;
        soil.id = key;
        soil.order = key % 3 == 0 ? 5 : (key % 3 == 1 ? -1 : 2);
        data.SoilList[key] = soil;
    }
    const std::vector<CSoilInfo> ordered = data.OrderedSoils();
    ASSERT_EQ(ordered.size(), std::size(keys));
    for (size_t i = 1; i < ordered.size(); ++i) {
        SCOPED_TRACE(i);
        const CSoilInfo& a = ordered[i - 1];
        const CSoilInfo& b = ordered[i];
        EXPECT_TRUE(a.order < b.order || (a.order == b.order && a.id < b.id));
    }
    EXPECT_EQ(ordered.front().id, 1);  // order -1 first, smallest key of it
    EXPECT_EQ(ordered.back().id, 39);  // order 5 last, largest key of it
}

TEST(CSoilData, LegendRowsFollowOrderAtFixedPixels) {
    CSoilData d;
    d.SoilList[0] = Soil(1, 2, L"杂填土", 18, 10, 15, 0x00FF8000);    // COLORREF blue 0xFF, green 0x80
    d.SoilList[5] = Soil(2, 1, L"粉质黏土", 19.5, 25, 18.5, 0x0000FF00);
    d.SoilList[9] = Soil(3, 3, L"砂岩", 22, 40.125, 30, 0x12345678);  // top byte ignored
    const std::vector<std::string> expected = {
        R"(DrawString "岩土层图例" font(Arial 12pt) brush(solid FF000000) at (50,38) align(near,near))",
        // row 1 at y = 40 + 35: order 1
        "DrawRectangle pen(FF000000 w2 solid) rect(50,75 40x20)",
        "FillRectangle brush(solid FF00FF00) rect(50,75 40x20)",
        R"(DrawString "粉质黏土:γ=19.5 c=25 φ=18.5" font(Arial 12pt) brush(solid FFFF0000) at (100,73) align(near,near))",
        // row 2 at y = 110: order 2
        "DrawRectangle pen(FF000000 w2 solid) rect(50,110 40x20)",
        "FillRectangle brush(solid FF0080FF) rect(50,110 40x20)",
        R"(DrawString "杂填土:γ=18 c=10 φ=15" font(Arial 12pt) brush(solid FFFF0000) at (100,108) align(near,near))",
        // row 3 at y = 145
        "DrawRectangle pen(FF000000 w2 solid) rect(50,145 40x20)",
        "FillRectangle brush(solid FF785634) rect(50,145 40x20)",
        R"(DrawString "砂岩:γ=22 c=40.125 φ=30" font(Arial 12pt) brush(solid FFFF0000) at (100,143) align(near,near))",
    };
    EXPECT_EQ(DrawnLines(d, HalfMetreView()), expected);

    CConvert zoomed = HalfMetreView();
    zoomed.blc = 4.0;
    zoomed.Start = {300.0, -70.0};
    EXPECT_EQ(DrawnLines(d, zoomed), expected);

    d.drawSoilLegend = false;
    EXPECT_TRUE(DrawnLines(d, HalfMetreView()).empty());
    // An empty table still gets its title.
    CSoilData none;
    EXPECT_EQ(DrawnLines(none, HalfMetreView()), std::vector<std::string>{expected[0]});
}

// The legend's bounds, by which the zoom keeps it clear of the section, are what its drawing
// covers, with or without soils; none while the switch is off.
TEST(CSoilData, LegendBoundsAreWhatTheLegendCovers) {
    CSoilData three;
    three.SoilList[0] = Soil(1, 2, L"杂填土", 18, 10, 15, 0x00FF8000);
    three.SoilList[5] = Soil(2, 1, L"粉质黏土夹碎石", 19.5, 25, 18.5, 0x0000FF00);
    three.SoilList[9] = Soil(3, 3, L"砂岩", 22, 40.125, 30, 0x12345678);
    CSoilData none;
    for (const CSoilData* d : {&three, &none}) {
        SCOPED_TRACE(d->SoilList.size());
        RecordingGraphics g;
        CSoilData drawn = *d;
        drawn.Draw(g, HalfMetreView());
        PixelRect covered = Covered(g.Calls().front());
        for (const GraphicsCall& c : g.Calls()) covered = covered.United(Covered(c));
        RectF b;
        ASSERT_TRUE(d->LegendBounds(g, b));
        EXPECT_NEAR(b.x, covered.x0, 1e-4);
        EXPECT_NEAR(b.y, covered.y0, 1e-4);
        EXPECT_NEAR(b.x + b.width, covered.x1, 1e-4);
        EXPECT_NEAR(b.y + b.height, covered.y1, 1e-4);
    }
    three.drawSoilLegend = false;
    RecordingGraphics g;
    RectF untouched{1, 2, 3, 4};
    EXPECT_FALSE(three.LegendBounds(g, untouched));
    EXPECT_EQ(untouched, (RectF{1, 2, 3, 4}));
}

// Soil lines are drawn segment by segment through the transform; a line of one point draws
// nothing; nothing at all while the switch is off.
TEST(CSoilData, SoilLinesThroughTheTransform) {
    CSoilData d;
    d.drawSoilLegend = false;
    d.SoilPntLists[2].Points = Pts({Pt(1, 0, 0), Pt(2, 4, 3), Pt(3, 6, 10)});
    d.SoilPntLists[1].Points = Pts({Pt(1, 1, 1)});
    d.SoilPntLists[1].OriginPoints = Pts({Pt(1, 1, 1), Pt(2, 2, 2)});  // entered points are not drawn
    EXPECT_TRUE(DrawnLines(d, HalfMetreView()).empty());

    d.showSoilLine = true;
    // (0, 0) -> (20, 490); (4, 3) -> (28, 484); (6, 10) -> (32, 470).
    EXPECT_EQ(DrawnLines(d, HalfMetreView()), (std::vector<std::string>{
                                                  "DrawLine pen(FF000000 w1 solid) (20,490) (28,484)",
                                                  "DrawLine pen(FF000000 w1 solid) (28,484) (32,470)",
                                              }));
}

// The selected line is marked in the next paint only: red crosses of 4 pixels each way at the
// vertices, black 3-pixel segments between them. A key naming no line draws nothing and stays.
TEST(CSoilData, SelectedLineIsHighlightedOnce) {
    CSoilData d;
    d.drawSoilLegend = false;
    d.SoilPntLists[3].Points = Pts({Pt(1, 0, 0), Pt(2, 4, 3)});
    d.SoilPntLists[4].OriginPoints = Pts({Pt(1, 0, 0), Pt(2, 4, 3)});  // not yet re-based

    d.selectedLine = 3;
    // (0, 0) -> (20, 490); (4, 3) -> (28, 484).
    EXPECT_EQ(DrawnLines(d, HalfMetreView()), (std::vector<std::string>{
                                                  "DrawLine pen(FFFF0000 w1 solid) (16,490) (24,490)",
                                                  "DrawLine pen(FFFF0000 w1 solid) (20,494) (20,486)",
                                                  "DrawLine pen(FF000000 w3 solid) (20,490) (28,484)",
                                                  "DrawLine pen(FFFF0000 w1 solid) (24,484) (32,484)",
                                                  "DrawLine pen(FFFF0000 w1 solid) (28,488) (28,480)",
                                              }));
    EXPECT_EQ(d.selectedLine, -1);
    EXPECT_TRUE(DrawnLines(d, HalfMetreView()).empty());

    d.selectedLine = 4;  // a line without relative points: nothing to mark, the selection ends
    EXPECT_TRUE(DrawnLines(d, HalfMetreView()).empty());
    EXPECT_EQ(d.selectedLine, -1);

    d.selectedLine = 8;  // names no line
    EXPECT_TRUE(DrawnLines(d, HalfMetreView()).empty());
    EXPECT_EQ(d.selectedLine, 8);
}

// The three parts come in their order: lines, legend, highlight.
TEST(CSoilData, LinesThenLegendThenHighlight) {
    CSoilData d;
    d.showSoilLine = true;
    d.SoilPntLists[1].Points = Pts({Pt(1, 0, 0), Pt(2, 4, 3)});
    d.selectedLine = 1;
    RecordingGraphics g;
    d.Draw(g, HalfMetreView());
    std::vector<std::string> ops;
    for (const GraphicsCall& call : g.Calls()) ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"DrawLine", "DrawString", "DrawLine", "DrawLine", "DrawLine", "DrawLine",
                                             "DrawLine"}));
    EXPECT_EQ(g.Calls()[0].pen.width, 1.0f);
    EXPECT_EQ(g.Calls()[4].pen.width, 3.0f);
}
