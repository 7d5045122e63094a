// The model trees a section reader must refuse, with the one line that says why. The desktop
// program's open and the command-line runner read sections through the same reader, and both
// run this one table: the open shows "打开文档失败。" with the path and the reason (a newer
// version: its own message alone), the runner prints "path: reason".
#pragma once

#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "model/PersistKit.h"
#include "model/SectionReader.h"
#include "platform/Text.h"

namespace section_refusals {

struct Case {
    std::string name;
    std::string text;        // the "data.xml" text
    SectionRefusal refusal;
    std::string reason;      // the reason, or its beginning when `whole` is false
    bool whole;
};

// The text of a new section as the program saves it, with the header `fileVer`, optionally
// after `change` (a change to the section before it is written).
template <class Change>
std::string SectionText(const std::string& fileVer, Change change) {
    CMySlide s;
    change(s);
    ptree tree;
    tree.put("Korvane.<xmlattr>.fileVer", fileVer);
    tree.put("Korvane.Status.<xmlattr>.displayStatus", DISP_CALC);
    tree.put("Korvane.Status.<xmlattr>.calculateStatus", CALC_NONE);
    s.ReadWriteXml(tree, false);
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}
inline std::string SectionText(const std::string& fileVer) {
    return SectionText(fileVer, [](CMySlide&) {});
}

inline std::string Repeated(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A saved section with the stored text of one code replaced: `from` is the code's whole element
// or attribute as the program writes it, and must stand in the text once.
inline std::string WithCode(const std::string& from, const std::string& to) {
    std::string text = SectionText("33");
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return "fixture does not match: " + from;
    return text.replace(at, from.size(), to);
}

// A new section as the program saves it, its soil list holding `soils` (elements as the file
// gives them), or without a soil list at all when `soils` is null.
inline std::string SectionWithSoilList(const char* soils) {
    std::string text = SectionText("33", [](CMySlide& s) { s.m_soil.SoilList.clear(); });
    const std::string empty = "<SoilList num=\"0\"/>";
    const size_t at = text.find(empty);
    if (at == std::string::npos) return "fixture does not match: " + empty;
    return text.replace(at, empty.size(), soils ? std::string("<SoilList>") + soils + "</SoilList>" : "");
}

inline std::vector<Case> Cases() {
    const std::string badCoordinate = Utf8FromWide(std::wstring(kBadCoordinateLine).substr(2));
    std::vector<Case> cases = {
        {"not XML", "slope section, 2 soils", SectionRefusal::NotXml, "the section is not XML: ", false},
        {"XML cut short", SectionText("33").substr(0, 200), SectionRefusal::NotXml, "the section is not XML: ",
         false},
        // The parser would recurse 100,000 times and overflow the stack.
        {"elements nested 100,000 deep",
         "<?xml version=\"1.0\"?><Korvane fileVer=\"33\">" + Repeated("<a>", 100000) + Repeated("</a>", 100000) +
             "</Korvane>",
         SectionRefusal::NotXml, "the section is not XML: its elements nest deeper than 64 levels", true},
        // The program never writes a document type, and the parser's reading of one (to the ']'
        // closing its '[') once hid markup from the checks before it.
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE Korvane>\n" + SectionText("33").substr(SectionText("33").find("<Korvane")),
         SectionRefusal::NotXml,
         "the section holds a document type declaration (<!DOCTYPE, line 2), which no section has", true},
        // Small as text (4 MB), but a tree of a million nodes and one more.
        {"more nodes than any section holds",
         "<Korvane fileVer=\"33\">" + Repeated("<J/>", static_cast<int>(kMaxSectionXmlNodes) - 1) + "</Korvane>",
         SectionRefusal::TooLarge,
         "too many XML nodes for a section: 1000001 elements and attributes, more than 1000000", true},
        {"another root element", "<?xml version=\"1.0\"?><Slope fileVer=\"33\"/>", SectionRefusal::NotASection,
         "not a Korvane section (no root element \"Korvane\")", true},
        {"a version that is no number", SectionText("3.3"), SectionRefusal::BadHeader,
         "the version \"3.3\" is not a number", true},
        {"a negative version", SectionText("-1"), SectionRefusal::BadHeader, "the version \"-1\" is not a number",
         true},
        {"a version over two lines, long", SectionText("3\n" + std::string(60, '3')), SectionRefusal::BadHeader,
         "the version \"3?" + std::string(38, '3') + "...\" is not a number", true},
        {"a newer version", SectionText("34"), SectionRefusal::NewerVersion, "错误！较高版本文件", true},
        {"a display state that is no number", "<Korvane fileVer=\"33\"><Status displayStatus=\"query\"/></Korvane>",
         SectionRefusal::BadHeader, "the display state \"query\" is not a number", true},
        {"a calculation state that is no number",
         "<Korvane fileVer=\"33\"><Status displayStatus=\"2001\" calculateStatus=\"\"/></Korvane>",
         SectionRefusal::BadHeader, "the calculation state \"\" is not a number", true},
        {"a header without the model", "<Korvane fileVer=\"33\"><Status/></Korvane>", SectionRefusal::Damaged,
         "damaged section: No such node", false},
        {"a coordinate out of range", SectionText("33", [](CMySlide& s) {
             s.m_ground.OriginPoints = {CPntStr(0, 0), CPntStr(1e300, 0)};
         }),
         SectionRefusal::Damaged, "damaged section: " + badCoordinate, true},
    };
    // Codes outside their sets: each names its field and the stored value. A value just past the
    // last code, one below the first, and one between codes where the set has gaps.
    struct Code {
        const char* name;
        const char* from;
        const char* to;
        const char* reason;
    };
    const Code codes[] = {
        {"sliding direction 2", "<Direction>0</Direction>", "<Direction>2</Direction>",
         "the sliding direction \"2\" is not one of 0, 1"},
        {"sliding direction -1", "<Direction>0</Direction>", "<Direction>-1</Direction>",
         "the sliding direction \"-1\" is not one of 0, 1"},
        {"stress method 2", "<AnalysisMethod>0</AnalysisMethod>", "<AnalysisMethod>2</AnalysisMethod>",
         "the stress method \"2\" is not one of 0, 1"},
        {"slip-surface type 2", "<SurfaceType>0</SurfaceType>", "<SurfaceType>2</SurfaceType>",
         "the slip-surface type \"2\" is not one of 0, 1"},
        {"search mode 4", "<GetSurface>0</GetSurface>", "<GetSurface>4</GetSurface>",
         "the search mode \"4\" is not one of 0, 1, 2, 3"},
        {"purpose 2", "<Purpose>0</Purpose>", "<Purpose>2</Purpose>",
         "the calculation purpose \"2\" is not one of 0, 1"},
        {"given-circle state 3", "<Circledata data=\"0\"", "<Circledata data=\"3\"",
         "the given-circle state \"3\" is not one of 0, 1, 2"},
        {"seismic intensity 12", "seismic=\"0\"", "seismic=\"12\"",
         "the seismic intensity \"12\" is not one of 0, 10, 15, 20, 25, 30"},
    };
    for (const Code& c : codes)
        cases.push_back({c.name, WithCode(c.from, c.to), SectionRefusal::BadCode, c.reason, true});
    return cases;
}

}  // namespace section_refusals
