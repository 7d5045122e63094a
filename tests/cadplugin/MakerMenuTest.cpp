// The maker's menu in the host's menus, and the product page's address as a macro may take it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadplugin/CMemoryHost.h"
#include "cadplugin/MakerMenu.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

namespace harvil {
namespace {

using Item = CMemoryHost::MenuItem;

void AddBoth(CMemoryHost& host) {
    EXPECT_TRUE(AddMakerMenuItem(host, kKorvaneItemLabel, kKorvaneItemMacro));
    EXPECT_TRUE(AddMakerMenuItem(host, kProductPageItemLabel, L"_browser x "));
}

TEST(MakerMenu, CreatedAtTheEndOfTheBarThenAppended) {
    CMemoryHost host;
    host.AddPullDownMenu(L"文件");
    host.AddPullDownMenu(L"编辑");
    AddBoth(host);
    EXPECT_EQ(host.MenuBar(), (std::vector<std::wstring>{L"文件", L"编辑", L"维川软件"}));
    const auto* menu = host.FindPullDownMenu(L"维川软件");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items, (std::vector<Item>{{L"&Korvane", L"kvn\n"}, {{}, {}, true}, {L"边坡主页", L"_browser x "}}));
    EXPECT_EQ(host.LiveAutomationObjects(), 0);
}

TEST(MakerMenu, AnExistingMenuOffTheBarStaysOff) {
    CMemoryHost host;
    host.AddPullDownMenu(L"文件");
    host.AddPullDownMenu(L"维川软件", false);
    AddBoth(host);
    EXPECT_EQ(host.MenuBar(), std::vector<std::wstring>{L"文件"});
    EXPECT_EQ(host.FindPullDownMenu(L"维川软件")->items.size(), 4u);  // separator, item, twice
}

TEST(MakerMenu, FailingMenusAreReportedAndReleased) {
    CMemoryHost host;
    host.FailMenus(true);
    EXPECT_FALSE(AddMakerMenuItem(host, kKorvaneItemLabel, kKorvaneItemMacro));
    EXPECT_EQ(host.LiveAutomationObjects(), 0);
    EXPECT_EQ(host.FindPullDownMenu(L"维川软件"), nullptr);
}

TEST(MakerMenu, MacroSafeAddresses) {
    struct Case {
        const wchar_t* address;
        bool safe;
    };
    const Case cases[] = {
        {L"https://www.veltrasoft.example/korvane/", true},
        {L"http://example.org/a?b=1&c=%20#top", true},
        {L"https://example.org/a b", false},         // a space enters what follows as a command
        {L"https://example.org/a;_erase", false},    // so does ";"
        {L"https://example.org/\\", false},           // waits for the user's input
        {L"https://example.org/^C", false},           // a control key
        {L"https://example.org/$(getvar,x)", false},  // an expression
        {L"https://example.org/\x0A", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsMacroSafeAddress(c.address), c.safe) << std::wstring(c.address).size();
}

TEST(MakerMenu, StoredAddressReadOrCreated) {
    TempFolder folder;
    SettingsStore store(folder.Path());
    // Missing: the default, written for the user to change.
    EXPECT_EQ(ProductPageUrl(store), kDefaultProductPageUrl);
    EXPECT_EQ(store.Query(kHarvilKeyPath, kProductPageUrlValue).text, kDefaultProductPageUrl);
    // A safe address of the user's.
    store.SetString(kHarvilKeyPath, kProductPageUrlValue, L"https://intranet.example/slope");
    EXPECT_EQ(ProductPageUrl(store), L"https://intranet.example/slope");
    // One the macro cannot take: the default goes into the macro, the stored text stays.
    store.SetString(kHarvilKeyPath, kProductPageUrlValue, L"https://x.example/ _quit");
    EXPECT_EQ(ProductPageUrl(store), kDefaultProductPageUrl);
    EXPECT_EQ(store.Query(kHarvilKeyPath, kProductPageUrlValue).text, L"https://x.example/ _quit");
    // A DWORD in its place is replaced.
    store.SetDword(kHarvilKeyPath, kProductPageUrlValue, 7);
    EXPECT_EQ(ProductPageUrl(store), kDefaultProductPageUrl);
    EXPECT_EQ(store.Query(kHarvilKeyPath, kProductPageUrlValue).type, SettingsType::String);
    EXPECT_EQ(ProductPageMacro(L"https://a.example/"), L"_browser https://a.example/ ");
}

}  // namespace
}  // namespace harvil
