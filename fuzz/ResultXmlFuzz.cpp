// The document's "result01.xml" entry as the open reads it: the text reader, which takes the lists
// entry by entry straight from the text and the frame around them through the tree
// (analysis/ResultXml.h), held against the results tree's reader on the whole text, with the same
// limits.
//
// The text reader never throws. It reads what the tree's reader reads, and reads it the same:
// the results written again are the same text; but for a list holding more entries than its text
// holds of their shortest form, and a tag in a list with more attributes than any entry has, which
// no version writes and which the text reader alone refuses (the tree takes "<Arc/>" for a trial,
// and a tag of any number of attributes). What the text reader read, written and read again,
// gives the same text.
#include <cstddef>
#include <exception>
#include <sstream>
#include <string>

#include "analysis/CResultData.h"
#include "analysis/ResultXml.h"
#include "model/PersistKit.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Text.h"
#include "platform/XmlText.h"

namespace {

// Room for anything an input of the fuzzer's length can hold, in every part; a critical index
// from -1 up (as a polyline's results name theirs).
ResultXmlLimits Limits() {
    ResultXmlLimits l;
    l.trials = 1'000'000;
    l.boundaries = 1'000'000;
    l.anchors = 1'000'000;
    l.polygons = 1'000'000;
    l.polygonPoints = 1'000'000;
    l.frameNodes = 1'000'000;
    l.frameBytes = std::uint64_t{1} << 20;
    l.nodes = 1'000'000;
    l.bytes = std::uint64_t{1} << 20;
    l.leastCritical = -1;
    return l;
}

std::string Written(const CResultData& r) {
    std::ostringstream os;
    if (!WriteResultXml(os, r)) Finding("the results writer failed on a string stream");
    return os.str();
}

// The tree's road: the text through ReadXmlText with the same limits, then ReadWriteXml, and the
// critical index held to the trials read.
bool TreeReads(const std::string& text, CResultData& r) {
    boost::property_tree::ptree tree;
    if (!ReadXmlText(text, XmlTextLimits{Limits().nodes, kMaxXmlNesting}, tree).Ok()) return false;
    try {
        const int critical = XmlGetInt(tree, "Result.Info.MinFs", -2);
        r.ReadWriteXml(tree, true);
        return critical >= Limits().leastCritical && (critical < 0 || std::size_t(critical) < r.scanArcs.size());
    } catch (const boost::property_tree::ptree_error&) {
        return false;  // a list missing
    } catch (const XmlValueError&) {
        return false;  // a value that does not read
    } catch (const XmlRepeatedError&) {
        return false;  // a list or a value given twice
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CResultData viaText;
    const ResultXmlRead read = ReadResultXml(text, Limits(), viaText);
    CResultData viaTree;
    const bool tree = TreeReads(text, viaTree);
    if (read.ok && !tree) Finding("the text reader took what the tree's reader refuses");
    // The refusal of a list beyond its text says so: "…个，而其文本只有…字节，…"; that of a tag of
    // too many attributes "…个属性，计算结果中的元素至多有…".
    const bool beyondItsText = read.why.find(L"，而其文本") != std::wstring::npos ||
                               read.why.find(L"个属性，计算结果中的元素至多有") != std::wstring::npos;
    if (!read.ok && tree && !beyondItsText)
        Finding("the text reader refused what the tree's reader takes: " + Utf8FromWide(read.why));
    if (!read.ok) return 0;

    const std::string once = Written(viaText);
    if (once != Written(viaTree)) Finding("the text reader and the tree's reader read different results");
    CResultData again;
    if (!ReadResultXml(once, Limits(), again).ok) Finding("results written are refused on reading");
    if (Written(again) != once) Finding("results read back write other text");
    return 0;
}
