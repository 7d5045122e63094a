// The step rule and the value sequence of the local searches around one list entry: radii
// around a grid centre, sags of the circles through an entry and exit pair. Only the numbers
// live here; which circle a value makes, how it is evaluated and what counts as better is the
// caller's (analysis/ArcScans.cpp), so the sequences can be checked on their own.
#pragma once

#include <cmath>
#include <cstdint>

namespace trial_scan {

constexpr double kFallbackStep = 1.0;  // replaces a configured step that cannot be used
constexpr double kMaxCoarseSteps = 40.0;
constexpr double kMinRefineStep = 0.2;  // the refinement halves the step while it is above this

// A configured step as the scans use it: steps come from documents and stored defaults
// unchecked, and a step of 0, a negative one (which would walk away from the end of its span)
// or one that is not a number would never end a scan, so any of them counts as 1.0.
inline double UsableStep(double configured) {
    return std::isfinite(configured) && configured > 0.0 ? configured : kFallbackStep;
}

// The coarse step over `span`: `step` itself while the span takes at most 40 of it; otherwise a
// fortieth of the span cut down to a multiple of 0.1, or, when that cut leaves nothing (a span
// below 4), the fortieth uncut. Either way a scan makes about 40 coarse steps at most.
inline double CoarseStep(double step, double span) {
    if (!(span / step > kMaxCoarseSteps)) return step;
    const double cut = std::trunc(span * 0.25) / 10.0;
    return cut > 0.0 ? cut : span / kMaxCoarseSteps;
}

// What trying one value gave.
enum class Candidate {
    NoCircle,  // no circle could be made for the value
    Tried,     // evaluated; not better than the best so far (or failed)
    Better,    // the new best
};

// Tries from + k·step for k = 1, 2, ... while the value stays below `below`; when one of them
// was Better, refines: while the step exceeds kMinRefineStep it is halved and, with g the best
// value at the start of the pass, g + step and then g - step are tried, both skipped when
// g + step makes no circle. tryValue(value, refining) -> Candidate. True when any value was
// Better. The values are formed from the count k, not by adding steps up, so that a step far
// below the spacing of doubles at `from` cannot stall the scan.
template <class Try>
bool ScanValues(double from, double below, double step, Try&& tryValue) {
    bool found = false;
    double best = 0.0;
    for (std::int64_t k = 1;; ++k) {
        const double v = from + static_cast<double>(k) * step;
        if (!(below > v)) break;
        if (tryValue(v, false) == Candidate::Better) {
            best = v;
            found = true;
        }
    }
    if (!found) return false;
    while (step > kMinRefineStep) {
        step *= 0.5;
        const double g = best;
        const Candidate up = tryValue(g + step, true);
        if (up == Candidate::NoCircle) continue;
        if (up == Candidate::Better) best = g + step;
        if (tryValue(g - step, true) == Candidate::Better) best = g - step;
    }
    return true;
}

}  // namespace trial_scan
