// Helpers the drawing tests of the core and of the QPainter back end share.
#pragma once

#include "platform/Graphics.h"

// The outline of a square as the soil regions build it: one line per pair of consecutive points
// of a closed point list.
inline GraphicsPath SquareByLines(float x0, float y0, float size) {
    const PointF p[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}};
    GraphicsPath path;
    for (int k = 1; k < 5; ++k) path.AddLine(p[k - 1], p[k]);
    return path;
}
