// The drawing import: the program's result drawing from the clipboard into the current drawing
// of the in-memory host. Streams are spelt out byte by byte, independent of any writer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cadplugin/CDocDataManager.h"
#include "cadplugin/CEntityMaker.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DrawingImport.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

using Entity = CMemoryHost::Entity;

// A slip line of 4 points, 2 inner slice lines, 3 slice numbers and one picked circle of
// radius 5 about (10, 10) from (7, 6) to (13, 6), valued "1.234".
StreamBytes FullStream(int version = 30) {
    return StreamBytes()
        .I(version)
        .Polyline(Pts("7 6, 9 5.5, 11 5.5, 13 6"))
        .I(2).D(9).D(8).D(9).D(5.5).D(11).D(8).D(11).D(5.5)
        .Polyline(Pts("8 5.75, 10 5.5, 12 5.75"))
        .I(1).D(10).D(10).D(7).D(6).D(13).D(6).S(u"1.234");
}

class DrawingImport : public ::testing::Test {
protected:
    DrawingImport() { drawing = host.OpenDocument(); }

    ImportOutcome Import() { return ImportDrawing(host, records, clipboard); }
    void Place(const StreamBytes& stream) { clipboard.SetData(kKorvaneDrawMime, stream.Bytes()); }
    bool DrawStreamWaits() const { return clipboard.HasFormat(kKorvaneDrawMime); }

    CMemoryHost host;
    CDocDataManager records{host};
    MemoryClipboard clipboard;
    DocumentId drawing = kNoDocument;
};

// What reaches the drawing, entity by entity, for a full stream.
TEST_F(DrawingImport, DrawsEachBlockOnTheResultLayer) {
    Place(FullStream());
    ASSERT_EQ(Import(), ImportOutcome::Drawn);
    const std::vector<Entity> all = host.ModelSpace();
    ASSERT_EQ(all.size(), 1u + 2u + 3u + 4u);
    for (const Entity& e : all) {
        EXPECT_EQ(e.layer, L"Korvane");
        EXPECT_EQ(e.colorIndex, kColorByLayer);
    }
    // The slip line: one open polyline through the 4 points, width 0.
    EXPECT_EQ(all[0].cls, EntityClass::LwPolyline);
    EXPECT_EQ(all[0].points, (std::vector<HostPoint>{{7, 6}, {9, 5.5}, {11, 5.5}, {13, 6}}));
    EXPECT_EQ(all[0].width, 0.0);
    // The inner slice lines, ground point first.
    EXPECT_EQ(all[1].cls, EntityClass::Line);
    EXPECT_EQ(all[1].points, (std::vector<HostPoint>{{9, 8}, {9, 5.5}}));
    EXPECT_EQ(all[2].points, (std::vector<HostPoint>{{11, 8}, {11, 5.5}}));
    // Slice numbers 1 to 3 centred over their points, bottom at the point.
    for (int k = 0; k < 3; ++k) {
        const Entity& t = all[size_t(3 + k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(t.cls, EntityClass::Text);
        EXPECT_EQ(t.text, std::to_wstring(k + 1));
        EXPECT_EQ(t.horizontalMode, kTextCenter);
        EXPECT_EQ(t.verticalMode, kTextBottom);
        EXPECT_EQ(t.alignment, t.points[0]);
        EXPECT_EQ(t.height, 0.5);
        EXPECT_EQ(t.rotation, 0.0);
    }
    EXPECT_EQ(all[4].alignment, (HostPoint{10, 5.5}));
    // The circle: an arc anticlockwise from the start's direction to the end's, both radii, and
    // its value starting at the centre.
    const Entity& arc = all[6];
    EXPECT_EQ(arc.cls, EntityClass::Arc);
    EXPECT_EQ(arc.centre, (HostPoint{10, 10}));
    EXPECT_DOUBLE_EQ(arc.radius, 5.0);
    // (7, 6) and (13, 6) seen from (10, 10): atan2(-4, -3) and atan2(-4, 3), put into [0, 2π).
    EXPECT_DOUBLE_EQ(arc.startAngle, std::atan2(-4.0, -3.0) + 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(arc.endAngle, std::atan2(-4.0, 3.0) + 2 * std::numbers::pi);
    EXPECT_EQ(all[7].points, (std::vector<HostPoint>{{10, 10}, {7, 6}}));
    EXPECT_EQ(all[8].points, (std::vector<HostPoint>{{10, 10}, {13, 6}}));
    EXPECT_EQ(all[9].text, L"1.234");
    EXPECT_EQ(all[9].horizontalMode, kTextLeft);
    EXPECT_EQ(all[9].verticalMode, kTextBottom);
    EXPECT_EQ(all[9].alignment, (HostPoint{10, 10}));

    // Every text in the new style; the new layer red and usable.
    const TextStyleId style = all[3].style;
    ASSERT_NE(host.TextStyleOf(style), nullptr);
    EXPECT_EQ(*host.TextStyleOf(style), (HostTextStyle{L"KorvaneHZ", L"SIMFANG.TTF", 0.8}));
    EXPECT_EQ(all[9].style, style);
    HostLayer layer;
    ASSERT_TRUE(host.GetLayer(L"Korvane", layer));
    EXPECT_EQ(layer, (HostLayer{L"Korvane", 1, false, false, false, false}));

    // Drawn under the drawing's lock, shown, released; read once.
    EXPECT_EQ(host.UnlockedChanges(), 0);
    EXPECT_EQ(host.LockCount(drawing), 0);
    EXPECT_EQ(host.Calls(CMemoryHost::Call::Op::FlushGraphics).size(), 1u);
    EXPECT_EQ(host.Calls(CMemoryHost::Call::Op::UpdateDisplay).size(), 1u);
    EXPECT_TRUE(clipboard.Formats().empty());
    EXPECT_TRUE(host.ErrorBoxes().empty());
}

// The refusals and the empty streams: what is shown, drawn, and left on the clipboard.
TEST_F(DrawingImport, RefusalsAndEmptyStreams) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> clipboard;
        ImportOutcome outcome;
        std::vector<std::wstring> boxes;
        size_t entities;
        bool emptied;
    };
    const std::vector<uint8_t> section = StreamBytes().I(30).Zeros(11).Bytes();
    const Case cases[] = {
        {"section data waits, beside a drawing: refused, both kept",
         {{kKorvaneDataMime, section}, {kKorvaneDrawMime, FullStream().Bytes()}},
         ImportOutcome::SectionDataWaiting, {L"错误！请转到主程序Korvane导入数据"}, 0, false},
        {"no drawing stream", {{"text/plain", {'x'}}}, ImportOutcome::NoDrawingStream,
         {L"错误！请在主程序Korvane导出图形"}, 0, false},
        {"an empty clipboard", {}, ImportOutcome::NoDrawingStream, {L"错误！请在主程序Korvane导出图形"}, 0, false},
        {"version 29: nothing drawn, emptied", {{kKorvaneDrawMime, FullStream(29).Bytes()}},
         ImportOutcome::WrongVersion, {L"错误！请核对数据版本"}, 0, true},
        {"the version and four zero counts", {{kKorvaneDrawMime, StreamBytes().I(30).Zeros(4).Bytes()}},
         ImportOutcome::Drawn, {}, 0, true},
        {"one slice line: counts 1, -1, 0 draw a one-point polyline only",
         {{kKorvaneDrawMime, StreamBytes().I(30).Polyline(Pts("1 2")).I(-1).I(0).I(0).Bytes()}},
         ImportOutcome::Drawn, {}, 1, true},
        {"no version at all", {{kKorvaneDrawMime, {}}}, ImportOutcome::Incomplete,
         {L"错误！图形数据不完整"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryHost host;
        CDocDataManager records(host);
        const DocumentId doc = host.OpenDocument();
        MemoryClipboard board;
        ClipboardContent content;
        for (const auto& [mime, bytes] : c.clipboard) content.Add(mime, bytes);
        board.SetContent(content);
        EXPECT_EQ(ImportDrawing(host, records, board), c.outcome);
        EXPECT_EQ(host.ErrorBoxes(), c.boxes);
        EXPECT_EQ(host.ModelSpace().size(), c.entities);
        EXPECT_EQ(board.Formats().empty(), c.emptied || c.clipboard.empty());
        EXPECT_EQ(host.LockCount(doc), 0);
        // Only a drawn stream flushes and updates the display.
        EXPECT_EQ(host.Calls(CMemoryHost::Call::Op::UpdateDisplay).size(), c.outcome == ImportOutcome::Drawn ? 1u : 0u);
    }
}

// A stream cut anywhere draws nothing (the whole stream is read before the first entity),
// says so, frees the lock and keeps the clipboard for another try.
TEST_F(DrawingImport, ACutStreamDrawsNothing) {
    const std::vector<uint8_t> whole = FullStream().Bytes();
    // Inside the version, after each count, inside a point, inside the label's length and text,
    // one byte short of the end.
    for (size_t cut : {size_t(2), size_t(8), size_t(20), size_t(76), size_t(whole.size() - 12),
                       size_t(whole.size() - 9), size_t(whole.size() - 1)}) {
        SCOPED_TRACE(cut);
        host.ClearCalls();
        clipboard.SetData(kKorvaneDrawMime, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
        EXPECT_EQ(Import(), ImportOutcome::Incomplete);
        EXPECT_EQ(host.ErrorBoxes(), std::vector<std::wstring>{L"错误！图形数据不完整"});
        EXPECT_TRUE(host.ModelSpace().empty());
        EXPECT_EQ(host.LockCount(drawing), 0);
        EXPECT_TRUE(DrawStreamWaits());
    }
    // A count far beyond the data runs into its end, not out of memory.
    Place(StreamBytes().I(30).I(0x7FFFFFFF).D(1).D(2));
    EXPECT_EQ(Import(), ImportOutcome::Incomplete);
    EXPECT_TRUE(host.ModelSpace().empty());
}

// Without a drawing, or with its lock refused, nothing is read and the stream stays.
TEST_F(DrawingImport, NoDrawingToDrawInto) {
    Place(FullStream());
    host.RefuseLocks(true);
    EXPECT_EQ(Import(), ImportOutcome::NoDrawing);
    EXPECT_TRUE(DrawStreamWaits());
    host.RefuseLocks(false);
    host.CloseDocument(drawing);
    EXPECT_EQ(Import(), ImportOutcome::NoDrawing);
    EXPECT_TRUE(DrawStreamWaits());
    EXPECT_TRUE(host.ErrorBoxes().empty());
}

// A layer "Korvane" the user froze, turned off and locked, in another colour, takes the entities
// in its own colour and ends usable; a style "KorvaneHZ" of the user's keeps its font and width.
TEST_F(DrawingImport, TheUsersLayerAndStyleAreKept) {
    ASSERT_TRUE(host.LockDocument(drawing));
    ASSERT_TRUE(host.PutLayer({L"korvane", 3, true, true, true, true}));
    const TextStyleId own = host.AddTextStyle({L"KORVANEHZ", L"romans.shx", 1.2});
    host.UnlockDocument(drawing);
    ASSERT_NE(own, kNoTextStyle);

    Place(FullStream());
    ASSERT_EQ(Import(), ImportOutcome::Drawn);
    EXPECT_EQ(host.Layers(), (std::vector<HostLayer>{{L"0"}, {L"korvane", 3, false, false, false, false}}));
    EXPECT_EQ(host.TextStyles().size(), 2u);  // "Standard" and the user's
    EXPECT_EQ(*host.TextStyleOf(own), (HostTextStyle{L"KORVANEHZ", L"romans.shx", 1.2}));
    for (const Entity& e : host.ModelSpace()) {
        EXPECT_EQ(e.layer, L"korvane");
        if (e.cls == EntityClass::Text) {
            EXPECT_EQ(e.style, own);
        }
    }
}

// Each import needs its own export: the first empties the clipboard.
TEST_F(DrawingImport, ASecondImportNeedsASecondExport) {
    Place(FullStream());
    ASSERT_EQ(Import(), ImportOutcome::Drawn);
    EXPECT_EQ(Import(), ImportOutcome::NoDrawingStream);
    EXPECT_EQ(host.ModelSpace().size(), 10u);
}

}  // namespace
}  // namespace harvil
