// The outcome of a finished run as the results block gives it to its readers: which value, from
// which record, and why there is none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/CResultData.h"

namespace {

// The quiet NaN and the infinity feed the not-finite cases; a NaN compares unequal even to itself,
// which is why the loop below skips comparing a NaN Fs.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every trial built here has its centre at height 30.0, so only the x of the centre tells two
// trials apart, and the loop compares only that coordinate.
CScanArcInfo Trial(double cx, double r, double fs, double force) {
    CScanArcInfo a;
    a.centre = CPntStr(cx, 30.0);  a.r = r;  a.Fs = fs;  a.force = force;
    return a;
}

// A slice carries only a thrust and its angle; the other fields keep their defaults.
CSliceForceInfo Slice(double dF, double dalf) {
    CSliceForceInfo s;
    s.dF = dF;  s.dalf = dalf;
    return s;
}

// Two trials and two slices whose values all differ, so that a value read from the wrong trial
// or the wrong slice shows.
const std::vector<CScanArcInfo> kTrials = {Trial(10.0, 20.0, 1.40, 12.5), Trial(11.0, 22.0, 1.125, 30.5)};
// The thrust cases expect 28.25 and 12.5, the values of the last slice and not the first, so a
// thrust read from the wrong end of the list fails.
const std::vector<CSliceForceInfo> kSlices = {Slice(7.75, -3.5), Slice(28.25, 12.5)};

// Kind and why are plain ints compared against the outcome constants; a critical of -1 means the
// outcome names no trial and its arc is a default record.
struct Expected {
    int kind;
    int why;
    double Fs, F, alpha;
    bool hasAngle;
    int critical;
};

// Surface and purpose are ints so that values outside the enums, such as purpose 2 or surface 7,
// can be cast in to test the fallbacks.
struct Case {
    const char* name;
    int surface, purpose;
    std::vector<CScanArcInfo> trials;
    int critical;
    std::vector<CSliceForceInfo> slices;
    Expected expected;
};

}  // namespace

TEST(CRunOutcome, EachSurfaceAndPurposeTakesItsValueFromItsRecord) {
    // Short aliases keep each row of the table on one line.
    const int C = SURFACE_CIRCULAR, P = SURFACE_POLYLINE, FS = PURPOSE_FS, TH = PURPOSE_THRUST;
    const std::vector<CScanArcInfo> polylineTrial = {Trial(0.0, 0.0, 1.375, 0.0)};
    const std::vector<CSliceForceInfo> negative = {Slice(4.0, 1.0), Slice(-5.5, 20.0)};
    // For example, the first row sets critical 1, so its Fs is 1.125 from the second trial; 1.40
    // would show the first trial was read.
    const Case cases[] = {
        {"circle Fs, critical trial 1", C, FS, kTrials, 1, kSlices,
         {OUTCOME_CIRCLE_FS, OUTCOME_COMPLETE, 1.125, 0.0, 0.0, false, 1}},
        {"circle Fs, no critical trial (-2)", C, FS, kTrials, -2, kSlices,
         {OUTCOME_NONE, OUTCOME_NO_CRITICAL, 0.0, 0.0, 0.0, false, -1}},
        {"circle Fs, critical -1", C, FS, kTrials, -1, kSlices,
         {OUTCOME_NONE, OUTCOME_NO_CRITICAL, 0.0, 0.0, 0.0, false, -1}},
        {"circle Fs, critical one past the end", C, FS, kTrials, 2, kSlices,
         {OUTCOME_NONE, OUTCOME_CRITICAL_PAST_END, 0.0, 0.0, 0.0, false, -1}},
        {"circle Fs, critical 0 of no trials", C, FS, {}, 0, {},
         {OUTCOME_NONE, OUTCOME_CRITICAL_PAST_END, 0.0, 0.0, 0.0, false, -1}},
        {"circle thrust, trial and slices", C, TH, kTrials, 1, kSlices,
         {OUTCOME_THRUST, OUTCOME_COMPLETE, 1.125, 30.5, 12.5, true, 1}},
        {"circle thrust, trial without slices: no angle", C, TH, kTrials, 0, {},
         {OUTCOME_THRUST, OUTCOME_COMPLETE, 1.40, 12.5, 0.0, false, 0}},
        {"circle thrust, no critical trial: the slices' thrust", C, TH, kTrials, -2, kSlices,
         {OUTCOME_THRUST, OUTCOME_NO_CRITICAL, 0.0, 28.25, 12.5, true, -1}},
        {"circle thrust, past the end and no slices", C, TH, kTrials, 5, {},
         {OUTCOME_NONE, OUTCOME_CRITICAL_PAST_END, 0.0, 0.0, 0.0, false, -1}},
        {"polyline Fs, its one trial", P, FS, polylineTrial, -1, kSlices,
         {OUTCOME_POLYLINE_FS, OUTCOME_COMPLETE, 1.375, 0.0, 0.0, false, -1}},
        {"polyline Fs, a critical index names no trial of a polyline", P, FS, kTrials, 1, kSlices,
         {OUTCOME_POLYLINE_FS, OUTCOME_COMPLETE, 1.40, 0.0, 0.0, false, -1}},
        {"polyline Fs, no trial", P, FS, {}, -1, kSlices,
         {OUTCOME_NONE, OUTCOME_NO_TRIAL, 0.0, 0.0, 0.0, false, -1}},
        {"polyline thrust, slices", P, TH, polylineTrial, -1, kSlices,
         {OUTCOME_THRUST, OUTCOME_COMPLETE, 0.0, 28.25, 12.5, true, -1}},
        {"polyline thrust, a negative thrust is still one", P, TH, polylineTrial, -1, negative,
         {OUTCOME_THRUST, OUTCOME_COMPLETE, 0.0, -5.5, 20.0, true, -1}},
        {"polyline thrust, no slices", P, TH, polylineTrial, -1, {},
         {OUTCOME_NONE, OUTCOME_NO_SLICES, 0.0, 0.0, 0.0, false, -1}},
        {"circle Fs NaN: none, the trial still given", C, FS, {Trial(10.0, 20.0, kNaN, 1.0)}, 0, kSlices,
         {OUTCOME_NONE, OUTCOME_NOT_FINITE, 0.0, 0.0, 0.0, false, 0}},
        {"polyline Fs infinite", P, FS, {Trial(0.0, 0.0, kInf, 0.0)}, -1, {},
         {OUTCOME_NONE, OUTCOME_NOT_FINITE, 0.0, 0.0, 0.0, false, -1}},
        {"circle thrust NaN force", C, TH, {Trial(10.0, 20.0, 1.2, kNaN)}, 0, kSlices,
         {OUTCOME_NONE, OUTCOME_NOT_FINITE, 0.0, 0.0, 0.0, false, 0}},
        {"polyline thrust -inf", P, TH, polylineTrial, -1, {Slice(1.0, 2.0), Slice(-kInf, 3.0)},
         {OUTCOME_NONE, OUTCOME_NOT_FINITE, 0.0, 0.0, 0.0, false, -1}},
        {"unknown purpose: no value, the trial still given", C, 2, kTrials, 1, kSlices,
         {OUTCOME_NONE, OUTCOME_NO_PURPOSE, 0.0, 0.0, 0.0, false, 1}},
        {"unknown surface type reads as a circle", 7, FS, kTrials, 0, kSlices,
         {OUTCOME_CIRCLE_FS, OUTCOME_COMPLETE, 1.40, 0.0, 0.0, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData r;
        r.scanArcs = c.trials;
        r.slices = c.slices;
        // The record handed over is the one the index names only when the index lies inside the
        // list. For -2, -1, 2 or 5, or any index into an empty list, a default record is passed,
        // so the test never reads outside the vector.
        r.SetCritical(c.critical, c.critical >= 0 && size_t(c.critical) < c.trials.size() ? c.trials[c.critical]
                                                                                        : CScanArcInfo());
        // The raw ints are cast so that out-of-range values reach Outcome unchanged.
        const CRunOutcome o = r.Outcome(static_cast<SlipSurfaceType>(c.surface), static_cast<CalcPurpose>(c.purpose));
        const Expected& e = c.expected;
        EXPECT_EQ(o.kind, e.kind);
        EXPECT_EQ(o.why, e.why);
        // The values are copied, never computed: exact.
        EXPECT_EQ(o.Fs, e.Fs);
        EXPECT_EQ(o.F, e.F);
        EXPECT_EQ(o.alpha, e.alpha);
        EXPECT_EQ(o.hasAngle, e.hasAngle);
        EXPECT_EQ(o.critical, e.critical);
        // HasCriticalArc must agree with the index: true exactly when the expected critical is
        // zero or more.
        EXPECT_EQ(o.HasCriticalArc(), e.critical >= 0);
        // The trial given is the one the index names, or a default record.
        const CScanArcInfo expectedArc = e.critical >= 0 ? c.trials[e.critical] : CScanArcInfo();
        // Centre x and radius are enough to tell the two trials apart, since every trial shares
        // the same centre height.
        EXPECT_EQ(o.arc.centre.x, expectedArc.centre.x);
        EXPECT_EQ(o.arc.r, expectedArc.r);
        // A NaN Fs would fail EXPECT_EQ even when the right record is given, so it is only
        // compared when finite.
        if (std::isfinite(expectedArc.Fs)) {
            EXPECT_EQ(o.arc.Fs, expectedArc.Fs);
        }
    }
}

// The outcome holds copies: a reader keeps it while the block is reset for the next run.
TEST(CRunOutcome, OutlivesTheListsItWasTakenFrom) {
    CResultData r;
    r.scanArcs = kTrials;
    r.slices = kSlices;
    r.SetCritical(1, kTrials[1]);
    const CRunOutcome o = r.Outcome(SURFACE_CIRCULAR, PURPOSE_THRUST);
    // Reset runs after the outcome was taken; the next line checks that the block is really empty,
    // so what follows can only pass if the outcome holds its own copies.
    r.Reset();
    EXPECT_EQ(r.Outcome(SURFACE_CIRCULAR, PURPOSE_THRUST).kind, OUTCOME_NONE);
    EXPECT_EQ(o.kind, OUTCOME_THRUST);
    // 22.0, 30.5 and 12.5 are the radius and force of the second trial and the thrust angle of the
    // last slice, all taken before the reset.
    EXPECT_EQ(o.arc.r, 22.0);
    EXPECT_EQ(o.F, 30.5);
    EXPECT_EQ(o.alpha, 12.5);
}
