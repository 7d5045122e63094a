// The one way XML text from outside (a document's entries, a CAD copy, the plug-in's layout file)
// becomes a property tree: the text is scanned by the parser's rules before the parser sees it
// (platform/XmlNesting.h), and the parser's exceptions end as an outcome. Each reader keeps its
// own limits and words its own refusal from the outcome's figures.
//
// XML forbids an element to give an attribute twice, and every text is refused that does. An
// element given twice where a reader takes one value (a setting, a list's element, a circle's
// radius) is refused by the reader, which looks it up with XmlOnlyChild: the tree keeps both,
// and a lookup that took the first would drop the other without a word. The entries of a list
// are iterated, not looked up, and may repeat.
#pragma once

#include <boost/property_tree/ptree.hpp>
#include <cstddef>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "platform/XmlNesting.h"

// What a reader allows: at most `bytes` bytes of text, at most `nodes` nodes as ScanXml counts
// them, elements nested at most `nesting` levels deep. A reader whose text is bounded where it
// is taken in may leave `bytes` unbounded.
struct XmlTextLimits {
    std::size_t nodes = 0;
    int nesting = kMaxXmlNesting;
    std::size_t bytes = std::numeric_limits<std::size_t>::max();
};

// Which check refused the text; the checks run in this order and the first that fails decides.
enum class XmlTextRefusal {
    None,          // parsed
    TooLarge,      // more bytes than XmlTextLimits::bytes: nothing else is looked at
    DocType,       // a document type declaration: nothing the program reads holds one, and the
                   // parser's reading of one (to the ']' closing its '[') is a road to hide markup
    TooManyNodes,  // more nodes than XmlTextLimits::nodes
    TooDeep,       // elements nest deeper than XmlTextLimits::nesting
    NotXml,        // the parser refused the text
    OutOfMemory,   // memory ran out while the parser or the tree took the text: too large to read
    Failed,        // the parser threw something else
    Repeated,      // an element gives an attribute more than once (the first such, in text order)
};

struct XmlTextRead {
    XmlTextRefusal refusal = XmlTextRefusal::None;
    std::size_t bytes = 0;  // the text's size; set whatever the outcome
    std::size_t nodes = 0;  // the text's node count (ScanXml); set unless TooLarge
    int nesting = 0;        // TooDeep: the levels the text went beyond
    std::string message;    // NotXml: the parser's message; Failed: the exception's text
    unsigned long line = 0; // NotXml: the line, from 1, the parser stopped at; DocType: the
                            // document type's line
    std::string place;      // Repeated: the attribute, as XmlRepeatedError names a place
    std::size_t times = 0;  // Repeated: how often the element gives it

    bool Ok() const { return refusal == XmlTextRefusal::None; }
};

// Parses `text` into `tree`, which it replaces, unless a limit or the parser refuses it; then
// `tree` stays as it was. The parser works on one copy of the text, made at its exact size; a
// text up to its first NUL, where the parser's copy ends. Never throws.
XmlTextRead ReadXmlText(std::string_view text, const XmlTextLimits& limits, boost::property_tree::ptree& tree);
// The same without the copy, for a reader that owns the text and needs it no more: the parser
// rewrites `text` where it lies (its contents are then of no use; its size stays).
XmlTextRead ReadXmlTextInPlace(std::string& text, const XmlTextLimits& limits, boost::property_tree::ptree& tree);

// Why `read` was refused, in the program's own words for the lines of the window and the paste,
// which name the text: "含文档类型声明（<!DOCTYPE，第2行），不予读取". `limits` are the ones
// the text was read with. Empty for a text that was read.
std::wstring XmlRefusalReason(const XmlTextRead& read, const XmlTextLimits& limits);

// ---- one value where the tree may hold several -------------------------------------------------

// A place in a tree as the refusals name it: the elements from the top joined by '/', an
// attribute after '@', and an element's place among its like-named siblings, from 1, where it
// has any: "Korvane/Seismic/Info/@seismicFh", "entities/circle[3]/Radius".
//
// What XmlOnlyChild throws: a step of the path names more than one child. what() is
// XmlRepeatedReason.
class XmlRepeatedError : public std::exception {
public:
    XmlRepeatedError(std::string place, std::size_t times);
    const std::string& Place() const { return m_place; }
    std::size_t Times() const { return m_times; }
    // Puts the place inside `outer`, the place of the element the lookup started from:
    // "Korvane/SoilList/Soil[2]".
    void Within(const std::string& outer);
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_place;
    std::size_t m_times;
    std::string m_what;
};

// The child of `tree` at `path`, for a reader that takes one value there. The steps are separated
// by `separator` as in the tree's own paths ("Korvane.Setting.SliceNum"; "<xmlattr>.x" for an
// attribute). Null when a step is missing. Throws XmlRepeatedError, naming the place up to that
// step, when a step names more than one child. Time logarithmic in the children of each step.
const boost::property_tree::ptree* XmlOnlyChild(const boost::property_tree::ptree& tree, std::string_view path,
                                                char separator = '.');
boost::property_tree::ptree* XmlOnlyChild(boost::property_tree::ptree& tree, std::string_view path,
                                          char separator = '.');

// The refusal of a repeated place, one line each: "Korvane/Setting/SliceNum is given twice",
// "… is given 3 times"; "Korvane/Setting/SliceNum出现了2次，只应有一个".
std::string XmlRepeatedReason(const std::string& place, std::size_t times);
std::wstring XmlRepeatedText(const std::string& place, std::size_t times);
