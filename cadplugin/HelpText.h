// The text of the palette's help page ("  简要说明  "): how to pick, export and import.
#pragma once

#include <filesystem>
#include <string>

namespace harvil {

// The plug-in's own text, lines ended by "\r\n".
std::wstring DefaultHelpText();

// The text the help page shows: the plug-in's own, or whatever the probe library at
// `probeLibrary` leaves through its export GetManual. A missing library or export is not
// reported here.
std::wstring HelpText(const std::filesystem::path& probeLibrary);

}  // namespace harvil
