/*
 * Tests CConvert, the model-to-pixel transform, and the Rebase helpers that make coordinates
 * relative to an origin. Each test builds a transform, either constructed or from Sample, and runs
 * one path: pixel mapping, grid step, copy, XML write and read through a ptree, or a binary
 * snapshot through an archive file. Results are checked exactly with ExpectSameValues or against
 * numbers worked by hand. The XML and snapshot tests write first and then read back, so the write
 * and read sides must agree on names, formats and record size.
 */
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "model/CConvert.h"
#include "model/Rebase.h"
#include "platform/Archive.h"

namespace {

// Non-finite scales for the grid-step cases; both must give the largest step, 25000.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A transform with every member away from its default; binary fractions, so exact.
CConvert Sample() {
    CConvert c;
    c.blc = 0.25;
    c.blcFull = 0.5;
    c.Start = {-10.0, -5.0};
    c.Screen = {640, 400};
    c.DataOrigin = CPntStr(1100.0, 400.0);
    c.LBDraw = CPntStr(-8.5, -4.75);
    c.RTDraw = CPntStr(150.125, 60.0);
    return c;
}

// Compares every coordinate, scale and screen size with exact ==, but not the CPntStr ids; tests
// that set ids check them separately. A NaN member would never compare equal, so this helper is
// only used with finite values.
void ExpectSameValues(const CConvert& a, const CConvert& b) {
    EXPECT_EQ(a.blc, b.blc);
    EXPECT_EQ(a.blcFull, b.blcFull);
    EXPECT_EQ(a.Start.x, b.Start.x);
    EXPECT_EQ(a.Start.y, b.Start.y);
    EXPECT_EQ(a.Screen.w, b.Screen.w);
    EXPECT_EQ(a.Screen.h, b.Screen.h);
    EXPECT_EQ(a.DataOrigin.x, b.DataOrigin.x);
    EXPECT_EQ(a.DataOrigin.y, b.DataOrigin.y);
    EXPECT_EQ(a.LBDraw.x, b.LBDraw.x);
    EXPECT_EQ(a.LBDraw.y, b.LBDraw.y);
    EXPECT_EQ(a.RTDraw.x, b.RTDraw.x);
    EXPECT_EQ(a.RTDraw.y, b.RTDraw.y);
}

}  // namespace

// These construction values differ from the values read from XML when the section is missing:
// there RTDraw becomes (10, 10).
TEST(CConvert, ConstructedDefaults) {
    const CConvert c;
    EXPECT_EQ(c.blc, 1.0);
    EXPECT_EQ(c.blcFull, 1.0);
    EXPECT_EQ(c.Start.x, 0.0);
    EXPECT_EQ(c.Start.y, 0.0);
    EXPECT_EQ(c.Screen.w, 300);
    EXPECT_EQ(c.Screen.h, 500);
    for (const CPntStr* p : {&c.DataOrigin, &c.LBDraw, &c.RTDraw}) {
        EXPECT_EQ(p->id, -1);
        EXPECT_EQ(p->x, 0.0);
        EXPECT_EQ(p->y, 0.0);
    }
}

// px = (x - Start.x) / blc, py = h - (y - Start.y) / blc; all values below are exact binary
// fractions, so the comparisons are exact.
TEST(CConvert, ModelPointToPixelAndBack) {
    struct Case {
        const char* name;
        double blc, sx, sy;
        int h;
        double x, y;    // relative model point
        double px, py;  // its pixel, by hand
    };
    // Third case: px = (10 + 10) / 0.25 = 80 and py = 400 - (5 + 5) / 0.25 = 360. Fourth case: px
    // = (-6 - 4) / 2 = -5 and py = 300 - 1000 / 2 = -200, so pixels outside the view can be
    // negative.
    const Case cases[] = {
        {"blc 0.1: (10, 5)", 0.1, 0, 0, 500, 10, 5, 100, 450},
        {"Start itself at the lower-left corner", 0.1, 0, 0, 500, 0, 0, 0, 500},
        {"shifted Start", 0.25, -10, -5, 400, 10, 5, 80, 360},
        {"point left of and above the view", 2.0, 4, 2, 300, -6, 1002, -5, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConvert t;
        t.blc = c.blc;
        t.Start = {c.sx, c.sy};
        t.Screen.h = c.h;
        EXPECT_NEAR(t.ViewX(c.x), c.px, 1e-12);  // 0.1 is not a binary fraction
        EXPECT_NEAR(t.ViewY(c.y), c.py, 1e-12);
        // ModelX and ModelY invert the same formulas, so mapping the hand-worked pixel back must
        // return the model point.
        EXPECT_NEAR(t.ModelX(c.px), c.x, 1e-12);
        EXPECT_NEAR(t.ModelY(c.py), c.y, 1e-12);
    }

    const CConvert t = Sample();
    EXPECT_EQ(t.ViewLength(3.0), 12.0);  // 3 m at 0.25 m per pixel
    // Entered (1234.5, 567.75) is relative (134.5, 167.75) to the origin (1100, 400).
    const CPntStr rel = t.FromEntered(1234.5, 567.75);
    EXPECT_EQ(rel.x, 134.5);
    EXPECT_EQ(rel.y, 167.75);
    // ToEntered adds DataOrigin back, which undoes FromEntered exactly for these binary fractions.
    const CPntStr ent = t.ToEntered(rel.x, rel.y);
    EXPECT_EQ(ent.x, 1234.5);
    EXPECT_EQ(ent.y, 567.75);
}

// m = 40 * min(blc, blcFull); the step is the smallest 5 * 2^k strictly above m.
TEST(CConvert, GridStep) {
    struct Case {
        const char* name;
        double blc, blcFull, step;
    };
    // For m 40 the candidates are 5, 10, 20, 40, 80; 40 is not strictly above m, so the step is
    // 80. For far out, m = 800 and 640 is not above it, so the step is 1280. Zoomed in, m = 0.04
    // still gives 5.
    const Case cases[] = {
        {"m 4", 0.1, 0.25, 5},
        {"m 40 exactly: 40 is not above it", 1, 1, 80},
        {"m 5 exactly", 0.125, 1, 10},
        {"the finer of the two scales counts", 3, 0.2, 10},  // m = 8
        {"zoomed in to the clamp", 0.001, 0.001, 5},
        {"whole view 0.173", 0.17307692307692307, 0.17307692307692307, 10},  // m = 6.92
        {"far out", 20, 20, 1280},                                             // m = 800
        {"scale not a number", kNaN, kNaN, 25000},
        {"scale infinite", kInf, kInf, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConvert t;
        t.blc = c.blc;
        t.blcFull = c.blcFull;
        EXPECT_EQ(t.GetGridStep(), c.step);
    }
}

TEST(CConvert, CopyKeepsEveryMemberAndThePointIds) {
    CConvert a = Sample();
    a.DataOrigin.id = 3;
    a.LBDraw.id = 4;
    a.RTDraw.id = 5;
    const CConvert b = a;
    ExpectSameValues(a, b);
    EXPECT_EQ(b.DataOrigin.id, 3);
    EXPECT_EQ(b.LBDraw.id, 4);
    EXPECT_EQ(b.RTDraw.id, 5);
}

TEST(CConvert, XmlWithoutTheSectionReadsTheReadDefaults) {
    ptree tree;
    // The tree holds only an unrelated Ground node, so the Convert section is missing and the read
    // must overwrite every Sample value.
    tree.put("Korvane.Ground.<xmlattr>.other", "1");
    CConvert c = Sample();
    c.ReadWriteXml(tree, true);
    CConvert expected;
    expected.RTDraw = CPntStr(10.0, 10.0);  // the read default differs from the constructed one
    ExpectSameValues(c, expected);
}

TEST(CConvert, XmlRoundTrip) {
    CConvert a = Sample();
    a.blc = 0.17307692307692307;  // written "%f": comes back to six decimals
    a.DataOrigin.id = 9;
    ptree tree;
    a.ReadWriteXml(tree, false);

    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.Blc.<xmlattr>.blc"), "0.173077");
    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.Blc.<xmlattr>.blcFull"), "0.500000");
    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.Start.<xmlattr>.x"), "-10.000000");
    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.Screen.<xmlattr>.w"), "640");
    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.Screen.<xmlattr>.h"), "400");
    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.DataOrigin.<xmlattr>.x"), "1100.000000");
    EXPECT_EQ(tree.get<std::string>("Korvane.Convert.RTDraw.<xmlattr>.x"), "150.125000");
    // The id is not written, so a read yields the id -1 of a constructed point.
    EXPECT_FALSE(tree.get_child_optional("Korvane.Convert.DataOrigin.<xmlattr>.id"));

    CConvert b;
    b.ReadWriteXml(tree, true);
    CConvert expected = Sample();
    // 0.173077 is the value the six-decimal text parses to, so the expected transform uses that
    // value and not the original.
    expected.blc = 0.173077;
    ExpectSameValues(b, expected);
    EXPECT_EQ(b.DataOrigin.id, -1);

    ptree again;
    b.ReadWriteXml(again, false);
    // After one rounding to six decimals the text is stable, so writing the read-back transform
    // gives an equal tree.
    EXPECT_EQ(again, tree);
}

// Nothing may divide by a stored scale of 0 or below; one that is no number refuses the
// document, as every number does.
TEST(CConvert, XmlUnusableScaleReadsAsOne) {
    const char* texts[] = {"0", "0.000000", "-2.5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ptree tree;
        Sample().ReadWriteXml(tree, false);
        tree.put("Korvane.Convert.Blc.<xmlattr>.blc", text);
        tree.put("Korvane.Convert.Blc.<xmlattr>.blcFull", text);
        CConvert c;
        c.ReadWriteXml(tree, true);
        EXPECT_EQ(c.blc, 1.0);
        EXPECT_EQ(c.blcFull, 1.0);
        EXPECT_EQ(c.Start.x, -10.0);  // the rest reads as stored
    }
    // These texts, including -inf and the empty string, make the read throw rather than fall back
    // to 1.0 as zero and negative values do.
    for (const char* text : {"nan", "-inf", "abc", ""}) {
        SCOPED_TRACE(text);
        ptree tree;
        Sample().ReadWriteXml(tree, false);
        tree.put("Korvane.Convert.Blc.<xmlattr>.blc", text);
        CConvert c;
        EXPECT_THROW(c.ReadWriteXml(tree, true), XmlValueError);
    }
}

TEST(CConvert, SnapshotRoundTripIs88Bytes) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    const uint64_t pos = 17;  // records follow one another in the undo file
    CConvert a = Sample();
    a.blc = 0.17307692307692307;  // exact in a snapshot
    a.DataOrigin.id = 5;
    a.StoreSnapshot(file, pos);
    // 10 × 8 + 2 × 4 = 88 bytes. The file position is left at the end of the record, where the
    // next record can follow.
    EXPECT_EQ(file.GetPosition(), pos + 88);  // 10 doubles and 2 ints

    CConvert b;
    b.LBDraw.id = 8;  // ids are not part of the record
    b.LoadSnapshot(file, pos);
    EXPECT_EQ(file.GetPosition(), pos + 88);
    ExpectSameValues(b, a);
    // The ids stay as b held them: DataOrigin and RTDraw keep the constructed -1 and LBDraw keeps
    // 8, so a's id 5 is never carried over.
    EXPECT_EQ(b.DataOrigin.id, -1);
    EXPECT_EQ(b.LBDraw.id, 8);
    EXPECT_EQ(b.RTDraw.id, -1);
}

TEST(CConvert, ShortSnapshotThrowsAndChangesNothing) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    {
        // Writes three doubles at offset 0, far short of the 88-byte record.
        CArchive ar(file, CArchive::store, 0);
        ar << 2.0 << 3.0 << 4.0;  // a record cut after three values
        ar.Close();
    }
    CConvert c = Sample();
    // The test requires the transform to be unchanged after the EOF, so no member may be assigned
    // before the whole record has been read.
    EXPECT_THROW(c.LoadSnapshot(file, 0), CArchiveEofException);
    ExpectSameValues(c, Sample());
}

// floor((v - o) * 1e6 + 0.5) / 1e6, worked by hand.
TEST(Rebase, RelativeCoordRoundsToMicrometresHalvesUp) {
    struct Case {
        const char* name;
        double v, o, expected;
    };
    // For 567.8 - 400 = 167.79999999999995, scaling by 1e6 and adding 0.5 gives about 167800000.5,
    // and the floor gives 167800000, so the result is 167.8. For -1.2345676, the steps give
    // -1234567.1, whose floor is -1234568, so the result is -1.234568.
    const Case cases[] = {
        {"exact difference", 1234.5, 1100, 134.5},
        {"567.8 - 400 is 167.79999999999995 in double", 567.8, 400, 167.8},
        {"below half a micrometre rounds to 0", 0.0000004, 0, 0.0},
        {"above half a micrometre rounds up", 0.0000006, 0, 0.000001},
        {"negative, 0.6 of a micrometre: floor, away from zero", -1.2345676, 0, -1.234568},
        {"negative, 0.4 of a micrometre: towards zero", -1.2345674, 0, -1.234567},
        {"negative origin", 5, -200, 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelativeCoord(c.v, c.o), c.expected);
    }

    CPntStr p(1234.5, 567.8);
    p.id = 7;
    CPntStr origin(1100, 400);
    origin.id = 2;
    // RelativePoint keeps the point's id 7, not the origin's id 2.
    const CPntStr r = RelativePoint(p, origin);
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.x, 134.5);
    EXPECT_EQ(r.y, 167.8);

    // out starts with one element; RelativePoints replaces its contents, so the size ends at 2,
    // not 3.
    std::vector<CPntStr> out{CPntStr(1, 1)};
    RelativePoints({p, CPntStr(1300, 520)}, origin, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].y, 167.8);
    EXPECT_EQ(out[1].x, 200.0);
    EXPECT_EQ(out[1].y, 120.0);
    // A CPntStr built from coordinates alone has id -1, and that id passes through unchanged.
    EXPECT_EQ(out[1].id, -1);
}
