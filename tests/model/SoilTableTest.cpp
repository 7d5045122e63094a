// The soil table's rules without a dialog: new soils, the merge of another section's soils, and
// the regions of deleted soils.
#include "model/SoilTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "tests/model/ModelTestSupport.h"

namespace {

CSoilInfo Soil(int id, int order, const wchar_t* name, double c = 10.0) {
    CSoilInfo s;
    s.id = id;
    s.order = order;
    s.name = name;
    s.c = c;
    return s;
}

std::vector<int> Ids(const std::vector<CSoilInfo>& soils) {
    std::vector<int> ids;
    for (const CSoilInfo& s : soils) ids.push_back(s.id);
    return ids;
}

}  // namespace

// A new soil takes the smallest id no soil uses (ids outside 0..199 use none), the order after
// the last soil's, that order's colour and "岩土层" with id + 1; CSoilInfo's values otherwise.
TEST(SoilTable, AppendNewSoil) {
    struct Case {
        const char* name;
        std::vector<CSoilInfo> soils;
        int id, order, color;
        const wchar_t* soilName;
    };
    const Case cases[] = {
        {"empty table", {}, 0, 0, 0x80FFFF, L"岩土层1"},
        {"gap at 1", {Soil(0, 0, L"a"), Soil(2, 1, L"b")}, 1, 2, 0x80FF80, L"岩土层2"},
        {"ids out of range use none", {Soil(-1, 0, L"a"), Soil(200, 1, L"b")}, 0, 2, 0x80FF80, L"岩土层1"},
        {"order 10 wraps to the first colour", {Soil(5, 9, L"a")}, 0, 10, 0x80FFFF, L"岩土层1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CSoilInfo> soils = c.soils;
        ASSERT_TRUE(SoilTable::AppendNewSoil(soils));
        ASSERT_EQ(soils.size(), c.soils.size() + 1);
        const CSoilInfo& s = soils.back();
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.order, c.order);
        EXPECT_EQ(s.color, c.color);
        EXPECT_EQ(s.name, c.soilName);
        EXPECT_EQ(s.r, 18.0);
        EXPECT_EQ(s.rsat, 19.0);
        EXPECT_EQ(s.frbk, 50.0);
    }

    std::vector<CSoilInfo> full;
    for (int id = 0; id < SoilTable::kSoilIds; ++id) full.push_back(Soil(id, id, L"s"));
    EXPECT_EQ(SoilTable::FreeSoilId(full), -1);
    EXPECT_FALSE(SoilTable::AppendNewSoil(full));
    EXPECT_EQ(full.size(), size_t(SoilTable::kSoilIds));
}

// Soils of the same name take the imported values and colour and keep their id, name and place;
// the others are appended with free ids (never the file's own), until the table holds 100.
TEST(SoilTable, MergeSoilsByName) {
    std::vector<CSoilInfo> soils = {Soil(0, 0, L"粘土"), Soil(3, 1, L"砂岩")};
    CSoilInfo clay = Soil(7, 4, L"粘土", 25.0);
    clay.color = 0x123456;
    clay.frbk = 80.0;
    const std::vector<CSoilInfo> imported = {clay, Soil(0, 0, L"砾石", 5.0), Soil(3, 1, L"泥岩", 6.0)};
    EXPECT_EQ(SoilTable::MergeSoils(soils, imported), 0);
    EXPECT_EQ(Ids(soils), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(soils[0].name, L"粘土");
    EXPECT_EQ(soils[0].order, 0);
    EXPECT_EQ(soils[0].c, 25.0);
    EXPECT_EQ(soils[0].frbk, 80.0);
    EXPECT_EQ(soils[0].color, 0x123456);
    EXPECT_EQ(soils[1].c, 10.0);  // not in the file: untouched
    EXPECT_EQ(soils[2].name, L"砾石");
    EXPECT_EQ(soils[2].c, 5.0);
    EXPECT_EQ(soils[3].name, L"泥岩");

    // 99 soils: one more fits, the next two do not; a name already there still merges.
    std::vector<CSoilInfo> many;
    for (int id = 0; id < SoilTable::kMaxSoils - 1; ++id) many.push_back(Soil(id, id, std::to_wstring(id).c_str()));
    const std::vector<CSoilInfo> more = {Soil(0, 0, L"x"), Soil(0, 0, L"y"), Soil(0, 0, L"z"), Soil(0, 0, L"5", 1.0)};
    EXPECT_EQ(SoilTable::MergeSoils(many, more), 2);
    EXPECT_EQ(many.size(), size_t(SoilTable::kMaxSoils));
    EXPECT_EQ(many.back().name, L"x");
    EXPECT_EQ(many.back().id, SoilTable::kMaxSoils - 1);
    EXPECT_EQ(many[5].c, 1.0);
}

class SoilTableSection : public PrivateSettingsTest {};

// After the soil table was edited, each region whose soil is gone takes the soil of the smallest
// key, one line per region naming it; regions of soils that stay keep theirs.
TEST_F(SoilTableSection, RegionsOfDeletedSoilsTakeTheFirstSoil) {
    CMySlide s;
    s.m_ground.Points = {CPntStr(0, 0), CPntStr(10, 5)};
    s.m_soil.SoilList = {{2, Soil(2, 0, L"粉土")}, {5, Soil(5, 1, L"砂岩")}};
    s.m_soilPolygon.m_polygons.resize(4);
    const int before[] = {5, 1, 2, 9};
    for (size_t i = 0; i < 4; ++i) s.m_soilPolygon.m_polygons[i].idSoil = before[i];
    MessageList lines;
    SoilTable::SubstituteDeletedSoils(s, lines);
    std::vector<int> after;
    for (const CPolygonInfo& r : s.m_soilPolygon.m_polygons) after.push_back(r.idSoil);
    EXPECT_EQ(after, (std::vector<int>{5, 2, 2, 2}));
    const std::wstring line = L">>注意：部分地层由于被删除，以\"粉土\"替代";
    EXPECT_EQ(lines, (MessageList{line, line}));

    // Without a slope surface, or without soils, nothing changes.
    CMySlide bare;
    bare.m_ground.Points.clear();
    bare.m_soil.SoilList = {{2, Soil(2, 0, L"粉土")}};
    bare.m_soilPolygon.m_polygons.resize(1);
    bare.m_soilPolygon.m_polygons[0].idSoil = 9;
    CMySlide noSoils;
    noSoils.m_ground.Points = {CPntStr(0, 0), CPntStr(10, 5)};
    noSoils.m_soil.SoilList.clear();  // a new section has its default soil
    noSoils.m_soilPolygon.m_polygons.resize(1);
    noSoils.m_soilPolygon.m_polygons[0].idSoil = 9;
    for (CMySlide* t : {&bare, &noSoils}) {
        MessageList none;
        SoilTable::SubstituteDeletedSoils(*t, none);
        EXPECT_EQ(t->m_soilPolygon.m_polygons[0].idSoil, 9);
        EXPECT_TRUE(none.empty());
    }
}
