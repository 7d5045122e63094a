// The labels of one drawing of the section, so that a label written later never covers one
// written before: each label's box (view pixels, axis-aligned, as the Graphics' alignment rules
// place the text) is kept, and a label whose box would overlap a kept one is moved up, whole,
// until it clears them all. A label that overlaps nothing stands where its drawing puts it.
//
// One layout lives for one Draw of the container; the data sets that write labels beside what
// they draw take it as an optional argument (none: every label where its drawing puts it).
#pragma once

#include <string>
#include <vector>

#include "platform/Graphics.h"

class CLabelLayout {
public:
    // Gap kept between a moved label and the label it clears, in pixels.
    static constexpr float kGap = 1.0f;

    // The origin to draw `text` at instead of `origin`: the same, or moved straight up just
    // above every kept box it would overlap. The box at the returned origin is kept.
    PointF Place(Graphics& g, const std::wstring& text, const Font& font, PointF origin, const StringFormat& format);

    // The box `text` takes when drawn at `origin` with `format`: the measured size placed by the
    // alignment (Near: starts or tops at the point, Center: centred on it, Far: ends at it).
    static RectF TextBox(Graphics& g, const std::wstring& text, const Font& font, PointF origin,
                         const StringFormat& format);
    static bool Overlap(const RectF& a, const RectF& b);

    const std::vector<RectF>& Boxes() const { return m_boxes; }

private:
    std::vector<RectF> m_boxes;
};
