// The guarded parse every reader of outside XML goes through: the limits are checked before the
// parser sees the text, in a fixed order, and each refusal carries the figures its reader words
// its message with.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/XmlText.h"

using boost::property_tree::ptree;

namespace {

std::string Repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

TEST(ReadXmlText, ChecksInOrderAndTellsWhatRefused) {
    const XmlTextLimits limits{10, 3, 100};
    struct Case {
        const char* name;
        std::string text;
        XmlTextRefusal refusal;
        std::size_t nodes;
        int nesting;
        const char* message;
        unsigned long line;
    };
    const Case cases[] = {
        {"good text", "<?xml version=\"1.0\"?>\n<a x=\"1\"><b/><c>t</c></a>", XmlTextRefusal::None, 5, 0, "", 0},
        {"at both limits", "<a><b><c x='1' y='2'/></b>" + Repeated("<d/>", 5) + "</a>", XmlTextRefusal::None, 10, 0,
         "", 0},
        {"empty", "", XmlTextRefusal::None, 0, 0, "", 0},
        // Measured before anything else: a text one byte over the bound is not even scanned.
        {"at the byte bound", "<a>" + std::string(93, 'x') + "</a>", XmlTextRefusal::None, 1, 0, "", 0},
        {"one byte over the bound", "<!DOCTYPE a>" + Repeated("<a>", 20) + std::string(29, ' '),
         XmlTextRefusal::TooLarge, 0, 0, "", 0},
        // Nothing the program reads holds a document type: refused first, whatever else the text is.
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a/>", XmlTextRefusal::DocType, 3, 0, "", 2},
        {"a document type, too many and too deep", "<!DOCTYPE a [ > <!-- ]>" + Repeated("<a>", 20),
         XmlTextRefusal::DocType, 21, 0, "", 1},
        {"one node too many", "<a>" + Repeated("<d/>", 10) + "</a>", XmlTextRefusal::TooManyNodes, 11, 0, "", 0},
        // Counted first: a text both too large and too deep is refused for its size.
        {"too many and too deep", Repeated("<a>", 20), XmlTextRefusal::TooManyNodes, 20, 0, "", 0},
        // A self-closed element opens no level: three levels and then a fourth.
        {"one level too deep", "<a><b><c><d/><d></d></c></b></a>", XmlTextRefusal::TooDeep, 5, 3, "", 0},
        {"not XML, cut short", "<a>\n<b>\n", XmlTextRefusal::NotXml, 2, 0, "unexpected end of data", 3},
        {"not XML, a value without quotes", "<a>\n\n<b x=1/></a>", XmlTextRefusal::NotXml, 3, 0, "expected ' or \"", 3},
        {"no markup at all", "slope section", XmlTextRefusal::NotXml, 0, 0, "expected <", 1},
        // Parsed first: a text the parser refuses is refused for its form, whatever it repeats.
        {"repeated and cut short", "<a x='1' x='2'>", XmlTextRefusal::NotXml, 3, 0, "unexpected end of data", 1},
        {"an attribute given twice", "<a>\n<b x='1' x='1'/></a>", XmlTextRefusal::Repeated, 4, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree;
        tree.put("kept", "before");
        const XmlTextRead r = ReadXmlText(c.text, limits, tree);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.Ok(), c.refusal == XmlTextRefusal::None);
        EXPECT_EQ(r.nodes, c.nodes);
        EXPECT_EQ(r.nesting, c.nesting);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.bytes, c.text.size());
        // A refused text leaves the tree as it was; a parsed one replaces it.
        EXPECT_EQ(tree.get_optional<std::string>("kept").has_value(), !r.Ok());
    }
}

TEST(ReadXmlText, ReadsTheTextsTree) {
    ptree tree;
    ASSERT_TRUE(ReadXmlText("<a x=\"1\"><b>two</b><b>three</b></a>", {100, kMaxXmlNesting}, tree).Ok());
    EXPECT_EQ(tree.get<int>("a.<xmlattr>.x"), 1);
    EXPECT_EQ(tree.get_child("a").count("b"), 2u);
    EXPECT_EQ(tree.get<std::string>("a.b"), "two");
}

// The text is read where it lies: a view into a larger buffer ends where the view ends, whatever
// follows it in memory.
TEST(ReadXmlText, ReadsNoFurtherThanTheView) {
    const std::string buffer = "<a/><b>never closed";
    ptree tree;
    ASSERT_TRUE(ReadXmlText(std::string_view(buffer).substr(0, 4), {100, kMaxXmlNesting}, tree).Ok());
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(ReadXmlText(buffer, {100, kMaxXmlNesting}, tree).refusal, XmlTextRefusal::NotXml);
}

// The parser recurses once per level: 100,000 open tags took the stack before the nesting was
// measured. Refused with the default nesting, whatever the node limit.
TEST(ReadXmlText, DeepNestRefusedBeforeTheParser) {
    ptree tree;
    const XmlTextRead r = ReadXmlText(Repeated("<a>", 100000), {1'000'000}, tree);
    EXPECT_EQ(r.refusal, XmlTextRefusal::TooDeep);
    EXPECT_EQ(r.nesting, kMaxXmlNesting);
}

// XML forbids an element to give an attribute twice; the parser keeps both and a reader would take
// one of them without a word. Refused with the first, in text order, named by its place: the
// elements down to it, each with its place among like-named siblings where it has any.
TEST(ReadXmlText, RefusesAnAttributeGivenTwice) {
    struct Case {
        const char* name;
        const char* text;
        const char* place;  // empty: read
        std::size_t times;
    };
    const Case cases[] = {
        {"twice", "<a x='1' x='1'/>", "a/@x", 2},
        {"the second differs", "<K><Info seismic='10' seismicFh='0.1' seismicFh='45'/></K>", "K/Info/@seismicFh", 2},
        {"three times, among siblings", "<r><b/><b><c y='1' z='0' y='2' y=''/></b></r>", "r/b[2]/c/@y", 3},
        {"the first in text order", "<r><a q='1' q='1'/><p x='' x=''/></r>", "r/a/@q", 2},
        {"inside the tenth of ten", "<r><e/><e/><e/><e/><e/><e/><e/><e/><e/><e k='' k=''/></r>", "r/e[10]/@k", 2},
        {"names differing in case", "<a x='1' X='2'/>", "", 0},
        {"the same name on other elements", "<r x='1'><a x='2'/><a x='3'><b x='4'/></a></r>", "", 0},
        {"a name and a child element alike", "<r x='1'><x>2</x><x>3</x></r>", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree;
        tree.put("kept", "before");
        const XmlTextRead r = ReadXmlText(c.text, {100, kMaxXmlNesting}, tree);
        if (*c.place == '\0') {
            EXPECT_TRUE(r.Ok());
            continue;
        }
        EXPECT_EQ(r.refusal, XmlTextRefusal::Repeated);
        EXPECT_EQ(r.place, c.place);
        EXPECT_EQ(r.times, c.times);
        EXPECT_EQ(tree.get<std::string>("kept"), "before");
    }
}

// The refusals as the window and the paste word them, each naming what was too large or repeated.
TEST(ReadXmlText, RefusalsSayWhatWasRefused) {
    const XmlTextLimits limits{10, 3, 30};
    ptree tree;
    EXPECT_EQ(XmlRefusalReason(ReadXmlText(std::string(31, ' '), limits, tree), limits),
              L"XML文本过大：31字节，超过上限30字节");
    EXPECT_EQ(XmlRefusalReason(ReadXmlText("<a><b x='' x=''/></a>", limits, tree), limits),
              L"XML中的a/b/@x出现了2次，只应有一个");
    XmlTextRead memory;
    memory.refusal = XmlTextRefusal::OutOfMemory;
    EXPECT_EQ(XmlRefusalReason(memory, limits), L"XML文本过大：内存不足，无法读取");
    EXPECT_EQ(XmlRefusalReason(XmlTextRead{}, limits), L"");
}

// Memory that runs out while the text is read is a text too large to read, never an exception
// that leaves the reader. A child with 80 MB of address space beyond what it holds reads a text of
// 48 MB in one attribute: its copy for the parser fits, the tree's copy of the value does not.
TEST(ReadXmlText, MemoryThatRunsOutRefusesTheTextAsTooLarge) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readUnderBound = [] {
        const std::string text = "<a v='" + std::string(48u << 20, 'x') + "'/>";
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t space = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (80u << 20);
        const rlimit bound{space, space};
        if (::setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(3);
        ::alarm(60);
        ptree tree;
        const XmlTextRead r = ReadXmlText(text, {10}, tree);
        std::_Exit(r.refusal == XmlTextRefusal::OutOfMemory ? 0 : 1);
    };
    EXPECT_EXIT(readUnderBound(), ::testing::ExitedWithCode(0), "");
}

// One value where the tree may hold several: each step of the path must name one child. A
// missing step is no value; a repeated one is refused with its place.
TEST(XmlOnlyChild, TakesOneChildAtEachStepOrNamesTheRepeatedOne) {
    ptree tree;
    ASSERT_TRUE(ReadXmlText("<K v='1'><Setting><SliceNum>30</SliceNum><SliceNum>999</SliceNum><Fst>1.3</Fst>"
                            "</Setting><List><P x='1'/><P x='2'/></List><Twice/><Twice><Name>n</Name></Twice></K>",
                            {100, kMaxXmlNesting}, tree)
                    .Ok());
    struct Case {
        const char* path;
        const char* value;  // null: missing
        const char* place;  // the repeated place; null when read
        std::size_t times;
    };
    const Case cases[] = {
        {"K.Setting.Fst", "1.3", nullptr, 0},
        {"K.<xmlattr>.v", "1", nullptr, 0},
        {"K.Setting.Missing", nullptr, nullptr, 0},
        {"K.None.Fst", nullptr, nullptr, 0},
        {"K.List.<xmlattr>.num", nullptr, nullptr, 0},
        {"K.Setting.SliceNum", nullptr, "K/Setting/SliceNum", 2},
        {"K.List.P.<xmlattr>.x", nullptr, "K/List/P", 2},
        {"K.Twice.Name", nullptr, "K/Twice", 2},
        {"", "", nullptr, 0},  // the tree itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.place) {
            try {
                XmlOnlyChild(tree, c.path);
                ADD_FAILURE() << "not refused";
            } catch (const XmlRepeatedError& e) {
                EXPECT_EQ(e.Place(), c.place);
                EXPECT_EQ(e.Times(), c.times);
                EXPECT_EQ(std::string(e.what()), std::string(c.place) + " is given twice");
            }
            continue;
        }
        const ptree* node = XmlOnlyChild(tree, c.path);
        ASSERT_EQ(node != nullptr, c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(node->data(), c.value);
        }
    }
    // Another separator, and a writable tree gives a writable child.
    EXPECT_EQ(XmlOnlyChild(tree, "K/Setting/Fst", '/')->data(), "1.3");
    XmlOnlyChild(tree, "K.Setting.Fst")->data() = "2";
    EXPECT_EQ(tree.get<std::string>("K.Setting.Fst"), "2");
}

// A lookup made from inside a list's entry is named inside the entry; the words for the runner
// and the window give the count.
TEST(XmlOnlyChild, RefusalNamesThePlaceWithinItsEntry) {
    XmlRepeatedError e("@fi", 3);
    e.Within("Korvane/SoilList/Soil[2]");
    EXPECT_EQ(e.Place(), "Korvane/SoilList/Soil[2]/@fi");
    EXPECT_STREQ(e.what(), "Korvane/SoilList/Soil[2]/@fi is given 3 times");
    EXPECT_EQ(XmlRepeatedReason("Korvane/Setting/SliceNum", 2), "Korvane/Setting/SliceNum is given twice");
    EXPECT_EQ(XmlRepeatedText("Korvane/Setting/SliceNum", 2), L"Korvane/Setting/SliceNum出现了2次，只应有一个");
}
