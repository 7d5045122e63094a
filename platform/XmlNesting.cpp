#include "platform/XmlNesting.h"

#include <boost/property_tree/detail/rapidxml.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// The parser's own character classes, so that a name or a blank ends where the parser ends it.
using ParserTables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

bool IsBlank(char c) { return ParserTables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
bool IsNameChar(char c) { return ParserTables::lookup_node_name[static_cast<unsigned char>(c)] != 0; }
bool IsAttributeNameChar(char c) { return ParserTables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; }
// A digit of a numeric character reference, decimal and hexadecimal alike; kNoDigit for none.
constexpr unsigned char kNoDigit = 0xFF;
unsigned char DigitValue(char c) { return ParserTables::lookup_digits[static_cast<unsigned char>(c)]; }

// The parser's reading of a text, step by step, without building anything. Positions run over
// the text up to its first NUL, where the parser's copy of the text ends; At() reads that end as
// the NUL the parser reads.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {}

    // Reads as the parser does until it ends, refuses, or (stopAtFirstElement) has read the
    // first element's name.
    XmlScan Run(bool stopAtFirstElement) {
        m_stopAtFirstElement = stopAtFirstElement;
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;  // a UTF-8 byte-order mark
        m_scan.complete = Document();
        m_scan.end = m_pos;
        return m_scan;
    }

private:
    char At(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    char Here() const { return At(m_pos); }
    void SkipBlanks() {
        while (IsBlank(Here())) ++m_pos;
    }
    bool Done() const { return m_stopAtFirstElement && !m_scan.firstElement.empty(); }

    // Moves past the first `close` at or after the current position; false when the text ends
    // first.
    bool PastClose(std::string_view close) {
        const std::size_t at = m_text.find(close, m_pos);
        if (at == std::string_view::npos) {
            m_pos = m_text.size();
            return false;
        }
        m_pos = at + close.size();
        return true;
    }

    // The top level: blanks and markup up to the text's end; no text, no end tag. Elements are
    // read without recursion: `depth` counts those open, whose contents the loop is in.
    bool Document() {
        std::size_t depth = 0;
        for (;;) {
            if (Done()) return true;
            if (depth == 0) {
                SkipBlanks();
                if (Here() == '\0') return true;
                if (Here() != '<') return false;  // "expected <"
                ++m_pos;
                if (!Markup(depth)) return false;
            } else if (Here() == '<' && At(m_pos + 1) == '/') {
                // An end tag closes the element open, whatever name it gives.
                m_pos += 2;
                while (IsNameChar(Here())) ++m_pos;
                SkipBlanks();
                if (Here() != '>') return false;
                ++m_pos;
                --depth;
            } else if (Here() == '<') {
                ++m_pos;
                if (!Markup(depth)) return false;
            } else if (Here() == '\0') {
                return false;  // an element left open
            } else if (!Characters('<')) {
                return false;
            }
        }
    }

    // The markup after a '<': an element's start tag, or markup that holds no element.
    bool Markup(std::size_t& depth) {
        const std::size_t start = m_pos - 1;
        ++m_scan.nodes;
        if (Here() == '?') {
            ++m_pos;
            const bool declaration = (Here() == 'x' || Here() == 'X') && (At(m_pos + 1) == 'm' || At(m_pos + 1) == 'M') &&
                                     (At(m_pos + 2) == 'l' || At(m_pos + 2) == 'L') && IsBlank(At(m_pos + 3));
            if (declaration) m_pos += 4;
            return PastClose("?>");
        }
        if (Here() == '!') {
            if (At(m_pos + 1) == '-' && At(m_pos + 2) == '-') {
                m_pos += 3;
                return PastClose("-->");
            }
            if (m_text.substr(m_pos + 1).starts_with("[CDATA[")) {
                m_pos += 8;
                return PastClose("]]>");
            }
            if (m_text.substr(m_pos + 1).starts_with("DOCTYPE") && IsBlank(At(m_pos + 8))) {
                if (!m_scan.docType) {
                    m_scan.docType = true;
                    m_scan.docTypeLine = 1 + static_cast<std::size_t>(std::count(m_text.begin(), m_text.begin() + start, '\n'));
                }
                m_pos += 9;
                return DocTypeBody();
            }
            ++m_pos;  // any other "<!…" runs to its first '>'
            return PastClose(">");
        }
        return StartTag(depth);
    }

    // A document type runs to a '>' outside brackets; brackets nest, and nothing else (quotes,
    // comments) counts inside them.
    bool DocTypeBody() {
        while (Here() != '>') {
            if (Here() == '\0') return false;
            if (Here() == '[') {
                ++m_pos;
                for (std::size_t open = 1; open > 0; ++m_pos) {
                    if (Here() == '[') ++open;
                    else if (Here() == ']') --open;
                    else if (Here() == '\0') return false;
                }
            } else {
                ++m_pos;
            }
        }
        ++m_pos;
        return true;
    }

    // An element is as deep as the elements open around it and one more, closed by its start tag
    // or not: the parser's reading and the tree's copy recurse into each.
    bool StartTag(std::size_t& depth) {
        const std::size_t name = m_pos;
        while (IsNameChar(Here())) ++m_pos;
        if (m_pos == name) return false;  // "expected element name"
        if (m_scan.firstElement.empty()) m_scan.firstElement = m_text.substr(name, m_pos - name);
        if (Done()) return true;
        m_scan.nesting = std::max(m_scan.nesting, depth + 1);
        SkipBlanks();
        while (IsAttributeNameChar(Here())) {
            ++m_scan.nodes;
            while (IsAttributeNameChar(Here())) ++m_pos;
            SkipBlanks();
            if (Here() != '=') return false;
            ++m_pos;
            SkipBlanks();
            const char quote = Here();
            if (quote != '"' && quote != '\'') return false;
            ++m_pos;
            if (!Characters(quote)) return false;
            if (Here() != quote) return false;
            ++m_pos;
            SkipBlanks();
        }
        if (Here() == '>') {
            ++m_pos;
            ++depth;
            return true;
        }
        if (Here() != '/') return false;  // "expected >"
        ++m_pos;
        if (Here() != '>') return false;
        ++m_pos;
        return true;
    }

    // Text or an attribute's value, up to `stop` or the text's end, with its references as the
    // parser expands them: a numeric one must end in ';' and name a character of Unicode; any
    // other '&' stands for itself.
    bool Characters(char stop) {
        for (char c = Here(); c != stop && c != '\0'; c = Here()) {
            if (c != '&' || At(m_pos + 1) != '#') {
                ++m_pos;  // the named references hold neither `stop` nor NUL: read as text
                continue;
            }
            const bool hex = At(m_pos + 2) == 'x';
            m_pos += hex ? 3 : 2;
            unsigned long code = 0;  // the parser's own type, so that both wrap alike
            for (unsigned char d = DigitValue(Here()); d != kNoDigit; d = DigitValue(Here())) {
                code = code * (hex ? 16 : 10) + d;
                ++m_pos;
            }
            if (code >= 0x110000 || Here() != ';') return false;
            ++m_pos;
        }
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_stopAtFirstElement = false;
    XmlScan m_scan;
};

}  // namespace

XmlScan ScanXml(std::string_view text) { return Scanner(text).Run(false); }

std::string_view FirstXmlElement(std::string_view text) { return Scanner(text).Run(true).firstElement; }
