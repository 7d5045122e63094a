// The old text, field by field: what reads, what fails the read, and what the XML then carries.
// Each case changes one part of the complete sample text (tests/OldDocumentText.h) and converts
// it through the built library.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/OldDocumentText.h"
#include "tests/prevreader/PrevReaderTestSupport.h"

namespace {

// A soil record of the sample's second soil with another name.
std::string SoilNamed(const std::string& name) { return "2 " + name + " 1 2 18.25 15 12.5 19 12 10.125 45 255"; }

}  // namespace

// Texts that read, each with what its XML must show.
TEST(PrevText, ReadsTheseTexts) {
    // Each case builds its text in a function so that it is made only inside the loop, after
    // SCOPED_TRACE, where a Replaced that misses its target is reported under the case's name.
    struct Case {
        const char* name;
        std::function<std::string()> text;
        std::function<void(const ptree&)> check;
    };
    const std::vector<Case> cases = {
        {"every count zero", [] { return EmptyOldText().Text(); },
         [](const ptree& x) {
             // Every list the zero-count text produces. Each must say it holds none and must
             // contain no element.
             for (const char* list : {"Korvane.SoilList", "Korvane.SoilPntLists", "Korvane.SoilPolygonPnt",
                                      "Korvane.SoilPolygons", "Korvane.Ground.OriginPoints", "Korvane.Ground.Points",
                                      "Korvane.Ground.OutlinePoints", "Korvane.Water.Points",
                                      "Korvane.Surface.CircleOut.CircleOutRight.RightSet",
                                      "Korvane.Surface.PlineSurface.SurfaceInfo", "Korvane.Surface.PlineSurface.SurfacePoint",
                                      "Korvane.PntLoad.PntLoadListOrigin", "Korvane.PntLoad.DrawArrow",
                                      "Korvane.DistLoad.DistLoadList", "Korvane.DistLoad.DrawSideArrow",
                                      "Korvane.Anchor.AnchorPointOrigin", "Korvane.Anchor.AnchorList"}) {
                 SCOPED_TRACE(list);
                 EXPECT_EQ(At(x, std::string(list) + ".<xmlattr>.num"), "0");
                 // A property tree keeps an element's attributes as one child named "<xmlattr>",
                 // so an empty list has exactly that one child.
                 EXPECT_EQ(x.get_child(ptree::path_type(list, '.')).size(), 1u);  // the attributes alone
             }
         }},
        {"ending right after Convert:",
         [] {
             OldDocumentText t = SampleOldText();
             // The Convert: header stays, but nothing follows it, so the view values keep the
             // reader's starting values checked below.
             t.convert = "";
             return t.Text();
         },
         [](const ptree& x) {
             EXPECT_EQ(At(x, "Korvane.Convert.Blc.<xmlattr>.blc"), "1.000000");
             EXPECT_EQ(At(x, "Korvane.Convert.Blc.<xmlattr>.blcFull"), "1.000000");
             EXPECT_EQ(At(x, "Korvane.Convert.Start.<xmlattr>.x"), "0.000000");
             EXPECT_EQ(At(x, "Korvane.Convert.Start.<xmlattr>.y"), "0.000000");
             EXPECT_EQ(At(x, "Korvane.Convert.Screen.<xmlattr>.w"), "300");
             EXPECT_EQ(At(x, "Korvane.Convert.Screen.<xmlattr>.h"), "500");
             // Six checks in all: x and y of each of the three points.
             for (const char* p : {"DataOrigin", "LBDraw", "RTDraw"})
                 for (const char* c : {"x", "y"}) EXPECT_EQ(At(x, std::string("Korvane.Convert.") + p + ".<xmlattr>." + c), "0.000000");
         }},
        {"ending among the view values, then a value that does not read",
         [] {
             OldDocumentText t = SampleOldText();
             // The values go in order to blc, blcFull, start x, start y, screen width and screen
             // height. So 640 becomes w, "x" falls on h, and the 100 after it is never reached.
             t.convert = "0.25 0.5 -10 -20 640 x 100";
             return t.Text();
         },
         [](const ptree& x) {
             EXPECT_EQ(At(x, "Korvane.Convert.Blc.<xmlattr>.blc"), "0.250000");
             EXPECT_EQ(At(x, "Korvane.Convert.Start.<xmlattr>.y"), "-20.000000");
             EXPECT_EQ(At(x, "Korvane.Convert.Screen.<xmlattr>.w"), "640");
             EXPECT_EQ(At(x, "Korvane.Convert.Screen.<xmlattr>.h"), "0");  // what the failed extraction stores
             EXPECT_EQ(At(x, "Korvane.Convert.DataOrigin.<xmlattr>.x"), "0.000000");  // nothing read after it
         }},
        {"a save time of nine characters",
         [] { return Replaced(SampleOldText().Text(), "SaveTime:2009-06-30/14:05:09", "SaveTime:"); },
         [](const ptree& x) { EXPECT_EQ(At(x, "Korvane.Status.<xmlattr>.saveTime"), ""); }},
        {"a save time after any nine characters",
         [] { return Replaced(SampleOldText().Text(), "SaveTime:2009-06-30/14:05:09", "123456789X/1"); },
         [](const ptree& x) { EXPECT_EQ(At(x, "Korvane.Status.<xmlattr>.saveTime"), "X/1"); }},
        {"a save time in GBK", [] { return Replaced(SampleOldText().Text(), "14:05:09", "\xCF\xC2\xCE\xE7"); },
         [](const ptree& x) { EXPECT_EQ(At(x, "Korvane.Status.<xmlattr>.saveTime"), "2009-06-30/下午"); }},
        {"blanks in the project name, kept whole",
         [] {
             OldDocumentText t = SampleOldText();
             // Two blanks after the prefix and one at the end. The name reaches the XML converted
             // from GBK, with every blank in place.
             t.nameLine = "Name:  " + std::string(kOldProjectNameGbk) + " ";
             return t.Text();
         },
         [](const ptree& x) { EXPECT_EQ(At(x, "Korvane.Setting.Name"), "  某工程 A 剖面 "); }},
        {"a name line of the prefix alone",
         [] {
             OldDocumentText t = SampleOldText();
             // The prefix alone gives an empty name, whereas "Name" without its colon is refused
             // below.
             t.nameLine = "Name:";
             return t.Text();
         },
         [](const ptree& x) { EXPECT_EQ(At(x, "Korvane.Setting.Name"), ""); }},
        {"CR LF line ends",
         [] {
             OldDocumentText t = SampleOldText();
             t.lineEnd = "\r\n";
             return t.Text();
         },
         [](const ptree& x) {
             EXPECT_EQ(At(x, "Korvane.Setting.Name"), "某工程 A 剖面");  // no CR at its end
             // Values at line ends and at the end of the whole text still read as numbers when a
             // CR precedes the LF.
             EXPECT_EQ(At(x, "Korvane.Setting.Purpose"), "0");
             EXPECT_EQ(At(x, "Korvane.Convert.RTDraw.<xmlattr>.y"), "30.000000");
         }},
        {"a negative count outside the slip-surface input: an empty list, then the next list",
         [] {
             OldDocumentText t = SampleOldText();
             // The ground's first count becomes -3 and its four records go. The list reads as
             // empty, and the reader goes on to the following list's count of 4 as before.
             t.ground = Replaced(t.ground, "4 0 100 100 1 120 100 2 140 115 3 170 120", "-3");
             return t.Text();
         },
         [](const ptree& x) {
             EXPECT_EQ(At(x, "Korvane.Ground.OriginPoints.<xmlattr>.num"), "0");
             EXPECT_EQ(At(x, "Korvane.Ground.Points.<xmlattr>.num"), "4");
             EXPECT_EQ(At(x, "Korvane.Ground.OutlinePoints.<xmlattr>.num"), "7");
         }},
        {"two soils under one key: the later one",
         [] {
             OldDocumentText t = SampleOldText();
             // SoilNamed always writes key 2, so both records share it. Only the later one is
             // kept, and num counts what was kept (1), not the 2 the text announces.
             t.soilList = "2\n" + SoilNamed("Sand") + "\n" + SoilNamed("Clay");
             return t.Text();
         },
         [](const ptree& x) {
             const auto soils = Children(x, "Korvane.SoilList", "Soil");
             ASSERT_EQ(soils.size(), 1u);
             EXPECT_EQ(At(x, "Korvane.SoilList.<xmlattr>.num"), "1");
             EXPECT_EQ(At(soils[0], "<xmlattr>.name"), "Clay");
         }},
        {"two soil lines under one key: one line with the points of both",
         [] {
             OldDocumentText t = SampleOldText();
             // Both records carry key 4. The expected result is one line that has the second
             // record's id (6) and both records' points (x 100 and x 170), in text order.
             t.soilPntList = "ShowSoilLine: 1 DrawSoilLegend: 0\n2\n4 1 1 0 100 108 1 0 0 8\n4 6 1 1 170 112 1 1 70 12";
             return t.Text();
         },
         [](const ptree& x) {
             const auto lines = Children(x, "Korvane.SoilPntLists", "SoilPntList");
             ASSERT_EQ(lines.size(), 1u);
             EXPECT_EQ(At(lines[0], "<xmlattr>.key"), "4");
             EXPECT_EQ(At(lines[0], "<xmlattr>.id"), "6");
             const auto origin = Children(lines[0], "OriginPoints", "Point");
             ASSERT_EQ(origin.size(), 2u);
             EXPECT_EQ(At(origin[0], "<xmlattr>.x"), "100.000000");
             EXPECT_EQ(At(origin[1], "<xmlattr>.x"), "170.000000");
             EXPECT_EQ(Children(lines[0], "Points", "Point").size(), 2u);
         }},
        {"a region naming one point twice",
         [] {
             OldDocumentText t = SampleOldText();
             // The second region's count rises from 5 to 6 and key 3 appears twice. Repeated keys
             // are kept as written, not merged.
             t.polygon = Replaced(t.polygon, "1 1 5 4 3 5 6 4 1 0", "1 1 6 4 3 3 5 6 4 1 0");
             return t.Text();
         },
         [](const ptree& x) {
             const auto regions = Children(x, "Korvane.SoilPolygons", "SoilPolygon");
             ASSERT_EQ(regions.size(), 2u);
             EXPECT_EQ(At(regions[1], "<xmlattr>.num"), "6");
             EXPECT_EQ(At(regions[1], "PointId"), "4 3 3 5 6 4");
         }},
        {"a file version above the program's", [] { return Replaced(SampleOldText().Text(), "FileVer: 31", "FileVer: 34"); },
         [](const ptree& x) { EXPECT_EQ(At(x, "Korvane.<xmlattr>.fileVer"), "34"); }},
    };
    // ASSERT_TRUE returns from the test, so one text that fails to convert stops every later case
    // in this list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted got = ConvertText(c.text());
        ASSERT_TRUE(got.ok);
        c.check(ParseXml(got.xml));
    }
}

// Texts that are no complete old document: nothing is converted.
TEST(PrevText, RefusesTheseTexts) {
    // Only the refusal is checked, so there is no XML check here.
    struct Case {
        const char* name;
        std::function<std::string()> text;
    };
    const std::vector<Case> cases = {
        {"an extra word between the slope surface and the water",
         [] { return Replaced(SampleOldText().Text(), "Water:", "extra Water:"); }},
        {"a blank in a soil name",
         [] {
             OldDocumentText t = SampleOldText();
             // The project name keeps its blanks, but a blank inside a soil name makes the whole
             // text refused.
             t.soilList = "1\n" + SoilNamed("Clay loam");
             return t.Text();
         }},
        {"a soil name that is not GBK",
         [] {
             OldDocumentText t = SampleOldText();
             // The conversion fails outright on a soil name whose bytes are not GBK; it does not
             // drop or replace them.
             t.soilList = "1\n" + SoilNamed("\xB7\xDB\xFF\xFE");
             return t.Text();
         }},
        {"a project name that is not GBK",
         [] {
             OldDocumentText t = SampleOldText();
             t.nameLine = "Name:\xC4";  // a lead byte cut off by the line end
             return t.Text();
         }},
        {"a short name line",
         [] {
             OldDocumentText t = SampleOldText();
             // Four characters, one short of the "Name:" prefix.
             t.nameLine = "Name";
             return t.Text();
         }},
        {"a short name line with CR LF",
         [] {
             OldDocumentText t = SampleOldText();
             t.nameLine = "Name";
             // With CR LF the line is "Name\r", five bytes. It is still refused, so the CR is not
             // taken as the missing character.
             t.lineEnd = "\r\n";
             return t.Text();
         }},
        {"a region naming a point key the table lacks",
         [] {
             OldDocumentText t = SampleOldText();
             // Key 6 becomes 99, which no point record carries.
             t.polygon = Replaced(t.polygon, "1 1 5 4 3 5 6 4 1 0", "1 1 5 4 3 5 99 4 1 0");
             return t.Text();
         }},
        {"bCalArc written as 2", [] {
             OldDocumentText t = SampleOldText();
             // The flag after 35.5 reads as 0 or 1 only. Any other value refuses the text.
             t.surface = Replaced(t.surface, "1 35.5 1 ", "1 35.5 2 ");
             return t.Text();
         }},
        {"a missing key (the record one value short)",
         [] {
             OldDocumentText t = SampleOldText();
             // The load count stays 1 while its record loses its first field. Every later value
             // then shifts one place.
             t.pntLoad = Replaced(t.pntLoad, "1 1 0 1 130 107.5", "1 0 1 130 107.5");
             return t.Text();
         }},
        {"letters where a number belongs", [] { return Replaced(SampleOldText().Text(), "Fst: 1.25", "Fst: high"); }},
        {"a header in another case", [] { return Replaced(SampleOldText().Text(), "Ground:", "ground:"); }},
        {"headers out of order",
         [] {
             OldDocumentText t = SampleOldText();
             std::string text = t.Text();
             // This relies on the sample writing the PntLoad section directly before DistLoad. The
             // swap puts DistLoad first, and the headers must come in their fixed order.
             const std::string point = "PntLoad:\n" + t.pntLoad + "\n", line = "DistLoad:\n" + t.distLoad + "\n";
             return Replaced(text, point + line, line + point);
         }},
        {"ending before Convert:",
         [] {
             const std::string text = SampleOldText().Text();
             // Cut just before the Convert: header. Together with "ending right after Convert:"
             // this shows that the header is required but its values are not.
             return text.substr(0, text.find("Convert:"));
         }},
        {"ending in the middle of the anchors",
         [] {
             const std::string text = SampleOldText().Text();
             // Cut 40 bytes after the start of the Anchor: header, which leaves the anchor section
             // unfinished.
             return text.substr(0, text.find("Anchor:") + 40);
         }},
        {"no text but the header", [] { return std::string("FileVer: 31 DisplayStatus: 2001 CalculateStatus: 1011 SaveTime:x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_FALSE rather than ASSERT, so a text that wrongly converts does not hide the cases
        // after it.
        EXPECT_FALSE(ConvertText(c.text()).ok);
    }
}

// A count damaged into a huge number reads no further than the text goes: the read fails at once
// instead of running for hours or taking all memory. (A bound of a second is generous: the whole
// conversion of the sample takes a few milliseconds.)
TEST(PrevText, DamagedCountsFailQuickly) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
    };
    const std::vector<Case> cases = {
        {"-1 as a slip-surface count (unsigned: 4294967295)",
         [] {
             OldDocumentText t = SampleOldText();
             // Unlike the ground's -3 above, a -1 here is taken as unsigned. The text must then be
             // refused rather than read as an empty list.
             t.surface = Replaced(t.surface, "2 0 50 17 1 65 19\n", "-1 0 50 17 1 65 19\n");
             return t.Text();
         }},
        {"2000000000 soils in a short text",
         [] {
             OldDocumentText t = SampleOldText();
             // Only one soil record follows the count. The read must end at the text's end instead
             // of working toward two billion.
             t.soilList = "2000000000\n" + SoilNamed("Clay");
             return t.Text();
         }},
        {"2147483647 region point keys",
         [] {
             OldDocumentText t = SampleOldText();
             // The region count becomes the largest int, with only a handful of keys after it.
             t.polygon = Replaced(t.polygon, "1 1 5 4 3", "1 1 2147483647 4 3");
             return t.Text();
         }},
        {"a count that does not read", [] {
             OldDocumentText t = SampleOldText();
             // A word before the ground's first count, so the count itself fails to read.
             t.ground = "lots " + t.ground;
             return t.Text();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        // The text is built before the clock starts. The timed span covers writing the archive and
        // converting it, and steady_clock cannot jump with the wall clock.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ConvertText(text).ok);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}
