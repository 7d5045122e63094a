/*
 * Implements the program's drawing interface on a QPainter, turning pens, brushes, fonts, paths
 * and regions into Qt objects on every call. The constructor saves the painter and remembers its
 * world transform. The destructor undoes any Save left without a Restore and then the
 * constructor's save, so the painter ends as it was found. Whenever anti-aliasing is on, the world
 * transform ends with a half-pixel shift, and SetAntiAlias and ResetTransform keep it. Outlines
 * and fills go through QPainterPath, and shapes without area or points draw nothing. Angles are
 * degrees, clockwise on the screen.
 */
#include "platform/QtGraphics.h"

#include <QBrush>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr int kHatchPeriod = 8;  // device pixels of one hatch repeat
constexpr qreal kMiterLimit = 10.0;  // corners sharper than this (in half widths) are bevelled

// argb has QRgb's 0xAARRGGBB layout, so alpha is kept.
QColor ToQColor(uint32_t argb) { return QColor::fromRgba(QRgb(argb)); }

QPolygonF ToQPolygon(std::span<const PointF> points) {
    QPolygonF poly;
    poly.reserve(qsizetype(points.size()));
    for (const PointF& p : points) poly.append(QPointF(p.x, p.y));
    return poly;
}

// Zero or negative width or height means no area, so such rectangles and ellipses are skipped.
bool HasArea(const RectF& r) { return r.width > 0 && r.height > 0; }

// The ellipse parameter (Qt's arc angle, anticlockwise from x in y-up terms, in degrees taken
// clockwise here) of the point whose ray from the centre makes `angle` degrees with the x axis.
// Continuous in `angle`, so a sweep keeps its direction and its number of turns.
double EllipseParameter(double angle, double a, double b) {
    // For a circle, the parameter equals the ray angle.
    if (a == b) return angle;
    const double rad = angle * kDegToRad;
    // The point at parameter t is (a cos t, b sin t), so its ray satisfies tan θ = b sin t / (a
    // cos t), giving t = atan2(a sin θ, b cos θ); with a=2, b=1, θ=45 this gives t ≈ 63.43.
    const double t = std::atan2(a * std::sin(rad), b * std::cos(rad)) * kRadToDeg;
    // atan2 lies in -180..180, and remainder moves t onto the turn of angle: with a=2, b=1,
    // angle=405, t ≈ 63.43 and remainder(-341.57, 360) ≈ 18.43, giving 423.43.
    return angle + std::remainder(t - angle, 360.0);  // |t - angle| < 90 on the same turn
}

std::vector<QString> SplitLines(const std::wstring& text) {
    std::vector<QString> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(L'\n', start);
        // With npos, substr takes the rest of the text; "a\n" yields "a" and "", so a trailing
        // newline adds an empty line to the height.
        lines.push_back(QString::fromStdWString(text.substr(start, end == std::wstring::npos ? end : end - start)));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

// The result is subtracted from the origin: 0, half or the whole extent.
qreal AlignOffset(StringAlignment a, qreal extent) {
    switch (a) {
    case StringAlignment::Near: return 0;
    case StringAlignment::Center: return extent / 2;
    case StringAlignment::Far: return extent;
    }
    return 0;
}

}  // namespace

QtGraphics::QtGraphics(QPainter* painter) : m_painter(painter) {
    m_painter->save();
    m_original = m_painter->worldTransform();
    // m_original is kept so that ResetTransform can return to it.
    m_painter->setWorldTransform(m_original * PixelShift());
}

// Qt's anti-aliased drawing puts pixel centres on half-integer coordinates; the pictures expect
// them on integers. The shift is in device pixels, so it composes after every other transform.
QTransform QtGraphics::PixelShift() const {
    // With anti-aliasing, user point (3,4) maps to device (3.5,4.5), the centre of Qt's pixel
    // (3,4).
    return m_painter->testRenderHint(QPainter::Antialiasing) ? QTransform::fromTranslate(0.5, 0.5) : QTransform();
}

QtGraphics::~QtGraphics() {
    // Unmatched Save calls are undone first, so the last restore pops the constructor's save.
    while (m_saved > 0) {
        m_painter->restore();
        --m_saved;
    }
    m_painter->restore();
}

QPen QtGraphics::ToQPen(const Pen& pen) const {
    // The width is in user units; ends are flat and corners mitred.
    QPen q(QBrush(ToQColor(pen.color)), pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    q.setMiterLimit(kMiterLimit);
    // Qt measures dash patterns in pen widths: dash is 3 on and 1 off, and dash-dot adds a 1-width
    // dot.
    if (pen.dash == DashStyle::Dash) q.setDashPattern({3, 1});
    else if (pen.dash == DashStyle::DashDot) q.setDashPattern({3, 1, 1, 1});
    return q;
}

QBrush QtGraphics::ToQBrush(const Brush& brush) const {
    if (brush.kind == Brush::Kind::Solid) return QBrush(ToQColor(brush.color));
    QImage tile(kHatchPeriod, kHatchPeriod, QImage::Format_ARGB32);
    for (int y = 0; y < kHatchPeriod; ++y) {
        for (int x = 0; x < kHatchPeriod; ++x) {
            // Inside the tile x - y lies in -7..7, so forward holds only where x == y, the
            // top-left to bottom-right diagonal; backward is x + y == 7, the other diagonal.
            const bool forward = (x - y) % kHatchPeriod == 0;
            const bool backward = (x + y + 1) % kHatchPeriod == 0;
            const bool on = forward || (brush.hatch == HatchStyle::DiagonalCross && backward);
            tile.setPixel(x, y, on ? brush.color : brush.backColor);
        }
    }
    QBrush q(tile);
    // Undo the world transform so the tile stays on the device's pixel grid.
    q.setTransform(m_painter->worldTransform().inverted());
    return q;
}

QFont QtGraphics::ToQFont(const Font& font) const {
    QFont q;
    // sans-serif is the fallback when the named family is missing.
    q.setFamilies(QStringList{QString::fromStdWString(font.family), QStringLiteral("sans-serif")});
    q.setStyleHint(QFont::SansSerif);
    // Layout uses the font's design metrics, as the pictures were laid out with them.
    q.setHintingPreference(QFont::PreferNoHinting);
    const QPaintDevice* device = m_painter->device();
    // kFontDpi is used when there is no device or it reports no dpi.
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : int(kFontDpi);
    const float px = FontPixelSize(font);
    // px points-per-inch / dpi is the point size that the device draws as px pixels; at 96 dpi and
    // 72 points per inch, 16 px gives 12 pt.
    if (px > 0) q.setPointSizeF(px * kPointsPerInch / dpi);  // Qt converts back at the device's dpi
    q.setBold((font.style & FontStyleBold) != 0);
    q.setItalic((font.style & FontStyleItalic) != 0);
    return q;
}

QPainterPath QtGraphics::ToQPainterPath(const GraphicsPath& path) {
    QPainterPath q;
    // Alternate maps to odd-even filling; every other mode maps to winding.
    q.setFillRule(path.GetFillMode() == GraphicsPath::FillMode::Alternate ? Qt::OddEvenFill : Qt::WindingFill);
    for (const GraphicsPath::Figure& f : path.Figures()) {
        // Empty figures are skipped; a single point only moves the pen and adds nothing visible.
        if (f.points.empty()) continue;
        q.moveTo(f.points[0].x, f.points[0].y);
        for (size_t i = 1; i < f.points.size(); ++i) q.lineTo(f.points[i].x, f.points[i].y);
        if (f.closed) q.closeSubpath();
    }
    return q;
}

QPainterPath QtGraphics::ToQPainterPath(const GraphicsRegion& region) {
    QPainterPath area;
    // Until the first Union, area is empty and Intersect or Exclude leave it so: the steps Exclude
    // A, Union B, Intersect C give B ∩ C.
    bool empty = true;
    for (const GraphicsRegion::Step& s : region.Steps()) {
        QPainterPath p = ToQPainterPath(s.path);
        switch (s.mode) {
        case GraphicsRegion::CombineMode::Union:
            area = empty ? p : area.united(p);
            empty = false;
            break;
        case GraphicsRegion::CombineMode::Intersect:
            if (!empty) area = area.intersected(p);
            break;
        case GraphicsRegion::CombineMode::Exclude:
            if (!empty) area = area.subtracted(p);
            break;
        }
    }
    return area;
}

void QtGraphics::StrokePath(const Pen& pen, const QPainterPath& path) {
    m_painter->strokePath(path, ToQPen(pen));
}

void QtGraphics::FillPainterPath(const Brush& brush, const QPainterPath& path) {
    m_painter->fillPath(path, ToQBrush(brush));
}

void QtGraphics::SetAntiAlias(bool on) {
    // Returning early avoids applying the shift twice.
    if (on == m_painter->testRenderHint(QPainter::Antialiasing)) return;
    // The shift for the old setting is removed before the hint changes, so translations and
    // rotations made since are kept and only the shift follows the new setting.
    const QTransform userToDevice = m_painter->worldTransform() * PixelShift().inverted();
    m_painter->setRenderHint(QPainter::Antialiasing, on);
    m_painter->setWorldTransform(userToDevice * PixelShift());
}

void QtGraphics::Clear(uint32_t argb) {
    const QPaintDevice* device = m_painter->device();
    if (!device) return;
    m_painter->save();
    // With no transform, the rectangle covers every device pixel; Source mode writes the colour
    // and its alpha without blending.
    m_painter->resetTransform();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(0, 0, device->width(), device->height()), ToQColor(argb));
    m_painter->restore();
}

void QtGraphics::DrawLine(const Pen& pen, PointF a, PointF b) {
    m_painter->setPen(ToQPen(pen));
    m_painter->drawLine(QLineF(a.x, a.y, b.x, b.y));
}

void QtGraphics::DrawLines(const Pen& pen, std::span<const PointF> points) {
    // Fewer than two points make no line.
    if (points.size() < 2) return;
    m_painter->setPen(ToQPen(pen));
    m_painter->drawPolyline(ToQPolygon(points));
}

void QtGraphics::DrawPolygon(const Pen& pen, std::span<const PointF> points) {
    // A closed path joins the last corner to the first with the pen's join.
    if (points.size() < 2) return;
    QPainterPath path;
    path.addPolygon(ToQPolygon(points));
    path.closeSubpath();
    StrokePath(pen, path);
}

void QtGraphics::FillPolygon(const Brush& brush, std::span<const PointF> points) {
    // An area needs three points; odd-even filling leaves the doubly covered parts of a
    // self-crossing polygon unfilled.
    if (points.size() < 3) return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(ToQPolygon(points));
    path.closeSubpath();
    FillPainterPath(brush, path);
}

void QtGraphics::DrawRectangle(const Pen& pen, const RectF& rect) {
    if (!HasArea(rect)) return;
    QPainterPath path;
    path.addRect(QRectF(rect.x, rect.y, rect.width, rect.height));
    StrokePath(pen, path);
}

void QtGraphics::FillRectangle(const Brush& brush, const RectF& rect) {
    if (!HasArea(rect)) return;
    QPainterPath path;
    path.addRect(QRectF(rect.x, rect.y, rect.width, rect.height));
    FillPainterPath(brush, path);
}

void QtGraphics::DrawEllipse(const Pen& pen, const RectF& rect) {
    if (!HasArea(rect)) return;
    QPainterPath path;
    path.addEllipse(QRectF(rect.x, rect.y, rect.width, rect.height));
    StrokePath(pen, path);
}

void QtGraphics::FillEllipse(const Brush& brush, const RectF& rect) {
    if (!HasArea(rect)) return;
    QPainterPath path;
    path.addEllipse(QRectF(rect.x, rect.y, rect.width, rect.height));
    FillPainterPath(brush, path);
}

void QtGraphics::DrawArc(const Pen& pen, const RectF& rect, float startAngle, float sweepAngle) {
    // A zero or non-finite angle draws nothing.
    if (!HasArea(rect) || sweepAngle == 0 || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
    // The sweep is clamped to one full turn in either direction.
    const double sweep = std::clamp(double(sweepAngle), -360.0, 360.0);
    const double a = rect.width / 2.0, b = rect.height / 2.0;
    // Start and end are ray angles, so the arc's ends lie on those rays even for an ellipse.
    const double t0 = EllipseParameter(startAngle, a, b);
    const double t1 = EllipseParameter(startAngle + sweep, a, b);
    // Qt counts arc angles anticlockwise on the screen: negate both.
    const QRectF box(rect.x, rect.y, rect.width, rect.height);
    QPainterPath path;
    // Without arcMoveTo, arcTo would first draw a line from the path's current point to the arc.
    path.arcMoveTo(box, -t0);
    path.arcTo(box, -t0, -(t1 - t0));
    StrokePath(pen, path);
}

void QtGraphics::DrawPath(const Pen& pen, const GraphicsPath& path) {
    if (path.IsEmpty()) return;
    StrokePath(pen, ToQPainterPath(path));
}

void QtGraphics::FillPath(const Brush& brush, const GraphicsPath& path) {
    if (path.IsEmpty()) return;
    FillPainterPath(brush, ToQPainterPath(path));
}

void QtGraphics::FillRegion(const Brush& brush, const GraphicsRegion& region) {
    const QPainterPath area = ToQPainterPath(region);
    // A region that combines to nothing is not filled.
    if (area.isEmpty()) return;
    FillPainterPath(brush, area);
}

void QtGraphics::DrawString(const std::wstring& text, const Font& font, const Brush& brush, PointF origin,
                            const StringFormat& format) {
    // !(x > 0) also rejects a NaN size.
    if (text.empty() || !(FontPixelSize(font) > 0)) return;
    const QFont qfont = ToQFont(font);
    const QFontMetricsF fm(qfont, m_painter->device());
    const std::vector<QString> lines = SplitLines(text);
    const qreal lineHeight = fm.lineSpacing();
    // The block is line spacing × line count high; lineAlignment moves it up by none, half or all
    // of that height.
    const qreal top = origin.y - AlignOffset(format.lineAlignment, lineHeight * qreal(lines.size()));
    m_painter->setFont(qfont);
    m_painter->setPen(QPen(ToQColor(brush.color)));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is aligned by its own advance width.
        const qreal x = origin.x - AlignOffset(format.alignment, fm.horizontalAdvance(lines[i]));
        // drawText places the baseline, so ascent is added to the line's top.
        m_painter->drawText(QPointF(x, top + qreal(i) * lineHeight + fm.ascent()), lines[i]);
    }
}

SizeF QtGraphics::MeasureString(const std::wstring& text, const Font& font) {
    if (text.empty() || !(FontPixelSize(font) > 0)) return {};
    const QFontMetricsF fm(ToQFont(font), m_painter->device());
    const std::vector<QString> lines = SplitLines(text);
    qreal width = 0;
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    // The width is that of the longest line, and the height is the line count × line spacing.
    return {float(width), float(fm.lineSpacing() * qreal(lines.size()))};
}

float QtGraphics::GetLineHeight(const Font& font) {
    if (!(FontPixelSize(font) > 0)) return 0.0f;
    return float(QFontMetricsF(ToQFont(font), m_painter->device()).lineSpacing());
}

void QtGraphics::TranslateTransform(float dx, float dy) { m_painter->translate(dx, dy); }

// Qt's rotate also turns clockwise on the screen for positive angles.
void QtGraphics::RotateTransform(float degrees) { m_painter->rotate(degrees); }

// The shift is taken from the current anti-alias setting, so a reset keeps pixel centres right.
void QtGraphics::ResetTransform() { m_painter->setWorldTransform(m_original * PixelShift()); }

void QtGraphics::Save() {
    m_painter->save();
    ++m_saved;
}

void QtGraphics::Restore() {
    // A Restore without a matching Save is ignored, so the constructor's save is never popped
    // here.
    if (m_saved == 0) return;
    m_painter->restore();
    --m_saved;
}
