// A Graphics that draws nothing and keeps every call with its arguments, for tests of the
// drawing code: compare Calls() field by field, or Lines() as text.
#pragma once

#include <string>
#include <vector>

#include "platform/Graphics.h"

struct GraphicsCall {
    // Op names are the Graphics member names: "DrawLine", "DrawLines", "DrawPolygon",
    // "FillPolygon", "DrawRectangle", "FillRectangle", "DrawEllipse", "FillEllipse", "DrawArc",
    // "DrawPath", "FillPath", "FillRegion", "DrawString", "TranslateTransform",
    // "RotateTransform", "ResetTransform", "Save", "Restore", "SetAntiAlias", "Clear".
    // Measuring calls are not recorded.
    std::string op;
    Pen pen;                     // Draw* calls
    Brush brush;                 // Fill* calls and DrawString
    std::vector<PointF> points;  // DrawLine (2), DrawLines, DrawPolygon, FillPolygon, DrawString (1),
                                 // TranslateTransform (1: dx, dy)
    RectF rect;                  // rectangles, ellipses, arcs
    float startAngle = 0.0f;     // DrawArc; RotateTransform's angle
    float sweepAngle = 0.0f;     // DrawArc
    GraphicsPath path;           // DrawPath, FillPath
    GraphicsRegion region;       // FillRegion
    std::wstring text;           // DrawString
    Font font;                   // DrawString
    StringFormat format;         // DrawString
    uint32_t color = 0;          // Clear
    bool flag = false;           // SetAntiAlias

    // One line of text, for example
    //   DrawLine pen(FFFF0000 w3 solid) (0,0) (10,10)
    //   FillPolygon brush(hatch fdiag C8000000 01000000) (0,0) (4,0) (4,4)
    //   DrawArc pen(FFFF0000 w2 dash) rect(10,20 80x80) start 180 sweep -90
    //   DrawString "岩土层图例" font(Arial 12pt) brush(solid FF000000) at (50,38) align(near,near)
    // Numbers are written in their shortest exact form ("16.5", "0.1"), independent of the
    // locale; texts in UTF-8.
    std::string Text() const;
};

class RecordingGraphics final : public Graphics {
public:
    const std::vector<GraphicsCall>& Calls() const { return m_calls; }
    std::vector<std::string> Lines() const;
    void ClearCalls() { m_calls.clear(); }

    // The metrics used by MeasureString and GetLineHeight: a stand-in for a real font, fixed so
    // that tests can compute the expected positions. The line height is 1.15 em; a character
    // is 1 em wide when it is a wide East Asian character (Chinese, full-width forms) and
    // 0.5 em otherwise.
    static float LineHeightOf(const Font& font);
    static float WidthOf(const std::wstring& line, const Font& font);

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

private:
    GraphicsCall& Add(const char* op);
    std::vector<GraphicsCall> m_calls;
};
