#include "platform/XmlNesting.h"

#include <cstddef>

namespace {

bool StartsWith(std::string_view t, std::size_t at, std::string_view prefix) {
    return t.compare(at, prefix.size(), prefix) == 0;
}

// Position just past the first `close` at or after `from`; npos when there is none.
std::size_t Past(std::string_view t, std::size_t from, std::string_view close) {
    const std::size_t at = t.find(close, from);
    return at == std::string_view::npos ? at : at + close.size();
}

// Position just past the '>' ending the start tag that begins at `from`, quotes respected; npos
// when the text ends first. `selfClosing` tells whether the tag ends with "/>"; `attributes`
// (when given) is incremented by the tag's '=' signs outside quotes.
std::size_t PastStartTag(std::string_view t, std::size_t from, bool& selfClosing, std::size_t* attributes = nullptr) {
    char quote = 0;
    for (std::size_t i = from; i < t.size(); ++i) {
        const char c = t[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            if (attributes) ++*attributes;
        } else if (c == '>') {
            selfClosing = i > from && t[i - 1] == '/';
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Markup that holds no element: "<?…?>", "<!--…-->", "<![CDATA[…]]>", "<!…>". Returns the position
// past it, `at` itself when no such markup starts there, npos when it runs to the end.
std::size_t PastNonElement(std::string_view t, std::size_t at) {
    if (StartsWith(t, at, "<?")) return Past(t, at + 2, "?>");
    if (StartsWith(t, at, "<!--")) return Past(t, at + 4, "-->");
    if (StartsWith(t, at, "<![CDATA[")) return Past(t, at + 9, "]]>");
    if (StartsWith(t, at, "<!")) return Past(t, at + 2, ">");
    return at;
}

}  // namespace

bool XmlNestsDeeperThan(std::string_view t, int levels) {
    int depth = 0;
    std::size_t i = 0;
    while ((i = t.find('<', i)) != std::string_view::npos) {
        if (const std::size_t past = PastNonElement(t, i); past != i) {
            i = past;
        } else if (StartsWith(t, i, "</")) {
            --depth;
            i = Past(t, i, ">");
        } else {
            bool selfClosing = false;
            i = PastStartTag(t, i + 1, selfClosing);
            if (!selfClosing && ++depth > levels) return true;
        }
        if (i == std::string_view::npos) break;
    }
    return false;
}

std::size_t XmlNodeCount(std::string_view t) {
    std::size_t nodes = 0;
    std::size_t i = 0;
    while ((i = t.find('<', i)) != std::string_view::npos) {
        if (const std::size_t past = PastNonElement(t, i); past != i) {
            ++nodes;
            i = past;
        } else if (StartsWith(t, i, "</")) {
            i = Past(t, i, ">");
        } else {
            ++nodes;
            bool selfClosing = false;
            i = PastStartTag(t, i + 1, selfClosing, &nodes);
        }
        if (i == std::string_view::npos) break;
    }
    return nodes;
}
