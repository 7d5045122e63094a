// The maker's pull-down menu "维川软件" in the CAD host, where the plug-in puts "&Korvane" (its
// palette) and "边坡主页" (the product page in the host's browser). Items are added at every load
// and never removed, as a host keeps a menu's items until it restarts.
#pragma once

#include <string>

class SettingsStore;

namespace harvil {

class IHost;

inline constexpr const wchar_t* kMakerMenuTitle = L"维川软件";
inline constexpr const wchar_t* kKorvaneItemLabel = L"&Korvane";
inline constexpr const wchar_t* kKorvaneItemMacro = L"kvn\n";
inline constexpr const wchar_t* kProductPageItemLabel = L"边坡主页";

// The product page's address, a string under the plug-in's key (kHarvilKeyPath).
inline constexpr const wchar_t* kProductPageUrlValue = L"ProductPageUrl";
inline constexpr const wchar_t* kDefaultProductPageUrl = L"https://www.veltrasoft.example/korvane/";

// Adds an item at the end of the maker's menu, after a separator; a host without the menu gets it
// created with the item alone, at the end of the menu bar (a menu that exists off the bar stays
// off it). False when the host's menus fail at some step; what was added before stays. Every
// automation object is released on every way out.
bool AddMakerMenuItem(IHost& host, const std::wstring& label, const std::wstring& macro);

// Whether an address can go into a menu macro as one input: http or https with a host, and
// nothing the host's macro language would act on (a space or ";" enters, "\" waits for input,
// "^" types a control key, "$" starts an expression) nor a control character.
bool IsMacroSafeAddress(const std::wstring& address);

// The stored address, written with the default when missing or not a string. A stored address
// that is not macro-safe gives the default (the stored value is kept as the user wrote it).
std::wstring ProductPageUrl(SettingsStore& store);

// The macro of "边坡主页": the host's browser command with the address, ended by a space.
std::wstring ProductPageMacro(const std::wstring& address);

}  // namespace harvil
