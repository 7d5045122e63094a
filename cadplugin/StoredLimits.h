// The count limits of the data page's tree between runs of the CAD host: four DWORD values under
// the plug-in's own key, kHarvilKeyPath, shared by all drawings. Each drawing's record takes them
// whenever the palette opens or the data page refreshes; the settings page writes them.
#pragma once

class SettingsStore;

namespace harvil {

class CDocData;

// Value names of the four limits ("AnthorNum" is spelled so in the stored settings).
inline constexpr const wchar_t* kSoilNumValue = L"SoilNum";
inline constexpr const wchar_t* kPntLoadNumValue = L"PntLoadNum";
inline constexpr const wchar_t* kDistLoadNumValue = L"DistLoadNum";
inline constexpr const wchar_t* kAnchorNumValue = L"AnthorNum";

// Reads the four values into the record's limits, in the order soil lines, point loads, line
// loads, anchors. A value that is missing or not a DWORD is written from the record instead (so a
// fresh store gets a new record's 5, 10, 10, 10); a DWORD is taken as a signed 32-bit number
// without a range check. The key is created when missing; when it can be neither opened nor
// created, the record stays as it is.
void ReadLimits(CDocData& doc, SettingsStore& store);
void ReadLimits(CDocData& doc);  // the process's store

// Writes the record's four limits as DWORDs (a negative limit as its two's complement).
void WriteLimits(const CDocData& doc, SettingsStore& store);
void WriteLimits(const CDocData& doc);

}  // namespace harvil
