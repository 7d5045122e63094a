// The user's stored defaults for new sections: the values under the settings key
// (kSettingsKeyPath) that the dialogs' "设为默认" buttons and the view's axis switch write, and
// that the model reads whenever a section is built or a results block is reset.
//
// Every value has one name and one kind, listed once below (kAll); the writers here and the
// readers (CSetting::LoadRegistry, the constructors of CGroundData and CSurfaceData,
// CResultData::Reset) use these names and spell none of their own. Kinds:
//   Dword   a DWORD; counts and method masks as their int's bits, switches as 1 or 0
//   Number  a double as "%.3f" text (1.3 is stored as "1.300", so a default is rounded to 0.001),
//           read back with a decimal parse that ignores the process locale
//   Text    the project name as it stands
// A reader that finds a value missing, empty or of another kind writes its class's own default
// under that name and keeps it.
//
// Two sets of defaults, different on purpose, both kept:
//  - a new section's own: the member initialisers of CSetting, CSurfaceData, CResultData and
//    CGroundData (30 slices, check masks 106 and 104, the name "某工程A剖面"), which the readers
//    keep and store when nothing usable is stored;
//  - the dialogs' "默认值" buttons: the ApplyBuiltIn... functions below (10 slices, check masks
//    8 and 4, the name "工程名称"). They never read the store.
//
// A write takes effect for the next section built or results block reset, never for a section
// already open. Nothing here deletes a value. Never stored: the sliding direction
// (CSetting::Direction), the display option SurfaceOption, the given circle, the ranges and the
// other dialogs' values.
//
// Threads: the writers are meant for the UI thread, one button click each; the settings store
// itself is safe from any thread.
#pragma once

#include <string>

#include "model/CCircleSearchInput.h"
#include "platform/SettingsStore.h"

class CSetting;

namespace StoredDefaults {

enum class StoredKind { Dword, Number, Text };

// A value's name under the settings key, and how it is stored.
struct StoredName {
    const wchar_t* name;
    StoredKind kind;
};

// Project settings (written by WriteSettingDefaults in this order, read into CSetting).
inline constexpr StoredName PrjName{L"PrjName", StoredKind::Text};                 // Name
inline constexpr StoredName CalPurpose{L"CalPurpose", StoredKind::Dword};          // Purpose
inline constexpr StoredName AnalysisMethod{L"AnalysisMethod", StoredKind::Dword};  // AnalysisMethod
inline constexpr StoredName GetSurface{L"GetSurface", StoredKind::Dword};          // GetSurface
inline constexpr StoredName SurfaceType{L"SurfaceType", StoredKind::Dword};        // SurfaceType
inline constexpr StoredName CCalMethod{L"CCalMethod", StoredKind::Dword};          // CMethod
inline constexpr StoredName CCalMethodCheck{L"CCalMethodCheck", StoredKind::Dword};  // CMethodCheck
inline constexpr StoredName NCalMethod{L"NCalMethod", StoredKind::Dword};          // NMethod
inline constexpr StoredName NCalMethodCheck{L"NCalMethodCheck", StoredKind::Dword};  // NMethodCheck
inline constexpr StoredName ForceFs{L"ForceFs", StoredKind::Number};               // Fst
inline constexpr StoredName SliceNum{L"SliceNum", StoredKind::Dword};              // SliceNum
inline constexpr StoredName SetZero{L"SetZero", StoredKind::Dword};                // SetZero, 0/1
inline constexpr StoredName SetParallel{L"SetParallel", StoredKind::Dword};        // SetParallel, 0/1
// Circular search (WriteSearchDefaults by mode, read into CSurfaceData).
inline constexpr StoredName XNum{L"XNum", StoredKind::Dword};                      // numX
inline constexpr StoredName YNum{L"YNum", StoredKind::Dword};                      // numY
inline constexpr StoredName RadiusStep{L"RadiusStep", StoredKind::Number};         // RadiusStep
inline constexpr StoredName CircleOutLeftStep{L"CircleOutLeftStep", StoredKind::Number};
inline constexpr StoredName CircleOutRightStep{L"CircleOutRightStep", StoredKind::Number};
inline constexpr StoredName CircleOutRadiusStep{L"CircleOutRadiusStep", StoredKind::Number};
inline constexpr StoredName AutoCircleStep{L"AutoCircleStep", StoredKind::Number};
inline constexpr StoredName AutoCircleRadiusStep{L"AutoCircleRadiusStep", StoredKind::Number};
// Result display filter (WriteDisplayDefaults, read into CResultData by Reset).
inline constexpr StoredName DispMinNum{L"DispMinNum", StoredKind::Number};
inline constexpr StoredName DispMaxNum{L"DispMaxNum", StoredKind::Number};
inline constexpr StoredName DispMostNum{L"DispMostNum", StoredKind::Dword};
inline constexpr StoredName DispCenter{L"DispCenter", StoredKind::Dword};
inline constexpr StoredName DispCenValue{L"DispCenValue", StoredKind::Dword};
inline constexpr StoredName DispArc{L"DispArc", StoredKind::Dword};
inline constexpr StoredName DispCenterLine{L"DispCenterLine", StoredKind::Dword};
// The view's axis-frame switch (WriteDrawFrame, read into CGroundData::drawFrame), 0/1.
inline constexpr StoredName DrawFrame{L"DrawFrame", StoredKind::Dword};

// Every stored default, in the order above.
inline constexpr StoredName kAll[] = {
    PrjName,           CalPurpose,          AnalysisMethod,     GetSurface,     SurfaceType,
    CCalMethod,        CCalMethodCheck,     NCalMethod,         NCalMethodCheck, ForceFs,
    SliceNum,          SetZero,             SetParallel,        XNum,           YNum,
    RadiusStep,        CircleOutLeftStep,   CircleOutRightStep, CircleOutRadiusStep,
    AutoCircleStep,    AutoCircleRadiusStep, DispMinNum,        DispMaxNum,     DispMostNum,
    DispCenter,        DispCenValue,        DispArc,            DispCenterLine, DrawFrame,
};

// The values of the circular-search input that can be stored: name, the search mode (CSetting
// GetSurface) they belong to, and the member (a count or a step). Their order is the order of
// writing and of reading (the constructor of CSurfaceData). Coordinates are never stored; the
// "默认值" of these members are CCircleSearchInput's initialisers.
struct SearchValue {
    StoredName name;
    CircleSearchMode mode;
    int CCircleSearchInput::*count;    // set for a Dword, or
    double CCircleSearchInput::*step;  // for a Number
};
inline constexpr SearchValue kSearchValues[] = {
    {XNum, SEARCH_CENTRE_GRID, &CCircleSearchInput::numX, nullptr},
    {YNum, SEARCH_CENTRE_GRID, &CCircleSearchInput::numY, nullptr},
    {RadiusStep, SEARCH_CENTRE_GRID, nullptr, &CCircleSearchInput::RadiusStep},
    {CircleOutLeftStep, SEARCH_ENTRY_EXIT, nullptr, &CCircleSearchInput::CircleOutLeftStep},
    {CircleOutRightStep, SEARCH_ENTRY_EXIT, nullptr, &CCircleSearchInput::CircleOutRightStep},
    {CircleOutRadiusStep, SEARCH_ENTRY_EXIT, nullptr, &CCircleSearchInput::CircleOutRadiusStep},
    {AutoCircleStep, SEARCH_AUTOMATIC, nullptr, &CCircleSearchInput::AutoCircleStep},
    {AutoCircleRadiusStep, SEARCH_AUTOMATIC, nullptr, &CCircleSearchInput::AutoCircleRadiusStep},
};

// The values of the result display filter that can be stored, named as CResultData's members.
// The initialisers are the dialog's "默认值".
struct DisplayDefaults {
    double DispMinNum = 1.0;  // Fs range shown with SurfaceOption 1
    double DispMaxNum = 1.3;
    int DispMostNum = 10;     // number of best surfaces shown with SurfaceOption 2
    int DispCenter = 1;       // switches, 1 on
    int DispCenValue = 0;
    int DispArc = 0;
    int DispCenterLine = 0;
};

// Opens the settings key in `key`, creating it when missing. False when it can be neither
// opened nor created (the store's folder cannot be made or written); `key` is then closed, so
// reads through it find nothing and writes fail.
bool OpenKey(SettingsKey& key);

// ---- writers ("设为默认" and the axis switch) ---------------------------------------------
// Each opens the key (creating it when missing), writes its values in the order listed and
// returns true only when every value was stored. A failed value does not stop the ones after
// it. False when the key can be neither opened nor created; nothing is shown, and the readers
// then keep their built-in values. Each value replaces a stored one of any kind.

// The thirteen project values: PrjName (Name, even one the reader would refuse: empty or longer
// than 259 UTF-16 units), CalPurpose, AnalysisMethod, GetSurface, SurfaceType, CCalMethod,
// CCalMethodCheck, NCalMethod, NCalMethodCheck, ForceFs (Fst), SliceNum, SetZero and SetParallel
// (1 or 0). Direction, Method and MethodCheck are not stored.
bool WriteSettingDefaults(const CSetting& s);
// Only the values of search mode `mode`: 1 XNum, YNum, RadiusStep; 2 CircleOutLeftStep,
// CircleOutRightStep, CircleOutRadiusStep; 3 AutoCircleStep, AutoCircleRadiusStep. Mode 0 (a
// given circle) and any other value store nothing and return whether the key could be opened.
bool WriteSearchDefaults(int mode, const CCircleSearchInput& v);
// The seven display values; SurfaceOption is not stored.
bool WriteDisplayDefaults(const DisplayDefaults& v);
// The axis-frame switch as 1 or 0.
bool WriteDrawFrame(bool on);

// ---- built-in values of "默认值" ------------------------------------------------------------

// Name "工程名称", Purpose 0, Fst 1.3, SurfaceType 0, AnalysisMethod 0, SliceNum 10, CMethod 2,
// CMethodCheck 8, NMethod 8, NMethodCheck 4, GetSurface 0, Direction 0, SetZero and SetParallel
// true. Method and MethodCheck stay: the dialog picks the pair when it is confirmed.
void ApplyBuiltInSettings(CSetting& s);
// The counts and steps of search mode `mode` only, from CCircleSearchInput's initialisers (10
// divisions, steps of 1.0); mode 0 and any other value change nothing. Coordinates, switches and
// the given circle's radius stay.
void ApplyBuiltInSearch(int mode, CCircleSearchInput& v);
// All seven display values from DisplayDefaults' initialisers.
void ApplyBuiltInDisplay(DisplayDefaults& v);

}  // namespace StoredDefaults
