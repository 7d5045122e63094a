/*
 * Records each drawing call as a GraphicsCall and can turn each record into one line of text for
 * tests. Add appends a fresh record, and each Graphics override fills only the fields its op uses.
 * Text reads back exactly those fields, chosen by the op string. MeasureString and GetLineHeight
 * add no record; they compute fixed metrics from the font's pixel size, so tests can predict
 * positions.
 */
#include "platform/RecordingGraphics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/Text.h"

namespace {

// Line height of the stand-in metrics in em (close to that of Arial, 2355/2048).
constexpr float kRecordLineHeightEm = 1.15f;

// With no format given, to_chars writes the shortest text that reads back as the same float, for
// example "16.5" for 16.5f. It does not depend on the global locale, and any float fits in 32
// bytes.
void AppendNumber(std::string& out, float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Always writes eight uppercase hex digits with leading zeros, so 0x01000000 prints as 01000000
// and the alpha byte stays visible.
void AppendHex(std::string& out, uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    out += buf;
}

void AppendPoint(std::string& out, PointF p) {
    out += '(';
    AppendNumber(out, p.x);
    out += ',';
    AppendNumber(out, p.y);
    out += ')';
}

// Points are separated by single spaces, with none before the first point or after the last; an
// empty list appends nothing.
void AppendPoints(std::string& out, const std::vector<PointF>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        if (i) out += ' ';
        AppendPoint(out, points[i]);
    }
}

// Written as rect(x,y WxH): a rectangle at 10,20 of size 80 by 80 gives rect(10,20 80x80).
void AppendRect(std::string& out, const RectF& r) {
    out += "rect(";
    AppendNumber(out, r.x);
    out += ',';
    AppendNumber(out, r.y);
    out += ' ';
    AppendNumber(out, r.width);
    out += 'x';
    AppendNumber(out, r.height);
    out += ')';
}

void AppendPen(std::string& out, const Pen& pen) {
    out += "pen(";
    AppendHex(out, pen.color);
    out += " w";
    AppendNumber(out, pen.width);
    // Any dash style other than Solid and Dash is written as dashdot.
    out += pen.dash == DashStyle::Solid ? " solid)" : pen.dash == DashStyle::Dash ? " dash)" : " dashdot)";
}

void AppendBrush(std::string& out, const Brush& brush) {
    if (brush.kind == Brush::Kind::Solid) {
        out += "brush(solid ";
        AppendHex(out, brush.color);
    } else {
        // Only ForwardDiagonal has its own name here; every other hatch is written as dcross. The
        // foreground colour comes before the background colour.
        out += brush.hatch == HatchStyle::ForwardDiagonal ? "brush(hatch fdiag " : "brush(hatch dcross ";
        AppendHex(out, brush.color);
        out += ' ';
        AppendHex(out, brush.backColor);
    }
    out += ')';
}

void AppendPath(std::string& out, const GraphicsPath& path) {
    // The fill mode comes first, then each figure in order as a bracketed point list, with
    // "closed" marking a closed figure. A path with no figures gives path(alternate) or
    // path(winding).
    out += path.GetFillMode() == GraphicsPath::FillMode::Alternate ? "path(alternate" : "path(winding";
    for (const GraphicsPath::Figure& f : path.Figures()) {
        out += " [";
        AppendPoints(out, f.points);
        if (f.closed) out += " closed";
        out += ']';
    }
    out += ')';
}

void AppendFont(std::string& out, const Font& font) {
    // The family is converted to UTF-8 and the size gets pt for Point units and px for any other
    // unit. The bold and italic flags follow, in that order.
    out += "font(" + Utf8FromWide(font.family) + ' ';
    AppendNumber(out, font.size);
    out += font.unit == FontUnit::Point ? "pt" : "px";
    if (font.style & FontStyleBold) out += " bold";
    if (font.style & FontStyleItalic) out += " italic";
    out += ')';
}

const char* AlignName(StringAlignment a) {
    // Any alignment other than Near and Center is written as far.
    return a == StringAlignment::Near ? "near" : a == StringAlignment::Center ? "center" : "far";
}

// Wide East Asian characters take a full em in the stand-in metrics.
bool IsWide(wchar_t c) {
    const uint32_t u = uint32_t(c);
    // Where wchar_t is 16-bit, a character above 0xFFFF arrives as two surrogates. These match no
    // range and count 0.5 em each, so the pair still totals 1 em.
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

}  // namespace

std::string GraphicsCall::Text() const {
    // The op string picks which fields are printed; ops not listed below, such as Save, Restore
    // and ResetTransform, print as the bare name.
    std::string out = op;
    if (op == "DrawLine" || op == "DrawLines" || op == "DrawPolygon") {
        out += ' ';
        AppendPen(out, pen);
        out += ' ';
        AppendPoints(out, points);
    } else if (op == "FillPolygon") {
        out += ' ';
        AppendBrush(out, brush);
        out += ' ';
        AppendPoints(out, points);
    } else if (op == "DrawRectangle" || op == "DrawEllipse" || op == "DrawArc") {
        out += ' ';
        AppendPen(out, pen);
        out += ' ';
        AppendRect(out, rect);
        if (op == "DrawArc") {
            out += " start ";
            AppendNumber(out, startAngle);
            out += " sweep ";
            AppendNumber(out, sweepAngle);
        }
    } else if (op == "FillRectangle" || op == "FillEllipse") {
        out += ' ';
        AppendBrush(out, brush);
        out += ' ';
        AppendRect(out, rect);
    } else if (op == "DrawPath") {
        out += ' ';
        AppendPen(out, pen);
        out += ' ';
        AppendPath(out, path);
    } else if (op == "FillPath") {
        out += ' ';
        AppendBrush(out, brush);
        out += ' ';
        AppendPath(out, path);
    } else if (op == "FillRegion") {
        out += ' ';
        AppendBrush(out, brush);
        out += " region(";
        // Steps are printed in order, each as its combine mode and then its path; any mode other
        // than Union or Intersect is written as exclude.
        for (size_t i = 0; i < region.Steps().size(); ++i) {
            const GraphicsRegion::Step& s = region.Steps()[i];
            if (i) out += ' ';
            out += s.mode == GraphicsRegion::CombineMode::Union       ? "union "
                   : s.mode == GraphicsRegion::CombineMode::Intersect ? "intersect "
                                                                      : "exclude ";
            AppendPath(out, s.path);
        }
        out += ')';
    } else if (op == "DrawString") {
        out += " \"" + Utf8FromWide(text) + "\" ";
        AppendFont(out, font);
        out += ' ';
        AppendBrush(out, brush);
        out += " at ";
        // The origin is the record's only point, so it prints as a single (x,y).
        AppendPoints(out, points);
        out += " align(";
        out += AlignName(format.alignment);
        out += ',';
        out += AlignName(format.lineAlignment);
        out += ')';
    } else if (op == "TranslateTransform") {
        out += ' ';
        // The translation is stored as the record's single point; a call built by hand with no
        // points prints 0,0.
        AppendNumber(out, points.empty() ? 0.0f : points[0].x);
        out += ',';
        AppendNumber(out, points.empty() ? 0.0f : points[0].y);
    } else if (op == "RotateTransform") {
        out += ' ';
        // The rotation angle is kept in the startAngle field.
        AppendNumber(out, startAngle);
    } else if (op == "SetAntiAlias") {
        out += flag ? " on" : " off";
    } else if (op == "Clear") {
        out += ' ';
        AppendHex(out, color);
    }
    return out;
}

// One Text line per call, in call order, so a test can compare the whole list at once.
std::vector<std::string> RecordingGraphics::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_calls.size());
    for (const GraphicsCall& c : m_calls) lines.push_back(c.Text());
    return lines;
}

float RecordingGraphics::LineHeightOf(const Font& font) {
    // A size that is not positive gives a height of 0. For example, a 20 px font gives 20 * 1.15,
    // about 23.
    const float px = FontPixelSize(font);
    return px > 0 ? px * kRecordLineHeightEm : 0.0f;
}

float RecordingGraphics::WidthOf(const std::wstring& line, const Font& font) {
    const float px = FontPixelSize(font);
    // Written as !(px > 0) so that a NaN size also returns 0 instead of NaN.
    if (!(px > 0)) return 0.0f;
    float ems = 0.0f;
    // Each wchar_t unit adds 1 em if wide and 0.5 em otherwise. For example, "AB岩" at 12 px gives
    // (0.5 + 0.5 + 1) * 12 = 24.
    for (wchar_t c : line) ems += IsWide(c) ? 1.0f : 0.5f;
    return ems * px;
}

// The returned reference is valid only until the next Add, because emplace_back may reallocate.
// Each caller therefore fills the record before anything else is recorded.
GraphicsCall& RecordingGraphics::Add(const char* op) {
    m_calls.emplace_back();
    m_calls.back().op = op;
    return m_calls.back();
}

void RecordingGraphics::SetAntiAlias(bool on) { Add("SetAntiAlias").flag = on; }

void RecordingGraphics::Clear(uint32_t argb) { Add("Clear").color = argb; }

void RecordingGraphics::DrawLine(const Pen& pen, PointF a, PointF b) {
    GraphicsCall& c = Add("DrawLine");
    c.pen = pen;
    // Kept as a two-point list so that Text prints it the same way as DrawLines.
    c.points = {a, b};
}

void RecordingGraphics::DrawLines(const Pen& pen, std::span<const PointF> points) {
    GraphicsCall& c = Add("DrawLines");
    c.pen = pen;
    // The span's points are copied into the record, so the caller's buffer need not outlive the
    // call.
    c.points.assign(points.begin(), points.end());
}

void RecordingGraphics::DrawPolygon(const Pen& pen, std::span<const PointF> points) {
    GraphicsCall& c = Add("DrawPolygon");
    c.pen = pen;
    c.points.assign(points.begin(), points.end());
}

void RecordingGraphics::FillPolygon(const Brush& brush, std::span<const PointF> points) {
    GraphicsCall& c = Add("FillPolygon");
    c.brush = brush;
    c.points.assign(points.begin(), points.end());
}

void RecordingGraphics::DrawRectangle(const Pen& pen, const RectF& rect) {
    GraphicsCall& c = Add("DrawRectangle");
    c.pen = pen;
    c.rect = rect;
}

void RecordingGraphics::FillRectangle(const Brush& brush, const RectF& rect) {
    GraphicsCall& c = Add("FillRectangle");
    c.brush = brush;
    c.rect = rect;
}

void RecordingGraphics::DrawEllipse(const Pen& pen, const RectF& rect) {
    GraphicsCall& c = Add("DrawEllipse");
    c.pen = pen;
    c.rect = rect;
}

void RecordingGraphics::FillEllipse(const Brush& brush, const RectF& rect) {
    GraphicsCall& c = Add("FillEllipse");
    c.brush = brush;
    c.rect = rect;
}

void RecordingGraphics::DrawArc(const Pen& pen, const RectF& rect, float startAngle, float sweepAngle) {
    GraphicsCall& c = Add("DrawArc");
    c.pen = pen;
    c.rect = rect;
    c.startAngle = startAngle;
    c.sweepAngle = sweepAngle;
}

void RecordingGraphics::DrawPath(const Pen& pen, const GraphicsPath& path) {
    GraphicsCall& c = Add("DrawPath");
    c.pen = pen;
    c.path = path;
}

void RecordingGraphics::FillPath(const Brush& brush, const GraphicsPath& path) {
    GraphicsCall& c = Add("FillPath");
    c.brush = brush;
    c.path = path;
}

void RecordingGraphics::FillRegion(const Brush& brush, const GraphicsRegion& region) {
    GraphicsCall& c = Add("FillRegion");
    c.brush = brush;
    c.region = region;
}

void RecordingGraphics::DrawString(const std::wstring& text, const Font& font, const Brush& brush, PointF origin,
                                   const StringFormat& format) {
    GraphicsCall& c = Add("DrawString");
    c.text = text;
    c.font = font;
    c.brush = brush;
    c.points = {origin};
    c.format = format;
}

SizeF RecordingGraphics::MeasureString(const std::wstring& text, const Font& font) {
    if (text.empty()) return {};
    float width = 0.0f;
    int lines = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(L'\n', start);
        // When no newline is left, npos is passed as the length, which takes the rest of the text.
        width = std::max(width, WidthOf(text.substr(start, end == std::wstring::npos ? end : end - start), font));
        ++lines;
        if (end == std::wstring::npos) break;
        // A trailing newline starts one more, empty line: "ab\n" counts as two lines.
        start = end + 1;
    }
    return {width, LineHeightOf(font) * float(lines)};
}

float RecordingGraphics::GetLineHeight(const Font& font) { return LineHeightOf(font); }

void RecordingGraphics::TranslateTransform(float dx, float dy) { Add("TranslateTransform").points = {{dx, dy}}; }

void RecordingGraphics::RotateTransform(float degrees) { Add("RotateTransform").startAngle = degrees; }

void RecordingGraphics::ResetTransform() { Add("ResetTransform"); }

// Save and Restore record only their names; nothing here pairs them up.
void RecordingGraphics::Save() { Add("Save"); }

void RecordingGraphics::Restore() { Add("Restore"); }
