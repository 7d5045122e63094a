// Where the plug-in's own module lies, and the maker's optional probe library beside it.
//
// The probe library (libArxprobeX64.so) is not part of this system: when it is there, it may
// replace two texts of the palette through its exports GetArxVer (the line under the tabs) and
// GetManual (the help page). Each export is called with a text object holding the plug-in's own
// text and the version 30, and leaves the text it wants in that object:
//     extern "C" void GetManual(std::wstring* text, int version);
// The text object crosses the library boundary, so the library must be built with the same C++
// library as the plug-in. It is loaded by absolute path, called and freed at once.
#pragma once

#include <filesystem>
#include <string>

namespace harvil {

inline constexpr const char* kProbeLibraryName = "libArxprobeX64.so";
// The version the probe's exports are called with.
inline constexpr int kProbeVersion = 30;

// The full path of the module (shared library or program) that holds the plug-in's code. False,
// with `path` unchanged, when the system cannot say.
bool GetModuleFileName(std::filesystem::path& path);

// The module's folder followed by "/libArxprobeX64.so". False, with `path` unchanged, when the
// module's path cannot be read.
bool GetProbeLibraryPath(std::filesystem::path& path);

enum class ProbeCall {
    Called,     // the export ran; `text` holds what it left
    NoLibrary,  // no library at the path, or it cannot be loaded
    NoExport,   // the library lacks the export
    Threw,      // the export threw; `text` is as it was before the call
};

// Loads the probe library at `library`, calls its export `exportName` with `text` and
// kProbeVersion, and frees it again. `text` changes only through the export.
ProbeCall CallProbeText(const std::filesystem::path& library, const char* exportName, std::wstring& text);

}  // namespace harvil
