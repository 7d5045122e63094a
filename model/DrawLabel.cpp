#include "model/DrawLabel.h"

#include "platform/Text.h"

namespace {

constexpr double kLabelPoints = 12.0;

}  // namespace

std::wstring FormatLabelValue(double v) {
    std::wstring s = Format(L"%.3f", v);
    // "%.3f" writes a point for every finite value (and no trailing zero for inf or nan), so
    // only decimals are removed here.
    while (!s.empty() && s.back() == L'0') s.pop_back();
    if (!s.empty() && s.back() == L'.') s.pop_back();
    return s;
}

Font LabelFont(const CConvert& conv) {
    const double points = conv.blc > conv.blcFull ? kLabelPoints * conv.blcFull / conv.blc : kLabelPoints;
    return Font(L"Arial", float(points), FontUnit::Point, FontStyleRegular);
}
