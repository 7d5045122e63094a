// The outcome of a finished calculation, in the one form every reader of it takes: which value
// the run gives, that value, and the critical trial it belongs to. A plain record built by
// CResultData::Outcome; it holds copies, so it stays valid whatever the block does afterwards.
#pragma once

#include "model/CScanArcInfo.h"

// Which value an outcome holds.
enum RunOutcomeKind : int {
    OUTCOME_NONE = 0,         // no value; `why` says what is missing
    OUTCOME_CIRCLE_FS = 1,    // the least factor of safety of a circle search, with its critical trial
    OUTCOME_POLYLINE_FS = 2,  // the factor of safety of the given polyline
    OUTCOME_THRUST = 3,       // the residual sliding thrust at the design factor, with its angle
};

// What an outcome lacks. The first gap found is the one given.
enum RunOutcomeGap : int {
    OUTCOME_COMPLETE = 0,
    OUTCOME_NO_CRITICAL = 1,        // a circle's critical index is negative: no trial was kept
    OUTCOME_CRITICAL_PAST_END = 2,  // a circle's critical index lies beyond the trial list
    OUTCOME_NO_TRIAL = 3,           // a polyline's factor has no trial record to sit in
    OUTCOME_NO_SLICES = 4,          // a polyline's thrust has no slices
    OUTCOME_NOT_FINITE = 5,         // the value is no finite number
    OUTCOME_NO_PURPOSE = 6,         // the purpose is neither a factor of safety nor a thrust
};

class CRunOutcome {
public:
    bool HasCriticalArc() const { return critical >= 0; }

    RunOutcomeKind kind = OUTCOME_NONE;
    // Why the kind is OUTCOME_NONE, or why a circle's thrust (taken from the
    // slices then) has no critical trial; OUTCOME_COMPLETE otherwise.
    RunOutcomeGap why = OUTCOME_COMPLETE;
    // The values, 0 where the kind gives none. Fs: the factor of the FS kinds, and of a circle's
    // thrust its trial's own factor (kNoFactor when that solve failed). F in kN per metre and
    // alpha in degrees (the base inclination of the last slice): the thrust kind only.
    double Fs = 0.0;
    double F = 0.0;
    double alpha = 0.0;
    bool hasAngle = false;       // alpha is there: a thrust whose slices are there
    // The critical trial of a circle search, whenever the critical index names one (whatever the
    // kind: the lever arms of a report need its radius); -1 and a default record otherwise, and
    // always for a polyline, whose surface is the given one.
    int critical = -1;
    CScanArcInfo arc;
};
