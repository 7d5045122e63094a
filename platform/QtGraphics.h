// Graphics over a QPainter: draws the section picture into a QImage, onto a widget or onto a
// printer. The painter must be active and outlive this object; one pixel of the picture is one
// unit of the painter's coordinates at construction.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QTransform>

#include "platform/Graphics.h"

class QBrush;
class QPainter;
class QPen;

class QtGraphics final : public Graphics {
public:
    // Saves the painter's state; keeps the painter's render hints. While anti-aliasing is on,
    // coordinates are shifted by half a device pixel so that integer coordinates fall on pixel
    // centres (Graphics.h); Qt's aliased drawing already fills and strokes that way. The
    // destructor restores the painter as it was given.
    explicit QtGraphics(QPainter* painter);
    ~QtGraphics() override;
    QtGraphics(const QtGraphics&) = delete;
    QtGraphics& operator=(const QtGraphics&) = delete;

    void SetAntiAlias(bool on) override;
    void Clear(uint32_t argb) override;
    void DrawLine(const Pen& pen, PointF a, PointF b) override;
    using Graphics::DrawLine;
    void DrawLines(const Pen& pen, std::span<const PointF> points) override;
    void DrawPolygon(const Pen& pen, std::span<const PointF> points) override;
    void FillPolygon(const Brush& brush, std::span<const PointF> points) override;
    void DrawRectangle(const Pen& pen, const RectF& rect) override;
    void FillRectangle(const Brush& brush, const RectF& rect) override;
    void DrawEllipse(const Pen& pen, const RectF& rect) override;
    void FillEllipse(const Brush& brush, const RectF& rect) override;
    void DrawArc(const Pen& pen, const RectF& rect, float startAngle, float sweepAngle) override;
    void DrawPath(const Pen& pen, const GraphicsPath& path) override;
    void FillPath(const Brush& brush, const GraphicsPath& path) override;
    void FillRegion(const Brush& brush, const GraphicsRegion& region) override;
    void DrawString(const std::wstring& text, const Font& font, const Brush& brush, PointF origin,
                    const StringFormat& format) override;
    SizeF MeasureString(const std::wstring& text, const Font& font) override;
    float GetLineHeight(const Font& font) override;
    void TranslateTransform(float dx, float dy) override;
    void RotateTransform(float degrees) override;
    void ResetTransform() override;
    void Save() override;
    void Restore() override;

    // The Qt forms of the drawing objects, for the tests and for widgets that mix both APIs.
    static QPainterPath ToQPainterPath(const GraphicsPath& path);
    static QPainterPath ToQPainterPath(const GraphicsRegion& region);
    QPen ToQPen(const Pen& pen) const;
    QBrush ToQBrush(const Brush& brush) const;
    QFont ToQFont(const Font& font) const;

private:
    void StrokePath(const Pen& pen, const QPainterPath& path);
    void FillPainterPath(const Brush& brush, const QPainterPath& path);

    QTransform PixelShift() const;  // half a device pixel while anti-aliasing, else identity

    QPainter* m_painter;
    QTransform m_original;  // the painter's transform at construction
    int m_saved = 0;    // Save calls not yet restored
};
