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
