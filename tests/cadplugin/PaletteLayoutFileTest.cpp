// The palette layout file: where "HARVIL" is looked for, what is read from it, and a fresh
// document at every save.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cadplugin/PaletteLayoutFile.h"
#include "tests/TempFolder.h"

namespace harvil {
namespace {

// The values here match the layout each found case expects: dock "right", floating "0" as false, x
// 1, y 2, width 300, height 700.
const std::string kSet = R"(<PaletteSet dock="right" floating="0" x="1" y="2" width="300" height="700"/>)";

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Binary mode writes the text byte for byte; the temporary stream flushes and closes at the
    // end of the statement, before anything reads the file.
    std::ofstream(path, std::ios::binary) << text;
}

// Builds the nesting for the depth cases: "<HARVIL>" plus 63 "<a>" is 64 levels and is read, while
// 64 "<a>" make 65 and are refused.
std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Reads the whole file as raw bytes; a missing file yields an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(PaletteLayoutFile, WhereTheElementIsFound) {
    struct Case {
        const char* name;
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"the root", "<HARVIL>" + kSet + "</HARVIL>", true},
        {"the root, lower case", "<harvil>" + kSet + "</harvil>", true},
        {"the root, mixed case", "<?xml version=\"1.0\"?><Harvil>" + kSet + "</Harvil>", true},
        {"one level down", "<Layouts><Other/><HARVIL>" + kSet + "</HARVIL></Layouts>", true},
        {"two levels down", "<A><B><HARVIL>" + kSet + "</HARVIL></B></A>", false},
        {"no element", "<Other>" + kSet + "</Other>", false},
        {"not XML", "HARVIL " + kSet, false},
        {"cut", "<HARVIL>" + kSet, false},
        {"empty", "", false},
        // Scanned before the parser: a document type, or elements nested past the limit within
        // the file's size, and the file is not read.
        {"a document type", "<!DOCTYPE HARVIL><HARVIL>" + kSet + "</HARVIL>", false},
        {"elements nested 65 deep", "<HARVIL>" + kSet + Repeated("<a>", 64) + Repeated("</a>", 64) + "</HARVIL>",
         false},
        {"elements nested 64 deep", "<HARVIL>" + kSet + Repeated("<a>", 63) + Repeated("</a>", 63) + "</HARVIL>", true},
        {"an unknown dock side", R"(<HARVIL><PaletteSet dock="middle" floating="0" x="0" y="0" width="300" height="700"/></HARVIL>)", false},
        {"a size that is no number", R"(<HARVIL><PaletteSet dock="left" floating="0" x="0" y="0" width="wide" height="700"/></HARVIL>)", false},
        // One layout, one value each: a second would be dropped without a word.
        {"the layout given twice", "<HARVIL>" + kSet + kSet + "</HARVIL>", false},
        {"a side given twice", R"(<HARVIL><PaletteSet dock="right" dock="left" floating="0" x="1" y="2" width="300" height="700"/></HARVIL>)", false},
    };
    // Each case gets its own folder, so no file from an earlier case is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFile(PaletteLayoutPath(folder.Path()), c.text);
        PaletteLayout layout;
        EXPECT_EQ(ReadPaletteLayout(PaletteLayoutPath(folder.Path()), layout), c.found);
        // A failed read must leave the layout as default-constructed, so nothing partly parsed may
        // be written into it.
        EXPECT_EQ(layout, c.found ? (PaletteLayout{"right", false, 1, 2, 300, 700}) : PaletteLayout{});
    }
}

// The name is matched without regard to case against the given element and its direct children
// only: "harvil.Deep.HARVIL" puts the upper-case HARVIL two levels down, so only the child
// "harvil" matches, and found.name keeps the spelling stored in the tree.
TEST(PaletteLayoutFile, FindChildElementLooksOneLevelDown) {
    boost::property_tree::ptree root;
    root.add("Other", "");
    root.add("harvil.Deep.HARVIL", "");
    XmlElement found;
    EXPECT_FALSE(FindChildElement({"Root", &root}, "Deep", found));
    ASSERT_TRUE(FindChildElement({"Root", &root}, "HARVIL", found));
    EXPECT_EQ(found.name, "harvil");
    // The element given is itself a match, so "root" finds "Root" before any child is tried.
    ASSERT_TRUE(FindChildElement({"Root", &root}, "root", found));
    EXPECT_EQ(found.name, "Root");
}

// A save rebuilds the document: elements beside HARVIL, such as "Mine", are not carried over.
TEST(PaletteLayoutFile, SavingWritesAFreshDocument) {
    TempFolder folder;
    const auto path = PaletteLayoutPath(folder.Path());
    EXPECT_EQ(path, folder.Path() / "KorvanePosition.xml");
    WriteFile(path, "<Layouts><Mine/><HARVIL>" + kSet + "</HARVIL></Layouts>");
    // A negative position and floating true must both come back unchanged from the saved file.
    const PaletteLayout floating{"left", true, -20, 40, 320, 800};
    ASSERT_TRUE(WritePaletteLayout(path, floating));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("Mine"), std::string::npos);
    EXPECT_NE(text.find("<HARVIL>"), std::string::npos);
    PaletteLayout back;
    ASSERT_TRUE(ReadPaletteLayout(path, back));
    EXPECT_EQ(back, floating);
    // A folder that takes no file: the old file stays.
    EXPECT_FALSE(WritePaletteLayout(folder / "missing" / "KorvanePosition.xml", floating));
}

TEST(PaletteLayoutFile, AnOversizedFileIsNotParsed) {
    TempFolder folder;
    const auto path = PaletteLayoutPath(folder.Path());
    // The padding alone is kMaxPaletteLayoutFileSize bytes, so the file is over the limit, and the
    // read fails although the element is well formed.
    WriteFile(path, "<HARVIL>" + kSet + std::string(kMaxPaletteLayoutFileSize, ' ') + "</HARVIL>");
    PaletteLayout layout;
    EXPECT_FALSE(ReadPaletteLayout(path, layout));
}

}  // namespace
}  // namespace harvil
