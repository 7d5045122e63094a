// The program's launcher on the user's desktop: "Korvane.desktop", a freedesktop desktop entry
// that starts the program in its own folder. An existing launcher of that name is replaced as a
// whole (never left half written), and the file is made executable, which desktops require
// before they start a launcher.
#pragma once

#include <QString>

inline constexpr const char* kShortcutFileName = "Korvane.desktop";

// The entry's text for the program at `programPath` (absolute). The path is quoted and escaped
// as the desktop entry format requires, so spaces, quotes, "$", "%" and backslashes in it start
// the right program and nothing else.
QString DesktopEntryText(const QString& programPath);

// Writes the launcher into `desktopFolder`. False when the folder is missing or the file cannot
// be written; `error` then says why, in the program's words (the system's reason for a failed
// write in parentheses after them).
bool CreateDesktopShortcut(const QString& desktopFolder, const QString& programPath, QString* error = nullptr);
