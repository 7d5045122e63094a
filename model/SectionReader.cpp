#include "model/SectionReader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <new>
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
// Throws XmlRepeatedError for an element or attribute given twice on the way.
std::optional<int> HeaderNumber(const ptree& tree, const char* path, int def, std::string& text) {
    const ptree* node = XmlOnlyChild(tree, path);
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
    case XmlValueFault::BelowMinimum:
    case XmlValueFault::TooLong: return SectionRefusal::OutOfRange;
    }
    return SectionRefusal::BadNumber;
}

bool IsDisplayState(int v) { return v == DISP_CALC || v == DISP_QUERY; }
bool IsCalculateState(int v) { return v == CALC_NONE || v == CALC_RUNNING || v == CALC_DONE; }

// A refusal for a place given more than once.
SectionReadResult RefuseRepeated(const std::string& place, std::size_t times) {
    SectionReadResult r = Refuse(SectionRefusal::Repeated, XmlRepeatedReason(place, times));
    r.place = place;
    r.times = times;
    return r;
}

// How the refusals name a section text whose bytes are counted.
constexpr char kSectionText[] = "the section text";

// Parses the text of `text`, from its read position, with a section's limits. The readers of
// files hand over the text in a string stream, to be read from its start: its text is taken out
// of it and parsed where it lies, which costs no copy. Any other stream is read no further than
// a little past kMaxSectionXmlBytes, enough to tell a text too large.
XmlTextRead ParseWithLimits(std::istream& text, ptree& tree) {
    const XmlTextLimits limits{kMaxSectionXmlNodes, kMaxXmlNesting, kMaxSectionXmlBytes};
    auto* buffer = dynamic_cast<std::stringbuf*>(text.rdbuf());
    const std::streampos at = buffer ? text.tellg() : std::streampos(-1);
    if (buffer && at == 0) {
        std::string whole = std::move(*buffer).str();
        return ReadXmlTextInPlace(whole, limits, tree);
    }
    if (buffer && at > 0 && static_cast<std::size_t>(at) <= buffer->view().size())
        return ReadXmlText(buffer->view().substr(static_cast<std::size_t>(at)), limits, tree);
    std::string copy;
    char chunk[64 * 1024];
    while (copy.size() <= kMaxSectionXmlBytes && text.read(chunk, sizeof chunk).gcount() > 0)
        copy.append(chunk, static_cast<std::size_t>(text.gcount()));
    XmlTextRead read = ReadXmlTextInPlace(copy, limits, tree);
    if (read.refusal == XmlTextRefusal::TooLarge) read.bytes = 0;  // read only a little past the bound
    return read;
}

// Parses `text` into `tree`; a refusal when the text checks or the parser refuse it, `read` then
// holding the checks' outcome.
SectionReadResult ParseSectionText(std::istream& text, ptree& tree, XmlTextRead& read) {
    try {
        read = ParseWithLimits(text, tree);
    } catch (const std::bad_alloc&) {
        read.refusal = XmlTextRefusal::OutOfMemory;
    } catch (const std::exception& e) {
        read.refusal = XmlTextRefusal::Failed;
        read.message = e.what();
    }
    switch (read.refusal) {
    case XmlTextRefusal::None:
        break;
    case XmlTextRefusal::TooLarge:
        return Refuse(SectionRefusal::TooLarge, SectionTooLargeReason(kSectionText, read.bytes));
    case XmlTextRefusal::OutOfMemory:
        return SectionOutOfMemory();
    case XmlTextRefusal::Repeated:
        return RefuseRepeated(read.place, read.times);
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
    return {};
}

// The header and the model's sections read from the parsed tree: ReadSectionTree without its
// guard against what the reading throws.
SectionReadResult ReadTree(ptree& tree, CMySlide& slide);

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
    try {
        return ReadTree(tree, slide);
    } catch (const XmlRepeatedError& e) {
        return RefuseRepeated(e.Place(), e.Times());
    } catch (const std::bad_alloc&) {
        return SectionOutOfMemory();
    } catch (const std::exception& e) {
        return Refuse(SectionRefusal::Damaged, std::string("damaged section: ") + e.what());
    }
}

namespace {

SectionReadResult ReadTree(ptree& tree, CMySlide& slide) {
    if (!XmlOnlyChild(tree, "Korvane"))
        return Refuse(SectionRefusal::NotASection, "not a Korvane section (no root element \"Korvane\")");

    std::string text;
    std::optional<unsigned> fileVer = kUnversionedSectionFile;
    if (const ptree* node = XmlOnlyChild(tree, kSectionFileVerPath)) {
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
    } catch (const XmlRepeatedError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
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
    MessageList notes;
    const int storedMethod = slide.m_setting.Method;
    if (std::wstring line = slide.m_setting.TakeOfferedMethods(); !line.empty()) {
        // Results that the stored main method left are not what the method now in force gives.
        if (slide.m_setting.Method != storedMethod && calculateState == CALC_DONE) {
            line += kMethodResultsNotTaken;
            displayState = DISP_CALC;
            calculateState = CALC_NONE;
        }
        notes.push_back(std::move(line));
    }
    slide.m_soil.ClampToDialogLimits(notes);
    slide.m_anchor.ClampToDialogLimits(notes);
    slide.m_surface.ClampToDialogLimits(notes);
    // A slip polyline whose vertices had to move is not the surface its results were calculated
    // on: they are not taken. Fitted points made anew from the stored vertices are that surface.
    if (bool moved = false; slide.StraightenStoredPolyline(notes, &moved) && moved &&
                            slide.m_setting.SurfaceType == SURFACE_POLYLINE && calculateState == CALC_DONE) {
        notes.back() += kMethodResultsNotTaken;
        displayState = DISP_CALC;
        calculateState = CALC_NONE;
    }
    slide.m_displayState = displayState;
    slide.m_result.Status = calculateState;
    // A load taken at its limit is placed anew, as after its dialog: the placed loads and their
    // arrows carry the values.
    if (slide.m_pntLoad.ClampToDialogLimits(notes)) slide.RebasePntLoads(notes);
    if (slide.m_distLoad.ClampToDialogLimits(notes)) slide.RebaseDistLoads(notes);
    if (!notes.empty()) slide.m_messages.Append(notes);

    SectionReadResult r;
    r.fileVer = *fileVer;
    return r;
}

// A refusal of the text checks, as the window words it.
std::wstring TextRefusalText(const XmlTextRead& t) {
    switch (t.refusal) {
    case XmlTextRefusal::TooLarge: return SectionTooLargeText(kSectionText, t.bytes);
    case XmlTextRefusal::TooManyNodes:
        return Format(L"文档过大：共%zu个XML节点，剖面最多%zu个", t.nodes, kMaxSectionXmlNodes);
    case XmlTextRefusal::OutOfMemory: return kSectionOutOfMemoryText;
    case XmlTextRefusal::DocType: return Format(L"文档含文档类型声明（<!DOCTYPE，第%lu行），不予读取", t.line);
    case XmlTextRefusal::TooDeep: return Format(L"文档不是有效的XML：元素嵌套超过%d层", t.nesting);
    case XmlTextRefusal::NotXml: return Format(L"文档不是有效的XML（第%lu行）", t.line);
    case XmlTextRefusal::None:  // not refused by the checks: nothing more to say
    case XmlTextRefusal::Repeated:  // worded with the section's other repeats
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
    case SectionRefusal::Repeated: return L"文档中的" + XmlRepeatedText(r.place, r.times);
    }
    return {};
}

SectionReadResult SectionOutOfMemory() {
    SectionReadResult r = Refuse(SectionRefusal::TooLarge, "the section is too large to read: out of memory");
    r.text.refusal = XmlTextRefusal::OutOfMemory;
    return r;
}

std::string SectionTooLargeReason(const std::string& what, std::uint64_t bytes) {
    const std::string size = bytes > 0 ? std::to_string(bytes) + " bytes, " : "";
    return what + " is too large: " + size + "more than a section may hold (" + std::to_string(kMaxSectionXmlBytes) +
           " bytes, 64 MiB)";
}

std::wstring SectionTooLargeText(const std::string& what, std::uint64_t bytes) {
    const std::wstring size = bytes > 0 ? L"共" + std::to_wstring(bytes) + L"字节，" : L"";
    return L"文档过大：" + WideFromUtf8(what) + size + L"剖面最多" + std::to_wstring(kMaxSectionXmlBytes) +
           L"字节（64 MiB）";
}
