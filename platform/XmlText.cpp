#include "platform/XmlText.h"

#include <boost/property_tree/xml_parser.hpp>
#include <exception>
#include <istream>
#include <streambuf>

namespace {

// A read-only stream buffer over text that lies elsewhere: the parser reads it through a stream.
class ViewBuffer : public std::streambuf {
public:
    explicit ViewBuffer(std::string_view text) {
        // Never written through: a stream buffer's get area is only read, and put back only
        // where the character read stands.
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace

XmlTextRead ReadXmlText(std::string_view text, const XmlTextLimits& limits, boost::property_tree::ptree& tree) {
    XmlTextRead r;
    r.nodes = XmlNodeCount(text);
    if (r.nodes > limits.nodes) {
        r.refusal = XmlTextRefusal::TooManyNodes;
        return r;
    }
    // The parser recurses once per level: a deep nest would overflow the stack.
    if (XmlNestsDeeperThan(text, limits.nesting)) {
        r.refusal = XmlTextRefusal::TooDeep;
        r.nesting = limits.nesting;
        return r;
    }
    try {
        ViewBuffer buffer(text);
        std::istream in(&buffer);
        boost::property_tree::read_xml(in, tree);
    } catch (const boost::property_tree::xml_parser_error& e) {
        r.refusal = XmlTextRefusal::NotXml;
        r.message = e.message();
        r.line = e.line();
    } catch (const std::exception& e) {
        r.refusal = XmlTextRefusal::Failed;
        r.message = e.what();
    }
    return r;
}
