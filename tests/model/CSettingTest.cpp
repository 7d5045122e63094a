#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "model/CSeismicData.h"
#include "model/CSetting.h"
#include "platform/SettingsStore.h"
#include "tests/MethodRuleCases.h"
#include "tests/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each test that reads or writes stored defaults points the process-wide store at a private
// folder of its own (ScopedSettingsFolder), which constructors and LoadRegistry then read.

// A new section as the container builds it.
CSetting NewSection() {
    CSetting s;
    s.LoadRegistry();
    s.SelectMethods();
    return s;
}

void ExpectSame(const CSetting& a, const CSetting& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Purpose, b.Purpose);
    EXPECT_EQ(a.SurfaceType, b.SurfaceType);
    EXPECT_EQ(a.AnalysisMethod, b.AnalysisMethod);
    EXPECT_EQ(a.GetSurface, b.GetSurface);
    EXPECT_EQ(a.CMethod, b.CMethod);
    EXPECT_EQ(a.CMethodCheck, b.CMethodCheck);
    EXPECT_EQ(a.NMethod, b.NMethod);
    EXPECT_EQ(a.NMethodCheck, b.NMethodCheck);
    EXPECT_EQ(a.Method, b.Method);
    EXPECT_EQ(a.MethodCheck, b.MethodCheck);
    EXPECT_EQ(a.Fst, b.Fst);
    EXPECT_EQ(a.Direction, b.Direction);
    EXPECT_EQ(a.SliceNum, b.SliceNum);
    EXPECT_EQ(a.SetZero, b.SetZero);
    EXPECT_EQ(a.SetParallel, b.SetParallel);
}

// Every member away from its defaults and each int different from the others (so these are not
// meaningful settings), so that a field that is not carried, or two swapped fields, show.
CSetting Unusual() {
    CSetting s;
    s.Name = L"K3+200 剖面 \"甲\"";
    s.Purpose = static_cast<CalcPurpose>(11);
    s.SurfaceType = static_cast<SlipSurfaceType>(12);
    s.AnalysisMethod = static_cast<StressMethod>(13);
    s.GetSurface = static_cast<CircleSearchMode>(14);
    s.CMethod = 15;
    s.CMethodCheck = 16;
    s.NMethod = 17;
    s.NMethodCheck = 18;
    s.Method = 19;
    s.MethodCheck = 20;
    s.Fst = 1.25;
    s.Direction = static_cast<SlideDirection>(21);
    s.SliceNum = 22;
    s.SetZero = false;
    s.SetParallel = true;
    return s;
}

}  // namespace

// A machine without stored settings: the built-in defaults, and afterwards the key holds all
// thirteen values with their types; the derived pair and the direction are never stored.
TEST(CSetting, NewSectionOnAFreshMachine) {
    const ScopedSettingsFolder folder;
    const CSetting s = NewSection();
    CSetting expected;  // built-in defaults, spelt out below
    EXPECT_EQ(s.Name, L"某工程A剖面");
    EXPECT_EQ(s.Purpose, 0);
    EXPECT_EQ(s.SurfaceType, 0);
    EXPECT_EQ(s.GetSurface, 0);
    EXPECT_EQ(s.AnalysisMethod, 0);
    EXPECT_EQ(s.CMethod, 2);
    EXPECT_EQ(s.CMethodCheck, 106);
    EXPECT_EQ(s.NMethod, 8);
    EXPECT_EQ(s.NMethodCheck, 104);
    EXPECT_EQ(s.Fst, 1.3);
    EXPECT_EQ(s.SliceNum, 30);
    EXPECT_TRUE(s.SetZero);
    EXPECT_TRUE(s.SetParallel);
    EXPECT_EQ(s.Method, 2);
    EXPECT_EQ(s.MethodCheck, 106);
    EXPECT_EQ(s.Direction, 0);
    ExpectSame(s, expected);

    struct Stored_ {
        const wchar_t* name;
        SettingsType type;
        std::uint32_t dword;
        std::wstring text;
    };
    const Stored_ rows[] = {
        {L"PrjName", SettingsType::String, 0, L"某工程A剖面"},
        {L"CalPurpose", SettingsType::Dword, 0, L""},
        {L"SurfaceType", SettingsType::Dword, 0, L""},
        {L"GetSurface", SettingsType::Dword, 0, L""},
        {L"AnalysisMethod", SettingsType::Dword, 0, L""},
        {L"CCalMethod", SettingsType::Dword, 2, L""},
        {L"CCalMethodCheck", SettingsType::Dword, 106, L""},
        {L"NCalMethod", SettingsType::Dword, 8, L""},
        {L"NCalMethodCheck", SettingsType::Dword, 104, L""},
        {L"ForceFs", SettingsType::String, 0, L"1.300"},
        {L"SliceNum", SettingsType::Dword, 30, L""},
        {L"SetZero", SettingsType::Dword, 1, L""},
        {L"SetParallel", SettingsType::Dword, 1, L""},
        {L"Direction", SettingsType::None, 0, L""},
        {L"Method", SettingsType::None, 0, L""},
        {L"MethodCheck", SettingsType::None, 0, L""},
    };
    SettingsStore restarted(SettingsStore::Instance().Folder());
    for (const Stored_& r : rows) {
        SCOPED_TRACE(testing::Message() << std::string(r.name, r.name + std::wcslen(r.name)));
        const SettingsValue v = restarted.Query(kSettingsKeyPath, r.name);
        EXPECT_EQ(v.type, r.type);
        EXPECT_EQ(v.dword, r.dword);
        EXPECT_EQ(v.text, r.text);
    }

    // The next section reads them back and writes nothing.
    const fs::file_time_type before = fs::last_write_time(SettingsStore::Instance().FilePath());
    SettingsStore::Instance().Reload();
    ExpectSame(NewSection(), s);
    EXPECT_EQ(fs::last_write_time(SettingsStore::Instance().FilePath()), before);
}

// Stored user defaults replace the built-in ones; with SurfaceType 1 the polyline pair is the
// current one.
TEST(CSetting, StoredDefaultsAndTheMethodPair) {
    const ScopedSettingsFolder folder;
    StoreText(L"PrjName", L"K3+200 剖面");
    StoreDword(L"CalPurpose", 1);
    StoreDword(L"SurfaceType", 1);
    StoreDword(L"GetSurface", 3);
    StoreDword(L"AnalysisMethod", 1);
    StoreDword(L"CCalMethod", 1);
    StoreDword(L"CCalMethodCheck", 0);
    StoreDword(L"NCalMethod", 4);
    StoreDword(L"NCalMethodCheck", 0x20);
    StoreText(L"ForceFs", L"1.25");
    StoreDword(L"SliceNum", 50);
    StoreDword(L"SetZero", 0);
    StoreDword(L"SetParallel", 7);  // any non-zero value is on
    CSetting s = NewSection();
    EXPECT_EQ(s.Name, L"K3+200 剖面");
    EXPECT_EQ(s.Purpose, 1);
    EXPECT_EQ(s.SurfaceType, 1);
    EXPECT_EQ(s.GetSurface, 3);
    EXPECT_EQ(s.AnalysisMethod, 1);
    EXPECT_EQ(s.CMethod, 1);
    EXPECT_EQ(s.CMethodCheck, 0);
    EXPECT_EQ(s.NMethod, 4);
    EXPECT_EQ(s.NMethodCheck, 0x20);
    EXPECT_EQ(s.Fst, 1.25);
    EXPECT_EQ(s.SliceNum, 50);
    EXPECT_FALSE(s.SetZero);
    EXPECT_TRUE(s.SetParallel);
    EXPECT_EQ(s.Method, 4);         // NMethod
    EXPECT_EQ(s.MethodCheck, 0x20); // NMethodCheck
    EXPECT_EQ(Stored(L"SetParallel").dword, 7u);  // read, not rewritten

    // The settings dialog switching back to circles picks the circle pair.
    s.SurfaceType = SURFACE_CIRCULAR;
    s.SelectMethods();
    EXPECT_EQ(s.Method, 1);
    EXPECT_EQ(s.MethodCheck, 0);
}

// Unusable stored values: each keeps the built-in default and is rewritten with it. Codes are
// taken only within their sets, Fst and SliceNum only within the settings dialog's ranges (the
// stored value then stays): a new section never holds what its document could not be read
// back with.
TEST(CSetting, UnusableStoredValuesAreReplaced) {
    const ScopedSettingsFolder folder;
    const std::wstring name259(259, L'名'), name260(260, L'名');
    struct Case {
        const char* label;
        const wchar_t* value;
        std::function<void()> store;
        std::function<bool(const CSetting&)> member;  // the member after LoadRegistry
        SettingsType typeAfter;
        std::uint32_t dwordAfter;
        std::wstring textAfter;
    };
    const Case cases[] = {
        {"SliceNum stored as text", L"SliceNum", [] { StoreText(L"SliceNum", L"40"); },
         [](const CSetting& s) { return s.SliceNum == 30; }, SettingsType::Dword, 30, L""},
        {"switch stored as text", L"SetZero", [] { StoreText(L"SetZero", L"0"); },
         [](const CSetting& s) { return s.SetZero; }, SettingsType::Dword, 1, L""},
        {"empty project name", L"PrjName", [] { StoreText(L"PrjName", L""); },
         [](const CSetting& s) { return s.Name == L"某工程A剖面"; }, SettingsType::String, 0,
         L"某工程A剖面"},
        {"project name as a DWORD", L"PrjName", [] { StoreDword(L"PrjName", 5); },
         [](const CSetting& s) { return s.Name == L"某工程A剖面"; }, SettingsType::String, 0,
         L"某工程A剖面"},
        {"project name of 260 units", L"PrjName", [&] { StoreText(L"PrjName", name260); },
         [](const CSetting& s) { return s.Name == L"某工程A剖面"; }, SettingsType::String, 0,
         L"某工程A剖面"},
        {"project name of 259 units", L"PrjName", [&] { StoreText(L"PrjName", name259); },
         [&](const CSetting& s) { return s.Name == name259; }, SettingsType::String, 0, name259},
        {"empty ForceFs", L"ForceFs", [] { StoreText(L"ForceFs", L""); },
         [](const CSetting& s) { return s.Fst == 1.3; }, SettingsType::String, 0, L"1.300"},
        {"ForceFs as a DWORD", L"ForceFs", [] { StoreDword(L"ForceFs", 2); },
         [](const CSetting& s) { return s.Fst == 1.3; }, SettingsType::String, 0, L"1.300"},
        // Text is read as far as the conversion reads it, then held to the dialog's range.
        {"ForceFs with a comma", L"ForceFs", [] { StoreText(L"ForceFs", L"1,5"); },
         [](const CSetting& s) { return s.Fst == 1.0; }, SettingsType::String, 0, L"1,5"},
        {"ForceFs not a number, read as 0", L"ForceFs", [] { StoreText(L"ForceFs", L"abc"); },
         [](const CSetting& s) { return s.Fst == 1.3; }, SettingsType::String, 0, L"abc"},
        {"ForceFs above 10", L"ForceFs", [] { StoreText(L"ForceFs", L"10.5"); },
         [](const CSetting& s) { return s.Fst == 1.3; }, SettingsType::String, 0, L"10.5"},
        {"ForceFs at 10", L"ForceFs", [] { StoreText(L"ForceFs", L"10"); },
         [](const CSetting& s) { return s.Fst == 10.0; }, SettingsType::String, 0, L"10"},
        {"SliceNum below 5", L"SliceNum", [] { StoreDword(L"SliceNum", 4); },
         [](const CSetting& s) { return s.SliceNum == 30; }, SettingsType::Dword, 4, L""},
        {"SliceNum all bits", L"SliceNum", [] { StoreDword(L"SliceNum", 0xFFFFFFFFu); },
         [](const CSetting& s) { return s.SliceNum == 30; }, SettingsType::Dword, 0xFFFFFFFFu, L""},
        {"SliceNum at 500", L"SliceNum", [] { StoreDword(L"SliceNum", 500); },
         [](const CSetting& s) { return s.SliceNum == 500; }, SettingsType::Dword, 500, L""},
        // A code outside its set reads as the first of its kind; the stored value stays.
        {"all bits: -1, the first purpose", L"CalPurpose", [] { StoreDword(L"CalPurpose", 0xFFFFFFFFu); },
         [](const CSetting& s) { return s.Purpose == PURPOSE_FS; }, SettingsType::Dword, 0xFFFFFFFFu, L""},
    };
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);  // must change nothing
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsStore::Instance().SetFolder(folder.Path() / std::to_string(row++));
        c.store();
        const CSetting s = NewSection();
        EXPECT_TRUE(c.member(s));
        const SettingsValue v = Stored(c.value);
        EXPECT_EQ(v.type, c.typeAfter);
        EXPECT_EQ(v.dword, c.dwordAfter);
        EXPECT_EQ(v.text, c.textAfter);
    }
    std::setlocale(LC_ALL, "C");
}

// A folder that can be neither read nor written keeps every built-in default.
TEST(CSetting, NoKeyKeepsTheDefaults) {
    const ScopedSettingsFolder folder;
    { std::ofstream(folder.Path() / "file") << "x"; }
    SettingsStore::Instance().SetFolder(folder.Path() / "file" / "sub");
    ExpectSame(NewSection(), CSetting());
}

// Written and read back, every member returns (Fst to six decimals), and writing again gives
// the same text.
TEST(CSetting, XmlRoundTrip) {
    CSetting s = Unusual();
    // A document holds only codes of their sets (the reader refuses others): each code away from
    // its default, so that a code not carried shows.
    s.Purpose = PURPOSE_THRUST;
    s.SurfaceType = SURFACE_POLYLINE;
    s.AnalysisMethod = STRESS_EFFECTIVE;
    s.GetSurface = SEARCH_AUTOMATIC;
    s.Direction = SLIDE_RIGHT;
    s.Fst = 1.23456789;
    ptree tree;
    s.ReadWriteXml(tree, false);

    const std::vector<std::string> order = {
        "Name",     "Purpose", "SurfaceType",  "GetSurface", "AnalysisMethod", "Direction",
        "Fst",      "SliceNum", "CMethod",     "CMethodCheck", "NMethod",      "NMethodCheck",
        "Method",   "MethodCheck", "SetZero",  "SetParallel"};
    std::vector<std::string> written;
    for (const auto& [key, child] : tree.get_child("Korvane.Setting")) written.push_back(key);
    EXPECT_EQ(written, order);
    EXPECT_EQ(tree.get<std::string>("Korvane.Setting.Fst"), "1.234568");
    EXPECT_EQ(tree.get<std::string>("Korvane.Setting.SetZero"), "false");
    EXPECT_EQ(tree.get<std::string>("Korvane.Setting.Name"), "K3+200 \xE5\x89\x96\xE9\x9D\xA2 \"\xE7\x94\xB2\"");

    CSetting back;
    back.Name = L"other";
    back.ReadWriteXml(tree, true);
    CSetting expected = s;
    expected.Fst = 1.234568;
    ExpectSame(back, expected);

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), XmlText(tree));

    // Through the XML text and its parser as well.
    std::istringstream in(XmlText(tree));
    ptree parsed;
    boost::property_tree::read_xml(in, parsed);
    CSetting fromText;
    fromText.ReadWriteXml(parsed, true);
    ExpectSame(fromText, expected);
}

// A code outside its set: a document holding one is refused with the line naming the field and
// the value, and the members it read before stay as they were read (the reader drops the section).
// The stored defaults are no document: an unknown code there reads as the first of its kind, so
// a new section never holds a code its own file could not be read back with.
TEST(CSetting, CodesOutsideTheirSets) {
    struct Case {
        const char* name;
        const char* key;
        int stored;
        const char* reason;  // null: the document reads
    };
    const Case cases[] = {
        {"known purpose", "Purpose", PURPOSE_THRUST, nullptr},
        {"purpose 2", "Purpose", 2, "the calculation purpose \"2\" is not one of 0, 1"},
        {"surface type 5", "SurfaceType", 5, "the slip-surface type \"5\" is not one of 0, 1"},
        {"surface type -1", "SurfaceType", -1, "the slip-surface type \"-1\" is not one of 0, 1"},
        {"search mode 4", "GetSurface", 4, "the search mode \"4\" is not one of 0, 1, 2, 3"},
        {"stress method 2", "AnalysisMethod", 2, "the stress method \"2\" is not one of 0, 1"},
        {"direction 2", "Direction", 2, "the sliding direction \"2\" is not one of 0, 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree;
        CSetting().ReadWriteXml(tree, false);
        tree.put(std::string("Korvane.Setting.") + c.key, c.stored);
        CSetting read;
        if (!c.reason) {
            read.ReadWriteXml(tree, true);
            EXPECT_EQ(tree.get<int>(std::string("Korvane.Setting.") + c.key), c.stored);
            continue;
        }
        try {
            read.ReadWriteXml(tree, true);
            ADD_FAILURE() << "read";
        } catch (const XmlValueError& e) {
            EXPECT_STREQ(e.what(), c.reason);
        }
    }
    // A polyline section's search mode is a code of the section like any other.
    ptree polyline;
    CSetting written;
    written.SurfaceType = SURFACE_POLYLINE;
    written.ReadWriteXml(polyline, false);
    polyline.put("Korvane.Setting.GetSurface", 9);
    CSetting read;
    EXPECT_THROW(read.ReadWriteXml(polyline, true), XmlValueError);

    struct Stored {
        const char* name;
        int surfaceType, getSurface, purpose, stress;
        SlipSurfaceType readType;
        CircleSearchMode readMode;
        CalcPurpose readPurpose;
        StressMethod readStress;
    };
    const Stored stored[] = {
        {"known codes stay", SURFACE_POLYLINE, SEARCH_AUTOMATIC, PURPOSE_THRUST, STRESS_EFFECTIVE, SURFACE_POLYLINE,
         SEARCH_AUTOMATIC, PURPOSE_THRUST, STRESS_EFFECTIVE},
        {"surface type 5 is circular", 5, SEARCH_CENTRE_GRID, PURPOSE_FS, STRESS_TOTAL, SURFACE_CIRCULAR,
         SEARCH_CENTRE_GRID, PURPOSE_FS, STRESS_TOTAL},
        {"surface type -1, mode 4", -1, 4, PURPOSE_FS, STRESS_TOTAL, SURFACE_CIRCULAR, SEARCH_GIVEN_CIRCLE, PURPOSE_FS,
         STRESS_TOTAL},
        {"polyline, mode 9", SURFACE_POLYLINE, 9, PURPOSE_FS, STRESS_TOTAL, SURFACE_POLYLINE, SEARCH_GIVEN_CIRCLE,
         PURPOSE_FS, STRESS_TOTAL},
        {"purpose 7, stress 3", SURFACE_CIRCULAR, SEARCH_ENTRY_EXIT, 7, 3, SURFACE_CIRCULAR, SEARCH_ENTRY_EXIT,
         PURPOSE_FS, STRESS_TOTAL},
    };
    const ScopedSettingsFolder folder;
    for (const Stored& c : stored) {
        SCOPED_TRACE(c.name);
        StoreDword(L"SurfaceType", static_cast<std::uint32_t>(c.surfaceType));
        StoreDword(L"GetSurface", static_cast<std::uint32_t>(c.getSurface));
        StoreDword(L"CalPurpose", static_cast<std::uint32_t>(c.purpose));
        StoreDword(L"AnalysisMethod", static_cast<std::uint32_t>(c.stress));
        const CSetting fresh = NewSection();
        EXPECT_EQ(fresh.SurfaceType, c.readType);
        EXPECT_EQ(fresh.GetSurface, c.readMode);
        EXPECT_EQ(fresh.Purpose, c.readPurpose);
        EXPECT_EQ(fresh.AnalysisMethod, c.readStress);
        // The method pair follows the surface type as read.
        EXPECT_EQ(fresh.Method, c.readType == SURFACE_POLYLINE ? fresh.NMethod : fresh.CMethod);
        // And the new section's own document reads back.
        ptree tree;
        CSetting written = fresh;
        written.ReadWriteXml(tree, false);
        CSetting back;
        EXPECT_NO_THROW(back.ReadWriteXml(tree, true));
    }
}

// Missing keys read as the read defaults, which differ from a new section's defaults for
// SliceNum (10), Method (8) and MethodCheck (8). (Malformed ones refuse the document: the
// section reader's table, tests/SectionRefusalCases.h.)
TEST(CSetting, XmlReadDefaults) {
    CSetting empty = Unusual();
    ptree none;
    empty.ReadWriteXml(none, true);
    EXPECT_EQ(empty.Name, L"某工程A剖面");
    EXPECT_EQ(empty.Purpose, 0);
    EXPECT_EQ(empty.SurfaceType, 0);
    EXPECT_EQ(empty.GetSurface, 0);
    EXPECT_EQ(empty.AnalysisMethod, 0);
    EXPECT_EQ(empty.Direction, 0);
    EXPECT_EQ(empty.Fst, 1.3);
    EXPECT_EQ(empty.SliceNum, 10);
    EXPECT_EQ(empty.CMethod, 2);
    EXPECT_EQ(empty.CMethodCheck, 106);
    EXPECT_EQ(empty.NMethod, 8);
    EXPECT_EQ(empty.NMethodCheck, 104);
    EXPECT_EQ(empty.Method, 8);
    EXPECT_EQ(empty.MethodCheck, 8);
    EXPECT_TRUE(empty.SetZero);
    EXPECT_TRUE(empty.SetParallel);

    // One key changed at a time in a complete section.
    struct Case {
        const char* key;
        const char* text;  // null: the key is removed
        std::function<bool(const CSetting&)> check;
    };
    const Case cases[] = {
        {"SliceNum", nullptr, [](const CSetting& s) { return s.SliceNum == 10; }},
        {"Method", nullptr, [](const CSetting& s) { return s.Method == 8; }},
        {"MethodCheck", nullptr, [](const CSetting& s) { return s.MethodCheck == 8; }},
        {"SetZero", nullptr, [](const CSetting& s) { return s.SetZero; }},
        {"SetParallel", nullptr, [](const CSetting& s) { return s.SetParallel; }},
        {"SetZero", "0", [](const CSetting& s) { return !s.SetZero; }},
        {"SetParallel", "1", [](const CSetting& s) { return s.SetParallel; }},
        {"Fst", nullptr, [](const CSetting& s) { return s.Fst == 1.3; }},
        {"Fst", " 0.01 ", [](const CSetting& s) { return s.Fst == 0.01; }},
        {"SliceNum", "500", [](const CSetting& s) { return s.SliceNum == 500; }},
        {"Name", nullptr, [](const CSetting& s) { return s.Name == L"某工程A剖面"; }},
        {"Name", "", [](const CSetting& s) { return s.Name.empty(); }},  // present and empty
    };
    CSetting full = Unusual();
    // The codes within their sets, as a document holds them.
    full.Purpose = PURPOSE_THRUST;
    full.SurfaceType = SURFACE_POLYLINE;
    full.AnalysisMethod = STRESS_EFFECTIVE;
    full.GetSurface = SEARCH_AUTOMATIC;
    full.Direction = SLIDE_RIGHT;
    full.SetZero = false;
    full.SetParallel = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << (c.text ? c.text : "(missing)"));
        ptree tree;
        full.ReadWriteXml(tree, false);
        ptree& section = tree.get_child("Korvane.Setting");
        if (c.text) section.put(c.key, std::string(c.text));
        else section.erase(c.key);
        CSetting s = full;
        s.ReadWriteXml(tree, true);
        EXPECT_TRUE(c.check(s));
    }
}

// The seismic section: three attributes of one element; seismic 0 keeps its coefficients.
TEST(CSeismicData, XmlRoundTripAndReadDefaults) {
    struct Case {
        const char* label;
        int seismic;
        double fh, fv, fhBack, fvBack;
        const char* fhText;
    };
    const Case cases[] = {
        {"7度0.15g", 15, 0.15, 0.0, 0.15, 0.0, "0.150000"},
        {"off, coefficients kept", 0, 0.2, 0.1, 0.2, 0.1, "0.200000"},
        {"seven decimals cut to six", 30, 0.1234567, 0.05, 0.123457, 0.05, "0.123457"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSeismicData d;
        d.seismic = static_cast<SeismicIntensity>(c.seismic);
        d.seismicFh = c.fh;
        d.seismicFv = c.fv;
        ptree tree;
        d.ReadWriteXml(tree, false);
        EXPECT_EQ(tree.get<std::string>("Korvane.Seismic.Info.<xmlattr>.seismicFh"), c.fhText);
        EXPECT_EQ(tree.get<int>("Korvane.Seismic.Info.<xmlattr>.seismic"), c.seismic);
        CSeismicData back;
        back.ReadWriteXml(tree, true);
        EXPECT_EQ(back.seismic, c.seismic);
        EXPECT_EQ(back.seismicFh, c.fhBack);
        EXPECT_EQ(back.seismicFv, c.fvBack);
        EXPECT_EQ(back.SeismicOn(), c.seismic != 0);
        ptree again;
        back.ReadWriteXml(again, false);
        EXPECT_EQ(XmlText(again), XmlText(tree));
    }

    CSeismicData d;
    d.seismic = SEISMIC_8_020G;
    d.seismicFh = 0.2;
    d.seismicFv = 0.1;
    ptree partial;
    partial.put("Korvane.Seismic.Info.<xmlattr>.seismicFh", "0.3");
    d.ReadWriteXml(partial, true);
    EXPECT_EQ(d.seismic, 0);
    EXPECT_EQ(d.seismicFh, 0.3);
    EXPECT_EQ(d.seismicFv, 0.0);
    EXPECT_FALSE(d.SeismicOn());
}

// The undo records of both classes, one after the other in one file, as the document stores
// them; each comes back exactly.
TEST(CSetting, RoundTripAndLayout) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    const CSetting s = Unusual();
    CSeismicData d;
    d.seismic = SEISMIC_8_030G;
    d.seismicFh = 0.3;
    d.seismicFv = 1.0 / 3.0;

    s.StoreSnapshot(file, 0);
    const uint64_t seismicAt = file.GetPosition();
    // Name: 0xFF, 0xFFFE, length byte, then 13 UTF-16 units; 12 int32, one double, two bools.
    EXPECT_EQ(seismicAt, 4u + 2 * 13 + 12 * 4 + 8 + 2);
    d.StoreSnapshot(file, seismicAt);
    EXPECT_EQ(file.GetPosition(), seismicAt + 4 + 8 + 8);

    CSetting back;
    back.LoadSnapshot(file, 0);
    ExpectSame(back, s);
    CSeismicData dBack;
    dBack.LoadSnapshot(file, seismicAt);
    EXPECT_EQ(dBack.seismic, 25);
    EXPECT_EQ(dBack.seismicFh, 0.3);
    EXPECT_EQ(dBack.seismicFv, 1.0 / 3.0);  // exact: eight IEEE bytes

    // Field order after the name: Purpose, Fst, then eleven int32, then the two bool bytes.
    std::vector<uint8_t> bytes(seismicAt);
    file.Seek(0);
    ASSERT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
    const std::vector<uint8_t> nameHead = {0xFF, 0xFE, 0xFF, 13, 'K', 0};
    EXPECT_TRUE(std::equal(nameHead.begin(), nameHead.end(), bytes.begin()));
    size_t at = 4 + 2 * 13;
    auto int32At = [&](size_t& p) {
        int32_t v = 0;
        std::memcpy(&v, &bytes[p], 4);
        p += 4;
        return v;
    };
    EXPECT_EQ(int32At(at), 11);  // Purpose
    double fst = 0;
    std::memcpy(&fst, &bytes[at], 8);
    at += 8;
    EXPECT_EQ(fst, 1.25);
    std::vector<int32_t> ints;
    for (int i = 0; i < 11; ++i) ints.push_back(int32At(at));
    // SurfaceType, SliceNum, GetSurface, AnalysisMethod, CMethod, CMethodCheck, NMethod,
    // NMethodCheck, Method, MethodCheck, Direction
    EXPECT_EQ(ints, (std::vector<int32_t>{12, 22, 14, 13, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(bytes[at], 0);      // SetZero
    EXPECT_EQ(bytes[at + 1], 1);  // SetParallel
    EXPECT_EQ(at + 2, seismicAt);
}

// A stored byte other than 0 or 1 is true; a record that ends early throws and changes nothing.
TEST(CSetting, BoolBytesAndShortRecords) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    CSetting s = Unusual();
    s.StoreSnapshot(file, 0);
    const uint64_t end = file.GetPosition();
    const uint8_t two = 2;
    file.Seek(end - 2);
    file.Write(&two, 1);  // SetZero
    CSetting back;
    back.LoadSnapshot(file, 0);
    EXPECT_TRUE(back.SetZero);
    EXPECT_TRUE(back.SetParallel);

    // The same record read from one byte before its end, and beyond the end of the file.
    CSetting untouched = Unusual();
    untouched.Name = L"kept";
    CArchiveFile cut;
    ASSERT_TRUE(cut.CreateTemporary());
    std::vector<uint8_t> bytes(end - 1);
    file.Seek(0);
    file.Read(bytes.data(), bytes.size());
    cut.Write(bytes.data(), bytes.size());
    CSetting t = untouched;
    EXPECT_THROW(t.LoadSnapshot(cut, 0), CArchiveEofException);
    ExpectSame(t, untouched);

    CSeismicData d;
    d.seismic = SEISMIC_7_010G;
    d.seismicFh = 0.1;
    d.StoreSnapshot(file, end);
    CSeismicData e;
    e.seismic = SEISMIC_9_040G;
    EXPECT_THROW(e.LoadSnapshot(file, end + 5), CArchiveEofException);
    EXPECT_EQ(e.seismic, 30);
    EXPECT_EQ(e.seismicFh, 0.0);
}

// The document's undo of a seismic edit: the snapshot taken before the edit restores the data.
TEST(CSetting, SeismicEditIsUndone) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    CSeismicData d;  // none
    d.StoreSnapshot(file, 0);  // before the edit
    const uint64_t afterAt = file.GetPosition();
    d.seismic = SEISMIC_8_020G;
    d.seismicFh = 0.2;
    d.StoreSnapshot(file, afterAt);  // after the edit
    d.LoadSnapshot(file, 0);  // undo
    EXPECT_EQ(d.seismic, 0);
    EXPECT_EQ(d.seismicFh, 0.0);
    EXPECT_FALSE(d.SeismicOn());
    d.LoadSnapshot(file, afterAt);  // redo
    EXPECT_EQ(d.seismic, 20);
    EXPECT_EQ(d.seismicFh, 0.2);
}

// The methods a surface type and purpose allow, against the table worked out from the methods
// themselves; a stored main method that is not offered stands for the simplified Bishop method
// where it is offered, else for the implicit transfer-coefficient form.
TEST(CSetting, MethodRules) {
    for (const method_rules::Case& c : method_rules::kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSetting::MainMethods(c.surfaceType, c.purpose), c.mainMethods);
        EXPECT_EQ(CSetting::OfferedCheckMethods(c.surfaceType, c.purpose), c.offeredChecks);
        EXPECT_EQ(CSetting::KeptCheckMethods(c.surfaceType), c.keptChecks);
        const int fallback = (c.mainMethods & CALMETHOD_BISHOP) ? CALMETHOD_BISHOP : CALMETHOD_TRF_IMPLICIT;
        for (int method : method_rules::kMainMethods) {
            SCOPED_TRACE(method);
            EXPECT_EQ(CSetting::OfferedMainMethod(c.surfaceType, c.purpose, method),
                      (c.mainMethods & method) ? method : fallback);
        }
        // Not a single main method: a check bit, two bits at once, nothing, all bits.
        for (int odd : {0, int(CALMETHOD_CORPS), method_rules::kTransfer, -1})
            EXPECT_EQ(CSetting::OfferedMainMethod(c.surfaceType, c.purpose, odd), fallback) << odd;
    }
}

// The methods a read document runs: its Method and MethodCheck where the surface type and
// purpose offer them (the window has always run them), the surface type's own pair in its
// offered form otherwise, with a line naming what was replaced and what runs. Either way the
// surface type's pair ends equal to what runs, so the settings dialog and SelectMethods give
// the same; the other surface type's pair is never touched. Expected values from the table
// worked out from the methods themselves (tests/MethodRuleCases.h).
TEST(CSetting, TakeOfferedMethodsSettlesWhatEveryRoadRuns) {
    using namespace method_rules;
    struct Case {
        const char* name;
        int surfaceType, purpose;
        int method, checks;          // stored Method, MethodCheck
        int pairMethod, pairChecks;  // stored pair of the surface type
        int runMethod, runChecks;    // what runs afterwards
        const wchar_t* line;         // null: kept, nothing said
    };
    const Case cases[] = {
        {"circle: the window's Swedish beside a stored Bishop", SURFACE_CIRCULAR, PURPOSE_FS, 1, 113, 2, 106, 1, 113,
         nullptr},
        {"circle: a document without Method reads the implicit form", SURFACE_CIRCULAR, PURPOSE_FS, 8, 8, 2, 106, 8, 8,
         nullptr},
        {"circle: every check with the main method", SURFACE_CIRCULAR, PURPOSE_FS, 2, kAllChecks, 2, 0, 2, kAllChecks,
         nullptr},
        {"circle thrust: the explicit form", SURFACE_CIRCULAR, PURPOSE_THRUST, 4, 113, 2, 113, 4, 113, nullptr},
        {"polyline: the explicit form beside a stored implicit one", SURFACE_POLYLINE, PURPOSE_FS, 4, 0x70, 8, 116, 4,
         0x70, nullptr},
        {"polyline: bits beyond the methods stand for none", SURFACE_POLYLINE, PURPOSE_FS, 8, 0x80 | 8, 8, 116, 8,
         0x80 | 8, nullptr},
        {"polyline: Bishop stored, as the pasted crossings document", SURFACE_POLYLINE, PURPOSE_FS, 2, 113, 8, 116, 8,
         116,
         L">>注意：文档中的主要计算方法（简化BISHOP法）和复核计算方法（瑞典条分法）不适用于指定折线滑面，"
         L"已按主要计算方法（传递系数法隐式解）、复核计算方法（传递系数法显式解、工程师团法、Spencer法、"
         L"Morgenstern-Price法）计算"},
        {"polyline: circle-only checks beside an offered main method", SURFACE_POLYLINE, PURPOSE_THRUST, 8, 0x13, 4,
         0x23, 4, 0x20,
         L">>注意：文档中的复核计算方法（瑞典条分法、简化BISHOP法）不适用于指定折线滑面，"
         L"已按主要计算方法（传递系数法显式解）、复核计算方法（无）计算"},
        {"polyline: the surface type's pair not offered either", SURFACE_POLYLINE, PURPOSE_FS, 1, 0, 1, 3, 8, 0,
         L">>注意：文档中的主要计算方法（瑞典条分法）不适用于指定折线滑面，"
         L"已按主要计算方法（传递系数法隐式解）、复核计算方法（无）计算"},
        {"circle thrust: Bishop stored", SURFACE_CIRCULAR, PURPOSE_THRUST, 2, 0x7F, 2, 0x7F, 8, 0x7F,
         L">>注意：文档中的主要计算方法（简化BISHOP法）不适用于计算剩余下滑力，"
         L"已按主要计算方法（传递系数法隐式解）、复核计算方法（传递系数法显式解、传递系数法隐式解）计算"},
        {"circle thrust: the pair's explicit form", SURFACE_CIRCULAR, PURPOSE_THRUST, 1, 0, 4, 0x60, 4, 0x60,
         L">>注意：文档中的主要计算方法（瑞典条分法）不适用于计算剩余下滑力，"
         L"已按主要计算方法（传递系数法显式解）、复核计算方法（无）计算"},
        {"circle: a code of no method", SURFACE_CIRCULAR, PURPOSE_FS, 16, 6, 3, 6, 2, 6,
         L">>注意：文档中的主要计算方法（代码16）不适用于圆弧滑面，"
         L"已按主要计算方法（简化BISHOP法）、复核计算方法（简化BISHOP法、传递系数法显式解）计算"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool polyline = c.surfaceType == SURFACE_POLYLINE;
        CSetting s;
        s.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        s.Purpose = static_cast<CalcPurpose>(c.purpose);
        s.Method = c.method;
        s.MethodCheck = c.checks;
        (polyline ? s.NMethod : s.CMethod) = c.pairMethod;
        (polyline ? s.NMethodCheck : s.CMethodCheck) = c.pairChecks;
        (polyline ? s.CMethod : s.NMethod) = 77;  // the other pair stays as it is
        (polyline ? s.CMethodCheck : s.NMethodCheck) = 99;

        EXPECT_EQ(CSetting::OffersPair(c.surfaceType, c.purpose, c.method, c.checks), c.line == nullptr);
        const std::wstring line = s.TakeOfferedMethods();
        EXPECT_EQ(line, c.line ? c.line : L"");
        EXPECT_EQ(s.Method, c.runMethod);
        EXPECT_EQ(s.MethodCheck, c.runChecks);
        EXPECT_EQ(polyline ? s.NMethod : s.CMethod, c.runMethod);
        EXPECT_EQ(polyline ? s.NMethodCheck : s.CMethodCheck, c.runChecks);
        EXPECT_EQ(polyline ? s.CMethod : s.NMethod, 77);
        EXPECT_EQ(polyline ? s.CMethodCheck : s.NMethodCheck, 99);
        EXPECT_TRUE(CSetting::OffersPair(c.surfaceType, c.purpose, s.Method, s.MethodCheck));

        // What the runner and the settings dialog's OK pick from the pair is what runs, and a
        // second settling says nothing more.
        CSetting again = s;
        again.SelectMethods();
        EXPECT_EQ(again.Method, c.runMethod);
        EXPECT_EQ(again.MethodCheck, c.runChecks);
        EXPECT_EQ(again.TakeOfferedMethods(), L"");
        EXPECT_EQ(CSetting::OfferedMainMethod(c.surfaceType, c.purpose, polyline ? again.NMethod : again.CMethod),
                  c.runMethod);
    }
}

// A new section whose stored defaults pair a residual thrust with the Swedish method starts
// with a method that computes one: the form the settings dialog shows for that pair.
TEST(CSetting, NewSectionRunsAnOfferedMethod) {
    const ScopedSettingsFolder folder;
    StoreDword(L"CalPurpose", PURPOSE_THRUST);
    StoreDword(L"SurfaceType", SURFACE_CIRCULAR);
    StoreDword(L"CCalMethod", CALMETHOD_SWEDISH);
    StoreDword(L"CCalMethodCheck", 0x30);
    const CMySlide s;
    EXPECT_EQ(s.m_setting.Purpose, PURPOSE_THRUST);
    EXPECT_EQ(s.m_setting.Method, CALMETHOD_TRF_IMPLICIT);
    EXPECT_EQ(s.m_setting.MethodCheck, 0x30);
    EXPECT_EQ(s.m_setting.CMethod, CALMETHOD_TRF_IMPLICIT);
    EXPECT_EQ(s.m_setting.Method,
              CSetting::OfferedMainMethod(SURFACE_CIRCULAR, PURPOSE_THRUST, CALMETHOD_SWEDISH));
}
