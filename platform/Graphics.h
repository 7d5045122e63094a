// The drawing interface of the section picture. The model and the analysis draw only through
// `Graphics`; this header includes no Qt header, so the engine builds and is tested without a
// display. Back ends: QtGraphics (a QPainter onto an image, a widget or a printer) and
// RecordingGraphics (keeps every call for the tests).
//
// Conventions, the same as the drawing library the pictures were designed for:
// - Units are pixels of the current coordinate system unless said otherwise: x to the right,
//   y downwards, origin at the top-left corner of the device until the transform is changed.
//   A pixel's centre lies on integer coordinates, so a 1-pixel line along y = 5 covers exactly
//   the pixel row 5.
// - Angles are degrees. Arc angles run clockwise on the screen from the positive x direction:
//   0 to the right, 90 below, 180 to the left, 270 above. A rotation by a positive angle turns
//   the coordinate system clockwise on the screen.
// - Colours of pens and brushes are ARGB 0xAARRGGBB (alpha 255 opaque). The record classes
//   hold Windows COLORREF values 0x00BBGGRR; convert with ArgbFromColorref.
// - Fonts in points are converted to pixels at 96 dots per inch (12 pt = 16 px), whatever the
//   device, so a picture has the same layout on screen, in an image and on paper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// --- colours --------------------------------------------------------------------------------

// ARGB from its four channels.
constexpr uint32_t MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
// COLORREF 0x00BBGGRR from red, green and blue (the Windows RGB macro).
constexpr uint32_t MakeColorref(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
// COLORREF 0x00BBGGRR to ARGB with the given alpha (opaque by default). The COLORREF's top byte
// is ignored, as the drawing of a record's colour always does.
constexpr uint32_t ArgbFromColorref(uint32_t colorref, uint8_t alpha = 255) {
    return MakeArgb(alpha, uint8_t(colorref), uint8_t(colorref >> 8), uint8_t(colorref >> 16));
}
// ARGB to COLORREF 0x00BBGGRR; the alpha is dropped.
constexpr uint32_t ColorrefFromArgb(uint32_t argb) {
    return MakeColorref(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
}
constexpr uint8_t ArgbAlpha(uint32_t argb) { return uint8_t(argb >> 24); }
constexpr uint8_t ArgbRed(uint32_t argb) { return uint8_t(argb >> 16); }
constexpr uint8_t ArgbGreen(uint32_t argb) { return uint8_t(argb >> 8); }
constexpr uint8_t ArgbBlue(uint32_t argb) { return uint8_t(argb); }

// --- geometry -------------------------------------------------------------------------------

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const PointF&) const = default;
};

struct SizeF {
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const SizeF&) const = default;
};

// Top-left corner and size; width and height are expected >= 0.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const RectF&) const = default;
};

// --- pens, brushes, fonts -------------------------------------------------------------------

// Dash patterns in multiples of the pen width: Dash 3 on, 1 off; DashDot 3 on, 1 off, 1 on,
// 1 off. The pattern starts afresh at the first point of each line, polyline or figure.
enum class DashStyle { Solid, Dash, DashDot };

// Ends of lines and dashes are flat (they stop at the end point); corners of polylines and
// figures are mitred.
struct Pen {
    Pen() = default;
    explicit Pen(uint32_t argb, float w = 1.0f, DashStyle d = DashStyle::Solid) : color(argb), width(w), dash(d) {}
    uint32_t color = 0xFF000000;  // ARGB
    float width = 1.0f;           // pixels; scaled by the transform like any other length
    DashStyle dash = DashStyle::Solid;
    bool operator==(const Pen&) const = default;
};

// Hatches repeat every 8 device pixels and stay fixed to the device's pixel grid (they do not
// move, turn or scale with the transform). ForwardDiagonal: 1-pixel lines from upper left to
// lower right, the pixels with x - y divisible by 8. DiagonalCross: those lines and the lines
// from lower left to upper right, the pixels with x + y + 1 divisible by 8. Every other pixel
// of the area takes the back colour.
enum class HatchStyle { ForwardDiagonal, DiagonalCross };

struct Brush {
    enum class Kind { Solid, Hatch };
    Brush() = default;
    explicit Brush(uint32_t argb) : color(argb) {}
    Brush(HatchStyle h, uint32_t fore, uint32_t back) : kind(Kind::Hatch), hatch(h), color(fore), backColor(back) {}
    Kind kind = Kind::Solid;
    HatchStyle hatch = HatchStyle::ForwardDiagonal;  // Kind::Hatch only
    uint32_t color = 0xFF000000;                     // ARGB: the solid colour, or the hatch lines
    uint32_t backColor = 0;                          // ARGB: the hatch background (Kind::Hatch only)
    bool operator==(const Brush&) const = default;
};

enum class FontUnit { Point, Pixel };
enum FontStyle : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2 };

// A family that is not installed falls back to the generic sans-serif family; characters the
// family lacks (Chinese in "Arial") come from an installed font that has them.
struct Font {
    Font() = default;
    Font(std::wstring fam, float sz, FontUnit u = FontUnit::Point, int st = FontStyleRegular)
        : family(std::move(fam)), size(sz), unit(u), style(st) {}
    std::wstring family = L"Arial";
    float size = 12.0f;  // em size in `unit`; a size <= 0 draws and measures nothing
    FontUnit unit = FontUnit::Point;
    int style = FontStyleRegular;  // FontStyle flags
    bool operator==(const Font&) const = default;
};

// Points per inch and the resolution at which font points become pixels.
inline constexpr float kPointsPerInch = 72.0f;
inline constexpr float kFontDpi = 96.0f;

// The em size of a font in pixels: points × 96 / 72, or the pixel size as given.
float FontPixelSize(const Font& font);

// Where a text stands against its anchor point. Horizontally: Near puts the start of each line
// at the point, Center the middle, Far the end. Vertically (line alignment): Near puts the top
// of the text block at the point, Center its middle, Far its bottom. The text block is the
// number of lines times the line height; no padding is added around it.
enum class StringAlignment { Near, Center, Far };

struct StringFormat {
    StringAlignment alignment = StringAlignment::Near;
    StringAlignment lineAlignment = StringAlignment::Near;
    bool operator==(const StringFormat&) const = default;
};

// --- paths and regions ----------------------------------------------------------------------

// Figures of straight segments in the pixels of the graphics they are drawn on. Lines added one
// after another continue the current figure (a gap between the end of one and the start of the
// next is joined by a segment); StartFigure begins a new one. Filling and hit testing treat
// every figure as closed; stroking closes only the figures closed by CloseFigure, AddPolygon or
// AddRectangle.
class GraphicsPath {
public:
    // Alternate: a point is inside when a ray from it crosses the outline an odd number of times
    // (a figure inside another is a hole). Winding: when the figures wind around it a non-zero
    // number of times.
    enum class FillMode { Alternate, Winding };
    struct Figure {
        std::vector<PointF> points;
        bool closed = false;
        bool operator==(const Figure&) const = default;
    };

    GraphicsPath() = default;
    explicit GraphicsPath(FillMode mode) : m_fillMode(mode) {}

    void AddLine(PointF a, PointF b);
    void AddLines(std::span<const PointF> points);   // one continued polyline
    void AddPolygon(std::span<const PointF> points); // its own closed figure
    void AddRectangle(const RectF& r);               // its own closed figure, clockwise on screen
    void StartFigure();                              // the next line begins a new figure
    void CloseFigure();                              // closes the current figure

    FillMode GetFillMode() const { return m_fillMode; }
    void SetFillMode(FillMode mode) { m_fillMode = mode; }
    const std::vector<Figure>& Figures() const { return m_figures; }
    bool IsEmpty() const { return m_figures.empty(); }

    // True when (x, y) lies inside the filled area by the fill mode. A point exactly on an edge
    // counts as inside on left and top edges and outside on right and bottom ones, so two
    // regions that share an edge never both contain a point of it.
    bool IsVisible(float x, float y) const;
    // Winding number of the figures around (x, y); positive for clockwise figures on screen.
    int WindingNumber(float x, float y) const;

    // Same figures and fill mode.
    bool operator==(const GraphicsPath& o) const { return m_figures == o.m_figures && m_fillMode == o.m_fillMode; }

private:
    Figure& Current();
    std::vector<Figure> m_figures;
    FillMode m_fillMode = FillMode::Alternate;
    bool m_startNew = true;  // the next point opens a new figure
};

// An area built from paths: starting empty, the fill area of each path is united with it,
// intersected with it or removed from it, in the order of the calls. Used to fill a soil region with its holes left open and to find
// the region under the mouse.
class GraphicsRegion {
public:
    enum class CombineMode { Union, Intersect, Exclude };
    struct Step {
        CombineMode mode;
        GraphicsPath path;
        bool operator==(const Step&) const = default;
    };

    GraphicsRegion() = default;  // empty: contains no point
    explicit GraphicsRegion(GraphicsPath path) { m_steps.push_back({CombineMode::Union, std::move(path)}); }

    void Union(const GraphicsPath& path) { m_steps.push_back({CombineMode::Union, path}); }
    void Intersect(const GraphicsPath& path) { m_steps.push_back({CombineMode::Intersect, path}); }
    void Exclude(const GraphicsPath& path) { m_steps.push_back({CombineMode::Exclude, path}); }

    // True when (x, y) lies in the area; edges as GraphicsPath::IsVisible.
    bool IsVisible(float x, float y) const;
    bool IsVisible(PointF p) const { return IsVisible(p.x, p.y); }

    const std::vector<Step>& Steps() const { return m_steps; }
    bool operator==(const GraphicsRegion&) const = default;

private:
    std::vector<Step> m_steps;  // applied in order to an empty area
};

// --- the drawing interface ------------------------------------------------------------------

// A drawing surface. Calls never fail visibly: arguments that describe nothing (fewer points
// than the shape needs, a rectangle without area, a zero sweep, an empty text, a font size
// <= 0) draw nothing. Not thread-safe: one thread draws on one object at a time.
class Graphics {
public:
    virtual ~Graphics() = default;

    // Anti-aliased edges on or off (the section view turns them on).
    virtual void SetAntiAlias(bool on) = 0;
    // Fills the whole device with the colour, replacing what was there; ignores the transform.
    virtual void Clear(uint32_t argb) = 0;

    // A straight line from a to b.
    virtual void DrawLine(const Pen& pen, PointF a, PointF b) = 0;
    void DrawLine(const Pen& pen, float x1, float y1, float x2, float y2) { DrawLine(pen, {x1, y1}, {x2, y2}); }
    // A polyline through the points, joined at its corners; fewer than 2 points draw nothing.
    virtual void DrawLines(const Pen& pen, std::span<const PointF> points) = 0;
    // The closed outline through the points; fewer than 2 points draw nothing.
    virtual void DrawPolygon(const Pen& pen, std::span<const PointF> points) = 0;
    // The area inside the closed outline, alternate fill rule; fewer than 3 points fill nothing.
    virtual void FillPolygon(const Brush& brush, std::span<const PointF> points) = 0;
    // The outline of the rectangle, its lines centred on the rectangle's edges.
    virtual void DrawRectangle(const Pen& pen, const RectF& rect) = 0;
    virtual void FillRectangle(const Brush& brush, const RectF& rect) = 0;
    // The ellipse inscribed in the rectangle.
    virtual void DrawEllipse(const Pen& pen, const RectF& rect) = 0;
    virtual void FillEllipse(const Brush& brush, const RectF& rect) = 0;
    // Part of the ellipse inscribed in `rect`, from startAngle sweeping sweepAngle degrees,
    // both clockwise on the screen from the positive x axis (0 right, 90 below); a negative
    // sweep runs anticlockwise. On an ellipse an angle is that of the ray from the centre, not
    // the parameter of the curve. A sweep beyond ±360 draws the whole ellipse once.
    virtual void DrawArc(const Pen& pen, const RectF& rect, float startAngle, float sweepAngle) = 0;

    virtual void DrawPath(const Pen& pen, const GraphicsPath& path) = 0;
    virtual void FillPath(const Brush& brush, const GraphicsPath& path) = 0;
    virtual void FillRegion(const Brush& brush, const GraphicsRegion& region) = 0;

    // Draws the text (lines separated by '\n') at the anchor point as the format aligns it,
    // in the brush's colour (a hatch brush writes in its fore colour).
    virtual void DrawString(const std::wstring& text, const Font& font, const Brush& brush, PointF origin,
                            const StringFormat& format) = 0;
    // Width of the widest line and height (lines × line height) of the text, in pixels;
    // an empty text measures 0 × 0.
    virtual SizeF MeasureString(const std::wstring& text, const Font& font) = 0;
    // Distance between the baselines of two lines of the font, in pixels (ascent, descent and
    // the font's line gap): the height of a one-line text block.
    virtual float GetLineHeight(const Font& font) = 0;

    // Transform changes apply to everything drawn afterwards, in the current coordinates:
    // TranslateTransform moves the origin, RotateTransform turns the axes clockwise on the
    // screen about the current origin.
    virtual void TranslateTransform(float dx, float dy) = 0;
    virtual void RotateTransform(float degrees) = 0;
    // Back to the device's own coordinates.
    virtual void ResetTransform() = 0;
    // Save pushes the transform and the anti-alias switch; Restore pops the last one pushed
    // (without a matching Save it does nothing).
    virtual void Save() = 0;
    virtual void Restore() = 0;
};

// Saves the state of a Graphics for the scope of a block.
class GraphicsStateSaver {
public:
    explicit GraphicsStateSaver(Graphics& g) : m_g(g) { m_g.Save(); }
    ~GraphicsStateSaver() { m_g.Restore(); }
    GraphicsStateSaver(const GraphicsStateSaver&) = delete;
    GraphicsStateSaver& operator=(const GraphicsStateSaver&) = delete;

private:
    Graphics& m_g;
};
