#include "analysis/SliceTableValues.h"

#include <cmath>
#include <string>

#include "platform/Text.h"

bool PrintsAsZero(double value, int decimals) {
    if (!std::isfinite(value)) return false;
    // The digits printf rounds to, not a threshold: a threshold such as 0.5e-3 is itself no exact
    // binary number and would part from the printed text right at the boundary.
    const std::string text = FormatA("%.*f", decimals, value);
    return text.find_first_not_of("-0.") == std::string::npos;
}

bool IsNoForce(double force) { return PrintsAsZero(force, kSliceTableDecimals); }

double ShownForce(double force) { return IsNoForce(force) ? 0.0 : force; }

double SlicePorePressure(const CSliceForceInfo& f) { return f.b > 0.0 ? f.U / f.b : 0.0; }
