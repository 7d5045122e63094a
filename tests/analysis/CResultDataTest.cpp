// The results block: stored display defaults, reset, the "result01.xml" tree, the legend update,
// the screening of trial surfaces, picked circles and the running state as the drawing reads it.
#include "analysis/CResultData.h"

#include <gtest/gtest.h>

#include <boost/property_tree/exceptions.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/RecordingGraphics.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Tests of the stored defaults start from a fresh settings folder (ScopedSettingsFolder); the
// others share the test program's own.
SettingsValue Stored(const wchar_t* name) { return SettingsStore::Instance().Query(kSettingsKeyPath, name); }

CScanArcInfo Arc(int id, double cx, double cy, double r, double fs, double force, int order) {
    CScanArcInfo a;
    a.id = id;
    a.centre = CPntStr(cx, cy);
    a.r = r;
    a.Fs = fs;
    a.force = force;
    a.start = CPntStr(cx - 0.75 * r, cy - 0.5 * r);
    a.end = CPntStr(cx + 0.5 * r, cy - 0.75 * r);
    a.order = order;
    return a;
}

// Every double of a slice record, listed here independently of the reader's own table, so a
// field the reader or the writer forgets shows up as a difference.
const std::vector<double CSliceForceInfo::*>& SliceDoubles() {
    static const std::vector<double CSliceForceInfo::*> fields = {
        &CSliceForceInfo::w,    &CSliceForceInfo::b,    &CSliceForceInfo::U,    &CSliceForceInfo::dl,
        &CSliceForceInfo::Qv,   &CSliceForceInfo::Qh,   &CSliceForceInfo::MQhc, &CSliceForceInfo::LQhc,
        &CSliceForceInfo::MQhn, &CSliceForceInfo::LQhn, &CSliceForceInfo::Pv,   &CSliceForceInfo::Ph,
        &CSliceForceInfo::MPhc, &CSliceForceInfo::LPhc, &CSliceForceInfo::MPhn, &CSliceForceInfo::LPhn,
        &CSliceForceInfo::AMnc, &CSliceForceInfo::AMnn, &CSliceForceInfo::AFtr, &CSliceForceInfo::AFnr,
        &CSliceForceInfo::AFv,  &CSliceForceInfo::AFh,  &CSliceForceInfo::c,    &CSliceForceInfo::fi,
        &CSliceForceInfo::dT,   &CSliceForceInfo::dR,   &CSliceForceInfo::psi,  &CSliceForceInfo::m,
        &CSliceForceInfo::alf,  &CSliceForceInfo::dalf, &CSliceForceInfo::T,    &CSliceForceInfo::R,
        &CSliceForceInfo::dFs,  &CSliceForceInfo::dF,   &CSliceForceInfo::dP};
    return fields;
}

const std::vector<double CAnchorResultInfo::*>& AnchorDoubles() {
    static const std::vector<double CAnchorResultInfo::*> fields = {
        &CAnchorResultInfo::EBL, &CAnchorResultInfo::D,   &CAnchorResultInfo::Angle, &CAnchorResultInfo::Kn,
        &CAnchorResultInfo::BC,  &CAnchorResultInfo::TC,  &CAnchorResultInfo::F,     &CAnchorResultInfo::BA,
        &CAnchorResultInfo::PS,  &CAnchorResultInfo::Fn,  &CAnchorResultInfo::Mnc,   &CAnchorResultInfo::Mnn,
        &CAnchorResultInfo::Fnr, &CAnchorResultInfo::Ftr, &CAnchorResultInfo::Fv,    &CAnchorResultInfo::Fh};
    return fields;
}

std::vector<CPntStr*> AnchorPoints(CAnchorResultInfo& a) { return {&a.c, &a.s, &a.m, &a.e}; }

// A finished run: three trials, two slices and an anchor with every field set to its own value
// (multiples of 1/64, exact in six decimals), slice lines and water polygons, two of them under
// the same slice number. Display switches away from their defaults.
void FillFinishedRun(CResultData& b) {
    b.Status = CALC_DONE;
    b.runTime = 5000000000;  // 2128: beyond 32 bits
    b.CalPurpose = 0;
    b.SurfaceOption = 2;
    b.DispCenter = 0;
    b.DispCenValue = 1;
    b.DispArc = 1;
    b.DispCenterLine = 1;
    b.DispMostNum = 7;
    b.scanArcs = {Arc(0, 10, 20, 15, 1.25, 3.5, 1), Arc(1, 11.5, 21.25, 16, 1.125, 0.75, 0),
                  Arc(2, 12, 22, 17.5, -1.0, 0.0, 2)};
    b.SetCritical(1, b.scanArcs[1]);
    for (int i = 0; i < 2; ++i) {
        CSliceForceInfo s;
        s.id = i;
        double v = 1.0 + 100.0 * i;
        for (double CSliceForceInfo::*f : SliceDoubles()) s.*f = (v += 0.015625);
        b.slices.push_back(s);
    }
    CAnchorResultInfo a;
    a.id = 4;
    a.slice = 1;
    double v = -3.0;
    for (double CAnchorResultInfo::*f : AnchorDoubles()) a.*f = (v += 0.25);
    for (CPntStr* p : AnchorPoints(a)) {
        v += 1.5;
        *p = CPntStr(v, v + 0.5);
    }
    b.anchorResults = {a};
    for (int i = 0; i < 3; ++i) {
        CTwoPntInfo l;
        l.id = i;
        l.groundPoint = CPntStr(2.0 * i, 9.0 - i);
        l.slipPoint = CPntStr(2.0 * i, 1.0 + 0.5 * i);
        b.sliceLines.push_back(l);
    }
    b.upWaterPolys.emplace(0, Pts("0 9, 2 8, 2 5, 0 5"));
    b.upWaterPolys.emplace(1, Pts("2 8, 4 7, 4 6"));
    b.upWaterPolys.emplace(1, Pts("2 5.5, 4 5.5, 4 5, 2 5"));  // after the first polygon of slice 1
    b.downWaterPolys.emplace(0, Pts("0 5, 2 5, 2 1.5, 0 1"));
}

void ExpectSameArcs(const std::vector<CScanArcInfo>& got, const std::vector<CScanArcInfo>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_TRUE(SamePoints({got[i].centre, got[i].start, got[i].end}, {want[i].centre, want[i].start, want[i].end}));
        EXPECT_EQ(got[i].r, want[i].r);
        EXPECT_EQ(got[i].Fs, want[i].Fs);
        EXPECT_EQ(got[i].force, want[i].force);
        EXPECT_EQ(got[i].order, want[i].order);
    }
}

void ExpectSameResults(CResultData& got, CResultData& want) {
    EXPECT_EQ(got.Status, want.Status.load());
    EXPECT_EQ(got.runTime, want.runTime);
    EXPECT_EQ(got.GetCritical(), want.GetCritical());
    EXPECT_EQ(got.CalPurpose, want.CalPurpose);
    EXPECT_EQ(got.SurfaceOption, want.SurfaceOption);
    EXPECT_EQ(got.DispCenter, want.DispCenter);
    EXPECT_EQ(got.DispCenValue, want.DispCenValue);
    EXPECT_EQ(got.DispArc, want.DispArc);
    EXPECT_EQ(got.DispCenterLine, want.DispCenterLine);
    EXPECT_EQ(got.DispMostNum, want.DispMostNum);
    ExpectSameArcs(got.scanArcs, want.scanArcs);
    ASSERT_EQ(got.slices.size(), want.slices.size());
    for (size_t i = 0; i < got.slices.size(); ++i) {
        EXPECT_EQ(got.slices[i].id, want.slices[i].id);
        for (double CSliceForceInfo::*f : SliceDoubles()) EXPECT_EQ(got.slices[i].*f, want.slices[i].*f);
    }
    ASSERT_EQ(got.anchorResults.size(), want.anchorResults.size());
    for (size_t i = 0; i < got.anchorResults.size(); ++i) {
        CAnchorResultInfo& g = got.anchorResults[i];
        CAnchorResultInfo& w = want.anchorResults[i];
        EXPECT_EQ(g.id, w.id);
        EXPECT_EQ(g.slice, w.slice);
        for (double CAnchorResultInfo::*f : AnchorDoubles()) EXPECT_EQ(g.*f, w.*f);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(AnchorPoints(g)[k]->x, AnchorPoints(w)[k]->x);
            EXPECT_EQ(AnchorPoints(g)[k]->y, AnchorPoints(w)[k]->y);
        }
    }
    ASSERT_EQ(got.sliceLines.size(), want.sliceLines.size());
    for (size_t i = 0; i < got.sliceLines.size(); ++i) {
        EXPECT_EQ(got.sliceLines[i].id, want.sliceLines[i].id);
        EXPECT_TRUE(SamePoints({got.sliceLines[i].groundPoint, got.sliceLines[i].slipPoint},
                               {want.sliceLines[i].groundPoint, want.sliceLines[i].slipPoint}));
    }
    for (auto [g, w] : {std::pair{&got.upWaterPolys, &want.upWaterPolys}, std::pair{&got.downWaterPolys, &want.downWaterPolys}}) {
        ASSERT_EQ(g->size(), w->size());
        for (auto gi = g->begin(), wi = w->begin(); gi != g->end(); ++gi, ++wi) {
            EXPECT_EQ(gi->first, wi->first);
            EXPECT_TRUE(SamePoints(gi->second, wi->second));
        }
    }
}

// The six list nodes of an otherwise empty result tree, with the given Info and list contents.
std::string ResultXml(const std::string& info, const std::string& arcs = "", const std::string& slices = "",
                      const std::string& anchors = "", const std::string& lines = "", const std::string& up = "") {
    return "<Result><Info>" + info + "</Info><ScanArcList>" + arcs + "</ScanArcList><SliceList>" + slices +
           "</SliceList><AnchorList>" + anchors + "</AnchorList><SliceLine>" + lines +
           "</SliceLine><UpWaterPolyList>" + up + "</UpWaterPolyList><DownWaterPolyList/></Result>";
}

void Read(CResultData& b, const std::string& xml) {
    ptree tree = ParseXml(xml);
    b.ReadWriteXml(tree, true);
}

// ---- construction, stored defaults, reset ------------------------------------------------

TEST(CResultData, NewBlockCreatesTheStoredDisplayDefaults) {
    const ScopedSettingsFolder settings;  // a fresh system: the stored defaults are created
    CResultData b;
    EXPECT_EQ(b.GetCritical(), -2);
    EXPECT_EQ(b.Status, CALC_NONE);
    EXPECT_EQ(b.GetStatusText(), L"计算结果");
    EXPECT_EQ(b.legend.minValue, 0.0);
    EXPECT_EQ(b.legend.maxValue, 6.0);
    EXPECT_EQ(b.selSlice, -1);
    EXPECT_EQ(b.selAnchor, -1);

    struct Value {
        const wchar_t* name;
        SettingsType type;
        const wchar_t* text;
        std::uint32_t dword;
    };
    const Value created[] = {
        {L"DispMinNum", SettingsType::String, L"1.000", 0}, {L"DispMaxNum", SettingsType::String, L"1.300", 0},
        {L"DispMostNum", SettingsType::Dword, L"", 10},     {L"DispCenter", SettingsType::Dword, L"", 1},
        {L"DispCenValue", SettingsType::Dword, L"", 0},     {L"DispArc", SettingsType::Dword, L"", 0},
        {L"DispCenterLine", SettingsType::Dword, L"", 0},
    };
    for (const Value& v : created) {
        SCOPED_TRACE(Utf8FromWide(v.name));
        const SettingsValue stored = Stored(v.name);
        EXPECT_EQ(stored.type, v.type);
        EXPECT_EQ(stored.text, v.text);
        EXPECT_EQ(stored.dword, v.dword);
    }
}

TEST(CResultData, ResetReadsStoredOptionsAndClearsOnlyTheRun) {
    const ScopedSettingsFolder settings;  // a fresh system: the stored defaults are created
    SettingsStore& store = SettingsStore::Instance();
    ASSERT_TRUE(store.SetString(kSettingsKeyPath, L"DispMinNum", L"0.85"));
    ASSERT_TRUE(store.SetString(kSettingsKeyPath, L"DispMaxNum", L"2.5"));
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DispMostNum", 3));
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DispCenter", 0));
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DispCenValue", 1));
    ASSERT_TRUE(store.SetString(kSettingsKeyPath, L"DispArc", L"1"));  // wrong type: replaced
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DispCenterLine", 1));
    CResultData b;
    EXPECT_EQ(b.DispMinNum, 0.85);
    EXPECT_EQ(b.DispMaxNum, 2.5);
    EXPECT_EQ(b.DispMostNum, 3);
    EXPECT_EQ(b.DispCenter, 0);
    EXPECT_EQ(b.DispCenValue, 1);
    EXPECT_EQ(b.DispArc, 0);
    EXPECT_EQ(Stored(L"DispArc").type, SettingsType::Dword);
    EXPECT_EQ(b.DispCenterLine, 1);

    // A finished run with everything the reset must keep set away from its defaults.
    FillFinishedRun(b);
    b.slipLine = Pts("0 1, 4 2");
    b.CalPurpose = 1;
    b.PickCircle(0);
    b.selSlice = 1;
    b.selAnchor = 0;
    b.centreMarkers = {{0, CPntStr(5, 6)}};
    b.legend.SetRange(10.0, 34.0, true);
    b.SetStatusText(L">>计算中");
    b.chart.fMax = 12.0;
    b.chart.height = 20.0;
    b.stoppedAt = 12.5;
    // A value removed from the store is created again from the member's current value.
    ASSERT_TRUE(store.DeleteValue(kSettingsKeyPath, L"DispMaxNum"));
    b.DispMaxNum = 2.25;
    ASSERT_TRUE(store.SetDword(kSettingsKeyPath, L"DispMostNum", 4));

    b.Reset();
    EXPECT_EQ(b.GetCritical(), -2);
    EXPECT_EQ(b.GetStatusText(), L"计算结果");
    EXPECT_TRUE(b.scanArcs.empty());
    EXPECT_TRUE(b.slices.empty());
    EXPECT_TRUE(b.anchorResults.empty());
    EXPECT_TRUE(b.slipLine.empty());
    EXPECT_TRUE(b.sliceLines.empty());
    EXPECT_TRUE(b.upWaterPolys.empty());
    EXPECT_TRUE(b.downWaterPolys.empty());
    EXPECT_EQ(b.chart.fMax, 0.0);
    EXPECT_EQ(b.chart.height, 20.0);
    EXPECT_FALSE(b.stoppedAt.has_value());
    EXPECT_EQ(b.DispMaxNum, 2.25);
    EXPECT_EQ(Stored(L"DispMaxNum").text, L"2.250");
    EXPECT_EQ(b.DispMostNum, 4);
    // Kept: status, purpose, time, surface option, picks, selection, markers, legend.
    EXPECT_EQ(b.Status, CALC_DONE);
    EXPECT_EQ(b.CalPurpose, 1);
    EXPECT_EQ(b.runTime, 5000000000);
    EXPECT_EQ(b.SurfaceOption, 2);
    EXPECT_EQ(b.pickedCircles.size(), 1u);
    EXPECT_EQ(b.selSlice, 1);
    EXPECT_EQ(b.selAnchor, 0);
    EXPECT_EQ(b.centreMarkers.size(), 1u);
    EXPECT_EQ(b.legend.breaks[0], 34.0);
}

// Settings that can be neither read nor written leave the display options as they are.
TEST(CResultData, ResetWithoutASettingsKeyKeepsTheOptions) {
    const ScopedSettingsFolder settings;  // a fresh system: the stored defaults are created
    { std::ofstream(settings.Path() / "file") << "x"; }
    SettingsStore::Instance().SetFolder(settings.Path() / "file" / "sub");
    CResultData b;
    EXPECT_EQ(b.DispMinNum, 1.0);
    EXPECT_EQ(b.DispMaxNum, 1.3);
    EXPECT_EQ(b.DispMostNum, 10);
    b.DispMinNum = 0.5;
    b.DispCenter = 0;
    b.Reset();
    EXPECT_EQ(b.DispMinNum, 0.5);
    EXPECT_EQ(b.DispCenter, 0);
}

// ---- result01.xml -------------------------------------------------------------------------

TEST(CResultData, XmlRoundTrip) {
    CResultData b;
    FillFinishedRun(b);
    ptree written;
    b.ReadWriteXml(written, false);
    const std::string text = XmlText(written);

    // Text forms: Info in its order, the surface option and the time as numbers, switches as
    // bools, each list with its count, attributes in their order, doubles in the 17-digit form
    // (which writes these whole numbers and binary fractions as they are).
    std::vector<std::string> info;
    for (const auto& [key, child] : written.get_child("Result.Info")) info.push_back(key);
    EXPECT_EQ(info, (std::vector<std::string>{"sTime", "Time", "Status", "MinFs", "SurfaceOption", "Center",
                                              "CenValue", "Arc", "CenterLine", "CalPurpose", "MostNum"}));
    EXPECT_TRUE(std::regex_match(written.get<std::string>("Result.Info.sTime"),
                                 std::regex(R"(\d{4}-\d\d-\d\d/\d\d:\d\d:\d\d)")));
    const char* snippets[] = {
        "<Time>5000000000</Time><Status>1013</Status><MinFs>1</MinFs><SurfaceOption>2</SurfaceOption>"
        "<Center>false</Center><CenValue>true</CenValue><Arc>true</Arc><CenterLine>true</CenterLine>"
        "<CalPurpose>0</CalPurpose><MostNum>7</MostNum>",
        "<ScanArcList num=\"3\"><Arc id=\"0\" cx=\"10\" cy=\"20\" r=\"15\" Fs=\"1.25\" "
        "sx=\"-1.25\" sy=\"12.5\" ex=\"17.5\" ey=\"8.75\" order=\"1\" force=\"3.5\"/>",
        "<SliceList num=\"2\"><Slice id=\"0\"><Base w=\"1.015625\" b=\"1.03125\" dl=\"1.0625\"",
        "<AnchorList num=\"1\"><Anchor id=\"4\"><Base slice=\"1\" EBL=\"-2.75\"",
        "<SliceLine num=\"3\"><Line id=\"0\" gx=\"0\" gy=\"9\" sx=\"0\" sy=\"1\"/>",
        "<UpWaterPolyList num=\"3\"><Poly key=\"0\" num=\"4\"><Point x=\"0\" y=\"9\"/>",
        "<DownWaterPolyList num=\"1\"><Poly key=\"0\" num=\"4\">",
    };
    for (const char* s : snippets) EXPECT_NE(text.find(s), std::string::npos) << s << "\nin\n" << text;
    for (const char* node : {"Base", "Force", "Seismic", "Load", "Anchor"})
        EXPECT_EQ(written.get_child("Result.SliceList.Slice").count(node), 1u) << node;

    CResultData back;
    Read(back, text);
    ExpectSameResults(back, b);
    // The read critical index comes with its trial for the drawing.
    const CResultData::RunState state = back.GetRunState();
    EXPECT_EQ(state.critical, 1);
    EXPECT_EQ(state.criticalArc.r, 16.0);
    EXPECT_EQ(state.criticalArc.centre.x, 11.5);
    // Reading updated the legend over the trials' factors of safety 1.125 and 1.25.
    EXPECT_NEAR(back.legend.breaks[0], 1.025, 1e-12);
    EXPECT_NEAR(back.legend.breaks[12], 1.25, 1e-12);

    ptree again;
    back.ReadWriteXml(again, false);
    EXPECT_EQ(XmlText(again), text);
}

// What documents of other versions, or damaged ones, hold in the Info values.
TEST(CResultData, InfoReadDefaultsAndOlderForms) {
    struct Case {
        const char* name;
        const char* info;
        int status, surfaceOption, center, mostNum;
        std::int64_t time;
    };
    const Case cases[] = {
        {"empty Info", "", CALC_NONE, 0, 1, 1, 0},
        {"surface option stored as a bool: true", "<SurfaceOption>true</SurfaceOption>", CALC_NONE, 1, 1, 1, 0},
        {"surface option stored as a bool: false", "<SurfaceOption>false</SurfaceOption>", CALC_NONE, 0, 1, 1, 0},
        {"surface option 2", "<SurfaceOption>2</SurfaceOption>", CALC_NONE, 2, 1, 1, 0},
        {"surface option unreadable", "<SurfaceOption>many</SurfaceOption>", CALC_NONE, 0, 1, 1, 0},
        {"32-bit time of an older document", "<Time>1700000000</Time>", CALC_NONE, 0, 1, 1, 1700000000},
        {"32-bit time written with its sign", "<Time>-1294967296</Time>", CALC_NONE, 0, 1, 1, -1294967296},
        {"values present", "<Status>1013</Status><Center>0</Center><MostNum>25</MostNum>", CALC_DONE, 0, 0, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData b;
        b.SurfaceOption = 2;
        b.runTime = 99;
        Read(b, ResultXml(c.info));
        EXPECT_EQ(b.Status, c.status);
        EXPECT_EQ(b.SurfaceOption, c.surfaceOption);
        EXPECT_EQ(b.DispCenter, c.center);
        EXPECT_EQ(b.DispMostNum, c.mostNum);
        EXPECT_EQ(b.runTime, c.time);
        EXPECT_EQ(b.DispCenValue, 0);
        EXPECT_EQ(b.CalPurpose, 0);
    }
}

// How far a stopped search got: written last in Info, only for a stopped search, and read back
// exactly; read from a document without it (every complete search, every earlier document) as
// a complete search, also into a block that held a stop. A share no run writes is taken at the
// nearer end of 0 to 100; one that is no number, or given twice, fails the read as any value does.
TEST(CResultData, StoppedSearchInTheInfo) {
    CResultData b;
    FillFinishedRun(b);
    b.stoppedAt = 100.0 * 26507 / 262450;  // no short decimal holds it
    ptree written;
    b.ReadWriteXml(written, false);
    ASSERT_FALSE(written.get_child("Result.Info").empty());
    EXPECT_EQ(written.get_child("Result.Info").back().first, "StoppedAt");
    CResultData back;
    Read(back, XmlText(written));
    EXPECT_EQ(back.stoppedAt, b.stoppedAt);
    ExpectSameResults(back, b);

    struct Case {
        const char* name;
        const char* info;
        std::optional<double> stoppedAt;
    };
    const Case cases[] = {
        {"absent: complete", "", std::nullopt},
        {"a share", "<StoppedAt>10.1</StoppedAt>", 10.1},
        {"at once", "<StoppedAt>0</StoppedAt>", 0.0},
        {"blanks and a plus", "<StoppedAt> +7.5 </StoppedAt>", 7.5},
        {"beyond the whole", "<StoppedAt>250</StoppedAt>", 100.0},
        {"below nothing", "<StoppedAt>-3</StoppedAt>", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData r;
        r.stoppedAt = 55.0;  // a stop before the read leaves nothing behind
        Read(r, ResultXml(std::string("<Status>1013</Status>") + c.info));
        EXPECT_EQ(r.stoppedAt, c.stoppedAt);
    }
    for (const char* info : {"<StoppedAt>abc</StoppedAt>", "<StoppedAt/>", "<StoppedAt>nan</StoppedAt>",
                             "<StoppedAt>1</StoppedAt><StoppedAt>2</StoppedAt>"}) {
        SCOPED_TRACE(info);
        CResultData r;
        EXPECT_ANY_THROW(Read(r, ResultXml(info)));
    }
}

// A critical index read from a document is kept only when it names one of the trials read.
TEST(CResultData, CriticalIndexNamesATrialOrNone) {
    const std::string oneTrial = "<Arc id=\"0\" cx=\"3\" cy=\"4\" r=\"5\" Fs=\"1.5\"/>";
    struct Case {
        const char* name;
        const char* info;
        std::string arcs;
        int critical;
    };
    const Case cases[] = {
        {"MinFs 5 with one trial", "<MinFs>5</MinFs>", oneTrial, -2},
        {"MinFs 1 with one trial", "<MinFs>1</MinFs>", oneTrial, -2},
        {"MinFs 0 with no trial", "<MinFs>0</MinFs>", "", -2},
        {"MinFs 0 with one trial", "<MinFs>0</MinFs>", oneTrial, 0},
        {"polyline result: -1", "<MinFs>-1</MinFs>", oneTrial, -1},
        {"no MinFs", "", oneTrial, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData b;
        Read(b, ResultXml(std::string("<Status>1013</Status>") + c.info, c.arcs));
        EXPECT_EQ(b.GetCritical(), c.critical);
        const CResultData::RunState state = b.GetRunState();
        EXPECT_EQ(state.critical, c.critical);
        EXPECT_EQ(state.criticalArc.r, c.critical >= 0 ? 5.0 : 0.0);
    }
}

// Entries start from a default-constructed record: an absent child node leaves the record's own
// values, a missing attribute of a present node takes its read default (0, but 1.0 for psi, Qv
// and MPhc; -1 for a trial's values). Children of other names are skipped.
TEST(CResultData, ListEntriesReadWithTheirDefaults) {
    CResultData b;
    Read(b, ResultXml("",
                      "<Other/><Arc/><Arc id=\"7\" Fs=\"1.5\"/>",
                      "<Slice id=\"3\"><Base w=\"2\"/><Force/><Load/><Anchor/></Slice>"
                      "<Slice><Seismic Qh=\"1\"/></Slice>",
                      "<Anchor id=\"2\"><Force F=\"5\"/></Anchor><Anchor><Base slice=\"4\"/></Anchor>",
                      "<Line/><Line id=\"1\" gy=\"3\"/>",
                      "<Poly><Point/><Point x=\"1\"/></Poly><Poly key=\"2\"/>"));
    ASSERT_EQ(b.scanArcs.size(), 2u);
    const CScanArcInfo& blank = b.scanArcs[0];
    EXPECT_EQ(blank.id, -1);
    for (double v : {blank.centre.x, blank.centre.y, blank.r, blank.Fs, blank.start.x, blank.start.y,
                     blank.end.x, blank.end.y, blank.force})
        EXPECT_EQ(v, -1.0);
    EXPECT_EQ(blank.order, -1);
    EXPECT_EQ(b.scanArcs[1].id, 7);
    EXPECT_EQ(b.scanArcs[1].Fs, 1.5);

    ASSERT_EQ(b.slices.size(), 2u);
    const CSliceForceInfo& s0 = b.slices[0];  // Base present, Seismic absent
    EXPECT_EQ(s0.id, 3);
    EXPECT_EQ(s0.w, 2.0);
    EXPECT_EQ(s0.c, 0.0);
    EXPECT_EQ(s0.m, 0.0);
    EXPECT_EQ(s0.psi, 1.0);
    EXPECT_EQ(s0.Qv, 0.0);
    EXPECT_EQ(s0.MPhc, 1.0);
    const CSliceForceInfo& s1 = b.slices[1];  // only Seismic present
    EXPECT_EQ(s1.id, 0);
    EXPECT_EQ(s1.c, -1.0);
    EXPECT_EQ(s1.fi, -1.0);
    EXPECT_EQ(s1.m, 1.0);
    EXPECT_EQ(s1.Qv, 1.0);
    EXPECT_EQ(s1.Qh, 1.0);
    EXPECT_EQ(s1.MPhc, 0.0);

    ASSERT_EQ(b.anchorResults.size(), 2u);
    EXPECT_EQ(b.anchorResults[0].id, 2);
    EXPECT_EQ(b.anchorResults[0].F, 5.0);
    EXPECT_EQ(b.anchorResults[0].slice, -1);  // no Base node: the record's own values
    EXPECT_EQ(b.anchorResults[0].PS, 1.0);
    EXPECT_EQ(b.anchorResults[1].slice, 4);
    EXPECT_EQ(b.anchorResults[1].PS, 0.0);

    ASSERT_EQ(b.sliceLines.size(), 2u);
    EXPECT_EQ(b.sliceLines[0].id, 0);
    EXPECT_EQ(b.sliceLines[1].id, 1);
    EXPECT_EQ(b.sliceLines[1].groundPoint.y, 3.0);

    ASSERT_EQ(b.upWaterPolys.size(), 2u);
    EXPECT_TRUE(SamePoints(b.upWaterPolys.find(0)->second, Pts("0 0, 1 0")));
    EXPECT_TRUE(b.upWaterPolys.find(2)->second.empty());
}

// Each of the six list nodes is required; the read fails at the first one missing, keeping what
// it read before. Without the trial list no critical index survives.
TEST(CResultData, MissingListNodeFailsTheRead) {
    const char* lists[] = {"ScanArcList", "SliceList", "AnchorList", "SliceLine", "UpWaterPolyList",
                           "DownWaterPolyList"};
    CResultData full;
    FillFinishedRun(full);
    ptree complete;
    full.ReadWriteXml(complete, false);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(lists[k]);
        ptree tree = complete;
        ASSERT_EQ(tree.get_child("Result").erase(lists[k]), 1u);
        CResultData b;
        EXPECT_THROW(b.ReadWriteXml(tree, true), boost::property_tree::ptree_bad_path);
        EXPECT_EQ(b.Status, CALC_DONE);  // the Info values came first
        EXPECT_EQ(b.scanArcs.size(), k > 0 ? 3u : 0u);
        EXPECT_EQ(b.GetCritical(), k > 0 ? 1 : -2);
        EXPECT_EQ(b.slices.size(), k > 1 ? 2u : 0u);
        EXPECT_EQ(b.upWaterPolys.size(), k > 4 ? 3u : 0u);
    }
}

// ---- legend update, screening, picks ------------------------------------------------------

TEST(CResultData, UpdateLegendRangesOverTheQualifyingTrials) {
    struct Case {
        const char* name;
        int purpose, critical;
        std::vector<CScanArcInfo> arcs;
        double break0, break12;  // the legend's ends afterwards
    };
    // Each case starts from the legend 10 .. 34 descending, so "unchanged" shows.
    const Case cases[] = {
        {"Fs over 0 .. 999, 0.1 margin below", 0, 0,
         {Arc(0, 0, 0, 1, 1.2, 0, 0), Arc(1, 0, 0, 1, 0.95, 0, 0), Arc(2, 0, 0, 1, 2.0, 0, 0),
          Arc(3, 0, 0, 1, 1500.0, 0, 0), Arc(4, 0, 0, 1, -1.0, 0, 0)},
         0.85, 2.0},
        {"Fs none qualifies: 0 to 6", 0, 0, {Arc(0, 0, 0, 1, -1.0, 0, 0), Arc(1, 0, 0, 1, 1000.0, 0, 0)}, 0.0, 6.0},
        {"thrust from 1e-4 up, descending", 1, 1,
         {Arc(0, 0, 0, 1, 0, 0.0005, 0), Arc(1, 0, 0, 1, 0, 20.0, 0), Arc(2, 0, 0, 1, 0, 0.00005, 0),
          Arc(3, 0, 0, 1, 0, -3.0, 0)},
         20.0, 0.0005},
        {"thrust none qualifies: 6 down to 0", 1, 0, {Arc(0, 0, 0, 1, 0, 0.0, 0)}, 6.0, 0.0},
        {"no critical trial: unchanged", 0, -2, {Arc(0, 0, 0, 1, 1.5, 0, 0)}, 34.0, 10.0},
        {"polyline result (-1): unchanged", 0, -1, {Arc(0, 0, 0, 1, 1.5, 0, 0)}, 34.0, 10.0},
        {"other purpose: unchanged", 2, 0, {Arc(0, 0, 0, 1, 1.5, 3, 0)}, 34.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData b;
        b.legend.SetRange(10.0, 34.0, true);
        b.CalPurpose = c.purpose;
        b.scanArcs = c.arcs;
        b.SetCritical(c.critical, c.critical >= 0 ? c.arcs[c.critical] : CScanArcInfo());
        b.UpdateLegend();
        EXPECT_DOUBLE_EQ(b.legend.breaks[0], c.break0);
        EXPECT_DOUBLE_EQ(b.legend.breaks[12], c.break12);
    }
}

TEST(CResultData, IsArcHiddenScreensTheTrials) {
    CResultData b;
    b.scanArcs = {Arc(0, 0, 0, 1, 1.0, 0.0005, 0),  Arc(1, 0, 0, 1, 1.3, 0.001, 1),
                  Arc(2, 0, 0, 1, 0.99, 0.0011, 2), Arc(3, 0, 0, 1, 999.0, 50.0, 3),
                  Arc(4, 0, 0, 1, 999.5, 40.0, 4), Arc(5, 0, 0, 1, -0.5, 30.0, 5)};
    b.DispMinNum = 1.0;
    b.DispMaxNum = 1.3;
    b.DispMostNum = 2;  // the best two: ranking positions 0 and 1
    struct Case {
        int option, purpose;
        std::vector<bool> hidden;  // trials 0 .. 5
    };
    const Case cases[] = {
        {0, 0, {false, false, false, false, true, true}},
        {1, 0, {false, false, true, true, true, true}},    // bounds 1.0 and 1.3 included
        {2, 0, {false, false, true, true, true, true}},    // two shown, not three
        {0, 1, {true, true, false, false, false, false}},  // F 0.001 or less never drawn
        {1, 1, {true, true, false, false, false, false}},  // the Fs bounds do not apply
        {2, 1, {true, true, true, true, true, true}},
        {0, 2, {true, true, true, true, true, true}},      // unknown purpose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option) + " purpose " + std::to_string(c.purpose));
        b.SurfaceOption = c.option;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(b.IsArcHidden(i, c.purpose), c.hidden[i]) << "trial " << i;
    }
    b.SurfaceOption = 0;
    EXPECT_TRUE(b.IsArcHidden(-1, 0));
    EXPECT_TRUE(b.IsArcHidden(6, 0));
}

TEST(CResultData, PickedCirclesKeepOnePickPerRun) {
    CResultData b;
    b.scanArcs = {Arc(0, 10, 20, 4, 1.2345, 7.8765, 0), Arc(1, 30, 40, 8, 2.0, 0.5, 1)};
    EXPECT_TRUE(b.PickCircle(1));
    EXPECT_TRUE(b.PickCircle(1));  // the same trial again: one record
    EXPECT_TRUE(b.PickCircle(0));
    EXPECT_TRUE(b.PickCircle(1));
    EXPECT_FALSE(b.PickCircle(2));
    EXPECT_FALSE(b.PickCircle(-1));
    ASSERT_EQ(b.pickedCircles.size(), 3u);
    EXPECT_EQ(b.pickedCircles[0].index, 1);
    EXPECT_EQ(b.pickedCircles[2].index, 1);

    const COnePointResulte& p = b.pickedCircles[1];
    EXPECT_EQ(p.index, 0);
    const double box[] = {p.cx, p.cy, p.left, p.top, p.right, p.bottom, p.sx, p.sy, p.ex, p.ey};
    const double want[] = {10, 20, 6, 24, 14, 16, 7, 18, 12, 17};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(box[k], want[k]) << k;
    EXPECT_EQ(p.value, L"1.234");  // Fs of a factor-of-safety run
    b.CalPurpose = 1;
    b.PickCircle(0);
    EXPECT_EQ(b.pickedCircles.back().value, L"7.877");  // F of a thrust run
}

// ---- running state ------------------------------------------------------------------------

// The drawing of a running calculation takes the trial from the published copy, so a worker that
// has already emptied the trial list cannot make it read past the list.
TEST(CResultData, RunningStateIsDrawnFromThePublishedCopy) {
    CResultData b;
    b.Status = CALC_RUNNING;
    const CScanArcInfo best = Arc(3, 10, 10, 5, 1.1, 0, 0);  // entry (6.25, 7.5), exit (12.5, 6.25)
    b.scanArcs = {best};
    b.SetRunState(3, best, L">>计算中，稳定系数Fs=1.100（4/9）");
    b.scanArcs.clear();

    CConvert conv;  // 1 metre a pixel, origin at the bottom-left of a 500-pixel-high view
    RecordingGraphics g;
    b.Draw(g, conv, DISP_CALC);
    const std::vector<GraphicsCall>& calls = g.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "DrawString");
    EXPECT_EQ(calls[0].text, L">>计算中，稳定系数Fs=1.100（4/9）");
    EXPECT_EQ(calls[0].points[0], (PointF{0.0f, 3.0f}));
    EXPECT_EQ(calls[0].font, Font(L"Arial", 12.0f));
    EXPECT_EQ(calls[0].brush, Brush(0xFF000000));

    // Screen angles clockwise from +x, y down: the entry lies 3.75 left and 2.5 below the centre,
    // the exit 2.5 right and 3.75 below.
    const double toDeg = 180.0 / 3.14159265358979;
    const double entryAngle = std::atan2(2.5, -3.75) * toDeg;
    const double exitAngle = std::atan2(3.75, 2.5) * toDeg;
    EXPECT_EQ(calls[1].op, "DrawArc");
    EXPECT_EQ(calls[1].pen, Pen(0xFFFF0000));
    EXPECT_EQ(calls[1].rect, (RectF{5.0f, 485.0f, 10.0f, 10.0f}));
    EXPECT_NEAR(calls[1].startAngle, entryAngle, 1e-3);  // float angles; π of 10 digits
    EXPECT_NEAR(calls[1].sweepAngle, exitAngle - entryAngle, 1e-3);
    EXPECT_EQ(calls[2].op, "DrawLine");
    EXPECT_EQ(calls[2].points, (std::vector<PointF>{{10.0f, 490.0f}, {6.25f, 492.5f}}));
    EXPECT_EQ(calls[3].points, (std::vector<PointF>{{10.0f, 490.0f}, {12.5f, 493.75f}}));

    // Without a critical trial only the text; a worker's reset shows its idle text.
    b.Reset();
    g.ClearCalls();
    b.Draw(g, conv, DISP_CALC);
    ASSERT_EQ(g.Calls().size(), 1u);
    EXPECT_EQ(g.Calls()[0].text, L"计算结果");
}

TEST(CResultData, RunStateSettersPublishTogether) {
    CResultData b;
    const CScanArcInfo t = Arc(2, 1, 2, 3, 1.5, 0, 0);
    b.SetRunState(2, t, L"a");
    CResultData::RunState s = b.GetRunState();
    EXPECT_EQ(s.critical, 2);
    EXPECT_EQ(s.criticalArc.id, 2);
    EXPECT_EQ(s.statusText, L"a");
    EXPECT_EQ(s.status, CALC_NONE);

    b.SetStatusText(L"b");  // the critical trial stays
    b.Status = CALC_RUNNING;
    s = b.GetRunState();
    EXPECT_EQ(s.critical, 2);
    EXPECT_EQ(s.criticalArc.r, 3.0);
    EXPECT_EQ(s.statusText, L"b");
    EXPECT_EQ(s.status, CALC_RUNNING);

    b.SetCritical(-1, t);  // a negative index carries no trial
    s = b.GetRunState();
    EXPECT_EQ(s.critical, -1);
    EXPECT_EQ(s.criticalArc.r, 0.0);
    EXPECT_EQ(s.statusText, L"b");
}

}  // namespace
