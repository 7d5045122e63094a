// The stored defaults of new sections: what the writers store, where the next section and a
// reset results block find it, and what the dialogs' built-in values are.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "model/CMySlide.h"
#include "model/CSetting.h"
#include "model/StoredDefaults.h"
#include "platform/Text.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/model/ModelTestSupport.h"

namespace sd = StoredDefaults;
using sd::StoredKind;

namespace {

using FieldValue = std::variant<int, double, std::wstring>;  // a field as its own type

SettingsValue Dw(std::uint32_t v) { return {SettingsType::Dword, L"", v}; }
SettingsValue Tx(const std::wstring& v) { return {SettingsType::String, v, 0}; }

// One stored default: where a section holds it, a new section's own default (kept when nothing
// usable is stored), and what WriteAll below stores and the next section reads back.
struct Row {
    sd::StoredName entry;
    bool byReset;  // held by the results block, read again by each Reset
    FieldValue fresh;
    FieldValue written;
    SettingsValue stored;
    FieldValue (*field)(const CMySlide&);
};

// Every stored default, in the order of StoredDefaults::kAll. The "fresh" column is a new
// section's own defaults; the "written" column differs from it in every row, so that a value
// landing in the wrong field, or not at all, shows.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {sd::PrjName, false, L"某工程A剖面", L"北坡 K3+200 剖面", Tx(L"北坡 K3+200 剖面"),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.Name; }},
        {sd::CalPurpose, false, 0, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.Purpose; }},
        {sd::AnalysisMethod, false, 0, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.AnalysisMethod; }},
        {sd::GetSurface, false, 0, 2, Dw(2),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.GetSurface; }},
        {sd::SurfaceType, false, 0, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.SurfaceType; }},
        {sd::CCalMethod, false, 2, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.CMethod; }},
        {sd::CCalMethodCheck, false, 106, 32, Dw(0x20),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.CMethodCheck; }},
        {sd::NCalMethod, false, 8, 4, Dw(4),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.NMethod; }},
        {sd::NCalMethodCheck, false, 104, 72, Dw(0x48),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.NMethodCheck; }},
        {sd::ForceFs, false, 1.3, 1.25, Tx(L"1.250"),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.Fst; }},
        {sd::SliceNum, false, 30, 45, Dw(45),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.SliceNum; }},
        {sd::SetZero, false, 1, 0, Dw(0),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.SetZero ? 1 : 0; }},
        {sd::SetParallel, false, 1, 0, Dw(0),
         [](const CMySlide& s) -> FieldValue { return s.m_setting.SetParallel ? 1 : 0; }},
        {sd::XNum, false, 10, 24, Dw(24),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.numX; }},
        {sd::YNum, false, 10, 16, Dw(16),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.numY; }},
        // Written as 0.4567: the text keeps three decimals, so 0.457 comes back.
        {sd::RadiusStep, false, 1.0, 0.457, Tx(L"0.457"),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.RadiusStep; }},
        {sd::CircleOutLeftStep, false, 1.0, 2.5, Tx(L"2.500"),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.CircleOutLeftStep; }},
        {sd::CircleOutRightStep, false, 1.0, 0.75, Tx(L"0.750"),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.CircleOutRightStep; }},
        {sd::CircleOutRadiusStep, false, 1.0, 1.125, Tx(L"1.125"),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.CircleOutRadiusStep; }},
        {sd::AutoCircleStep, false, 1.0, 3.0, Tx(L"3.000"),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.AutoCircleStep; }},
        {sd::AutoCircleRadiusStep, false, 1.0, 0.2, Tx(L"0.200"),
         [](const CMySlide& s) -> FieldValue { return s.m_surface.AutoCircleRadiusStep; }},
        {sd::DispMinNum, true, 1.0, 0.95, Tx(L"0.950"),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispMinNum; }},
        {sd::DispMaxNum, true, 1.3, 1.45, Tx(L"1.450"),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispMaxNum; }},
        {sd::DispMostNum, true, 10, 25, Dw(25),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispMostNum; }},
        {sd::DispCenter, true, 1, 0, Dw(0),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispCenter; }},
        {sd::DispCenValue, true, 0, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispCenValue; }},
        {sd::DispArc, true, 0, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispArc; }},
        {sd::DispCenterLine, true, 0, 1, Dw(1),
         [](const CMySlide& s) -> FieldValue { return s.m_result.DispCenterLine; }},
        {sd::DrawFrame, false, 1, 0, Dw(0),
         [](const CMySlide& s) -> FieldValue { return s.m_ground.drawFrame ? 1 : 0; }},
    };
    return rows;
}

// The dialogs' values behind the "written" column.
CSetting WrittenSetting() {
    CSetting s;
    s.Name = L"北坡 K3+200 剖面";
    s.Purpose = PURPOSE_THRUST;
    s.AnalysisMethod = STRESS_EFFECTIVE;
    s.GetSurface = SEARCH_ENTRY_EXIT;
    s.SurfaceType = SURFACE_POLYLINE;
    s.CMethod = 1;
    s.CMethodCheck = 0x20;
    s.NMethod = 4;
    s.NMethodCheck = 0x48;
    s.Fst = 1.25;
    s.SliceNum = 45;
    s.SetZero = false;
    s.SetParallel = false;
    s.Direction = SLIDE_RIGHT;  // never stored
    return s;
}

CCircleSearchInput WrittenSearch() {
    CCircleSearchInput v;
    v.numX = 24;
    v.numY = 16;
    v.RadiusStep = 0.4567;
    v.CircleOutLeftStep = 2.5;
    v.CircleOutRightStep = 0.75;
    v.CircleOutRadiusStep = 1.125;
    v.AutoCircleStep = 3.0;
    v.AutoCircleRadiusStep = 0.2;
    return v;
}

sd::DisplayDefaults WrittenDisplay() {
    sd::DisplayDefaults v;
    v.DispMinNum = 0.95;
    v.DispMaxNum = 1.45;
    v.DispMostNum = 25;
    v.DispCenter = 0;
    v.DispCenValue = 1;
    v.DispArc = 1;
    v.DispCenterLine = 1;
    return v;
}

// Every writer once, each search mode with values; true when all of them stored everything.
bool WriteAll() {
    bool ok = sd::WriteSettingDefaults(WrittenSetting());
    for (int mode : {1, 2, 3}) ok &= sd::WriteSearchDefaults(mode, WrittenSearch());
    ok &= sd::WriteDisplayDefaults(WrittenDisplay());
    ok &= sd::WriteDrawFrame(false);
    return ok;
}

SettingsType TypeOf(StoredKind k) {
    return k == StoredKind::Dword ? SettingsType::Dword : SettingsType::String;
}

void ExpectStored(const SettingsValue& got, const SettingsValue& want) {
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.dword, want.dword);
}

std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// The rows above are the one table, complete and in its order, and each name's kind is the
// kind its writer stores.
TEST(StoredDefaults, TheTableCoversEveryStoredDefault) {
    std::vector<std::wstring> table, rows;
    for (const sd::StoredName& n : sd::kAll) table.push_back(n.name);
    for (const Row& r : Rows()) rows.push_back(r.entry.name);
    EXPECT_EQ(rows, table);
    for (const Row& r : Rows()) {
        SCOPED_TRACE(Utf8FromWide(r.entry.name));
        EXPECT_EQ(r.stored.type, TypeOf(r.entry.kind));
    }
}

// Written once: stored with its name's kind and text form, found in the right field of the next
// section, of a results block at its next Reset, and after a restart; a section already open
// keeps its values.
TEST(StoredDefaults, WrittenDefaultsReachTheNextSectionOnly) {
    const ScopedSettingsFolder folder;
    CMySlide open;  // on screen before the user stores defaults
    ASSERT_TRUE(WriteAll());

    const CMySlide next;
    SettingsStore::Instance().Reload();  // a restart: only the file remains
    const CMySlide restarted;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(Utf8FromWide(r.entry.name));
        ExpectStored(Stored(r.entry.name), r.stored);
        EXPECT_EQ(r.field(open), r.fresh);
        EXPECT_EQ(r.field(next), r.written);
        EXPECT_EQ(r.field(restarted), r.written);
    }
    EXPECT_EQ(next.m_setting.Fst, 1.25);  // "1.250" read back exactly

    // The open section's results block takes the display values at its next reset, and nothing
    // else of that section changes.
    open.m_result.Reset();
    for (const Row& r : Rows()) {
        SCOPED_TRACE(Utf8FromWide(r.entry.name));
        EXPECT_EQ(r.field(open), r.byReset ? r.written : r.fresh);
    }

    // The axis switch turned on again.
    ASSERT_TRUE(sd::WriteDrawFrame(true));
    ExpectStored(Stored(sd::DrawFrame.name), Dw(1));
    EXPECT_TRUE(CMySlide().m_ground.drawFrame);
}

// A value of the other kind (a text where a DWORD belongs, a DWORD where a text belongs) is
// replaced by the reader's own default, stored with the right kind.
TEST(StoredDefaults, WrongKindsGiveANewSectionsOwnDefaults) {
    const ScopedSettingsFolder folder;
    for (const Row& r : Rows()) {
        if (r.entry.kind == StoredKind::Dword)
            StoreText(r.entry.name, L"7");
        else
            StoreDword(r.entry.name, 7);
    }
    const CMySlide s;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(Utf8FromWide(r.entry.name));
        EXPECT_EQ(r.field(s), r.fresh);
        EXPECT_EQ(Stored(r.entry.name).type, TypeOf(r.entry.kind));
    }
}

// A store folder that cannot be made (its parent is a file; the tests may run as root, so
// permissions would not stop a write): every writer reports the failure, and a new section
// works with its own defaults.
TEST(StoredDefaults, AStoreThatCannotBeWrittenFailsEveryWriter) {
    const ScopedSettingsFolder folder;
    { std::ofstream(folder.Path() / "file") << "x"; }
    SettingsStore::Instance().SetFolder(folder.Path() / "file" / "sub");

    EXPECT_FALSE(sd::WriteSettingDefaults(WrittenSetting()));
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(sd::WriteSearchDefaults(mode, WrittenSearch()));
    }
    EXPECT_FALSE(sd::WriteDisplayDefaults(WrittenDisplay()));
    EXPECT_FALSE(sd::WriteDrawFrame(false));

    const CMySlide s;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(Utf8FromWide(r.entry.name));
        EXPECT_EQ(r.field(s), r.fresh);
        EXPECT_EQ(Stored(r.entry.name).type, SettingsType::None);
    }
}

// The key opens but the values do not fit: a writer reports the failure of its values, not
// the success of opening the key, and a value that does fit is still stored.
TEST(StoredDefaults, AValueThatCannotBeStoredFailsItsWriter) {
    const ScopedSettingsFolder folder;
    ASSERT_TRUE(sd::WriteDrawFrame(true));  // the key and one value
    {
        // The file may keep its size, so only a value that replaces one of the same length fits.
        ScopedFileSizeLimit limit(std::filesystem::file_size(SettingsStore::Instance().FilePath()));
        ASSERT_TRUE(limit.Set());
        EXPECT_FALSE(sd::WriteSettingDefaults(WrittenSetting()));
        EXPECT_FALSE(sd::WriteSearchDefaults(1, WrittenSearch()));
        EXPECT_FALSE(sd::WriteDisplayDefaults(WrittenDisplay()));
        EXPECT_TRUE(sd::WriteSearchDefaults(0, WrittenSearch()));  // nothing to store
        EXPECT_TRUE(sd::WriteDrawFrame(false));                    // "dword:1" becomes "dword:0"
    }
    SettingsStore::Instance().Reload();
    for (const Row& r : Rows()) {
        SCOPED_TRACE(Utf8FromWide(r.entry.name));
        ExpectStored(Stored(r.entry.name), std::wstring(r.entry.name) == sd::DrawFrame.name ? Dw(0) : SettingsValue{});
    }
}

// The search dialog stores only its current mode's values; a given circle (mode 0), and a mode
// that does not exist, store nothing.
TEST(StoredDefaults, SearchWriterStoresTheCurrentModeOnly) {
    const ScopedSettingsFolder folder;
    struct Case {
        int mode;
        std::vector<std::wstring> stored;
    };
    const Case cases[] = {
        {0, {}},
        {1, {L"XNum", L"YNum", L"RadiusStep"}},
        {2, {L"CircleOutLeftStep", L"CircleOutRightStep", L"CircleOutRadiusStep"}},
        {3, {L"AutoCircleStep", L"AutoCircleRadiusStep"}},
        {4, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SettingsStore::Instance().SetFolder(folder.Path() / std::to_string(c.mode));
        ASSERT_TRUE(sd::WriteSearchDefaults(c.mode, WrittenSearch()));
        std::vector<std::wstring> found;
        for (const sd::StoredName& n : sd::kAll)
            if (Stored(n.name).type != SettingsType::None) found.push_back(n.name);
        EXPECT_EQ(found, c.stored);
    }
}

// "默认值" then "设为默认" in the display filter: 1.0 and 1.3 as three-decimal texts, the count and
// switches as DWORDs, and the same bytes whatever the process locale (Qt may set the user's).
TEST(StoredDefaults, DisplayBuiltInsStoredAlikeInAnyLocale) {
    const ScopedSettingsFolder folder;
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::vector<std::string> files;
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "scripts/setup generates this locale";
        SettingsStore::Instance().SetFolder(folder.Path() / locale);
        sd::DisplayDefaults v = WrittenDisplay();
        sd::ApplyBuiltInDisplay(v);
        ASSERT_TRUE(sd::WriteDisplayDefaults(v));
        ExpectStored(Stored(L"DispMinNum"), Tx(L"1.000"));
        ExpectStored(Stored(L"DispMaxNum"), Tx(L"1.300"));
        ExpectStored(Stored(L"DispMostNum"), Dw(10));
        ExpectStored(Stored(L"DispCenter"), Dw(1));
        ExpectStored(Stored(L"DispCenValue"), Dw(0));
        ExpectStored(Stored(L"DispArc"), Dw(0));
        ExpectStored(Stored(L"DispCenterLine"), Dw(0));
        files.push_back(FileBytes(SettingsStore::Instance().FilePath()));
    }
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
}

// The "默认值" values of the three dialogs. They are not a new section's own defaults (10 slices
// against 30, check masks 8 and 4 against 106 and 104, another name).
TEST(StoredDefaults, BuiltInValuesOfTheDialogs) {
    CSetting s = WrittenSetting();
    s.Method = 4;
    s.MethodCheck = 0x20;
    sd::ApplyBuiltInSettings(s);
    EXPECT_EQ(s.Name, L"工程名称");
    EXPECT_EQ(s.Purpose, 0);
    EXPECT_EQ(s.Fst, 1.3);
    EXPECT_EQ(s.SurfaceType, 0);
    EXPECT_EQ(s.AnalysisMethod, 0);
    EXPECT_EQ(s.SliceNum, 10);
    EXPECT_EQ(s.CMethod, 2);
    EXPECT_EQ(s.CMethodCheck, 8);
    EXPECT_EQ(s.NMethod, 8);
    EXPECT_EQ(s.NMethodCheck, 4);
    EXPECT_EQ(s.GetSurface, 0);
    EXPECT_EQ(s.Direction, 0);
    EXPECT_TRUE(s.SetZero);
    EXPECT_TRUE(s.SetParallel);
    EXPECT_EQ(s.Method, 4);           // chosen when the dialog is confirmed
    EXPECT_EQ(s.MethodCheck, 0x20);

    // The search dialog resets the current mode's values only.
    struct Case {
        int mode;
        bool grid, entryExit, automatic;
    };
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                          {3, false, false, true},  {4, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const CCircleSearchInput before = WrittenSearch();
        CCircleSearchInput v = before;
        sd::ApplyBuiltInSearch(c.mode, v);
        EXPECT_EQ(v.numX, c.grid ? 10 : before.numX);
        EXPECT_EQ(v.numY, c.grid ? 10 : before.numY);
        EXPECT_EQ(v.RadiusStep, c.grid ? 1.0 : before.RadiusStep);
        EXPECT_EQ(v.CircleOutLeftStep, c.entryExit ? 1.0 : before.CircleOutLeftStep);
        EXPECT_EQ(v.CircleOutRightStep, c.entryExit ? 1.0 : before.CircleOutRightStep);
        EXPECT_EQ(v.CircleOutRadiusStep, c.entryExit ? 1.0 : before.CircleOutRadiusStep);
        EXPECT_EQ(v.AutoCircleStep, c.automatic ? 1.0 : before.AutoCircleStep);
        EXPECT_EQ(v.AutoCircleRadiusStep, c.automatic ? 1.0 : before.AutoCircleRadiusStep);
    }
}
