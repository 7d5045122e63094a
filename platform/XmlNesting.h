// A guard for XML text from outside (a document's entries, the soil list of an imported file, a
// CAD copy): the XML parser recurses once per level of nesting, so a text of a few hundred
// kilobytes of open tags would overflow the stack. The text is scanned for its nesting before
// the parser sees it.
#pragma once

#include <cstddef>
#include <string_view>

// The most levels of nested elements a text from outside may hold. The program's own texts need
// fewer than ten.
inline constexpr int kMaxXmlNesting = 64;

// True when elements in `text` nest deeper than `levels`, counted the way the parser nests them:
// the XML declaration, processing instructions, comments, CDATA sections and a document type
// hold no element, quotes are respected inside a tag. It may count too deep for a text the
// parser refuses anyway, never too shallow for one it would descend into. Stops at the first
// level beyond `levels`.
bool XmlNestsDeeperThan(std::string_view text, int levels = kMaxXmlNesting);

// The nodes the parser would make of `text`, counted by the same scan: each start tag, each
// attribute in one (an '=' outside quotes), and each comment, CDATA section, processing
// instruction and document type. The parser and the property tree spend about the same memory
// on each of them, whatever their bytes: a text of short empty elements costs far more than its
// size suggests. Text between markup makes at most one more node per markup counted.
std::size_t XmlNodeCount(std::string_view text);
