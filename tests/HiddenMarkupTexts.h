// XML texts that once hid markup from the scan run before the parser. The parser reads a document
// type up to the ']' that closes its '[', and the scan ended it at its first '>': in
// "<!DOCTYPE x [ > <!-- ]>" the scan then took "<!--" for a comment running to the end of the
// text, so whatever followed was neither counted nor measured, and the parser built it. A
// million open tags behind it (3 MB, a few kilobytes packed) ran the parser's recursion off the
// stack; five million empty elements took gigabytes. A quote inside a name hid the same from the
// scan, which took it for an attribute's value running to the next quote.
#pragma once

#include <string>
#include <string_view>

namespace hidden_markup {

// The line that hid the rest of the text.
inline constexpr std::string_view kDocTypeLine = "<!DOCTYPE x [ > <!-- ]>";
inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

inline std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The declaration, the document type line, then `root` (a start tag) and `levels` open tags: the
// parser descends into all of them.
inline std::string DeepBehindDocType(std::string_view root, std::size_t levels = 1'000'000) {
    return std::string(kDeclaration) + std::string(kDocTypeLine) + "\n" + std::string(root) + Repeated("<a>", levels);
}

// A clipboard's entities text of the same kind: a first element "entities" for the reader's test,
// and after the nest an empty "entities" that the scan took for the whole text.
inline std::string EntitiesBehindDocType(std::size_t levels = 100'000) {
    return std::string(kDeclaration) + std::string(kDocTypeLine) + "<entities version=\"1.0\">" +
           Repeated("<a>", levels) + " --> <entities/>";
}

// `section`, a whole section text with its declaration, with the document type line after the
// declaration and `beforeEnd` inserted before its closing "</Korvane>", and an empty comment
// after it: the comment the scan saw.
inline std::string SectionBehindDocType(const std::string& section, const std::string& beforeEnd = {}) {
    std::string text = section;
    const std::size_t declarationEnd = text.find("?>");
    text.insert(declarationEnd == std::string::npos ? 0 : declarationEnd + 2, "\n" + std::string(kDocTypeLine));
    const std::size_t end = text.rfind("</Korvane>");
    text.insert(end, beforeEnd);
    return text + "<!-- -->";
}

}  // namespace hidden_markup
