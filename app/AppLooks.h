// The program's looks: Qt's Fusion style with a palette of our own for each look the command
// bar offers (blue 215, black 216, silver 217, aqua 218, classic 219). The looks 205..214 can
// only come from a stored value (an older setting); they keep Fusion's own palette.
//
// The black look darkens the window frame, the command bar and the docks only: text boxes,
// tables and the section view keep a white ground with black text, so nothing drawn on a fixed
// light colour (table stripes, swatches) loses its text.
#pragma once

#include <QColor>
#include <QPalette>

inline constexpr int kDefaultLook = 215;

// The look to use for a stored value: 205..219 as they are, anything else the default look.
int UsableLook(int stored);
// True for 215..219, the looks the command bar offers.
bool IsOfferedLook(int look);
// The palette of a usable look.
QPalette LookPalette(int look);
// The colour of the application button and the current category tab; the classic look has none
// (an invalid colour), so its bar is drawn in the plain window colours.
QColor LookAccent(int look);
// Fusion and the look's palette for the whole application.
void ApplyLookToApplication(int look);
