// The one way XML text from outside (a document's entries, a CAD copy, the plug-in's layout file)
// becomes a property tree: the text is scanned by the parser's rules before the parser sees it
// (platform/XmlNesting.h), and the parser's exceptions end as an outcome. Each reader keeps its
// own limits and words its own refusal from the outcome's figures.
#pragma once

#include <boost/property_tree/ptree.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/XmlNesting.h"

// What a reader allows: at most `nodes` nodes as ScanXml counts them, elements nested at most
// `nesting` levels deep.
struct XmlTextLimits {
    std::size_t nodes = 0;
    int nesting = kMaxXmlNesting;
};

// Which check refused the text; the checks run in this order and the first that fails decides.
enum class XmlTextRefusal {
    None,          // parsed
    DocType,       // a document type declaration: nothing the program reads holds one, and the
                   // parser's reading of one (to the ']' closing its '[') is a road to hide markup
    TooManyNodes,  // more nodes than XmlTextLimits::nodes
    TooDeep,       // elements nest deeper than XmlTextLimits::nesting
    NotXml,        // the parser refused the text
    Failed,        // the parser threw something else (out of memory, say)
};

struct XmlTextRead {
    XmlTextRefusal refusal = XmlTextRefusal::None;
    std::size_t nodes = 0;  // the text's node count (ScanXml); set whatever the outcome
    int nesting = 0;        // TooDeep: the levels the text went beyond
    std::string message;    // NotXml: the parser's message; Failed: the exception's text
    unsigned long line = 0; // NotXml: the line, from 1, the parser stopped at; DocType: the
                            // document type's line

    bool Ok() const { return refusal == XmlTextRefusal::None; }
};

// Parses `text` into `tree`, which it replaces, unless a limit or the parser refuses it; then
// `tree` stays as it was. The text is read where it lies: the only copy is the parser's own.
// Never throws.
XmlTextRead ReadXmlText(std::string_view text, const XmlTextLimits& limits, boost::property_tree::ptree& tree);

// Why `read` was refused, in the program's own words for the lines of the window and the paste,
// which name the text: "含文档类型声明（<!DOCTYPE，第2行），不予读取". `limits` are the ones
// the text was read with. Empty for a text that was read.
std::wstring XmlRefusalReason(const XmlTextRead& read, const XmlTextLimits& limits);
