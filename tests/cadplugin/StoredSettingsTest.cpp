// What the plug-in keeps in the settings store: the count limits of its key, and the host's
// demand-load entry that the settings page switches on and off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cadplugin/AutoLoad.h"
#include "cadplugin/CDocData.h"
#include "cadplugin/CMemoryHost.h"
#include "cadplugin/StoredLimits.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

namespace harvil {
namespace {

std::string FileText(const SettingsStore& store) {
    std::ifstream in(store.FilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t Dword(const SettingsStore& store, const wchar_t* name) {
    const SettingsValue v = store.Query(kHarvilKeyPath, name);
    EXPECT_EQ(v.type, SettingsType::Dword) << name;
    return v.dword;
}

// A fresh store: the first read creates the key from a new record's limits.
TEST(StoredLimits, AFreshStoreTakesANewRecordsLimits) {
    const TempFolder folder{"korvane-limits"};
    SettingsStore store(folder.Path());
    CDocData doc;
    ReadLimits(doc, store);
    SettingsStore restarted(folder.Path());
    EXPECT_EQ(Dword(restarted, L"SoilNum"), 5u);
    EXPECT_EQ(Dword(restarted, L"PntLoadNum"), 10u);
    EXPECT_EQ(Dword(restarted, L"DistLoadNum"), 10u);
    EXPECT_EQ(Dword(restarted, L"AnthorNum"), 10u);
    EXPECT_EQ(doc.soilNum, 5);
    EXPECT_EQ(doc.anchorNum, 10);
}

// Stored values as another program or a person left them: a DWORD is taken as a signed number
// without a range check, anything else is replaced by the record's value.
TEST(StoredLimits, ValuesOfTheWrongTypeAreReplacedFromTheRecord) {
    const TempFolder folder{"korvane-limits"};
    {
        std::filesystem::create_directories(folder.Path());
        std::ofstream(folder / SettingsStore::kFileName, std::ios::binary)
            << "[Software\\Veltrasoft\\Korvane\\Harvil]\n"
               "SoilNum=sz:8\n"             // a string "8"
               "PntLoadNum=dword:1000\n"    // beyond what the page offers
               "DistLoadNum=dword:4294967295\n"
               "AnthorNum=dword:many\n";    // no number: a value of another type
    }
    SettingsStore store(folder.Path());
    CDocData doc;
    ReadLimits(doc, store);
    EXPECT_EQ(doc.soilNum, 5);
    EXPECT_EQ(doc.pntLoadNum, 1000);
    EXPECT_EQ(doc.distLoadNum, -1);
    EXPECT_EQ(doc.anchorNum, 10);
    SettingsStore restarted(folder.Path());
    EXPECT_EQ(Dword(restarted, L"SoilNum"), 5u);
    EXPECT_EQ(Dword(restarted, L"PntLoadNum"), 1000u);
    EXPECT_EQ(Dword(restarted, L"AnthorNum"), 10u);
}

TEST(StoredLimits, WrittenLimitsReachEveryDrawingAtItsNextRead) {
    const TempFolder folder{"korvane-limits"};
    SettingsStore store(folder.Path());
    CDocData first, second;
    first.soilNum = 12;
    first.pntLoadNum = 1;
    first.distLoadNum = 500;
    first.anchorNum = 3;
    WriteLimits(first, store);
    ReadLimits(second, store);
    EXPECT_EQ(second.soilNum, 12);
    EXPECT_EQ(second.pntLoadNum, 1);
    EXPECT_EQ(second.distLoadNum, 500);
    EXPECT_EQ(second.anchorNum, 3);
}

// A store that can be neither read nor written leaves the record as it is.
TEST(StoredLimits, AKeyThatCannotBeMadeChangesNothing) {
    const TempFolder folder{"korvane-limits"};
    std::ofstream(folder / "file") << "x";
    SettingsStore store(folder / "file" / "below");
    CDocData doc;
    doc.soilNum = 7;
    ReadLimits(doc, store);
    EXPECT_EQ(doc.soilNum, 7);
    EXPECT_EQ(doc.pntLoadNum, 10);
}

// The demand-load entry: on writes both values under the host's own key, off removes the key with
// everything below it and leaves other applications' entries; off again, or off before any on,
// changes nothing.
TEST(AutoLoad, OnOffAndOffAgain) {
    const TempFolder folder{"korvane-autoload"};
    SettingsStore store(folder.Path());
    CMemoryHost host;
    const std::wstring root = L"Software\\Cad\\R18.0\\CAD-8001:804";
    host.SetUserProductRootKey(root);
    const std::wstring entry = root + L"\\Applications\\Korvane";
    ASSERT_TRUE(store.SetDword(root + L"\\Applications\\Other", L"LOADCTRLS", 14));
    const std::string untouched = FileText(store);

    CancelAutoLoad(host, store);  // off before on
    EXPECT_EQ(FileText(store), untouched);

    ASSERT_TRUE(store.SetString(entry, L"LOADER", L"/old/place/libHarvilmod.so"));
    ASSERT_TRUE(EnableAutoLoad(host, store));
    const SettingsValue ctrl = store.Query(entry, L"LOADCTRLS");
    EXPECT_EQ(ctrl.type, SettingsType::Dword);
    EXPECT_EQ(ctrl.dword, 2u);
    const SettingsValue loader = store.Query(entry, L"LOADER");
    EXPECT_EQ(loader.type, SettingsType::String);
    // The module holding the plug-in's code: here the test program itself.
    EXPECT_EQ(loader.text, std::filesystem::read_symlink("/proc/self/exe").wstring());

    ASSERT_TRUE(store.SetString(entry + L"\\Commands", L"kvn", L"kvn"));
    CancelAutoLoad(host, store);
    SettingsStore restarted(folder.Path());
    EXPECT_FALSE(restarted.KeyExists(entry));
    EXPECT_EQ(restarted.Query(root + L"\\Applications\\Other", L"LOADCTRLS").dword, 14u);
    const std::string off = FileText(store);
    CancelAutoLoad(host, store);
    EXPECT_EQ(FileText(store), off);
    EXPECT_TRUE(host.Calls().empty());  // nothing is reported
}

// Without the host's Applications key there is nothing to remove, and nothing is written.
TEST(AutoLoad, OffWithoutAnyApplicationsKeyWritesNothing) {
    const TempFolder folder{"korvane-autoload"};
    SettingsStore store(folder.Path());
    CMemoryHost host;
    CancelAutoLoad(host, store);
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
}

}  // namespace
}  // namespace harvil
