#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "model/CAnchorInfo.h"
#include "model/CAnchorResultInfo.h"
#include "model/CDistLoadInfo.h"
#include "model/CLoadArrow.h"
#include "model/CPlineSurfInfo.h"
#include "model/CPntLoadInfo.h"
#include "model/CPolygonInfo.h"
#include "model/CScanArcInfo.h"
#include "model/CSoilInfo.h"
#include "model/CSoilPntInfo.h"
#include "model/CTwoPntInfo.h"

namespace {

// The trial record is copied by value in the search's hot loop: it declares no virtual
// operation, so it adds no vtable pointer of its own (its three CPntStr points carry one each,
// as every point of the model does). The data-set records are deleted through base pointers by
// their owners and need a virtual destructor.
static_assert(!std::is_polymorphic_v<CScanArcInfo>);
static_assert(std::has_virtual_destructor_v<CSoilInfo>);
static_assert(std::has_virtual_destructor_v<CSoilPntInfo>);
static_assert(std::has_virtual_destructor_v<CPolygonInfo>);
static_assert(std::has_virtual_destructor_v<CPntLoadInfo>);
static_assert(std::has_virtual_destructor_v<CDistLoadInfo>);
static_assert(std::has_virtual_destructor_v<CLoadArrow>);
static_assert(std::has_virtual_destructor_v<CAnchorInfo>);
static_assert(std::has_virtual_destructor_v<CPlineSurfInfo>);
static_assert(std::has_virtual_destructor_v<CTwoPntInfo>);
static_assert(std::has_virtual_destructor_v<CAnchorResultInfo>);
// Records with vectors are moved into their owners' maps without reallocating.
static_assert(std::is_nothrow_move_constructible_v<CSoilPntInfo>);
static_assert(std::is_nothrow_move_constructible_v<CPolygonInfo>);

// Ints, flags and doubles in one table; every default here is exact in a double.
struct DefaultCase {
    DefaultCase(const char* n, auto a, auto e)
        : name(n), actual(static_cast<double>(a)), expected(static_cast<double>(e)) {}
    const char* name;
    double actual, expected;
};

// The defaults a new record brings into a section: they become the values of a freshly added
// soil, load, anchor or slip-surface vertex, and the "not computed" and "no soil" markers that
// later code tests for. Values as the users expect them from the data dialogs.
TEST(Records, DefaultsThatReachTheCalculation) {
    const CSoilInfo soil;
    const CPntLoadInfo pl;
    const CDistLoadInfo dl;
    const CAnchorInfo an;
    const CPlineSurfInfo ps;
    const CScanArcInfo arc;
    const CPolygonInfo region;
    const CTwoPntInfo slice;
    const CLoadArrow arrow;
    const CAnchorResultInfo anr;
    const DefaultCase cases[] = {
        {"soil id", soil.id, -1},           {"soil order", soil.order, -1},
        {"soil gamma", soil.r, 18.0},       {"soil c", soil.c, 10.0},
        {"soil phi", soil.fi, 15.0},        {"soil gamma sat", soil.rsat, 19.0},
        {"soil c sat", soil.csat, 10.0},    {"soil phi sat", soil.fisat, 15.0},
        {"soil bond", soil.frbk, 50.0},     {"soil colour", soil.color, 0x0080FFFF},
        {"point load P", pl.load1, 20.0},   {"point load angle", pl.angle, 270.0},
        {"point load placed", pl.data, 1},  {"point load colour", pl.color, 255},
        {"line load q1", dl.load1, 20.0},   {"line load q2", dl.load2, 20.0},
        {"line load angle", dl.angle, 270.0}, {"line load placed", dl.data, 1},
        {"line load index", dl.i, 0},       {"line load colour", dl.color, 255},
        {"arrow value 1", arrow.load1, 0.0}, {"arrow value 2", arrow.load2, 0.0},
        {"arrow colour", arrow.color, 255},
        {"anchor tag", an.tag, 0},          {"anchor spacing", an.planeSpace, 1.0},
        {"anchor length", an.length, 10.0}, {"anchor angle", an.angle, 340.0},
        {"anchor capacity", an.tensileCapacity, 100.0},
        {"anchor bond length", an.bondLength, 6.0},
        {"anchor diameter", an.diameter, 0.13}, {"anchor kn", an.kn, 0.5},
        {"anchor colour", an.color, 8796},  {"anchor not fitted", an.data, 0},
        {"anchor result no slice", anr.slice, -1}, {"anchor result Kn", anr.Kn, 1.0},
        {"anchor result spacing", anr.PS, 1.0}, {"anchor result force", anr.F, 0.0},
        {"vertex id", ps.id, 0},            {"vertex custom", ps.bCustom, 0},
        {"vertex c", ps.c, 10.0},           {"vertex phi", ps.fi, 15.0},
        {"trial id", arc.id, 0},            {"trial Fs not computed", arc.Fs, -1.0},
        {"trial r", arc.r, 0.0},            {"trial force", arc.force, 0.0},
        {"trial order", arc.order, 0},
        {"region id", region.id, -1},       {"region no soil", region.idSoil, -1},
        {"slice line id", slice.id, -1},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);  // literal defaults: exact
    }
    EXPECT_EQ(soil.name, L"岩土层");
    // Every point of a record starts as "no id" at the origin.
    const CPntStr* points[] = {&an.start, &an.mid, &an.end, &ps.OriginPoint, &ps.Point,
                               &arc.centre, &arc.start, &arc.end, &slice.groundPoint,
                               &slice.slipPoint, &arrow.from, &arrow.to};
    for (const CPntStr* p : points) {
        EXPECT_EQ(p->id, -1);
        EXPECT_EQ(p->x, 0.0);
        EXPECT_EQ(p->y, 0.0);
    }
}

TEST(Records, LessSoilOrderSortsByOrder) {
    std::vector<CSoilInfo> soils(3);
    soils[0].order = 3;  soils[0].name = L"c";
    soils[1].order = 1;  soils[1].name = L"a";
    soils[2].order = 2;  soils[2].name = L"b";
    std::sort(soils.begin(), soils.end(), LessSoilOrder);
    EXPECT_EQ(soils[0].name, L"a");
    EXPECT_EQ(soils[1].name, L"b");
    EXPECT_EQ(soils[2].name, L"c");
    // A strict weak order: equal orders are equivalent, neither is less.
    EXPECT_FALSE(LessSoilOrder(soils[0], soils[0]));
}

// Owners copy records into undo snapshots and dialogs; a copy must carry every point with its id
// and must not share vectors with the original.
TEST(Records, CopiesKeepPointIdsAndOwnTheirVectors) {
    CAnchorInfo an;
    an.start = CPntStr(1, 2);  an.start.id = 7;
    an.mid = CPntStr(3, 4);    an.mid.id = 8;
    an.end = CPntStr(5, 6);    an.end.id = 9;
    an.tag = 42;
    const CAnchorInfo copy(an);
    EXPECT_EQ(copy.start.id, 7);  EXPECT_EQ(copy.start.x, 1.0);  EXPECT_EQ(copy.start.y, 2.0);
    EXPECT_EQ(copy.mid.id, 8);    EXPECT_EQ(copy.mid.x, 3.0);    EXPECT_EQ(copy.mid.y, 4.0);
    EXPECT_EQ(copy.end.id, 9);    EXPECT_EQ(copy.end.x, 5.0);    EXPECT_EQ(copy.end.y, 6.0);
    EXPECT_EQ(copy.tag, 42);

    CSoilPntInfo line;
    line.id = 2;
    line.OriginPoints = {CPntStr(0, 0), CPntStr(10, 1)};
    line.OriginPoints[1].id = 5;
    CSoilPntInfo lineCopy(line);
    line.OriginPoints[1].x = 99;
    line.Points.push_back(CPntStr(1, 1));
    EXPECT_EQ(lineCopy.id, 2);
    ASSERT_EQ(lineCopy.OriginPoints.size(), 2u);
    EXPECT_EQ(lineCopy.OriginPoints[1].x, 10.0);
    EXPECT_EQ(lineCopy.OriginPoints[1].id, 5);
    EXPECT_TRUE(lineCopy.Points.empty());

    CPolygonInfo region;
    region.idSoil = 4;
    region.PointId = {1, 2, 3, 1};
    region.InnerPolygonId = {6};
    CPolygonInfo regionCopy;
    regionCopy = region;
    region.PointId.clear();
    EXPECT_EQ(regionCopy.idSoil, 4);
    EXPECT_EQ(regionCopy.PointId, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(regionCopy.InnerPolygonId, std::vector<int>{6});

    CScanArcInfo arc;
    arc.id = 3;  arc.centre = CPntStr(1, 9);  arc.centre.id = -1;  arc.r = 8;  arc.Fs = 1.25;
    arc.force = 12.5;  arc.start = CPntStr(-5, 2);  arc.start.id = 11;  arc.end = CPntStr(7, 3);
    arc.order = 2;
    const CScanArcInfo arcCopy = arc;
    EXPECT_EQ(arcCopy.id, 3);  EXPECT_EQ(arcCopy.centre.y, 9.0);  EXPECT_EQ(arcCopy.r, 8.0);
    EXPECT_EQ(arcCopy.Fs, 1.25);  EXPECT_EQ(arcCopy.force, 12.5);  EXPECT_EQ(arcCopy.start.id, 11);
    EXPECT_EQ(arcCopy.end.x, 7.0);  EXPECT_EQ(arcCopy.order, 2);
}

}  // namespace
