// One trial circle evaluated by the main method: cut into slices, the slice properties filled,
// solved for the factor of safety or for the residual thrust. The innermost step of every
// search, called for each circle from the pool threads at once: it reads the container only and
// keeps its working lists per thread, so a warm thread allocates nothing here but the solvers'
// trace lines.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/CFBSolution.h"
#include "analysis/CTrfSolution.h"
#include "model/CMySlide.h"

namespace {

// Circles this thread has started to evaluate, and those of them whose lower arc entered and
// left the slope surface; see CMySlide::ThreadCircleCount and ThreadCuttingCircleCount.
thread_local std::uint64_t circlesOnThisThread = 0;
thread_local std::uint64_t cuttingCirclesOnThisThread = 0;

// The slices of circle `a` as the solvers take them, with its slip line and anchor results.
// Stops at the first step that does not return RET_OK and passes its code on.
CalReturnCode SliceArc(const CMySlide& s, const CScanArcInfo& a,
                       std::vector<CSliceForceInfo>& slices, std::vector<CPntStr>& slipLine,
                       std::vector<CAnchorResultInfo>& anchors, int mode) {
    thread_local std::vector<CSliceInfo> sliceInfos;
    ++circlesOnThisThread;
    slipLine.clear();
    const CalReturnCode crossing = s.IntersectArcGround(a, &slipLine, mode);
    // A chord too short for slices still cuts the section.
    if (crossing != RET_NO_INTERSECTION) ++cuttingCirclesOnThisThread;
    if (crossing != RET_OK) return crossing;
    if (const CalReturnCode rc = s.CutSlices(&slipLine, true); rc != RET_OK) return rc;
    if (const CalReturnCode rc =
            s.CalcSliceProperties(slipLine, a.centre, &sliceInfos, &anchors, a.r);
        rc != RET_OK)
        return rc;
    return s.MakeSliceForceInfos(sliceInfos, s.m_setting.Direction, &slices);
}

// The solvers' iteration trace, which nobody reads; kept per thread so that its lines reuse
// their storage from one circle to the next.
std::vector<std::wstring>& ThrowAwayTrace() {
    thread_local std::vector<std::wstring> trace;
    trace.clear();
    return trace;
}

void TakeSlipLineEnds(CScanArcInfo& a, const std::vector<CPntStr>& slipLine) {
    a.start = slipLine.front();
    a.end = slipLine.back();
}

}  // namespace

std::uint64_t CMySlide::ThreadCircleCount() { return circlesOnThisThread; }

std::uint64_t CMySlide::ThreadCuttingCircleCount() { return cuttingCirclesOnThisThread; }

CalReturnCode CMySlide::EvaluateArcFs(CScanArcInfo& a, std::vector<CSliceForceInfo>& slices,
                                      std::vector<CPntStr>& slipLine,
                                      std::vector<CAnchorResultInfo>& anchors, int mode) const {
    if (const CalReturnCode rc = SliceArc(*this, a, slices, slipLine, anchors, mode); rc != RET_OK)
        return rc;

    const int method = m_setting.Method;
    CalReturnCode rc = RET_FAILED;
    if (method == CALMETHOD_SWEDISH || method == CALMETHOD_BISHOP) {
        CFBSolution solver;
        rc = method == CALMETHOD_SWEDISH
                 ? solver.SolveSwedish(slices)
                 : solver.SolveBishop(m_anchor.DifferenCode, slices, ThrowAwayTrace());
        a.Fs = slices.back().dFs;
    } else if (IsTransferMethod(method)) {
        double fs = kNoFactor;
        rc = SolveTrfMain(slices, false, &fs);
        a.Fs = fs;
        a.force = slices.back().dF;
    } else {
        return RET_FAILED;  // not a main method of circular surfaces
    }
    TakeSlipLineEnds(a, slipLine);
    return rc;
}

CalReturnCode CMySlide::EvaluateArcThrust(CScanArcInfo& a, std::vector<CSliceForceInfo>& slices,
                                          std::vector<CPntStr>& slipLine,
                                          std::vector<CAnchorResultInfo>& anchors,
                                          int mode) const {
    if (const CalReturnCode rc = SliceArc(*this, a, slices, slipLine, anchors, mode); rc != RET_OK)
        return rc;
    const int method = m_setting.Method;
    if (!IsTransferMethod(method)) return RET_FAILED;  // only the transfer forms give a thrust

    // A failed factor-of-safety solve leaves kNoFactor, which the run reports as such; the
    // thrust at the design factor is still computed, and its code is the evaluation's.
    double fs = kNoFactor;
    const CalReturnCode rc = SolveTrfMain(slices, true, &fs);
    TakeSlipLineEnds(a, slipLine);
    a.Fs = fs;
    a.force = slices.back().dF;
    return rc;
}
