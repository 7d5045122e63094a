// The count of the nodes a parse makes, on which the readers of outside XML refuse a text whose
// tree would cost far more memory than its bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/XmlNesting.h"

TEST(XmlNodeCount, CountsElementsAttributesAndOtherMarkup) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t nodes;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"no markup", "just text", 0},
        {"one element", "<a/>", 1},
        {"element with text", "<a>text</a>", 1},
        {"declaration and root", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 2},
        {"attributes, both quotes", "<a x=\"1\" y='2'/>", 3},
        {"'=' and '>' inside quotes", "<a x=\"a=b>c\" y='=>'/>", 3},
        {"nested, end tags not counted", "<a><b><c/></b><b/></a>", 4},
        {"comment, CDATA, document type", "<!DOCTYPE a><a><!-- <b/> x=1 --><![CDATA[<c/>]]></a>", 4},
        {"a section's point", "<Point id=\"-1\" x=\"0.000000\" y=\"9.000000\"/>", 4},
        {"cut short inside a tag", "<a x=\"1\"><b y=", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlNodeCount(c.text), c.nodes);
    }
    std::string flood = "<K>";
    for (int i = 0; i < 100000; ++i) flood += "<J/>";
    EXPECT_EQ(XmlNodeCount(flood + "</K>"), 100001u);
}
