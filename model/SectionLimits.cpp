#include "model/SectionLimits.h"

#include <cmath>

#include "platform/Text.h"

namespace {

// The line of a clamp and the limits it names: both ends ("1-300"), or the one end there is.
std::wstring LimitLine(const ValueClamp<double>& limit, const std::wstring& what, const std::wstring& found,
                       const std::wstring& taken) {
    if (std::isinf(limit.min))
        return Format(kAboveLimitLine, what.c_str(), found.c_str(), LimitNumber(limit.max).c_str(), taken.c_str());
    if (std::isinf(limit.max))
        return Format(kBelowLimitLine, what.c_str(), found.c_str(), LimitNumber(limit.min).c_str(), taken.c_str());
    const std::wstring ends = LimitNumber(limit.min) + L"-" + LimitNumber(limit.max);
    return Format(kBeyondLimitLine, what.c_str(), found.c_str(), ends.c_str(), taken.c_str());
}

std::wstring LimitLine(const ValueClamp<int>& limit, const std::wstring& what, const std::wstring& found,
                       const std::wstring& taken) {
    const std::wstring ends = LimitNumber(limit.min) + L"-" + LimitNumber(limit.max);
    return Format(kBeyondLimitLine, what.c_str(), found.c_str(), ends.c_str(), taken.c_str());
}

std::wstring Found(double v, double taken) { return FoundNumber(v, taken); }
std::wstring Found(int v, int) { return LimitNumber(v); }

template <class T>
bool TakeWithLine(T& v, T taken, const ValueClamp<T>& limit, const std::wstring& what,
                  std::vector<std::wstring>& msgs) {
    if (taken == v) return false;
    msgs.push_back(LimitLine(limit, what, Found(v, taken), LimitNumber(taken)));
    v = taken;
    return true;
}

// `v` with `decimals` decimals, trailing zeros and then a trailing point removed.
std::wstring Trimmed(double v, int decimals) {
    std::wstring t = Format(L"%.*f", decimals, v);
    if (t.find(L'.') == std::wstring::npos) return t;
    while (t.back() == L'0') t.pop_back();
    if (t.back() == L'.') t.pop_back();
    return t;
}

}  // namespace

std::wstring FoundNumber(double v, double limit) {
    // Three decimals as every limit line shows them, more only where three would show the limit
    // itself; a double has at most 17 significant digits, so past 17 decimals of a number that
    // still reads as the limit the two differ below the 1e-17 a fixed form can show at all.
    // A text tells the value from the limit when it reads as another number than the limit's
    // text does ("-0" does not tell -0.0001 from 0).
    constexpr int kShownDecimals = 3;
    constexpr int kMostDecimals = 17;
    if (v == limit || !std::isfinite(v)) return Trimmed(v, kShownDecimals);
    double shownLimit = limit;
    ParseDouble(Utf8FromWide(LimitNumber(limit)), shownLimit);
    for (int decimals = kShownDecimals; decimals <= kMostDecimals; ++decimals) {
        std::wstring t = Trimmed(v, decimals);
        double shown = shownLimit;
        if (ParseDouble(Utf8FromWide(t), shown) && shown != shownLimit) return t;
    }
    return Format(L"%.17g", v);
}

bool TakeAtLimit(double& v, double taken, const ValueClamp<double>& limit, const std::wstring& what,
                 std::vector<std::wstring>& msgs) {
    return TakeWithLine(v, taken, limit, what, msgs);
}

bool TakeAtLimit(int& v, int taken, const ValueClamp<int>& limit, const std::wstring& what,
                 std::vector<std::wstring>& msgs) {
    return TakeWithLine(v, taken, limit, what, msgs);
}

bool ClampAtLimit(double& v, const ValueClamp<double>& limit, const std::wstring& what,
                  std::vector<std::wstring>& msgs) {
    return TakeWithLine(v, limit.Apply(v), limit, what, msgs);
}
