// The model container: a new section's defaults, the whole data.xml tree, the layers of the
// section picture, and the undo snapshots of every data set through one routine.
#include "model/CMySlide.h"

#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/RecordingGraphics.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/SoilPolygonTestSupport.h"

namespace {

// Lines as entered, for a section whose data origin is (0, 0): the relative points are the same.
void SetLine(std::vector<CPntStr>& entered, std::vector<CPntStr>& relative, const Line& line) {
    entered = line;
    relative = line;
}

// A small section with every data set filled. `variant` 0 and 1 differ in every data set, so a
// snapshot loaded into the wrong data set, or a data set left out, shows in the comparison.
// The slope runs from (0, 20 + v) down to (50, 5 + v); one soil line divides the body into two
// regions with soils 0 and 1; the water table crosses the slope; one anchor is fitted by hand.
void FillSection(CMySlide& s, int variant) {
    const double v = variant;

    s.m_setting.Name = variant ? L"某工程B剖面" : L"测试剖面";
    s.m_setting.SliceNum = 20 + variant;
    s.m_setting.Fst = 1.25 + 0.125 * v;
    s.m_setting.Direction = SLIDE_LEFT;

    s.m_convert.blc = 0.125 + 0.0625 * v;
    s.m_convert.blcFull = 0.25;
    s.m_convert.Start = {-5.0, -10.0 - v};
    s.m_convert.Screen = {800, 600};
    s.m_convert.LBDraw = CPntStr(-25.0, -2.5);
    s.m_convert.RTDraw = CPntStr(75.0, 27.5 + v);

    const Line surface = Pts(variant ? "0 21, 10 21, 30 6, 50 6" : "0 20, 10 20, 30 5, 50 5", true);
    SetLine(s.m_ground.OriginPoints, s.m_ground.Points, surface);
    s.m_ground.BuildOutline();

    CSoilInfo clay;
    clay.id = 1;
    clay.order = 1;
    clay.name = L"粉质黏土";
    clay.r = 19.5;
    clay.c = 18.0 + v;
    clay.fi = 22.5;
    clay.color = 0x00C08040;
    s.m_soil.SoilList[1] = clay;
    s.m_soil.SoilList[0].c = 12.0 + v;
    CSoilPntInfo& line = s.m_soil.SoilPntLists[1];
    line.id = 1;
    SetLine(line.OriginPoints, line.Points, Pts(variant ? "0 9, 50 3" : "0 8, 50 2", true));
    s.m_soil.showSoilLine = true;

    BuildSection(s.m_soilPolygon, s.m_ground.OutlinePoints, {line.Points});
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    const double bottom = s.m_ground.OutlinePoints[1].y;
    for (CPolygonInfo& r : s.m_soilPolygon.m_polygons) r.idSoil = r.points.front().y == bottom ? 0 : 1;

    Line water = Pts(variant ? "0 13, 50 4" : "0 12, 50 3");
    for (CPntStr& p : water) p.id = 1;
    water.back().id = 0;
    SetLine(s.m_water.OriginPoints, s.m_water.Points, water);
    s.m_water.outWater = 1;
    s.m_water.outWHOrigin = 3.5 + v;
    s.m_water.outWH = 3.5 + v;

    s.m_seismic.seismic = static_cast<SeismicIntensity>(variant ? 15 : 10);
    s.m_seismic.seismicFh = 0.1 + 0.05 * v;
    s.m_seismic.seismicFv = 0.05;

    CAnchorInfo a;
    a.x = 20.0;
    a.y = 12.5 + v;
    a.length = 12.0 + v;
    a.angle = 180.0;
    a.bondLength = 5.0;
    a.tensileCapacity = 120.0;
    s.m_anchor.AnchorPointOrigin[1] = a;
    a.data = 1;
    a.start = CPntStr(a.x, a.y);
    a.mid = CPntStr(a.x - a.length + a.bondLength, a.y);
    a.end = CPntStr(a.x - a.length, a.y);
    s.m_anchor.AnchorPoint[1] = a;
    s.m_anchor.UnliftFactor = 2.6 + 0.25 * v;
    s.m_anchor.drawInfo = true;

    // The slip-surface input of every mode, the entry and exit ranges in use.
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_ENTRY_EXIT;
    CSurfaceData& sd = s.m_surface;
    sd.CircleData = static_cast<GivenCircleState>(1 + variant);
    sd.CentreOriginPoint = sd.CentrePoint = CPntStr(20.0, 30.0 + v);
    sd.Radius = 22.0 + v;
    sd.bCalArc = true;
    sd.StartPoint = CPntStr(4.0, 20.0);
    sd.EndPoint = CPntStr(36.0, 5.0 + v);
    sd.ScanCentreData = true;
    sd.LBOriginPoint = sd.LBPoint = CPntStr(15.0, 25.0);
    sd.RTOriginPoint = sd.RTPoint = CPntStr(25.0, 35.0 + v);
    sd.numX = 8 + variant;
    sd.RadiusStep = 0.5 + v;
    sd.nCircleOutLeft = sd.nCircleOutRight = 1;
    sd.LeftOriginPoint1 = sd.LeftPoint1 = CPntStr(2.0, 20.0 + v);
    sd.LeftOriginPoint2 = sd.LeftPoint2 = CPntStr(8.0, 20.0 + v);
    sd.LeftSet = {sd.LeftPoint1, sd.LeftPoint2};
    sd.LeftDivisionSet = Pts(variant ? "2 21, 5 21" : "2 20, 4 20, 6 20", true);
    sd.RightOriginPoint1 = sd.RightPoint1 = CPntStr(36.0, 6.0 + v);
    sd.RightOriginPoint2 = sd.RightPoint2 = CPntStr(44.0, 5.0 + v);
    sd.RightSet = {sd.RightPoint1, sd.RightPoint2};
    sd.RightDivisionSet = Pts(variant ? "36 7, 40 6" : "36 6, 38 5", true);
    sd.CircleOutLeftStep = 2.0 + v;
    sd.AutoDivisionSet = Pts(variant ? "0 21, 5 21" : "0 20, 1 20", true);
    sd.SurfaceInfo.resize(2 + variant);
    for (size_t i = 0; i < sd.SurfaceInfo.size(); ++i) {
        CPlineSurfInfo& r = sd.SurfaceInfo[i];
        r.id = int(i);
        r.OriginPoint = r.Point = CPntStr(5.0 + 20.0 * double(i), 12.0 - v);
        r.bCustom = i == 1;
    }
    sd.SurfacePoint.clear();
    for (const CPlineSurfInfo& r : sd.SurfaceInfo) sd.SurfacePoint.push_back(r.Point);

    // One point load on the upper flat part and one line load across the slope's upper vertex,
    // placed and laid out by their own fitting.
    CPntLoadInfo p;
    p.x = 4.0 + v;
    p.y = 20.0 + v;
    p.load1 = 30.0 + v;
    s.m_pntLoad.PntLoadListOrigin[1] = p;
    CDistLoadInfo q;
    q.x1 = 6.0;
    q.y1 = 20.0 + v;
    q.x2 = 14.0 + v;
    q.y2 = 17.0 + v * 0.25;
    q.load2 = 40.0 + v;
    s.m_distLoad.DistLoadListOrigin[1] = q;
    MessageList fitting;
    s.m_pntLoad.ToRelative(0.0, 0.0);
    s.m_pntLoad.FitToGround(s.m_ground.Points, fitting);
    s.m_distLoad.ToRelative(0.0, 0.0);
    s.m_distLoad.FitToGround(s.m_ground.Points, fitting);
    ASSERT_EQ(s.m_pntLoad.DrawArrow.size(), 1u);
    ASSERT_EQ(s.m_distLoad.DrawSideArrow.size(), 2u);
}

std::string SectionXml(CMySlide& s) {
    ptree tree;  // fresh: writing appends list entries
    s.ReadWriteXml(tree, false);
    return XmlText(tree);
}

// The records of one layer drawn on its own, by the data set's own Draw on a copy (the copies
// keep the one-shot highlights of the section for the container's own drawing).
template <class F>
std::vector<std::string> Layer(F&& draw) {
    RecordingGraphics g;
    draw(g);
    return g.Lines();
}

}  // namespace

// ---- construction -----------------------------------------------------------------------------

TEST(CMySlide, NewSectionDefaults) {
    CMySlide s;
    EXPECT_EQ(s.m_messages.Copy(), MessageList{L">>欢迎使用维川边坡计算软件Korvane。"});
    EXPECT_EQ(s.m_displayState, 2001);
    EXPECT_EQ(s.m_frameTop, 0.0);
    EXPECT_EQ(s.m_frameBottom, 0.0);
    EXPECT_EQ(s.m_result.Status, CALC_NONE);
    EXPECT_EQ(s.m_result.GetCritical(), -2);
    EXPECT_FALSE(s.m_undoRedo.CanUndo());
    EXPECT_FALSE(s.m_undoRedo.CanRedo());

    // One soil, key 0, with the soil record's defaults besides its id, order and name.
    ASSERT_EQ(s.m_soil.SoilList.size(), 1u);
    ASSERT_EQ(s.m_soil.SoilList.count(0), 1u);
    const CSoilInfo& soil = s.m_soil.SoilList.at(0);
    EXPECT_EQ(soil.id, 0);
    EXPECT_EQ(soil.order, 0);
    EXPECT_EQ(soil.name, L"岩土层1");
    EXPECT_EQ(soil.r, 18.0);
    EXPECT_EQ(soil.c, 10.0);
    EXPECT_EQ(soil.fi, 15.0);
    EXPECT_EQ(soil.rsat, 19.0);
    EXPECT_EQ(soil.csat, 10.0);
    EXPECT_EQ(soil.fisat, 15.0);
    EXPECT_EQ(soil.frbk, 50.0);
    EXPECT_EQ(soil.color, 0x0080FFFF);
    EXPECT_TRUE(s.m_soil.SoilPntLists.empty());

    EXPECT_TRUE(s.m_ground.OriginPoints.empty());
    EXPECT_TRUE(s.m_ground.Points.empty());
    EXPECT_TRUE(s.m_soilPolygon.m_polygons.empty());
    EXPECT_TRUE(s.m_slopeGeo.m_body.outer().empty());
    EXPECT_TRUE(s.m_slopeGeo.m_soilRegions.empty());
    EXPECT_TRUE(s.m_slopeGeo.m_pieces.empty());
    EXPECT_TRUE(s.m_water.OriginPoints.empty());
    EXPECT_EQ(s.m_water.outWater, 0);
    EXPECT_EQ(s.m_seismic.seismic, 0);
    EXPECT_EQ(s.m_seismic.seismicFh, 0.0);
    EXPECT_TRUE(s.m_pntLoad.PntLoadListOrigin.empty());
    EXPECT_TRUE(s.m_distLoad.DistLoadListOrigin.empty());
    EXPECT_TRUE(s.m_anchor.AnchorPointOrigin.empty());
    EXPECT_EQ(s.m_anchor.UnliftFactor, 2.6);
    EXPECT_EQ(s.m_surface.CircleData, 0);
    EXPECT_EQ(s.m_surface.numX, 10);
    EXPECT_TRUE(s.m_surface.SurfaceInfo.empty());
    EXPECT_EQ(s.m_convert.blc, 1.0);
    EXPECT_EQ(s.m_convert.Screen.w, 300);
    EXPECT_EQ(s.m_convert.Screen.h, 500);
    // The test program's settings hold no user defaults: the circle pair applies.
    EXPECT_EQ(s.m_setting.Method, s.m_setting.CMethod);
    EXPECT_EQ(s.m_setting.MethodCheck, s.m_setting.CMethodCheck);
}

// The stored defaults are read before the method pair is chosen: a user whose default surface
// is a polyline gets the polyline pair in a new section, and the slope surface's frame switch.
TEST(CMySlide, NewSectionTakesTheStoredDefaults) {
    const ScopedSettingsFolder folder;
    SettingsStore& store = SettingsStore::Instance();
    const std::wstring key = L"Software\\Veltrasoft\\Korvane\\Settings";
    ASSERT_TRUE(store.SetString(key, L"PrjName", L"北坡"));
    ASSERT_TRUE(store.SetDword(key, L"SurfaceType", 1));
    ASSERT_TRUE(store.SetDword(key, L"NCalMethod", 4));
    ASSERT_TRUE(store.SetDword(key, L"NCalMethodCheck", 0x20));
    ASSERT_TRUE(store.SetDword(key, L"DrawFrame", 0));

    CMySlide s;
    EXPECT_EQ(s.m_setting.Name, L"北坡");
    EXPECT_EQ(s.m_setting.SurfaceType, 1);
    EXPECT_EQ(s.m_setting.Method, 4);
    EXPECT_EQ(s.m_setting.MethodCheck, 0x20);
    EXPECT_FALSE(s.m_ground.drawFrame);
    EXPECT_EQ(s.m_messages.Size(), 1u);
}

// ---- data.xml ---------------------------------------------------------------------------------

TEST(CMySlideXml, WholeSectionRoundTripsToIdenticalText) {
    CMySlide a;
    FillSection(a, 0);
    ptree written;
    a.ReadWriteXml(written, false);
    const std::string text = XmlText(written);

    // The sections in the document's order.
    std::vector<std::string> sections;
    for (const auto& [name, child] : written.get_child("Korvane")) sections.push_back(name);
    const std::vector<std::string> order = {
        "Setting", "SoilList", "SoilPntLists", "SoilPolygonPnt", "SoilPolygons", "Ground", "Water", "Surface",
        "PntLoad", "DistLoad", "Anchor", "Seismic", "Convert"};
    EXPECT_EQ(sections, order);

    CMySlide b;
    ptree read = ParseXml(text);
    b.ReadWriteXml(read, true);
    EXPECT_EQ(SectionXml(b), text);
    ASSERT_EQ(b.m_soil.SoilList.size(), 2u);
    EXPECT_EQ(b.m_soil.SoilList.at(1).name, L"粉质黏土");
    EXPECT_EQ(b.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_EQ(b.m_messages.Size(), 1u);  // a sound document reads without a repair line
}

// Repairs made while reading the soil regions reach the output lines; writing reports nothing.
TEST(CMySlideXml, SoilRegionRepairsAreReported) {
    CMySlide a;
    FillSection(a, 0);
    ptree tree;
    a.ReadWriteXml(tree, false);
    tree.get_child("Korvane.SoilPolygons").rbegin()->second.put("<xmlattr>.id", 7);

    CMySlide b;
    b.ReadWriteXml(tree, true);
    ASSERT_EQ(b.m_messages.Size(), 2u);
    EXPECT_EQ(b.m_messages.Copy()[0], CMySlide::kWelcomeLine);
    EXPECT_EQ(b.m_messages.Copy()[1], L">>注意：地层分区编号7有误，已改为1");
    EXPECT_EQ(b.m_soilPolygon.m_polygons[1].id, 1);

    ptree again;
    b.ReadWriteXml(again, false);
    EXPECT_EQ(b.m_messages.Size(), 2u);
}

// A damaged document fails the open: the tree's and the region table's errors reach the caller.
TEST(CMySlideXml, DamagedDocumentErrorsReachTheCaller) {
    CMySlide a;
    FillSection(a, 0);
    ptree written;
    a.ReadWriteXml(written, false);

    {
        SCOPED_TRACE("missing list of the last section read before Convert");
        ptree tree = written;
        tree.get_child("Korvane.Anchor").erase("AnchorList");
        CMySlide b;
        EXPECT_THROW(b.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
    }
    {
        SCOPED_TRACE("region naming an unknown point");
        ptree tree = written;
        ptree& region = tree.get_child("Korvane.SoilPolygons").rbegin()->second;
        region.get_child("PointId").data() = "999 998 999";
        CMySlide b;
        EXPECT_THROW(b.ReadWriteXml(tree, true), std::out_of_range);
    }
}

// A document holding a coordinate that no import would have let in fails the open with the
// refusal's text, whichever data set holds it. Entered coordinates end at 1e9 in size; derived
// ones (relative to an origin up to 1e9 away) at 4e9. The text readers already take no "nan" or
// "inf", so a document brings in only finite sizes: 1e300 read as it stood.
TEST(CMySlideXml, DocumentWithCoordinatesThatAreNotValidIsRefused) {
    CMySlide a;
    FillSection(a, 0);
    ptree written;
    a.ReadWriteXml(written, false);
    // The last entry of a list, by the list's path.
    auto last = [](ptree& tree, const char* list) -> ptree& { return tree.get_child(list).rbegin()->second; };

    struct Case {
        const char* name;
        std::function<void(ptree&)> edit;
        bool refused;
    };
    const Case cases[] = {
        {"entered surface point 1e300",
         [&](ptree& t) { last(t, "Korvane.Ground.OriginPoints").put("<xmlattr>.x", "1e300"); }, true},
        {"entered surface point -1000000000.000001",
         [&](ptree& t) { last(t, "Korvane.Ground.OriginPoints").put("<xmlattr>.y", "-1000000000.000001"); }, true},
        {"entered surface point at the bound",
         [&](ptree& t) { last(t, "Korvane.Ground.OriginPoints").put("<xmlattr>.y", "-1000000000"); }, false},
        {"relative surface point 3e9",
         [&](ptree& t) { last(t, "Korvane.Ground.Points").put("<xmlattr>.x", "3e9"); }, false},
        {"outline point 5e9", [&](ptree& t) { last(t, "Korvane.Ground.OutlinePoints").put("<xmlattr>.y", "5e9"); },
         true},
        {"entered soil line point",
         [&](ptree& t) { last(last(t, "Korvane.SoilPntLists"), "OriginPoints").put("<xmlattr>.x", "2e9"); }, true},
        {"soil region point", [&](ptree& t) { last(t, "Korvane.SoilPolygonPnt").put("<xmlattr>.y", "1e15"); }, true},
        {"outside water level", [&](ptree& t) { t.put("Korvane.Water.OutWater.<xmlattr>.outWHOrigin", "1e10"); },
         true},
        {"circle radius", [&](ptree& t) { t.put("Korvane.Surface.Circledata.<xmlattr>.radius", "1.8e302"); }, true},
        {"entered point load", [&](ptree& t) { last(t, "Korvane.PntLoad.PntLoadListOrigin").put("<xmlattr>.x", "-1e12"); },
         true},
        {"entered line load end 1e300",
         [&](ptree& t) { last(t, "Korvane.DistLoad.DistLoadListOrigin").put("<xmlattr>.x2", "1e300"); }, true},
        {"placed line load end 5e9",
         [&](ptree& t) { last(t, "Korvane.DistLoad.DistLoadList").put("<xmlattr>.x1", "5e9"); }, true},
        {"anchor length", [&](ptree& t) { last(t, "Korvane.Anchor.AnchorList").put("<xmlattr>.length", "1e300"); },
         true},
        {"data origin", [&](ptree& t) { t.put("Korvane.Convert.DataOrigin.<xmlattr>.x", "1e300"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree = written;
        c.edit(tree);
        CMySlide b;
        if (!c.refused) {
            EXPECT_NO_THROW(b.ReadWriteXml(tree, true));
            continue;
        }
        try {
            b.ReadWriteXml(tree, true);
            ADD_FAILURE() << "the document was read";
        } catch (const boost::property_tree::ptree_bad_data& e) {
            EXPECT_EQ(std::string(e.what()), "错误：坐标无效（不是有限数或绝对值超过1e9），导入失败");
        }
    }
}

// A stored outline of another size than its surface gives is rebuilt from the surface: the
// re-basing, the drawing and the region builder read its corners by position.
TEST(CMySlideXml, OutlineOfTheWrongSizeIsRebuilt) {
    CMySlide a;
    FillSection(a, 0);
    ptree written;
    a.ReadWriteXml(written, false);
    const Line outline = a.m_ground.OutlinePoints;  // the 4 surface points' own outline

    struct Case {
        const char* name;
        size_t keep;  // outline points left in the document
        size_t want;
    };
    const Case cases[] = {{"two points", 2, outline.size()}, {"one short", outline.size() - 1, outline.size()},
                          {"empty stays empty", 0, 0}, {"as built", outline.size(), outline.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree = written;
        ptree& list = tree.get_child("Korvane.Ground.OutlinePoints");
        size_t seen = 0;
        for (auto it = list.begin(); it != list.end();)
            it = it->first == "Point" && seen++ >= c.keep ? list.erase(it) : std::next(it);
        CMySlide b;
        b.ReadWriteXml(tree, true);
        ASSERT_EQ(b.m_ground.OutlinePoints.size(), c.want);
        if (c.want) ExpectSamePoints(b.m_ground.OutlinePoints, outline);
    }
    {
        SCOPED_TRACE("an outline without surface points");
        ptree tree = written;
        tree.get_child("Korvane.Ground.Points").erase("Point");
        CMySlide b;
        b.ReadWriteXml(tree, true);
        EXPECT_TRUE(b.m_ground.OutlinePoints.empty());
    }
}

// ---- drawing ----------------------------------------------------------------------------------

TEST(CMySlideDraw, NothingWithoutAnEnteredSlopeSurface) {
    CMySlide s;
    FillSection(s, 0);
    s.m_ground.OriginPoints.clear();  // the relative points, regions, water and anchor remain
    RecordingGraphics g;
    s.Draw(g);
    EXPECT_TRUE(g.Calls().empty());

    // Not even a calculation's progress, which the results block draws whatever else is there.
    s.m_result.Status = CALC_RUNNING;
    s.m_result.SetStatusText(L">>计算中");
    s.Draw(g);
    EXPECT_TRUE(g.Calls().empty());
}

// The section is drawn bottom to top, each data set through its own Draw with a copy of the
// view transform; the container adds nothing of its own but the loads' shared label layout.
TEST(CMySlideDraw, LayersInOrder) {
    CMySlide s;
    FillSection(s, 0);
    s.m_ground.selected = 1;  // one-shot highlights, shown once by the container's drawing
    s.m_water.selected = 3;
    s.m_pntLoad.selected = 1;
    s.m_distLoad.selected = 1;
    s.m_result.Status = CALC_RUNNING;  // the results block shows the run's progress text
    s.m_result.SetStatusText(L">>计算中，稳定系数Fs=1.234（5/10）");
    const CConvert conv = s.m_convert;
    CLabelLayout labels;  // the two load layers share one, as in the container's drawing

    const std::vector<std::vector<std::string>> layers = {
        Layer([&](Graphics& g) { CSoilPolygon(s.m_soilPolygon).Draw(g, s.m_soil, conv); }),
        Layer([&](Graphics& g) { CGroundData(s.m_ground).Draw(g, conv); }),
        Layer([&](Graphics& g) { CSoilData(s.m_soil).Draw(g, conv); }),
        Layer([&](Graphics& g) { CWaterData(s.m_water).Draw(g, conv); }),
        Layer([&](Graphics& g) { s.m_surface.Draw(g, conv, 0, 2, DISP_CALC); }),
        Layer([&](Graphics& g) { CPntLoadData(s.m_pntLoad).Draw(g, conv, &labels); }),
        Layer([&](Graphics& g) { CDistLoadData(s.m_distLoad).Draw(g, conv, &labels); }),
        Layer([&](Graphics& g) { CAnchorData(s.m_anchor).Draw(g, conv, DISP_CALC); }),
        Layer([&](Graphics& g) { s.m_result.Draw(g, conv, DISP_CALC); }),
    };
    std::vector<std::string> want;
    for (size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(layers[i].empty());  // every layer shows in the comparison
        want.insert(want.end(), layers[i].begin(), layers[i].end());
    }

    RecordingGraphics g;
    s.Draw(g);
    EXPECT_EQ(g.Lines(), want);
    EXPECT_EQ(s.m_ground.selected, -1);
    EXPECT_EQ(s.m_water.selected, -1);
    EXPECT_EQ(s.m_pntLoad.selected, -1);
    EXPECT_EQ(s.m_distLoad.selected, -1);
}

// ---- undo -------------------------------------------------------------------------------------

class CMySlideUndo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.CreateTemporary()); }
    // The bytes of the file from `from` to `to`.
    std::vector<uint8_t> Bytes(uint64_t from, uint64_t to) {
        std::vector<uint8_t> b(to - from);
        file.Seek(from);
        EXPECT_EQ(file.Read(b.data(), b.size()), b.size());
        return b;
    }
    CArchiveFile file;
};

// Each bit alone and the slope-surface dialog's 989, one after the other on one file, as an
// editing session stores them: the "before" records, the edit, the "after" records; undo gives
// back exactly the data sets of the mask (the others keep the edit), redo the edited state.
TEST_F(CMySlideUndo, EveryMaskBitAnd989RoundTrip) {
    CMySlide before;
    FillSection(before, 0);
    CMySlide edited;
    FillSection(edited, 1);
    const std::string editedXml = SectionXml(edited);

    struct Case {
        int mask;
        const char* name;
    };
    const Case cases[] = {{0x1, "settings"},     {0x2, "view transform"}, {0x4, "slope surface"},
                          {0x8, "soils"},        {0x10, "water"},         {0x20, "seismic"},
                          {0x40, "point loads"}, {0x80, "line loads"},    {0x100, "anchors"},
                          {0x200, "slip input"}, {989, "slope dialog"}};
    uint64_t pos = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        FillSection(s, 0);
        const uint64_t mid = s.ReadWriteUndo(file, c.mask, pos, false);
        FillSection(s, 1);
        const uint64_t end = s.ReadWriteUndo(file, c.mask, mid, false);

        // What the undo must give: the edited section with the data sets of the mask as before.
        CMySlide want;
        FillSection(want, 1);
        if (c.mask & UNDO_SETTING) want.m_setting = before.m_setting;
        if (c.mask & UNDO_CONVERT) want.m_convert = before.m_convert;
        if (c.mask & UNDO_GROUND) want.m_ground = before.m_ground;
        if (c.mask & UNDO_SOIL) {
            want.m_soil = before.m_soil;
            want.m_soilPolygon = before.m_soilPolygon;
        }
        if (c.mask & UNDO_WATER) want.m_water = before.m_water;
        if (c.mask & UNDO_SEISMIC) want.m_seismic = before.m_seismic;
        if (c.mask & UNDO_ANCHOR) want.m_anchor = before.m_anchor;
        if (c.mask & UNDO_SURFACE) want.m_surface = before.m_surface;
        if (c.mask & UNDO_PNTLOAD) want.m_pntLoad = before.m_pntLoad;
        if (c.mask & UNDO_DISTLOAD) want.m_distLoad = before.m_distLoad;

        EXPECT_EQ(s.ReadWriteUndo(file, c.mask, pos, true), mid);
        EXPECT_EQ(SectionXml(s), SectionXml(want));
        EXPECT_EQ(s.ReadWriteUndo(file, c.mask, mid, true), end);
        EXPECT_EQ(SectionXml(s), editedXml);
        pos = end;
    }
}

// The snapshots lie in the file in the fixed order, each right after the one before: the bytes
// are those of the data sets' own records, concatenated in that order.
TEST_F(CMySlideUndo, SnapshotOrderInTheFile) {
    CMySlide s;
    FillSection(s, 0);
    const uint64_t start = 5;  // not at the file's beginning
    const uint64_t end = s.ReadWriteUndo(file, 0x3FF, start, false);
    const std::vector<uint8_t> stored = Bytes(start, end);

    CArchiveFile own;
    ASSERT_TRUE(own.CreateTemporary());
    std::vector<uint8_t> want;
    auto add = [&](const auto& dataSet) {
        dataSet.StoreSnapshot(own, 0);
        std::vector<uint8_t> b(own.GetPosition());
        own.Seek(0);
        ASSERT_EQ(own.Read(b.data(), b.size()), b.size());
        want.insert(want.end(), b.begin(), b.end());
    };
    add(s.m_setting);
    add(s.m_ground);
    add(s.m_convert);
    add(s.m_soilPolygon);
    add(s.m_soil);
    add(s.m_water);
    add(s.m_seismic);
    add(s.m_pntLoad);
    add(s.m_distLoad);
    add(s.m_anchor);
    add(s.m_surface);
    EXPECT_EQ(stored, want);
}

// A mask that names nothing stored, and bits beyond the data sets, store and load nothing.
TEST_F(CMySlideUndo, EmptyMaskStoresNothing) {
    CMySlide s;
    FillSection(s, 0);
    const std::string xml = SectionXml(s);
    for (int mask : {0, 0x400, 0x10000}) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(s.ReadWriteUndo(file, mask, 12, false), 12u);
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_EQ(s.ReadWriteUndo(file, mask, 12, true), 12u);
        EXPECT_EQ(SectionXml(s), xml);
    }
}

// A record cut short in the middle of a mask changes no data set, not even those whose records
// before it read back whole, and the error reaches the caller.
TEST_F(CMySlideUndo, ShortRecordInTheMiddleChangesNothing) {
    CMySlide before;
    FillSection(before, 0);
    const uint64_t end = before.ReadWriteUndo(file, 989, 0, false);
    // Where the soil regions' record begins: after the settings and the slope surface.
    CArchiveFile probe;
    ASSERT_TRUE(probe.CreateTemporary());
    const uint64_t soilAt = before.ReadWriteUndo(probe, UNDO_SETTING | UNDO_GROUND, 0, false);
    ASSERT_LT(soilAt + 8, end);
    std::filesystem::resize_file(file.GetFilePath(), soilAt + 8);

    CMySlide s;
    FillSection(s, 1);
    const std::string xml = SectionXml(s);
    EXPECT_THROW(s.ReadWriteUndo(file, 989, 0, true), CArchiveEofException);
    EXPECT_EQ(SectionXml(s), xml);
}

// ---- undo and redo stacks ---------------------------------------------------------------------

// Two edits, each a "before" and an "after" record pushed as one pair with their roles, worked
// through as the document's undo and redo call the steps: undo steps twice and reloads the
// first result, redo steps twice and reloads the second result.
TEST(CUndoRedo, StepsMoveRecordsInPairs) {
    const auto before = [](UndoRecord r) { return r.role = UndoRole::Before, r; };
    const auto after = [](UndoRecord r) { return r.role = UndoRole::After, r; };
    const UndoRecord b1{4, 0, 10}, a1{4, 10, 20}, b2{8, 20, 35}, a2{8, 35, 50};
    CUndoRedo u;
    EXPECT_EQ(u.NextStart(), 0u);
    EXPECT_EQ(u.FreeStart(), 0u);
    EXPECT_EQ(u.StepUndo(), UndoRecord{});  // nothing to undo: nothing moves
    EXPECT_EQ(u.StepRedo(), UndoRecord{});
    u.PushEdit(b1, a1);
    u.PushEdit(b2, a2);
    EXPECT_EQ(u.NextStart(), 50u);
    EXPECT_EQ(u.UndoStack(), (std::deque<UndoRecord>{before(b1), after(a1), before(b2), after(a2)}));

    // Undo of the second edit reloads its "before".
    EXPECT_EQ(u.StepUndo(), before(b2));
    EXPECT_EQ(u.StepUndo(), after(a1));
    EXPECT_EQ(u.UndoStack(), (std::deque<UndoRecord>{before(b1), after(a1)}));
    EXPECT_EQ(u.RedoStack(), (std::deque<UndoRecord>{after(a2), before(b2)}));
    // Undo of the first edit: its "before", then the empty record below the bottom.
    EXPECT_EQ(u.StepUndo(), before(b1));
    EXPECT_EQ(u.StepUndo(), UndoRecord{});
    EXPECT_FALSE(u.CanUndo());
    // Redo of the first edit reloads its "after".
    EXPECT_EQ(u.StepRedo(), before(b1));
    EXPECT_EQ(u.StepRedo(), after(a1));
    EXPECT_TRUE(u.CanRedo());
    EXPECT_EQ(u.NextStart(), 20u);
    // The undone edit's snapshots still lie up to 50: a new edit's records go past them.
    EXPECT_EQ(u.FreeStart(), 50u);

    // A new edit after an undo drops what could be redone.
    const UndoRecord b3{16, u.FreeStart(), 57}, a3{16, 57, 64};
    u.PushEdit(b3, a3);
    EXPECT_FALSE(u.CanRedo());
    EXPECT_EQ(u.UndoStack(), (std::deque<UndoRecord>{before(b1), after(a1), before(b3), after(a3)}));
    EXPECT_EQ(u.FreeStart(), 64u);

    u.Clear();
    EXPECT_FALSE(u.CanUndo());
    EXPECT_EQ(u.NextStart(), 0u);
}
