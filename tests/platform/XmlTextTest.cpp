// The guarded parse every reader of outside XML goes through: the limits are checked before the
// parser sees the text, in a fixed order, and each refusal carries the figures its reader words
// its message with.
#include <gtest/gtest.h>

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
    const XmlTextLimits limits{10, 3};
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
