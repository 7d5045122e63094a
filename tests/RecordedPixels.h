// The view pixels that recorded drawing calls cover, for tests that check what stands clear of
// what in a picture.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/RecordingGraphics.h"

// A rectangle of view pixels: left, top, right, bottom. A point is a rectangle of no size.
struct PixelRect {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

    // Some area in common; a point counts when it lies strictly inside the other.
    bool Overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(double w, double h) const { return x0 >= 0.0 && y0 >= 0.0 && x1 <= w && y1 <= h; }
    PixelRect United(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

inline double TextAlignShift(StringAlignment a, double size) {
    return a == StringAlignment::Center ? size / 2.0 : a == StringAlignment::Far ? size : 0.0;
}

// What one recorded call covers: lines and outlines with half their pen beyond them, a one-line
// text as the recording surface measures it, placed against its anchor point.
inline PixelRect Covered(const GraphicsCall& c) {
    if (c.op == "DrawString") {
        const double w = RecordingGraphics::WidthOf(c.text, c.font), h = RecordingGraphics::LineHeightOf(c.font);
        const double x = c.points.at(0).x - TextAlignShift(c.format.alignment, w);
        const double y = c.points.at(0).y - TextAlignShift(c.format.lineAlignment, h);
        return {x, y, x + w, y + h};
    }
    const double pen = c.op.rfind("Draw", 0) == 0 ? c.pen.width / 2.0 : 0.0;
    if (c.op == "DrawRectangle" || c.op == "FillRectangle")
        return {c.rect.x - pen, c.rect.y - pen, c.rect.x + c.rect.width + pen, c.rect.y + c.rect.height + pen};
    PixelRect r{c.points.at(0).x, c.points.at(0).y, c.points.at(0).x, c.points.at(0).y};
    for (const PointF& p : c.points) r = r.United({p.x, p.y, p.x, p.y});
    return {r.x0 - pen, r.y0 - pen, r.x1 + pen, r.y1 + pen};
}

inline std::vector<PixelRect> CoveredByAll(const RecordingGraphics& g) {
    std::vector<PixelRect> out;
    for (const GraphicsCall& c : g.Calls()) out.push_back(Covered(c));
    return out;
}
