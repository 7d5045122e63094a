#include "model/SectionReader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/Text.h"
#include "platform/XmlText.h"

namespace {

// A refusal; its reason on one line whatever went into it.
SectionReadResult Refuse(SectionRefusal why, std::string reason) {
    for (char& c : reason)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    SectionReadResult r;
    r.refusal = why;
    r.reason = std::move(reason);
    return r;
}

// A header number: `def` when the attribute is missing, nothing when its text is no number of
// the type (then `text` holds it).
template <class T>
std::optional<T> HeaderNumber(const ptree& tree, const char* path, T def, std::string& text) {
    const auto node = tree.get_child_optional(path);
    if (!node) return def;
    text = node->data();
    if (auto v = node->get_value_optional<T>()) return *v;
    return std::nullopt;
}

// The version: a whole number of digits (blanks around it allowed, as the tree's own number
// reading allows them), no sign; nothing for anything else. One too large for an unsigned is
// the largest, a newer version all the same.
std::optional<unsigned> VersionNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    std::uint64_t v = 0;
    for (size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = std::min<std::uint64_t>(v * 10 + static_cast<std::uint64_t>(text[i] - '0'),
                                    std::numeric_limits<unsigned>::max());
    }
    return static_cast<unsigned>(v);
}

// A value of the file quoted in a reason: on one line and short whatever the file holds
// (control characters become '?'; past kQuotedBytes the text is cut at a character's start).
std::string Quoted(const std::string& text) {
    constexpr size_t kQuotedBytes = 40;
    size_t end = text.size();
    if (end > kQuotedBytes) {
        end = kQuotedBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // UTF-8 continuation
    }
    std::string out = "\"";
    for (size_t i = 0; i < end; ++i) out += static_cast<unsigned char>(text[i]) < 0x20 ? '?' : text[i];
    out += end < text.size() ? "...\"" : "\"";
    return out;
}

bool IsDisplayState(int v) { return v == DISP_CALC || v == DISP_QUERY; }
bool IsCalculateState(int v) { return v == CALC_NONE || v == CALC_RUNNING || v == CALC_DONE; }

}  // namespace

SectionReadResult ReadSectionXml(std::istream& text, CMySlide& slide) {
    ptree tree;
    XmlTextRead read;
    try {
        // The text is looked at in place when it is in memory already (the readers of files
        // hand over a string stream): a copy of a 256 MiB text is 256 MiB more to read it.
        std::string copy;
        std::string_view whole;
        const auto* buffer = dynamic_cast<const std::stringbuf*>(text.rdbuf());
        const std::streampos at = buffer ? text.tellg() : std::streampos(-1);
        if (buffer && at >= 0 && static_cast<std::size_t>(at) <= buffer->view().size()) {
            whole = buffer->view().substr(static_cast<std::size_t>(at));
        } else {
            copy.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
            whole = copy;
        }
        read = ReadXmlText(whole, {kMaxSectionXmlNodes, kMaxXmlNesting}, tree);
    } catch (const std::exception& e) {
        return Refuse(SectionRefusal::NotXml, std::string("the section cannot be read: ") + e.what());
    }
    switch (read.refusal) {
    case XmlTextRefusal::None:
        break;
    case XmlTextRefusal::DocType:
        return Refuse(SectionRefusal::NotXml, "the section holds a document type declaration (<!DOCTYPE, line " +
                                                  std::to_string(read.line) + "), which no section has");
    case XmlTextRefusal::TooManyNodes:
        return Refuse(SectionRefusal::TooLarge, "too many XML nodes for a section: " + std::to_string(read.nodes) +
                                                    " elements and attributes, more than " +
                                                    std::to_string(kMaxSectionXmlNodes));
    case XmlTextRefusal::TooDeep:
        return Refuse(SectionRefusal::NotXml, "the section is not XML: its elements nest deeper than " +
                                                  std::to_string(read.nesting) + " levels");
    case XmlTextRefusal::NotXml:
        return Refuse(SectionRefusal::NotXml,
                      "the section is not XML: " + read.message + " (line " + std::to_string(read.line) + ")");
    case XmlTextRefusal::Failed:
        return Refuse(SectionRefusal::NotXml, "the section cannot be read: " + read.message);
    }
    return ReadSectionTree(tree, slide);
}

SectionReadResult ReadSectionTree(ptree& tree, CMySlide& slide) {
    if (!tree.get_child_optional("Korvane"))
        return Refuse(SectionRefusal::NotASection, "not a Korvane section (no root element \"Korvane\")");

    std::string text;
    std::optional<unsigned> fileVer = kUnversionedSectionFile;
    if (const auto node = tree.get_child_optional(kSectionFileVerPath)) {
        text = node->data();
        fileVer = VersionNumber(text);
    }
    if (!fileVer) return Refuse(SectionRefusal::BadHeader, "the version " + Quoted(text) + " is not a number");
    if (*fileVer > kSectionFileVersion) {
        SectionReadResult r = Refuse(SectionRefusal::NewerVersion, kNewerVersionText);
        r.fileVer = *fileVer;
        return r;
    }
    const std::optional<int> display = HeaderNumber<int>(tree, kSectionDisplayStatusPath, DISP_CALC, text);
    if (!display) return Refuse(SectionRefusal::BadHeader, "the display state " + Quoted(text) + " is not a number");
    const std::optional<int> calculate = HeaderNumber<int>(tree, kSectionCalculateStatusPath, CALC_NONE, text);
    if (!calculate)
        return Refuse(SectionRefusal::BadHeader, "the calculation state " + Quoted(text) + " is not a number");

    try {
        slide.ReadWriteXml(tree, true);  // missing values take their defaults; missing lists throw
    } catch (const XmlCodeError& e) {
        return Refuse(SectionRefusal::BadCode, e.what());
    } catch (const std::exception& e) {
        return Refuse(SectionRefusal::Damaged, std::string("damaged section: ") + e.what());
    }

    int displayState = IsDisplayState(*display) ? *display : DISP_CALC;
    int calculateState = IsCalculateState(*calculate) && *calculate != CALC_RUNNING ? *calculate : CALC_NONE;
    if (*fileVer < kSectionFileVersion) {
        slide.m_messages.Append(
            Format(kLowVersionLine, static_cast<int>(*fileVer / 10), static_cast<int>(*fileVer % 10)));
        displayState = DISP_CALC;
        calculateState = CALC_NONE;
    }
    slide.m_displayState = displayState;
    slide.m_result.Status = calculateState;
    MessageList notes;
    if (slide.m_surface.ClampToDialogLimits(notes)) slide.m_messages.Append(notes);

    SectionReadResult r;
    r.fileVer = *fileVer;
    return r;
}
