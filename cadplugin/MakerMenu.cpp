/*
 * Adds the plug-in's items to the host's maker menu and builds the product-page item's macro.
 * AddMakerMenuItem works through the host's menu objects, each held in a unique_ptr.
 * ProductPageUrl takes the stored address only when IsMacroSafeAddress accepts it, and
 * ProductPageMacro wraps it into the browser command.
 */
#include "cadplugin/MakerMenu.h"

#include <cwchar>
#include <memory>
#include <string_view>

#include "cadplugin/IHost.h"
#include "platform/SettingsStore.h"

namespace harvil {

bool AddMakerMenuItem(IHost& host, const std::wstring& label, const std::wstring& macro) {
    std::unique_ptr<IHostMenus> menus = host.Menus();
    if (!menus) return false;
    // The bar count is read before any menu is added, so a new menu goes into the slot after the
    // last menu already there.
    int barCount = 0;
    if (!menus->MenuBarCount(barCount)) return false;
    if (std::unique_ptr<IHostPopupMenu> menu = menus->FindMenu(kMakerMenuTitle)) {
        int n = 0;
        // With n items, the separator goes at index n and the item at n + 1: a menu of two items
        // gets the separator at 2 and the item at 3.
        return menu->Count(n) && menu->AddSeparator(n) && menu->AddMenuItem(n + 1, label, macro);
    }
    std::unique_ptr<IHostPopupMenu> menu = menus->AddMenu(kMakerMenuTitle);
    if (!menu || !menu->AddMenuItem(0, label, macro)) return false;
    bool onBar = false;
    if (!menu->OnMenuBar(onBar)) return false;
    return onBar || menu->InsertInMenuBar(barCount);
}

bool IsMacroSafeAddress(const std::wstring& address) {
    std::wstring rest;
    for (const wchar_t* scheme : {L"https://", L"http://"})
        if (address.starts_with(scheme)) rest = address.substr(std::wcslen(scheme));
    if (rest.empty() || rest.front() == L'/') return false;  // no scheme, or no host
    for (wchar_t ch : rest) {
        const bool alnum = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9');
        // The characters of an address (RFC 3986) less the macro language's own.
        if (!alnum && std::wstring_view(L"-._~:/?#[]@!&'()*+,=%").find(ch) == std::wstring_view::npos) return false;
    }
    return true;
}

std::wstring ProductPageUrl(SettingsStore& store) {
    SettingsKey key;
    if (!key.Open(kHarvilKeyPath, store) && !key.Create(kHarvilKeyPath, store)) return kDefaultProductPageUrl;
    const SettingsValue v = key.Query(kProductPageUrlValue);
    if (v.type != SettingsType::String) {
        key.SetString(kProductPageUrlValue, kDefaultProductPageUrl);
        return kDefaultProductPageUrl;
    }
    return IsMacroSafeAddress(v.text) ? v.text : std::wstring(kDefaultProductPageUrl);
}

// The address goes in unquoted, which is why ProductPageUrl passes only macro-safe addresses.
std::wstring ProductPageMacro(const std::wstring& address) { return L"_browser " + address + L" "; }

}  // namespace harvil
