// The container's imports from the CAD host: the plug-in's stream, and pastes of what the CAD
// clipboard reader delivered, by paste type, and the chains they run.
#include "model/CMySlide.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/SectionReader.h"
#include "model/SectionSize.h"
#include "platform/Archive.h"
#include "platform/Text.h"

#include "tests/model/ClipStreamTestSupport.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// A paste as the paste command makes it once the clipboard has been read: `paste` the polylines
// the reader delivered, `read` its own report lines; the lines end in the output.
void Paste(CMySlide& s, int type, std::vector<std::vector<CPntStr>> paste, MessageList read = {}) {
    s.ImportPolyline(type, std::move(paste), read);
    s.m_messages.Append(read);
}

// A section whose data origin is (1100, 400): relative surface (100, 120), (110, 120), (130, 100)
// with its outline bottom at y 95, one soil line at relative y 105 to 97, dividing it in two, and
// a water table at relative y 112 to 99.
void BuildSection(CMySlide& s) {
    Paste(s, CAD_PASTE_GROUND, {Pts("1200 520, 1210 520, 1230 500", true)});
    Paste(s, CAD_PASTE_SOIL, {Pts("1200 505, 1230 497")});
    Paste(s, CAD_PASTE_WATER, {Pts("1200 512, 1230 499")});
    ASSERT_EQ(s.m_convert.DataOrigin.x, 1100.0);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    ASSERT_EQ(s.m_water.Points.size(), 2u);
    s.m_messages.Clear();
}

// What a paste that must change nothing may not change.
struct SectionState {
    explicit SectionState(const CMySlide& s)
        : origin(s.m_convert.DataOrigin), ground(s.m_ground.OriginPoints), outline(s.m_ground.OutlinePoints),
          soilLines(s.m_soil.SoilPntLists.size()), regions(s.m_soilPolygon.m_polygons.size()),
          water(s.m_water.OriginPoints), anchors(s.m_anchor.AnchorPointOrigin.size()),
          slip(s.m_surface.CircleData + 2 * s.m_surface.ScanCentreData + 4 * s.m_surface.nCircleOutLeft +
               8 * s.m_surface.nCircleOutRight + 16 * int(s.m_surface.SurfaceInfo.size())) {}
    void ExpectSame(const CMySlide& s) const {
        EXPECT_EQ(s.m_convert.DataOrigin.x, origin.x);
        EXPECT_EQ(s.m_convert.DataOrigin.y, origin.y);
        ExpectSamePoints(s.m_ground.OriginPoints, ground);
        ExpectSamePoints(s.m_ground.OutlinePoints, outline);
        EXPECT_EQ(s.m_soil.SoilPntLists.size(), soilLines);
        EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), regions);
        ExpectSamePoints(s.m_water.OriginPoints, water);
        EXPECT_EQ(s.m_anchor.AnchorPointOrigin.size(), anchors);
        EXPECT_EQ(SectionState(s).slip, slip);
    }
    CPntStr origin;
    Line ground, outline;
    size_t soilLines, regions;
    Line water;
    size_t anchors;
    int slip;  // which slip-surface inputs are defined
};

// The whole section as data.xml text: what an import that must change nothing may not change.
std::string SectionXml(CMySlide& s) {
    ptree tree;  // fresh: writing appends list entries
    s.ReadWriteXml(tree, false);
    return XmlText(tree);
}

// A section whose calculation settings take a given circle, so the import fits it.
void GivenCircleSettings(CMySlide& s) {
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
}

}  // namespace

// ---- the plug-in's stream ------------------------------------------------------------------------

// A whole section from the plug-in: every section read, everything made relative to the origin
// the surface gives, the regions built, the loads placed on the surface, the anchor and the
// circle fitted; the report lines of the seven sections in stream order.
TEST(CMySlideImportArchive, WholeSectionIsImportedAndRebased) {
    CMySlide s;
    GivenCircleSettings(s);
    s.m_messages.Clear();
    CArchive ar(SmallSectionStream());
    EXPECT_TRUE(s.ImportArchive(ar));

    EXPECT_EQ(s.m_convert.DataOrigin.x, 1100.0);
    EXPECT_EQ(s.m_convert.DataOrigin.y, 400.0);
    ExpectSamePoints(s.m_ground.Points, Pts("100 120, 110 120, 130 100", true));
    EXPECT_EQ(s.m_setting.Direction, 1);
    // Soil lines 1 and 3 (the empty record leaves no line 2): three layers.
    ASSERT_EQ(s.m_soil.SoilPntLists.size(), 2u);
    ExpectSamePoints(s.m_soil.SoilPntLists.at(3).Points, Pts("100 99, 130 96"));
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 3u);
    for (const CPolygonInfo& r : s.m_soilPolygon.m_polygons) EXPECT_EQ(r.idSoil, 0);
    ASSERT_EQ(s.m_water.Points.size(), 2u);
    EXPECT_EQ(s.m_water.Points[0].y, 112.0);
    // The point load on the crest, the line load cut at the crest's corner into two sub-loads.
    ASSERT_EQ(s.m_pntLoad.PntLoadList.size(), 1u);
    EXPECT_EQ(s.m_pntLoad.PntLoadList.at(1).data, 1);
    EXPECT_EQ(s.m_pntLoad.PntLoadList.at(1).x, 102.0);
    EXPECT_EQ(s.m_pntLoad.DrawArrow.size(), 1u);
    ASSERT_EQ(s.m_distLoad.DistLoadList.size(), 2u);
    EXPECT_EQ(s.m_distLoad.DistLoadList.at(1).x2, 110.0);
    EXPECT_EQ(s.m_distLoad.DistLoadList.at(1).y2, 120.0);
    EXPECT_EQ(s.m_distLoad.DistLoadList.at(2).x2, 115.0);
    EXPECT_FALSE(s.m_distLoad.DrawMidArrow.empty());
    // The anchor under key 2, fitted inside the section.
    ASSERT_EQ(s.m_anchor.AnchorPoint.count(2), 1u);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(2).data, 1);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(2).end.y, 100.0);
    // The circle meets the crest at x = 120 - sqrt(300) and the slope at (120, 110).
    EXPECT_TRUE(s.m_surface.bCalArc);
    EXPECT_NEAR(s.m_surface.StartPoint.x, 120.0 - std::sqrt(300.0), 1e-9);
    EXPECT_NEAR(s.m_surface.EndPoint.y, 110.0, 1e-9);

    EXPECT_EQ(s.m_messages.Copy(), (MessageList{L">>坡面线段导入3个点", L">>地层线段1导入2个点", L">>地层线段3导入2个点",
                                         L">>水位线段导入2个点", L">>点荷载导入1个", L">>线荷载导入1个",
                                         L">>锚杆(索)导入1根", L">>导入指定圆弧"}));
}

// A stream of another version is refused before anything is read: handed back to a caller that
// shows the program's message box, or as an output line when no program is there to show one.
TEST(CMySlideImportArchive, OtherVersionsAreRefused) {
    using Refusal = CMySlide::VersionRefusal;
    for (int32_t version : {29, 31, 0}) {
        for (Refusal refusal : {Refusal::Caller, Refusal::OutputLine}) {
            SCOPED_TRACE(version);
            SCOPED_TRACE(refusal == Refusal::Caller ? "the caller's box" : "an output line");
            CMySlide s;
            const std::string before = SectionXml(s);
            ClipStream cs(version);
            cs.Polyline(Pts("1200 520, 1230 500")).SoilLines({}).Polyline({}).Items({}).Items({}).Items({}).NoSlipSurface();
            CArchive ar(cs.Bytes());
            EXPECT_FALSE(s.ImportArchive(ar, refusal));
            EXPECT_EQ(SectionXml(s), before);
            if (refusal == Refusal::Caller)
                EXPECT_EQ(s.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
            else
                EXPECT_EQ(s.m_messages.Copy(), (MessageList{CMySlide::kWelcomeLine, L">>错误！请核对数据版本"}));
        }
    }
}

// A stream that ends early, wherever it ends, changes nothing at all, and the end-of-file still
// reaches the caller, whose handler reports it.
TEST(CMySlideImportArchive, TruncatedStreamChangesNothing) {
    CMySlide s;
    BuildSection(s);
    s.m_messages.Clear();
    s.m_messages.Append(L">>before");
    const std::string before = SectionXml(s);
    const std::vector<uint8_t> whole = SmallSectionStream();
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        CArchive ar(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
        EXPECT_THROW(s.ImportArchive(ar), CArchiveEofException);
        ASSERT_EQ(SectionXml(s), before);
        ASSERT_EQ(s.m_messages.Copy(), MessageList{L">>before"});
    }
}

// Without a surface in the stream or in the section, the other parts come in and report, and
// nothing is re-based.
TEST(CMySlideImportArchive, NoSurfaceAnywhere) {
    CMySlide s;
    s.m_messages.Clear();
    ClipStream cs;
    cs.Polyline({}).SoilLines({Pts("1200 505, 1230 497")}).Polyline(Pts("1200 512, 1230 499"));
    cs.Items({}).Items({}).Items({}).NoSlipSurface();
    CArchive ar(cs.Bytes());
    s.ImportArchive(ar);
    EXPECT_EQ(s.m_soil.SoilPntLists.size(), 1u);
    EXPECT_TRUE(s.m_soil.SoilPntLists.at(1).Points.empty());
    EXPECT_EQ(s.m_water.OriginPoints.size(), 2u);
    EXPECT_TRUE(s.m_water.Points.empty());
    EXPECT_TRUE(s.m_soilPolygon.m_polygons.empty());
    EXPECT_EQ(s.m_messages.Copy(), (MessageList{L">>地层线段1导入2个点", L">>水位线段导入2个点", L">>错误：缺失必须的坡面线段"}));
}

// Into a section that has a surface, a stream without one re-bases only what it held; soil lines
// and water bring the anchor fit and the regions' rebuild with them, the anchors are fitted once.
TEST(CMySlideImportArchive, PartsWithoutASurfaceRebaseWhatTheyHold) {
    struct Case {
        const char* name;
        std::vector<Line> soil;  // records; an empty one leaves line 1 (y 105 to 97) as it is
        Line water;
        std::vector<std::vector<double>> anchors;
        double bottom;      // the outline's bottom afterwards
        size_t regions;
        int anchorData;     // of anchor 1: 2 while its tip (y 93) lies below the bottom
        MessageList lines;  // the whole output
    };
    const Case cases[] = {
        {"soil line below the anchor's tip", {Line{}, Pts("1200 500, 1230 492")}, {}, {}, 92, 3, 1,
         {L">>地层线段2导入2个点"}},
        {"water below the anchor's tip", {}, Pts("1200 510, 1230 492"), {}, 91.9, 2, 1, {L">>水位线段导入2个点"}},
        {"soil lines and anchors", {Line{}, Pts("1200 498, 1230 496")}, {}, {{1221, 509, 17, 270}}, 95, 3, 2,
         {L">>地层线段2导入2个点", L">>锚杆(索)导入1根", L">>注意：锚杆1锚固段出界被删除"}},
        {"anchors only", {}, {}, {{1221, 509, 17, 270}}, 95, 2, 2,
         {L">>锚杆(索)导入1根", L">>注意：锚杆1锚固段出界被删除"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        CAnchorInfo a;
        a.x = 1220;
        a.y = 510;
        a.angle = 270;
        a.length = 17;
        s.m_anchor.AnchorPointOrigin[1] = a;
        const Line water = s.m_water.Points;

        ClipStream cs;
        cs.Polyline({}).SoilLines(c.soil).Polyline(c.water).Items({}).Items({}).Items(c.anchors).NoSlipSurface();
        CArchive ar(cs.Bytes());
        s.ImportArchive(ar);
        EXPECT_DOUBLE_EQ(s.m_ground.OutlinePoints[1].y, c.bottom);
        EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), c.regions);
        EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, c.anchorData);
        if (c.water.empty()) {
            ExpectSamePoints(s.m_water.Points, water);
        }
        EXPECT_EQ(s.m_messages.Copy(), c.lines);
    }

    // A stream that brings the water table back up raises the bottom again: the outline is
    // rebuilt from the surface before the soil lines and water lower it.
    CMySlide s;
    BuildSection(s);
    for (const auto& [water, bottom] : {std::pair{"1200 510, 1230 492", 91.9}, std::pair{"1200 512, 1230 499", 95.0}}) {
        SCOPED_TRACE(water);
        ClipStream cs;
        cs.Polyline({}).SoilLines({}).Polyline(Pts(water)).Items({}).Items({}).Items({}).NoSlipSurface();
        CArchive ar(cs.Bytes());
        s.ImportArchive(ar);
        EXPECT_DOUBLE_EQ(s.m_ground.OutlinePoints[1].y, bottom);
        EXPECT_DOUBLE_EQ(s.m_ground.OutlinePoints[2].y, bottom);
    }
}

namespace {

// A stream with every section, in which the value numbered `bad` (0 to 9, in stream order: a
// surface x, a soil-line y, a water y, a point load's x, a line load's y2, an anchor's length, a
// slip polyline's x, the circle's radius, a grid corner's x, a right range end's y) is `v`.
std::vector<uint8_t> StreamWithValue(int bad, double v) {
    auto at = [&](int part, double good) { return part == bad ? v : good; };
    ClipStream cs;
    cs.Polyline({CPntStr(1200, 520), CPntStr(at(0, 1210), 520), CPntStr(1230, 500)})
        .SoilLines({Pts("1200 505, 1230 497"), {CPntStr(1200, 499), CPntStr(1230, at(1, 496))}})
        .Polyline({CPntStr(1200, 512), CPntStr(1230, at(2, 499))})
        .Items({{at(3, 1202), 520}})
        .Items({{1207, 520, 1215, at(4, 515)}})
        .Items({{1220, 510, at(5, 10), 270}})
        .Polyline({CPntStr(1205, 515), CPntStr(at(6, 1225), 505)})
        .Flagged(1, {1220, 530, at(7, 20), 0, 0, 0, 0})
        .Flagged(1, {1205, 530, at(8, 1215), 540})
        .Flagged(1, {1200, 520, 1205, 520})
        .Flagged(1, {1225, at(9, 505), 1230, 500});
    return cs.Bytes();
}

}  // namespace

// A value that is not finite or beyond 1e9 in size refuses the whole stream, whichever section
// holds it: nothing changes, and the refusal is the one line added. Such values used to come in
// as they were: a NaN, against which the Z-shape correction compares false, left the surface
// running backwards in x (1210 -> NaN -> 1100 would stay), and a finite 1.8e302 became infinity
// when made relative. The bound itself is a coordinate.
TEST(CMySlideImportArchive, CoordinatesThatAreNotValidRefuseTheStream) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {nan, 1.8e302, -inf, inf, 1e9 + 1e-6, -1e300, nan, inf, 2e9, -1.8e302};
    for (int part = 0; part < 10; ++part) {
        SCOPED_TRACE(part);
        CMySlide s;
        BuildSection(s);
        s.m_messages.Clear();
    s.m_messages.Append(L">>before");
        const std::string before = SectionXml(s);
        CArchive ar(StreamWithValue(part, values[part]));
        s.ImportArchive(ar);
        EXPECT_EQ(SectionXml(s), before);
        EXPECT_EQ(s.m_messages.Copy(), (MessageList{L">>before", kBadCoordinateLine}));
    }
    {
        SCOPED_TRACE("the bound");
        CMySlide s;
        CArchive ar(StreamWithValue(6, 1e9));
        s.ImportArchive(ar);
        ASSERT_EQ(s.m_surface.SurfaceInfo.size(), 2u);
        EXPECT_EQ(s.m_surface.SurfaceInfo[1].OriginPoint.x, 1e9);
        const MessageList lines = s.m_messages.Copy();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kBadCoordinateLine), 0);
    }
}

// A line load as long as valid coordinates allow, over a slope surface as wide, by stream and by
// paste: placed and drawn with a bounded number of arrows (it used to be one a metre, 2e9 of
// them), and the picture still ends at the load's second end.
TEST(CMySlideImportArchive, LongestLineLoadIsDrawnWithBoundedArrows) {
    for (const bool byPaste : {false, true}) {
        SCOPED_TRACE(byPaste ? "paste" : "stream");
        CMySlide s;
        if (byPaste) {
            Paste(s, CAD_PASTE_GROUND, {{CPntStr(-1e9, 0), CPntStr(1e9, 0)}});
            Paste(s, CAD_PASTE_DISTLOAD, {{CPntStr(-1e9, 0), CPntStr(1e9, 0)}});
        } else {
            ClipStream cs;
            cs.Polyline({CPntStr(-1e9, 0), CPntStr(1e9, 0)})
                .SoilLines({})
                .Polyline({})
                .Items({})
                .Items({{-1e9, 0, 1e9, 0}})
                .Items({})
                .NoSlipSurface();
            CArchive ar(cs.Bytes());
            s.ImportArchive(ar);
        }
        ASSERT_EQ(s.m_distLoad.DistLoadList.size(), 1u);
        ASSERT_EQ(s.m_distLoad.DistLoadList.at(1).data, 1);
        EXPECT_EQ(s.m_distLoad.DrawMidArrow.size(), 1001u);
        const CDistLoadInfo& e = s.m_distLoad.DistLoadList.at(1);
        EXPECT_EQ(s.m_distLoad.DrawMidArrow.back().to.x, e.x2);
    }
}

// ---- pastes -------------------------------------------------------------------------------------

// A pasted slope surface re-bases the whole section on the origin it gives, and the paste's
// report follows the reader's own lines in the output.
TEST(CMySlideImportPolyline, GroundPasteRebasesEverything) {
    CMySlide s;
    BuildSection(s);

    // The same surface drawn 1000 m further right: the origin follows, and with it every data
    // set's relative data, which stays where it was relative to the surface.
    const Line soil = s.m_soil.SoilPntLists.at(1).Points;
    Paste(s, CAD_PASTE_GROUND, {Pts("2200 520, 2210 520, 2230 500", true)}, {L">>读取CAD剪贴板"});
    EXPECT_EQ(s.m_convert.DataOrigin.x, 2100.0);
    ExpectSamePoints(s.m_ground.Points, Pts("100 120, 110 120, 130 100", true));
    EXPECT_EQ(s.m_setting.Direction, 1);
    // The soil line and the water table were entered at the old place, now 1000 m left of the
    // surface: the soil line goes with them, the water table is continued across the surface.
    EXPECT_EQ(s.m_soil.SoilPntLists.at(1).Points.front().x, soil.front().x - 1000.0);
    ASSERT_FALSE(s.m_water.Points.empty());
    EXPECT_EQ(s.m_water.Points.front().x, 100.0);
    EXPECT_EQ(s.m_water.Points.back().x, 130.0);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 1u);
    EXPECT_EQ(s.m_messages.Copy(), (MessageList{L">>读取CAD剪贴板", L">>坡面线段导入3个点"}));
}

// A paste that brings no usable line changes nothing: a failed read (the reader delivers no
// polyline, only its lines), a read of lines of fewer than two points (a water table would be
// erased, a surface re-based on nothing), and a paste type that takes nothing. The reader's lines
// are the only ones.
TEST(CMySlideImportPolyline, PastesThatChangeNothing) {
    struct Case {
        const char* name;
        std::vector<Line> paste;
        int type;
        MessageList lines;  // the reader's, and all that reaches the output
    };
    const Case cases[] = {
        {"nothing read for the water table", {}, CAD_PASTE_WATER, {L">>获取数据失败"}},
        {"read fails", {}, CAD_PASTE_GROUND, {L">>复制的CAD图块类型不支持"}},
        {"nothing read for soil lines", {}, CAD_PASTE_SOIL, {L">>获取数据失败"}},
        {"empty ground", {Line{}}, CAD_PASTE_GROUND, {}},
        {"one-point ground", {Pts("1250 530")}, CAD_PASTE_GROUND, {}},
        {"no polyline at all", {}, CAD_PASTE_GROUND, {}},
        {"empty water", {Line{}}, CAD_PASTE_WATER, {}},
        {"one-point soil lines", {Pts("1200 505"), Pts("1210 500")}, CAD_PASTE_SOIL, {}},
        {"one-point anchor", {Pts("1220 510")}, CAD_PASTE_ANCHOR, {}},
        {"one entry segment", {Pts("1200 520, 1205 520"), Pts("1229")}, CAD_PASTE_CIRCLEOUT, {L">>读取CAD剪贴板"}},
        {"one-point circle", {Pts("1220 530")}, CAD_PASTE_ARC, {}},
        {"not a paste type", {Pts("1200 505, 1230 497")}, 32, {L">>x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        const SectionState before(s);
        const Line waterPoints = s.m_water.Points;

        Paste(s, c.type, c.paste, c.lines);
        before.ExpectSame(s);
        ExpectSamePoints(s.m_water.Points, waterPoints);
        EXPECT_EQ(s.m_messages.Copy(), c.lines);
    }
}

// A paste with a coordinate that is not valid changes nothing, whatever its type and whichever of
// its polylines holds it; the refusal follows the reader's own lines.
TEST(CMySlideImportPolyline, CoordinatesThatAreNotValidRefuseThePaste) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int type;
        std::vector<Line> paste;
    };
    const Case cases[] = {
        {"ground, NaN x", CAD_PASTE_GROUND, {{CPntStr(1200, 520), CPntStr(nan, 510), CPntStr(1100, 500)}}},
        {"ground, 1.8e302", CAD_PASTE_GROUND, {{CPntStr(1200, 520), CPntStr(1.8e302, 500)}}},
        {"second soil line", CAD_PASTE_SOIL, {Pts("1200 505, 1230 497"), {CPntStr(-1, 5), CPntStr(1e308, 5)}}},
        {"water", CAD_PASTE_WATER, {{CPntStr(1200, 512), CPntStr(1230, -inf)}}},
        {"point load", CAD_PASTE_PNTLOAD, {{CPntStr(inf, 520), CPntStr(1202, 521)}}},
        {"line load", CAD_PASTE_DISTLOAD, {{CPntStr(1207, 520), CPntStr(1215, 1e9 + 1)}}},
        {"anchor", CAD_PASTE_ANCHOR, {{CPntStr(1220, 510), CPntStr(1220, -2e9)}}},
        {"circle radius", CAD_PASTE_ARC, {{CPntStr(1220, 530), CPntStr(inf, 0)}}},
        {"centre range", CAD_PASTE_CENTRE, {{CPntStr(1205, 530), CPntStr(nan, 540)}}},
        {"exit range", CAD_PASTE_CIRCLEOUT, {Pts("1200 520, 1205 520"), {CPntStr(1225, 505), CPntStr(1230, 1e10)}}},
        {"slip polyline", CAD_PASTE_PLINE, {{CPntStr(1205, 515), CPntStr(-1e300, 505)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        const std::string before = SectionXml(s);
        Paste(s, c.type, c.paste, {L">>reader"});
        EXPECT_EQ(SectionXml(s), before);
        EXPECT_EQ(s.m_messages.Copy(), (MessageList{L">>reader", kBadCoordinateLine}));
    }
}

// Soil lines: the lines of two points or more are added, the rest dropped; the soil-line chain
// lowers the bottom, rebuilds the regions and fits the anchors to the new bottom.
TEST(CMySlideImportPolyline, SoilPasteRunsTheSoilLineChain) {
    CMySlide s;
    BuildSection(s);
    CAnchorInfo a;
    a.x = 1220.0;  // relative head (120, 110), on the slope
    a.y = 510.0;
    a.angle = 270.0;
    a.length = 17.0;  // tip at relative y 93, below the bottom at 95
    s.m_anchor.AnchorPointOrigin[1] = a;
    MessageList msgs;
    s.RebaseAnchors(msgs);
    ASSERT_EQ(s.m_anchor.AnchorPoint.at(1).data, 2);
    s.m_messages.Clear();

    Paste(s, CAD_PASTE_SOIL, {Pts("1200"), Pts("1200 500, 1230 492")});
    ASSERT_EQ(s.m_soil.SoilPntLists.size(), 2u);
    ExpectSamePoints(s.m_soil.SoilPntLists.at(2).Points, Pts("100 100, 130 92"));
    EXPECT_EQ(s.m_ground.OutlinePoints[1].y, 92.0);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 3u);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, 1);
    EXPECT_EQ(s.m_messages.Copy(), MessageList{L">>导入地层线段1条"});
}

// The water table: the first usable polyline; the water chain re-fits the anchors as well.
TEST(CMySlideImportPolyline, WaterPasteRunsTheWaterChain) {
    CMySlide s;
    BuildSection(s);
    Paste(s, CAD_PASTE_WATER, {Pts("1190 512"), Pts("1200 510, 1230 492"), Pts("0 0, 1 1")});
    ExpectSamePoints(s.m_water.OriginPoints, Pts("1200 510, 1230 492"));
    ASSERT_EQ(s.m_water.Points.size(), 2u);
    EXPECT_EQ(s.m_water.Points[0].x, 100.0);
    EXPECT_DOUBLE_EQ(s.m_ground.OutlinePoints[1].y, 91.9);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_EQ(s.m_messages.Copy(), MessageList{L">>水位线段导入2个点"});
}

// Loads and anchors are placed at once: the point load at the lower end of its polyline, the
// line load from its first to its last point, the anchor's head at the end that the sliding
// direction gives (the surface falls to the right: the end with the larger x).
TEST(CMySlideImportPolyline, LoadAndAnchorPastesArePlaced) {
    struct Placed {
        size_t count = 0;
        double x = 0, y = 0;  // the first placed point
        int data = 0;
    };
    struct Case {
        const char* name;
        int type;
        Line paste;
        Placed want;
        const wchar_t* line;
        Placed (*placed)(const CMySlide&);
    };
    const Case cases[] = {
        {"point load", CAD_PASTE_PNTLOAD, Pts("1205 530, 1205 520"), {1, 105, 120, 1}, L">>导入点荷载1个",
         [](const CMySlide& s) {
             if (s.m_pntLoad.PntLoadList.empty()) return Placed{};
             const CPntLoadInfo& p = s.m_pntLoad.PntLoadList.begin()->second;
             return Placed{s.m_pntLoad.PntLoadList.size(), p.x, p.y, p.data};
         }},
        {"line load", CAD_PASTE_DISTLOAD, Pts("1201 520, 1204 520, 1209 520"), {1, 101, 120, 1}, L">>导入线荷载1个",
         [](const CMySlide& s) {
             if (s.m_distLoad.DistLoadList.empty()) return Placed{};
             const CDistLoadInfo& d = s.m_distLoad.DistLoadList.begin()->second;
             EXPECT_EQ(d.x2, 109.0);
             return Placed{s.m_distLoad.DistLoadList.size(), d.x1, d.y1, d.data};
         }},
        {"anchor", CAD_PASTE_ANCHOR, Pts("1212 510, 1220 510"), {1, 120, 110, 1}, L">>导入锚杆线段1条",
         [](const CMySlide& s) {
             if (s.m_anchor.AnchorPoint.empty()) return Placed{};
             const CAnchorInfo& a = s.m_anchor.AnchorPoint.begin()->second;
             return Placed{s.m_anchor.AnchorPoint.size(), a.x, a.y, a.data};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        ASSERT_EQ(s.m_setting.Direction, 1);
        Paste(s, c.type, {c.paste});
        const Placed got = c.placed(s);
        EXPECT_EQ(got.count, c.want.count);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.data, c.want.data);
        EXPECT_EQ(s.m_messages.Copy(), MessageList{c.line});
    }
}

// ---- sections a document could not hold ---------------------------------------------------------

namespace {

// `count` nearly level soil lines of `points` points across the section of BuildSection (x 1200 to
// 1230), 0.1 m apart from y 496 up, each with a wiggle of 2 cm: layers as a survey draws them.
std::vector<Line> Layers(int count, int points) {
    std::vector<Line> lines;
    for (int k = 0; k < count; ++k) {
        Line l;
        for (int i = 0; i < points; ++i)
            l.emplace_back(1200.0 + 30.0 * i / (points - 1), 496.0 + 0.1 * k + 0.02 * std::sin(0.7 * i + k));
        lines.push_back(std::move(l));
    }
    return lines;
}

// A polyline of `n` points from x 1200 to 1230 at height y.
Line Level(int n, double y) {
    Line l;
    for (int i = 0; i < n; ++i) l.emplace_back(1200.0 + 30.0 * i / (n - 1), y);
    return l;
}

// The refusal of an import whose soil lines alone would make the section too large.
std::wstring TooLargeAtLeast(size_t nodes) {
    return Format(CMySlide::kImportTooLargeAtLeastLine, nodes, kMaxSectionXmlNodes);
}

// True for the refusal of an import that made the section too large once re-based.
bool IsTooLargeLine(const std::wstring& line) {
    return line.starts_with(L">>错误：导入后剖面数据过大（共") &&
           line.ends_with(Format(L"个XML节点，剖面最多%zu个），未导入", kMaxSectionXmlNodes));
}

// The soil-line nodes of `lines` pasted into BuildSection's section, which holds one line of two
// points: each line 7 nodes and 8 a point, entered and relative.
size_t LayerNodes(int count, int points) { return size_t(count) * (7 + 8 * size_t(points)) + (7 + 8 * 2); }

}  // namespace

// A polyline of the stream with more points than a paste may bring refuses the whole stream, in
// whichever section it stands: nothing changes and its line, naming it, is the one line added.
// At the limit each is taken.
TEST(CMySlideImportArchive, APolylineOfTooManyPointsRefusesTheStream) {
    struct Case {
        const char* name;
        std::function<void(ClipStream&, int)> write;  // the stream with a polyline of n points
        const wchar_t* refusal;                        // the line for 2,001 points
    };
    auto slip = [](ClipStream& cs, const Line& pline) {
        cs.Polyline(pline);
        for (int k = 0; k < 4; ++k) cs.Flagged(0, {});
    };
    const Case cases[] = {
        {"slope surface",
         [&](ClipStream& cs, int n) { cs.Polyline(Level(n, 520)).SoilLines({}).Polyline({}).Items({}).Items({}).Items({}).NoSlipSurface(); },
         L">>错误：坡面线段有2001个点，超过2000个点的上限，导入失败"},
        {"second soil line",
         [&](ClipStream& cs, int n) {
             cs.Polyline({}).SoilLines({Pts("1200 505, 1230 497"), Level(n, 498)}).Polyline({}).Items({}).Items({}).Items({});
             cs.NoSlipSurface();
         },
         L">>错误：地层线段2有2001个点，超过2000个点的上限，导入失败"},
        {"water table",
         [&](ClipStream& cs, int n) { cs.Polyline({}).SoilLines({}).Polyline(Level(n, 511)).Items({}).Items({}).Items({}).NoSlipSurface(); },
         L">>错误：水位线段有2001个点，超过2000个点的上限，导入失败"},
        {"slip polyline",
         [&](ClipStream& cs, int n) {
             cs.Polyline({}).SoilLines({}).Polyline({}).Items({}).Items({}).Items({});
             slip(cs, Level(n, 505));
         },
         L">>错误：指定的滑面线段有2001个点，超过2000个点的上限，导入失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        s.m_messages.Clear();
        s.m_messages.Append(L">>before");
        const std::string before = SectionXml(s);
        ClipStream over;
        c.write(over, 2001);
        CArchive ar(over.Bytes());
        EXPECT_TRUE(s.ImportArchive(ar));
        EXPECT_EQ(SectionXml(s), before);
        EXPECT_EQ(s.m_messages.Copy(), (MessageList{L">>before", c.refusal}));

        ClipStream at;
        c.write(at, 2000);
        CArchive in(at.Bytes());
        EXPECT_TRUE(s.ImportArchive(in));
        EXPECT_NE(SectionXml(s), before);
        const MessageList lines = s.m_messages.Copy();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), IsImportRefusal), 1) << "only the first stream's";
    }
}

// A stream that would leave a section larger than a document may hold is refused where it comes
// in, with nothing changed: at once when its soil lines alone are too many points (no crossing is
// sought), else once the section is re-based and its regions built, which here add more than the
// lines themselves. The refusal is the one line added.
TEST(CMySlideImportArchive, AStreamTheSectionCannotHoldIsRefused) {
    struct Case {
        const char* name;
        int layers;
        std::function<bool(const std::wstring&)> refusal;
    };
    const Case cases[] = {
        {"64 lines of 2,000 points", 64, [](const std::wstring& l) { return l == TooLargeAtLeast(LayerNodes(64, 2000)); }},
        {"40 lines of 2,000 points and their regions", 40, IsTooLargeLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        s.m_messages.Clear();
        const std::string before = SectionXml(s);
        std::vector<Line> records{Line{}};  // record 1 empty: line 1 stays
        for (Line& l : Layers(c.layers, 2000)) records.push_back(std::move(l));
        ClipStream cs;
        cs.Polyline({}).SoilLines(records).Polyline({}).Items({}).Items({}).Items({}).NoSlipSurface();
        CArchive ar(cs.Bytes());
        EXPECT_TRUE(s.ImportArchive(ar));
        EXPECT_EQ(SectionXml(s), before);
        const MessageList lines = s.m_messages.Copy();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(c.refusal(lines.front())) << Utf8FromWide(lines.front());
    }
    // Fewer lines and the stream is taken.
    CMySlide s;
    BuildSection(s);
    std::vector<Line> records{Line{}};
    for (Line& l : Layers(36, 2000)) records.push_back(std::move(l));
    ClipStream cs;
    cs.Polyline({}).SoilLines(records).Polyline({}).Items({}).Items({}).Items({}).NoSlipSurface();
    CArchive ar(cs.Bytes());
    EXPECT_TRUE(s.ImportArchive(ar));
    EXPECT_EQ(s.m_soil.SoilPntLists.size(), 37u);
    EXPECT_LE(SectionXmlNodes(s), kMaxSectionXmlNodes);
}

// A paste that would leave a section larger than a document may hold changes nothing: soil lines
// too many points in themselves (refused before their crossings are sought), soil lines whose
// regions add the rest, line loads cut into a sub-load at every vertex of a long surface; and a
// polyline longer than any the reader lets through. The refusal follows the reader's own lines in
// place of the paste's.
TEST(CMySlideImportPolyline, APasteTheSectionCannotHoldIsRefused) {
    struct Case {
        const char* name;
        int type;
        std::vector<Line> paste;
        std::function<bool(const std::wstring&)> refusal;
    };
    Line zigzag;  // a slope surface of 2,000 points, a line load's path along it
    for (int i = 0; i < 2000; ++i) zigzag.emplace_back(1200.0 + 30.0 * i / 1999, 515.0 - 15.0 * i / 1999 + (i % 2) * 0.01);
    std::vector<Line> loads(100, Pts("1200 515, 1230 500"));
    const Case cases[] = {
        {"64 soil lines of 2,000 points", CAD_PASTE_SOIL, Layers(64, 2000),
         [](const std::wstring& l) { return l == TooLargeAtLeast(LayerNodes(64, 2000)); }},
        {"40 soil lines of 2,000 points and their regions", CAD_PASTE_SOIL, Layers(40, 2000), IsTooLargeLine},
        {"100 line loads along 2,000 vertices", CAD_PASTE_DISTLOAD, loads, IsTooLargeLine},
        {"a line of 2,001 points", CAD_PASTE_WATER, {Level(2001, 511)},
         [](const std::wstring& l) { return l == L">>错误：复制的线有2001个点，超过2000个点的上限，未导入"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        BuildSection(s);
        if (c.type == CAD_PASTE_DISTLOAD) Paste(s, CAD_PASTE_GROUND, {zigzag});
        s.m_messages.Clear();
        const std::string before = SectionXml(s);
        Paste(s, c.type, c.paste, {L">>reader"});
        EXPECT_EQ(SectionXml(s), before);
        const MessageList lines = s.m_messages.Copy();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines.front(), L">>reader");
        EXPECT_TRUE(c.refusal(lines.back())) << Utf8FromWide(lines.back());
    }
}

namespace {

// What a paste left in the output, run in a child process under a bound on its processor time
// (which a loaded machine does not stretch) and on its memory beyond what the process holds:
// `why` says which bound it met, empty when it finished within them.
struct BoundedRun {
    std::string why;
    MessageList lines;
};

constexpr rlim_t kBoundedSeconds = 15;       // a few seconds' work, with room for a slow machine
constexpr rlim_t kBoundedMemory = rlim_t(1) << 30;

rlim_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

BoundedRun PasteBounded(int type, const std::function<std::vector<Line>()>& make) {
    int fds[2];
    if (::pipe(fds) != 0) return {"no pipe", {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlim_t space = AddressSpace() + kBoundedMemory;
        const rlimit memory{space, space}, seconds{kBoundedSeconds, kBoundedSeconds + 1};
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &seconds) != 0) ::_exit(4);
        ::alarm(120);
        std::string out;
        try {
            CMySlide s;
            BuildSection(s);
            s.m_messages.Clear();
            Paste(s, type, make());
            for (const std::wstring& line : s.m_messages.Copy()) out += Utf8FromWide(line) + "\n";
        } catch (const std::bad_alloc&) {
            ::_exit(3);
        }
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(5);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {"no child", {}};
    BoundedRun r;
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        r.why = "more than " + std::to_string(kBoundedSeconds) + " s of processor time";
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        r.why = "not done after 120 s";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        r.why = "more than " + std::to_string(kBoundedMemory >> 20) + " MB";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        r.why = "the child failed (status " + std::to_string(status) + ")";
    size_t start = 0;
    for (size_t lf; (lf = out.find('\n', start)) != std::string::npos; start = lf + 1)
        r.lines.push_back(WideFromUtf8(out.substr(start, lf - start)));
    return r;
}

}  // namespace

// The soil pastes the reader lets through that no section can hold end within seconds, refused:
// 999 lines of 2,000 points, two million, before any crossing is sought (they took minutes and
// gigabytes); and 999 two-point lines across each other, a hatch, whose quarter of a million
// crossings would each become a point of two lines and corners of four regions: the splitting
// stops once the lines can no longer be written, instead of going on for minutes.
TEST(CMySlideImportPolyline, SoilPastesFarBeyondTheBoundEndInSeconds) {
    {
        SCOPED_TRACE("999 lines of 2,000 points");
        const BoundedRun r = PasteBounded(CAD_PASTE_SOIL, [] { return Layers(999, 2000); });
        EXPECT_EQ(r.why, "");
        // The section's line 1 leaves keys for 998 of them.
        EXPECT_EQ(r.lines, MessageList{TooLargeAtLeast(LayerNodes(998, 2000))});
    }
    {
        SCOPED_TRACE("a hatch of 999 lines");
        const BoundedRun r = PasteBounded(CAD_PASTE_SOIL, [] {
            // Rising lines from y 496.xxx to 499.xxx, falling ones the other way: each rising line
            // crosses every falling one.
            std::vector<Line> lines;
            for (int k = 0; k < 999; ++k) {
                const double d = 0.001 * (k / 2);
                lines.push_back(k % 2 ? Pts(FormatA("1200 %f, 1230 %f", 499 + d, 496 + d))
                                      : Pts(FormatA("1200 %f, 1230 %f", 496 + d, 499 + d)));
            }
            return lines;
        });
        EXPECT_EQ(r.why, "");
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_TRUE(IsTooLargeLine(r.lines.front())) << Utf8FromWide(r.lines.front());
    }
}
