// The palette pages are laid out in dialog units of their 8-point dialog font: one unit is 1.5
// pixels across and 1.625 pixels down. A rectangle is mapped by its corners, each rounded to the
// nearest pixel, as the dialog manager maps a template.
#pragma once

#include <QRect>

#include <cmath>

namespace harvil {

inline constexpr double kDialogUnitX = 1.5;
inline constexpr double kDialogUnitY = 1.625;

inline QRect DialogRect(int x, int y, int width, int height) {
    const int left = int(std::lround(x * kDialogUnitX));
    const int top = int(std::lround(y * kDialogUnitY));
    const int right = int(std::lround((x + width) * kDialogUnitX));
    const int bottom = int(std::lround((y + height) * kDialogUnitY));
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace harvil
