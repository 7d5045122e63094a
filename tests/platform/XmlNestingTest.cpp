// The scan the readers of outside XML run before the parser: its node count, its nesting, and
// that it reads the text as the parser does, so that no markup the parser builds can hide from
// it; and the reading of markup piece by piece that the scan and the readers of long lists share,
// which must find the elements and attribute values the parser finds, in a whole text and in a
// part of one. The parser itself is the judge: rapidxml with the flags read_xml parses with.
#include <gtest/gtest.h>

#include <boost/property_tree/detail/rapidxml.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/XmlNesting.h"
#include "platform/XmlPieces.h"

namespace {

namespace rx = boost::property_tree::detail::rapidxml;

std::string Copies(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A nest of `levels` elements, closed again.
std::string Nest(int levels) { return Copies("<a>", levels) + Copies("</a>", levels); }

// What the parser makes of a text. read_xml (property_tree/detail/xml_parser_read_rapidxml.hpp)
// copies the text, ends the copy with a NUL and parses it with parse_comment_nodes alone.
struct Parsed {
    bool ok = false;
    std::size_t where = 0;    // refused: the offset the parser stopped at
    std::size_t nesting = 0;  // parsed: the deepest element
    std::size_t nodes = 0;    // parsed: elements, attributes, comments and CDATA sections
    std::string firstElement;
};

void Walk(const rx::xml_node<char>* node, std::size_t depth, Parsed& p) {
    for (const rx::xml_node<char>* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rx::node_comment || child->type() == rx::node_cdata) ++p.nodes;
        if (child->type() != rx::node_element) continue;
        ++p.nodes;
        if (p.firstElement.empty()) p.firstElement = child->name();
        for (const rx::xml_attribute<char>* a = child->first_attribute(); a; a = a->next_attribute()) ++p.nodes;
        p.nesting = std::max(p.nesting, depth + 1);
        Walk(child, depth + 1, p);
    }
}

Parsed Parse(std::string_view text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    Parsed p;
    rx::xml_document<char> doc;
    try {
        doc.parse<rx::parse_comment_nodes>(copy.data());
    } catch (const rx::parse_error& e) {
        p.where = static_cast<std::size_t>(e.where<char>() - copy.data());
        return p;
    }
    p.ok = true;
    Walk(&doc, 0, p);
    return p;
}

// The scan agrees with the parser: it reads a text to its end exactly when the parser does, then
// with the parser's nesting and first element and at least its nodes; otherwise it stops where
// the parser refuses.
void ExpectScanAgreesWithParser(std::string_view text) {
    const XmlScan scan = ScanXml(text);
    const Parsed parsed = Parse(text);
    ASSERT_EQ(scan.complete, parsed.ok) << "scan stopped at " << scan.end << ", parser at " << parsed.where;
    if (parsed.ok) {
        EXPECT_EQ(scan.nesting, parsed.nesting);
        EXPECT_EQ(scan.firstElement, parsed.firstElement);
        EXPECT_GE(scan.nodes, parsed.nodes);
        EXPECT_EQ(FirstXmlElement(text), parsed.firstElement);
    } else {
        EXPECT_EQ(scan.end, parsed.where);
    }
}

// ---- the table of constructs: every reader of the parser's rules is held to it ----------

struct CountCase {
    const char* name;
    std::string text;
    std::size_t nodes, nesting;
    bool complete;
};

std::vector<CountCase> CountCases() {
    return {
        {"empty", "", 0, 0, true},
        {"blanks only", " \r\n\t", 0, 0, true},
        {"no markup", "just text", 0, 0, false},
        {"one element", "<a/>", 1, 1, true},
        {"element with text", "<a>text</a>", 1, 1, true},
        {"declaration and root", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 2, 1, true},
        {"attributes, both quotes", "<a x=\"1\" y='2'/>", 3, 1, true},
        {"'=' and '>' inside quotes", "<a x=\"a=b>c\" y='=>'/>", 3, 1, true},
        {"nested, end tags not counted", "<a><b><c/></b><b/></a>", 4, 3, true},
        {"comment, CDATA, processing instruction", "<a><!-- <b/> x=1 --><![CDATA[<c/>]]><?pi <d>?></a>", 4, 1, true},
        {"a document type and other <! markup", "<!DOCTYPE a><a><!ELEMENT a ANY></a>", 3, 1, true},
        {"a section's point", "<Point id=\"-1\" x=\"0.000000\" y=\"9.000000\"/>", 4, 1, true},
        {"cut short inside a tag", "<a x=\"1\"><b y=", 4, 2, false},
        {"100,000 empty elements", "<K>" + Copies("<J/>", 100000) + "</K>", 100001, 2, true},
    };
}

struct HiddenNestCase {
    const char* name;
    std::string text;
    bool docType;
};

std::vector<HiddenNestCase> HiddenNestCases() {
    const std::string nest = Nest(300);
    return {
        // The parser runs a document type to the ']' closing its '[': the first '>' lies inside,
        // and a comment opened there would run to the end of the text.
        {"document type whose subset holds '>' and a comment opener",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE x [ > <!-- ]>\n<r>" + nest + "</r><!-- -->", true},
        {"document type with brackets nested", "<!DOCTYPE x [ [ ] > ] ><r>" + nest + "</r>", true},
        {"document type after a tab", "<!DOCTYPE\tx [ > ]><r>" + nest + "</r>", true},
        // Names end at blanks, '/', '>' and '?' only: a quote is part of them.
        {"quote in an element's name", "<r\">" + nest + "</r\">", false},
        {"quote in an attribute's name", "<r a\"b=\"x\">" + nest + "</r><!-- \" -->", false},
        // Other "<!…>" runs to its first '>', quotes or not.
        {"quote in other <! markup", "<r><!ELEMENT \">" + nest + "\"></r>", false},
        // Markup inside a value, a comment or a CDATA section is text.
        {"comment opener in a value", "<r v=\"<!--\">" + nest + "</r><!-- -->", false},
        {"comment opener in CDATA", "<r><![CDATA[<!--]]>" + nest + "</r><!-- -->", false},
        {"CDATA opener in a comment", "<r><!--<![CDATA[-->" + nest + "</r><![CDATA[]]>", false},
        {"'>' in a processing instruction", "<?pi a > b?><r>" + nest + "</r>", false},
        {"'<' in text and a name", "<r>a > b<x<y>" + nest + "</x<y></r>", false},
    };
}

struct StopCase {
    const char* name;
    std::string text;
    bool complete;
    std::size_t end;
};

std::vector<StopCase> StopCases() {
    using namespace std::string_literals;
    return {
        {"a NUL after the root", "<r/>\0<a><a><a>"s, true, 4},
        {"a NUL inside the root", "<r>\0</r>"s, false, 3},
        {"a byte-order mark", "\xEF\xBB\xBF<r/>", true, 7},
        {"text before the root", "x<r/>", false, 0},
        {"an end tag at the top", "</r>", false, 1},
        {"an element never closed", "<r><a>", false, 6},
        {"'?' in a tag", "<r?>", false, 2},
        {"'/' not followed by '>'", "<r/ >", false, 3},
        {"an end tag with a blank and another name", "<r></x >", true, 8},
        {"an end tag with an attribute", "<r></r a='1'>", false, 7},
        {"an attribute without '='", "<r a>", false, 4},
        {"an attribute without quotes", "<r a=1/>", false, 5},
        {"an attribute's value not closed", "<r a=\"1/>", false, 9},
        {"a comment not closed", "<r><!-- x", false, 9},
        {"'<!-->' is no comment", "<!-->", false, 5},
        {"a CDATA section not closed", "<r><![CDATA[x]>", false, 15},
        {"a processing instruction not closed", "<?pi ?<r/>", false, 10},
        {"'<?xml' without a blank is an instruction", "<?xml?><r/>", true, 11},
        {"a document type's bracket not closed", "<!DOCTYPE r [ ><r/>", false, 19},
        {"'<!DOCTYPE>' is other markup", "<!DOCTYPE><r/>", true, 14},
        {"a reference without ';'", "<r>&#65</r>", false, 7},
        {"a hexadecimal reference with 'X'", "<r>&#X41;</r>", false, 5},
        {"references the parser takes", "<r a='&amp;&#x41;&#65;&#;&#x;&bogus;'>&lt;&#9;&</r>", true, 51},
        // Each construct below is one the scan once read otherwise than the parser.
        {"blanks between an attribute's name and '='", "<r a \t\n='1'/>", true, 13},
        {"'<!--->' opens a comment it does not close", "<!---><r/>", false, 10},
        {"']>' inside a CDATA section", "<r><![CDATA[a]><x>]]></r>", true, 25},
        {"a NUL inside a comment ends the text", "<r><!-- \0 --></r>"s, false, 8},
        {"the last code point, hexadecimal and decimal", "<r a='&#x10FFFF;'>&#1114111;</r>", true, 32},
    };
}

struct FirstElementCase {
    const char* name;
    std::string text;
    const char* first;
};

std::vector<FirstElementCase> FirstElementCases() {
    return {
        {"after declaration, comment, document type", "\xEF\xBB\xBF <?xml version='1.0'?><!-- <x/> --><!DOCTYPE y [ > <z/> ]><e a='1'/>", "e"},
        {"a name with a quote", "<e\"x>", "e\"x"},
        {"a name up to '/'", "<e/>", "e"},
        {"cut short after the name", "<entities", "entities"},
        {"text first", "e <e/>", ""},
        {"refused before any element", "<!-- <e/>", ""},
        {"no element", "<?pi?>", ""},
    };
}

// Every text of the table.
std::vector<std::string> ConstructTexts() {
    std::vector<std::string> texts;
    for (const CountCase& c : CountCases()) texts.push_back(c.text);
    for (const HiddenNestCase& c : HiddenNestCases()) texts.push_back(c.text);
    for (const StopCase& c : StopCases()) texts.push_back(c.text);
    for (const FirstElementCase& c : FirstElementCases()) texts.push_back(c.text);
    return texts;
}

// An element as it is read: its level (1 at the top), its name, and its attributes with their
// values as the parser gives them.
struct ElementRead {
    std::size_t level = 0;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool operator==(const ElementRead&) const = default;
};

void ParsedElements(const rx::xml_node<char>* node, std::size_t level, std::vector<ElementRead>& out) {
    for (const rx::xml_node<char>* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rx::node_element) continue;
        ElementRead e{level + 1, std::string(child->name(), child->name_size()), {}};
        for (const rx::xml_attribute<char>* a = child->first_attribute(); a; a = a->next_attribute())
            e.attributes.emplace_back(std::string(a->name(), a->name_size()), std::string(a->value(), a->value_size()));
        out.push_back(std::move(e));
        ParsedElements(child, level + 1, out);
    }
}

// The elements `pieces` reads to its end, in document order; `contents` gets, for each element at
// `level` that holds any, where its contents lie.
std::vector<ElementRead> PiecesElements(XmlPieces pieces, std::size_t level = 0,
                                        std::vector<std::pair<std::size_t, std::size_t>>* contents = nullptr) {
    std::vector<ElementRead> out;
    std::string scratch;
    std::size_t from = 0;
    for (;;) {
        const XmlPieces::Piece piece = pieces.Next();
        if (piece == XmlPieces::Piece::End) return out;
        if (piece == XmlPieces::Piece::Refused) {
            ADD_FAILURE() << "refused at " << pieces.Position();
            return out;
        }
        if (piece == XmlPieces::Piece::EndTag && contents && pieces.Depth() == level) {
            contents->emplace_back(from, pieces.Start());
        }
        if (piece != XmlPieces::Piece::StartTag) continue;
        ElementRead e{pieces.Level(), std::string(pieces.Name()), {}};
        pieces.ForEachAttribute([&](std::string_view name, std::string_view raw) {
            e.attributes.emplace_back(std::string(name), std::string(XmlAttributeValue(raw, scratch)));
        });
        out.push_back(std::move(e));
        if (pieces.Level() == level + 1 && !pieces.SelfClosed()) from = pieces.Position();
    }
}

}  // namespace

// The pieces are read where the parser reads them: in every text of the table that the parser
// reads, the elements found, their levels, names and attribute values (references expanded) are
// the parser's; and the contents of each top-level element, read as a part of the text one level
// in, hold that element's descendants, as the readers of long lists take them.
TEST(XmlPieces, FindTheParsersElementsInEveryConstruct) {
    std::vector<std::string> texts = ConstructTexts();
    // Attribute values holding every reference form, in a list of entries.
    texts.push_back("<Result><List num='2'><E a='&lt;&amp;&gt;&apos;&quot;' b=\"&#x4E2D;&#25991;&#65;&#x1F600;\"/>"
                    "<!-- <E/> --><E c=' 1.5 ' d='&bogus; &amp' e=\"'\" f='\"'><G/></E></List><X/></Result>");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        rx::xml_document<char> doc;
        try {
            doc.parse<rx::parse_comment_nodes>(copy.data());
        } catch (const rx::parse_error&) {
            continue;  // where the pieces refuse it is the scan's test
        }
        std::vector<ElementRead> parsed;
        ParsedElements(&doc, 0, parsed);
        std::vector<std::pair<std::size_t, std::size_t>> contents;
        const std::vector<ElementRead> read = PiecesElements(XmlPieces(text), 0, &contents);
        EXPECT_EQ(read, parsed);

        // One level in: each top-level element's contents alone.
        std::vector<ElementRead> inner;
        for (const ElementRead& e : parsed)
            if (e.level > 1) inner.push_back(e);
        std::vector<ElementRead> readInside;
        for (const auto& [from, to] : contents) {
            const std::vector<ElementRead> part = PiecesElements(XmlPieces(text, from, to, 1));
            readInside.insert(readInside.end(), part.begin(), part.end());
        }
        EXPECT_EQ(readInside, inner);
    }
}

TEST(ScanXml, CountsElementsAttributesAndOtherMarkup) {
    for (const CountCase& c : CountCases()) {
        SCOPED_TRACE(c.name);
        const XmlScan scan = ScanXml(c.text);
        EXPECT_EQ(scan.nodes, c.nodes);
        EXPECT_EQ(scan.nesting, c.nesting);
        EXPECT_EQ(scan.complete, c.complete);
        ExpectScanAgreesWithParser(c.text);
    }
}

// Markup whose end a scan of its own could place elsewhere than the parser does, each before a
// nest of 300 levels that such a scan would not see: the parser would build it, so the scan
// must count it.
TEST(ScanXml, NoMarkupHidesANestFromIt) {
    for (const HiddenNestCase& c : HiddenNestCases()) {
        SCOPED_TRACE(c.name);
        const XmlScan scan = ScanXml(c.text);
        EXPECT_GE(scan.nesting, 300u);
        EXPECT_EQ(scan.docType, c.docType);
        ExpectScanAgreesWithParser(c.text);
    }
}

// The parser stops at the first NUL (its copy of the text ends there) and at the first place it
// refuses; the scan stops at the same place, having counted no further.
TEST(ScanXml, StopsWhereTheParserStops) {
    for (const StopCase& c : StopCases()) {
        SCOPED_TRACE(c.name);
        const XmlScan scan = ScanXml(c.text);
        EXPECT_EQ(scan.complete, c.complete);
        EXPECT_EQ(scan.end, c.end);
        ExpectScanAgreesWithParser(c.text);
    }
    // A reference beyond Unicode is refused too; the parser names a place in its rewritten copy
    // of the text, so only the outcome is compared.
    for (const char* text : {"<r>&#x110000;</r>", "<r a='&#1114112;'/>", "<r>&#x10000000000110000;</r>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ScanXml(text).complete);
        EXPECT_FALSE(Parse(text).ok);
    }
}

// A nest far deeper than the parser's stack is measured without recursion, and the document
// type is found where it stands.
TEST(ScanXml, MeasuresAMillionLevelsAndFindsTheDocumentType) {
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE x [ > <!-- ]>\n<r>" + Copies("<a>", 1'000'000);
    const XmlScan scan = ScanXml(text);
    EXPECT_EQ(scan.nesting, 1'000'001u);
    EXPECT_EQ(scan.nodes, 1'000'003u);
    EXPECT_TRUE(scan.docType);
    EXPECT_EQ(scan.docTypeLine, 2u);
    EXPECT_FALSE(scan.complete);
    EXPECT_EQ(scan.end, text.size());
    EXPECT_EQ(scan.firstElement, "r");
}

TEST(FirstXmlElement, IsTheParsersFirstElement) {
    for (const FirstElementCase& c : FirstElementCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstXmlElement(c.text), c.first);
    }
}
