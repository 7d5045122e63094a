/*
 * Keeps each label clear of those placed before it. TextBox measures the text and positions its
 * box by the format's alignment, Overlap tests two boxes, and Place lifts a label above every kept
 * box it meets, then keeps its final box for later labels.
 */
#include "model/CLabelLayout.h"

#include <algorithm>

namespace {

// For a 40-pixel width at 100: Center starts at 80, Far at 60, Near at 100.
float AlignedStart(float at, float extent, StringAlignment a) {
    switch (a) {
    case StringAlignment::Center: return at - extent / 2.0f;
    case StringAlignment::Far: return at - extent;
    default: return at;
    }
}

}  // namespace

RectF CLabelLayout::TextBox(Graphics& g, const std::wstring& text, const Font& font, PointF origin,
                            const StringFormat& format) {
    const SizeF size = g.MeasureString(text, font);
    return RectF{AlignedStart(origin.x, size.width, format.alignment),
                 AlignedStart(origin.y, size.height, format.lineAlignment), size.width, size.height};
}

bool CLabelLayout::Overlap(const RectF& a, const RectF& b) {
    // Strict tests: boxes that only share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PointF CLabelLayout::Place(Graphics& g, const std::wstring& text, const Font& font, PointF origin,
                           const StringFormat& format) {
    RectF box = TextBox(g, text, font, origin, format);
    // Each move clears at least one kept box for good (the label only rises), so as many moves
    // as there are kept boxes always end it.
    for (size_t pass = 0; pass <= m_boxes.size(); ++pass) {
        float top = box.y;
        for (const RectF& kept : m_boxes)
            if (Overlap(box, kept)) top = std::min(top, kept.y - kGap - box.height);
        // Any overlap puts top strictly above box.y, so equality means the box is clear.
        if (top == box.y) break;
        // The origin moves with the box, so the alignment still places the text inside it.
        origin.y += top - box.y;
        box.y = top;
    }
    m_boxes.push_back(box);
    return origin;
}
