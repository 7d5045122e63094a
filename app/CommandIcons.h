// The pictures of the commands and of the program, painted at run time: each command's glyph in
// white on a rounded tile of its colour (app/CommandTable.h), in the two sizes the command bar
// uses (16 and 32 pixels), and the program's own picture, a slope with a slip circle. Nothing
// is cached beyond the caller's copy, so no picture outlives the application object.
#pragma once

#include <QIcon>

inline constexpr int kSmallIconSize = 16;
inline constexpr int kLargeIconSize = 32;

// The command's picture (painted anew: callers keep it); an empty icon for a command without a glyph or an unknown id.
QIcon CommandIcon(int id);
// The program's window and launcher picture.
QIcon ProgramIcon();
