// Pieces of the freedesktop desktop-entry format that every desktop file of ours is written with:
// string values escaped, and the Exec key's arguments quoted so that any program path (spaces,
// quotes, "$", "`", "%", "\") starts exactly that program and nothing else.
#pragma once

#include <QString>

// A string value: backslash, newline, tab and carriage return escaped.
QString DesktopEntryValue(const QString& text);

// The Exec key's value that starts `program` with the opened file: the program as one quoted
// argument, then " %f". Already escaped as a string value.
QString DesktopExecValue(const QString& program);
