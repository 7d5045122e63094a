// Value labels of the section picture, shared by the data sets that write numbers beside what
// they draw (soil legend, axis frame, loads, anchors, results).
#pragma once

#include <string>

#include "model/CConvert.h"
#include "platform/Graphics.h"

// A value as the picture shows it: "%.3f", then its trailing "0" characters and then a trailing
// "." removed, so 20 shows as "20", 12.5 as "12.5" and 0.1234 as "0.123".
std::wstring FormatLabelValue(double v);

// The font of the labels drawn in model space: Arial, regular, 12 points; once the view is zoomed
// out beyond the whole-section view (blc > blcFull) it shrinks with the picture to
// 12 × blcFull / blc points. With FontUnit::Pixel the same sizes are pixels (the anchors' labels).
Font LabelFont(const CConvert& conv, FontUnit unit = FontUnit::Point);

// A label written along an anchor from `start` to `end` (model points; `angle` the anchor's
// angle in degrees counter-clockwise) and just above it: it ends at the tip of an anchor pointing
// right and starts at the tip of one pointing left, so the text never stands upside down.
void DrawAlongAnchor(Graphics& g, const CConvert& conv, const std::wstring& text, const Font& font,
                     const Brush& brush, const CPntStr& start, const CPntStr& end, double angle);
