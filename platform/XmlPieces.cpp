#include "platform/XmlPieces.h"

#include <algorithm>

namespace {

using ParserTables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

// A digit of a numeric character reference, decimal and hexadecimal alike; kNoDigit for none.
constexpr unsigned char kNoDigit = 0xFF;
unsigned char DigitValue(char c) { return ParserTables::lookup_digits[static_cast<unsigned char>(c)]; }

// The code a numeric character reference names, as the parser reads it: `at` stands on its '&'
// (followed by '#'), and moves past its digits. Read in the parser's own type, so that both wrap
// alike on a reference of many digits.
unsigned long NumericReference(std::string_view text, std::size_t& at) {
    const auto in = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    const bool hex = in(at + 2) == 'x';
    at += hex ? 3 : 2;
    unsigned long code = 0;
    for (unsigned char d = DigitValue(in(at)); d != kNoDigit; d = DigitValue(in(at))) {
        code = code * (hex ? 16 : 10) + d;
        ++at;
    }
    return code;
}

// The largest code a reference may name: the last of Unicode.
constexpr unsigned long kLastCodePoint = 0x10FFFF;

}  // namespace

XmlPieces::XmlPieces(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {
    if (m_text.starts_with("\xEF\xBB\xBF")) m_pos = 3;  // a UTF-8 byte-order mark
    m_to = m_text.size();
}

XmlPieces::XmlPieces(std::string_view text, std::size_t from, std::size_t to, std::size_t depth)
    : m_text(text.substr(0, text.find('\0'))), m_pos(from), m_depth(depth) {
    m_to = std::min(to, m_text.size());
    m_whole = m_to == m_text.size();
}

XmlPieces::Piece XmlPieces::Refuse() {
    m_over = true;
    m_last = Piece::Refused;
    return m_last;
}

XmlPieces::Piece XmlPieces::AtEnd() {
    // The text ends: at the top level that is its end, inside an element the parser refuses it.
    if (m_whole && m_depth > 0) return Refuse();
    m_over = true;
    m_last = Piece::End;
    return m_last;
}

XmlPieces::Piece XmlPieces::Next() {
    if (m_over) return m_last;
    m_nodes = 0;
    m_name = {};
    m_level = 0;
    m_selfClosed = false;
    m_docType = false;
    m_attrsFrom = m_attrsTo = 0;
    for (;;) {
        if (m_depth == 0) {
            while (m_pos < m_to && IsBlank(Here())) ++m_pos;
        }
        if (m_pos >= m_to) return AtEnd();
        if (Here() != '<') {
            if (m_depth == 0) return Refuse();  // "expected <": no text at the top level
            if (!Characters('<')) return Refuse();
            continue;
        }
        m_start = m_pos;
        if (m_depth > 0 && At(m_pos + 1) == '/') {
            m_pos += 2;
            while (IsNameChar(Here())) ++m_pos;
            SkipBlanks();
            if (Here() != '>') return Refuse();
            ++m_pos;
            --m_depth;
            return Piece::EndTag;
        }
        ++m_pos;
        return Markup();
    }
}

bool XmlPieces::PastClose(std::string_view close) {
    const std::size_t at = m_text.find(close, m_pos);
    if (at == std::string_view::npos) {
        m_pos = m_text.size();
        return false;
    }
    m_pos = at + close.size();
    return true;
}

XmlPieces::Piece XmlPieces::Markup() {
    m_nodes = 1;
    if (Here() == '?') {
        ++m_pos;
        const bool declaration = (Here() == 'x' || Here() == 'X') && (At(m_pos + 1) == 'm' || At(m_pos + 1) == 'M') &&
                                 (At(m_pos + 2) == 'l' || At(m_pos + 2) == 'L') && IsBlank(At(m_pos + 3));
        if (declaration) m_pos += 4;
        return PastClose("?>") ? Piece::Markup : Refuse();
    }
    if (Here() == '!') {
        if (At(m_pos + 1) == '-' && At(m_pos + 2) == '-') {
            m_pos += 3;
            return PastClose("-->") ? Piece::Markup : Refuse();
        }
        if (m_text.substr(m_pos + 1).starts_with("[CDATA[")) {
            m_pos += 8;
            return PastClose("]]>") ? Piece::Markup : Refuse();
        }
        if (m_text.substr(m_pos + 1).starts_with("DOCTYPE") && IsBlank(At(m_pos + 8))) {
            m_docType = true;
            m_pos += 9;
            return DocTypeBody() ? Piece::Markup : Refuse();
        }
        ++m_pos;  // any other "<!…" runs to its first '>', quotes or not
        return PastClose(">") ? Piece::Markup : Refuse();
    }
    return StartTag();
}

// A document type runs to a '>' outside brackets; brackets nest, and nothing else (quotes,
// comments) counts inside them.
bool XmlPieces::DocTypeBody() {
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

// The element is as deep as the elements open around it and one more, closed by its start tag or
// not: the parser's reading and the tree's copy recurse into each.
XmlPieces::Piece XmlPieces::StartTag() {
    const std::size_t name = m_pos;
    while (IsNameChar(Here())) ++m_pos;
    if (m_pos == name) return Refuse();  // "expected element name"
    m_name = m_text.substr(name, m_pos - name);
    m_level = m_depth + 1;
    SkipBlanks();
    m_attrsFrom = m_pos;
    while (IsAttributeNameChar(Here())) {
        ++m_nodes;
        while (IsAttributeNameChar(Here())) ++m_pos;
        SkipBlanks();
        if (Here() != '=') return Refuse();
        ++m_pos;
        SkipBlanks();
        const char quote = Here();
        if (quote != '"' && quote != '\'') return Refuse();
        ++m_pos;
        if (!Characters(quote) || Here() != quote) return Refuse();
        ++m_pos;
        SkipBlanks();
    }
    m_attrsTo = m_pos;
    if (Here() == '>') {
        ++m_pos;
        ++m_depth;
        return Piece::StartTag;
    }
    if (Here() != '/') return Refuse();  // "expected >"
    ++m_pos;
    if (Here() != '>') return Refuse();
    ++m_pos;
    m_selfClosed = true;
    return Piece::StartTag;
}

// Text or an attribute's value, up to `stop` or the text's end, with its references as the parser
// expands them: a numeric one must end in ';' and name a character of Unicode; any other '&'
// stands for itself. The text holds no NUL: it ends at the first.
bool XmlPieces::Characters(char stop) {
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    for (;;) {
        const char* p = begin + m_pos;
        while (p < end && *p != stop && *p != '&') ++p;  // values and texts are short: no memchr
        m_pos = static_cast<std::size_t>(p - begin);
        if (p == end || *p == stop) return true;
        if (At(m_pos + 1) != '#') {
            ++m_pos;  // the named references hold neither `stop` nor NUL: read as text
            continue;
        }
        if (NumericReference(m_text, m_pos) > kLastCodePoint || Here() != ';') return false;
        ++m_pos;
    }
}

std::string_view XmlAttributeValue(std::string_view raw, std::string& scratch) {
    if (raw.find('&') == std::string_view::npos) return raw;
    scratch.clear();
    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != '&') {
            scratch += raw[i++];
            continue;
        }
        const std::string_view rest = raw.substr(i + 1);
        if (rest.starts_with("amp;")) {
            scratch += '&';
            i += 5;
        } else if (rest.starts_with("apos;")) {
            scratch += '\'';
            i += 6;
        } else if (rest.starts_with("quot;")) {
            scratch += '"';
            i += 6;
        } else if (rest.starts_with("gt;")) {
            scratch += '>';
            i += 4;
        } else if (rest.starts_with("lt;")) {
            scratch += '<';
            i += 4;
        } else if (rest.starts_with("#")) {
            const unsigned long code = NumericReference(raw, i);  // at most kLastCodePoint in a text the parser reads
            if (code < 0x80) {
                scratch += static_cast<char>(code);
            } else if (code < 0x800) {
                scratch += static_cast<char>(0xC0 | (code >> 6));
                scratch += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                scratch += static_cast<char>(0xE0 | (code >> 12));
                scratch += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                scratch += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                scratch += static_cast<char>(0xF0 | (code >> 18));
                scratch += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                scratch += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                scratch += static_cast<char>(0x80 | (code & 0x3F));
            }
            if (i < raw.size() && raw[i] == ';') ++i;
        } else {
            scratch += raw[i++];
        }
    }
    return scratch;
}
