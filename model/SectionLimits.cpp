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

template <class T>
bool TakeWithLine(T& v, T taken, const ValueClamp<T>& limit, const std::wstring& what,
                  std::vector<std::wstring>& msgs) {
    if (taken == v) return false;
    msgs.push_back(LimitLine(limit, what, LimitNumber(v), LimitNumber(taken)));
    v = taken;
    return true;
}

}  // namespace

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
