#include "model/DrawLabel.h"

#include "platform/Text.h"

namespace {

constexpr double kLabelSize = 12.0;  // in the font's unit

}  // namespace

std::wstring FormatLabelValue(double v) {
    std::wstring s = Format(L"%.3f", v);
    // "%.3f" writes a point for every finite value (and no trailing zero for inf or nan), so
    // only decimals are removed here.
    while (!s.empty() && s.back() == L'0') s.pop_back();
    if (!s.empty() && s.back() == L'.') s.pop_back();
    return s;
}

Font LabelFont(const CConvert& conv, FontUnit unit) {
    const double size = conv.blc > conv.blcFull ? kLabelSize * conv.blcFull / conv.blc : kLabelSize;
    return Font(L"Arial", float(size), unit, FontStyleRegular);
}

void DrawAlongAnchor(Graphics& g, const CConvert& conv, const std::wstring& text, const Font& font,
                     const Brush& brush, const CPntStr& start, const CPntStr& end, double angle) {
    const bool pointsRight = end.x > start.x;
    const PointF tip = conv.ViewPoint(end);
    StringFormat format;
    format.alignment = pointsRight ? StringAlignment::Far : StringAlignment::Near;
    format.lineAlignment = StringAlignment::Near;

    GraphicsStateSaver keep(g);
    g.TranslateTransform(tip.x, tip.y);
    // Model angles run counter-clockwise with y up, screen rotations clockwise with y down.
    g.RotateTransform(float(pointsRight ? -angle : -angle - 180.0));
    g.DrawString(text, font, brush, PointF{0.0f, -g.GetLineHeight(font)}, format);
}
