#include "platform/XmlText.h"

#include <boost/property_tree/xml_parser.hpp>
#include <exception>
#include <istream>
#include <streambuf>

#include "platform/Text.h"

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
    const XmlScan scan = ScanXml(text);
    r.nodes = scan.nodes;
    if (scan.docType) {
        r.refusal = XmlTextRefusal::DocType;
        r.line = scan.docTypeLine;
        return r;
    }
    if (r.nodes > limits.nodes) {
        r.refusal = XmlTextRefusal::TooManyNodes;
        return r;
    }
    // The parser recurses once per level: a deep nest would overflow the stack.
    if (static_cast<long long>(scan.nesting) > limits.nesting) {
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

std::wstring XmlRefusalReason(const XmlTextRead& read, const XmlTextLimits& limits) {
    switch (read.refusal) {
    case XmlTextRefusal::None:
        break;
    case XmlTextRefusal::DocType:
        return L"含文档类型声明（<!DOCTYPE，第" + std::to_wstring(read.line) + L"行），不予读取";
    case XmlTextRefusal::TooManyNodes:
        return L"XML节点过多：" + std::to_wstring(read.nodes) + L"个，超过上限" + std::to_wstring(limits.nodes) + L"个";
    case XmlTextRefusal::TooDeep:
        return L"XML元素嵌套超过" + std::to_wstring(read.nesting) + L"层";
    case XmlTextRefusal::NotXml:
        return L"XML格式错误：" + WideFromUtf8(read.message) + L"（第" + std::to_wstring(read.line) + L"行）";
    case XmlTextRefusal::Failed:
        return L"无法读取：" + WideFromUtf8(read.message);
    }
    return {};
}
