// Any text through the scan every reader of outside XML runs before the parser (ScanXml,
// platform/XmlNesting.h), judged by the parser itself: rapidxml with the flags read_xml parses
// with (parse_comment_nodes alone, on a copy of the text ending in a NUL). Then the same text
// through ReadXmlText with a reader's limits, which refuses as well an element that gives an
// attribute twice (the parser keeps both).
//
// The scan must read the text as the parser does: it reads to the end exactly when the parser
// does, and otherwise stops where the parser refuses; on a text the parser reads, the nesting
// and the first element are the parser's and the node count no smaller than what the parser
// builds. The parser runs only where the scan measured at most kParsedNesting levels: a scan that
// measured short shows as a difference here, or as the parser's stack overflow.
#include <boost/property_tree/detail/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/XmlNesting.h"
#include "platform/XmlText.h"

namespace {

namespace rx = boost::property_tree::detail::rapidxml;

// Deep enough for any nest a text the readers take can hold, shallow enough for the parser's
// recursion under the sanitizers.
constexpr std::size_t kParsedNesting = 1000;

struct Built {
    std::size_t nodes = 0;  // elements, attributes, comments and CDATA sections
    std::size_t nesting = 0;
    std::string firstElement;
    bool repeatedAttribute = false;  // an element gives an attribute twice
};

void Walk(const rx::xml_node<char>* node, std::size_t depth, Built& b) {
    for (const rx::xml_node<char>* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rx::node_comment || child->type() == rx::node_cdata) ++b.nodes;
        if (child->type() != rx::node_element) continue;
        ++b.nodes;
        if (b.firstElement.empty()) b.firstElement = child->name();
        std::set<std::string_view> names;
        for (const rx::xml_attribute<char>* a = child->first_attribute(); a; a = a->next_attribute()) {
            ++b.nodes;
            if (!names.insert(std::string_view(a->name(), a->name_size())).second) b.repeatedAttribute = true;
        }
        b.nesting = std::max(b.nesting, depth + 1);
        Walk(child, depth + 1, b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const XmlScan scan = ScanXml(text);
    if (FirstXmlElement(text) != scan.firstElement) Finding("the first element differs from the whole scan's");
    if (scan.end > text.size()) Finding("the scan ends past the text");
    if (scan.nesting > kParsedNesting) return 0;

    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    rx::xml_document<char> doc;
    bool parsed = true;
    Built built;
    try {
        doc.parse<rx::parse_comment_nodes>(copy.data());
    } catch (const rx::parse_error& e) {
        parsed = false;
        if (scan.complete) Finding(std::string("the parser refuses a text the scan reads to its end: ") + e.what());
        // A character reference beyond Unicode is refused at its place in the parser's rewritten
        // copy of the text, which the scan cannot know.
        const auto where = static_cast<std::size_t>(e.where<char>() - copy.data());
        if (std::strcmp(e.what(), "invalid numeric character entity") != 0 && where != scan.end)
            Finding("the parser stops elsewhere than the scan");
    }
    if (parsed) {
        if (!scan.complete) Finding("the parser reads a text the scan stops in");
        Walk(&doc, 0, built);
        if (built.nesting != scan.nesting) Finding("the parser nests otherwise than the scan measured");
        if (built.firstElement != scan.firstElement) Finding("the parser's first element is another");
        if (built.nodes > scan.nodes) Finding("the parser builds more nodes than the scan counted");
    }

    // A reader's limits: refused by the scan, or read exactly when the parser parses and finds no
    // attribute given twice. Read in place, the same.
    boost::property_tree::ptree tree;
    const XmlTextLimits limits{1'000'000, kMaxXmlNesting};
    const XmlTextRead read = ReadXmlText(text, limits, tree);
    const bool scanRefuses = scan.docType || scan.nodes > limits.nodes || scan.nesting > std::size_t(kMaxXmlNesting);
    if (read.Ok() != (!scanRefuses && parsed && !built.repeatedAttribute))
        Finding("ReadXmlText disagrees with the scan and the parser");
    if ((read.refusal == XmlTextRefusal::Repeated) != (!scanRefuses && parsed && built.repeatedAttribute))
        Finding("ReadXmlText refuses a repeated attribute the parser did not build");
    std::string owned(text);
    boost::property_tree::ptree inPlace;
    if (ReadXmlTextInPlace(owned, limits, inPlace).refusal != read.refusal) Finding("the reading in place differs");
    if (read.Ok() && inPlace != tree) Finding("the tree read in place differs");
    if (!read.Ok() && XmlRefusalReason(read, limits).empty()) Finding("a refusal without its reason");
    return 0;
}
