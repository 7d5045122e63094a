#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/PersistKit.h"
#include "platform/Text.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// A small data set in the shape the section's data sets take: scalars of every text form, a
// point list and a keyed list of records with a nested point list.
struct Record {
    int id = 0;
    std::wstring name;
    std::vector<CPntStr> points;
};

struct Sample {
    int count = 0;
    bool flag = false;
    double coord = 0.0;
    double soil = 0.0;    // written cut to three decimals
    double level = 0.0;   // written in the 17-digit form
    std::wstring name;
    std::vector<CPntStr> line;
    std::map<int, Record> records;
    int notStored = 0;    // neither in the section nor in the snapshot

    void ReadWriteXml(ptree& tree, bool bLoad) {
        XmlScalar(tree, bLoad, "Korvane.Sample.Info.<xmlattr>.count", count, 3);
        XmlScalar(tree, bLoad, "Korvane.Sample.Info.<xmlattr>.flag", flag, true);
        XmlScalar(tree, bLoad, "Korvane.Sample.Info.<xmlattr>.coord", coord, 1.5);
        XmlScalar(tree, bLoad, "Korvane.Sample.Info.<xmlattr>.soil", soil, 18.0, XmlDoubleForm::Cut3);
        XmlScalar(tree, bLoad, "Korvane.Sample.Info.<xmlattr>.level", level, 0.0, XmlDoubleForm::Full17);
        XmlScalar(tree, bLoad, "Korvane.Sample.Name", name, L"岩土层");
        XmlPoints(tree, bLoad, "Korvane.Sample.Line", line);
        if (!bLoad) {
            ptree& list = XmlPutList(tree, "Korvane.Sample.Records", records.size());
            for (const auto& [key, r] : records) {
                ptree& e = XmlAppendEntry(list, "Record");
                XmlPutInt(e, "<xmlattr>.key", key);
                XmlPutInt(e, "<xmlattr>.id", r.id);
                XmlPutString(e, "<xmlattr>.name", r.name);
                XmlPutPoints(e, "Points", r.points);
            }
        } else {
            records.clear();
            XmlForEachEntry(tree, "Korvane.Sample.Records", "Record", [&](const ptree& e) {
                Record& r = records[XmlGetInt(e, "<xmlattr>.key", 0)];
                r.id = XmlGetInt(e, "<xmlattr>.id", 1);
                r.name = XmlGetString(e, "<xmlattr>.name", L"");
                XmlGetPoints(e, "Points", r.points);
            });
        }
    }

    void StoreSnapshot(CArchiveFile& file, uint64_t pos) const {
        StoreSnapshotRecord(file, pos, [&](CArchive& ar) {
            ar << int32_t(count) << flag << coord << soil << level << name;
            StorePoints(ar, line);
            StoreMap(ar, records, [](CArchive& a, const Record& r) {
                a << int32_t(r.id) << r.name;
                StorePoints(a, r.points);
            });
        });
    }

    void LoadSnapshot(CArchiveFile& file, uint64_t pos) {
        LoadSnapshotRecord(file, pos, [&](CArchive& ar) {
            ar >> count >> flag >> coord >> soil >> level >> name;
            LoadPoints(ar, line);
            LoadMap(ar, records, [](CArchive& a, Record& r) {
                a >> r.id >> r.name;
                LoadPoints(a, r.points);
            });
        });
    }
};

bool SameRecords(const std::map<int, Record>& a, const std::map<int, Record>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.id != j->second.id || i->second.name != j->second.name) return false;
        if (!SamePoints(i->second.points, j->second.points)) return false;  // exact, not 5e-4
    }
    return true;
}

std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

Sample Filled() {
    Sample s;
    s.count = -12;
    s.flag = false;
    s.coord = 0.0000004;
    s.soil = 18.12345;
    s.level = 0.1 + 0.2;
    s.name = L"名称 A";
    s.line = {Pt(1, 0.5, -2.25), Pt(7, 1234.5678914, 0.1)};
    s.records[2] = Record{5, L"二", {Pt(-1, 3, 4)}};
    s.records[9] = Record{6, L"", {}};
    return s;
}

}  // namespace

// Each form written by hand: "%f" six decimals, cut to three, 17 significant digits.
TEST(PersistKit, WritesTheTextForms) {
    ptree tree;
    Sample s = Filled();
    s.ReadWriteXml(tree, false);
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"Korvane.Sample.Info.<xmlattr>.count", "-12"},
        {"Korvane.Sample.Info.<xmlattr>.flag", "false"},
        {"Korvane.Sample.Info.<xmlattr>.coord", "0.000000"},
        {"Korvane.Sample.Info.<xmlattr>.soil", "18.123"},
        {"Korvane.Sample.Info.<xmlattr>.level", "0.30000000000000004"},
        {"Korvane.Sample.Name", "\xE5\x90\x8D\xE7\xA7\xB0 A"},  // UTF-8 of 名称
        {"Korvane.Sample.Line.<xmlattr>.num", "2"},
        {"Korvane.Sample.Records.<xmlattr>.num", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tree.get<std::string>(c.path), c.text);
    }
    // Entries repeat under the list element, in vector order / ascending key order.
    const std::string xml = XmlText(tree);
    EXPECT_NE(xml.find("<Line num=\"2\"><Point id=\"1\" x=\"0.500000\" y=\"-2.250000\"/>"
                       "<Point id=\"7\" x=\"1234.567891\" y=\"0.100000\"/></Line>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Record key=\"2\" id=\"5\" name=\"\xE4\xBA\x8C\"><Points num=\"1\">"
                       "<Point id=\"-1\" x=\"3.000000\" y=\"4.000000\"/></Points></Record>"
                       "<Record key=\"9\" id=\"6\" name=\"\"><Points num=\"0\"/></Record>"),
              std::string::npos)
        << xml;

    // Writing a scalar again replaces its value.
    XmlPutInt(tree, "Korvane.Sample.Info.<xmlattr>.count", 4);
    EXPECT_EQ(tree.get_child("Korvane.Sample.Info.<xmlattr>").count("count"), 1u);
    EXPECT_EQ(tree.get<std::string>("Korvane.Sample.Info.<xmlattr>.count"), "4");
}

// Through the XML text and back: six-decimal values come back rounded (0.0000004 -> 0.0), the
// cut value to three decimals, the 17-digit value exactly; writing the result again gives the
// identical document.
TEST(PersistKit, XmlRoundTrip) {
    ptree written;
    Sample s = Filled();
    s.ReadWriteXml(written, false);
    const std::string text = XmlText(written);

    ptree read = ParseXml(text);
    Sample back;
    back.line = {Pt(3, 3, 3)};  // reading empties the containers first
    back.ReadWriteXml(read, true);
    EXPECT_EQ(back.count, -12);
    EXPECT_FALSE(back.flag);
    EXPECT_EQ(back.coord, 0.0);
    EXPECT_EQ(back.soil, 18.123);
    EXPECT_EQ(back.level, 0.1 + 0.2);
    EXPECT_EQ(back.name, L"名称 A");
    EXPECT_TRUE(SamePoints(back.line, {Pt(1, 0.5, -2.25), Pt(7, 1234.567891, 0.1)}));
    EXPECT_TRUE(SameRecords(back.records, s.records));

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

// A missing scalar takes its default (older documents rely on that); a present one is taken in
// each form the program writes or a hand edit may give: blanks around, a sign, a bool as a digit.
TEST(PersistKit, MissingScalarsTakeTheirDefaults) {
    struct Case {
        const char* name;
        const char* info;  // attributes of <Info>
        int count;
        bool flag;
        double coord;
    };
    const Case cases[] = {
        {"all missing", "", 3, true, 1.5},
        {"bool as digits", "count=\"7\" flag=\"0\" coord=\"2\"", 7, false, 2.0},
        {"bool true", "flag=\"true\"", 3, true, 1.5},
        {"spaces around", "count=\" 8 \" flag=\" false\" coord=\" -0.25\"", 8, false, -0.25},
        {"signs and an exponent", "count=\"+8\" coord=\"-2.5e3\"", 8, true, -2500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree = ParseXml(std::string("<Korvane><Sample><Info ") + c.info +
                              "/><Line/><Records/></Sample></Korvane>");
        Sample s = Filled();
        s.ReadWriteXml(tree, true);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.flag, c.flag);
        EXPECT_EQ(s.coord, c.coord);
        EXPECT_EQ(s.soil, 18.0);
        EXPECT_EQ(s.name, L"岩土层");
    }
}

// A scalar that is present but no number of its type is refused: the error names the value by its
// place and quotes the text as found. The same texts as an int and as a double: a whole number
// within int's range for the one, a finite number for the other.
TEST(PersistKit, UnreadableScalarsAreRefused) {
    struct Case {
        const char* text;
        bool isInt;     // reads as an int, and then as that value
        int intValue;
        bool isDouble;  // reads as a double
        double doubleValue;
    };
    const Case cases[] = {
        {"10", true, 10, true, 10.0},
        {" 1 ", true, 1, true, 1.0},
        {"-2147483648", true, INT_MIN, true, -2147483648.0},
        {"2147483648", false, 0, true, 2147483648.0},
        {"10.0", false, 0, true, 10.0},
        {"1.0", false, 0, true, 1.0},
        {"1e0", false, 0, true, 1.0},
        {"abc", false, 0, false, 0.0},
        {"", false, 0, false, 0.0},
        {"true", false, 0, false, 0.0},
        {"1,5", false, 0, false, 0.0},
        {"0x10", false, 0, false, 0.0},
        {"nan", false, 0, false, 0.0},
        {"inf", false, 0, false, 0.0},
        {"1e999", false, 0, false, 0.0},  // beyond a double
        {"1e-999", false, 0, false, 0.0},  // too small to tell from 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        ptree tree;
        tree.put("Korvane.Info.<xmlattr>.n", std::string(c.text));
        const std::string quoted = std::string("\"") + c.text + "\"";
        if (c.isInt) {
            EXPECT_EQ(XmlGetInt(tree, "Korvane.Info.<xmlattr>.n", 7), c.intValue);
        } else {
            try {
                XmlGetInt(tree, "Korvane.Info.<xmlattr>.n", 7);
                ADD_FAILURE() << "read as an int";
            } catch (const XmlValueError& e) {
                EXPECT_EQ(std::string(e.what()), "the value at Korvane/Info/@n " + quoted + " is not a whole number");
                EXPECT_EQ(e.Value().fault, XmlValueFault::NotAWholeNumber);
            }
        }
        if (c.isDouble) {
            EXPECT_EQ(XmlGetDouble(tree, "Korvane.Info.<xmlattr>.n", 7.0), c.doubleValue);
        } else {
            try {
                XmlGetDouble(tree, "Korvane.Info.<xmlattr>.n", 7.0);
                ADD_FAILURE() << "read as a double";
            } catch (const XmlValueError& e) {
                // A number written as one but which no double holds is out of range, not "no
                // finite number".
                const bool beyond = std::string(c.text) == "1e999" || std::string(c.text) == "1e-999";
                EXPECT_EQ(e.Value().fault, beyond ? XmlValueFault::BeyondDouble : XmlValueFault::NotANumber);
                EXPECT_EQ(std::string(e.what()), "the value at Korvane/Info/@n " + quoted +
                                                     (beyond ? " is out of the range of a number" : " is not a finite number"));
                EXPECT_EQ(XmlRefusedValueText(e.Value()), L"文档中的Korvane/Info/@n为" + WideFromUtf8(quoted) +
                                                              (beyond ? L"，超出数值范围" : L"，不是有效的数字"));
            }
        }
    }
    // A bool is "1", "0", "true" or "false" alone.
    for (const char* text : {"yes", "2", "", "True"}) {
        SCOPED_TRACE(text);
        ptree tree;
        tree.put("Korvane.Flag", std::string(text));
        EXPECT_THROW(XmlGetBool(tree, "Korvane.Flag", true), XmlValueError);
    }
}

// A value refused inside a list is named by the entries that hold it, each by its number among
// the entries of its name (other children do not count), down to the attribute.
TEST(PersistKit, RefusedValuesInListsAreNamedByTheirEntry) {
    ptree tree = ParseXml(
        "<Korvane><Sample><Line/><Records>"
        "<Record key=\"1\"><Points/></Record><Note/>"
        "<Record key=\"2\"><Points><Point x=\"1\"/><Point x=\"2\" y=\"1..5\"/></Points></Record>"
        "</Records></Sample></Korvane>");
    Sample s;
    try {
        s.ReadWriteXml(tree, true);
        ADD_FAILURE() << "read";
    } catch (const XmlValueError& e) {
        EXPECT_STREQ(e.what(),
                     "the value at Korvane/Sample/Records/Record[2]/Points/Point[2]/@y \"1..5\" is not a finite number");
    }
}

// Where a value is read as one, each step of its path names one element or attribute: a second
// would be dropped without a word, so the read is refused with the place, down into a list's
// entries. The entries themselves repeat.
TEST(PersistKit, ValuesGivenTwiceAreRefusedEntriesRepeat) {
    const std::string records =
        "<Records><Record key=\"1\"><Points/></Record><Record key=\"2\"><Points/><Points/></Record></Records>";
    struct Case {
        const char* name;
        std::string text;
        const char* place;  // null: read
    };
    const Case cases[] = {
        {"entries repeat", "<Korvane><Sample><Line><Point/><Point/></Line><Records/></Sample></Korvane>", nullptr},
        {"a scalar's element", "<Korvane><Sample><Name>a</Name><Name>b</Name><Line/><Records/></Sample></Korvane>",
         "Korvane/Sample/Name"},
        {"an element on a scalar's way", "<Korvane><Sample><Info count=\"1\"/><Info/><Line/><Records/></Sample></Korvane>",
         "Korvane/Sample/Info"},
        {"a list", "<Korvane><Sample><Line/><Line/><Records/></Sample></Korvane>", "Korvane/Sample/Line"},
        {"a list inside an entry", "<Korvane><Sample><Line/>" + records + "</Sample></Korvane>",
         "Korvane/Sample/Records/Record[2]/Points"},
        {"the root", "<Korvane><Sample><Line/><Records/></Sample></Korvane><Korvane/>", "Korvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree;
        ASSERT_TRUE(ReadXmlText(c.text, {1000}, tree).Ok());
        Sample s;
        if (!c.place) {
            EXPECT_NO_THROW(s.ReadWriteXml(tree, true));
            continue;
        }
        try {
            s.ReadWriteXml(tree, true);
            ADD_FAILURE() << "read";
        } catch (const XmlRepeatedError& e) {
            EXPECT_EQ(e.Place(), c.place);
            EXPECT_EQ(e.Times(), 2u);
        }
    }
}

// A name is at most kMaxXmlNameLength characters, whatever bytes they take; a longer one is
// refused with its place, quoted short, and a text of megabytes is never converted.
TEST(PersistKit, NamesLongerThanTheBoundAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"500 ASCII", std::string(500, 'a'), true},
        {"501 ASCII", std::string(501, 'a'), false},
        {"500 of three bytes", Repeated("土", 500), true},
        {"501 of three bytes", Repeated("土", 501), false},
        {"500 of four bytes, 2000 bytes", Repeated("\xF0\x9F\x8C\x8D", 500), true},
        {"501 of four bytes", Repeated("\xF0\x9F\x8C\x8D", 501), false},
        {"50 MB", std::string(50'000'000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree;
        tree.put("Korvane.Sample.Name", c.text);
        if (c.read) {
            EXPECT_EQ(XmlGetString(tree, "Korvane.Sample.Name", L""), WideFromUtf8(c.text));
            continue;
        }
        try {
            XmlGetString(tree, "Korvane.Sample.Name", L"");
            ADD_FAILURE() << "read";
        } catch (const XmlValueError& e) {
            EXPECT_EQ(e.Value().fault, XmlValueFault::TooLong);
            EXPECT_EQ(e.Value().place, "Korvane/Sample/Name");
            EXPECT_LE(e.Value().text.size(), 64u);
            EXPECT_TRUE(std::string(e.what()).ends_with("...\" is longer than 500 characters")) << e.what();
        }
    }
}

// 64-bit values (calendar seconds beyond 2038) in the same decimal form as an int, so a value a
// 32-bit writer stored, with its sign, reads back as it was.
TEST(PersistKit, Int64ScalarsReadTheIntForm) {
    ptree tree;
    XmlPutInt64(tree, "R.big", 5000000000);
    XmlPutInt64(tree, "R.low", INT64_MIN);
    XmlPutInt(tree, "R.old", -1294967296);
    EXPECT_EQ(tree.get<std::string>("R.big"), "5000000000");
    EXPECT_EQ(tree.get<std::string>("R.low"), "-9223372036854775808");
    EXPECT_EQ(XmlGetInt64(tree, "R.big", 0), 5000000000);
    EXPECT_EQ(XmlGetInt64(tree, "R.low", 0), INT64_MIN);
    EXPECT_EQ(XmlGetInt64(tree, "R.old", 0), -1294967296);
    struct Case {
        const char* text;
        std::int64_t value;  // 0: the text is no whole 64-bit number and is refused
    };
    const Case cases[] = {{" +42 ", 42}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", 0},
                          {"5e9", 0},    {"1.0", 0},                         {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tree.put("R.t", std::string(c.text));
        std::int64_t v = 7;
        if (c.value != 0) {
            XmlScalar(tree, true, "R.t", v, 7);
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_THROW(XmlScalar(tree, true, "R.t", v, 7), XmlValueError);
            EXPECT_EQ(v, 7);
        }
    }
    EXPECT_EQ(XmlGetInt64(tree, "R.missing", -3), -3);
}

TEST(PersistKit, ReadsOnlyTheNamedEntries) {
    const char* withExtra =
        "<Korvane><Sample><Line num=\"9\">"
        "<Point id=\"4\" x=\"1.000000\" y=\"2.000000\"/>"
        "<Note text=\"hand edit\"><Point id=\"99\" x=\"9\" y=\"9\"/></Note>"
        "<Point x=\"3.5\"/>"
        "</Line><Records/></Sample></Korvane>";
    const char* withoutExtra =
        "<Korvane><Sample><Line num=\"2\">"
        "<Point id=\"4\" x=\"1.000000\" y=\"2.000000\"/>"
        "<Point x=\"3.5\"/>"
        "</Line><Records/></Sample></Korvane>";
    for (const char* text : {withExtra, withoutExtra}) {
        SCOPED_TRACE(text);
        ptree tree = ParseXml(text);
        Sample s;
        s.ReadWriteXml(tree, true);
        // "num" is not read; a missing id reads 1, a missing coordinate 0.0
        EXPECT_TRUE(SamePoints(s.line, {Pt(4, 1, 2), Pt(1, 3.5, 0)}));
    }
}

TEST(PersistKit, EmptyListReadsEmptyAbsentListFailsTheRead) {
    {
        ptree tree = ParseXml("<Korvane><Sample><Line num=\"0\"/><Records></Records></Sample></Korvane>");
        Sample s = Filled();
        s.ReadWriteXml(tree, true);
        EXPECT_TRUE(s.line.empty());
        EXPECT_TRUE(s.records.empty());
    }
    struct Case {
        const char* name;
        const char* xml;
    };
    const Case cases[] = {
        {"no Line", "<Korvane><Sample><Records/></Sample></Korvane>"},
        {"no Records", "<Korvane><Sample><Line/></Sample></Korvane>"},
        {"record without Points", "<Korvane><Sample><Line/><Records><Record key=\"1\"/></Records></Sample></Korvane>"},
        {"no section", "<Korvane/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree = ParseXml(c.xml);
        Sample s = Filled();
        try {
            s.ReadWriteXml(tree, true);
            ADD_FAILURE() << "the read did not fail";
        } catch (const boost::property_tree::ptree_bad_path& e) {
            EXPECT_NE(std::string(e.what()).find("No such node"), std::string::npos) << e.what();
        }
    }
    // The container is emptied before the list element is looked up.
    std::vector<CPntStr> pts = {Pt(1, 1, 1)};
    ptree empty;
    EXPECT_THROW(XmlGetPoints(empty, "Korvane.Water.OriginPoints", pts), boost::property_tree::ptree_bad_path);
    EXPECT_TRUE(pts.empty());
}

// A record stored after another one and loaded from its own position restores every stored
// field bit for bit; a field the record does not hold keeps its value.
TEST(PersistKit, RestoresExactly) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    Sample first;
    first.count = 1;
    first.StoreSnapshot(file, 0);
    const uint64_t pos = file.GetPosition();

    Sample s = Filled();
    s.level = -0.0;
    s.line.push_back(Pt(2, 1e-300, -1.0 / 3.0));
    s.StoreSnapshot(file, pos);
    // int count, bool, three doubles, the name (0xFF 0xFEFF, 1-byte length, 4 units), the line
    // (count + 3 points of 20 bytes), the map (count; key 2: key, id, name of 1 unit, 1 point;
    // key 9: key, id, empty name, no point).
    const uint64_t expectedSize = 4 + 1 + 24 + (3 + 1 + 8) + (4 + 60) + 4 + (4 + 4 + 6 + 4 + 20) + (4 + 4 + 4 + 4);
    EXPECT_EQ(file.GetPosition(), pos + expectedSize);

    Sample back = Filled();
    back.count = 0;
    back.line = {Pt(9, 9, 9)};
    back.records[5] = Record{1, L"old", {}};
    back.notStored = 77;
    back.LoadSnapshot(file, pos);
    EXPECT_EQ(file.GetPosition(), pos + expectedSize);
    EXPECT_EQ(back.count, s.count);
    EXPECT_EQ(back.flag, s.flag);
    EXPECT_EQ(back.coord, 0.0000004);  // the record is binary: no six-decimal rounding
    EXPECT_EQ(back.soil, 18.12345);
    EXPECT_TRUE(back.level == 0.0 && std::signbit(back.level));
    EXPECT_EQ(back.name, s.name);
    EXPECT_TRUE(SamePoints(back.line, s.line));
    EXPECT_TRUE(SameRecords(back.records, s.records));
    EXPECT_EQ(back.notStored, 77);

    Sample one;
    one.LoadSnapshot(file, 0);
    EXPECT_EQ(one.count, 1);
}

TEST(PersistKit, TruncatedRecordThrowsEndOfFile) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    Sample s = Filled();
    s.StoreSnapshot(file, 0);
    const uint64_t size = file.GetPosition();
    std::filesystem::resize_file(file.GetFilePath(), size - 1);  // the last point's y is cut
    Sample back;
    EXPECT_THROW(back.LoadSnapshot(file, 0), CArchiveEofException);
    EXPECT_EQ(back.count, s.count);  // what was read before the end keeps its new value
    EXPECT_EQ(back.name, s.name);
    EXPECT_THROW(back.LoadSnapshot(file, size + 100), CArchiveEofException);  // beyond the end
}

// Sections of the clipboard stream follow one another: a count below the minimum ends its
// section right after the count, and the next section reads on from there.
TEST(PersistKit, ImportCountRule) {
    CArchive out;
    out << int32_t(1);                                // a polyline section with one point: too few
    out << int32_t(2) << 1.0 << 2.0 << 3.0 << 4.0;    // the next section, two points
    out << int32_t(0);                                // a list section with no entry
    CArchive in(out.Bytes());
    int32_t n = -1;
    EXPECT_FALSE(ReadImportCount(in, 2, n));
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(ReadImportCount(in, 2, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(in.ReadDouble(), 1.0);
    in.ReadDouble(), in.ReadDouble();
    EXPECT_EQ(in.ReadDouble(), 4.0);
    EXPECT_FALSE(ReadImportCount(in, 1, n));
    EXPECT_EQ(n, 0);
    EXPECT_THROW(ReadImportCount(in, 1, n), CArchiveEofException);  // the stream has ended

    CArchive storing;
    n = -1;
    EXPECT_FALSE(ReadImportCount(storing, 1, n));  // not a load archive: false at once
    EXPECT_EQ(n, -1);
}

// Keys read from a document: kept while all lie within 1 … 999, every key a paste or the CAD
// stream gives, otherwise renumbered in key order; the renumbering comes back old -> new.
TEST(PersistKit, StrayKeysAreRenumberedInKeyOrder) {
    struct Case {
        const char* name;
        std::map<int, char> in;
        size_t minEntries;
        std::map<int, char> want;
        KeyRenumbering renumbering;
    };
    const Case cases[] = {
        {"all within, gaps and 999", {{1, 'a'}, {7, 'b'}, {999, 'c'}}, 1, {{1, 'a'}, {7, 'b'}, {999, 'c'}}, {}},
        {"0, 7 and 1000", {{0, 'a'}, {7, 'b'}, {1000, 'c'}}, 1, {{1, 'a'}, {2, 'b'}, {3, 'c'}},
         {{0, 1}, {7, 2}, {1000, 3}}},
        {"negative key", {{-3, 'a'}, {2, 'b'}}, 1, {{1, 'a'}, {2, 'b'}}, {{-3, 1}, {2, 2}}},
        {"1000 alone", {{1000, 'a'}}, 1, {{1, 'a'}}, {{1000, 1}}},
        {"1000 alone, two needed", {{1000, 'a'}}, 2, {{1000, 'a'}}, {}},
        {"two needed and given", {{0, 'a'}, {1000, 'b'}}, 2, {{1, 'a'}, {2, 'b'}}, {{0, 1}, {1000, 2}}},
        {"empty", {}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, char> m = c.in;
        EXPECT_EQ(RenumberStrayKeys(m, c.minEntries), c.renumbering);
        EXPECT_EQ(m, c.want);
    }
}

// Two maps whose entries pair by key (an entered entry and the one derived from it) take one
// numbering of the keys they hold between them, so a pair keeps one number whichever map held
// the stray key. The line says what was renumbered and how many, and only when a key changed:
// a list numbered 1 … 1200 on is renumbered onto itself without a word.
TEST(PersistKit, PairedMapsAreRenumberedTogetherAndSaySo) {
    std::map<int, char> entered{{3, 'a'}, {1200, 'b'}};
    std::map<int, char> derived{{1200, 'B'}};
    const KeyRenumbering r = RenumberStrayKeysTogether(entered, derived);
    EXPECT_EQ(r, (KeyRenumbering{{3, 1}, {1200, 2}}));
    EXPECT_EQ(entered, (std::map<int, char>{{1, 'a'}, {2, 'b'}}));
    EXPECT_EQ(derived, (std::map<int, char>{{2, 'B'}}));
    MessageList lines;
    ReportRenumbering(r, L"锚杆", &lines);
    EXPECT_EQ(lines, MessageList{L">>注意：文档中的锚杆编号不在1-999之内，已按原顺序重新编号为1-2"});
    ReportRenumbering(r, L"锚杆", nullptr);  // no list to report to

    std::map<int, char> onward;
    for (int k = 1; k <= 1200; ++k) onward[k] = 'x';
    const KeyRenumbering same = RenumberStrayKeys(onward, 2);
    EXPECT_EQ(same.size(), 1200u);
    EXPECT_FALSE(ChangesAKey(same));
    EXPECT_EQ(onward.rbegin()->first, 1200);
    lines.clear();
    ReportRenumbering(same, L"线荷载分段", &lines);
    EXPECT_TRUE(lines.empty());
}

// A keyed-items section: flagged items carry their doubles under their 1-based position; a
// refused section stops right after its count; a section ending early throws.
TEST(PersistKit, FlaggedItemsSection) {
    CArchive out;
    out << int32_t(3) << int32_t(1) << 10.0 << 20.0 << int32_t(0) << int32_t(-5) << 30.0 << 40.0;
    out << int32_t(0) << int32_t(-4) << int32_t(2) << int32_t(0) << int32_t(0) << int32_t(77);
    CArchive in(out.Bytes());
    std::vector<FlaggedItem<2>> items;
    MessageList msgs;
    ASSERT_TRUE(ReadFlaggedItems(in, items, msgs));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, 1);
    EXPECT_EQ(items[0].values, (std::array<double, 2>{10.0, 20.0}));
    EXPECT_EQ(items[1].key, 3);  // any non-zero flag carries values
    EXPECT_EQ(items[1].values, (std::array<double, 2>{30.0, 40.0}));

    EXPECT_FALSE(ReadFlaggedItems(in, items, msgs));  // count 0
    EXPECT_TRUE(items.empty());
    EXPECT_FALSE(ReadFlaggedItems(in, items, msgs));  // negative count
    EXPECT_TRUE(ReadFlaggedItems(in, items, msgs));   // two items, none flagged
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(in.ReadInt32(), 77);              // each section ended where it should

    CArchive storing;
    EXPECT_FALSE(ReadFlaggedItems(storing, items, msgs));

    // A huge count allocates nothing ahead: the stream simply ends inside the items.
    CArchive cut;
    cut << int32_t(2000000000) << int32_t(1) << 1.0 << 2.0 << int32_t(1) << 3.0;
    CArchive cutIn(cut.Bytes());
    EXPECT_THROW(ReadFlaggedItems(cutIn, items, msgs), CArchiveEofException);
    EXPECT_TRUE(msgs.empty());
}

// Keys stop at 999 as for a paste: the items after it are read, so the next section follows, but
// not kept. A value that is not a valid coordinate refuses the section with the line, also after
// the count of items that were fine, and the stream still stands after the section.
TEST(PersistKit, FlaggedItemsKeyLimitAndCoordinates) {
    CArchive out;
    out << int32_t(1001);
    for (int i = 1; i <= 1001; ++i) out << int32_t(1) << double(i) << -double(i);
    out << int32_t(77);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf, 1e9 + 1e-6, -1.8e302})
        out << int32_t(2) << int32_t(1) << 1.0 << 2.0 << int32_t(1) << bad << 0.0 << int32_t(78);
    out << int32_t(1) << int32_t(1) << 1e9 << -1e9;  // the bound itself is a coordinate

    CArchive in(out.Bytes());
    std::vector<FlaggedItem<2>> items;
    MessageList msgs;
    int leftOut = -1;
    ASSERT_TRUE(ReadFlaggedItems(in, items, msgs, &leftOut));
    EXPECT_EQ(leftOut, 2) << "items 1000 and 1001";
    ASSERT_EQ(items.size(), 999u);
    EXPECT_EQ(items.back().key, 999);
    EXPECT_EQ(items.back().values, (std::array<double, 2>{999.0, -999.0}));
    EXPECT_EQ(in.ReadInt32(), 77);
    EXPECT_TRUE(msgs.empty());

    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        msgs.clear();
        EXPECT_FALSE(ReadFlaggedItems(in, items, msgs, &leftOut));
        EXPECT_EQ(leftOut, 0);
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(msgs, MessageList{kBadCoordinateLine});
        EXPECT_EQ(in.ReadInt32(), 78);
    }
    msgs.clear();
    ASSERT_TRUE(ReadFlaggedItems(in, items, msgs));
    EXPECT_EQ(items.at(0).values, (std::array<double, 2>{1e9, -1e9}));
    EXPECT_TRUE(msgs.empty());
}
