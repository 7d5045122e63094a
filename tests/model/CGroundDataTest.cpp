#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/CGroundData.h"
#include "platform/Archive.h"
#include "platform/RecordingGraphics.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "tests/RecordedPixels.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// The slope-surface section of the plug-in's stream.
std::vector<uint8_t> Section(const std::vector<CPntStr>& pts, int32_t count) {
    CArchive out;
    out << count;
    for (const CPntStr& p : pts) out << p.x << p.y;
    return out.Bytes();
}
std::vector<uint8_t> Section(const std::vector<CPntStr>& pts) { return Section(pts, int32_t(pts.size())); }

// A surface with all three lists filled and ids away from the defaults.
CGroundData Sample() {
    CGroundData g;
    g.OriginPoints = Pts("1100 410, 1110 410, 1120 400", true);
    g.OriginPoints[1].id = 11;
    g.Points = Pts("0 10, 10 10, 20 0.0000004", true);
    g.BuildOutline();
    return g;
}

const wchar_t* const kArchiveZ = L">>注意：导入的坡面线段存在“Z”型坡，已被修正";
const wchar_t* const kPasteZ = L">>注意：导入的坡面线存在不合理的“Z”型线，已被修正";
const wchar_t* const kScaleHint = L">>请检查图件比例尺是否为1：1000";

}  // namespace

TEST(CGroundData, ConstructorReadsOrCreatesDrawFrame) {
    SettingsStore& store = SettingsStore::Instance();
    store.DeleteValue(kSettingsKeyPath, L"DrawFrame");
    {
        const CGroundData g;
        EXPECT_TRUE(g.drawFrame);
        EXPECT_EQ(g.selected, -1);
        EXPECT_TRUE(g.OriginPoints.empty() && g.Points.empty() && g.OutlinePoints.empty());
        const SettingsValue v = store.Query(kSettingsKeyPath, L"DrawFrame");
        EXPECT_EQ(v.type, SettingsType::Dword);  // a missing value is created with the default
        EXPECT_EQ(v.dword, 1u);
    }
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DrawFrame", 0));
    EXPECT_FALSE(CGroundData().drawFrame);
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DrawFrame", 7));
    EXPECT_TRUE(CGroundData().drawFrame);  // any non-zero value is on
    ASSERT_TRUE(store.SetString(kSettingsKeyPath, L"DrawFrame", L"0"));
    EXPECT_TRUE(CGroundData().drawFrame);  // a text is not a switch: replaced by the default
    EXPECT_EQ(store.Query(kSettingsKeyPath, L"DrawFrame").type, SettingsType::Dword);
    store.SetDword(kSettingsKeyPath, L"DrawFrame", 1);
}

// Both imports report the count, warn about implausible widths and straighten backward steps;
// they differ only in the text of the "Z" warning and in where the ids come from.
TEST(CGroundData, ImportsReportAndCorrect) {
    struct Case {
        const char* name;
        const char* points;
        const char* corrected;  // the stored x/y after the corrections
        int zWarnings;
        const wchar_t* widthWarning;  // nullptr: none
    };
    const Case cases[] = {
        {"backward step 0.15 is reported", "0 10, 5 8, 4.85 6, 20 2", "0 10, 5 8, 5 6, 20 2", 1, nullptr},
        {"backward step 0.05 is silent", "0 10, 5 8, 4.95 6, 20 2", "0 10, 5 8, 5 6, 20 2", 0, nullptr},
        {"less than 1e-5 forward is a vertical step", "0 10, 5 8, 5.000005 6, 20 2", "0 10, 5 8, 5 6, 20 2", 0,
         nullptr},
        {"1e-5 forward stays", "0 10, 5 8, 5.00002 6, 20 2", "0 10, 5 8, 5.00002 6, 20 2", 0, nullptr},
        // Each step is measured against the corrected predecessor: 6 -> 6 (0.5 back), 5.8 ->
        // 6 (0.2 back), both reported.
        {"two folds in a row", "0 10, 6 8, 5.5 7, 5.8 6, 20 2", "0 10, 6 8, 6 7, 6 6, 20 2", 2, nullptr},
        {"1200 m wide", "0 10, 1200 0", "0 10, 1200 0", 0, L">>注意：导入的坡面长度大于1000m"},
        {"exactly 1000 m is plausible", "0 10, 1000 0", "0 10, 1000 0", 0, nullptr},
        {"0.5 m wide", "0 10, 0.5 0", "0 10, 0.5 0", 0, L">>注意：导入的坡面长度小于1m"},
        // The width is taken before the correction: -0.5 wide, then the last point is moved.
        {"last point behind the first", "0 10, 0.3 8, -0.5 0", "0 10, 0.3 8, 0.3 0", 1,
         L">>注意：导入的坡面长度小于1m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CPntStr> in = Pts(c.points, true);
        const std::vector<CPntStr> want = Pts(c.corrected, true);
        std::vector<std::wstring> expected{Format(L">>坡面线段导入%d个点", int(in.size()))};
        if (c.widthWarning) {
            expected.push_back(c.widthWarning);
            expected.push_back(kScaleHint);
        }

        {
            SCOPED_TRACE("clipboard archive");
            CGroundData g = Sample();
            MessageList msgs{L">>earlier line"};
            CArchive ar(Section(in));
            ASSERT_TRUE(g.ImportArchive(ar, msgs));
            ExpectSamePoints(g.OriginPoints, want);  // ids 0 .. n-1
            EXPECT_TRUE(g.Points.empty());
            EXPECT_EQ(g.OutlinePoints.size(), 6u);  // not touched: the re-basing rebuilds it
            std::vector<std::wstring> all{L">>earlier line"};
            all.insert(all.end(), expected.begin(), expected.end());
            all.insert(all.end(), c.zWarnings, kArchiveZ);
            EXPECT_EQ(msgs, all);
        }
        {
            SCOPED_TRACE("pasted polyline");
            CGroundData g = Sample();
            std::vector<CPntStr> pasted = in;
            for (CPntStr& p : pasted) p.id += 40;  // the paste keeps the ids it carries
            std::vector<CPntStr> wantPasted = want;
            for (CPntStr& p : wantPasted) p.id += 40;
            MessageList msgs;
            ASSERT_TRUE(g.ImportPolyline(pasted, msgs));
            ExpectSamePoints(g.OriginPoints, wantPasted);
            EXPECT_TRUE(g.Points.empty());
            std::vector<std::wstring> all = expected;
            all.insert(all.end(), c.zWarnings, kPasteZ);
            EXPECT_EQ(msgs, all);
        }
    }
}

TEST(CGroundData, ImportRefusals) {
    const CGroundData before = Sample();
    {
        SCOPED_TRACE("fewer than two points: only the count is read");
        CArchive out;
        out << int32_t(1) << 5.0 << 6.0 << int32_t(77);
        CArchive ar(out.Bytes());
        CGroundData g = Sample();
        MessageList msgs;
        EXPECT_FALSE(g.ImportArchive(ar, msgs));
        EXPECT_TRUE(msgs.empty());
        ExpectSamePoints(g.OriginPoints, before.OriginPoints);
        ExpectSamePoints(g.Points, before.Points);
        EXPECT_EQ(ar.ReadDouble(), 5.0);  // the next section reads on after the count
    }
    {
        SCOPED_TRACE("a store archive is not read");
        CArchive ar;
        CGroundData g = Sample();
        MessageList msgs;
        EXPECT_FALSE(g.ImportArchive(ar, msgs));
        ExpectSamePoints(g.OriginPoints, before.OriginPoints);
    }
    {
        SCOPED_TRACE("a stream that ends inside the points leaves the surface as it was");
        std::vector<uint8_t> bytes = Section(Pts("0 10, 5 8, 20 2", true));
        bytes.resize(bytes.size() - 4);
        CArchive ar(bytes);
        CGroundData g = Sample();
        MessageList msgs;
        EXPECT_THROW(g.ImportArchive(ar, msgs), CArchiveEofException);
        EXPECT_TRUE(msgs.empty());
        ExpectSamePoints(g.OriginPoints, before.OriginPoints);
        ExpectSamePoints(g.Points, before.Points);
    }
    {
        SCOPED_TRACE("a corrupt count does not allocate for it");
        CArchive ar(Section(Pts("0 10, 5 8", true), 0x7FFFFFFF));
        CGroundData g = Sample();
        MessageList msgs;
        EXPECT_THROW(g.ImportArchive(ar, msgs), CArchiveEofException);
        ExpectSamePoints(g.OriginPoints, before.OriginPoints);
    }
    {
        SCOPED_TRACE("an empty pasted polyline");
        CGroundData g = Sample();
        MessageList msgs;
        EXPECT_FALSE(g.ImportPolyline({}, msgs));
        EXPECT_TRUE(msgs.empty());
        ExpectSamePoints(g.OriginPoints, before.OriginPoints);
        ExpectSamePoints(g.Points, before.Points);
        ExpectSamePoints(g.OutlinePoints, before.OutlinePoints);
    }
}

TEST(CGroundData, BuildOutline) {
    struct Case {
        const char* name;
        const char* surface;
        std::vector<CPntStr> outline;
    };
    const Case cases[] = {
        // Left side down, bottom 5 m below the lowest point, right side up, back along the top.
        {"three points, lowest at the right end", "0 10, 10 10, 20 0",
         {Pt(5, 0, 10), Pt(4, 0, -5), Pt(3, 20, -5), Pt(2, 20, 0), Pt(1, 10, 10), Pt(0, 0, 10)}},
        {"lowest point inside", "0 10, 10 -2, 20 4",
         {Pt(5, 0, 10), Pt(4, 0, -7), Pt(3, 20, -7), Pt(2, 20, 4), Pt(1, 10, -2), Pt(0, 0, 10)}},
        {"two points", "0 3, 8 1", {Pt(4, 0, 3), Pt(3, 0, -4), Pt(2, 8, -4), Pt(1, 8, 1), Pt(0, 0, 3)}},
        {"one point", "2 3", {Pt(3, 2, 3), Pt(2, 2, -2), Pt(1, 2, -2), Pt(0, 2, 3)}},
        {"none", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGroundData g;
        g.Points = Pts(c.surface, true);
        g.OutlinePoints = Pts("9 9, 8 8", true);  // replaced, not appended to
        g.BuildOutline();
        ExpectSamePoints(g.OutlinePoints, c.outline);
    }

    // The ring runs counter-clockwise with y upwards: positive shoelace area.
    CGroundData g;
    g.Points = Pts("0 10, 10 10, 20 0", true);
    g.BuildOutline();
    double twiceArea = 0;
    const auto& o = g.OutlinePoints;
    for (size_t i = 0; i + 1 < o.size(); ++i) twiceArea += o[i].x * o[i + 1].y - o[i + 1].x * o[i].y;
    EXPECT_EQ(twiceArea / 2, 250.0);  // 20 x 15 box less the 10 x 10 / 2 corner above the slope
}

TEST(CGroundData, XmlRoundTrip) {
    CGroundData a = Sample();
    a.drawFrame = false;
    a.selected = 1;
    ptree tree;
    a.ReadWriteXml(tree, false);
    EXPECT_EQ(tree.get<int>("Korvane.Ground.OriginPoints.<xmlattr>.num"), 3);
    EXPECT_EQ(tree.get<int>("Korvane.Ground.OutlinePoints.<xmlattr>.num"), 6);
    const ptree& first = tree.get_child("Korvane.Ground.Points").find("Point")->second;
    EXPECT_EQ(first.get<std::string>("<xmlattr>.x"), "0.000000");
    EXPECT_EQ(first.get<std::string>("<xmlattr>.y"), "10.000000");

    CGroundData b;
    b.OriginPoints = Pts("1 1, 2 2, 3 3, 4 4", true);  // replaced, not appended to
    b.ReadWriteXml(tree, true);
    ExpectSamePoints(b.OriginPoints, a.OriginPoints);
    std::vector<CPntStr> sixDecimals = a.Points;
    sixDecimals[2].y = 0.0;  // 0.0000004 is written "0.000000"
    ExpectSamePoints(b.Points, sixDecimals);
    std::vector<CPntStr> outline = a.OutlinePoints;
    outline[3].y = 0.0;
    outline[1].y = outline[2].y = -5.0;  // -4.9999996
    ExpectSamePoints(b.OutlinePoints, outline);
    EXPECT_TRUE(b.drawFrame);  // neither switch is stored
    EXPECT_EQ(b.selected, -1);

    ptree again;
    b.ReadWriteXml(again, false);
    EXPECT_EQ(again, tree);

    CGroundData empty;
    ptree emptyTree;
    empty.ReadWriteXml(emptyTree, false);
    EXPECT_EQ(emptyTree.get<int>("Korvane.Ground.Points.<xmlattr>.num"), 0);
    b.ReadWriteXml(emptyTree, true);
    EXPECT_TRUE(b.OriginPoints.empty() && b.Points.empty() && b.OutlinePoints.empty());
}

TEST(CGroundData, XmlMissingListFailsTheRead) {
    ptree tree;
    Sample().ReadWriteXml(tree, false);
    tree.get_child("Korvane.Ground").erase("OutlinePoints");
    CGroundData g;
    EXPECT_THROW(g.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
}

// Earlier versions stored the outline ring the other way round, starting with the surface. A read
// turns such a ring into BuildOutline's order at the depth it was stored with; the program's own
// order, and an outline that is no ring of the surface, are taken as stored, ids included.
// Surface (0, 10), (10, 10), (20, 0) with ids 0 to 2.
TEST(CGroundData, XmlReadBringsAnEarlierOutlineIntoItsOwnOrder) {
    struct Case {
        const char* name;
        std::vector<CPntStr> stored;
        std::vector<CPntStr> read;
    };
    const std::vector<CPntStr> own = {Pt(5, 0, 10), Pt(41, 0, -20), Pt(42, 20, -20), Pt(2, 20, 0), Pt(1, 10, 10), Pt(0, 0, 10)};
    const std::vector<CPntStr> other = {Pt(0, 0, 10), Pt(1, 10, 10), Pt(2, 20, 0), Pt(-1, 20, -20), Pt(-1, 0, -30), Pt(-1, 0, 10)};
    const Case cases[] = {
        {"own order, bottom lowered by a soil line, ids of its own", own, own},
        {"earlier version's: surface first, then the bottom from right to left",
         {Pt(0, 0, 10), Pt(1, 10, 10), Pt(2, 20, 0), Pt(-1, 20, -20), Pt(-1, 0, -20), Pt(-1, 0, 10)},
         {Pt(5, 0, 10), Pt(4, 0, -20), Pt(3, 20, -20), Pt(2, 20, 0), Pt(1, 10, 10), Pt(0, 0, 10)}},
        {"earlier version's, bottom 2 m below the surface",
         {Pt(0, 0, 10), Pt(1, 10, 10), Pt(2, 20, 0), Pt(-1, 20, -2), Pt(-1, 0, -2), Pt(-1, 0, 10)},
         {Pt(5, 0, 10), Pt(4, 0, -2), Pt(3, 20, -2), Pt(2, 20, 0), Pt(1, 10, 10), Pt(0, 0, 10)}},
        {"surface first but a slanted bottom: no ring of the surface", other, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGroundData written;
        written.OriginPoints = Pts("100 110, 110 110, 120 100", true);
        written.Points = Pts("0 10, 10 10, 20 0", true);
        written.OutlinePoints = c.stored;
        ptree tree;
        written.ReadWriteXml(tree, false);
        CGroundData g;
        g.ReadWriteXml(tree, true);
        ExpectSamePoints(g.OutlinePoints, c.read);
    }
}

TEST(CGroundData, SnapshotRoundTrip) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    CGroundData a = Sample();
    a.drawingUnit = 4;  // pasted from a drawing in millimetres
    const uint64_t pos = 88;
    a.StoreSnapshot(file, pos);
    // Three counts and 3 + 3 + 6 points of 20 bytes, then the drawing's unit.
    EXPECT_EQ(file.GetPosition(), pos + 3 * 4 + 12 * 20 + 4);

    CGroundData b;
    b.Points = Pts("5 5, 6 6, 7 7, 8 8, 9 9", true);
    b.drawFrame = false;
    b.selected = 1;
    b.LoadSnapshot(file, pos);
    ExpectSamePoints(b.OriginPoints, a.OriginPoints);
    ExpectSamePoints(b.Points, a.Points);  // exact: 0.0000004 survives a snapshot
    ExpectSamePoints(b.OutlinePoints, a.OutlinePoints);
    EXPECT_EQ(b.drawingUnit, 4);  // an undone paste takes its unit with it
    EXPECT_FALSE(b.drawFrame);  // not part of the record
    EXPECT_EQ(b.selected, 1);

    // A record cut inside its last list changes nothing.
    CArchiveFile cut;
    ASSERT_TRUE(cut.CreateTemporary());
    a.StoreSnapshot(cut, 0);
    std::vector<uint8_t> bytes(cut.GetLength());
    cut.Seek(0);
    ASSERT_EQ(cut.Read(bytes.data(), bytes.size()), bytes.size());
    CArchiveFile shortFile;
    ASSERT_TRUE(shortFile.CreateTemporary());
    shortFile.Write(bytes.data(), bytes.size() - 10);
    CGroundData c = Sample();
    c.OriginPoints.pop_back();
    const std::vector<CPntStr> keep = c.OriginPoints;
    EXPECT_THROW(c.LoadSnapshot(shortFile, 0), CArchiveEofException);
    ExpectSamePoints(c.OriginPoints, keep);
}

namespace {

// A surface whose frame has regular ticks on all three sides: outline (0, 30), bottom corners
// (0, 5) and (20, 5), last point (20, 25).
CGroundData FrameSurface() {
    CGroundData g;
    g.Points = Pts("0 30, 10 10, 20 25", true);
    g.BuildOutline();
    g.drawFrame = true;
    return g;
}

// blc 1/8 (exact in binary): pixel x = (x + 8) * 8, y = 400 - (y + 8) * 8. Grid step: m = 40/8
// = 5, and 5 is not above 5, so 10.
CConvert FrameView(double blc, double blcFull) {
    CConvert c;
    c.blc = blc;
    c.blcFull = blcFull;
    c.Start = {-8.0, -8.0};
    c.Screen = {600, 400};
    return c;
}

std::vector<std::string> Record(CGroundData& g, const CConvert& c) {
    RecordingGraphics rec;
    g.Draw(rec, c);
    return rec.Lines();
}

}  // namespace

TEST(CGroundData, DrawSurfaceAndFrame) {
    CGroundData g = FrameSurface();
    // Pixels worked by hand from the formula above; font 12 pt, ticks 6 pixels.
    const std::vector<std::string> expected{
        "DrawLine pen(FF000000 w3 solid) (64,96) (144,256)",
        "DrawLine pen(FF000000 w3 solid) (144,256) (224,136)",
        // bottom: 0 and 10, then "20(m)" (20 is not below 20 + 0.001 - 10)
        "DrawLine pen(FF0096F5 w2 solid) (64,296) (64,302)",
        "DrawString \"0\" font(Arial 12pt) brush(solid FF0096F5) at (64,302) align(center,near)",
        "DrawLine pen(FF0096F5 w2 solid) (144,296) (144,302)",
        "DrawString \"10\" font(Arial 12pt) brush(solid FF0096F5) at (144,302) align(center,near)",
        "DrawLine pen(FF0096F5 w2 solid) (224,296) (224,302)",
        "DrawString \"20(m)\" font(Arial 12pt) brush(solid FF0096F5) at (224,302) align(center,near)",
        // left: up to 25 m high: 0, 10, 20
        "DrawLine pen(FF0096F5 w2 solid) (64,296) (58,296)",
        "DrawString \"0\" font(Arial 12pt) brush(solid FF0096F5) at (58,296) align(far,center)",
        "DrawLine pen(FF0096F5 w2 solid) (64,216) (58,216)",
        "DrawString \"10\" font(Arial 12pt) brush(solid FF0096F5) at (58,216) align(far,center)",
        "DrawLine pen(FF0096F5 w2 solid) (64,136) (58,136)",
        "DrawString \"20\" font(Arial 12pt) brush(solid FF0096F5) at (58,136) align(far,center)",
        // right: 20 m high: 0 and 10, then "20(m)"
        "DrawLine pen(FF0096F5 w2 solid) (224,296) (230,296)",
        "DrawString \"0\" font(Arial 12pt) brush(solid FF0096F5) at (230,296) align(near,center)",
        "DrawLine pen(FF0096F5 w2 solid) (224,216) (230,216)",
        "DrawString \"10\" font(Arial 12pt) brush(solid FF0096F5) at (230,216) align(near,center)",
        "DrawLine pen(FF0096F5 w2 solid) (224,136) (230,136)",
        "DrawString \"20(m)\" font(Arial 12pt) brush(solid FF0096F5) at (230,136) align(near,center)",
    };
    EXPECT_EQ(Record(g, FrameView(0.125, 0.125)), expected);

    g.drawFrame = false;
    EXPECT_EQ(Record(g, FrameView(0.125, 0.125)),
              std::vector<std::string>(expected.begin(), expected.begin() + 2));
}

// Zoomed out to twice the whole-section scale: 12 * blcFull / blc = 6-point labels, 3-pixel
// ticks; the grid step still follows the finer scale (10). Pixel x = (x + 8) * 4,
// y = 400 - (y + 8) * 4.
// The reach the zoom leaves around the outline for the frame holds every tick and label the
// frame draws at the whole-section scale; without a frame there is none.
TEST(CGroundData, FrameReachHoldsTheFrame) {
    CGroundData g = FrameSurface();
    const CConvert c = FrameView(1.0 / 8.0, 1.0 / 8.0);
    RecordingGraphics rec;
    g.DrawAxisFrame(rec, c);
    ASSERT_FALSE(rec.Calls().empty());
    PixelRect frame = Covered(rec.Calls().front());
    for (const GraphicsCall& call : rec.Calls()) frame = frame.United(Covered(call));
    // The outline's box: x 0 to 20, y 5 to 30.
    const double left = c.ViewX(0), right = c.ViewX(20), top = c.ViewY(30), bottom = c.ViewY(5);
    const CGroundData::FrameReach r = g.FrameReachPixels(rec);
    EXPECT_GE(frame.x0, left - r.left);
    EXPECT_GE(frame.y0, top - r.top);
    EXPECT_LE(frame.x1, right + r.right);
    EXPECT_LE(frame.y1, bottom + r.bottom);
    // Labels stand beyond three sides, so the reach is no mere zero.
    EXPECT_LT(frame.x0, left);
    EXPECT_GT(frame.x1, right);
    EXPECT_GT(frame.y1, bottom);

    g.drawFrame = false;
    const CGroundData::FrameReach none = g.FrameReachPixels(rec);
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0.0f);
}

TEST(CGroundData, DrawFrameZoomedOutUsesSixPointType) {
    CGroundData g;
    g.Points = Pts("0 10, 10 10, 20 0", true);  // outline bottom -5, right side 5 m high
    g.BuildOutline();
    g.drawFrame = true;
    const std::vector<std::string> expected{
        "DrawLine pen(FF000000 w3 solid) (32,328) (72,328)",
        "DrawLine pen(FF000000 w3 solid) (72,328) (112,368)",
        "DrawLine pen(FF0096F5 w2 solid) (32,388) (32,391)",
        "DrawString \"0\" font(Arial 6pt) brush(solid FF0096F5) at (32,391) align(center,near)",
        "DrawLine pen(FF0096F5 w2 solid) (72,388) (72,391)",
        "DrawString \"10\" font(Arial 6pt) brush(solid FF0096F5) at (72,391) align(center,near)",
        "DrawLine pen(FF0096F5 w2 solid) (112,388) (112,391)",
        "DrawString \"20(m)\" font(Arial 6pt) brush(solid FF0096F5) at (112,391) align(center,near)",
        "DrawLine pen(FF0096F5 w2 solid) (32,388) (29,388)",
        "DrawString \"0\" font(Arial 6pt) brush(solid FF0096F5) at (29,388) align(far,center)",
        "DrawLine pen(FF0096F5 w2 solid) (32,348) (29,348)",
        "DrawString \"10\" font(Arial 6pt) brush(solid FF0096F5) at (29,348) align(far,center)",
        // right side lower than one step: only the closing tick, at 0
        "DrawLine pen(FF0096F5 w2 solid) (112,388) (115,388)",
        "DrawString \"0(m)\" font(Arial 6pt) brush(solid FF0096F5) at (115,388) align(near,center)",
    };
    EXPECT_EQ(Record(g, FrameView(0.25, 0.125)), expected);

    // Zoomed in beyond the whole view the labels stay at 12 points.
    RecordingGraphics rec;
    g.DrawAxisFrame(rec, FrameView(0.0625, 0.125));
    ASSERT_FALSE(rec.Calls().empty());
    EXPECT_EQ(rec.Calls()[1].font.size, 12.0f);
}

// A section far wider than the view's scale was made for (an undo record that changed the
// ground and not the view) once drew a tick every 10 m over 1e8 m: ten million lines. The step
// doubles until a side holds at most 1000 ticks, and the ticks stay on that coarser grid.
TEST(CGroundData, DrawFrameOfASectionFarTooWideForTheScaleStaysBounded) {
    CGroundData g;
    g.Points = Pts("0 10, 100000000 10", true);
    g.BuildOutline();
    g.drawFrame = true;
    const CConvert c = FrameView(0.125, 0.125);  // its own grid step is 10 m
    ASSERT_EQ(c.GetGridStep(), 10.0);
    RecordingGraphics rec;
    g.Draw(rec, c);
    const std::vector<GraphicsCall>& calls = rec.Calls();
    ASSERT_GT(calls.size(), 4u);
    EXPECT_LE(calls.size(), 1u + 2u * (1000u + 1u) + 2u * 3u);  // surface, bottom scale, short sides
    // The bottom scale's second tick is one step on: 10 m doubled to the first power of two
    // that fits 1e8 m in 1000 ticks, 10 * 2^14 = 163840 m.
    EXPECT_EQ(calls[4].text, L"163840");

    // A side that is not a number gets no scale and must not hide the long one beside it.
    CGroundData tall;
    tall.Points = Pts("0 100000000, 10 0", true);
    tall.BuildOutline();
    tall.OutlinePoints[2].x = std::numeric_limits<double>::quiet_NaN();
    tall.drawFrame = true;
    RecordingGraphics tallRec;
    tall.Draw(tallRec, c);
    EXPECT_GT(tallRec.Calls().size(), 2u * 500u);  // the left scale is there, on the coarser grid
    EXPECT_LE(tallRec.Calls().size(), 1u + 2u * (1000u + 1u) + 2u * 3u);
}

TEST(CGroundData, DrawMarksSelectedVerticesOnce) {
    CGroundData g;
    g.Points = Pts("0 10, 10 10", true);
    g.selected = 1;
    const CConvert c = FrameView(0.125, 0.125);  // no outline: no frame
    const std::vector<std::string> marked{
        "DrawLine pen(FF000000 w3 solid) (64,256) (144,256)",
        "DrawLine pen(FFFF0000 w1 solid) (60,256) (68,256)",
        "DrawLine pen(FFFF0000 w1 solid) (64,260) (64,252)",
        "DrawLine pen(FFFF0000 w1 solid) (140,256) (148,256)",
        "DrawLine pen(FFFF0000 w1 solid) (144,260) (144,252)",
    };
    EXPECT_EQ(Record(g, c), marked);
    EXPECT_EQ(g.selected, -1);
    EXPECT_EQ(Record(g, c), std::vector<std::string>(marked.begin(), marked.begin() + 1));
}

TEST(CGroundData, DrawSmallSurfaces) {
    const CConvert c = FrameView(0.125, 0.125);
    {
        SCOPED_TRACE("no relative points: nothing, and a pending highlight stays");
        CGroundData g;
        g.OriginPoints = Pts("0 10, 10 10", true);
        g.selected = 1;
        EXPECT_TRUE(Record(g, c).empty());
        EXPECT_EQ(g.selected, 1);
    }
    {
        SCOPED_TRACE("one point: no line, and its 4-point outline gets no frame");
        CGroundData g;
        g.Points = Pts("0 10", true);
        g.BuildOutline();
        g.drawFrame = true;
        EXPECT_TRUE(Record(g, c).empty());
    }
    {
        SCOPED_TRACE("two points: the line and the frame");
        CGroundData g;
        g.Points = Pts("0 10, 10 10", true);
        g.BuildOutline();
        g.drawFrame = true;
        const std::vector<std::string> lines = Record(g, c);
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(lines[0], "DrawLine pen(FF000000 w3 solid) (64,256) (144,256)");
        EXPECT_NE(lines[1].find("FF0096F5"), std::string::npos);
    }
    {
        SCOPED_TRACE("a broken outline: the scales of infinite sides are left out");
        CGroundData g;
        g.Points = Pts("0 10, 10 10", true);
        g.BuildOutline();
        g.OutlinePoints[2].x = std::numeric_limits<double>::infinity();
        g.OutlinePoints[0].y = std::numeric_limits<double>::infinity();
        g.drawFrame = true;
        const std::vector<std::string> lines = Record(g, c);
        // the surface line, the right side's closing tick and label
        EXPECT_EQ(lines.size(), 3u);
    }
}
