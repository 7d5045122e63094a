// The section stream the plug-in places on the clipboard for the program's import: its bytes,
// the names the export reports, and the clipboard hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "cadplugin/CDocData.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

std::vector<uint8_t> StreamOf(CDocData& doc) {
    CArchive ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

// The whole stream for each situation, spelt out field by field: version 30, then the surface,
// soil, water, point-load, line-load and anchor sections, and the slip polyline with the four
// flags of the slip-surface input.
TEST(SectionStream, BytesByCase) {
    CMemoryHost host;
    struct Case {
        const char* name;
        std::function<void(CDocData&)> pick;
        std::vector<uint8_t> bytes;
        std::vector<std::wstring> names;
        std::vector<std::wstring> warnings;
    };
    const Points surface = Pts("0 0, 10 5, 20 5");
    const Points soil3 = Pts("0 -2, 20 -3");
    const Points longSlip = Ramp(7000);
    const Points first5000(longSlip.begin(), longSlip.begin() + 5000);
    // Straight down: the host's 3π/2 radians, in degrees by the plug-in's π.
    const double anchorAngle = (2 * std::numbers::pi - std::numbers::pi / 2) * 180.0 / 3.1415926535;
    const Case cases[] = {
        {"empty drawing: the version and eleven empty counts and flags", [](CDocData&) {},
         StreamBytes().I(30).Zeros(11).Bytes(), {}, {}},
        {"a slope surface of 3 points",
         [&](CDocData& d) { ASSERT_TRUE(d.SetItemData(host, surface, ITEM_GROUND, 0)); },
         StreamBytes().I(30).Polyline(surface).Zeros(10).Bytes(), {L"\"坡面\""}, {}},
        {"soil line 3 alone: two empty records first",
         [&](CDocData& d) { ASSERT_TRUE(d.SetItemData(host, soil3, ITEM_SOIL, 3)); },
         StreamBytes().I(30).I(0).I(3).I(0).I(0).Polyline(soil3).Zeros(9).Bytes(), {L"\"岩土层3\""}, {}},
        {"a soil line above the drawing's limit is not written",
         [&](CDocData& d) {
             ASSERT_TRUE(d.SetItemData(host, soil3, ITEM_SOIL, 3));
             d.soilNum = 2;
         },
         StreamBytes().I(30).I(0).I(2).I(0).I(0).Zeros(9).Bytes(), {}, {}},
        {"four anchors, the limit lowered to 2 afterwards: two records of head, length, angle",
         [&](CDocData& d) {
             for (int k = 1; k <= 4; ++k)
                 ASSERT_TRUE(d.SetItemData(host, {CPntStr(k, 0), CPntStr(k, -3)}, ITEM_ANCHOR, k));
             d.anchorNum = 2;
         },
         StreamBytes()
             .I(30).Zeros(5)
             .I(2).I(1).D(1).D(0).D(3).D(anchorAngle).I(1).D(2).D(0).D(3).D(anchorAngle)
             .Zeros(5).Bytes(),
         {L"\"锚杆1\"", L"\"锚杆2\""}, {}},
        {"a point load with valid 0 is the int 0 alone",
         [](CDocData& d) { d.pntLoad.loads[1] = CPntLoadInfo(); },
         StreamBytes().I(30).Zeros(3).I(1).I(0).Zeros(7).Bytes(), {}, {}},
        {"point load 2 and line load 1",
         [&](CDocData& d) {
             ASSERT_TRUE(d.SetItemData(host, Pts("4 5"), ITEM_PNTLOAD, 2));
             ASSERT_TRUE(d.SetItemData(host, Pts("1 2, 3 4"), ITEM_DISTLOAD, 1));
         },
         StreamBytes().I(30).Zeros(3).I(2).I(0).I(1).D(4).D(5).I(1).I(1).D(1).D(2).D(3).D(4).Zeros(6).Bytes(),
         {L"\"点荷载2\"", L"\"线荷载1\""}, {}},
        {"a slip polyline of 7000 points: its first 5000",
         [&](CDocData& d) { ASSERT_TRUE(d.SetItemData(host, longSlip, ITEM_PLINE, 0)); },
         StreamBytes().I(30).Zeros(6).Polyline(first5000).Zeros(4).Bytes(), {L"\"指定滑面\""},
         {L"注意：\"指定滑面\"的点数超过5000，只导出前5000个点\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDocData doc;
        c.pick(doc);
        EXPECT_EQ(StreamOf(doc), c.bytes);
        EXPECT_EQ(doc.exportedNames, c.names);
        EXPECT_EQ(doc.exportWarnings, c.warnings);
    }
    EXPECT_EQ(StreamBytes().I(30).Zeros(11).Bytes().size(), 48u);
}

// The slip-surface section with every part set, and the order of the names across all sections.
TEST(SectionStream, EveryItemInStreamOrder) {
    CMemoryHost host;
    CDocData doc;
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 10, 30 0"), ITEM_GROUND, 0));
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 8, 30 -1"), ITEM_WATER, 0));
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 5, 30 -3"), ITEM_SOIL, 1));
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 2, 30 -5"), ITEM_SOIL, 2));
    ASSERT_TRUE(doc.SetItemData(host, Pts("2 9"), ITEM_PNTLOAD, 1));
    ASSERT_TRUE(doc.SetItemData(host, Pts("3 9, 6 8"), ITEM_DISTLOAD, 1));
    ASSERT_TRUE(doc.SetItemData(host, Pts("20 3, 15 -1"), ITEM_ANCHOR, 1));
    ASSERT_TRUE(doc.SetItemData(host, Pts("5 9, 25 1"), ITEM_PLINE, 0));
    doc.surface.arcType = 2;
    doc.surface.centre = CPntStr(15, 20);
    doc.surface.radius = 18;
    doc.surface.arcStart = CPntStr(4, 6);
    doc.surface.arcEnd = CPntStr(27, 4);
    ASSERT_TRUE(doc.SetItemData(host, Pts("10 30, 20 30, 20 40, 10 40"), ITEM_CENTRE, 0));
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 10, 4 9"), ITEM_LEFT, 0));
    ASSERT_TRUE(doc.SetItemData(host, Pts("24 2, 30 0"), ITEM_RIGHT, 0));

    // The slip-surface section: polyline, arc type and its seven numbers, box, left, right.
    auto slipSection = [](int32_t arcType) {
        return StreamBytes()
            .Polyline(Pts("5 9, 25 1"))
            .I(arcType).D(15).D(20).D(18).D(4).D(6).D(27).D(4)
            .I(1).D(10).D(30).D(20).D(40)
            .I(1).D(0).D(10).D(4).D(9)
            .I(1).D(24).D(2).D(30).D(0)
            .Bytes();
    };
    auto tail = [](const std::vector<uint8_t>& all, size_t n) {
        return std::vector<uint8_t>(all.end() - std::ptrdiff_t(std::min(n, all.size())), all.end());
    };
    const std::vector<uint8_t> arc = slipSection(2);
    EXPECT_EQ(tail(StreamOf(doc), arc.size()), arc);
    EXPECT_EQ(doc.exportedNames,
              (std::vector<std::wstring>{L"\"坡面\"", L"\"岩土层1\"", L"\"岩土层2\"", L"\"水位\"", L"\"点荷载1\"",
                                         L"\"线荷载1\"", L"\"锚杆1\"", L"\"指定滑面\"", L"\"指定圆弧\"",
                                         L"\"圆心搜索范围\"", L"\"左侧出入口\"", L"\"右侧出入口\""}));

    // A whole circle writes the end points as they stand: those of the arc picked before.
    doc.surface.arcType = 1;
    const std::vector<uint8_t> circle = slipSection(1);
    EXPECT_EQ(tail(StreamOf(doc), circle.size()), circle);
}

// The export: the stream alone on the clipboard, then the report on the command line.
TEST(SectionStream, ExportPlacesTheStreamAndReports) {
    CMemoryHost host;
    MemoryClipboard clipboard;
    clipboard.SetUnicodeText(L"what was copied before");
    CDocData doc;
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 0, 10 5, 20 5"), ITEM_GROUND, 0));
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 -2, 20 -3"), ITEM_SOIL, 3));
    host.ClearCalls();

    ASSERT_TRUE(doc.ExportData(host, clipboard));
    EXPECT_EQ(clipboard.Formats(), std::vector<std::string>{kKorvaneDataMime});
    const std::vector<uint8_t> first = StreamOf(doc);
    EXPECT_EQ(clipboard.Data(kKorvaneDataMime), first);
    using Op = CMemoryHost::Call::Op;
    const std::vector<CMemoryHost::Call> report = {
        {Op::Print, L"导出数据有：\"坡面\"\"岩土层3\"\n", kNoDocument},
        {Op::PostCommandPrompt, L"", kNoDocument},
        {Op::Print, L"请在Korvane导入数据\n", kNoDocument},
        {Op::PostCommandPrompt, L"", kNoDocument},
    };
    EXPECT_EQ(host.Calls(), report);

    // Exporting again replaces the stream with the same bytes and reports the same names once.
    host.ClearCalls();
    ASSERT_TRUE(doc.ExportData(host, clipboard));
    EXPECT_EQ(clipboard.Data(kKorvaneDataMime), first);
    EXPECT_EQ(host.Calls(), report);
}

TEST(SectionStream, ExportOfAnEmptyDrawingListsNoNames) {
    CMemoryHost host;
    MemoryClipboard clipboard;
    CDocData doc;
    ASSERT_TRUE(doc.ExportData(host, clipboard));
    EXPECT_EQ(clipboard.Data(kKorvaneDataMime)->size(), 48u);
    EXPECT_EQ(host.CommandLine(), L"导出数据有：\n请在Korvane导入数据\n");
}

// A cut polyline is said on the command line before the list of names.
TEST(SectionStream, ExportWarnsOfEveryCutPolyline) {
    CMemoryHost host;
    MemoryClipboard clipboard;
    CDocData doc;
    ASSERT_TRUE(doc.SetItemData(host, Ramp(5001), ITEM_GROUND, 0));
    ASSERT_TRUE(doc.SetItemData(host, Ramp(5000), ITEM_WATER, 0));  // exactly 5000: whole
    ASSERT_TRUE(doc.SetItemData(host, Ramp(7000), ITEM_SOIL, 2));
    ASSERT_TRUE(doc.ExportData(host, clipboard));
    EXPECT_EQ(host.CommandLine(), L"注意：\"坡面\"的点数超过5000，只导出前5000个点\n"
                                  L"注意：\"岩土层2\"的点数超过5000，只导出前5000个点\n"
                                  L"导出数据有：\"坡面\"\"岩土层2\"\"水位\"\n"
                                  L"请在Korvane导入数据\n");
}

// A clipboard that refuses the stream is no export: the error box says so, and nothing claims
// that the data waits for the program.
TEST(SectionStream, RefusedClipboardIsReportedAsAFailure) {
    CMemoryHost host;
    MemoryClipboard clipboard;
    clipboard.SetUnicodeText(L"kept");
    clipboard.FailNextSets(1);
    CDocData doc;
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 0, 10 5"), ITEM_GROUND, 0));
    EXPECT_FALSE(doc.ExportData(host, clipboard));
    EXPECT_EQ(host.ErrorBoxes(), std::vector<std::wstring>{L"错误！无法将数据放到剪贴板"});
    EXPECT_EQ(host.CommandLine(), L"");
    EXPECT_EQ(clipboard.UnicodeText(), std::wstring(L"kept"));
}

// The data sets only store: a loading archive is left where it stands and nothing is reported.
TEST(SectionStream, LoadingArchivesAreNotRead) {
    CMemoryHost host;
    CDocData doc;
    ASSERT_TRUE(doc.SetItemData(host, Pts("0 0, 10 5"), ITEM_GROUND, 0));
    doc.exportedNames = {L"\"earlier\""};
    CArchive in(StreamBytes().I(7).I(8).Bytes());
    doc.Serialize(in);
    doc.ground.Serialize(in, doc);
    doc.surface.Serialize(in, doc);
    EXPECT_EQ(in.ReadInt32(), 7);
    EXPECT_EQ(doc.exportedNames, std::vector<std::wstring>{L"\"earlier\""});
    EXPECT_EQ(doc.ground.points.size(), 2u);
}

}  // namespace
}  // namespace harvil
