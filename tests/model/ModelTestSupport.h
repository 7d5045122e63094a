// Helpers the model tests share: points, polylines and soil regions written in one line, lines
// moved, point lists compared bit for bit, data.xml trees turned to text and back, a section's
// data.xml text, and a private settings folder.
#pragma once

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/CMySlide.h"
#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"
#include "model/CScanArcInfo.h"
#include "model/PersistKit.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

using Line = std::vector<CPntStr>;

inline CPntStr Pt(int id, double x, double y) {
    CPntStr p(x, y);
    p.id = id;
    return p;
}

// "0 0, 10 0, 20 5" -> polyline. Ids are the vertex indices when numbered, else CPntStr's
// default. strtod reads "inf" and "nan" as well; an empty text gives an empty line.
inline Line Pts(const std::string& text, bool numbered = false) {
    Line pl;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        const char* s = item.c_str();
        char* end = nullptr;
        const double x = std::strtod(s, &end);
        const double y = std::strtod(end, nullptr);
        pl.emplace_back(x, y);
        if (numbered) pl.back().id = static_cast<int>(pl.size()) - 1;
    }
    return pl;
}

// `line` moved by (dx, dy), its ids kept: a section entered away from the origin, as a CAD
// drawing places it.
inline Line Shifted(const Line& line, double dx, double dy) {
    Line out = line;
    for (CPntStr& p : out) {
        p.x += dx;
        p.y += dy;
    }
    return out;
}

// A trial circle: centre, radius, and the stored entry and exit (at y 0) that the span modes read.
inline CScanArcInfo Circle(double cx, double cy, double r, double startX = 0, double endX = 0) {
    CScanArcInfo arc;
    arc.centre = CPntStr(cx, cy);
    arc.r = r;
    arc.start = CPntStr(startX, 0);
    arc.end = CPntStr(endX, 0);
    return arc;
}

// A soil region with its outline, soil key and holes, as the region builder hands it on.
inline CPolygonInfo Region(int id, int soil, const Line& points, std::vector<int> holes = {}) {
    CPolygonInfo r;
    r.id = id;
    r.idSoil = soil;
    r.points = points;
    r.InnerPolygonId = std::move(holes);
    return r;
}

// Bit-for-bit equal lists, ids included (CPntStr's own == has a tolerance and ignores ids).
inline bool SamePoints(const std::vector<CPntStr>& a, const std::vector<CPntStr>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

// One point bit for bit, id included, reporting each differing member; `what` names it.
inline void ExpectSamePoint(const CPntStr& got, const CPntStr& want, const std::string& what = "") {
    SCOPED_TRACE(what);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
}

// The same comparison as SamePoints, reporting each differing member of each point.
inline void ExpectSamePoints(const std::vector<CPntStr>& got, const std::vector<CPntStr>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectSamePoint(got[i], want[i], "point " + std::to_string(i));
}

inline ptree ParseXml(const std::string& text) {
    std::istringstream in(text);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree;
}

inline std::string XmlText(const ptree& tree) {
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

// The text of the "data.xml" of a document of version 33 holding `s`, without a state: what the
// section reader is given on opening it.
inline std::string SectionXmlText(CMySlide& s) {
    ptree tree;
    tree.put("Korvane.<xmlattr>.fileVer", "33");
    s.ReadWriteXml(tree, false);
    return XmlText(tree);
}

// The values of the program's settings key in the process-wide store.
inline SettingsValue Stored(const wchar_t* name) {
    return SettingsStore::Instance().Query(kSettingsKeyPath, name);
}
inline void StoreDword(const wchar_t* name, std::uint32_t v) {
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kSettingsKeyPath, name, v));
}
inline void StoreText(const wchar_t* name, const std::wstring& v) {
    ASSERT_TRUE(SettingsStore::Instance().SetString(kSettingsKeyPath, name, v));
}

// Fixture with a private settings folder for the test (constructors read stored defaults there).
class PrivateSettingsTest : public ::testing::Test {
protected:
    const ScopedSettingsFolder settings_;
    const std::filesystem::path& dir_ = settings_.Path();
};
