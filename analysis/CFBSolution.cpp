#include "analysis/CFBSolution.h"

#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "platform/Text.h"

#include <cmath>

namespace {

constexpr double kVanishingDrive = 1e-5;       // |T| below this: no driving force (kN/m)
constexpr double kVanishingM = 1e-5;           // |m-alpha| below this: the normal force blows up
constexpr double kStopTolerance = 1e-4;        // successive factors this close: converged
constexpr int kMaxIterations = 1000;

constexpr int kAnchorSimplified = 1;  // anchor friction AFnr added outside the division by m
constexpr int kAnchorGeneral = 2;     // anchor vertical force AFv inside the normal force, plus AMnc

// Base geometry and loads of one slice shared by both methods.
struct SliceTerms {
    double cosA, sinA, tanPhi, V;
};

inline SliceTerms TermsOf(const CSliceForceInfo& s) {
    SliceTerms t;
    t.cosA = 1.0 / std::sqrt(1.0 + s.alf * s.alf);
    t.sinA = s.alf * t.cosA;
    t.tanPhi = std::tan(DegToRad(s.fi));
    t.V = s.Qv + s.w + s.Pv;  // all vertical forces on the slice, downward positive
    return t;
}

// Horizontal seismic and load forces enter through their moments about the circle centre.
inline double DrivingForce(const CSliceForceInfo& s, const SliceTerms& t) {
    return t.V * t.sinA - s.MPhc + s.MQhc;
}

inline double RunningFs(double R, double T) {
    return std::fabs(T) < kVanishingDrive ? kNoFactor : R / T;
}

}  // namespace

CalReturnCode CFBSolution::SolveSwedish(std::vector<CSliceForceInfo>& slices) {
    if (slices.size() < 2) return RET_FAILED;
    double R = 0.0, T = 0.0;
    for (CSliceForceInfo& s : slices) {
        const SliceTerms t = TermsOf(s);
        s.dR = t.tanPhi * (t.V - s.U) * t.cosA + s.c * s.dl;
        s.dT = DrivingForce(s, t);
        s.dalf = RadToDeg(std::atan(s.alf));
        R += s.dR + s.AFnr + s.AMnc + s.AFtr;
        T += s.dT;
        s.R = R;
        s.T = T;
        s.dFs = RunningFs(R, T);
    }
    return RET_OK;
}

CalReturnCode CFBSolution::BishopPass(int anchorMode, double F,
                                      std::vector<CSliceForceInfo>& slices, double& q) {
    double R = 0.0, T = 0.0;
    double D = 0.0;  // d(resisting sum)/dF, accumulated with R
    for (CSliceForceInfo& s : slices) {
        const SliceTerms t = TermsOf(s);
        s.m = (t.tanPhi * s.alf / F + 1.0) * t.cosA;
        if (std::fabs(s.m) < kVanishingM) return RET_FAILED;

        double anchorV, anchorR;
        if (anchorMode & kAnchorSimplified) {
            anchorV = 0.0;
            anchorR = s.AFnr;
        } else if (anchorMode & kAnchorGeneral) {
            anchorV = s.AFv;
            anchorR = s.AMnc;
        } else {
            return RET_FAILED;
        }

        // Width, not base length: c.b / m-alpha is the Bishop cohesion term.
        s.dR = (t.V - s.U + anchorV) * t.tanPhi + s.c * s.b;
        s.dT = DrivingForce(s, t);
        const double resisting = s.dR / s.m;
        R += resisting + s.AFtr + anchorR;
        T += s.dT;
        // d(1/m)/dF = (1/m) tan(a) tan(phi) / (F^2 + F tan(a) tan(phi))
        const double st = s.alf * t.tanPhi;
        D += resisting * st / (F * F + F * st);
        s.R = R;
        s.T = T;
        if (std::fabs(T) < kVanishingDrive) {
            s.dFs = kNoFactor;
            q = kNoFactor;
        } else {
            s.dFs = R / T;
            q = D / T;
        }
    }
    return RET_OK;
}

CalReturnCode CFBSolution::SolveBishop(int anchorMode, std::vector<CSliceForceInfo>& slices,
                                       std::vector<std::wstring>& trace) {
    if (slices.size() < 2) return RET_FAILED;
    trace.assign(1, L"迭代次数：安全系数");
    if (const CalReturnCode rc = SolveSwedish(slices); rc != RET_OK) return rc;
    double F = slices.back().dFs;
    trace.push_back(Format(L"1：%.5f", F));
    for (int k = 0; k < kMaxIterations; ++k) {
        double q = 0.0;
        if (const CalReturnCode rc = BishopPass(anchorMode, F, slices, q); rc != RET_OK) return rc;
        const double G = slices.back().dFs;
        trace.push_back(Format(L"%d：%.5f", k + 2, G));
        if (std::fabs(F - G) <= kStopTolerance) return RET_OK;
        F -= (F - G) / (1.0 - q);  // q is dg/dF, so this is a Newton step on F - g(F) = 0
    }
    trace.push_back(L"无法收敛迭代失败");
    return RET_NOT_CONVERGED;
}
