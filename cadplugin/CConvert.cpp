/*
 * Maps drawing coordinates to preview pixels. A fit calls SetExtents, SetScale(0) and
 * SetStartFromExtents in that order, because the scale reads the extents and the start reads the
 * scale.
 */
#include "cadplugin/CConvert.h"

#include <algorithm>
#include <cmath>

namespace harvil {

namespace {

int TruncatedPixel(double q) {
    if (std::isnan(q)) return 0;
    constexpr double limit = CConvert::kPixelLimit;
    // Clamping before the int conversion keeps it defined: a scale of 0 gives ±infinity, which is
    // held at ±16777216.
    return int(std::clamp(std::trunc(q), -limit, limit));
}

}  // namespace

void CConvert::SetScreenSize(int w, int h) {
    width = w;
    height = h;
}

void CConvert::SetExtents(CPntStr min, CPntStr max) {
    extentMin = min;
    extentMax = max;
}

void CConvert::SetScale(double s) {
    if (s != 0.0) {
        scale = s;
        return;
    }
    if (!HasRoom()) {
        scale = 0.0;
        return;
    }
    // Example: extents 0..120 by 0..44 in an 80×64 preview give max(120/60, 44/44) = 2 units per
    // pixel.
    scale = std::max((extentMax.x - extentMin.x) / (width - 2 * kMargin),
                     (extentMax.y - extentMin.y) / (height - 2 * kMargin));
}

void CConvert::SetStartFromExtents() {
    start.x = extentMin.x - kMargin * scale;
    start.y = extentMin.y - kMargin * scale;
}

void CConvert::ToScreen(double x, double y, int& px, int& py) const {
    px = TruncatedPixel((x - start.x) / scale);
    // Subtracting from height flips y, so a greater drawing y lands higher in the picture.
    py = height - TruncatedPixel((y - start.y) / scale);
}

PixelPoint CConvert::ToScreen(const CPntStr& p) const {
    PixelPoint out;
    ToScreen(p.x, p.y, out.x, out.y);
    return out;
}

bool CConvert::HasRoom() const { return width > 2 * kMargin && height > 2 * kMargin; }

bool CConvert::CanDraw() const {
    return HasRoom() && scale > 0.0 && std::isfinite(scale) && std::isfinite(start.x) && std::isfinite(start.y);
}

}  // namespace harvil
