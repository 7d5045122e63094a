// A guard for XML text from outside (a document's entries, the soil list of an imported file, a
// CAD copy, the plug-in's layout file): the text is scanned for what the parser would make of it
// before the parser sees it. The parser recurses once per level of nesting, so a text of a few
// hundred kilobytes of open tags would overflow the stack; and it and the property tree spend
// some hundreds of bytes on each node, so a few megabytes of empty elements would take gigabytes.
//
// The scan reads the text by the parser's own rules, through the one reading of them
// (platform/XmlPieces.h): where markup ends, what a name, an attribute or a reference takes, and
// where the parser refuses the text or stops reading it. A scan that found its own ends (the
// first '>' of a document type, a quote inside an element's name) would let a text hide markup
// from the count that the parser then builds.
#pragma once

#include <cstddef>
#include <string_view>

// The most levels of nested elements a text from outside may hold. The program's own texts need
// fewer than ten.
inline constexpr int kMaxXmlNesting = 64;

// What the parser would make of a text, found without building any of it.
struct XmlScan {
    // The nodes the parser would make, whatever their bytes: each element, each attribute of
    // one, and each comment, CDATA section, processing instruction, XML declaration, document
    // type and other "<!…>" markup. Text between markup adds at most one node after each of
    // them and after each end tag.
    std::size_t nodes = 0;
    // The depth of the deepest element, those at the top level being 1 deep: the depth of the
    // parser's recursion, and of the tree's copy of what it read.
    std::size_t nesting = 0;
    // The text holds a document type declaration ("<!DOCTYPE" and a blank) where the parser
    // reads markup; docTypeLine is the line, from 1, of the first.
    bool docType = false;
    std::size_t docTypeLine = 0;
    // The parser would read the text to its end without refusing it. When false, the parser
    // refuses it where the scan stopped, having gone no further than the scan.
    bool complete = false;
    // Where the parser stops: the text's end, its first NUL (the parser's end of text), or the
    // place where it refuses the text.
    std::size_t end = 0;
    // The name of the first element at the top level, as the parser reads names; empty when the
    // parser reaches none.
    std::string_view firstElement;
};

// Scans `text` to where the parser would stop. Time linear in the text, no memory beyond the
// result: a nest of millions of levels is measured, never descended into.
XmlScan ScanXml(std::string_view text);

// The name of the first element at the top level of `text`, read by the same rules as ScanXml,
// which stops there; empty when the parser would reach none (a text that is no XML, or ends or
// is refused before its first element). Says nothing of the rest of the text.
std::string_view FirstXmlElement(std::string_view text);
