#include "platform/XmlText.h"

#include <boost/property_tree/detail/rapidxml.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/Text.h"

using boost::property_tree::ptree;

namespace {

namespace rx = boost::property_tree::detail::rapidxml;

constexpr std::string_view kAttributes = "<xmlattr>";

// The tree keeps an element's attributes, its comments and its text apart under keys that no
// element name can be ("<xmlattr>", "<xmlcomment>"): a name ends at '>'.
bool IsElementKey(const std::string& key) { return !key.empty() && key.back() != '>'; }

// Adds one step of a tree path to a place as XmlRepeatedError names it; `attribute` carries a
// "<xmlattr>" step over to the step after it.
void AppendStep(std::string& place, std::string_view step, bool& attribute) {
    if (step == kAttributes) {
        attribute = true;
        return;
    }
    if (!place.empty()) place += '/';
    if (attribute) place += '@';
    place += step;
    attribute = false;
}

// An element on the way down to the one being looked at: its entry among its parent's children.
struct Step {
    const ptree* parent;
    const ptree::value_type* entry;
};

// The element's name, and its place among its parent's like-named children when there are
// several.
std::string StepName(const Step& s) {
    const std::string& name = s.entry->first;
    const auto [first, last] = s.parent->equal_range(name);
    if (first == last || std::next(first) == last) return name;
    std::size_t index = 1;
    for (const ptree::value_type& sibling : *s.parent) {
        if (&sibling == s.entry) break;
        if (sibling.first == name) ++index;
    }
    return name + "[" + std::to_string(index) + "]";
}

// The first attribute, in text order, that its element gives more than once: its place and how
// often it is given. Walks the tree without recursion.
bool FindRepeatedAttribute(const ptree& document, std::string& place, std::size_t& times) {
    struct Frame {
        Step step;
        ptree::const_iterator next;
    };
    std::vector<Frame> open{{{nullptr, nullptr}, document.begin()}};
    while (!open.empty()) {
        Frame& frame = open.back();
        const ptree& node = frame.step.entry ? frame.step.entry->second : document;
        if (frame.next == node.end()) {
            open.pop_back();
            continue;
        }
        const ptree::value_type& child = *frame.next++;
        if (child.first == kAttributes) {
            for (const ptree::value_type& attribute : child.second) {
                const auto [first, last] = child.second.equal_range(attribute.first);
                if (std::next(first) == last) continue;
                times = static_cast<std::size_t>(std::distance(first, last));
                place.clear();
                for (const Frame& f : open)
                    if (f.step.entry) place += (place.empty() ? "" : "/") + StepName(f.step);
                place += "/@" + attribute.first;
                return true;
            }
        } else if (IsElementKey(child.first)) {
            open.push_back({{&node, &child}, child.second.begin()});
        }
    }
    return false;
}

template <class Tree>
Tree* OnlyChild(Tree& tree, std::string_view path, char separator) {
    Tree* node = &tree;
    if (path.empty()) return node;
    std::string place;
    bool attribute = false;
    for (std::size_t from = 0; from <= path.size();) {
        const std::size_t end = std::min(path.find(separator, from), path.size());
        const std::string step(path.substr(from, end - from));
        from = end + 1;
        AppendStep(place, step, attribute);
        const auto [first, last] = node->equal_range(step);
        if (first == last) return nullptr;
        if (std::next(first) != last) {
            if (attribute) place += (place.empty() ? "" : "/") + step;  // "<xmlattr>" itself: nothing follows
            throw XmlRepeatedError(place, static_cast<std::size_t>(std::distance(first, last)));
        }
        node = &first->second;
    }
    return node;
}

// The checks that need no parser, in their order: false with the refusal in `r`.
bool PassesScan(std::string_view text, const XmlTextLimits& limits, XmlTextRead& r) {
    r.bytes = text.size();
    if (text.size() > limits.bytes) {
        r.refusal = XmlTextRefusal::TooLarge;
        return false;
    }
    const XmlScan scan = ScanXml(text);
    r.nodes = scan.nodes;
    if (scan.docType) {
        r.refusal = XmlTextRefusal::DocType;
        r.line = scan.docTypeLine;
        return false;
    }
    if (r.nodes > limits.nodes) {
        r.refusal = XmlTextRefusal::TooManyNodes;
        return false;
    }
    // The parser recurses once per level: a deep nest would overflow the stack.
    if (static_cast<long long>(scan.nesting) > limits.nesting) {
        r.refusal = XmlTextRefusal::TooDeep;
        r.nesting = limits.nesting;
        return false;
    }
    return true;
}

// Parses the text at `text`, which ends in a NUL and which the parser rewrites, into `tree`.
void Parse(char* text, ptree& tree, XmlTextRead& r) {
    try {
        ptree local;
        {
            rx::xml_document<char> doc;
            doc.parse<rx::parse_comment_nodes>(text);
            for (rx::xml_node<char>* child = doc.first_node(); child; child = child->next_sibling())
                boost::property_tree::xml_parser::read_xml_node(child, local, 0);
        }
        if (FindRepeatedAttribute(local, r.place, r.times)) {
            r.refusal = XmlTextRefusal::Repeated;
            return;
        }
        tree.swap(local);
    } catch (const rx::parse_error& e) {
        r.refusal = XmlTextRefusal::NotXml;
        r.message = e.what();
        r.line = static_cast<unsigned long>(std::count(text, e.where<char>(), '\n') + 1);
    } catch (const std::bad_alloc&) {
        r.refusal = XmlTextRefusal::OutOfMemory;
    } catch (const std::exception& e) {
        r.refusal = XmlTextRefusal::Failed;
        r.message = e.what();
    }
}

}  // namespace

XmlTextRead ReadXmlText(std::string_view text, const XmlTextLimits& limits, ptree& tree) {
    XmlTextRead r;
    if (!PassesScan(text, limits, r)) return r;
    // The parser rewrites the text where it lies and ends it with a NUL: one copy, at the text's
    // size (a copy grown step by step, as a stream's reading makes it, takes up to twice that).
    std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 1]);
    if (!copy) {
        r.refusal = XmlTextRefusal::OutOfMemory;
        return r;
    }
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    Parse(copy.get(), tree, r);
    return r;
}

XmlTextRead ReadXmlTextInPlace(std::string& text, const XmlTextLimits& limits, ptree& tree) {
    XmlTextRead r;
    if (PassesScan(text, limits, r)) Parse(text.data(), tree, r);  // a string ends in a NUL
    return r;
}

std::wstring XmlRefusalReason(const XmlTextRead& read, const XmlTextLimits& limits) {
    switch (read.refusal) {
    case XmlTextRefusal::None:
        break;
    case XmlTextRefusal::TooLarge:
        return L"XML文本过大：" + std::to_wstring(read.bytes) + L"字节，超过上限" + std::to_wstring(limits.bytes) +
               L"字节";
    case XmlTextRefusal::DocType:
        return L"含文档类型声明（<!DOCTYPE，第" + std::to_wstring(read.line) + L"行），不予读取";
    case XmlTextRefusal::TooManyNodes:
        return L"XML节点过多：" + std::to_wstring(read.nodes) + L"个，超过上限" + std::to_wstring(limits.nodes) + L"个";
    case XmlTextRefusal::TooDeep:
        return L"XML元素嵌套超过" + std::to_wstring(read.nesting) + L"层";
    case XmlTextRefusal::NotXml:
        return L"XML格式错误：" + WideFromUtf8(read.message) + L"（第" + std::to_wstring(read.line) + L"行）";
    case XmlTextRefusal::OutOfMemory:
        return L"XML文本过大：内存不足，无法读取";
    case XmlTextRefusal::Failed:
        return L"无法读取：" + WideFromUtf8(read.message);
    case XmlTextRefusal::Repeated:
        return L"XML中的" + XmlRepeatedText(read.place, read.times);
    }
    return {};
}

// ---- one value where the tree may hold several -------------------------------------------------

XmlRepeatedError::XmlRepeatedError(std::string place, std::size_t times)
    : m_place(std::move(place)), m_times(times), m_what(XmlRepeatedReason(m_place, m_times)) {}

void XmlRepeatedError::Within(const std::string& outer) {
    m_place = outer + "/" + m_place;
    m_what = XmlRepeatedReason(m_place, m_times);
}

const ptree* XmlOnlyChild(const ptree& tree, std::string_view path, char separator) {
    return OnlyChild(tree, path, separator);
}

ptree* XmlOnlyChild(ptree& tree, std::string_view path, char separator) { return OnlyChild(tree, path, separator); }

std::string XmlRepeatedReason(const std::string& place, std::size_t times) {
    return place + " is given " + (times == 2 ? std::string("twice") : std::to_string(times) + " times");
}

std::wstring XmlRepeatedText(const std::string& place, std::size_t times) {
    return WideFromUtf8(place) + L"出现了" + std::to_wstring(times) + L"次，只应有一个";
}
