#include "platform/Graphics.h"

float FontPixelSize(const Font& font) {
    return font.unit == FontUnit::Point ? font.size * kFontDpi / kPointsPerInch : font.size;
}

GraphicsPath::Figure& GraphicsPath::Current() {
    if (m_startNew || m_figures.empty() || m_figures.back().closed) {
        m_figures.emplace_back();
        m_startNew = false;
    }
    return m_figures.back();
}

void GraphicsPath::AddLine(PointF a, PointF b) {
    Figure& f = Current();
    if (f.points.empty() || !(f.points.back() == a)) f.points.push_back(a);
    f.points.push_back(b);
}

void GraphicsPath::AddLines(std::span<const PointF> points) {
    if (points.empty()) return;
    Figure& f = Current();
    for (const PointF& p : points)
        if (f.points.empty() || !(f.points.back() == p)) f.points.push_back(p);
}

void GraphicsPath::AddPolygon(std::span<const PointF> points) {
    if (points.empty()) return;
    m_figures.push_back({std::vector<PointF>(points.begin(), points.end()), true});
    m_startNew = true;
}

void GraphicsPath::AddRectangle(const RectF& r) {
    const PointF corners[] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    AddPolygon(corners);
}

void GraphicsPath::StartFigure() { m_startNew = true; }

void GraphicsPath::CloseFigure() {
    if (!m_figures.empty() && !m_startNew) m_figures.back().closed = true;
    m_startNew = true;
}

// Winding number by signed crossings of a ray towards +x. An edge counts when it spans the
// point's y half-open (its lower-y end included, its upper-y end excluded) and passes strictly
// to the right of the point; that rule gives the edge behaviour documented in the header and
// counts a vertex on the ray exactly once. Works in double so float inputs do not round twice.
int GraphicsPath::WindingNumber(float fx, float fy) const {
    const double x = fx, y = fy;
    int wn = 0;
    for (const Figure& f : m_figures) {
        const size_t n = f.points.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            const PointF& a = f.points[i];
            const PointF& b = f.points[(i + 1) % n];  // every figure is closed for filling
            const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
            const double side = (bx - ax) * (y - ay) - (x - ax) * (by - ay);  // > 0: point left of a->b in y-up terms
            if (ay <= y) {
                if (by > y && side > 0) ++wn;
            } else if (by <= y && side < 0) {
                --wn;
            }
        }
    }
    return wn;
}

bool GraphicsPath::IsVisible(float x, float y) const {
    const int wn = WindingNumber(x, y);
    return m_fillMode == FillMode::Alternate ? (wn & 1) != 0 : wn != 0;
}

bool GraphicsRegion::IsVisible(float x, float y) const {
    bool inside = false;
    for (const Step& s : m_steps) {
        switch (s.mode) {
        case CombineMode::Union: inside = inside || s.path.IsVisible(x, y); break;
        case CombineMode::Intersect: inside = inside && s.path.IsVisible(x, y); break;
        case CombineMode::Exclude: inside = inside && !s.path.IsVisible(x, y); break;
        }
    }
    return inside;
}
