#include "model/CAnchorData.h"

#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "platform/RecordingGraphics.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using AnchorMap = std::map<int, CAnchorInfo>;

std::vector<int> Keys(const AnchorMap& m) {
    std::vector<int> keys;
    for (const auto& [key, a] : m) keys.push_back(key);
    return keys;
}

// An anchor with every field away from the record's defaults; `k` varies the values.
CAnchorInfo Anchor(int k, int data = 1) {
    CAnchorInfo a;
    a.x = 10.5 + k;
    a.y = 20.25 - k;
    a.tag = 7 + k;
    a.planeSpace = 2.5;
    a.length = 12.0 + k;
    a.angle = 200.0 + k;
    a.tensileCapacity = 150.0 + k;
    a.bondLength = 5.5;
    a.diameter = 0.15;
    a.kn = 0.75;
    a.color = 0x123456 + k;
    a.data = data;
    a.start = Pt(-1, a.x, a.y);
    a.mid = Pt(-1, 1.0 + k, 2.0);
    a.end = Pt(-1, -3.0, 4.0 + k);
    return a;
}

// Every stored field, exactly (the points' ids included).
void ExpectSameAnchor(const CAnchorInfo& got, const CAnchorInfo& want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.tag, want.tag);
    EXPECT_EQ(got.planeSpace, want.planeSpace);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.angle, want.angle);
    EXPECT_EQ(got.tensileCapacity, want.tensileCapacity);
    EXPECT_EQ(got.bondLength, want.bondLength);
    EXPECT_EQ(got.diameter, want.diameter);
    EXPECT_EQ(got.kn, want.kn);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.data, want.data);
    ExpectSamePoints({got.start, got.mid, got.end}, {want.start, want.mid, want.end});
}

void ExpectSameMap(const AnchorMap& got, const AnchorMap& want) {
    ASSERT_EQ(Keys(got), Keys(want));
    for (const auto& [key, a] : want) {
        SCOPED_TRACE(key);
        ExpectSameAnchor(got.at(key), a);
    }
}

// A data set as a document holds it after an anchor was entered while the section had no slope
// surface: the entered map has anchor 3, which no re-basing has derived yet.
CAnchorData WithUnbasedAnchor() {
    CAnchorData d;
    d.AnchorPointOrigin = {{1, Anchor(1, 0)}, {2, Anchor(2, 0)}, {3, Anchor(3, 0)}};
    d.AnchorPointOrigin[3].planeSpace = 4.0;
    d.AnchorPointOrigin[3].length = 17.0;
    d.AnchorPoint = {{1, Anchor(1, 1)}, {2, Anchor(2, 2)}};
    d.UnliftFactor = 3.25;
    d.DifferenCode = 2;
    d.drawInfo = false;
    return d;
}

std::string Attr(const ptree& e, const char* name) { return e.get<std::string>(std::string("<xmlattr>.") + name); }

// The "Info" children of a written tree, as key -> element.
std::map<int, const ptree*> InfoChildren(const ptree& tree) {
    std::map<int, const ptree*> out;
    for (const auto& [name, e] : tree.get_child("Korvane.Anchor.AnchorList"))
        if (name == "Info") out[std::stoi(Attr(e, "key"))] = &e;
    return out;
}

}  // namespace

// ---- data.xml --------------------------------------------------------------------------------

// The anchor parameters are written from the entered anchors: an anchor entered while there is no
// slope surface (so not derived yet) keeps its length, spacing and the rest across save and open,
// the maps come back as written, and writing again gives the same text.
TEST(CAnchorDataXml, RoundTripKeepsAnchorsEnteredWithoutSurface) {
    CAnchorData d = WithUnbasedAnchor();
    ptree tree;
    d.ReadWriteXml(tree, false);

    EXPECT_EQ(tree.get<std::string>("Korvane.Anchor.UnliftFactor"), "3.250000");
    EXPECT_EQ(tree.get<std::string>("Korvane.Anchor.DifferenCode"), "2");
    EXPECT_EQ(tree.get<std::string>("Korvane.Anchor.drawInfo"), "false");
    EXPECT_EQ(tree.get<std::string>("Korvane.Anchor.AnchorPointOrigin.<xmlattr>.num"), "3");
    EXPECT_EQ(tree.get<std::string>("Korvane.Anchor.AnchorPoint.<xmlattr>.num"), "2");
    EXPECT_EQ(tree.get<std::string>("Korvane.Anchor.AnchorList.<xmlattr>.num"), "3");
    const auto infos = InfoChildren(tree);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(Attr(*infos.at(3), "length"), "17.000000");
    EXPECT_EQ(Attr(*infos.at(3), "planeSpace"), "4.000000");
    EXPECT_EQ(Attr(*infos.at(1), "color"), std::to_string(0x123456 + 1));
    // Every "Point" carries id = key - 1, in key order.
    for (const char* list : {"Korvane.Anchor.AnchorPointOrigin", "Korvane.Anchor.AnchorPoint"}) {
        SCOPED_TRACE(list);
        int expectedKey = 1;
        for (const auto& [name, e] : tree.get_child(list)) {
            if (name != "Point") continue;
            EXPECT_EQ(Attr(e, "key"), std::to_string(expectedKey));
            EXPECT_EQ(Attr(e, "id"), std::to_string(expectedKey - 1));
            ++expectedKey;
        }
    }

    const std::string text = XmlText(tree);
    ptree parsed = ParseXml(text);
    CAnchorData back;
    back.selected = 2;
    back.ReadWriteXml(parsed, true);
    AnchorMap wantOrigin = d.AnchorPointOrigin, wantDerived = d.AnchorPoint;
    for (AnchorMap* m : {&wantOrigin, &wantDerived})
        for (auto& [key, a] : *m) a.tag = 0;  // the tag has no key in the document
    ExpectSameMap(back.AnchorPointOrigin, wantOrigin);
    ExpectSameMap(back.AnchorPoint, wantDerived);
    EXPECT_EQ(back.UnliftFactor, 3.25);
    EXPECT_EQ(back.DifferenCode, 2);
    EXPECT_FALSE(back.drawInfo);
    EXPECT_EQ(back.selected, 2);  // not part of the document

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

// An anchor deleted while the section has no slope surface is gone from the entered map only (no
// re-basing runs); it must not come back from the parameters of the stale derived anchor.
TEST(CAnchorDataXml, DeletedAnchorDoesNotComeBack) {
    CAnchorData d;
    d.AnchorPointOrigin = {{1, Anchor(1, 0)}};
    d.AnchorPoint = {{1, Anchor(1, 1)}, {2, Anchor(2, 1)}};
    ptree tree;
    d.ReadWriteXml(tree, false);
    CAnchorData back;
    back.ReadWriteXml(tree, true);
    EXPECT_EQ(Keys(back.AnchorPointOrigin), std::vector<int>{1});
}

// Values a document does not carry take the read defaults, which differ from a new record's.
TEST(CAnchorDataXml, ReadDefaults) {
    ptree tree = ParseXml(
        "<Korvane><Anchor>"
        "<AnchorPointOrigin><Point key=\"4\" x=\"1.5\"/></AnchorPointOrigin>"
        "<AnchorPoint><Point key=\"4\" data=\"1\" endY=\"-2\"/></AnchorPoint>"
        "<AnchorList><Info key=\"4\" kn=\"0.25\"/><Info key=\"6\" length=\"9\"/></AnchorList>"
        "</Anchor></Korvane>");
    CAnchorData d;
    d.UnliftFactor = 5.0;
    d.DifferenCode = 2;
    d.drawInfo = false;
    d.ReadWriteXml(tree, true);
    EXPECT_EQ(d.UnliftFactor, 2.6);
    EXPECT_EQ(d.DifferenCode, 1);  // the simplified solution, a mode the Bishop solver accepts
    EXPECT_TRUE(d.drawInfo);

    ASSERT_EQ(Keys(d.AnchorPointOrigin), (std::vector<int>{4, 6}));
    const CAnchorInfo& a = d.AnchorPointOrigin.at(4);
    EXPECT_EQ(a.x, 1.5);
    EXPECT_EQ(a.y, 0.0);
    EXPECT_EQ(a.data, 0);
    EXPECT_EQ(a.length, 3.0);  // not the record's 10
    EXPECT_EQ(a.angle, 335.0);
    EXPECT_EQ(a.planeSpace, 3.0);
    EXPECT_EQ(a.tensileCapacity, 80.0);
    EXPECT_EQ(a.bondLength, 6.0);
    EXPECT_EQ(a.diameter, 0.13);
    EXPECT_EQ(a.kn, 0.25);
    EXPECT_EQ(a.color, 255);
    EXPECT_EQ(a.start.id, -1);
    // An "Info" without a "Point" gives an entered anchor at (0, 0), not yet fitted.
    const CAnchorInfo& b = d.AnchorPointOrigin.at(6);
    EXPECT_EQ(b.x, 0.0);
    EXPECT_EQ(b.data, 0);
    EXPECT_EQ(b.length, 9.0);

    // The derived anchor takes the parameters of its key; no derived anchor is made up for key 6,
    // which has no head to fit (the next re-basing derives it).
    ASSERT_EQ(Keys(d.AnchorPoint), std::vector<int>{4});
    EXPECT_EQ(d.AnchorPoint.at(4).data, 1);
    EXPECT_EQ(d.AnchorPoint.at(4).end.y, -2.0);
    EXPECT_EQ(d.AnchorPoint.at(4).kn, 0.25);
    EXPECT_EQ(d.AnchorPoint.at(4).length, 3.0);
}

// A repeated "Point" key overwrites the earlier attributes in that anchor.
TEST(CAnchorDataXml, RepeatedPointKeyOverwrites) {
    ptree tree = ParseXml(
        "<Korvane><Anchor>"
        "<AnchorPointOrigin><Point key=\"2\" x=\"1\" y=\"5\"/><Point key=\"2\" x=\"7\"/></AnchorPointOrigin>"
        "<AnchorPoint/><AnchorList/></Anchor></Korvane>");
    CAnchorData d;
    d.ReadWriteXml(tree, true);
    ASSERT_EQ(Keys(d.AnchorPointOrigin), std::vector<int>{2});
    EXPECT_EQ(d.AnchorPointOrigin.at(2).x, 7.0);
    EXPECT_EQ(d.AnchorPointOrigin.at(2).y, 0.0);  // the later element's missing attribute reads 0
}

// Every key a paste or the CAD stream gives (1..999) stays as written, gaps and all; a key
// outside in either map renumbers both maps by one numbering of their keys, so that a derived
// anchor keeps its entered anchor's number; the renumbering is kept for the results and said.
TEST(CAnchorDataXml, KeysOutside1To999AreRenumbered) {
    struct Case {
        const char* name;
        std::vector<int> origin, derived, wantOrigin, wantDerived;
    };
    const Case cases[] = {
        {"0, 1, 2", {0, 1, 2}, {0, 1, 2}, {1, 2, 3}, {1, 2, 3}},
        {"1, 2, 600 kept", {1, 2, 600}, {1, 2, 600}, {1, 2, 600}, {1, 2, 600}},
        {"1, 2, 1000", {1, 2, 1000}, {1, 2, 1000}, {1, 2, 3}, {1, 2, 3}},
        {"1, 5, 999 kept", {1, 5, 999}, {1, 5, 999}, {1, 5, 999}, {1, 5, 999}},
        {"stray only in the derived map", {3, 7}, {3, 1700}, {1, 2}, {1, 3}},
        {"stray only in the entered map", {-1, 7}, {7}, {1, 2}, {2}},
        {"empty derived map", {1000}, {}, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorData d;
        for (int k : c.origin) d.AnchorPointOrigin[k] = Anchor(k, 0);
        for (int k : c.derived) d.AnchorPoint[k] = Anchor(k, 1);
        ptree tree;
        d.ReadWriteXml(tree, false);
        CAnchorData back;
        MessageList lines;
        back.ReadWriteXml(tree, true, &lines);
        EXPECT_EQ(Keys(back.AnchorPointOrigin), c.wantOrigin);
        EXPECT_EQ(Keys(back.AnchorPoint), c.wantDerived);
        // Each derived anchor is the one entered under the same key.
        for (const auto& [key, a] : back.AnchorPoint) {
            if (back.AnchorPointOrigin.count(key)) {
                EXPECT_EQ(a.x, back.AnchorPointOrigin.at(key).x) << key;
            }
        }
        const bool renumbered = c.wantOrigin != c.origin || c.wantDerived != c.derived;
        EXPECT_EQ(back.renumbered.empty(), !renumbered);
        EXPECT_EQ(lines.size(), renumbered ? 1u : 0u);
        // Values move with their entries, in key order.
        if (!c.origin.empty()) {
            EXPECT_EQ(back.AnchorPointOrigin.begin()->second.x, Anchor(c.origin[0]).x);
        }
    }
}

TEST(CAnchorDataXml, MissingListElementFailsTheRead) {
    for (const char* missing : {"AnchorPointOrigin", "AnchorPoint", "AnchorList"}) {
        SCOPED_TRACE(missing);
        ptree tree;
        CAnchorData().ReadWriteXml(tree, false);
        tree.get_child("Korvane.Anchor").erase(missing);
        CAnchorData d;
        EXPECT_THROW(d.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
    }
}

// ---- undo record -----------------------------------------------------------------------------

class CAnchorDataSnapshot : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.CreateTemporary()); }
    CArchiveFile file;
};

// Undo and redo of an anchor-dialog edit give back both maps and the two settings the dialog
// edits; the point ids are not stored and the display switches are not part of the record.
TEST_F(CAnchorDataSnapshot, RestoresMapsAndSettings) {
    CAnchorData before;
    before.AnchorPointOrigin = {{1, Anchor(1, 0)}};
    before.StoreSnapshot(file, 0);
    const uint64_t after = file.GetPosition();
    // Two counts; one anchor: key, 8 doubles, tag, kn, color, data, 6 doubles; K and the code.
    EXPECT_EQ(after, uint64_t(4 + (4 + 8 * 8 + 4 + 8 + 4 + 4 + 6 * 8) + 4 + 8 + 4));

    CAnchorData edited = WithUnbasedAnchor();
    edited.AnchorPointOrigin[1].start.id = 5;
    edited.AnchorPointOrigin[2].angle = 1.0 / 3.0;  // binary: no six-decimal rounding
    edited.StoreSnapshot(file, after);
    const uint64_t end = file.GetPosition();

    CAnchorData undo = edited;
    undo.drawInfo = true;
    undo.selected = 2;
    undo.showOutside = false;
    undo.LoadSnapshot(file, 0);
    EXPECT_EQ(file.GetPosition(), after);
    ExpectSameMap(undo.AnchorPointOrigin, before.AnchorPointOrigin);
    EXPECT_TRUE(undo.AnchorPoint.empty());
    EXPECT_EQ(undo.UnliftFactor, 2.6);
    EXPECT_EQ(undo.DifferenCode, 1);
    EXPECT_TRUE(undo.drawInfo);
    EXPECT_EQ(undo.selected, 2);
    EXPECT_FALSE(undo.showOutside);

    CAnchorData redo;
    redo.LoadSnapshot(file, after);
    EXPECT_EQ(file.GetPosition(), end);
    AnchorMap want = edited.AnchorPointOrigin;
    want[1].start.id = -1;
    ExpectSameMap(redo.AnchorPointOrigin, want);
    ExpectSameMap(redo.AnchorPoint, edited.AnchorPoint);
    EXPECT_EQ(redo.UnliftFactor, 3.25);
    EXPECT_EQ(redo.DifferenCode, 2);
}

TEST_F(CAnchorDataSnapshot, ShortRecordChangesNothing) {
    WithUnbasedAnchor().StoreSnapshot(file, 0);
    const uint64_t size = file.GetPosition();
    for (uint64_t cut : {uint64_t(1), uint64_t(12), size / 2, size - 4}) {
        SCOPED_TRACE(cut);
        std::filesystem::resize_file(file.GetFilePath(), size - cut);
        CAnchorData d;
        d.AnchorPointOrigin = {{9, Anchor(9, 0)}};
        d.UnliftFactor = 4.0;
        EXPECT_THROW(d.LoadSnapshot(file, 0), CArchiveEofException);
        EXPECT_EQ(Keys(d.AnchorPointOrigin), std::vector<int>{9});
        EXPECT_TRUE(d.AnchorPoint.empty());
        EXPECT_EQ(d.UnliftFactor, 4.0);
    }
}

// ---- imports -------------------------------------------------------------------------------

namespace {

struct StreamEntry {
    int32_t flag = 0;
    double x = 0, y = 0, length = 0, angle = 0;
};

CArchive StreamOf(int32_t count, const std::vector<StreamEntry>& entries) {
    CArchive out;
    out << count;
    for (const StreamEntry& e : entries) {
        out << e.flag;
        if (e.flag != 0) out << e.x << e.y << e.length << e.angle;
    }
    return CArchive(out.Bytes());
}

}  // namespace

// Entry i with a non-zero flag writes the anchor of key i + 1: its head, length and angle, with
// `data` 0; an existing anchor keeps its other values, other keys stay.
TEST(CAnchorDataImport, ArchiveWritesFlaggedEntriesUnderTheirKeys) {
    CAnchorData d;
    d.AnchorPointOrigin = {{3, Anchor(3, 1)}, {8, Anchor(8, 1)}};
    CArchive ar = StreamOf(3, {{1, 1, 2, 15, 330}, {0}, {-1, 5, 6, 20, 200}});
    MessageList msgs;
    ASSERT_TRUE(d.ImportArchive(ar, msgs));
    EXPECT_EQ(msgs, MessageList{L">>锚杆(索)导入2根"});
    ASSERT_EQ(Keys(d.AnchorPointOrigin), (std::vector<int>{1, 3, 8}));

    const CAnchorInfo& fresh = d.AnchorPointOrigin.at(1);
    EXPECT_EQ(fresh.x, 1.0);
    EXPECT_EQ(fresh.y, 2.0);
    EXPECT_EQ(fresh.length, 15.0);
    EXPECT_EQ(fresh.angle, 330.0);
    EXPECT_EQ(fresh.data, 0);
    EXPECT_EQ(fresh.tensileCapacity, 100.0);  // the record's default
    EXPECT_EQ(fresh.color, 8796);

    CAnchorInfo want = Anchor(3, 0);
    want.x = 5;
    want.y = 6;
    want.length = 20;
    want.angle = 200;
    ExpectSameAnchor(d.AnchorPointOrigin.at(3), want);
    ExpectSameAnchor(d.AnchorPointOrigin.at(8), Anchor(8, 1));
}

TEST(CAnchorDataImport, ArchiveRefusals) {
    CAnchorData d;
    d.AnchorPointOrigin = {{2, Anchor(2)}};
    MessageList msgs;

    CArchive storing;
    EXPECT_FALSE(d.ImportArchive(storing, msgs));
    EXPECT_TRUE(storing.Bytes().empty());

    for (int32_t n : {0, -2}) {  // the count alone is the section
        SCOPED_TRACE(n);
        CArchive out;
        out << n << 7.5;
        CArchive in(out.Bytes());
        EXPECT_FALSE(d.ImportArchive(in, msgs));
        EXPECT_EQ(in.ReadDouble(), 7.5);
    }

    CArchive empty = StreamOf(2, {{0}, {0}});
    EXPECT_FALSE(d.ImportArchive(empty, msgs));
    EXPECT_TRUE(msgs.empty());
    ExpectSameMap(d.AnchorPointOrigin, {{2, Anchor(2)}});

    // A length the anchor table cannot hold would make a section no open reads back: the section
    // is refused whole, with the anchor named. A length of 0 the table takes.
    CArchive negative = StreamOf(3, {{1, 1, 2, 15, 330}, {0}, {1, 5, 6, -0.5, 200}});
    EXPECT_FALSE(d.ImportArchive(negative, msgs));
    EXPECT_EQ(msgs, MessageList{L">>错误：锚杆3的长度=-0.5小于0，导入失败"});
    ExpectSameMap(d.AnchorPointOrigin, {{2, Anchor(2)}});
    msgs.clear();
    CArchive zero = StreamOf(1, {{1, 1, 2, 0, 330}});
    EXPECT_TRUE(d.ImportArchive(zero, msgs));
    EXPECT_EQ(d.AnchorPointOrigin.at(1).length, 0.0);
}

// A stream that ends inside the section throws, and no anchor changes: the section is read whole
// before the anchors are touched.
TEST(CAnchorDataImport, ArchiveEndingEarlyChangesNothing) {
    CArchive whole = StreamOf(2, {{1, 1, 2, 15, 330}, {1, 5, 6, 20, 200}});
    std::vector<uint8_t> bytes = whole.Bytes();
    bytes.resize(bytes.size() - 8);  // the second entry's angle is missing
    CArchive ar(bytes);
    CAnchorData d;
    MessageList msgs;
    EXPECT_THROW(d.ImportArchive(ar, msgs), CArchiveEofException);
    EXPECT_TRUE(d.AnchorPointOrigin.empty());
    EXPECT_TRUE(msgs.empty());
}

// The head is the end with the larger x for direction 1, the smaller x for direction 0, the upper
// end of a vertical segment; the angle from head to tip uses the factor 57.295780490442965 (not
// 180 / π), so a vertical anchor gets 269.9999985, not 270.
TEST(CAnchorDataImport, PastedSegmentsBecomeAnchors) {
    struct Case {
        const char* name;
        Line segment;
        int direction;
        double headX, headY, angle;
    };
    // Angles as given with the requirement, to seven decimals; the last worked separately with
    // the same factor (the segment leans 1e-5 off the vertical).
    const Case cases[] = {
        {"direction 1", Pts("0 0, 10 -5"), 1, 10, -5, 153.4349514},
        {"direction 1, drawn the other way", Pts("10 -5, 0 0"), 1, 10, -5, 153.4349514},
        {"direction 0", Pts("0 0, 10 -5"), 0, 0, 0, 333.4349484},
        {"vertical", Pts("3 0, 3 8"), 0, 3, 8, 269.9999985},
        {"vertical within 1e-5", Pts("3.00001 8, 3 0"), 1, 3.00001, 8, 269.9999268450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorData d;
        MessageList msgs;
        ASSERT_TRUE(d.ImportPolyline({c.segment}, c.direction, msgs));
        EXPECT_EQ(msgs, MessageList{L">>导入锚杆线段1条"});
        ASSERT_EQ(Keys(d.AnchorPointOrigin), std::vector<int>{1});
        const CAnchorInfo& a = d.AnchorPointOrigin.at(1);
        EXPECT_EQ(a.x, c.headX);
        EXPECT_EQ(a.y, c.headY);
        EXPECT_NEAR(a.angle, c.angle, 1e-7);  // the given values' rounding
        EXPECT_DOUBLE_EQ(a.length, std::hypot(c.segment[1].x - c.segment[0].x, c.segment[1].y - c.segment[0].y));
        EXPECT_EQ(a.data, 0);
        EXPECT_EQ(a.bondLength, 6.0);  // the rest are the record's defaults
    }
}

// Only two-point segments of at least 1 m count; keys follow the largest and stop before 1000.
TEST(CAnchorDataImport, PasteSkipsShortSegmentsAndStopsBeforeKey1000) {
    CAnchorData d;
    d.AnchorPointOrigin = {{4, Anchor(4, 1)}};
    MessageList msgs;
    ASSERT_TRUE(d.ImportPolyline({Pts("0 0, 0.99 0"), Pts("0 0, 5 0, 9 0"), Pts("0 0, 1 0"), Pts("0 0, 2 0")}, 1, msgs));
    EXPECT_EQ(Keys(d.AnchorPointOrigin), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(d.AnchorPointOrigin.at(5).length, 1.0);
    EXPECT_EQ(msgs, MessageList{L">>导入锚杆线段2条"});

    CAnchorData full;
    full.AnchorPointOrigin = {{998, Anchor(1)}};
    msgs.clear();
    ASSERT_TRUE(full.ImportPolyline({Pts("0 0, 5 0"), Pts("0 0, 6 0")}, 1, msgs));
    EXPECT_EQ(Keys(full.AnchorPointOrigin), (std::vector<int>{998, 999}));
    EXPECT_EQ(msgs, (MessageList{L">>导入锚杆线段1条", L">>注意：编号最多到999，其余1条锚杆线段未导入"}));

    msgs.clear();
    // 999 is the last key; a segment too short for an anchor is no anchor left out.
    EXPECT_FALSE(full.ImportPolyline({Pts("0 0, 5 0"), Pts("0 0, 0.5 0")}, 1, msgs));
    EXPECT_FALSE(d.ImportPolyline({Pts("0 0, 0.5 0")}, 1, msgs));
    EXPECT_EQ(msgs, (MessageList{L">>导入锚杆线段0条", L">>注意：编号最多到999，其余1条锚杆线段未导入",
                                 L">>导入锚杆线段0条"}));
    EXPECT_EQ(Keys(d.AnchorPointOrigin), (std::vector<int>{4, 5, 6}));
}

// ---- fitting -------------------------------------------------------------------------------

namespace {

// A section 40 m wide: ground at 20 m up to x = 20, then a slope down to 10 m at x = 40.
const Line kOutline = Pts("0 20, 0 0, 40 0, 40 10, 20 20");

CAnchorInfo Unfitted(double x, double y, double angle, double length = 10.0, double bond = 6.0) {
    CAnchorInfo a;
    a.x = x;
    a.y = y;
    a.angle = angle;
    a.length = length;
    a.bondLength = bond;
    return a;
}

}  // namespace

// The tip lies `length` from the head along the angle, the bonded part begins `bondLength` back
// from it; the four axis directions are placed exactly.
TEST(CAnchorDataFit, PlacesStartMidAndEnd) {
    struct Case {
        const char* name;
        double angle, endX, endY, midX, midY, tolerance;
    };
    const double c20 = 0.9396926207859084, s20 = 0.3420201433256687;  // cos 20°, sin 20°
    const Case cases[] = {
        {"0", 0, 30, 15, 24, 15, 0},
        {"90", 90, 20, 25, 20, 19, 0},
        {"180", 180, 10, 15, 16, 15, 0},
        {"270", 270, 20, 5, 20, 11, 0},
        // The engine's π (3.1415926535) is 9e-11 short: the tip moves by about 1e-9.
        {"340", 340, 20 + 10 * c20, 15 - 10 * s20, 20 + 4 * c20, 15 - 4 * s20, 1e-8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorData d;
        d.AnchorPoint[1] = Unfitted(20, 15, c.angle);
        d.AnchorPoint[1].start.id = 7;
        MessageList msgs;
        d.FitToOutline(Pts("-100 -100, 100 -100, 100 100, -100 100"), msgs);
        EXPECT_TRUE(msgs.empty());
        const CAnchorInfo& a = d.AnchorPoint.at(1);
        EXPECT_EQ(a.data, 1);
        EXPECT_EQ(a.start.x, 20.0);
        EXPECT_EQ(a.start.y, 15.0);
        EXPECT_EQ(a.start.id, 7);
        EXPECT_NEAR(a.end.x, c.endX, c.tolerance);
        EXPECT_NEAR(a.end.y, c.endY, c.tolerance);
        EXPECT_NEAR(a.mid.x, c.midX, c.tolerance);
        EXPECT_NEAR(a.mid.y, c.midY, c.tolerance);
    }
}

// The bond check reports each anchor whose tip leaves the section by its own number and marks it
// `data` 2; it stays in the data set. A tip on the outline is inside. Fitted anchors keep their
// points until a re-basing resets `data`, but are checked again.
TEST(CAnchorDataFit, TipOutsideTheSectionIsReportedByItsNumber) {
    CAnchorData d;
    d.AnchorPoint[1] = Unfitted(30, 15, 180);            // tip (20, 15): inside
    d.AnchorPoint[4] = Unfitted(30, 15, 180, 40);        // tip (-10, 15): outside
    d.AnchorPoint[5] = Unfitted(30, 15, 180, 30);        // tip (0, 15): on the outline
    d.AnchorPoint[7] = Unfitted(30, 15, 270, 15);        // tip (30, 0): on the bottom
    d.AnchorPoint[9] = Unfitted(30, 15, 270, 15.01);     // 1 cm below the bottom
    MessageList msgs;
    d.FitToOutline(kOutline, msgs);
    EXPECT_EQ(msgs, (MessageList{L">>注意：锚杆4锚固段出界被删除", L">>注意：锚杆9锚固段出界被删除"}));
    EXPECT_EQ(d.AnchorPoint.at(1).data, 1);
    EXPECT_EQ(d.AnchorPoint.at(4).data, 2);
    EXPECT_EQ(d.AnchorPoint.at(5).data, 1);
    EXPECT_EQ(d.AnchorPoint.at(7).data, 1);
    EXPECT_EQ(d.AnchorPoint.at(9).data, 2);
    EXPECT_EQ(d.AnchorPoint.size(), 5u);

    // A second call refits nothing: the head moved, the fitted points did not.
    d.AnchorPoint[1].x = 35;
    msgs.clear();
    d.FitToOutline(kOutline, msgs);
    EXPECT_EQ(d.AnchorPoint.at(1).start.x, 30.0);
    EXPECT_EQ(d.AnchorPoint.at(1).end.x, 20.0);
    EXPECT_EQ(msgs.size(), 2u);  // the outside anchors are reported again
}

// ---- anchor results and slice forces ---------------------------------------------------------

namespace {

// A slip line of three segments; a horizontal anchor at y = 8 crosses segment 0 at x = 4 and
// segment 2 at x = 26.
const Line kSlip = Pts("0 10, 10 5, 20 5, 30 10");

std::vector<CSliceInfo> SlicesFor(const Line& slip) {
    std::vector<CSliceInfo> s(slip.size() - 1);
    for (size_t i = 0; i < s.size(); ++i) {
        s[i].index = s[i].index2 = int(i);
        s[i].midX = (slip[i].x + slip[i + 1].x) / 2;
        s[i].midY = (slip[i].y + slip[i + 1].y) / 2;
        s[i].alf = (slip[i].y - slip[i + 1].y) / (slip[i + 1].x - slip[i].x);  // sliding to +x
        s[i].fi = 20.0 + 5.0 * double(i);
        s[i].c = 10.0;
    }
    return s;
}

// Fitted anchors: heads at x = 40 on y = 8, pointing left (180°) with the given lengths.
CAnchorData HorizontalAnchors(const std::map<int, double>& lengths) {
    CAnchorData d;
    for (const auto& [key, length] : lengths) d.AnchorPoint[key] = Unfitted(40, 8, 180, length);
    MessageList msgs;
    d.FitToOutline(Pts("-100 -100, 100 -100, 100 100, -100 100"), msgs);
    return d;
}

}  // namespace

// The crossing nearest to the tip counts; the bond counts only beyond the slip surface: a
// crossing 2 m before the tip leaves 2 m (from the crossing), one 8 m before it the whole 6 m
// (from mid).
TEST(CAnchorDataResults, CrossingNearestTheTipAndTheBondBeyondIt) {
    struct Case {
        const char* name;
        double length;
        int slice;
        double cx, ebl, mx;
    };
    const Case cases[] = {
        {"crossed twice, nearer the tip counts", 40, 0, 4, 4, 4},
        {"2 m before the tip", 16, 2, 26, 2, 26},
        {"8 m before the tip", 22, 2, 26, 6, 24},
    };
    const std::vector<CSliceInfo> slices = SlicesFor(kSlip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorData d = HorizontalAnchors({{3, c.length}});
        d.AnchorPoint[3].planeSpace = 2.5;
        std::vector<CAnchorResultInfo> results(2);  // emptied first
        d.BuildAnchorResults(kSlip, 1, slices, &results);
        ASSERT_EQ(results.size(), 1u);
        const CAnchorResultInfo& r = results[0];
        const CAnchorInfo& a = d.AnchorPoint.at(3);
        EXPECT_EQ(r.id, 3);
        EXPECT_EQ(r.slice, c.slice);
        EXPECT_NEAR(r.c.x, c.cx, 1e-12);
        EXPECT_NEAR(r.c.y, 8.0, 1e-12);
        EXPECT_NEAR(r.EBL, c.ebl, 1e-12);
        EXPECT_NEAR(r.m.x, c.mx, 1e-12);
        EXPECT_EQ(r.s.x, 40.0);
        EXPECT_EQ(r.e.x, a.end.x);
        EXPECT_EQ(r.D, a.diameter);
        EXPECT_EQ(r.Angle, 180.0);
        EXPECT_EQ(r.Kn, a.kn);
        EXPECT_EQ(r.TC, a.tensileCapacity);
        EXPECT_EQ(r.PS, 2.5);
        // Angle to the base: atan(alf) + angle - 180 for direction 1 (closed form atan 0.5 and -0.5).
        EXPECT_NEAR(r.BA, c.slice == 0 ? 26.565051177077990 : -26.565051177077990, 1e-8);
        // The rest waits for the bond and the forces.
        EXPECT_EQ(r.BC, 0.0);
        EXPECT_EQ(r.F, 0.0);
    }
}

// Only fitted anchors inside the section that cross the line give results, in key order.
TEST(CAnchorDataResults, OnlyCrossingFittedAnchors) {
    CAnchorData d = HorizontalAnchors({{1, 16}, {2, 10}, {5, 40}, {6, 40}, {8, 22}});
    d.AnchorPoint[5].data = 2;  // tip outside the section
    d.AnchorPoint[6].data = 0;  // not fitted
    // Anchor 2 (tip at x = 30) stops short of the line.
    const std::vector<CSliceInfo> slices = SlicesFor(kSlip);
    std::vector<CAnchorResultInfo> results;
    d.BuildAnchorResults(kSlip, 0, slices, &results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].id, 1);
    EXPECT_EQ(results[1].id, 8);
    // Direction 0: atan(alf) + 360 - angle.
    EXPECT_NEAR(results[0].BA, -26.565051177077990 + 180.0, 1e-8);

    d.BuildAnchorResults({kSlip[0]}, 0, slices, &results);
    EXPECT_TRUE(results.empty());
    // A slip line longer than the slice list: segments without a slice are not searched.
    d.BuildAnchorResults(kSlip, 0, std::vector<CSliceInfo>(slices.begin(), slices.begin() + 2), &results);
    EXPECT_TRUE(results.empty());
    d.BuildAnchorResults(kSlip, 0, slices, nullptr);  // nothing to fill: no crash
}

namespace {

// One anchor result on slice 0 of a slice list, set up the way the bond computation leaves it.
struct ForceCase {
    const char* name;
    double K;
    int differenCode;
    double BC, TC, angle, PS, alf, fi;
    int direction;
    double R;
};

// The expected components, worked as vector products in the section's own x/y frame (the code
// works with horizontal and vertical components on the sliding direction): s is the sliding
// direction (+1 right, -1 left); the base runs down-slope along (s cos a, -sin a) and presses on
// the soil along n = (-s sin a, -cos a).
struct Expected {
    double BC, F, Fv, Fh, Fn, Ftr, Fnr, Mnc, Mnn;
};

Expected Work(const ForceCase& c, double Kn, const CPntStr& crossing, const CPntStr& centre,
              const CSliceInfo& slice) {
    Expected e{};
    const double K = c.K > 0 ? c.K : 2.6;
    e.BC = c.BC / K;
    e.F = std::min(e.BC, c.TC);
    const double t = DegToRad(c.angle);
    const double fx = e.F * std::cos(t), fy = e.F * std::sin(t);
    const double s = c.direction == 1 ? 1.0 : -1.0;
    const double a = std::atan(c.alf);
    e.Fv = -fy;
    e.Fh = -s * fx;
    e.Fn = fx * (-s * std::sin(a)) + fy * (-std::cos(a));
    e.Ftr = -(fx * s * std::cos(a) + fy * -std::sin(a));  // against the down-slope direction
    e.Fnr = std::tan(DegToRad(c.fi)) * e.Fn * (c.differenCode % 2 == 1 ? Kn : 1.0);
    auto cross = [&](double px, double py) { return (crossing.x - px) * fy - (crossing.y - py) * fx; };
    e.Mnc = c.R > 0 ? -s * cross(centre.x, centre.y) / c.R - e.Ftr : 0.0;
    e.Mnn = s * cross(slice.midX, slice.midY);
    return e;
}

}  // namespace

TEST(CAnchorDataForces, DesignForceComponentsAndSliceTerms) {
    const ForceCase cases[] = {
        // name                              K    code BC   TC   angle PS   alf   fi  dir  R
        {"bond governs: 520/2.6 > 100",      2.6, 1, 520, 100, 200, 1.0, 0.5, 30, 0, 25.0},
        {"bond 130/2.6 = 50",                2.6, 1, 130, 100, 200, 1.0, 0.5, 30, 0, 25.0},
        {"sliding right",                    2.6, 1, 520, 100, 340, 1.0, 0.4, 25, 1, 25.0},
        {"general solution: no kn",          2.6, 2, 520, 100, 340, 1.0, 0.4, 25, 1, 25.0},
        {"polyline surface: no Mnc",         2.6, 1, 520, 100, 340, 1.0, 0.4, 25, 1, -1.0},
        {"spacing 2: half per metre",        2.6, 1, 520, 100, 200, 2.0, -0.3, 18, 0, 25.0},
        {"K 0 counts as 2.6",                0.0, 1, 520, 80, 200, 1.0, 0.5, 30, 0, 25.0},
        {"K below 0 counts as 2.6",          -1.0, 1, 130, 100, 200, 1.0, 0.5, 30, 0, 25.0},
        {"no bond",                          2.6, 1, 0, 100, 200, 1.0, 0.5, 30, 0, 25.0},
    };
    const CPntStr centre(12.0, 30.0), crossing(9.0, 7.5);
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAnchorData d;
        d.UnliftFactor = c.K;
        d.DifferenCode = c.differenCode;
        std::vector<CSliceInfo> slices(2);
        slices[0].alf = c.alf;
        slices[0].fi = c.fi;
        slices[0].midX = 10.0;
        slices[0].midY = 6.0;
        slices[0].AFv = 1.0;  // contributions add to what the slice holds
        slices[0].AMnc = 2.0;
        std::vector<CAnchorResultInfo> results(1);
        CAnchorResultInfo& r = results[0];
        r.slice = 0;
        r.BC = c.BC;
        r.TC = c.TC;
        r.Angle = c.angle;
        r.Kn = 0.5;
        r.PS = c.PS;
        r.c = crossing;

        d.AddSliceForces(centre, c.R, c.direction, &slices, &results);
        const Expected e = Work(c, 0.5, crossing, centre, slices[0]);
        // Different but equivalent formulas: agreement to rounding of a few ulps of 100 kN·m.
        const double tol = 1e-11;
        EXPECT_NEAR(r.BC, e.BC, tol);
        EXPECT_NEAR(r.F, e.F, tol);
        EXPECT_NEAR(r.Fv, e.Fv, tol);
        EXPECT_NEAR(r.Fh, e.Fh, tol);
        EXPECT_NEAR(r.Fn, e.Fn, tol);
        EXPECT_NEAR(r.Ftr, e.Ftr, tol);
        EXPECT_NEAR(r.Fnr, e.Fnr, tol);
        EXPECT_NEAR(r.Mnc, e.Mnc, tol);
        EXPECT_NEAR(r.Mnn, e.Mnn, tol);
        EXPECT_NEAR(slices[0].AFv, 1.0 + e.Fv / c.PS, tol);
        EXPECT_NEAR(slices[0].AFh, e.Fh / c.PS, tol);
        EXPECT_NEAR(slices[0].AFtr, e.Ftr / c.PS, tol);
        EXPECT_NEAR(slices[0].AFnr, e.Fnr / c.PS, tol);
        EXPECT_NEAR(slices[0].AMnn, e.Mnn / c.PS, tol);
        EXPECT_NEAR(slices[0].AMnc, 2.0 + e.Mnc / c.PS, tol);
        // Only the crossed slice takes terms.
        EXPECT_EQ(slices[1].AFv, 0.0);
        EXPECT_EQ(slices[1].AMnn, 0.0);
    }
}

// The numbers given with the requirement, each checked on its own.
TEST(CAnchorDataForces, GivenCases) {
    auto run = [](double BC, double TC, double angle, int direction, double K = 2.6) {
        CAnchorData d;
        d.UnliftFactor = K;
        std::vector<CSliceInfo> slices(1);
        slices[0].fi = 30.0;
        std::vector<CAnchorResultInfo> results(1);
        results[0].slice = 0;
        results[0].BC = BC;
        results[0].TC = TC;
        results[0].Angle = angle;
        d.AddSliceForces(CPntStr(), -1.0, direction, &slices, &results);
        return std::make_pair(results[0], slices[0]);
    };
    auto [r1, s1] = run(520, 100, 200, 0);
    EXPECT_DOUBLE_EQ(r1.BC, 200.0);
    EXPECT_EQ(r1.F, 100.0);
    EXPECT_DOUBLE_EQ(run(130, 100, 200, 0).first.F, 50.0);
    // Straight down: cos of 270° with the engine's π is -1.35e-10, not 0.
    auto [r2, s2] = run(520, 100, 270, 0);
    EXPECT_DOUBLE_EQ(r2.Fv, 100.0);
    EXPECT_NEAR(r2.Fh, -1.3464e-8, 1e-11);
    EXPECT_NEAR(run(520, 100, 270, 1).first.Fh, 1.3464e-8, 1e-11);
    EXPECT_EQ(s2.AMnc, 0.0);  // R = -1: nothing about a centre
    EXPECT_EQ(r2.Mnc, 0.0);
}

// A result with a negative force or no slice is left as it is and adds nothing.
TEST(CAnchorDataForces, SkippedResults) {
    CAnchorData d;
    std::vector<CSliceInfo> slices(1);
    std::vector<CAnchorResultInfo> results(3);
    results[0].F = -1.0;
    results[0].slice = 0;
    results[0].BC = 520;
    results[1].slice = -1;
    results[1].BC = 520;
    results[2].slice = 1;  // beyond the slice list
    results[2].BC = 520;
    d.AddSliceForces(CPntStr(5, 5), 10.0, 0, &slices, &results);
    for (const CAnchorResultInfo& r : results) EXPECT_EQ(r.BC, 520.0);
    EXPECT_EQ(slices[0].AFv, 0.0);
    d.AddSliceForces(CPntStr(5, 5), 10.0, 0, nullptr, &results);
    d.AddSliceForces(CPntStr(5, 5), 10.0, 0, &slices, nullptr);
}

// A spacing of 0 read from a document cannot divide the forces: the results carry PS 1.0, so the
// slice terms are the anchor's force per metre of section, the same number the labels divide by.
TEST(CAnchorDataForces, ZeroSpacingFromADocumentCountsAsOneMetre) {
    CAnchorData d = HorizontalAnchors({{1, 22}});
    d.AnchorPointOrigin = d.AnchorPoint;  // as entered (a section at the data origin)
    ptree tree;
    d.ReadWriteXml(tree, false);
    for (auto& [name, e] : tree.get_child("Korvane.Anchor.AnchorList"))
        if (name == "Info") e.put("<xmlattr>.planeSpace", "0.000000");
    CAnchorData read;
    read.ReadWriteXml(tree, true);
    ASSERT_EQ(read.AnchorPoint.at(1).planeSpace, 0.0);
    ASSERT_EQ(read.AnchorPoint.at(1).data, 1);

    std::vector<CSliceInfo> slices = SlicesFor(kSlip);
    std::vector<CAnchorResultInfo> results;
    read.BuildAnchorResults(kSlip, 1, slices, &results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].PS, 1.0);
    results[0].BC = 520;
    read.AddSliceForces(CPntStr(), -1.0, 1, &slices, &results);
    EXPECT_EQ(results[0].F, 100.0);
    EXPECT_TRUE(std::isfinite(slices[2].AFh));
    EXPECT_EQ(slices[2].AFh, results[0].Fh);
    EXPECT_EQ(slices[2].AFnr, results[0].Fnr);
}

// Many trials at once on one anchor set: every thread builds and completes its own lists and gets
// what a serial run gets; the anchor set is not changed.
TEST(CAnchorDataForces, ConcurrentTrialsMatchSerial) {
    CAnchorData d = HorizontalAnchors({{1, 16}, {2, 22}, {3, 40}, {4, 30}});
    d.AnchorPoint[4].angle = 200.0;
    d.AnchorPoint[4].data = 0;
    MessageList msgs;
    d.FitToOutline(Pts("-100 -100, 100 -100, 100 100, -100 100"), msgs);
    const CAnchorData before = d;

    constexpr int kTrials = 64;
    auto trial = [&](int k, std::vector<CSliceInfo>& slices, std::vector<CAnchorResultInfo>& results) {
        Line slip = kSlip;
        for (CPntStr& p : slip) p.y += 0.05 * k - 1.5;  // the line moves through the anchors
        slices = SlicesFor(slip);
        d.BuildAnchorResults(slip, k % 2, slices, &results);
        for (CAnchorResultInfo& r : results) r.BC = 100.0 + 10.0 * r.id + k;
        d.AddSliceForces(CPntStr(15, 30), 25.0 + k, k % 2, &slices, &results);
    };
    std::vector<std::vector<CSliceInfo>> serialSlices(kTrials);
    std::vector<std::vector<CAnchorResultInfo>> serialResults(kTrials);
    for (int k = 0; k < kTrials; ++k) trial(k, serialSlices[k], serialResults[k]);

    constexpr int kThreads = 8;
    std::vector<std::vector<std::vector<CSliceInfo>>> slices(kThreads, std::vector<std::vector<CSliceInfo>>(kTrials));
    std::vector<std::vector<std::vector<CAnchorResultInfo>>> results(
        kThreads, std::vector<std::vector<CAnchorResultInfo>>(kTrials));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTrials; ++i) {
                const int k = (i + 7 * t) % kTrials;  // the threads start at different trials
                trial(k, slices[t][k], results[t][k]);
            }
        });
    for (std::thread& th : threads) th.join();

    size_t crossings = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kTrials; ++k) {
            SCOPED_TRACE(testing::Message() << "thread " << t << " trial " << k);
            const auto& want = serialResults[k];
            const auto& got = results[t][k];
            ASSERT_EQ(got.size(), want.size());
            crossings += got.size();
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].id, want[i].id);
                EXPECT_EQ(got[i].slice, want[i].slice);
                EXPECT_EQ(got[i].F, want[i].F);
                EXPECT_EQ(got[i].Mnc, want[i].Mnc);
                EXPECT_EQ(got[i].Mnn, want[i].Mnn);
                EXPECT_EQ(got[i].BA, want[i].BA);
            }
            for (size_t i = 0; i < slices[t][k].size(); ++i) {
                EXPECT_EQ(slices[t][k][i].AFh, serialSlices[k][i].AFh);
                EXPECT_EQ(slices[t][k][i].AMnc, serialSlices[k][i].AMnc);
                EXPECT_EQ(slices[t][k][i].AFnr, serialSlices[k][i].AFnr);
            }
        }
    }
    EXPECT_GT(crossings, size_t(kThreads * kTrials));  // the fixture really crosses
    ExpectSameMap(d.AnchorPoint, before.AnchorPoint);
    EXPECT_EQ(d.UnliftFactor, before.UnliftFactor);
}

// ---- drawing -------------------------------------------------------------------------------

namespace {

// The default view transform: model (x, y) is drawn at pixel (x, 500 - y).
CAnchorData Drawable() {
    CAnchorData d;
    CAnchorInfo right = Unfitted(10, 20, 0, 30, 10);  // pointing right: tip (40, 20)
    right.color = 0x0000FF;                            // COLORREF red
    CAnchorInfo left = Unfitted(60, 30, 150, 20);      // pointing up-left
    left.tensileCapacity = 120.5;
    left.color = 0xFF0000;                             // COLORREF blue
    CAnchorInfo out1 = Unfitted(0, 0, 270, 8, 2);      // outside the section
    CAnchorInfo out2 = Unfitted(5, 0, 270, 8, 2);
    d.AnchorPoint = {{3, right}, {4, left}, {6, out1}, {7, out2}, {8, Unfitted(0, 0, 0)}};
    MessageList msgs;
    d.FitToOutline(Pts("-1 -1, 100 -1, 100 100, -1 100"), msgs);  // 6 and 7 leave it
    d.AnchorPoint[8].data = 0;  // not fitted: never drawn
    d.showOutside = true;
    return d;
}

// The recorded line of a force label: Arial in pixels, its top one line height above the tip in
// the rotated frame.
std::string LabelLine(const std::wstring& text, float pixels, StringAlignment align) {
    GraphicsCall c;
    c.op = "DrawString";
    c.text = text;
    c.font = Font(L"Arial", pixels, FontUnit::Pixel, FontStyleRegular);
    c.brush = Brush(0xFF5C2200);
    c.points = {PointF{0.0f, -RecordingGraphics::LineHeightOf(c.font)}};
    c.format.alignment = align;
    c.format.lineAlignment = StringAlignment::Near;
    return c.Text();
}

}  // namespace

// Fitted anchors in their colours with the bonded part 5 pixels wide and the force label at the
// tip: ending there for an anchor pointing right (rotated by minus its angle), starting there for
// one pointing left (minus its angle minus 180). Of the anchors whose tip lies outside, only the
// first is shown, red and dashed; unfitted anchors are not drawn.
TEST(CAnchorDataDraw, AnchorsLabelsAndTheFirstOutsideAnchor) {
    CAnchorData d = Drawable();
    RecordingGraphics g;
    d.Draw(g, CConvert(), DISP_CALC);
    const PointF tip4 = CConvert().ViewPoint(d.AnchorPoint.at(4).end);
    const PointF mid4 = CConvert().ViewPoint(d.AnchorPoint.at(4).mid);
    auto px = [](PointF p) {
        GraphicsCall c;
        c.op = "TranslateTransform";
        c.points = {p};
        return c.Text().substr(std::string("TranslateTransform ").size());
    };
    const std::vector<std::string> want = {
        "DrawLine pen(FFFF0000 w1 solid) (10,480) (40,480)",
        "DrawLine pen(FFFF0000 w5 solid) (30,480) (40,480)",
        "Save",
        "TranslateTransform 40,480",
        "RotateTransform -0",
        LabelLine(L"锚杆3:F=100kN", 12, StringAlignment::Far),
        "Restore",
        "DrawLine pen(FF0000FF w1 solid) (60,470) (" + px(tip4) + ")",
        "DrawLine pen(FF0000FF w5 solid) (" + px(mid4) + ") (" + px(tip4) + ")",
        "Save",
        "TranslateTransform " + px(tip4),
        "RotateTransform -330",
        LabelLine(L"锚杆4:F=120.5kN", 12, StringAlignment::Near),
        "Restore",
        "DrawLine pen(FFFF0000 w1 dash) (0,500) (0,508)",
        "DrawLine pen(FFFF0000 w5 dash) (0,506) (0,508)",
    };
    EXPECT_EQ(g.Lines(), want);
    EXPECT_FALSE(d.showOutside);
    EXPECT_NEAR(tip4.x, 60 - 20 * 0.8660254037844386, 1e-4);  // the fixture points up-left
    EXPECT_NEAR(tip4.y, 500 - 40, 1e-4);
}

// The selected anchor is drawn 3 pixels wide once; an outside anchor is shown when selected even
// after showOutside was cleared.
TEST(CAnchorDataDraw, SelectedAnchorOnce) {
    CAnchorData d = Drawable();
    d.showOutside = false;
    d.drawInfo = false;
    d.selected = 7;
    RecordingGraphics g;
    d.Draw(g, CConvert(), DISP_CALC);
    EXPECT_EQ(d.selected, -1);
    std::vector<std::string> lines = g.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "DrawLine pen(FFFF0000 w3 dash) (5,500) (5,508)");
    EXPECT_EQ(lines[5], "DrawLine pen(FFFF0000 w5 dash) (5,506) (5,508)");

    d.selected = 3;
    g.ClearCalls();
    d.Draw(g, CConvert(), DISP_CALC);
    lines = g.Lines();
    ASSERT_EQ(lines.size(), 4u);  // anchors 3 and 4 only
    EXPECT_EQ(lines[0], "DrawLine pen(FFFF0000 w3 solid) (10,480) (40,480)");
    EXPECT_EQ(lines[2].substr(0, 29), "DrawLine pen(FF0000FF w1 soli");
    EXPECT_EQ(d.selected, -1);
}

// Labels show only in the input state with drawInfo set, and shrink with the picture once it is
// zoomed out beyond the whole-section view.
TEST(CAnchorDataDraw, LabelSwitchesAndSize) {
    auto labels = [](CAnchorData d, const CConvert& conv, int state) {
        RecordingGraphics g;
        d.Draw(g, conv, state);
        std::vector<std::string> out;
        for (const GraphicsCall& c : g.Calls())
            if (c.op == "DrawString") out.push_back(c.Text());
        return out;
    };
    CAnchorData d = Drawable();
    d.AnchorPoint.erase(4);
    EXPECT_TRUE(labels(d, CConvert(), DISP_QUERY).empty());
    d.drawInfo = false;
    EXPECT_TRUE(labels(d, CConvert(), DISP_CALC).empty());
    d.drawInfo = true;

    CConvert zoomedIn;
    zoomedIn.blc = 0.5;
    CConvert zoomedOut;
    zoomedOut.blc = 4.0;
    zoomedOut.blcFull = 2.5;
    EXPECT_EQ(labels(d, zoomedIn, DISP_CALC), std::vector<std::string>{LabelLine(L"锚杆3:F=100kN", 12, StringAlignment::Far)});
    EXPECT_EQ(labels(d, zoomedOut, DISP_CALC),
              std::vector<std::string>{LabelLine(L"锚杆3:F=100kN", 12 * 2.5 / 4.0, StringAlignment::Far)});
}
