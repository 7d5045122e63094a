// The local searches that turn one list entry into the best circle around it: the radius scan
// around a grid centre and the scan of circles through an entry and exit pair, each for the
// factor of safety and for the residual thrust. The value sequences and the step rule are in
// analysis/TrialScan.h; here each value becomes a circle, is evaluated and judged.
//
// Called per entry from the pool threads at once. A scan evaluates into scratch lists of its
// thread; a circle that becomes the best trades its lists with the caller's out lists, so the
// out lists always hold the best circle's and nothing is copied.
#include <vector>

#include "analysis/TrialScan.h"
#include "model/CMySlide.h"

namespace {

using trial_scan::Candidate;


// Lists of one circle: the solvers' slices, the slip line (slice boundaries), anchor results.
struct CircleLists {
    std::vector<CSliceForceInfo>& slices;
    std::vector<CPntStr>& slipLine;
    std::vector<CAnchorResultInfo>& anchors;
};

// What a scan looks for. The factor of safety: the lowest above 0 and below kNoFactor.
struct FsTarget {
    static constexpr double kStart = kNoFactor;
    static CalReturnCode Evaluate(const CMySlide& s, CScanArcInfo& a, CircleLists l, int mode) {
        return s.EvaluateArcFs(a, l.slices, l.slipLine, l.anchors, mode);
    }
    static bool Counts(const CScanArcInfo& a, double best, bool /*refining*/) {
        return a.Fs > 0.0 && a.Fs < best;
    }
    static double Value(const CScanArcInfo& a) { return a.Fs; }
};

// The residual thrust: the largest; a refinement only improves on it with a positive thrust.
struct ThrustTarget {
    static constexpr double kStart = kNoThrust;
    static CalReturnCode Evaluate(const CMySlide& s, CScanArcInfo& a, CircleLists l, int mode) {
        return s.EvaluateArcThrust(a, l.slices, l.slipLine, l.anchors, mode);
    }
    static bool Counts(const CScanArcInfo& a, double best, bool refining) {
        return a.force > best && (!refining || a.force > 0.0);
    }
    static double Value(const CScanArcInfo& a) { return a.force; }
};

// One scan's judge: evaluates a candidate into the thread's scratch lists and, when it counts,
// makes it the entry's circle and hands its lists to the caller.
template <class Target>
class ScanJudge {
public:
    ScanJudge(const CMySlide& s, CScanArcInfo& entry, CircleLists out, int mode)
        : s_(s), entry_(entry), out_(out), mode_(mode) {}

    Candidate Try(CScanArcInfo& trial, bool refining) {
        thread_local std::vector<CSliceForceInfo> slices;
        thread_local std::vector<CPntStr> slipLine;
        thread_local std::vector<CAnchorResultInfo> anchors;
        const CircleLists scratch{slices, slipLine, anchors};
        if (Target::Evaluate(s_, trial, scratch, mode_) != RET_OK ||
            !Target::Counts(trial, best_, refining))
            return Candidate::Tried;
        best_ = Target::Value(trial);
        const int id = entry_.id;  // the entry keeps its place in the list
        entry_ = trial;
        entry_.id = id;
        out_.slices.swap(slices);
        out_.slipLine.swap(slipLine);
        out_.anchors.swap(anchors);
        return Candidate::Better;
    }

private:
    const CMySlide& s_;
    CScanArcInfo& entry_;
    CircleLists out_;
    int mode_;
    double best_ = Target::kStart;
};

// A trial as a scan makes it: id 0, not computed, no force, the given centre and radius.
CScanArcInfo Trial(const CPntStr& centre, double r) {
    CScanArcInfo t;
    t.id = 0;
    t.centre = centre;
    t.r = r;
    t.Fs = -1.0;
    t.force = 0.0;
    return t;
}

template <class Target>
CalReturnCode ScanRadius(const CMySlide& s, CScanArcInfo& e, CircleLists out) {
    // The radii run from the centre's nearest distance to the surface to its farthest vertex.
    constexpr double kNoNearest = 10000.0;  // rmin when no segment is nearer
    double rmin = kNoNearest, rmax = -1.0;
    const std::vector<CPntStr>& ground = s.m_ground.Points;
    if (ground.size() >= 2) {
        for (size_t i = 0; i + 1 < ground.size(); ++i) {
            const double d = s.m_baseFunc.GetPointSegmentDistance(e.centre, ground[i], ground[i + 1]);
            if (d < rmin) rmin = d;
            if (d > rmax) rmax = d;
        }
        for (const CPntStr& p : ground) {
            const double d = s.m_baseFunc.GetDistance(e.centre, p);
            if (d > rmax) rmax = d;
        }
    }
    const double step =
        trial_scan::CoarseStep(trial_scan::UsableStep(s.m_surface.RadiusStep), rmax - rmin);

    const CPntStr centre = e.centre;  // e changes as better circles are found
    ScanJudge<Target> judge(s, e, out, ARCSPAN_WIDEST);
    CScanArcInfo trial;
    const bool found = trial_scan::ScanValues(rmin, rmax, step, [&](double r, bool refining) {
        trial = Trial(centre, r);
        return judge.Try(trial, refining);
    });
    return found ? RET_OK : RET_FAILED;
}

template <class Target>
CalReturnCode ScanChord(const CMySlide& s, CScanArcInfo& e, CircleLists out) {
    const CPntStr from = e.start, to = e.end;  // e changes as better circles are found
    const double half = s.m_baseFunc.GetDistance(from, to) * 0.5;
    // The automatic search has its own step, which its dialog edits.
    const double configured = s.m_setting.GetSurface == SEARCH_AUTOMATIC ? s.m_surface.AutoCircleRadiusStep
                                                          : s.m_surface.CircleOutRadiusStep;
    const double first = trial_scan::UsableStep(configured);
    const double step = trial_scan::CoarseStep(first, half - first);

    ScanJudge<Target> judge(s, e, out, ARCSPAN_SAME_CHORD);
    CScanArcInfo trial;
    const bool found = trial_scan::ScanValues(0.0, half, step, [&](double sag, bool refining) {
        CPntStr below, centre;
        double r = 0.0;
        if (!s.m_baseFunc.GetSagPoint(from, to, sag, below) ||
            !s.m_baseFunc.GetCircumcircle(from, to, below, centre, &r))
            return Candidate::NoCircle;
        centre.id = -1;
        trial = Trial(centre, r);
        trial.start = from;  // the span mode keeps circles whose crossings span this chord
        trial.end = to;
        return judge.Try(trial, refining);
    });
    return found ? RET_OK : RET_FAILED;
}

}  // namespace

CalReturnCode CMySlide::ScanRadiusFs(CScanArcInfo& e, std::vector<CSliceForceInfo>& slices,
                                     std::vector<CPntStr>& slipLine,
                                     std::vector<CAnchorResultInfo>& anchors) const {
    return ScanRadius<FsTarget>(*this, e, {slices, slipLine, anchors});
}

CalReturnCode CMySlide::ScanRadiusThrust(CScanArcInfo& e, std::vector<CSliceForceInfo>& slices,
                                         std::vector<CPntStr>& slipLine,
                                         std::vector<CAnchorResultInfo>& anchors) const {
    return ScanRadius<ThrustTarget>(*this, e, {slices, slipLine, anchors});
}

CalReturnCode CMySlide::ScanChordFs(CScanArcInfo& e, std::vector<CSliceForceInfo>& slices,
                                    std::vector<CPntStr>& slipLine,
                                    std::vector<CAnchorResultInfo>& anchors) const {
    return ScanChord<FsTarget>(*this, e, {slices, slipLine, anchors});
}

CalReturnCode CMySlide::ScanChordThrust(CScanArcInfo& e, std::vector<CSliceForceInfo>& slices,
                                        std::vector<CPntStr>& slipLine,
                                        std::vector<CAnchorResultInfo>& anchors) const {
    return ScanChord<ThrustTarget>(*this, e, {slices, slipLine, anchors});
}
