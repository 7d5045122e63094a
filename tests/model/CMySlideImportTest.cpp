// The container's imports from the CAD host: pastes through the CAD clipboard reader, by paste
// type, and the chains they run.
#include "model/CMySlide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"

namespace {

// Stands in for the desktop program: hands out a prepared paste and records the message boxes.
class FakeImportHost : public CImportHost {
public:
    bool ReadCadClipboard(int type, std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) override {
        types.push_back(type);
        handedEmpty = handedEmpty && polylines.empty();
        polylines = paste;
        msgs.insert(msgs.end(), lines.begin(), lines.end());
        return result;
    }
    void ShowErrorBox(const std::wstring& text) override { boxes.push_back(text); }

    std::vector<std::vector<CPntStr>> paste;  // what the clipboard holds
    MessageList lines;                        // the reader's own report lines
    bool result = true;
    std::vector<int> types;                   // the paste types asked for
    bool handedEmpty = true;                  // every call got an empty list
    std::vector<std::wstring> boxes;
};

// A section whose data origin is (1100, 400): relative surface (100, 120), (110, 120), (130, 100)
// with its outline bottom at y 95, one soil line at relative y 105 to 97, dividing it in two, and
// a water table at relative y 112 to 99.
void BuildSection(CMySlide& s, FakeImportHost& host) {
    s.SetImportHost(&host);
    host.paste = {Pts("1200 520, 1210 520, 1230 500", true)};
    s.ImportPolyline(CAD_PASTE_GROUND);
    host.paste = {Pts("1200 505, 1230 497")};
    s.ImportPolyline(CAD_PASTE_SOIL);
    host.paste = {Pts("1200 512, 1230 499")};
    s.ImportPolyline(CAD_PASTE_WATER);
    ASSERT_EQ(s.m_convert.DataOrigin.x, 1100.0);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    ASSERT_EQ(s.m_water.Points.size(), 2u);
    host.types.clear();
    s.m_messages.clear();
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

}  // namespace

// A pasted slope surface re-bases the whole section on the origin it gives, and the paste's
// report follows the reader's own lines in the output.
TEST(CMySlideImportPolyline, GroundPasteRebasesEverything) {
    CMySlide s;
    FakeImportHost host;
    BuildSection(s, host);

    // The same surface drawn 1000 m further right: the origin follows, and with it every data
    // set's relative data, which stays where it was relative to the surface.
    const Line soil = s.m_soil.SoilPntLists.at(1).Points;
    host.paste = {Pts("2200 520, 2210 520, 2230 500", true)};
    host.lines = {L">>读取CAD剪贴板"};
    s.ImportPolyline(CAD_PASTE_GROUND);
    EXPECT_EQ(host.types, std::vector<int>{CAD_PASTE_GROUND});
    EXPECT_TRUE(host.handedEmpty);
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
    EXPECT_EQ(s.m_messages, (MessageList{L">>读取CAD剪贴板", L">>坡面线段导入3个点"}));
}

// A paste that brings no usable line changes nothing: no reader, a failed read, a read of lines
// of fewer than two points (a water table would be erased, a surface re-based on nothing), and a
// paste type that takes nothing.
TEST(CMySlideImportPolyline, PastesThatChangeNothing) {
    struct Case {
        const char* name;
        bool host;
        bool result;
        std::vector<Line> paste;
        int type;
        MessageList lines;     // the reader's
        MessageList expected;  // appended to the output
    };
    const Case cases[] = {
        {"no reader", false, true, {Pts("0 0, 5 5")}, CAD_PASTE_WATER, {}, {L">>获取数据失败"}},
        {"read fails", true, false, {}, CAD_PASTE_GROUND, {L">>复制的CAD图块类型不支持"},
         {L">>复制的CAD图块类型不支持"}},
        {"read fails but leaves lines", true, false, {Pts("0 0, 5 5")}, CAD_PASTE_SOIL, {L">>获取数据失败"},
         {L">>获取数据失败"}},
        {"empty ground", true, true, {Line{}}, CAD_PASTE_GROUND, {}, {}},
        {"one-point ground", true, true, {Pts("1250 530")}, CAD_PASTE_GROUND, {}, {}},
        {"no polyline at all", true, true, {}, CAD_PASTE_GROUND, {}, {}},
        {"empty water", true, true, {Line{}}, CAD_PASTE_WATER, {}, {}},
        {"one-point soil lines", true, true, {Pts("1200 505"), Pts("1210 500")}, CAD_PASTE_SOIL, {}, {}},
        {"one-point anchor", true, true, {Pts("1220 510")}, CAD_PASTE_ANCHOR, {}, {}},
        {"one entry segment", true, true, {Pts("1200 520, 1205 520"), Pts("1229")}, CAD_PASTE_CIRCLEOUT,
         {L">>读取CAD剪贴板"}, {L">>读取CAD剪贴板"}},
        {"one-point circle", true, true, {Pts("1220 530")}, CAD_PASTE_ARC, {}, {}},
        {"not a paste type", true, true, {Pts("1200 505, 1230 497")}, 32, {L">>x"}, {L">>x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide s;
        FakeImportHost host;
        BuildSection(s, host);
        const SectionState before(s);
        const Line waterPoints = s.m_water.Points;

        if (!c.host) s.SetImportHost(nullptr);
        host.paste = c.paste;
        host.result = c.result;
        host.lines = c.lines;
        s.ImportPolyline(c.type);
        before.ExpectSame(s);
        ExpectSamePoints(s.m_water.Points, waterPoints);
        EXPECT_EQ(s.m_messages, c.expected);
        EXPECT_EQ(host.types.size(), c.host ? 1u : 0u);
    }
}

// Soil lines: the lines of two points or more are added, the rest dropped; the soil-line chain
// lowers the bottom, rebuilds the regions and fits the anchors to the new bottom.
TEST(CMySlideImportPolyline, SoilPasteRunsTheSoilLineChain) {
    CMySlide s;
    FakeImportHost host;
    BuildSection(s, host);
    CAnchorInfo a;
    a.x = 1220.0;  // relative head (120, 110), on the slope
    a.y = 510.0;
    a.angle = 270.0;
    a.length = 17.0;  // tip at relative y 93, below the bottom at 95
    s.m_anchor.AnchorPointOrigin[1] = a;
    MessageList msgs;
    s.RebaseAnchors(msgs);
    ASSERT_EQ(s.m_anchor.AnchorPoint.at(1).data, 2);
    s.m_messages.clear();

    host.paste = {Pts("1200"), Pts("1200 500, 1230 492")};
    s.ImportPolyline(CAD_PASTE_SOIL);
    ASSERT_EQ(s.m_soil.SoilPntLists.size(), 2u);
    ExpectSamePoints(s.m_soil.SoilPntLists.at(2).Points, Pts("100 100, 130 92"));
    EXPECT_EQ(s.m_ground.OutlinePoints[1].y, 92.0);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 3u);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(1).data, 1);
    EXPECT_EQ(s.m_messages, MessageList{L">>导入地层线段1条"});
}

// The water table: the first usable polyline; the water chain re-fits the anchors as well.
TEST(CMySlideImportPolyline, WaterPasteRunsTheWaterChain) {
    CMySlide s;
    FakeImportHost host;
    BuildSection(s, host);
    host.paste = {Pts("1190 512"), Pts("1200 510, 1230 492"), Pts("0 0, 1 1")};
    s.ImportPolyline(CAD_PASTE_WATER);
    ExpectSamePoints(s.m_water.OriginPoints, Pts("1200 510, 1230 492"));
    ASSERT_EQ(s.m_water.Points.size(), 2u);
    EXPECT_EQ(s.m_water.Points[0].x, 100.0);
    EXPECT_DOUBLE_EQ(s.m_ground.OutlinePoints[1].y, 91.9);
    EXPECT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_EQ(s.m_messages, MessageList{L">>水位线段导入2个点"});
}

// Anchors take the section's sliding direction: the surface falls to the right, so the head is
// the segment's end with the larger x.
TEST(CMySlideImportPolyline, AnchorPasteUsesTheSlidingDirection) {
    CMySlide s;
    FakeImportHost host;
    BuildSection(s, host);
    ASSERT_EQ(s.m_setting.Direction, 1);
    host.paste = {Pts("1212 510, 1220 510")};
    s.ImportPolyline(CAD_PASTE_ANCHOR);
    ASSERT_EQ(s.m_anchor.AnchorPoint.size(), 1u);
    const CAnchorInfo& a = s.m_anchor.AnchorPoint.begin()->second;
    EXPECT_EQ(a.x, 120.0);
    EXPECT_EQ(a.y, 110.0);
    EXPECT_EQ(a.data, 1);
    EXPECT_EQ(s.m_messages, MessageList{L">>导入锚杆线段1条"});
}

// Slip-surface input: a pasted circle (centre, then (r, 0)) is fitted at once when the section
// calculates with a given circle; entry and exit ranges need two segments.
TEST(CMySlideImportPolyline, SlipSurfacePastesAreFitted) {
    CMySlide s;
    FakeImportHost host;
    BuildSection(s, host);
    s.m_setting.SurfaceType = 0;
    s.m_setting.GetSurface = 0;
    host.paste = {Pts("1220 530, 20 0")};
    s.ImportPolyline(CAD_PASTE_ARC);
    const CSurfaceData& f = s.m_surface;
    EXPECT_EQ(f.CircleData, 1);
    EXPECT_EQ(f.CentrePoint.x, 120.0);
    EXPECT_EQ(f.CentrePoint.y, 130.0);
    EXPECT_TRUE(f.bCalArc);
    EXPECT_NEAR(f.EndPoint.y, 110.0, 1e-9);  // the crossing with the slope, computed
    EXPECT_EQ(s.m_messages, MessageList{L">>导入指定圆弧"});

    s.m_setting.GetSurface = 2;
    s.m_messages.clear();
    host.paste = {Pts("1201 520, 1209 520"), Pts("1222 508, 1228 502")};
    s.ImportPolyline(CAD_PASTE_CIRCLEOUT);
    EXPECT_NE(f.nCircleOutLeft, 0);
    EXPECT_NE(f.nCircleOutRight, 0);
    EXPECT_EQ(f.LeftPoint1.x, 101.0);
    EXPECT_FALSE(f.LeftDivisionSet.empty());
    EXPECT_FALSE(f.RightDivisionSet.empty());
    EXPECT_EQ(s.m_messages, MessageList{L">>导入圆弧剪出入口"});
}
