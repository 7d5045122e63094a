// XML markup read piece by piece by the rules of the parser the program builds its trees with
// (Boost.PropertyTree's rapidxml, with the flags read_xml uses), character class for character
// class: where each construct ends, what a name, an attribute or a reference takes, and where
// the parser refuses the text. Nothing is built and nothing is allocated.
//
// Two kinds of reader go through it, and must never find markup where the parser finds other:
// the scan that every XML text from outside passes before the parser sees it
// (platform/XmlNesting.h), and the readers that take lists far too long for a tree straight from
// the text (the results entry, analysis/ResultXml.h). A reader of its own would have to follow
// the parser's rules a second time, and a difference between the two (the first '>' of a
// document type, a quote inside a name) is a road for markup to hide from the scan or to be read
// where the tree would read other.
#pragma once

#include <boost/property_tree/detail/rapidxml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

class XmlPieces {
public:
    enum class Piece {
        End,       // the reading reached its end without a refusal
        StartTag,  // an element's start tag, closed by '>' or "/>"
        EndTag,    // an element's end tag; it closes the element open, whatever name it gives
        Markup,    // a comment, CDATA section, processing instruction, XML declaration, document
                   // type or other "<!…>": no element
        Refused,   // the parser refuses the text where Position() stands
    };

    // A whole text, from its start (past a UTF-8 byte-order mark) to its first NUL, where the
    // parser's copy of the text ends. At the top level only blanks and markup may stand, and the
    // text may end; inside an element, text may stand, and the text must not end.
    explicit XmlPieces(std::string_view text);
    // A part of a text the parser reads whole, [from, to), both outside markup, where `depth`
    // elements are open (1 for the contents of a top-level element): the reading ends at `to`.
    XmlPieces(std::string_view text, std::size_t from, std::size_t to, std::size_t depth);

    // Reads up to the end of the next piece, past any text before it (whose references the
    // parser must take), and says what it was. After End or Refused it says the same again.
    Piece Next();

    // Where the piece just read begins: its '<'.
    std::size_t Start() const { return m_start; }
    // Just past the piece just read; for Refused, where the parser refuses the text; for End,
    // where the reading ended.
    std::size_t Position() const { return m_pos; }
    // The elements open after the piece just read.
    std::size_t Depth() const { return m_depth; }
    // The nodes the parser makes of the piece just read: 1 for markup and for an element, and 1
    // for each of the element's attributes; for a refused piece, those it had begun. 0 for an end
    // tag, for the end and for a refusal outside markup.
    std::size_t Nodes() const { return m_nodes; }

    // A start tag (also one the parser refuses after its name): its element's name, and its level,
    // the top-level elements being 1 deep. Empty and 0 for any other piece.
    std::string_view Name() const { return m_name; }
    std::size_t Level() const { return m_level; }
    // A start tag: closed by "/>", so that it holds nothing and no end tag follows.
    bool SelfClosed() const { return m_selfClosed; }
    // Markup: a document type declaration ("<!DOCTYPE" and a blank).
    bool IsDocType() const { return m_docType; }

    // Calls f(name, raw value) for each attribute of the start tag just read, in its order. The
    // raw value lies between the quotes, its references not yet expanded (XmlAttributeValue).
    template <class F>
    void ForEachAttribute(F&& f) const {
        std::size_t p = m_attrsFrom;
        while (p < m_attrsTo) {
            const std::size_t name = p;
            while (IsAttributeNameChar(At(p))) ++p;
            const std::string_view attr = m_text.substr(name, p - name);
            while (At(p) != '"' && At(p) != '\'') ++p;  // past the blanks and the '='
            const char quote = At(p);
            const std::size_t value = ++p;
            p = m_text.find(quote, p);
            f(attr, m_text.substr(value, p - value));
            ++p;
            while (IsBlank(At(p))) ++p;
        }
    }

    // The parser's own character classes, so that a name, a blank or a reference ends where the
    // parser ends it.
    static bool IsBlank(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
    static bool IsNameChar(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)] != 0; }
    static bool IsAttributeNameChar(char c) { return Tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; }

private:
    using Tables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

    char At(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    char Here() const { return At(m_pos); }
    void SkipBlanks() {
        while (IsBlank(Here())) ++m_pos;
    }
    Piece Refuse();
    Piece AtEnd();
    bool PastClose(std::string_view close);
    Piece Markup();
    Piece StartTag();
    bool DocTypeBody();
    bool Characters(char stop);

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_to = 0;
    bool m_whole = true;  // reading to the text's end, not to a place inside it
    std::size_t m_depth = 0;
    bool m_over = false;  // End or Refused has been said
    Piece m_last = Piece::End;

    std::size_t m_start = 0;
    std::size_t m_nodes = 0;
    std::string_view m_name;
    std::size_t m_level = 0;
    bool m_selfClosed = false;
    bool m_docType = false;
    std::size_t m_attrsFrom = 0, m_attrsTo = 0;
};

// An attribute's value as the parser gives it: its references expanded (the five named ones, and
// numeric ones as UTF-8; any other '&' stands for itself), whitespace kept. Only a value holding
// '&' is copied, into `scratch`; `raw` is a value of a text the parser reads.
std::string_view XmlAttributeValue(std::string_view raw, std::string& scratch);
