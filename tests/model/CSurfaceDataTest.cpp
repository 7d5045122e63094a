// CSurfaceData: stored defaults, data.xml section, undo record, imports and relative coordinates.
#include "model/CSurfaceData.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "model/KorvaneCodes.h"
#include "model/StoredDefaults.h"
#include "platform/Archive.h"
#include "platform/SettingsStore.h"
#include "tests/model/ModelTestSupport.h"

namespace {

void ExpectSameRecords(const std::vector<CPlineSurfInfo>& got, const std::vector<CPlineSurfInfo>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].c, want[i].c);
        EXPECT_EQ(got[i].fi, want[i].fi);
        EXPECT_EQ(got[i].bCustom, want[i].bCustom);
        ExpectSamePoint(got[i].OriginPoint, want[i].OriginPoint, "OriginPoint");
        ExpectSamePoint(got[i].Point, want[i].Point, "Point");
    }
}

// Every member, exactly.
void ExpectSameSurface(const CSurfaceData& a, const CSurfaceData& b) {
    EXPECT_EQ(a.CircleData, b.CircleData);
    ExpectSamePoint(a.CentreOriginPoint, b.CentreOriginPoint, "CentreOriginPoint");
    ExpectSamePoint(a.CentrePoint, b.CentrePoint, "CentrePoint");
    EXPECT_EQ(a.Radius, b.Radius);
    EXPECT_EQ(a.bCalArc, b.bCalArc);
    ExpectSamePoint(a.StartOriginPoint, b.StartOriginPoint, "StartOriginPoint");
    ExpectSamePoint(a.StartPoint, b.StartPoint, "StartPoint");
    ExpectSamePoint(a.EndOriginPoint, b.EndOriginPoint, "EndOriginPoint");
    ExpectSamePoint(a.EndPoint, b.EndPoint, "EndPoint");
    EXPECT_EQ(a.ScanCentreData, b.ScanCentreData);
    ExpectSamePoint(a.LBOriginPoint, b.LBOriginPoint, "LBOriginPoint");
    ExpectSamePoint(a.RTOriginPoint, b.RTOriginPoint, "RTOriginPoint");
    ExpectSamePoint(a.LBPoint, b.LBPoint, "LBPoint");
    ExpectSamePoint(a.RTPoint, b.RTPoint, "RTPoint");
    EXPECT_EQ(a.numX, b.numX);
    EXPECT_EQ(a.numY, b.numY);
    EXPECT_EQ(a.RadiusStep, b.RadiusStep);
    EXPECT_EQ(a.nCircleOutRight, b.nCircleOutRight);
    ExpectSamePoint(a.RightOriginPoint1, b.RightOriginPoint1, "RightOriginPoint1");
    ExpectSamePoint(a.RightOriginPoint2, b.RightOriginPoint2, "RightOriginPoint2");
    ExpectSamePoint(a.RightPoint1, b.RightPoint1, "RightPoint1");
    ExpectSamePoint(a.RightPoint2, b.RightPoint2, "RightPoint2");
    EXPECT_EQ(a.CircleOutRightStep, b.CircleOutRightStep);
    ExpectSamePoints(a.RightSet, b.RightSet);
    ExpectSamePoints(a.RightDivisionSet, b.RightDivisionSet);
    EXPECT_EQ(a.nCircleOutLeft, b.nCircleOutLeft);
    ExpectSamePoint(a.LeftOriginPoint1, b.LeftOriginPoint1, "LeftOriginPoint1");
    ExpectSamePoint(a.LeftOriginPoint2, b.LeftOriginPoint2, "LeftOriginPoint2");
    ExpectSamePoint(a.LeftPoint1, b.LeftPoint1, "LeftPoint1");
    ExpectSamePoint(a.LeftPoint2, b.LeftPoint2, "LeftPoint2");
    EXPECT_EQ(a.CircleOutLeftStep, b.CircleOutLeftStep);
    EXPECT_EQ(a.CircleOutRadiusStep, b.CircleOutRadiusStep);
    ExpectSamePoints(a.LeftSet, b.LeftSet);
    ExpectSamePoints(a.LeftDivisionSet, b.LeftDivisionSet);
    EXPECT_EQ(a.AutoCircleStep, b.AutoCircleStep);
    EXPECT_EQ(a.AutoCircleRadiusStep, b.AutoCircleRadiusStep);
    ExpectSamePoints(a.AutoDivisionSet, b.AutoDivisionSet);
    ExpectSameRecords(a.SurfaceInfo, b.SurfaceInfo);
    ExpectSamePoints(a.SurfacePoint, b.SurfacePoint);
}

CPlineSurfInfo Record(int id, double c, double fi, bool custom, CPntStr origin, CPntStr rel) {
    CPlineSurfInfo r;
    r.id = id;
    r.c = c;
    r.fi = fi;
    r.bCustom = custom;
    r.OriginPoint = origin;
    r.Point = rel;
    return r;
}

// Every member away from its construction value and from the others, in values that six
// decimals hold exactly, so that a member not carried, or two members swapped, shows.
CSurfaceData Filled() {
    CSurfaceData s;
    s.CircleData = CIRCLE_ARC;
    s.CentreOriginPoint = Pt(3, 110.5, 220.25);
    s.CentrePoint = Pt(6, 10.5, 20.25);
    s.Radius = 7.125;
    s.bCalArc = true;
    s.StartOriginPoint = Pt(4, 101.0, 210.5);
    s.StartPoint = Pt(1, 1.0, 10.5);
    s.EndOriginPoint = Pt(5, 120.75, 211.0);
    s.EndPoint = Pt(2, 20.75, 11.0);
    s.ScanCentreData = true;
    s.LBOriginPoint = Pt(7, 105.0, 230.0);
    s.RTOriginPoint = Pt(8, 115.0, 240.5);
    s.LBPoint = Pt(9, 5.0, 30.0);
    s.RTPoint = Pt(10, 15.0, 40.5);
    s.numX = 12;
    s.numY = 7;
    s.RadiusStep = 0.75;
    s.nCircleOutRight = 3;
    s.RightOriginPoint1 = Pt(11, 130.0, 201.0);
    s.RightOriginPoint2 = Pt(12, 140.0, 202.0);
    s.RightPoint1 = Pt(13, 30.0, 1.0);
    s.RightPoint2 = Pt(14, 40.0, 2.0);
    s.CircleOutRightStep = 2.5;
    s.RightSet = {Pt(0, 30.0, 1.0), Pt(21, 40.0, 2.0)};
    s.RightDivisionSet = {Pt(0, 30.0, 1.0), Pt(1, 32.5, 1.25), Pt(2, 35.0, 1.5)};
    s.nCircleOutLeft = 4;
    s.LeftOriginPoint1 = Pt(15, 101.0, 209.0);
    s.LeftOriginPoint2 = Pt(16, 104.0, 208.0);
    s.LeftPoint1 = Pt(17, 1.0, 9.0);
    s.LeftPoint2 = Pt(18, 4.0, 8.0);
    s.CircleOutLeftStep = 1.5;
    s.CircleOutRadiusStep = 0.5;
    s.LeftSet = {Pt(17, 1.0, 9.0), Pt(18, 4.0, 8.0)};
    s.LeftDivisionSet = {Pt(0, 1.0, 9.0), Pt(1, 2.5, 8.5)};
    s.AutoCircleStep = 0.25;
    s.AutoCircleRadiusStep = 1.75;
    s.AutoDivisionSet = {Pt(0, 0.0, 10.0), Pt(1, 0.25, 10.0), Pt(2, 0.5, 10.0), Pt(3, 0.75, 9.875)};
    s.SurfaceInfo = {Record(0, 12.5, 18.25, false, Pt(31, 100.0, 205.0), Pt(41, 0.0, 5.0)),
                     Record(1, 8.0, 22.5, true, Pt(32, 150.0, 204.0), Pt(42, 50.0, 4.0))};
    s.SurfacePoint = {Pt(0, 2.0, 4.875), Pt(5, 20.0, 4.5), Pt(1, 48.0, 4.125)};
    return s;
}

std::string At(const ptree& tree, const std::string& path) {
    return tree.get<std::string>(ptree::path_type(path, '.'));
}

std::vector<std::string> ChildNames(const ptree& node) {
    std::vector<std::string> names;
    for (const auto& [name, child] : node) names.push_back(name);
    return names;
}

}  // namespace

// ---- stored defaults ------------------------------------------------------------------------

using CSurfaceDataSettings = PrivateSettingsTest;

// On a fresh machine the constructor gives the built-in defaults and leaves the key holding all
// eight values, so the user can see and change them.
TEST_F(CSurfaceDataSettings, FreshKeyGivesAndStoresTheDefaults) {
    const CSurfaceData s;
    EXPECT_EQ(s.numX, 10);
    EXPECT_EQ(s.numY, 10);
    for (double step : {s.RadiusStep, s.CircleOutLeftStep, s.CircleOutRightStep, s.CircleOutRadiusStep,
                        s.AutoCircleStep, s.AutoCircleRadiusStep})
        EXPECT_EQ(step, 1.0);
    EXPECT_EQ(s.Radius, 10.0);
    EXPECT_EQ(s.CircleData, 0);
    EXPECT_FALSE(s.bCalArc);
    EXPECT_FALSE(s.ScanCentreData);
    EXPECT_EQ(s.nCircleOutLeft, 0);
    EXPECT_EQ(s.nCircleOutRight, 0);
    for (const CPntStr* p : {&s.CentreOriginPoint, &s.CentrePoint, &s.StartOriginPoint, &s.StartPoint,
                             &s.EndOriginPoint, &s.EndPoint, &s.LBOriginPoint, &s.RTOriginPoint, &s.LBPoint,
                             &s.RTPoint, &s.RightOriginPoint1, &s.RightOriginPoint2, &s.RightPoint1,
                             &s.RightPoint2, &s.LeftOriginPoint1, &s.LeftOriginPoint2, &s.LeftPoint1, &s.LeftPoint2})
        ExpectSamePoint(*p, Pt(-1, 0.0, 0.0), "point");
    for (const auto* l : {&s.RightSet, &s.RightDivisionSet, &s.LeftSet, &s.LeftDivisionSet, &s.AutoDivisionSet,
                          &s.SurfacePoint})
        EXPECT_TRUE(l->empty());
    EXPECT_TRUE(s.SurfaceInfo.empty());

    for (const wchar_t* name : {L"XNum", L"YNum"}) {
        const SettingsValue v = Stored(name);
        EXPECT_EQ(v.type, SettingsType::Dword);
        EXPECT_EQ(v.dword, 10u);
    }
    for (const wchar_t* name : {L"RadiusStep", L"CircleOutLeftStep", L"CircleOutRightStep", L"CircleOutRadiusStep",
                                L"AutoCircleStep", L"AutoCircleRadiusStep"}) {
        const SettingsValue v = Stored(name);
        EXPECT_EQ(v.type, SettingsType::String);
        EXPECT_EQ(v.text, L"1.000");
    }
}

// Stored values are taken as they stand; only a value of the wrong type, or an empty text, is
// replaced by the default. Out-of-range values are left to the consumers (the fitting replaces a
// bad step, the drawing ignores a bad grid count).
TEST_F(CSurfaceDataSettings, StoredValuesAreReadAsTheyStand) {
    StoreText(L"RadiusStep", L"0.500");
    StoreText(L"XNum", L"20");               // a text is not a DWORD
    StoreDword(L"YNum", 0xFFFFFFFFu);        // lands in the int as -1
    StoreText(L"AutoCircleStep", L"abc");    // no number: 0.0
    StoreText(L"CircleOutLeftStep", L"");    // unusable: the default
    StoreText(L"CircleOutRightStep", L"2.5xyz");
    StoreDword(L"CircleOutRadiusStep", 3);   // a DWORD is not a double's text

    const CSurfaceData s;
    EXPECT_EQ(s.RadiusStep, 0.5);
    EXPECT_EQ(s.numX, 10);
    EXPECT_EQ(s.numY, -1);
    EXPECT_EQ(s.AutoCircleStep, 0.0);
    EXPECT_EQ(s.CircleOutLeftStep, 1.0);
    EXPECT_EQ(s.CircleOutRightStep, 2.5);
    EXPECT_EQ(s.CircleOutRadiusStep, 1.0);

    EXPECT_EQ(Stored(L"RadiusStep").text, L"0.500");  // usable values are not rewritten
    EXPECT_EQ(Stored(L"XNum").type, SettingsType::Dword);
    EXPECT_EQ(Stored(L"XNum").dword, 10u);
    EXPECT_EQ(Stored(L"AutoCircleStep").text, L"abc");
    EXPECT_EQ(Stored(L"CircleOutLeftStep").text, L"1.000");
    EXPECT_EQ(Stored(L"CircleOutRadiusStep").type, SettingsType::String);
    EXPECT_EQ(Stored(L"CircleOutRadiusStep").text, L"1.000");
}

// ---- the search input as one value -----------------------------------------------------------

// Out of a section into a value, and back into a section whose input was reset: every member of
// the input returns (Filled sets each away from its initialiser and from the others, so one
// left out or swapped shows), and the members derived from it stay as they were.
TEST_F(CSurfaceDataSettings, SearchInputRoundTripsWhole) {
    const CSurfaceData filled = Filled();
    const CCircleSearchInput value = filled.SearchInput();
    CSurfaceData s = filled;
    s.SearchInput() = CCircleSearchInput();
    EXPECT_EQ(s.numX, 10);
    EXPECT_EQ(s.LeftOriginPoint2.id, -1);
    s.SearchInput() = value;
    ExpectSameSurface(s, filled);
}

// "设为默认" in every mode, then a new section: each count and step comes back as written; the
// rest of the input (never stored) keeps a new section's values.
TEST_F(CSurfaceDataSettings, StoredCountsAndStepsRoundTrip) {
    const CSurfaceData filled = Filled();
    for (int mode : {SEARCH_GIVEN_CIRCLE, SEARCH_CENTRE_GRID, SEARCH_ENTRY_EXIT, SEARCH_AUTOMATIC})
        ASSERT_TRUE(StoredDefaults::WriteSearchDefaults(mode, filled.SearchInput())) << mode;
    const CSurfaceData next;
    EXPECT_EQ(next.numX, filled.numX);
    EXPECT_EQ(next.numY, filled.numY);
    EXPECT_EQ(next.RadiusStep, filled.RadiusStep);
    EXPECT_EQ(next.CircleOutLeftStep, filled.CircleOutLeftStep);
    EXPECT_EQ(next.CircleOutRightStep, filled.CircleOutRightStep);
    EXPECT_EQ(next.CircleOutRadiusStep, filled.CircleOutRadiusStep);
    EXPECT_EQ(next.AutoCircleStep, filled.AutoCircleStep);
    EXPECT_EQ(next.AutoCircleRadiusStep, filled.AutoCircleRadiusStep);
    EXPECT_EQ(next.CircleData, CIRCLE_NONE);
    EXPECT_EQ(next.Radius, 10.0);
    EXPECT_FALSE(next.ScanCentreData);
    EXPECT_EQ(next.nCircleOutLeft, 0);
    EXPECT_EQ(next.nCircleOutRight, 0);
    ExpectSamePoint(next.LBOriginPoint, CPntStr(), "LBOriginPoint");
}

// ---- data.xml -------------------------------------------------------------------------------

// Every key as the document format spells it, with the text written for it.
TEST(CSurfaceDataXml, WritesEveryKey) {
    CSurfaceData s = Filled();
    ptree tree;
    s.ReadWriteXml(tree, false);
    const ptree& section = tree.get_child("Korvane.Surface");

    struct Key {
        const char* path;  // after "Korvane.Surface."
        const char* text;
    };
    const Key scalars[] = {
        {"Circledata.<xmlattr>.data", "2"},
        {"Circledata.<xmlattr>.radius", "7.125000"},
        {"Circledata.<xmlattr>.bCalArc", "true"},
        {"ScanCentreRange.<xmlattr>.data", "true"},
        {"ScanCentreRange.<xmlattr>.numX", "12"},
        {"ScanCentreRange.<xmlattr>.numY", "7"},
        {"ScanCentreRange.<xmlattr>.radiusStep", "0.750000"},
        {"CircleOut.<xmlattr>.radiusStep", "0.500000"},
        {"CircleOut.CircleOutRight.<xmlattr>.nCircleOutRight", "3"},
        {"CircleOut.CircleOutRight.<xmlattr>.rightStep", "2.500000"},
        {"CircleOut.CircleOutLeft.<xmlattr>.nCircleOutLeft", "4"},
        {"CircleOut.CircleOutLeft.<xmlattr>.LeftStep", "1.500000"},
        {"AutoCircle.<xmlattr>.circleStep", "0.250000"},
        {"AutoCircle.<xmlattr>.radiusStep", "1.750000"},
        {"CircleOut.CircleOutRight.RightSet.<xmlattr>.num", "2"},
        {"CircleOut.CircleOutRight.RightDivisionSet.<xmlattr>.num", "3"},
        {"CircleOut.CircleOutLeft.LeftSet.<xmlattr>.num", "2"},
        {"CircleOut.CircleOutLeft.LeftDivisionSet.<xmlattr>.num", "2"},
        {"AutoCircle.DivisionSet.<xmlattr>.num", "4"},
        {"PlineSurface.SurfaceInfo.<xmlattr>.num", "2"},
        {"PlineSurface.SurfacePoint.<xmlattr>.num", "3"},
    };
    for (const Key& k : scalars) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(At(section, k.path), k.text);
    }

    struct PointKey {
        const char* path;
        const char *id, *x, *y;
    };
    const PointKey points[] = {
        {"Circledata.CentreOriginPoint", "3", "110.500000", "220.250000"},
        {"Circledata.StartOriginPoint", "4", "101.000000", "210.500000"},
        {"Circledata.EndOriginPoint", "5", "120.750000", "211.000000"},
        {"Circledata.CentrePoint", "6", "10.500000", "20.250000"},
        {"Circledata.StartPoint", "1", "1.000000", "10.500000"},
        {"Circledata.EndPoint", "2", "20.750000", "11.000000"},
        {"ScanCentreRange.LBOriginPoint", "7", "105.000000", "230.000000"},
        {"ScanCentreRange.RTOriginPoint", "8", "115.000000", "240.500000"},
        {"ScanCentreRange.LBPoint", "9", "5.000000", "30.000000"},
        {"ScanCentreRange.RTPoint", "10", "15.000000", "40.500000"},
        {"CircleOut.CircleOutRight.OriginPoint1", "11", "130.000000", "201.000000"},
        {"CircleOut.CircleOutRight.OriginPoint2", "12", "140.000000", "202.000000"},
        {"CircleOut.CircleOutRight.Point1", "13", "30.000000", "1.000000"},
        {"CircleOut.CircleOutRight.Point2", "14", "40.000000", "2.000000"},
        {"CircleOut.CircleOutLeft.OriginPoint1", "15", "101.000000", "209.000000"},
        {"CircleOut.CircleOutLeft.OriginPoint2", "16", "104.000000", "208.000000"},
        {"CircleOut.CircleOutLeft.Point1", "17", "1.000000", "9.000000"},
        {"CircleOut.CircleOutLeft.Point2", "18", "4.000000", "8.000000"},
    };
    for (const PointKey& k : points) {
        SCOPED_TRACE(k.path);
        const std::string base = std::string(k.path) + ".<xmlattr>.";
        EXPECT_EQ(At(section, base + "id"), k.id);
        EXPECT_EQ(At(section, base + "x"), k.x);
        EXPECT_EQ(At(section, base + "y"), k.y);
    }

    // Elements in the order they are written.
    EXPECT_EQ(ChildNames(section),
              (std::vector<std::string>{"Circledata", "ScanCentreRange", "CircleOut", "AutoCircle", "PlineSurface"}));
    EXPECT_EQ(ChildNames(section.get_child("Circledata")),
              (std::vector<std::string>{"<xmlattr>", "CentreOriginPoint", "StartOriginPoint", "EndOriginPoint",
                                        "CentrePoint", "StartPoint", "EndPoint"}));
    EXPECT_EQ(ChildNames(section.get_child("CircleOut")),
              (std::vector<std::string>{"<xmlattr>", "CircleOutRight", "CircleOutLeft"}));
    EXPECT_EQ(ChildNames(section.get_child("CircleOut.CircleOutRight")),
              (std::vector<std::string>{"<xmlattr>", "OriginPoint1", "OriginPoint2", "Point1", "Point2", "RightSet",
                                        "RightDivisionSet"}));
    EXPECT_EQ(ChildNames(section.get_child("PlineSurface")), (std::vector<std::string>{"SurfaceInfo", "SurfacePoint"}));

    // A vertex record: its ten attributes in order.
    const ptree& second = std::next(section.get_child("PlineSurface.SurfaceInfo").begin(), 2)->second;
    const ptree& attrs = second.get_child("<xmlattr>");
    EXPECT_EQ(ChildNames(attrs), (std::vector<std::string>{"id", "c", "fi", "bCustom", "iOrigin", "xOrigin",
                                                           "yOrigin", "i", "x", "y"}));
    const std::vector<std::string> values = {"1", "8.000000", "22.500000", "true", "32", "150.000000",
                                             "204.000000", "42", "50.000000", "4.000000"};
    std::vector<std::string> got;
    for (const auto& [name, v] : attrs) got.push_back(v.data());
    EXPECT_EQ(got, values);
    // A list entry of a point list.
    const ptree& third = std::next(section.get_child("AutoCircle.DivisionSet").begin(), 4)->second;
    EXPECT_EQ(At(third, "<xmlattr>.id"), "3");
    EXPECT_EQ(At(third, "<xmlattr>.y"), "9.875000");
}

// Read back, every member is as written (the values hold in six decimals); written again, the
// text is the same.
TEST(CSurfaceDataXml, RoundTrip) {
    const CSurfaceData s = Filled();
    CSurfaceData w = s;
    ptree tree;
    w.ReadWriteXml(tree, false);
    const std::string text = XmlText(tree);

    CSurfaceData back;
    ptree parsed = ParseXml(text);
    back.ReadWriteXml(parsed, true);
    ExpectSameSurface(back, s);

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);

    // Doubles are held to six decimals.
    w.Radius = 2.0000004;
    w.SurfaceInfo[0].fi = 1.0 / 3.0;
    ptree t2;
    w.ReadWriteXml(t2, false);
    back.ReadWriteXml(t2, true);
    EXPECT_EQ(back.Radius, 2.0);
    EXPECT_EQ(back.SurfaceInfo[0].fi, 0.333333);
}

// Attributes missing from a document take their read defaults, which differ by kind: a scalar
// point's id 0, a list entry's id 1, a vertex's strength 0.0 (not a new vertex's 10 and 15).
TEST(CSurfaceDataXml, ReadDefaults) {
    const std::string text =
        "<Korvane><Surface>"
        "<Circledata><CentrePoint x=\"3.5\"/></Circledata>"
        "<CircleOut><CircleOutRight><RightSet/><RightDivisionSet/></CircleOutRight>"
        "<CircleOutLeft><LeftSet><Point x=\"1\" y=\"2\"/></LeftSet><LeftDivisionSet/></CircleOutLeft></CircleOut>"
        "<AutoCircle><DivisionSet/></AutoCircle>"
        "<PlineSurface><SurfaceInfo><Point bCustom=\"1\"/></SurfaceInfo><SurfacePoint/></PlineSurface>"
        "</Surface></Korvane>";
    ptree tree = ParseXml(text);
    CSurfaceData s = Filled();
    s.ReadWriteXml(tree, true);
    EXPECT_EQ(s.CircleData, 0);
    EXPECT_EQ(s.Radius, 10.0);
    EXPECT_FALSE(s.bCalArc);
    ExpectSamePoint(s.CentrePoint, Pt(0, 3.5, 0.0), "CentrePoint");
    ExpectSamePoint(s.LBOriginPoint, Pt(0, 0.0, 0.0), "LBOriginPoint");
    EXPECT_FALSE(s.ScanCentreData);
    EXPECT_EQ(s.numX, 10);
    EXPECT_EQ(s.numY, 10);
    for (double step : {s.RadiusStep, s.CircleOutLeftStep, s.CircleOutRightStep, s.CircleOutRadiusStep,
                        s.AutoCircleStep, s.AutoCircleRadiusStep})
        EXPECT_EQ(step, 1.0);
    EXPECT_EQ(s.nCircleOutLeft, 0);
    EXPECT_EQ(s.nCircleOutRight, 0);
    ExpectSamePoints(s.LeftSet, {Pt(1, 1.0, 2.0)});
    EXPECT_TRUE(s.RightSet.empty() && s.RightDivisionSet.empty() && s.LeftDivisionSet.empty());
    EXPECT_TRUE(s.AutoDivisionSet.empty() && s.SurfacePoint.empty());
    ExpectSameRecords(s.SurfaceInfo, {Record(1, 0.0, 0.0, true, Pt(1, 0.0, 0.0), Pt(1, 0.0, 0.0))});
}

// A missing list element fails the read ("No such node"). The lists are emptied in pairs just
// before the first of each pair is looked up, so the read stops with the lists before it new,
// the pair it stopped in empty and the lists after it as they were.
TEST(CSurfaceDataXml, MissingListFailsTheReadPartWay) {
    const char* const lists[] = {"CircleOut.CircleOutRight.RightSet", "CircleOut.CircleOutRight.RightDivisionSet",
                                 "CircleOut.CircleOutLeft.LeftSet",   "CircleOut.CircleOutLeft.LeftDivisionSet",
                                 "AutoCircle.DivisionSet",            "PlineSurface.SurfaceInfo",
                                 "PlineSurface.SurfacePoint"};
    // For each missing list, the state of the seven lists afterwards: n new, e empty, o old.
    const char* const after[] = {"eeooooo", "neooooo", "nneeooo", "nnneooo", "nnnneoo", "nnnnnee", "nnnnnne"};

    // The document holds one entry per list; the section read into has two or more.
    CSurfaceData doc;
    doc.RightSet = doc.RightDivisionSet = doc.LeftSet = doc.LeftDivisionSet = doc.AutoDivisionSet =
        doc.SurfacePoint = {Pt(77, 7.0, 7.0)};
    doc.SurfaceInfo = {Record(77, 1.0, 2.0, false, Pt(77, 7.0, 7.0), Pt(77, 7.0, 7.0))};
    doc.AutoCircleStep = 3.0;
    ptree full;
    doc.ReadWriteXml(full, false);

    for (size_t i = 0; i < std::size(lists); ++i) {
        SCOPED_TRACE(lists[i]);
        ptree tree = full;
        const std::string path = std::string("Korvane.Surface.") + lists[i];
        const auto cut = path.rfind('.');
        tree.get_child(path.substr(0, cut)).erase(path.substr(cut + 1));

        CSurfaceData s = Filled();
        const CSurfaceData old = Filled();
        EXPECT_THROW(s.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
        const std::vector<CPntStr>* now[] = {&s.RightSet, &s.RightDivisionSet, &s.LeftSet, &s.LeftDivisionSet,
                                             &s.AutoDivisionSet, nullptr, &s.SurfacePoint};
        const std::vector<CPntStr>* was[] = {&old.RightSet, &old.RightDivisionSet, &old.LeftSet,
                                             &old.LeftDivisionSet, &old.AutoDivisionSet, nullptr, &old.SurfacePoint};
        for (size_t k = 0; k < std::size(lists); ++k) {
            SCOPED_TRACE(lists[k]);
            const char state = after[i][k];
            if (k == 5) {  // the vertex records
                const std::vector<CPlineSurfInfo> none;
                ExpectSameRecords(s.SurfaceInfo, state == 'n' ? doc.SurfaceInfo : state == 'e' ? none : old.SurfaceInfo);
                continue;
            }
            const std::vector<CPntStr> none;
            ExpectSamePoints(*now[k], state == 'n' ? doc.AutoDivisionSet : state == 'e' ? none : *was[k]);
        }
        // The scalars before the missing list are read, those after it are not.
        EXPECT_EQ(s.AutoCircleStep, i >= 4 ? 3.0 : 0.25);
    }
}

// ---- undo record ----------------------------------------------------------------------------

// The record in its documented order, read by hand: a field out of place would read wrong here
// even when storing and loading agree with each other.
TEST(CSurfaceDataSnapshot, RecordLayout) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    const CSurfaceData s = Filled();
    const uint64_t pos = 40;
    s.StoreSnapshot(file, pos);
    // 4 (CircleData) + 2*20 + 9 + 4*20 + 17 + 4*20 + 32 + 8*20 + 4 lists (4 + 20 per point)
    // + 16 + AutoDivisionSet + SurfaceInfo (4 + 61 per record) + SurfacePoint.
    const uint64_t size = 4 + 40 + 9 + 80 + 17 + 80 + 32 + 160 + (4 * 4 + (2 + 3 + 2 + 2) * 20) + 16 + (4 + 4 * 20) +
                          (4 + 2 * 61) + (4 + 3 * 20);
    EXPECT_EQ(file.GetPosition(), pos + size);

    std::vector<uint8_t> bytes(size);
    file.Seek(pos);
    ASSERT_EQ(file.Read(bytes.data(), size), size);
    CArchive ar(bytes);
    auto point = [&](const CPntStr& want, const char* name) {
        CPntStr p;
        LoadPoint(ar, p);
        ExpectSamePoint(p, want, name);
    };
    auto points = [&](const std::vector<CPntStr>& want) {
        std::vector<CPntStr> v;
        LoadPoints(ar, v);
        ExpectSamePoints(v, want);
    };
    EXPECT_EQ(ar.ReadInt32(), 2);
    point(s.CentreOriginPoint, "CentreOriginPoint");
    point(s.CentrePoint, "CentrePoint");
    EXPECT_EQ(ar.ReadDouble(), 7.125);
    EXPECT_TRUE(ar.ReadBool());
    point(s.StartOriginPoint, "StartOriginPoint");
    point(s.StartPoint, "StartPoint");
    point(s.EndOriginPoint, "EndOriginPoint");
    point(s.EndPoint, "EndPoint");
    EXPECT_TRUE(ar.ReadBool());
    EXPECT_EQ(ar.ReadInt32(), 12);
    EXPECT_EQ(ar.ReadInt32(), 7);
    EXPECT_EQ(ar.ReadDouble(), 0.75);
    point(s.LBOriginPoint, "LBOriginPoint");
    point(s.RTOriginPoint, "RTOriginPoint");
    point(s.LBPoint, "LBPoint");
    point(s.RTPoint, "RTPoint");
    EXPECT_EQ(ar.ReadInt32(), 3);
    EXPECT_EQ(ar.ReadDouble(), 2.5);
    EXPECT_EQ(ar.ReadInt32(), 4);
    EXPECT_EQ(ar.ReadDouble(), 1.5);
    EXPECT_EQ(ar.ReadDouble(), 0.5);
    point(s.RightOriginPoint1, "RightOriginPoint1");
    point(s.RightOriginPoint2, "RightOriginPoint2");
    point(s.RightPoint1, "RightPoint1");
    point(s.RightPoint2, "RightPoint2");
    point(s.LeftOriginPoint1, "LeftOriginPoint1");
    point(s.LeftOriginPoint2, "LeftOriginPoint2");
    point(s.LeftPoint1, "LeftPoint1");
    point(s.LeftPoint2, "LeftPoint2");
    points(s.RightSet);
    points(s.RightDivisionSet);
    points(s.LeftSet);
    points(s.LeftDivisionSet);
    EXPECT_EQ(ar.ReadDouble(), 0.25);
    EXPECT_EQ(ar.ReadDouble(), 1.75);
    points(s.AutoDivisionSet);
    ASSERT_EQ(ar.ReadInt32(), 2);
    for (const CPlineSurfInfo& r : s.SurfaceInfo) {
        EXPECT_EQ(ar.ReadInt32(), r.id);
        EXPECT_EQ(ar.ReadDouble(), r.c);
        EXPECT_EQ(ar.ReadDouble(), r.fi);
        EXPECT_EQ(ar.ReadBool(), r.bCustom);
        point(r.OriginPoint, "OriginPoint");
        point(r.Point, "Point");
    }
    points(s.SurfacePoint);
}

// A record loads back exactly (doubles in full), also at another place of the file; a record
// cut short throws and leaves every member as it was.
TEST(CSurfaceDataSnapshot, RoundTripAndShortRecord) {
    CSurfaceData s = Filled();
    s.Radius = 1.0 / 3.0;
    s.SurfaceInfo[1].c = 0.1;
    s.SurfacePoint[1].x = 20.0000004;
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    s.StoreSnapshot(file, 0);
    const uint64_t end = file.GetPosition();
    s.StoreSnapshot(file, end + 7);

    for (uint64_t at : {uint64_t(0), end + 7}) {
        SCOPED_TRACE(at);
        CSurfaceData back;
        back.LoadSnapshot(file, at);
        ExpectSameSurface(back, s);
    }

    std::vector<uint8_t> bytes(end);
    file.Seek(0);
    ASSERT_EQ(file.Read(bytes.data(), end), end);
    for (uint64_t cut : {uint64_t(1), end / 2, end - 1}) {
        SCOPED_TRACE(cut);
        CArchiveFile shortFile;
        ASSERT_TRUE(shortFile.CreateTemporary());
        shortFile.Write(bytes.data(), cut);
        CSurfaceData other;  // defaults, unlike s
        const CSurfaceData before = other;
        EXPECT_THROW(other.LoadSnapshot(shortFile, 0), CArchiveEofException);
        ExpectSameSurface(other, before);
    }
}

// ---- clipboard stream -----------------------------------------------------------------------

namespace {

// The slip-surface section as the plug-in writes it.
struct Section {
    std::vector<std::pair<double, double>> polyline;
    int32_t polylineCount = -1;  // -1: the number of points
    int32_t circleKind = 0;
    std::vector<double> circle;  // cx, cy, r, x1, y1, x2, y2
    int32_t grid = 0;
    std::vector<double> gridCorners;
    int32_t left = 0;
    std::vector<double> leftEnds;
    int32_t right = 0;
    std::vector<double> rightEnds;

    std::vector<uint8_t> Bytes() const {
        CArchive out;
        out << (polylineCount >= 0 ? polylineCount : int32_t(polyline.size()));
        for (const auto& [x, y] : polyline) out << x << y;
        auto part = [&](int32_t flag, const std::vector<double>& values) {
            out << flag;
            for (double v : values) out << v;
        };
        part(circleKind, circle);
        part(grid, gridCorners);
        part(left, leftEnds);
        part(right, rightEnds);
        return out.Bytes();
    }
};

const std::wstring kZWarning = L">>注意：导入的滑面线段存在不合理的“Z”型线，已被修正";

}  // namespace

// All five parts read in order; each brings its data and its line.
TEST(CSurfaceDataImport, ArchiveWithEveryPart) {
    Section sec;
    sec.polyline = {{100, 50}, {110, 45}, {120, 52}};
    sec.circleKind = 2;
    sec.circle = {110, 70, 25, 95, 52, 125, 51};
    sec.grid = 1;
    sec.gridCorners = {105, 60, 115, 75};
    sec.left = 3;
    sec.leftEnds = {96, 52, 101, 50};
    sec.right = 5;
    sec.rightEnds = {118, 51, 124, 52};
    CArchive ar(sec.Bytes());
    CSurfaceData s = Filled();
    MessageList msgs = {L"earlier"};
    ASSERT_TRUE(s.ImportArchive(ar, msgs));

    ExpectSameRecords(s.SurfaceInfo, {Record(0, 10.0, 15.0, false, Pt(0, 100, 50), Pt(-1, 0, 0)),
                                      Record(1, 10.0, 15.0, false, Pt(1, 110, 45), Pt(-1, 0, 0)),
                                      Record(2, 10.0, 15.0, false, Pt(2, 120, 52), Pt(-1, 0, 0))});
    EXPECT_TRUE(s.SurfacePoint.empty());
    EXPECT_EQ(s.CircleData, 2);
    ExpectSamePoint(s.CentreOriginPoint, Pt(0, 110, 70), "centre");
    EXPECT_EQ(s.Radius, 25.0);
    ExpectSamePoint(s.StartOriginPoint, Pt(1, 95, 52), "start");
    ExpectSamePoint(s.EndOriginPoint, Pt(2, 125, 51), "end");
    EXPECT_FALSE(s.bCalArc);
    EXPECT_TRUE(s.ScanCentreData);
    ExpectSamePoint(s.LBOriginPoint, Pt(0, 105, 60), "LB");
    ExpectSamePoint(s.RTOriginPoint, Pt(1, 115, 75), "RT");
    EXPECT_EQ(s.nCircleOutLeft, 3);
    ExpectSamePoint(s.LeftOriginPoint1, Pt(0, 96, 52), "left 1");
    ExpectSamePoint(s.LeftOriginPoint2, Pt(1, 101, 50), "left 2");
    EXPECT_EQ(s.nCircleOutRight, 5);
    ExpectSamePoint(s.RightOriginPoint1, Pt(0, 118, 51), "right 1");
    ExpectSamePoint(s.RightOriginPoint2, Pt(1, 124, 52), "right 2");
    // Derived data is left to the re-basing.
    ExpectSamePoint(s.CentrePoint, Filled().CentrePoint, "relative centre");
    ExpectSamePoints(s.LeftSet, Filled().LeftSet);
    EXPECT_EQ(msgs, (MessageList{L"earlier", L">>指定的滑面线段导入3个点", L">>导入指定圆弧", L">>导入圆心搜索范围",
                                 L">>导入圆弧左侧出入口", L">>导入圆弧右侧出入口"}));
    EXPECT_THROW(ar.ReadInt32(), CArchiveEofException);  // the whole section, nothing more
}

// A part without data leaves its members alone; the reader still goes on with the next part. A
// polyline count of 1 reads no point pair.
TEST(CSurfaceDataImport, EmptyPartsChangeNothing) {
    MessageList msgs;
    {
        SCOPED_TRACE("nothing at all");
        Section sec;
        sec.polylineCount = 0;
        CArchive ar(sec.Bytes());
        CSurfaceData s = Filled();
        EXPECT_FALSE(s.ImportArchive(ar, msgs));
        ExpectSameSurface(s, Filled());
        EXPECT_TRUE(msgs.empty());
    }
    {
        SCOPED_TRACE("one polyline point, then a circle");
        Section sec;
        sec.polylineCount = 1;
        sec.circleKind = 1;
        sec.circle = {10, 20, 5, 0, 0, 0, 0};
        CArchive ar(sec.Bytes());
        CSurfaceData s = Filled();
        EXPECT_TRUE(s.ImportArchive(ar, msgs));
        EXPECT_EQ(s.CircleData, 1);
        ExpectSamePoint(s.CentreOriginPoint, Pt(0, 10, 20), "centre");
        ExpectSameRecords(s.SurfaceInfo, Filled().SurfaceInfo);
        EXPECT_EQ(msgs, MessageList{L">>导入指定圆弧"});
    }
    {
        SCOPED_TRACE("a storing archive");
        CArchive storing;
        CSurfaceData s = Filled();
        EXPECT_FALSE(s.ImportArchive(storing, msgs));
        EXPECT_TRUE(storing.Bytes().empty());
    }
}

// A stream cut inside a part changes nothing, not even the parts read whole before it. A count
// far beyond the stream ends at the stream's end, not in an allocation.
TEST(CSurfaceDataImport, TruncatedStream) {
    Section sec;
    sec.polyline = {{0, 1}, {5, 2}};
    sec.circleKind = 1;
    sec.circle = {10, 20, 5, 0, 0, 0, 0};
    std::vector<uint8_t> bytes = sec.Bytes();
    bytes.resize(4 + 2 * 16 + 4 + 3 * 8);  // the circle part stops after its radius
    CArchive ar(bytes);
    CSurfaceData s = Filled();
    MessageList msgs;
    EXPECT_THROW(s.ImportArchive(ar, msgs), CArchiveEofException);
    ExpectSameRecords(s.SurfaceInfo, Filled().SurfaceInfo);
    EXPECT_EQ(s.CircleData, 2);
    ExpectSamePoint(s.CentreOriginPoint, Filled().CentreOriginPoint, "centre");
    EXPECT_EQ(s.Radius, Filled().Radius);
    EXPECT_TRUE(msgs.empty());

    CArchive huge;
    huge << int32_t(0x7FFFFFFF) << 1.0 << 2.0;
    CArchive in(huge.Bytes());
    CSurfaceData t = Filled();
    EXPECT_THROW(t.ImportArchive(in, msgs), CArchiveEofException);
    ExpectSameRecords(t.SurfaceInfo, Filled().SurfaceInfo);
}

// Both imports of a polyline slip surface straighten it the same way: a vertex less than 1e-5
// right of its (corrected) predecessor moves to 0.001 right of it; a step back of more than 0.1
// is reported once per vertex, before the count line. The stream numbers records and points
// 0..n-1; a paste gives every record id 0 and keeps the pasted point ids.
TEST(CSurfaceDataImport, BothImportsCorrectZShape) {
    struct Case {
        const char* name;
        std::vector<double> in, out;
        int warnings;
    };
    const Case cases[] = {
        {"step back 0.15: reported", {0, 5, 4.85}, {0, 5, 5.001}, 1},
        {"step back 0.05: silent", {0, 5, 4.95}, {0, 5, 5.001}, 0},
        {"equal x", {2, 2}, {2, 2.001}, 0},
        {"increasing: unchanged", {0, 3, 7}, {0, 3, 7}, 0},
        {"on the corrected values", {0, 5, 4, 4.5}, {0, 5, 5.001, 5.002}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageList expected(c.warnings, kZWarning);
        expected.push_back(L">>指定的滑面线段导入" + std::to_wstring(c.in.size()) + L"个点");
        {
            SCOPED_TRACE("clipboard stream");
            Section sec;
            for (double x : c.in) sec.polyline.push_back({x, 3.0});
            CArchive ar(sec.Bytes());
            CSurfaceData s = Filled();
            MessageList msgs;
            ASSERT_TRUE(s.ImportArchive(ar, msgs));
            ASSERT_EQ(s.SurfaceInfo.size(), c.out.size());
            for (size_t i = 0; i < c.out.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_DOUBLE_EQ(s.SurfaceInfo[i].OriginPoint.x, c.out[i]);  // one or two additions of 0.001
                EXPECT_EQ(s.SurfaceInfo[i].OriginPoint.y, 3.0);
                EXPECT_EQ(s.SurfaceInfo[i].OriginPoint.id, int(i));
                EXPECT_EQ(s.SurfaceInfo[i].id, int(i));
            }
            EXPECT_EQ(msgs, expected);
        }
        {
            SCOPED_TRACE("pasted polyline");
            std::vector<CPntStr> line;
            for (double x : c.in) line.push_back(Pt(40 + int(line.size()), x, 3.0));
            CSurfaceData s = Filled();
            MessageList msgs;
            ASSERT_TRUE(s.ImportPolyline(CAD_PASTE_PLINE, {line, Pts("0 0, 1 1")}, msgs));
            ASSERT_EQ(s.SurfaceInfo.size(), c.out.size());
            for (size_t i = 0; i < c.out.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_DOUBLE_EQ(s.SurfaceInfo[i].OriginPoint.x, c.out[i]);
                EXPECT_EQ(s.SurfaceInfo[i].OriginPoint.id, int(40 + i));
                EXPECT_EQ(s.SurfaceInfo[i].id, 0);
                EXPECT_FALSE(s.SurfaceInfo[i].bCustom);
                EXPECT_EQ(s.SurfaceInfo[i].c, 10.0);
                EXPECT_EQ(s.SurfaceInfo[i].fi, 15.0);
                ExpectSamePoint(s.SurfaceInfo[i].Point, Pt(-1, 0, 0), "relative");
            }
            EXPECT_TRUE(s.SurfacePoint.empty());
            EXPECT_EQ(msgs, expected);
        }
    }
}

// The circular search data from pasted polylines; the ends keep their pasted ids.
TEST(CSurfaceDataImport, PastedCircleGridAndRanges) {
    MessageList msgs;
    CSurfaceData s = Filled();
    ASSERT_TRUE(s.ImportPolyline(CAD_PASTE_ARC, {{Pt(4, 12, 30), Pt(5, 8, 0)}}, msgs));
    EXPECT_EQ(s.CircleData, 1);
    ExpectSamePoint(s.CentreOriginPoint, Pt(4, 12, 30), "centre");
    EXPECT_EQ(s.Radius, 8.0);
    EXPECT_FALSE(s.bCalArc);

    ASSERT_TRUE(s.ImportPolyline(CAD_PASTE_CENTRE, {Pts("1 2, 3 4, 5 6", true)}, msgs));
    EXPECT_TRUE(s.ScanCentreData);
    ExpectSamePoint(s.LBOriginPoint, Pt(0, 1, 2), "LB");
    ExpectSamePoint(s.RTOriginPoint, Pt(2, 5, 6), "RT");

    // Three polylines: the first and the last.
    s.nCircleOutLeft = s.nCircleOutRight = 0;
    ASSERT_TRUE(s.ImportPolyline(CAD_PASTE_CIRCLEOUT,
                                 {Pts("0 10, 4 9", true), Pts("50 50, 60 60", true), {Pt(7, 20, 1), Pt(8, 26, 2)}},
                                 msgs));
    EXPECT_EQ(s.nCircleOutLeft, 1);
    EXPECT_EQ(s.nCircleOutRight, 1);
    ExpectSamePoint(s.LeftOriginPoint1, Pt(0, 0, 10), "left 1");
    ExpectSamePoint(s.LeftOriginPoint2, Pt(1, 4, 9), "left 2");
    ExpectSamePoint(s.RightOriginPoint1, Pt(7, 20, 1), "right 1");
    ExpectSamePoint(s.RightOriginPoint2, Pt(8, 26, 2), "right 2");
    EXPECT_EQ(msgs, (MessageList{L">>导入指定圆弧", L">>导入圆心搜索范围", L">>导入圆弧剪出入口"}));
}

// A given circle's radius from the CAD side, by the plug-in's stream or a paste, is held to the
// search dialog's lower limit of 0.5 as a radius typed there is, with a line; 0.5 itself passes.
TEST(CSurfaceDataImport, CircleRadiusBelowTheSearchDialogsLimitIsTakenAt05) {
    struct Case {
        double r;
        double taken;
        MessageList lines;  // after ">>导入指定圆弧"
    };
    const Case cases[] = {
        {0.2, 0.5, {L">>注意：导入的圆弧半径=0.2小于0.5，已按0.5计算"}},
        {-3, 0.5, {L">>注意：导入的圆弧半径=-3小于0.5，已按0.5计算"}},
        {0.5, 0.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        MessageList expected{L">>导入指定圆弧"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        Section sec;
        sec.polylineCount = 0;
        sec.circleKind = 1;
        sec.circle = {10, 20, c.r, 0, 0, 0, 0};
        CArchive ar(sec.Bytes());
        CSurfaceData streamed = Filled();
        MessageList msgs;
        ASSERT_TRUE(streamed.ImportArchive(ar, msgs));
        EXPECT_EQ(streamed.Radius, c.taken);
        EXPECT_EQ(msgs, expected);

        CSurfaceData pasted = Filled();
        msgs.clear();
        ASSERT_TRUE(pasted.ImportPolyline(CAD_PASTE_ARC, {{Pt(4, 12, 30), Pt(5, c.r, 0)}}, msgs));
        EXPECT_EQ(pasted.Radius, c.taken);
        EXPECT_EQ(msgs, expected);
    }
}

// Another paste type, or a paste that lacks what the type needs, changes nothing and reports
// nothing.
TEST(CSurfaceDataImport, PasteRefusals) {
    struct Case {
        const char* name;
        int type;
        std::vector<std::vector<CPntStr>> polylines;
    };
    const Case cases[] = {
        {"slope surface type", CAD_PASTE_GROUND, {Pts("0 0, 1 1")}},
        {"unknown type", 0, {Pts("0 0, 1 1")}},
        {"no polyline", CAD_PASTE_PLINE, {}},
        {"ranges from one polyline", CAD_PASTE_CIRCLEOUT, {Pts("0 0, 1 1")}},
        {"a circle of one point", CAD_PASTE_ARC, {Pts("5 5")}},
        {"an empty grid polyline", CAD_PASTE_CENTRE, {Line()}},
        {"an empty last range", CAD_PASTE_CIRCLEOUT, {Pts("0 0, 1 1"), Line()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceData s = Filled();
        MessageList msgs;
        EXPECT_FALSE(s.ImportPolyline(c.type, c.polylines, msgs));
        ExpectSameSurface(s, Filled());
        EXPECT_TRUE(msgs.empty());
    }
}

// ---- relative coordinates -------------------------------------------------------------------

// Only the members of the given settings are converted, each to 1e-6 with halves upwards and
// with its entered point's id; the rest keep their derived values.
TEST(CSurfaceDataRebase, ToRelativeConvertsTheCurrentModeOnly) {
    const double ox = 100.0, oy = 200.0;
    auto check = [&](int surfaceType, int getSurface, auto&& prepare, auto&& expectChanged) {
        CSurfaceData s = Filled();
        prepare(s);
        CSurfaceData want = s;
        expectChanged(want);
        s.ToRelative(surfaceType, getSurface, ox, oy);
        ExpectSameSurface(s, want);
    };
    const auto none = [](CSurfaceData&) {};
    {
        SCOPED_TRACE("polyline: records and SurfacePoint rebuilt");
        check(1, 2, [](CSurfaceData& s) { s.SurfaceInfo[1].OriginPoint = Pt(32, 150.0000004, 204.0000006); },
              [](CSurfaceData& w) {
                  w.SurfaceInfo[0].Point = Pt(31, 0.0, 5.0);
                  w.SurfaceInfo[1].Point = Pt(32, 50.0, 4.000001);
                  w.SurfacePoint = {Pt(31, 0.0, 5.0), Pt(32, 50.0, 4.000001)};
              });
    }
    {
        SCOPED_TRACE("given arc: centre and both ends");
        check(0, 0, none, [](CSurfaceData& w) {
            w.CentrePoint = Pt(3, 10.5, 20.25);
            w.StartPoint = Pt(4, 1.0, 10.5);
            w.EndPoint = Pt(5, 20.75, 11.0);
        });
    }
    {
        SCOPED_TRACE("given full circle: centre only");
        check(0, 0, [](CSurfaceData& s) { s.CircleData = CIRCLE_FULL; },
              [](CSurfaceData& w) { w.CentrePoint = Pt(3, 10.5, 20.25); });
    }
    {
        SCOPED_TRACE("no given circle: nothing");
        check(0, 0, [](CSurfaceData& s) { s.CircleData = CIRCLE_NONE; }, none);
    }
    {
        SCOPED_TRACE("centre grid");
        check(0, 1, none, [](CSurfaceData& w) {
            w.LBPoint = Pt(7, 5.0, 30.0);
            w.RTPoint = Pt(8, 15.0, 40.5);
        });
        check(0, 1, [](CSurfaceData& s) { s.ScanCentreData = false; }, none);
    }
    {
        SCOPED_TRACE("ranges: each defined one");
        check(0, 2, [](CSurfaceData& s) { s.nCircleOutLeft = 0; },
              [](CSurfaceData& w) {
                  w.RightPoint1 = Pt(11, 30.0, 1.0);
                  w.RightPoint2 = Pt(12, 40.0, 2.0);
              });
        check(0, 2, [](CSurfaceData& s) { s.nCircleOutRight = 0; },
              [](CSurfaceData& w) {
                  w.LeftPoint1 = Pt(15, 1.0, 9.0);
                  w.LeftPoint2 = Pt(16, 4.0, 8.0);
              });
    }
    {
        SCOPED_TRACE("automatic and unknown modes: nothing");
        check(0, 3, none, none);
        check(0, 7, none, none);
    }
}

// A circle kind outside the given-circle states says nothing of how much follows it, so the rest
// of the stream cannot be read: the import throws as for a broken stream and changes nothing,
// and no unknown state reaches the section. The known kinds are taken as they stand.
TEST(CSurfaceDataImport, CircleKindOutsideItsSetIsABrokenStream) {
    struct Case {
        const char* name;
        int32_t kind;
        bool read;
    };
    const Case cases[] = {{"a full circle", CIRCLE_FULL, true}, {"an arc", CIRCLE_ARC, true},
                          {"kind 3", 3, false}, {"kind -1", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Section sec;
        sec.circleKind = c.kind;
        sec.circle = {10, 20, 5, 1, 2, 3, 4};
        CArchive ar(sec.Bytes());
        CSurfaceData s = Filled();
        MessageList msgs;
        if (c.read) {
            ASSERT_TRUE(s.ImportArchive(ar, msgs));
            EXPECT_EQ(s.CircleData, c.kind);
            EXPECT_EQ(s.Radius, 5);
            continue;
        }
        EXPECT_THROW(s.ImportArchive(ar, msgs), CArchiveException);
        EXPECT_EQ(s.CircleData, Filled().CircleData);
        EXPECT_EQ(s.Radius, Filled().Radius);
        EXPECT_TRUE(msgs.empty());
    }
}

// Retyping the given circle's centre in the search dialog: an arc keeps its ends only while its
// centre stays; no circle becomes one only when both coordinates were typed.
TEST(CSurfaceData, CircleAfterCentreEdit) {
    struct Case {
        const char* name;
        GivenCircleState before;
        bool x, y;
        GivenCircleState after;
    };
    const Case cases[] = {
        {"arc, centre kept", CIRCLE_ARC, false, false, CIRCLE_ARC},
        {"arc, x moved", CIRCLE_ARC, true, false, CIRCLE_FULL},
        {"arc, y moved", CIRCLE_ARC, false, true, CIRCLE_FULL},
        {"arc, both moved", CIRCLE_ARC, true, true, CIRCLE_FULL},
        {"none, x typed", CIRCLE_NONE, true, false, CIRCLE_NONE},
        {"none, y typed", CIRCLE_NONE, false, true, CIRCLE_NONE},
        {"none, both typed", CIRCLE_NONE, true, true, CIRCLE_FULL},
        {"full circle, both moved", CIRCLE_FULL, true, true, CIRCLE_FULL},
        {"full circle, kept", CIRCLE_FULL, false, false, CIRCLE_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSurfaceData::CircleAfterCentreEdit(c.before, c.x, c.y), c.after);
    }
}
