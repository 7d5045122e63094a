// The model trees a section reader must refuse, with the one line that says why. The desktop
// program's open and the command-line runner read sections through the same reader, and both
// run this one table: the runner prints "path: reason" in English, the open shows "打开文档失败。"
// with the path and the same refusal worded in Chinese (a newer version: its own message alone).
#pragma once

#include <boost/property_tree/xml_parser.hpp>
#include <cmath>
#include <iterator>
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
    std::string window;      // the window's wording (UTF-8), or its beginning when `whole` is false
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

// `text` with `from`, which must stand in it once, replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return "fixture does not match: " + from;
    return text.replace(at, from.size(), to);
}

// A saved section with the stored text of one value replaced: `from` is the value's whole element
// or attribute as the program writes it, and must stand in the text once.
inline std::string WithCode(const std::string& from, const std::string& to) {
    return Replaced(SectionText("33"), from, to);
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
        {"not XML", "slope section, 2 soils", SectionRefusal::NotXml, "the section is not XML: ", false,
         "文档不是有效的XML（第1行）"},
        {"XML cut short", SectionText("33").substr(0, 200), SectionRefusal::NotXml, "the section is not XML: ",
         false, "文档不是有效的XML（第"},
        // The parser would recurse 100,000 times and overflow the stack.
        {"elements nested 100,000 deep",
         "<?xml version=\"1.0\"?><Korvane fileVer=\"33\">" + Repeated("<a>", 100000) + Repeated("</a>", 100000) +
             "</Korvane>",
         SectionRefusal::NotXml, "the section is not XML: its elements nest deeper than 64 levels", true,
         "文档不是有效的XML：元素嵌套超过64层"},
        // The program never writes a document type, and the parser's reading of one (to the ']'
        // closing its '[') once hid markup from the checks before it.
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE Korvane>\n" + SectionText("33").substr(SectionText("33").find("<Korvane")),
         SectionRefusal::NotXml,
         "the section holds a document type declaration (<!DOCTYPE, line 2), which no section has", true,
         "文档含文档类型声明（<!DOCTYPE，第2行），不予读取"},
        // Small as text (4 MB), but a tree of a million nodes and one more.
        {"more nodes than any section holds",
         "<Korvane fileVer=\"33\">" + Repeated("<J/>", static_cast<int>(kMaxSectionXmlNodes) - 1) + "</Korvane>",
         SectionRefusal::TooLarge,
         "too many XML nodes for a section: 1000001 elements and attributes, more than 1000000", true,
         "文档过大：共1000001个XML节点，剖面最多1000000个"},
        {"another root element", "<?xml version=\"1.0\"?><Slope fileVer=\"33\"/>", SectionRefusal::NotASection,
         "not a Korvane section (no root element \"Korvane\")", true, "不是Korvane剖面文档（没有根元素\"Korvane\"）"},
        {"a version that is no number", SectionText("3.3"), SectionRefusal::BadHeader,
         "the version \"3.3\" is not a number", true, "文档头中的版本号\"3.3\"无效"},
        {"a negative version", SectionText("-1"), SectionRefusal::BadHeader, "the version \"-1\" is not a number",
         true, "文档头中的版本号\"-1\"无效"},
        {"a version over two lines, long", SectionText("3\n" + std::string(60, '3')), SectionRefusal::BadHeader,
         "the version \"3?" + std::string(38, '3') + "...\" is not a number", true,
         "文档头中的版本号\"3?" + std::string(38, '3') + "...\"无效"},
        {"a newer version", SectionText("34"), SectionRefusal::NewerVersion, "错误！较高版本文件", true,
         "错误！较高版本文件"},
        {"a display state that is no number", "<Korvane fileVer=\"33\"><Status displayStatus=\"query\"/></Korvane>",
         SectionRefusal::BadHeader, "the display state \"query\" is not a number", true,
         "文档头中的显示状态\"query\"无效"},
        {"a calculation state that is no number",
         "<Korvane fileVer=\"33\"><Status displayStatus=\"2001\" calculateStatus=\"\"/></Korvane>",
         SectionRefusal::BadHeader, "the calculation state \"\" is not a number", true, "文档头中的计算状态\"\"无效"},
        {"a header without the model", "<Korvane fileVer=\"33\"><Status/></Korvane>", SectionRefusal::Damaged,
         "damaged section: No such node", false, "文档已损坏：缺少Korvane/SoilList"},
        {"a coordinate out of range", SectionText("33", [](CMySlide& s) {
             s.m_ground.OriginPoints = {CPntStr(0, 0), CPntStr(1e300, 0)};
         }),
         SectionRefusal::Damaged, "damaged section: " + badCoordinate, true,
         "文档已损坏：坐标无效（不是有限数或绝对值超过1e9）"},
    };
    // Codes outside their sets: each names its field and the stored value. A value just past the
    // last code, one below the first, and one between codes where the set has gaps.
    struct Code {
        const char* name;
        const char* from;
        const char* to;
        const char* reason;
        const char* window;
    };
    const Code codes[] = {
        {"sliding direction 2", "<Direction>0</Direction>", "<Direction>2</Direction>",
         "the sliding direction \"2\" is not one of 0, 1", "文档中的滑动方向为\"2\"，应为0, 1之一"},
        {"sliding direction -1", "<Direction>0</Direction>", "<Direction>-1</Direction>",
         "the sliding direction \"-1\" is not one of 0, 1", "文档中的滑动方向为\"-1\"，应为0, 1之一"},
        {"stress method 2", "<AnalysisMethod>0</AnalysisMethod>", "<AnalysisMethod>2</AnalysisMethod>",
         "the stress method \"2\" is not one of 0, 1", "文档中的应力分析方法为\"2\"，应为0, 1之一"},
        {"slip-surface type 2", "<SurfaceType>0</SurfaceType>", "<SurfaceType>2</SurfaceType>",
         "the slip-surface type \"2\" is not one of 0, 1", "文档中的滑面类型为\"2\"，应为0, 1之一"},
        {"search mode 4", "<GetSurface>0</GetSurface>", "<GetSurface>4</GetSurface>",
         "the search mode \"4\" is not one of 0, 1, 2, 3", "文档中的指定圆弧滑面的方法为\"4\"，应为0, 1, 2, 3之一"},
        {"purpose 2", "<Purpose>0</Purpose>", "<Purpose>2</Purpose>",
         "the calculation purpose \"2\" is not one of 0, 1", "文档中的计算目标为\"2\"，应为0, 1之一"},
        {"given-circle state 3", "<Circledata data=\"0\"", "<Circledata data=\"3\"",
         "the given-circle state \"3\" is not one of 0, 1, 2", "文档中的指定圆弧数据为\"3\"，应为0, 1, 2之一"},
        {"seismic intensity 12", "seismic=\"0\"", "seismic=\"12\"",
         "the seismic intensity \"12\" is not one of 0, 10, 15, 20, 25, 30",
         "文档中的地震烈度为\"12\"，应为0, 10, 15, 20, 25, 30之一"},
    };
    for (const Code& c : codes)
        cases.push_back({c.name, WithCode(c.from, c.to), SectionRefusal::BadCode, c.reason, true, c.window});

    // Values present but no number of their type, named by their set or range where they have
    // one, else by their place (inside a list: the entry's number among its like), the text
    // quoted as found. A missing value takes its default; these are refused.
    const std::string ground = SectionText("33", [](CMySlide& s) {
        s.m_ground.OriginPoints = {CPntStr(0, 0), CPntStr(12, 5)};
    });
    const Case numbers[] = {
        {"seismic intensity 10.0", WithCode("seismic=\"0\"", "seismic=\"10.0\""), SectionRefusal::BadNumber,
         "the seismic intensity \"10.0\" is not a whole number", true, "文档中的地震烈度为\"10.0\"，不是整数"},
        {"slice count abc", WithCode("<SliceNum>30</SliceNum>", "<SliceNum>abc</SliceNum>"),
         SectionRefusal::BadNumber, "the slice count \"abc\" is not a whole number", true,
         "文档中的圆弧条分块数为\"abc\"，不是整数"},
        {"check methods 1e0", WithCode("<CMethodCheck>106</CMethodCheck>", "<CMethodCheck>1e0</CMethodCheck>"),
         SectionRefusal::BadNumber, "the value at Korvane/Setting/CMethodCheck \"1e0\" is not a whole number", true,
         "文档中的Korvane/Setting/CMethodCheck为\"1e0\"，不是整数"},
        {"a switch yes", WithCode("<SetZero>true</SetZero>", "<SetZero>yes</SetZero>"), SectionRefusal::BadNumber,
         "the value at Korvane/Setting/SetZero \"yes\" is not 1, 0, true or false", true,
         "文档中的Korvane/Setting/SetZero为\"yes\"，不是1、0、true或false"},
        {"a point's x abc", Replaced(ground, "x=\"12.000000\"", "x=\"abc\""), SectionRefusal::BadNumber,
         "the value at Korvane/Ground/OriginPoints/Point[2]/@x \"abc\" is not a finite number", true,
         "文档中的Korvane/Ground/OriginPoints/Point[2]/@x为\"abc\"，不是有效的数字"},
        {"a point's y infinite", Replaced(ground, "y=\"5.000000\"", "y=\"-inf\""), SectionRefusal::BadNumber,
         "the value at Korvane/Ground/OriginPoints/Point[2]/@y \"-inf\" is not a finite number", true,
         "文档中的Korvane/Ground/OriginPoints/Point[2]/@y为\"-inf\"，不是有效的数字"},
        {"a soil's friction angle empty", SectionWithSoilList("<Soil key=\"3\" name=\"土\" fi=\"\"/>"),
         SectionRefusal::BadNumber, "the value at Korvane/SoilList/Soil[1]/@fi \"\" is not a finite number", true,
         "文档中的Korvane/SoilList/Soil[1]/@fi为\"\"，不是有效的数字"},
    };
    cases.insert(cases.end(), std::begin(numbers), std::end(numbers));

    // Values outside the range their dialog allows.
    const Case ranges[] = {
        {"Fst 20", WithCode("<Fst>1.300000</Fst>", "<Fst>20</Fst>"), SectionRefusal::OutOfRange,
         "the design factor of safety \"20\" is outside 0.01-10", true, "文档中的安全系数Fst为\"20\"，超出允许范围0.01-10"},
        {"slice count 3", WithCode("<SliceNum>30</SliceNum>", "<SliceNum>3</SliceNum>"), SectionRefusal::OutOfRange,
         "the slice count \"3\" is outside 5-500", true, "文档中的圆弧条分块数为\"3\"，超出允许范围5-500"},
        {"pull-out factor 0", WithCode("<UnliftFactor>2.600000</UnliftFactor>", "<UnliftFactor>0</UnliftFactor>"),
         SectionRefusal::OutOfRange, "the pull-out safety factor K \"0\" is outside 0.01-10", true,
         "文档中的锚杆锚固体抗拔安全系数K为\"0\"，超出允许范围0.01-10"},
        {"horizontal coefficient 1.5", WithCode("seismicFh=\"0.000000\"", "seismicFh=\"1.5\""),
         SectionRefusal::OutOfRange, "the horizontal seismic coefficient \"1.5\" is outside 0-1", true,
         "文档中的水平加荷系数为\"1.5\"，超出允许范围0-1"},
        {"vertical coefficient -0.1", WithCode("seismicFv=\"0.000000\"", "seismicFv=\"-0.1\""),
         SectionRefusal::OutOfRange, "the vertical seismic coefficient \"-0.1\" is outside 0-1", true,
         "文档中的垂直加荷系数为\"-0.1\"，超出允许范围0-1"},
    };
    cases.insert(cases.end(), std::begin(ranges), std::end(ranges));

    // Values the soil and anchor tables cannot hold (their cells take no minus sign), named with
    // their soil or anchor: every column of both tables, each given a value below 0. A number
    // no double holds says so.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const auto soilWith = [](const char* attribute, const char* value) {
        return SectionWithSoilList(
            (std::string("<Soil key=\"0\" name=\"粘土\" ") + attribute + "=\"" + value + "\"/>").c_str());
    };
    const auto anchorWith = [](double CAnchorInfo::*field, double value) {
        return SectionText("33", [field, value](CMySlide& s) { s.m_anchor.AnchorPointOrigin[5].*field = value; });
    };
    const Case tables[] = {
        {"a soil's unit weight -1", soilWith("r", "-1"), SectionRefusal::OutOfRange,
         "the unit weight of soil \"粘土\" \"-1\" is below 0", true, "文档中的岩土层\"粘土\"的容重为\"-1\"，小于0"},
        {"a soil's cohesion -1", soilWith("c", "-1"), SectionRefusal::OutOfRange,
         "the cohesion of soil \"粘土\" \"-1\" is below 0", true, "文档中的岩土层\"粘土\"的C值为\"-1\"，小于0"},
        {"a soil's friction angle -1", soilWith("fi", "-1"), SectionRefusal::OutOfRange,
         "the friction angle of soil \"粘土\" \"-1\" is below 0", true, "文档中的岩土层\"粘土\"的φ值为\"-1\"，小于0"},
        {"a soil's saturated unit weight -0.5", soilWith("rsat", "-0.5"), SectionRefusal::OutOfRange,
         "the saturated unit weight of soil \"粘土\" \"-0.5\" is below 0", true,
         "文档中的岩土层\"粘土\"的饱和容重为\"-0.5\"，小于0"},
        {"a soil's underwater cohesion -1", soilWith("csat", "-1"), SectionRefusal::OutOfRange,
         "the underwater cohesion of soil \"粘土\" \"-1\" is below 0", true,
         "文档中的岩土层\"粘土\"的水下C值为\"-1\"，小于0"},
        {"a soil's underwater friction angle -1", soilWith("fisat", "-1"), SectionRefusal::OutOfRange,
         "the underwater friction angle of soil \"粘土\" \"-1\" is below 0", true,
         "文档中的岩土层\"粘土\"的水下φ值为\"-1\"，小于0"},
        {"a soil's bond strength -0.001", soilWith("frbk", "-0.001"), SectionRefusal::OutOfRange,
         "the bond strength of soil \"粘土\" \"-0.001\" is below 0", true,
         "文档中的岩土层\"粘土\"的粘结强度标准值为\"-0.001\"，小于0"},
        {"an anchor's length -3", anchorWith(&CAnchorInfo::length, -3), SectionRefusal::OutOfRange,
         "the length of anchor 5 \"-3.000000\" is below 0", true, "文档中的锚杆5的锚杆长度为\"-3.000000\"，小于0"},
        {"an anchor's spacing -1", anchorWith(&CAnchorInfo::planeSpace, -1), SectionRefusal::OutOfRange,
         "the horizontal spacing of anchor 5 \"-1.000000\" is below 0", true,
         "文档中的锚杆5的锚杆水平间距为\"-1.000000\"，小于0"},
        {"an anchor's tensile capacity -100", anchorWith(&CAnchorInfo::tensileCapacity, -100),
         SectionRefusal::OutOfRange, "the tensile capacity of anchor 5 \"-100.000000\" is below 0", true,
         "文档中的锚杆5的锚杆抗拉力为\"-100.000000\"，小于0"},
        {"an anchor's bond length -6", anchorWith(&CAnchorInfo::bondLength, -6), SectionRefusal::OutOfRange,
         "the bond length of anchor 5 \"-6.000000\" is below 0", true,
         "文档中的锚杆5的锚固段长度为\"-6.000000\"，小于0"},
        {"an anchor's bond diameter -0.13", anchorWith(&CAnchorInfo::diameter, -0.13), SectionRefusal::OutOfRange,
         "the bond diameter of anchor 5 \"-0.130000\" is below 0", true,
         "文档中的锚杆5的锚固段直径为\"-0.130000\"，小于0"},
        {"Fst too small for a number", WithCode("<Fst>1.300000</Fst>", "<Fst>" + tiny + "</Fst>"),
         SectionRefusal::BadNumber,
         "the design factor of safety \"0.00000000000000000000000000000000000000...\" is out of the range of a number",
         true, "文档中的安全系数Fst为\"0.00000000000000000000000000000000000000...\"，超出数值范围"},
    };
    cases.insert(cases.end(), std::begin(tables), std::end(tables));

    // Soil region outlines that no build writes: walked round twice, and more ids than the points
    // of the section can make; and regions that no build forms, a region listed twice. A build
    // closes each outline at its first point.
    const auto withOutlines = [](std::vector<std::vector<int>> outlines) {
        return SectionText("33", [&outlines](CMySlide& s) {
            const double xy[][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
            for (int k = 0; k < 4; ++k) s.m_soilPolygon.m_points[k].point = CPntStr(xy[k][0], xy[k][1]);
            for (const std::vector<int>& ids : outlines) {
                CPolygonInfo r;
                r.id = int(s.m_soilPolygon.m_polygons.size());
                r.idSoil = 0;
                r.PointId = ids;
                s.m_soilPolygon.m_polygons.push_back(r);
            }
        });
    };
    const auto withOutline = [&withOutlines](std::vector<int> ids) { return withOutlines({ids}); };
    const Case outlines[] = {
        {"a region's outline walked round twice", withOutline({1, 2, 3, 0, 1, 2, 3, 0, 1}), SectionRefusal::Damaged,
         "damaged section: the outline of soil region 0 visits point 1 again before it closes", true,
         "文档已损坏：地层分区0的边界在闭合前再次经过点1"},
        {"a region's outline of more ids than its points make", withOutline(std::vector<int>(11, 2)),
         SectionRefusal::Damaged,
         "damaged section: the outline of soil region 0 holds more than 10 point ids, more than the section's "
         "points can make",
         true, "文档已损坏：地层分区0的边界点号多于10个，超出剖面的点所能构成的"},
        {"a soil region listed twice", withOutlines({{0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}}), SectionRefusal::Damaged,
         "damaged section: soil regions 0 and 1 overlap", true, "文档已损坏：地层分区0与地层分区1重叠"},
        {"a soil region listed eleven times", withOutlines(std::vector<std::vector<int>>(11, {0, 1, 2, 3, 0})),
         SectionRefusal::Damaged,
         "damaged section: the outlines of the soil regions up to soil region 10 hold more than 54 point ids "
         "together, more than the section's points can make",
         true, "文档已损坏：地层分区0至地层分区10的边界点号共多于54个，超出剖面的点所能构成的"},
    };
    cases.insert(cases.end(), std::begin(outlines), std::end(outlines));

    // Two combs of 25 teeth 0.1 mm wide, one across the other, turned by 30°: 2,500 crossings of
    // 207 edges (the guard: 1,024 more than the edges). Their overlap, 625 squares of 1e-8 m², is far within what the reader tolerates,
    // but the crossings are far beyond anything regions built from lines hold: refused as such,
    // naming no regions.
    cases.push_back({"soil region outlines crossing thousands of times", SectionText("33", [](CMySlide& s) {
                         std::vector<CPntStr> up{{0, -1}, {10, -1}, {10, 0}}, across{{11, 0.1}, {11, 10}, {10, 10}, {10, 9.9}};
                         for (int i = 24; i >= 0; --i) {
                             const double x = 0.4 * i;
                             up.insert(up.end(), {{x + 1e-4, 0}, {x + 1e-4, 10}, {x, 10}, {x, 0}});
                             const double y = 0.1 + 0.4 * i;
                             across.insert(across.end(), {{10, y + 1e-4}, {-0.5, y + 1e-4}, {-0.5, y}, {10, y}});
                         }
                         const double a = 30 * 3.14159265358979323846 / 180;
                         int key = 0;
                         for (const std::vector<CPntStr>* comb : {&up, &across}) {
                             CPolygonInfo r;
                             r.id = int(s.m_soilPolygon.m_polygons.size());
                             r.idSoil = 0;
                             for (const CPntStr& p : *comb) {
                                 s.m_soilPolygon.m_points[key].point = CPntStr(
                                     std::round((p.x * std::cos(a) - p.y * std::sin(a)) * 1e6) / 1e6,
                                     std::round((p.x * std::sin(a) + p.y * std::cos(a)) * 1e6) / 1e6);
                                 r.PointId.push_back(key++);
                             }
                             r.PointId.push_back(r.PointId.front());
                             s.m_soilPolygon.m_polygons.push_back(r);
                         }
                     }),
                     SectionRefusal::Damaged,
                     "damaged section: the outlines of the soil regions cross one another at more than 1231 places, far "
                     "more than the regions formed by a section's lines; whether the regions overlap was not checked",
                     true, "文档已损坏：地层分区的边界相互交叉多于1231处，远超剖面的线所能构成的分区，无法检查分区是否重叠"});

    // Names longer than any the program keeps: the value named by its place, its text quoted
    // short (cut at a character's start).
    const std::string cjk501 = Repeated("土", 501);
    const Case names[] = {
        {"a soil name of 501 characters", SectionWithSoilList(("<Soil key=\"1\" name=\"" + cjk501 + "\"/>").c_str()),
         SectionRefusal::OutOfRange,
         "the value at Korvane/SoilList/Soil[1]/@name \"" + Repeated("土", 13) + "...\" is longer than 500 characters",
         true, "文档中的Korvane/SoilList/Soil[1]/@name为\"" + Repeated("土", 13) + "...\"，超过500个字符"},
        {"a project name of 501 characters",
         SectionText("33", [](CMySlide& s) { s.m_setting.Name = std::wstring(501, L'x'); }), SectionRefusal::OutOfRange,
         "the value at Korvane/Setting/Name \"" + std::string(40, 'x') + "...\" is longer than 500 characters", true,
         "文档中的Korvane/Setting/Name为\"" + std::string(40, 'x') + "...\"，超过500个字符"},
    };
    cases.insert(cases.end(), std::begin(names), std::end(names));

    // What the reader takes as one value, given twice: XML forbids an attribute twice in one
    // element, and an element the reader takes one of would have the other dropped without a word.
    // Named by its place, a list's entry by its number where its list holds several.
    const std::string soilLine = SectionText("33", [](CMySlide& s) {
        s.m_soil.SoilPntLists[1].id = 1;
        s.m_soil.SoilPntLists[1].OriginPoints = {CPntStr(0, 5), CPntStr(12, 5)};
    });
    const Case repeats[] = {
        {"an attribute given twice", WithCode("seismicFh=\"0.000000\"", "seismicFh=\"0.1\" seismicFh=\"45\""),
         SectionRefusal::Repeated, "Korvane/Seismic/Info/@seismicFh is given twice", true,
         "文档中的Korvane/Seismic/Info/@seismicFh出现了2次，只应有一个"},
        {"a soil's attribute given twice, the second no number",
         SectionWithSoilList("<Soil key=\"1\" name=\"土\" fi=\"18\" fi=\"abc\"/><Soil key=\"2\" name=\"砂\"/>"),
         SectionRefusal::Repeated, "Korvane/SoilList/Soil[1]/@fi is given twice", true,
         "文档中的Korvane/SoilList/Soil[1]/@fi出现了2次，只应有一个"},
        {"a setting given twice", WithCode("<SliceNum>30</SliceNum>", "<SliceNum>30</SliceNum><SliceNum>999</SliceNum>"),
         SectionRefusal::Repeated, "Korvane/Setting/SliceNum is given twice", true,
         "文档中的Korvane/Setting/SliceNum出现了2次，只应有一个"},
        {"a list given three times", SectionWithSoilList("<Soil key=\"1\" name=\"土\"/></SoilList><SoilList/><SoilList>"),
         SectionRefusal::Repeated, "Korvane/SoilList is given 3 times", true,
         "文档中的Korvane/SoilList出现了3次，只应有一个"},
        {"a list inside a list's entry given twice",
         Replaced(soilLine, "<SoilPntList key=\"1\" id=\"1\"><OriginPoints",
                  "<SoilPntList key=\"1\" id=\"1\"><OriginPoints num=\"0\"/><OriginPoints"),
         SectionRefusal::Repeated, "Korvane/SoilPntLists/SoilPntList[1]/OriginPoints is given twice", true,
         "文档中的Korvane/SoilPntLists/SoilPntList[1]/OriginPoints出现了2次，只应有一个"},
        {"the header's version given twice", Replaced(SectionText("33"), "fileVer=\"33\"", "fileVer=\"33\" fileVer=\"34\""),
         SectionRefusal::Repeated, "Korvane/@fileVer is given twice", true, "文档中的Korvane/@fileVer出现了2次，只应有一个"},
        {"the header's states given twice",
         Replaced(SectionText("33"), "<Status ", "<Status displayStatus=\"2001\"/><Status "), SectionRefusal::Repeated,
         "Korvane/Status is given twice", true, "文档中的Korvane/Status出现了2次，只应有一个"},
        {"a second section after the first", SectionText("33") + "<Korvane fileVer=\"33\"/>", SectionRefusal::Repeated,
         "Korvane is given twice", true, "文档中的Korvane出现了2次，只应有一个"},
    };
    cases.insert(cases.end(), std::begin(repeats), std::end(repeats));
    return cases;
}

}  // namespace section_refusals
