// The plug-in's export read by the program's import, through the system clipboard: a drawing of
// the in-memory CAD host, picked item by item, exported onto the Qt clipboard and imported into
// a section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"
#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"
#include "tests/model/ClipStreamTestSupport.h"

namespace {

static_assert(harvil::CLIP_DATA_VERSION == CLIP_DATA_VERSION, "the plug-in writes the version the program reads");

// The coordinates of the points as the import keeps them (the ids are the import's own).
void ExpectSameCoordinates(const Line& got, const Line& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }
}

std::vector<harvil::CPntStr> Plugin(const Line& line) {
    std::vector<harvil::CPntStr> out;
    for (const CPntStr& p : line) out.emplace_back(p.x, p.y);
    return out;
}

// The small section of the model tests, picked in a drawing: soil lines 1 and 3, point load 3,
// anchor 2, and the whole slip-surface input.
TEST(CadPluginExport, TheProgramImportsWhatThePluginPlaced) {
    harvil::CMemoryHost host;
    harvil::CDocDataManager records(host);
    host.OpenDocument();
    harvil::CDocData* doc = records.DocData();
    ASSERT_NE(doc, nullptr);
    auto pick = [&](const char* points, int code, int index) {
        ASSERT_TRUE(doc->SetItemData(host, Plugin(Pts(points)), code, index)) << points;
    };
    pick("1200 520, 1210 520, 1230 500", harvil::ITEM_GROUND, 0);
    pick("1200 505, 1230 497", harvil::ITEM_SOIL, 1);
    pick("1200 499, 1230 496", harvil::ITEM_SOIL, 3);
    pick("1200 512, 1230 499", harvil::ITEM_WATER, 0);
    pick("1202 520", harvil::ITEM_PNTLOAD, 3);
    pick("1207 520, 1215 515", harvil::ITEM_DISTLOAD, 1);
    pick("1220 510, 1220 500", harvil::ITEM_ANCHOR, 2);
    doc->surface.arcType = 1;  // as the circle picker stores a circle
    doc->surface.centre = harvil::CPntStr(1220, 530);
    doc->surface.radius = 20;
    pick("1235 560, 1205 540, 1235 540, 1205 560", harvil::ITEM_CENTRE, 0);
    pick("1200 520, 1205 520", harvil::ITEM_LEFT, 0);
    pick("1222 508, 1228 502", harvil::ITEM_RIGHT, 0);
    QtClipboard clipboard;
    ASSERT_TRUE(doc->ExportData(host, clipboard));

    const std::optional<std::vector<uint8_t>> bytes = QtClipboard().Data(kKorvaneDataMime);
    ASSERT_TRUE(bytes.has_value());
    // Straight down: 3π/2 radians from the host, in degrees by the plug-in's π 3.1415926535,
    // which is 9.0e-11 short of π: 270 π / 3.1415926535, 7.7e-9 above 270 (to a few ulps).
    const double down = doc->anchor.anchors.at(2).angle;
    EXPECT_NEAR(down, 270.0 * std::numbers::pi / 3.1415926535, 1e-12);
    // Byte for byte the stream the model tests' writer spells: empty records stand in for the
    // keys not picked.
    ClipStream expected;
    expected.Polyline(Pts("1200 520, 1210 520, 1230 500"))
        .SoilLines({Pts("1200 505, 1230 497"), Line{}, Pts("1200 499, 1230 496")})
        .Polyline(Pts("1200 512, 1230 499"))
        .Items({{}, {}, {1202, 520}})
        .Items({{1207, 520, 1215, 515}})
        .Items({{}, {1220, 510, 10, down}})
        .Polyline({})
        .Flagged(1, {1220, 530, 20, 0, 0, 0, 0})
        .Flagged(1, {1205, 540, 1235, 560})
        .Flagged(1, {1200, 520, 1205, 520})
        .Flagged(1, {1222, 508, 1228, 502});
    EXPECT_EQ(*bytes, expected.Bytes());

    CMySlide s;
    s.m_messages.Clear();
    CArchive ar(*bytes);
    s.ImportArchive(ar);
    ExpectSameCoordinates(s.m_ground.OriginPoints, Pts("1200 520, 1210 520, 1230 500"));
    ASSERT_EQ(s.m_soil.SoilPntLists.size(), 2u);
    ExpectSameCoordinates(s.m_soil.SoilPntLists.at(1).OriginPoints, Pts("1200 505, 1230 497"));
    ExpectSameCoordinates(s.m_soil.SoilPntLists.at(3).OriginPoints, Pts("1200 499, 1230 496"));
    ExpectSameCoordinates(s.m_water.OriginPoints, Pts("1200 512, 1230 499"));
    // Loads and anchors keep the numbers they were picked under.
    ASSERT_EQ(s.m_pntLoad.PntLoadListOrigin.size(), 1u);
    EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(3).x, 1202.0);
    EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(3).y, 520.0);
    ASSERT_EQ(s.m_distLoad.DistLoadListOrigin.size(), 1u);
    EXPECT_EQ(s.m_distLoad.DistLoadListOrigin.at(1).x2, 1215.0);
    ASSERT_EQ(s.m_anchor.AnchorPointOrigin.size(), 1u);
    EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(2).length, 10.0);
    EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(2).angle, down);
    // The slip-surface input.
    EXPECT_EQ(s.m_surface.CircleData, 1);
    EXPECT_EQ(s.m_surface.CentreOriginPoint.x, 1220.0);
    EXPECT_EQ(s.m_surface.Radius, 20.0);
    EXPECT_TRUE(s.m_surface.ScanCentreData);
    EXPECT_EQ(s.m_surface.LBOriginPoint.x, 1205.0);
    EXPECT_EQ(s.m_surface.RTOriginPoint.y, 560.0);
    EXPECT_EQ(s.m_surface.nCircleOutLeft, 1);
    EXPECT_EQ(s.m_surface.LeftOriginPoint2.x, 1205.0);
    EXPECT_EQ(s.m_surface.nCircleOutRight, 1);
    EXPECT_EQ(s.m_surface.RightOriginPoint1.y, 508.0);
    const MessageList m = s.m_messages.Copy();
    for (const wchar_t* line : {L">>坡面线段导入3个点", L">>地层线段1导入2个点", L">>地层线段3导入2个点", L">>点荷载导入1个",
                                L">>线荷载导入1个", L">>锚杆(索)导入1根", L">>导入指定圆弧", L">>导入圆心搜索范围"})
        EXPECT_NE(std::find(m.begin(), m.end(), std::wstring(line)), m.end()) << Utf8FromWide(line);
}

}  // namespace
