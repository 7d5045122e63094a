/*
 * Registers this module with the host to load at startup by writing its path and a load flag under
 * the host's user product key; CancelAutoLoad deletes that entry, but only if the applications key
 * opens.
 */
#include "cadplugin/AutoLoad.h"

#include <filesystem>

#include "cadplugin/IHost.h"
#include "cadplugin/ModulePath.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace harvil {

bool EnableAutoLoad(const IHost& host, SettingsStore& store) {
    std::filesystem::path module;
    if (!GetModuleFileName(module)) return false;
    const std::wstring path = WideFromUtf8(module.string());
    SettingsKey key;
    const std::wstring entry = host.UserProductRootKey() + kAutoLoadSubKey;
    // Opening is tried before creating; if both fail, false is returned with nothing written.
    if (!key.Open(entry, store) && !key.Create(entry, store)) return false;
    return key.SetDword(L"LOADCTRLS", kLoadAtStartup) && key.SetString(L"LOADER", path);
}

void CancelAutoLoad(const IHost& host, SettingsStore& store) {
    SettingsKey applications;
    if (!applications.Open(host.UserProductRootKey() + kApplicationsSubKey, store)) return;
    store.DeleteKey(host.UserProductRootKey() + kAutoLoadSubKey);
}

}  // namespace harvil
