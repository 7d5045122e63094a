#include "model/SectionReader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <boost/property_tree/exceptions.hpp>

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

// A header state: `def` when the attribute is missing, nothing when its text is no whole number
// by the rule every whole number of the document follows (ParseInt; then `text` holds it).
std::optional<int> HeaderNumber(const ptree& tree, const char* path, int def, std::string& text) {
    const auto node = tree.get_child_optional(path);
    if (!node) return def;
    text = node->data();
    int v = 0;
    if (ParseInt(text, v)) return v;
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

// A header value that is no number: `field` and `name` as the runner and the window name it.
SectionReadResult RefuseHeader(const char* field, const wchar_t* name, const std::string& text) {
    SectionReadResult r = Refuse(SectionRefusal::BadHeader, std::string("the ") + field + " " + XmlQuoted(text) +
                                                                " is not a number");
    r.value.field = field;
    r.value.name = name;
    r.value.text = text;
    return r;
}

// The refusal of a value the model's reading refused.
SectionRefusal ValueRefusal(XmlValueFault fault) {
    switch (fault) {
    case XmlValueFault::NotAWholeNumber:
    case XmlValueFault::NotANumber:
    case XmlValueFault::BeyondDouble:
    case XmlValueFault::NotABool: return SectionRefusal::BadNumber;
    case XmlValueFault::NotInSet: return SectionRefusal::BadCode;
    case XmlValueFault::OutOfRange:
    case XmlValueFault::BelowMinimum: return SectionRefusal::OutOfRange;
    }
    return SectionRefusal::BadNumber;
}

bool IsDisplayState(int v) { return v == DISP_CALC || v == DISP_QUERY; }
bool IsCalculateState(int v) { return v == CALC_NONE || v == CALC_RUNNING || v == CALC_DONE; }

// Parses `text` into `tree`; a refusal when the text checks or the parser refuse it, `read` then
// holding the checks' outcome.
SectionReadResult ParseSectionText(std::istream& text, ptree& tree, XmlTextRead& read) {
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
        read.refusal = XmlTextRefusal::Failed;
        read.message = e.what();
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
    case XmlTextRefusal::TooLarge:
        return Refuse(SectionRefusal::TooLarge,
                      "the section is too large: " + std::to_string(read.bytes) + " bytes of XML");
    case XmlTextRefusal::OutOfMemory:
        return Refuse(SectionRefusal::TooLarge, "the section is too large to read: out of memory");
    case XmlTextRefusal::Failed:
        return Refuse(SectionRefusal::NotXml, "the section cannot be read: " + read.message);
    case XmlTextRefusal::Repeated:
        return Refuse(SectionRefusal::NotXml, XmlRepeatedReason(read.place, read.times));
    }
    return {};
}

}  // namespace

SectionReadResult ReadSectionXml(std::istream& text, CMySlide& slide) {
    ptree tree;
    XmlTextRead read;
    SectionReadResult parsed = ParseSectionText(text, tree, read);
    if (parsed.Ok()) return ReadSectionTree(tree, slide);
    parsed.text = read;
    return parsed;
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
    if (!fileVer) return RefuseHeader("version", L"版本号", text);
    if (*fileVer > kSectionFileVersion) {
        SectionReadResult r = Refuse(SectionRefusal::NewerVersion, kNewerVersionText);
        r.fileVer = *fileVer;
        return r;
    }
    const std::optional<int> display = HeaderNumber(tree, kSectionDisplayStatusPath, DISP_CALC, text);
    if (!display) return RefuseHeader("display state", L"显示状态", text);
    const std::optional<int> calculate = HeaderNumber(tree, kSectionCalculateStatusPath, CALC_NONE, text);
    if (!calculate) return RefuseHeader("calculation state", L"计算状态", text);

    try {
        slide.ReadWriteXml(tree, true);  // missing values take their defaults; missing lists throw
    } catch (const XmlValueError& e) {
        SectionReadResult r = Refuse(ValueRefusal(e.Value().fault), e.what());
        r.value = e.Value();
        return r;
    } catch (const boost::property_tree::ptree_bad_path& e) {
        SectionReadResult r = Refuse(SectionRefusal::Damaged, std::string("damaged section: ") + e.what());
        r.damage = SectionDamage::MissingElement;
        r.place = XmlPlace(e.path<ptree::path_type>().dump());
        return r;
    } catch (const boost::property_tree::ptree_bad_data& e) {  // the coordinate check's refusal
        SectionReadResult r = Refuse(SectionRefusal::Damaged, std::string("damaged section: ") + e.what());
        r.damage = SectionDamage::BadCoordinate;
        return r;
    } catch (const RegionOutlineError& e) {
        SectionReadResult r = Refuse(SectionRefusal::Damaged, std::string("damaged section: ") + e.what());
        r.damage = SectionDamage::RegionOutline;
        r.outline = e.Fault();
        return r;
    } catch (const std::out_of_range& e) {  // a soil region's point id
        SectionReadResult r = Refuse(SectionRefusal::Damaged, std::string("damaged section: ") + e.what());
        r.damage = SectionDamage::UnknownPoint;
        return r;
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
    slide.m_soil.ClampToDialogLimits(notes);
    slide.m_anchor.ClampToDialogLimits(notes);
    slide.m_surface.ClampToDialogLimits(notes);
    // A load taken at its limit is placed anew, as after its dialog: the placed loads and their
    // arrows carry the values.
    if (slide.m_pntLoad.ClampToDialogLimits(notes)) slide.RebasePntLoads(notes);
    if (slide.m_distLoad.ClampToDialogLimits(notes)) slide.RebaseDistLoads(notes);
    if (!notes.empty()) slide.m_messages.Append(notes);

    SectionReadResult r;
    r.fileVer = *fileVer;
    return r;
}

namespace {

// A refusal of the text checks, as the window words it.
std::wstring TextRefusalText(const XmlTextRead& t) {
    switch (t.refusal) {
    case XmlTextRefusal::TooManyNodes:
        return Format(L"文档过大：共%zu个XML节点，剖面最多%zu个", t.nodes, kMaxSectionXmlNodes);
    case XmlTextRefusal::DocType: return Format(L"文档含文档类型声明（<!DOCTYPE，第%lu行），不予读取", t.line);
    case XmlTextRefusal::TooDeep: return Format(L"文档不是有效的XML：元素嵌套超过%d层", t.nesting);
    case XmlTextRefusal::NotXml: return Format(L"文档不是有效的XML（第%lu行）", t.line);
    case XmlTextRefusal::TooLarge: return Format(L"文档过大：XML共%zu字节", t.bytes);
    case XmlTextRefusal::OutOfMemory: return L"文档过大：内存不足，无法读取";
    case XmlTextRefusal::Repeated: return L"文档中的" + XmlRepeatedText(t.place, t.times);
    case XmlTextRefusal::None:  // not refused by the checks: nothing more to say
    case XmlTextRefusal::Failed: return L"文档无法读取";
    }
    return L"文档无法读取";
}

std::wstring DamageText(const SectionReadResult& r) {
    switch (r.damage) {
    case SectionDamage::MissingElement: return L"文档已损坏：缺少" + WideFromUtf8(r.place);
    case SectionDamage::BadCoordinate: return L"文档已损坏：坐标无效（不是有限数或绝对值超过1e9）";
    case SectionDamage::UnknownPoint: return L"文档已损坏：地层分区引用了不存在的点";
    case SectionDamage::RegionOutline: return L"文档已损坏：" + RegionOutlineText(r.outline);
    case SectionDamage::Other: return L"文档已损坏，无法读取";
    }
    return L"文档已损坏，无法读取";
}

}  // namespace

std::wstring SectionRefusalText(const SectionReadResult& r) {
    switch (r.refusal) {
    case SectionRefusal::None: return {};
    case SectionRefusal::TooLarge:
    case SectionRefusal::NotXml: return TextRefusalText(r.text);
    case SectionRefusal::NotASection: return L"不是Korvane剖面文档（没有根元素\"Korvane\"）";
    case SectionRefusal::BadHeader:
        return L"文档头中的" + r.value.name + WideFromUtf8(XmlQuoted(r.value.text)) + L"无效";
    case SectionRefusal::NewerVersion: return WideFromUtf8(kNewerVersionText);
    case SectionRefusal::Damaged: return DamageText(r);
    case SectionRefusal::BadCode:
    case SectionRefusal::BadNumber:
    case SectionRefusal::OutOfRange: return XmlRefusedValueText(r.value);
    }
    return {};
}
