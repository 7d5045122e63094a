// The drawing export's two roads on a clipboard of the process and a private cache folder: the
// stream for the plug-in, and the entities text with its DXF file, checked by our reader and by
// ezdxf; the folder or clipboard that refuses.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "exchange/CCadData.h"
#include "exchange/DrawingExport.h"
#include "exchange/DxfReader.h"
#include "exchange/ResultDrawing.h"
#include "model/CMySlide.h"
#include "model/KorvaneCodes.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/ScopedEnv.h"
#include "tests/exchange/EzdxfSupport.h"

namespace {

constexpr int kEveryPart = DRAWOUT_SLIPLINE | DRAWOUT_SLICELINE | DRAWOUT_SLICENUM | DRAWOUT_PICKED;

// The section's result: five slice lines under a surface, the critical circle centre (8, 20)
// radius 10 through (0, 14) and (16, 14) with Fs 1.3, picked once; the data origin (500, 100).
void FinishedResult(CMySlide& s) {
    CResultData& r = s.m_result;
    const double pts[5][4] = {{0, 14, 0, 14}, {4, 13, 4, 11}, {8, 12, 8, 10}, {12, 12, 12, 11}, {16, 14, 16, 14}};
    for (const auto& p : pts) {
        CTwoPntInfo l;
        l.groundPoint = CPntStr(p[0], p[1]);
        l.slipPoint = CPntStr(p[2], p[3]);
        r.sliceLines.push_back(l);
    }
    CScanArcInfo arc;
    arc.centre = CPntStr(8, 20);
    arc.r = 10;
    arc.Fs = 1.3;
    arc.start = CPntStr(0, 14);
    arc.end = CPntStr(16, 14);
    r.scanArcs = {arc};
    r.SetCritical(0, arc);
    r.pickedCircles = {COnePointResulte(0, arc, PURPOSE_FS)};
    r.Status = CALC_DONE;
    s.m_convert.DataOrigin = CPntStr(500, 100);
}

std::string AsText(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(absent)");
}

class DrawingExport : public ::testing::Test {
protected:
    DrawingExport() : cache_("XDG_CACHE_HOME", (dir_ / "cache").string()), clipboard_(installed_) {
        FinishedResult(slide_);
    }
    // The output lines added by the last call.
    MessageList Lines() {
        const MessageList all = slide_.m_messages.Copy();
        MessageList out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return out;
    }
    // The export as the view runs it: its lines appended to the section's output.
    void Export(int flags) {
        seen_ = slide_.m_messages.Size();
        MessageList lines;
        ExportDrawing(slide_, flags, lines);
        slide_.m_messages.Append(lines);
    }
    std::filesystem::path File() const { return dir_ / "cache" / "Korvane" / "S$0714tmp.dxf"; }

    TempFolder dir_;
    ScopedEnv cache_;
    MemoryClipboard installed_;
    ScopedClipboard clipboard_;
    CMySlide slide_;
    size_t seen_ = 0;
};

TEST_F(DrawingExport, ViaThePluginPlacesTheStreamAlone) {
    installed_.SetUnicodeText(L"older");
    Export(DRAWOUT_VIAPLUGIN | kEveryPart);
    EXPECT_EQ(Lines(), MessageList{L">>图形已导出"});
    EXPECT_EQ(installed_.Formats(), std::vector<std::string>{kKorvaneDrawMime});
    CArchive expected;
    expected << int32_t(30);
    WriteDrawing(slide_.m_result, expected, kEveryPart | DRAWOUT_VIAPLUGIN, slide_.m_convert.DataOrigin);
    EXPECT_EQ(installed_.Data(kKorvaneDrawMime), expected.Bytes());
    // Read as the plug-in reads it: the version, the slip line of all five points, absolute.
    CArchive in(*installed_.Data(kKorvaneDrawMime));
    int32_t version = 0, n = 0;
    double x = 0, y = 0;
    in >> version >> n >> x >> y;
    EXPECT_EQ(version, CLIP_DATA_VERSION);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(x, 500.0);
    EXPECT_EQ(y, 114.0);
    EXPECT_FALSE(std::filesystem::exists(File())) << "the plug-in road writes no file";

    // No option: the five ints 30, 0, 0, 0, 0.
    Export(DRAWOUT_VIAPLUGIN);
    EXPECT_EQ(installed_.Data(kKorvaneDrawMime),
              (std::vector<std::uint8_t>{30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DrawingExport, AClipboardThatRefusesTheStreamIsReported) {
    installed_.FailNextSets(1);
    Export(DRAWOUT_VIAPLUGIN | kEveryPart);
    EXPECT_EQ(Lines(), MessageList{L">>错误：无法将图形放到剪贴板"});
}

TEST_F(DrawingExport, PastedDirectlyTheClipboardHoldsTextDxfAndFile) {
    Export(DRAWOUT_PASTE | kEveryPart);
    EXPECT_EQ(Lines(), MessageList{L">>图形已复制"});
    const std::string text = EntitiesXml(slide_.m_result, DRAWOUT_PASTE | kEveryPart, slide_.m_convert.DataOrigin);
    EXPECT_EQ(installed_.UnicodeText(), WideFromUtf8(text));
    ASSERT_TRUE(std::filesystem::is_regular_file(File()));
    const std::string dxf = ReadBytes(File());
    EXPECT_EQ(AsText(installed_.Data(kDxfMime)), dxf);
    const std::string uris = AsText(installed_.Data(kUriListMime));
    EXPECT_EQ(uris, "file://" + (dir_ / "cache/Korvane/S%240714tmp.dxf").string() + "\r\n");
    EXPECT_EQ(DxfFileFromUriList(uris), File());
    // Private: the folders made and the file.
    EXPECT_EQ(ModeOf(dir_ / "cache"), 0700u);
    EXPECT_EQ(ModeOf(dir_ / "cache" / "Korvane"), 0700u);
    EXPECT_EQ(ModeOf(File()), 0600u);

    // Our reader: the slip line, the radii, the three inner verticals (the two at the surface's
    // ends have no length) and the picked circle, absolute.
    CadEntities read;
    ASSERT_EQ(ReadDxf(dxf, read), DxfStatus::Ok);
    ASSERT_EQ(read.size(), 6u);
    const auto& slip = std::get<CadPolyline>(read[0]).points;
    ASSERT_EQ(slip.size(), 5u);
    EXPECT_EQ(slip[0], (CadPoint{500, 114}));
    EXPECT_EQ(slip[4], (CadPoint{516, 114}));
    EXPECT_EQ(std::get<CadPolyline>(read[1]).points, (std::vector<CadPoint>{{500, 114}, {508, 120}, {516, 114}}));
    EXPECT_EQ(std::get<CadPolyline>(read[2]).points, (std::vector<CadPoint>{{504, 113}, {504, 111}}));
    const auto& arc = std::get<CadArc>(read[5]);
    EXPECT_EQ(arc.centre, (CadPoint{508, 120}));
    EXPECT_EQ(arc.radius, 10.0);
    // Back from the angles in six decimals of a degree: 1e-6° on a radius of 10 is below 2e-7.
    EXPECT_NEAR(arc.start.x, 500, 1e-6);
    EXPECT_NEAR(arc.start.y, 114, 1e-6);
    EXPECT_NEAR(arc.end.x, 516, 1e-6);
    EXPECT_NEAR(arc.end.y, 114, 1e-6);
}

TEST_F(DrawingExport, EzdxfReadsTheExportedFile) {
    Export(DRAWOUT_PASTE | kEveryPart);
    const std::vector<std::string> got = DescribeWithEzdxf(File());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "version AC1009");
    int polylines = 0, lines = 0, texts = 0, arcs = 0, other = 0;
    std::vector<std::string> entities;
    for (const std::string& line : got) {
        if (line.rfind("layer ", 0) == 0 || line.rfind("style ", 0) == 0 || line.rfind("version ", 0) == 0 ||
            line.rfind("extents ", 0) == 0)
            continue;
        entities.push_back(line);
        EXPECT_NE(line.find(" Korvane 256 "), std::string::npos) << line;
        polylines += line.rfind("POLYLINE ", 0) == 0;
        lines += line.rfind("LINE ", 0) == 0;
        texts += line.rfind("TEXT ", 0) == 0;
        arcs += line.rfind("ARC ", 0) == 0;
        other += line.rfind("OTHER ", 0) == 0;
    }
    EXPECT_EQ(polylines, 2);  // the slip line, the critical radii
    EXPECT_EQ(lines, 3);      // the inner slice lines: none of zero length
    EXPECT_EQ(texts, 5);      // the Fs, slice numbers 1 to 4
    EXPECT_EQ(arcs, 1);       // the picked circle
    EXPECT_EQ(other, 0);
    ASSERT_EQ(entities.size(), 11u);
    ExpectLine(got[1], "extents 498 110 518 130");  // the picked circle's box is the widest
    ExpectLine(entities[0], "POLYLINE Korvane 256 open 500 114 504 111 508 110 512 111 516 114");
    ExpectLine(entities[1], "POLYLINE Korvane 256 open 500 114 508 120 516 114");
    ExpectLine(entities[2], "TEXT Korvane 256 508 120 0.5 1.300");
    ExpectLine(entities[3], "LINE Korvane 256 504 113 504 111");
    ExpectLine(entities[6], "TEXT Korvane 256 502 112.5 0.5 1");
    // The arc from its entry (-8, -6) from the centre round to its exit (8, -6), counter-clockwise
    // in degrees: 180 + atan(6/8) and 360 - atan(6/8), atan(0.75) = 36.869898°.
    ExpectLine(entities[10], "ARC Korvane 256 508 120 10 216.869898 323.130102");
}

TEST_F(DrawingExport, ACacheFolderThatCannotBeMadeIsReportedAndNothingWritten) {
    struct Case {
        const char* name;
        std::filesystem::path fileInTheWay;
    };
    const Case cases[] = {{"the cache folder is a file", dir_ / "cache"},
                          {"its Korvane folder is a file", dir_ / "cache" / "Korvane"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / "cache");
        std::filesystem::create_directories(c.fileInTheWay.parent_path());
        WriteBytes(c.fileInTheWay, "not a folder");
        Export(DRAWOUT_PASTE | kEveryPart);
        const MessageList lines = Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(L">>错误：图形文件写入失败：", 0), 0u) << Utf8FromWide(lines[0]);
        EXPECT_NE(lines[0].find(WideFromUtf8(c.fileInTheWay.string())), std::wstring::npos);
        EXPECT_FALSE(std::filesystem::exists(File()));
        // The clipboard as the entities text left it.
        EXPECT_EQ(installed_.Formats(), std::vector<std::string>{"text/plain"});
        EXPECT_NE(installed_.UnicodeText()->find(L"<entities"), std::wstring::npos);
    }
}

TEST_F(DrawingExport, ASecondExportReplacesTheFirst) {
    Export(DRAWOUT_PASTE | DRAWOUT_SLIPLINE);
    const std::string first = ReadBytes(File());
    Export(DRAWOUT_PASTE | kEveryPart);
    const std::string second = ReadBytes(File());
    EXPECT_NE(first, second);
    EXPECT_EQ(AsText(installed_.Data(kDxfMime)), second);
    EXPECT_EQ(FolderNames(dir_ / "cache" / "Korvane"), std::set<std::string>{"S$0714tmp.dxf"});
}

TEST_F(DrawingExport, AClipboardThatRefusesTheDrawingIsReported) {
    installed_.FailNextSets(2);  // the entities text, then the whole content
    Export(DRAWOUT_PASTE | kEveryPart);
    EXPECT_EQ(Lines(), MessageList{L">>错误：无法将图形放到剪贴板"});
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(DrawingExport, BothRoadsRunAndNothingWithoutSliceLines) {
    Export(DRAWOUT_VIAPLUGIN | DRAWOUT_PASTE | kEveryPart);
    EXPECT_EQ(Lines(), (MessageList{L">>图形已导出", L">>图形已复制"}));
    EXPECT_FALSE(installed_.HasFormat(kKorvaneDrawMime)) << "the direct road's content came last";

    std::filesystem::remove_all(dir_ / "cache");
    slide_.m_result.sliceLines.clear();
    installed_.SetUnicodeText(L"the user's own copy");
    Export(DRAWOUT_PASTE | kEveryPart);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(installed_.UnicodeText(), L"the user's own copy");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "cache"));
}

// A section whose slope surface was pasted from a DXF that declared its unit goes back in that
// unit on both roads, at the drawing's place (the data origin added before the division), its
// texts as high in the drawing as half a metre; without a known unit the section's metres go
// out as they stand. A document does not keep the unit: read back, the section exports metres.
TEST_F(DrawingExport, TheDrawingGoesBackInTheUnitItsSurfaceWasPastedFrom) {
    struct Case {
        const char* name;
        int drawingUnit;      // CGroundData::drawingUnit
        double metres;        // one unit written, in metres
        const wchar_t* unit;  // as ExportUnitOf names it
        bool pasted;
    };
    const Case cases[] = {
        {"not known", 0, 1.0, L"米", false},          {"millimetres", 4, 0.001, L"毫米", true},
        {"inches", 1, 0.0254, L"英寸", true},        {"metres declared", 6, 1.0, L"米", true},
        {"a code of no unit", 99, 1.0, L"米", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slide_.m_ground.drawingUnit = c.drawingUnit;
        const DrawingExportUnit unit = ExportUnitOf(slide_);
        EXPECT_EQ(unit.metres, c.metres);
        EXPECT_EQ(unit.name, c.unit);
        EXPECT_EQ(unit.pasted, c.pasted);
        // By hand: the slip line starts at (0, 14) relative, (500, 114) m in the drawing; the
        // critical circle's radius is 10 m. Six decimals of the drawing's unit in the DXF.
        const CadPoint first{500.0 / c.metres, 114.0 / c.metres};
        const double radius = 10.0 / c.metres;

        Export(DRAWOUT_VIAPLUGIN | kEveryPart);
        CArchive in(*installed_.Data(kKorvaneDrawMime));
        int32_t version = 0, n = 0;
        double x = 0, y = 0;
        in >> version >> n >> x >> y;
        EXPECT_EQ(n, 5);
        EXPECT_DOUBLE_EQ(x, first.x);
        EXPECT_DOUBLE_EQ(y, first.y);

        Export(DRAWOUT_PASTE | kEveryPart);
        CadEntities text, dxf;
        ASSERT_EQ(ReadEntitiesText(Utf8FromWide(installed_.UnicodeText().value_or(L"")), text), EntitiesTextStatus::Ok);
        ASSERT_EQ(ReadDxf(ReadBytes(File()), dxf), DxfStatus::Ok);
        for (const CadEntities* read : {&text, &dxf}) {
            SCOPED_TRACE(read == &text ? "entities text" : "DXF");
            ASSERT_EQ(read->size(), read == &text ? 11u : 6u);  // the DXF reader takes no texts
            const CadPoint slip = std::get<CadPolyline>(read->front()).points.front();
            EXPECT_NEAR(slip.x, first.x, 1e-6);
            EXPECT_NEAR(slip.y, first.y, 1e-6);
            const auto& arc = std::get<CadArc>(read->back());
            EXPECT_NEAR(arc.radius, radius, 1e-6);
            EXPECT_NEAR(arc.centre.x, 508.0 / c.metres, 1e-6);
        }
        const std::string height = FormatA(" 40\n%f\n  1\n1.300\n", 0.5 / c.metres);  // the Fs text
        EXPECT_NE(ReadBytes(File()).find(height), std::string::npos) << height;
    }

    // Read back from its document text, the section no longer knows the unit.
    slide_.m_ground.drawingUnit = 4;
    ptree tree;
    slide_.ReadWriteXml(tree, false);
    CMySlide reopened;
    reopened.ReadWriteXml(tree, true);
    EXPECT_EQ(reopened.m_ground.drawingUnit, 0);
    EXPECT_FALSE(ExportUnitOf(reopened).pasted);
    EXPECT_EQ(ExportUnitOf(reopened).metres, 1.0);
}

// A surface pasted from a drawing in millimetres, then replaced by the CAD plug-in's section,
// whose stream gives metres: the section exports metres, not coordinates a thousand times too
// large in a unit the surface no longer came from.
TEST_F(DrawingExport, ASurfaceReplacedByThePluginsSectionForgetsThePastedUnit) {
    CMySlide s;
    MessageList msgs;
    s.ImportPolyline(CAD_PASTE_GROUND, {{CPntStr(0, 20), CPntStr(10, 20), CPntStr(30, 0)}}, msgs, 4);
    ASSERT_EQ(ExportUnitOf(s).metres, 0.001);
    ASSERT_TRUE(ExportUnitOf(s).pasted);
    // The plug-in's stream: its version, a surface of three points in metres, then no soil line,
    // water table, load, anchor or slip surface.
    CArchive out;
    out << int32_t(CLIP_DATA_VERSION) << int32_t(3) << 1200.0 << 520.0 << 1210.0 << 520.0 << 1230.0 << 500.0;
    for (int part = 0; part < 10; ++part) out << int32_t(0);
    CArchive ar(out.Bytes());
    ASSERT_TRUE(s.ImportArchive(ar));
    EXPECT_EQ(s.m_ground.OriginPoints.size(), 3u);
    EXPECT_EQ(s.m_ground.OriginPoints.front().x, 1200.0);
    EXPECT_FALSE(ExportUnitOf(s).pasted);
    EXPECT_EQ(ExportUnitOf(s).metres, 1.0);
    EXPECT_EQ(ExportUnitOf(s).name, L"米");
}

}  // namespace
