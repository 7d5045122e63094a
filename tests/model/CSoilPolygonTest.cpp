#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/CSoilData.h"
#include "model/CSoilPolygon.h"
#include "model/PointPositions.h"
#include "platform/RecordingGraphics.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/SoilPolygonTestSupport.h"

namespace {

const Line kSquare = Pts("0 0, 10 0, 10 10, 0 10, 0 0", true);

// Two regions, region i holding soil i.
void TwoLayers(CSoilPolygon& sp) {
    BuildTwoLayers(sp);
    ASSERT_EQ(sp.m_polygons.size(), 2u);
}

// The square with a closed line inside and another inside that: three regions, nested.
struct Nested {
    int outer = -1, middle = -1, inner = -1;
};
Nested NestedSection(CSoilPolygon& sp) {
    BuildSection(sp, kSquare,
                 {Pts("2 2, 8 2, 8 8, 2 8, 2 2", true), Pts("4 4, 6 4, 6 6, 4 6, 4 4", true)});
    Nested n;
    for (const CPolygonInfo& r : sp.m_polygons) {
        const double lowX = r.points.front().x;  // each region starts at its lowest-left corner
        (lowX == 0 ? n.outer : lowX == 2 ? n.middle : n.inner) = r.id;
    }
    return n;
}

// 8 pixels per metre (a scale exact in binary, so pixels compare exactly), the model origin at
// pixel (16, 184) of a 200-pixel-high view.
CConvert View() {
    CConvert c;
    c.blc = 0.125;
    c.Start = {-2.0, -2.0};
    c.Screen = {200, 200};
    return c;
}
PointF Px(double x, double y) { return {float((x + 2.0) * 8.0), float(200.0 - (y + 2.0) * 8.0)}; }

void ExpectSameRegions(const std::vector<CPolygonInfo>& got, const std::vector<CPolygonInfo>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("region " + std::to_string(i));
        EXPECT_EQ(got[i].id, expected[i].id);
        EXPECT_EQ(got[i].idSoil, expected[i].idSoil);
        EXPECT_EQ(got[i].PointId, expected[i].PointId);
        EXPECT_EQ(got[i].InnerPolygonId, expected[i].InnerPolygonId);
        ASSERT_EQ(got[i].points.size(), expected[i].points.size());
        for (size_t k = 0; k < got[i].points.size(); ++k) {
            EXPECT_EQ(got[i].points[k].id, expected[i].points[k].id);
            EXPECT_EQ(got[i].points[k].x, expected[i].points[k].x);
            EXPECT_EQ(got[i].points[k].y, expected[i].points[k].y);
        }
    }
}

std::vector<std::string> ChildTexts(const ptree& e, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& [n, child] : e)
        if (n == name) out.push_back(child.data());
    return out;
}

// A document with the points 0..3 of a unit square, `spare` more points in no outline (keys 4,
// 5, …) and the given "SoilPolygons" body.
std::string Document(const std::string& regions, int spare = 0) {
    std::string points;
    for (int k = 4; k < 4 + spare; ++k)
        points += "<Point key=\"" + std::to_string(k) + "\" i=\"-1\" x=\"" + std::to_string(k + 10) + "\" y=\"5\"/>";
    return "<Korvane><SoilPolygonPnt num=\"" + std::to_string(4 + spare) + "\">"
           "<Point key=\"0\" i=\"0\" x=\"0\" y=\"0\"/><Point key=\"1\" i=\"1\" x=\"1\" y=\"0\"/>"
           "<Point key=\"2\" i=\"2\" x=\"1\" y=\"1\"/><Point key=\"3\" i=\"3\" x=\"0\" y=\"1\"/>" +
           points + "</SoilPolygonPnt><SoilPolygons>" + regions + "</SoilPolygons></Korvane>";
}

}  // namespace

// The position of each point's id among the work points, for ids dense enough for a table by id
// and for ids too sparse for one: every id found where the map has it, and no other id found,
// between the ids, beside them or at the ends of int's range.
TEST(PointPositions, FindsEveryIdOfAPointAndNoOther) {
    const std::vector<std::vector<int>> sets = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {-5, -4, -2, 0, 3},
        {0, 1, 2, 3, 100000},
        {-100000, -7, 2, 40, 60000},
        {std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max()},
        {},
    };
    for (const std::vector<int>& ids : sets) {
        std::map<int, CWorkPntStr> points;
        std::string name;
        for (int id : ids) {
            points[id];
            name += std::to_string(id) + " ";
        }
        SCOPED_TRACE(name);
        const PointPositions positions(points);
        std::vector<long long> probes = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -7, 50,
                                         100001, 0};
        for (int id : ids)
            for (long long d : {-1, 0, 1}) probes.push_back(id + d);
        for (long long probe : probes) {
            if (probe < std::numeric_limits<int>::min() || probe > std::numeric_limits<int>::max()) continue;
            const int id = int(probe);
            const auto at = points.find(id);
            const int32_t want = at == points.end() ? -1 : int32_t(std::distance(points.begin(), at));
            EXPECT_EQ(positions.Find(id), want) << id;
        }
    }
}

// ---- data.xml -----------------------------------------------------------------------------

TEST(CSoilPolygon, XmlRoundTripKeepsPointsRegionsAndHoles) {
    CSoilPolygon sp;
    const Nested n = NestedSection(sp);
    sp.m_polygons[size_t(n.outer)].idSoil = 0;
    sp.m_polygons[size_t(n.middle)].idSoil = 2;
    sp.m_polygons[size_t(n.inner)].idSoil = -1;
    // A point the builder rejected is not written.
    const int maxKey = sp.m_points.rbegin()->first;
    CWorkPntStr rejected;
    rejected.point = CPntStr(3.5, 9.25);
    rejected.done = true;
    sp.m_points.emplace(maxKey + 1, rejected);

    ptree tree;
    sp.ReadWriteXml(tree, false);
    const size_t written = sp.m_points.size() - 1;
    EXPECT_EQ(tree.get<size_t>("Korvane.SoilPolygonPnt.<xmlattr>.num"), written);
    EXPECT_EQ(ChildTexts(tree.get_child("Korvane.SoilPolygonPnt"), "Point").size(), written);
    EXPECT_EQ(tree.get<int>("Korvane.SoilPolygons.<xmlattr>.num"), 3);
    const ptree& outerXml = [&]() -> const ptree& {
        int i = 0;
        for (const auto& [name, e] : tree.get_child("Korvane.SoilPolygons"))
            if (name == "SoilPolygon" && i++ == n.outer) return e;
        throw std::logic_error("no outer region written");
    }();
    EXPECT_EQ(outerXml.get<int>("<xmlattr>.id"), n.outer);
    EXPECT_EQ(outerXml.get<int>("<xmlattr>.num"), 5);
    EXPECT_EQ(outerXml.get<int>("<xmlattr>.numInner"), 1);
    EXPECT_EQ(ChildTexts(outerXml, "InnerPolygonId"), std::vector<std::string>{std::to_string(n.middle)});
    EXPECT_EQ(ChildTexts(outerXml, "PointId"), std::vector<std::string>{"0 1 2 3 0"});

    // Through text, as the document stores it.
    const std::string text = XmlText(tree);
    ptree back = ParseXml(text);
    CSoilPolygon read;
    MessageList msgs;
    read.ReadWriteXml(back, true, &msgs);
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(read.m_points.size(), written);
    for (const auto& [key, wp] : read.m_points) {
        SCOPED_TRACE(key);
        const CWorkPntStr& o = sp.m_points.at(key);
        EXPECT_EQ(wp.point.id, o.point.id);
        EXPECT_EQ(wp.point.x, o.point.x);  // all coordinates are exact in six decimals
        EXPECT_EQ(wp.point.y, o.point.y);
        EXPECT_FALSE(wp.done);
    }
    ExpectSameRegions(read.m_polygons, sp.m_polygons);
    ptree again;
    read.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

TEST(CSoilPolygon, IdListsAreWrittenThirtyToAnElement) {
    struct Case { const char* name; int count; std::vector<size_t> groups; };
    const Case cases[] = {{"65 ids", 65, {30, 30, 5}}, {"60 ids", 60, {30, 30}}, {"3 ids", 3, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoilPolygon sp;
        CPolygonInfo r;
        r.id = 0;
        r.idSoil = 1;
        for (int i = 0; i < c.count; ++i) {
            CWorkPntStr wp;
            wp.point = CPntStr(i, i * i);  // on a parabola: an outline that does not cross itself
            wp.point.id = 100 + i;
            sp.m_points.emplace(i, wp);
            r.PointId.push_back(i);
        }
        sp.m_polygons.push_back(r);
        ptree tree;
        sp.ReadWriteXml(tree, false);
        const ptree& e = tree.get_child("Korvane.SoilPolygons.SoilPolygon");
        const std::vector<std::string> texts = ChildTexts(e, "PointId");
        ASSERT_EQ(texts.size(), c.groups.size());
        int next = 0;
        for (size_t g = 0; g < texts.size(); ++g) {
            std::string expected;
            for (size_t k = 0; k < c.groups[g]; ++k) {
                if (k > 0) expected += ' ';
                expected += std::to_string(next++);
            }
            EXPECT_EQ(texts[g], expected);
        }
        EXPECT_TRUE(ChildTexts(e, "InnerPolygonId").empty());  // an empty list writes nothing

        ptree back = ParseXml(XmlText(tree));
        CSoilPolygon read;
        read.ReadWriteXml(back, true);
        ASSERT_EQ(read.m_polygons.size(), 1u);
        EXPECT_EQ(read.m_polygons[0].PointId, r.PointId);
        EXPECT_EQ(read.m_polygons[0].points.back().id, 100 + c.count - 1);
    }
}

// Missing values take their defaults; the ids of several PointId elements join, whatever the
// blanks between them. A token that is no whole number refuses the document, named by its region:
// a region that lost a point would have another outline.
TEST(CSoilPolygon, ReadingTakesDefaultsAndRefusesATokenThatIsNoId) {
    for (const char* token : {"x", "2.0", "2147483648", "+-0"}) {
        SCOPED_TRACE(token);
        ptree tree = ParseXml(Document("<SoilPolygon id=\"0\"><PointId>0 1 2 3 0</PointId></SoilPolygon>"
                                       "<SoilPolygon id=\"1\"><PointId>0 1\t" + std::string(token) +
                                       " 3</PointId></SoilPolygon>"));
        CSoilPolygon sp;
        try {
            sp.ReadWriteXml(tree, true);
            ADD_FAILURE() << "read";
        } catch (const XmlValueError& e) {
            EXPECT_EQ(std::string(e.what()), "the value at Korvane/SoilPolygons/SoilPolygon[2]/PointId \"" +
                                                 std::string(token) + "\" is not a whole number");
        }
    }
    ptree tree = ParseXml(Document(
        "<SoilPolygon id=\"0\" num=\"99\"><PointId>0 1\t2 </PointId><Other>1</Other>"
        "<PointId> +3 0 </PointId></SoilPolygon>"));
    CSoilPolygon sp;
    sp.m_polygons.resize(4);  // replaced, not added to
    sp.ReadWriteXml(tree, true);
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    const CPolygonInfo& r = sp.m_polygons[0];
    EXPECT_EQ(r.idSoil, 0);  // a missing idSoil is the default soil
    EXPECT_EQ(r.PointId, (std::vector<int>{0, 1, 2, 3, 0}));  // "num" is not read
    ASSERT_EQ(r.points.size(), 5u);
    EXPECT_EQ(r.points[2].x, 1.0);
    EXPECT_EQ(r.points[2].id, 2);
}

TEST(CSoilPolygon, MissingSectionsFailTheRead) {
    struct Case { const char* name; const char* xml; };
    const Case cases[] = {
        {"no points", "<Korvane><SoilPolygons/></Korvane>"},
        {"no regions", "<Korvane><SoilPolygonPnt/></Korvane>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree = ParseXml(c.xml);
        CSoilPolygon sp;
        EXPECT_THROW(sp.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
    }
}

// Documents that break the regions' invariants: an unknown point id refuses the document; bad
// region and hole ids are repaired with a message line. Either way no paint may fail on them.
TEST(CSoilPolygon, InvariantBreakingDocumentsAreRefusedOrRepaired) {
    const std::string square = "<PointId>0 1 2 3 0</PointId>";
    {
        SCOPED_TRACE("unknown point id");
        ptree tree = ParseXml(Document("<SoilPolygon id=\"0\"><PointId>0 1 7 3 0</PointId></SoilPolygon>"));
        CSoilPolygon sp;
        EXPECT_THROW(sp.ReadWriteXml(tree, true), std::out_of_range);
    }
    // Ids too sparse for a table by id (0 to 3 and 100000): an id between them, or below them,
    // names no point either, and is not taken for a neighbour's.
    for (const char* ids : {"0 1 50 3 0", "0 1 -7 3 0", "0 1 100001 3 0"}) {
        SCOPED_TRACE(std::string("unknown point id among sparse ids: ") + ids);
        const std::string far = "<Point key=\"100000\" i=\"-1\" x=\"0.5\" y=\"0.5\"/></SoilPolygonPnt>";
        std::string text = Document(std::string("<SoilPolygon id=\"0\"><PointId>") + ids + "</PointId></SoilPolygon>");
        text.replace(text.find("</SoilPolygonPnt>"), std::string("</SoilPolygonPnt>").size(), far);
        ptree tree = ParseXml(text);
        CSoilPolygon sp;
        EXPECT_THROW(sp.ReadWriteXml(tree, true), std::out_of_range);
    }
    struct Case {
        const char* name;
        std::string regions;
        std::vector<int> ids;
        std::vector<std::vector<int>> inner;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"hole id names no region",
         "<SoilPolygon id=\"0\">" + square + "<InnerPolygonId>4 1</InnerPolygonId></SoilPolygon>"
         "<SoilPolygon id=\"1\">" + square + "</SoilPolygon>",
         {0, 1}, {{1}, {}}, {L">>注意：地层分区0的内部分区4不存在，已删除"}},
        {"region ids are not positions",
         "<SoilPolygon id=\"5\">" + square + "<InnerPolygonId>7</InnerPolygonId></SoilPolygon>"
         "<SoilPolygon id=\"7\">" + square + "</SoilPolygon>",
         {0, 1}, {{1}, {}},
         {L">>注意：地层分区编号5有误，已改为0", L">>注意：地层分区编号7有误，已改为1"}},
        {"a region is its own hole",
         "<SoilPolygon id=\"0\">" + square + "<InnerPolygonId>0</InnerPolygonId></SoilPolygon>",
         {0}, {{}}, {L">>注意：地层分区0的内部分区0是其自身，已删除"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree = ParseXml(Document(c.regions));
        CSoilPolygon sp;
        MessageList msgs;
        sp.ReadWriteXml(tree, true, &msgs);
        EXPECT_EQ(msgs, c.lines);
        ASSERT_EQ(sp.m_polygons.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(sp.m_polygons[i].id, c.ids[i]);
            EXPECT_EQ(sp.m_polygons[i].InnerPolygonId, c.inner[i]);
        }
        RecordingGraphics g;
        sp.Draw(g, ThreeColouredSoils(), View());
        EXPECT_EQ(sp.m_regions.size(), c.ids.size());
    }
}

// An outline that no build writes is refused with the region named: one that visits a point again
// before it closes (walked round twice its area counts twice: Fs 0.862 for 1.180), one of more ids
// than the section's points can make (a 40 KB document once held ten million), and a region with
// more inner regions than there are regions. What a build or a stored document writes is read as
// it stands: closed or not, either way round, a point given twice in a row.
TEST(CSoilPolygon, OutlinesThatNoBuildWritesAreRefused) {
    struct Accepted {
        const char* name;
        std::string pointIds;  // the region's PointId elements
        std::vector<int> ids;
    };
    const Accepted accepted[] = {
        {"closed, as a build writes it", "<PointId>0 1 2 3 0</PointId>", {0, 1, 2, 3, 0}},
        {"not closed", "<PointId>0 1 2 3</PointId>", {0, 1, 2, 3}},
        {"clockwise", "<PointId>0 3 2 1 0</PointId>", {0, 3, 2, 1, 0}},
        {"closed from another point", "<PointId>2 3 0 1 2</PointId>", {2, 3, 0, 1, 2}},
        {"a point twice in a row", "<PointId>0 1 1 2 3 0</PointId>", {0, 1, 1, 2, 3, 0}},
        {"the closing point twice", "<PointId>0 1 2 3 0 0</PointId>", {0, 1, 2, 3, 0, 0}},
        {"every point twice, the most ids four points allow", "<PointId>0 0 1 1 2 2 3 3 0 0</PointId>",
         {0, 0, 1, 1, 2, 2, 3, 3, 0, 0}},
        {"over two elements", "<PointId>0 1</PointId><PointId>2 3 0</PointId>", {0, 1, 2, 3, 0}},
    };
    for (const Accepted& c : accepted) {
        SCOPED_TRACE(c.name);
        ptree tree = ParseXml(Document("<SoilPolygon id=\"0\">" + c.pointIds + "</SoilPolygon>"));
        CSoilPolygon sp;
        sp.ReadWriteXml(tree, true);
        ASSERT_EQ(sp.m_polygons.size(), 1u);
        EXPECT_EQ(sp.m_polygons[0].PointId, c.ids);
    }

    const std::string square = "<SoilPolygon id=\"0\"><PointId>0 1 2 3 0</PointId></SoilPolygon>";
    // Forty regions of the square, each naming region 1 forty times (1,600 namings of its five
    // ids, more than twice the outlines' 200 and 4,096 more), but for the regions before `first`,
    // which name nothing. Their 200 ids are more than four points allow all outlines together:
    // the section has sixteen more points (kNamedOverSpare), in no outline.
    auto namedOver = [](int first) {
        std::string regions, ones;
        for (int k = 0; k < 40; ++k) ones += "1 ";
        for (int i = 0; i < 40; ++i)
            regions += "<SoilPolygon id=\"" + std::to_string(i) + "\"><PointId>0 1 2 3 0</PointId>" +
                       (i == 0 || i >= first ? "<InnerPolygonId>" + (i == 0 && first > 0 ? std::string("1") : ones) +
                                                   "</InnerPolygonId>"
                                             : std::string()) +
                       "</SoilPolygon>";
        return regions;
    };
    auto copies = [](int n, const std::string& ids) {
        std::string regions;
        for (int i = 0; i < n; ++i) regions += "<SoilPolygon><PointId>" + ids + "</PointId></SoilPolygon>";
        return regions;
    };
    struct Refused {
        const char* name;
        std::string regions;
        RegionOutlineFault::Kind kind;
        int region, point;
        size_t limit;
        std::string reason;
        std::wstring text;
        int spare = 0;  // points in no outline, beside the square's
    };
    constexpr int kNamedOverSpare = 16;
    const Refused refused[] = {
        {"walked round twice", square + "<SoilPolygon><PointId>1 2 3 0 1 2 3 0 1</PointId></SoilPolygon>",
         RegionOutlineFault::Revisit, 1, 1, 0, "the outline of soil region 1 visits point 1 again before it closes",
         L"地层分区1的边界在闭合前再次经过点1"},
        {"walked round twice, not closed", "<SoilPolygon><PointId>0 1 2 3 0 1 2 3</PointId></SoilPolygon>",
         RegionOutlineFault::Revisit, 0, 0, 0, "", L""},
        {"a point met again on the way", "<SoilPolygon><PointId>0 1 2 1 3 0</PointId></SoilPolygon>",
         RegionOutlineFault::Revisit, 0, 1, 0, "", L""},
        {"a point met again past an id that names no point", "<SoilPolygon><PointId>0 1 7 1 3 0</PointId></SoilPolygon>",
         RegionOutlineFault::Revisit, 0, 1, 0, "", L""},
        {"one id more than four points allow", "<SoilPolygon><PointId>0 0 1 1 2 2 3 3 0 0 0</PointId></SoilPolygon>",
         RegionOutlineFault::TooManyIds, 0, 0, 10,
         "the outline of soil region 0 holds more than 10 point ids, more than the section's points can make",
         L"地层分区0的边界点号多于10个，超出剖面的点所能构成的"},
        {"more inner regions than regions", square + "<SoilPolygon><PointId>0 1 2 3 0</PointId>"
         "<InnerPolygonId>0 0 0</InnerPolygonId></SoilPolygon>",
         RegionOutlineFault::TooManyHoles, 1, 0, 2, "soil region 1 names more than 2 inner regions, more than the section has",
         L"地层分区1的内部分区多于2个，超出剖面的分区数"},
        // All outlines together: at most eight ids a point and two a region, 4 × 8 + 2 × 11 = 54
        // for eleven regions; ids doubled in a row count once. Ten copies of the square (50 ids)
        // pass this bound and are refused for their overlap; eleven (55) are refused as they are
        // read, whatever their overlap would be.
        {"ten copies of the square, every id doubled", copies(10, "0 0 1 1 2 2 3 3 0 0"), RegionOutlineFault::Overlap, 0,
         0, 0, "", L""},
        {"eleven copies of the square", copies(11, "0 1 2 3 0"), RegionOutlineFault::TooManyInAll, 10, 0, 54,
         "the outlines of the soil regions up to soil region 10 hold more than 54 point ids together, more than the "
         "section's points can make",
         L"地层分区0至地层分区10的边界点号共多于54个，超出剖面的点所能构成的"},
        {"eleven copies of the square, every id doubled", copies(11, "0 0 1 1 2 2 3 3 0 0"),
         RegionOutlineFault::TooManyInAll, 10, 0, 54, "", L""},
        // Regions that cover ground more than once, whatever their outlines (model/RegionCover.h).
        {"a region listed twice", square + square, RegionOutlineFault::Overlap, 0, 0, 0, "soil regions 0 and 1 overlap",
         L"地层分区0与地层分区1重叠"},
        {"an outline crossing itself", "<SoilPolygon><PointId>0 1 3 2 0</PointId></SoilPolygon>",
         RegionOutlineFault::NotSimple, 0, 0, 0,
         "the outline of soil region 0 crosses itself, or its inner regions reach outside it or over one another",
         L"地层分区0的边界自相交，或其内部分区超出其边界或相互重叠"},
        {"an inner region named over and over by one region", namedOver(0),
         RegionOutlineFault::InnerTwice, 1, 0, 0,
         "soil region 1 is named as an inner region again and again, first twice by soil region 0",
         L"地层分区1被反复列为内部分区（地层分区0列出了两次）", kNamedOverSpare},
        {"an inner region named over and over by several", namedOver(2),
         RegionOutlineFault::InnerTwice, 1, 0, 0,
         "soil region 1 is named as an inner region again and again, first by soil regions 0 and 2",
         L"地层分区1被反复列为内部分区（先后由地层分区0和地层分区2列出）", kNamedOverSpare},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        ptree tree = ParseXml(Document(c.regions, c.spare));
        CSoilPolygon sp;
        try {
            sp.ReadWriteXml(tree, true);
            ADD_FAILURE() << "read";
        } catch (const RegionOutlineError& e) {
            EXPECT_EQ(e.Fault().kind, c.kind);
            EXPECT_EQ(e.Fault().region, c.region);
            if (c.kind == RegionOutlineFault::Revisit) {
                EXPECT_EQ(e.Fault().point, c.point);
            } else {
                EXPECT_EQ(e.Fault().limit, c.limit);
            }
            if (c.kind == RegionOutlineFault::Overlap) {
                EXPECT_EQ(e.Fault().other, 1);
            }
            if (!c.reason.empty()) {
                EXPECT_EQ(std::string(e.what()), c.reason);
                EXPECT_EQ(RegionOutlineText(e.Fault()), c.text);
            }
        }
    }

    // A million ids: refused at the eleventh, whatever follows.
    std::string walk = "<SoilPolygon><PointId>";
    for (int i = 0; i < 250000; ++i) walk += "0 1 2 3 ";
    ptree tree = ParseXml(Document(walk + "</PointId></SoilPolygon>"));
    CSoilPolygon sp;
    EXPECT_THROW(sp.ReadWriteXml(tree, true), RegionOutlineError);
}

// A guard on the cost of the overlap check says what it counted and whose outlines, in both
// languages, and that whether the regions overlap was not checked.
TEST(CSoilPolygon, GuardRefusalsSayWhatTheyCountedAndWhose) {
    const struct {
        RegionOutlineFault::Kind kind;
        int region;
        size_t limit;
        std::string reason;
        std::wstring text;
    } cases[] = {
        {RegionOutlineFault::TooManyCrossings, -1, 1231,
         "the outlines of the soil regions cross one another at more than 1231 places, far more than the regions "
         "formed by a section's lines; whether the regions overlap was not checked",
         L"地层分区的边界相互交叉多于1231处，远超剖面的线所能构成的分区，无法检查分区是否重叠"},
        {RegionOutlineFault::TooManyPassings, -1, 16896,
         "the outlines of the soil regions pass through one another's points more than 16896 times, far more than "
         "the regions formed by a section's lines; whether the regions overlap was not checked",
         L"地层分区的边界穿过彼此的点多于16896次，远超剖面的线所能构成的分区，无法检查分区是否重叠"},
        {RegionOutlineFault::TooManyPassings, 3, 4160,
         "the rings of soil region 3 pass through one another's points more than 4160 times, far more than the "
         "regions formed by a section's lines; whether the regions overlap was not checked",
         L"地层分区3的边界穿过彼此的点多于4160次，远超剖面的线所能构成的分区，无法检查分区是否重叠"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        RegionOutlineFault f;
        f.kind = c.kind;
        f.region = c.region;
        f.limit = c.limit;
        EXPECT_EQ(RegionOutlineReason(f), c.reason);
        EXPECT_EQ(RegionOutlineText(f), c.text);
    }
}

// Regions broken in memory (not through a read) are skipped entry by entry.
TEST(CSoilPolygon, DrawSkipsWhatBreaksTheInvariants) {
    CSoilPolygon sp;
    TwoLayers(sp);
    sp.m_polygons[0].InnerPolygonId = {9};        // no such region: the hole is left out
    sp.m_polygons[1].PointId.insert(sp.m_polygons[1].PointId.begin() + 1, 999);  // no such point
    CPolygonInfo stray = sp.m_polygons[0];
    stray.id = 7;                                 // not its position
    sp.m_polygons.push_back(stray);
    RecordingGraphics g;
    sp.Draw(g, ThreeColouredSoils(), View());
    ASSERT_EQ(sp.m_regions.size(), 1u);
    EXPECT_EQ(sp.m_regions.begin()->first, 0);
    EXPECT_EQ(sp.m_regions.at(0).Steps().size(), 1u);
}

// ---- undo record ----------------------------------------------------------------------------

TEST(CSoilPolygon, SnapshotRestoresPointsAndRegionsExactly) {
    CSoilPolygon sp;
    const Nested n = NestedSection(sp);
    sp.m_polygons[size_t(n.outer)].idSoil = 2;
    sp.m_polygons[size_t(n.middle)].idSoil = 0;
    sp.m_points.begin()->second.point.x = 0.1 + 0.2;  // not exact in six decimals, exact here
    sp.m_points.begin()->second.done = true;          // kept by a snapshot
    const auto pointsBefore = sp.m_points;
    auto regionsBefore = sp.m_polygons;
    for (CPolygonInfo& r : regionsBefore)
        for (size_t k = 0; k < r.PointId.size(); ++k) r.points[k] = pointsBefore.at(r.PointId[k]).point;

    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    const uint64_t pos = 9;
    sp.StoreSnapshot(file, pos);
    const uint64_t end = file.GetPosition();

    // A soil edit and a rebuild change everything; the undo brings it back.
    BuildSection(sp, kSquare, {Pts("0 5, 10 5", true)});
    const auto edgesAfter = sp.m_edges;
    sp.m_showRejects = false;
    sp.LoadSnapshot(file, pos);
    EXPECT_EQ(file.GetPosition(), end);
    ASSERT_EQ(sp.m_points.size(), pointsBefore.size());
    for (const auto& [key, wp] : sp.m_points) {
        SCOPED_TRACE(key);
        EXPECT_EQ(wp.point.id, pointsBefore.at(key).point.id);
        EXPECT_EQ(wp.point.x, pointsBefore.at(key).point.x);
        EXPECT_EQ(wp.point.y, pointsBefore.at(key).point.y);
        EXPECT_EQ(wp.done, pointsBefore.at(key).done);
    }
    ExpectSameRegions(sp.m_polygons, regionsBefore);
    EXPECT_EQ(sp.m_edges.size(), edgesAfter.size());  // the work edges stay as they were
    EXPECT_FALSE(sp.m_showRejects);
}

TEST(CSoilPolygon, ShortSnapshotThrowsAndChangesNothing) {
    CSoilPolygon full;
    TwoLayers(full);
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    full.StoreSnapshot(file, 0);
    const uint64_t length = file.GetPosition();

    CArchiveFile cut;
    ASSERT_TRUE(cut.CreateTemporary());
    std::vector<char> bytes(size_t(length) - 3);
    file.Seek(0);
    ASSERT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
    cut.Write(bytes.data(), bytes.size());

    CSoilPolygon sp;
    NestedSection(sp);
    const auto before = sp.m_polygons;
    EXPECT_THROW(sp.LoadSnapshot(cut, 0), CArchiveEofException);
    ExpectSameRegions(sp.m_polygons, before);
}

// ---- drawing and hit test -------------------------------------------------------------------

TEST(CSoilPolygon, DrawFillsEachRegionWithItsSoilAndOutlinesIt) {
    CSoilPolygon sp;
    TwoLayers(sp);
    const CSoilData soil = ThreeColouredSoils();
    RecordingGraphics g;
    sp.Draw(g, soil, View());

    GraphicsPath lower;  // region 0, points 0 1 2 5 0: (0,0) (10,0) (10,5) (0,5)
    lower.AddLine(Px(0, 0), Px(10, 0));
    lower.AddLine(Px(10, 0), Px(10, 5));
    lower.AddLine(Px(10, 5), Px(0, 5));
    lower.AddLine(Px(0, 5), Px(0, 0));
    GraphicsPath upper;  // region 1, points 2 3 4 5 2
    upper.AddLine(Px(10, 5), Px(10, 10));
    upper.AddLine(Px(10, 10), Px(0, 10));
    upper.AddLine(Px(0, 10), Px(0, 5));
    upper.AddLine(Px(0, 5), Px(10, 5));

    const std::vector<GraphicsCall>& calls = g.Calls();
    ASSERT_EQ(calls.size(), 4u);  // no rejects in this build
    EXPECT_EQ(calls[0].op, "FillRegion");
    EXPECT_EQ(calls[0].brush, Brush(0xFFC8A050));  // RGB 200 160 80, opaque
    EXPECT_EQ(calls[0].region, GraphicsRegion(lower));
    EXPECT_EQ(calls[1].op, "FillRegion");
    EXPECT_EQ(calls[1].brush, Brush(ArgbFromColorref(MakeColorref(90, 150, 220))));
    EXPECT_EQ(calls[1].region, GraphicsRegion(upper));
    for (int i : {2, 3}) {
        EXPECT_EQ(calls[size_t(i)].op, "DrawPath");
        EXPECT_EQ(calls[size_t(i)].pen, Pen(0xB4787878, 2.0f));
    }
    EXPECT_EQ(calls[2].path, lower);
    EXPECT_EQ(calls[3].path, upper);

    // Repaints keep two drawing objects per region.
    sp.Draw(g, soil, View());
    sp.Draw(g, soil, View());
    EXPECT_EQ(sp.m_paths.size(), 2u);
    EXPECT_EQ(sp.m_regions.size(), 2u);
}

TEST(CSoilPolygon, HolesAreCutAndRegionsWithoutSoilAreOnlyOutlined) {
    CSoilPolygon sp;
    const Nested n = NestedSection(sp);
    sp.m_polygons[size_t(n.outer)].idSoil = 0;
    sp.m_polygons[size_t(n.middle)].idSoil = 5;   // a soil that no longer exists
    sp.m_polygons[size_t(n.inner)].idSoil = 2;
    RecordingGraphics g;
    sp.Draw(g, ThreeColouredSoils(), View());
    int fills = 0, outlines = 0;
    for (const GraphicsCall& c : g.Calls()) {
        fills += c.op == "FillRegion";
        outlines += c.op == "DrawPath";
    }
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(outlines, 3);
    // The outer region is its outline minus the middle one; the middle one minus the inner one.
    const auto& outer = sp.m_regions.at(n.outer).Steps();
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(outer[1].mode, GraphicsRegion::CombineMode::Exclude);
    EXPECT_EQ(outer[1].path, sp.m_paths.at(n.middle));
    EXPECT_EQ(sp.m_regions.at(n.middle).Steps()[1].path, sp.m_paths.at(n.inner));
    EXPECT_EQ(sp.m_regions.at(n.inner).Steps().size(), 1u);

    // The view's right click: the first region in ascending id holding the pixel.
    struct Probe { const char* name; double x, y; int expected; };
    const Probe probes[] = {{"outer ring", 1, 1, n.outer}, {"middle ring", 3, 3, n.middle},
                            {"innermost", 5, 5, n.inner},  {"outside", 11, 5, -1}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        const PointF px = Px(p.x, p.y);
        EXPECT_EQ(sp.HitTest(px.x, px.y), p.expected);
    }
}

TEST(CSoilPolygon, RejectMarksAppearInTheFirstPaintWithRegionsOnly) {
    CSoilPolygon sp;
    // A dangling line from the left side to (3, 5): its free end is rejected with its edge.
    BuildSection(sp, kSquare, {Pts("0 5, 3 5", true)});
    ASSERT_EQ(sp.m_polygons.size(), 1u);
    sp.m_polygons[0].idSoil = 0;

    // No regions: nothing drawn, the marks wait.
    CSoilPolygon empty = sp;
    empty.m_polygons.clear();
    RecordingGraphics none;
    empty.Draw(none, ThreeColouredSoils(), View());
    EXPECT_TRUE(none.Calls().empty());
    EXPECT_TRUE(empty.m_showRejects);

    RecordingGraphics first;
    sp.Draw(first, ThreeColouredSoils(), View());
    const Pen red(0xFFFF0000, 2.0f, DashStyle::Dash);
    std::vector<std::string> marks;
    for (const GraphicsCall& c : first.Calls())
        if (c.op == "DrawLine" && c.pen == red) marks.push_back(c.Text());
    const PointF e = Px(3, 5);
    const PointF s = Px(0, 5);
    GraphicsCall x1, x2, edge;
    for (GraphicsCall* c : {&x1, &x2, &edge}) {
        c->op = "DrawLine";
        c->pen = red;
    }
    x1.points = {{e.x - 5, e.y - 5}, {e.x + 5, e.y + 5}};
    x2.points = {{e.x - 5, e.y + 5}, {e.x + 5, e.y - 5}};
    edge.points = {s, e};
    EXPECT_EQ(marks, (std::vector<std::string>{x1.Text(), x2.Text(), edge.Text()}));
    EXPECT_FALSE(sp.m_showRejects);

    RecordingGraphics second;
    sp.Draw(second, ThreeColouredSoils(), View());
    for (const GraphicsCall& c : second.Calls()) EXPECT_NE(c.op, "DrawLine");
}

// After an undo the work edges of the last build may name points the restored set lacks; the
// reject marks must skip them rather than fail the paint.
TEST(CSoilPolygon, RejectMarksSkipEdgesWhosePointsAreGone) {
    CSoilPolygon small;
    BuildSection(small, kSquare, {});
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    small.StoreSnapshot(file, 0);

    CSoilPolygon sp;
    BuildSection(sp, Pts("0 0, 10 0, 10 10, 0 10, 0 0", true),
                 {Pts("0 5, 3 5, 4 6, 5 5", true)});  // rejected edges among points 5..8
    sp.LoadSnapshot(file, 0);                                 // only points 0..3 remain
    sp.m_showRejects = true;
    RecordingGraphics g;
    sp.Draw(g, ThreeColouredSoils(), View());
    for (const GraphicsCall& c : g.Calls()) EXPECT_NE(c.op, "DrawLine");
}

