// The CAD host's demand-load entry for the plug-in: when it is there, the host loads the plug-in's
// module each time it starts. It lives under the host's own per-user product key
// (IHost::UserProductRootKey) followed by kAutoLoadSubKey, with the DWORD "LOADCTRLS" = 2 (load
// at start-up) and the string "LOADER" = the module's full path. The host reads it; the plug-in
// only writes and removes it.
#pragma once

class SettingsStore;

namespace harvil {

class IHost;

inline constexpr const wchar_t* kApplicationsSubKey = L"\\Applications";
inline constexpr const wchar_t* kAutoLoadSubKey = L"\\Applications\\Korvane";
inline constexpr unsigned kLoadAtStartup = 2;

// Writes the entry, replacing both values of an earlier one. False, with nothing written, when
// the module's path cannot be read or the store cannot be written; nothing is reported.
bool EnableAutoLoad(const IHost& host, SettingsStore& store);
// Removes the entry's key with everything below it; a missing entry is no error. Nothing is
// reported.
void CancelAutoLoad(const IHost& host, SettingsStore& store);

}  // namespace harvil
