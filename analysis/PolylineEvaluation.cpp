// The given polyline slip surface: sliced at its vertices and crossings, evaluated once by the
// main method. Only the transfer-coefficient forms serve here: the polyline has no centre for
// the moment sums of the Swedish and Bishop methods.
#include <string>
#include <vector>

#include "model/CMySlide.h"

CTrfSolution CMySlide::MakeTrfSolution() const {
    CTrfSolution trf;
    trf.SetZero = m_setting.SetZero;
    trf.SetParallel = m_setting.SetParallel;
    return trf;
}

CalReturnCode CMySlide::SolveTrfMain(std::vector<CSliceForceInfo>& s, bool thrust,
                                     double* Fs) const {
    const int method = m_setting.Method;
    if (!Fs || !IsTransferMethod(method))
        return RET_FAILED;
    const bool isExplicit = method == CALMETHOD_TRF_EXPLICIT;

    const CTrfSolution trf = MakeTrfSolution();
    thread_local std::vector<std::wstring> trace;  // the iteration trace is not shown here
    trace.clear();
    CalReturnCode rc = isExplicit ? trf.SolveFsExplicit(s, Fs, trace)
                                  : trf.SolveFsImplicit(s, Fs, trace);
    if (rc != RET_OK) *Fs = kNoFactor;
    if (!thrust) return rc;

    // dP keeps the thrusts of the Fs pass beside those at the design factor.
    for (CSliceForceInfo& slice : s) slice.dP = slice.dF;
    rc = isExplicit ? trf.ThrustExplicit(m_setting.Fst, s) : trf.ThrustImplicit(m_setting.Fst, s);
    return rc;
}

CalReturnCode CMySlide::EvaluatePline(std::vector<CSliceForceInfo>* out,
                                      std::vector<CPntStr>* points,
                                      std::vector<CAnchorResultInfo>* anchors, double* Fs) const {
    if (!out || !points || !anchors || !Fs) return RET_FAILED;

    *points = m_surface.SurfacePoint;
    if (const CalReturnCode rc = CutSlices(points, false); rc != RET_OK) return rc;
    std::vector<CSliceInfo> slices;
    // A polyline has no centre: a default point and R = -1 leave out the moment terms.
    if (const CalReturnCode rc = CalcSliceProperties(*points, CPntStr(), &slices, anchors, -1.0);
        rc != RET_OK)
        return rc;
    if (const CalReturnCode rc = MakeSliceForceInfos(slices, m_setting.Direction, out); rc != RET_OK)
        return rc;
    return SolveTrfMain(*out, m_setting.Purpose == PURPOSE_THRUST, Fs);
}
