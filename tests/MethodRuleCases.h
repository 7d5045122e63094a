// Which main and check methods each slip-surface type and purpose allow, worked out from the
// methods themselves rather than from the code: the Swedish and simplified Bishop methods need
// a circle's centre, and only the two transfer-coefficient forms compute a residual thrust. The
// engine's rule, the settings dialog and the command-line runner are all checked against this
// one table.
#pragma once

#include "model/KorvaneCodes.h"

namespace method_rules {

constexpr int kTransfer = CALMETHOD_TRF_EXPLICIT | CALMETHOD_TRF_IMPLICIT;
constexpr int kAllMain = CALMETHOD_SWEDISH | CALMETHOD_BISHOP | kTransfer;
constexpr int kAllChecks = kAllMain | CALMETHOD_CORPS | CALMETHOD_SPENCER | CALMETHOD_MORGENSTERN;
constexpr int kNoCircleChecks = kAllChecks & ~(CALMETHOD_SWEDISH | CALMETHOD_BISHOP);

struct Case {
    const char* name;
    int surfaceType;
    int purpose;
    int mainMethods;    // the main methods offered
    int offeredChecks;  // the check methods that can be chosen
    int keptChecks;     // the bits the surface type's check mask keeps
};

inline constexpr Case kCases[] = {
    {"circle, factor of safety", SURFACE_CIRCULAR, PURPOSE_FS, kAllMain, kAllChecks, kAllChecks},
    {"circle, residual thrust", SURFACE_CIRCULAR, PURPOSE_THRUST, kTransfer, kTransfer, kAllChecks},
    {"polyline, factor of safety", SURFACE_POLYLINE, PURPOSE_FS, kTransfer, kNoCircleChecks, kNoCircleChecks},
    {"polyline, residual thrust", SURFACE_POLYLINE, PURPOSE_THRUST, kTransfer, kTransfer, kNoCircleChecks},
};

// The main methods one by one, in the order the settings dialog lists them.
inline constexpr int kMainMethods[] = {CALMETHOD_SWEDISH, CALMETHOD_BISHOP, CALMETHOD_TRF_EXPLICIT,
                                       CALMETHOD_TRF_IMPLICIT};

}  // namespace method_rules
