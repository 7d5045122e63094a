#include "analysis/CTrfSolution.h"

#include "model/EngineMath.h"

#include <algorithm>

namespace {

constexpr double kNoDriving = 1e-5;         // smaller driving sums count as none
constexpr double kTinyThrust = 1e-5;        // a smaller thrust passed on restarts the running sums

double TanFi(const CSliceForceInfo& f) { return std::tan(DegToRad(f.fi)); }

double RatioOr1000(double r, double t) { return std::fabs(t) < kNoDriving ? kNoFactor : r / t; }

// The explicit form's first slice: no thrust enters it, its anchors resist at full value.
void FirstSliceExplicit(double K, CSliceForceInfo& first) {
    const double A0 = first.AFnr + first.AFtr;
    first.R = first.dR + A0;
    first.T = first.dT;
    first.dF = first.dT * K - first.dR - A0;
    first.dFs = RatioOr1000(first.R, first.T);
    first.psi = 0.0;
}

// Change of base inclination from slice `prev` to slice `cur`, in radians.
double Bend(const CSliceForceInfo& prev, const CSliceForceInfo& cur) {
    return DegToRad(prev.dalf - cur.dalf);
}

// First to at most 1, then to at least 0.
double ClampPsi(double psi) { return std::max(std::min(psi, 1.0), 0.0); }

}  // namespace

void CTrfSolution::PrepareForces(std::vector<CSliceForceInfo>& s) const {
    for (CSliceForceInfo& f : s) {
        const double cosA = 1.0 / std::sqrt(1.0 + f.alf * f.alf);
        const double sinA = f.alf * cosA;
        const double tanFi = TanFi(f);
        const double V = f.Qv + f.w + f.Pv;
        if (SetParallel) {
            // Qh acts along the base: all of it drives, none of it presses on the base.
            f.dR = ((V - f.U) * cosA + f.Ph * sinA) * tanFi + f.c * f.dl;
            f.dT = V * sinA - f.Ph * cosA + f.Qh;
        } else {
            // Qh acts horizontally, against Ph; here the pore force enters with cos²α.
            f.dR = ((V - f.U * cosA) * cosA + (f.Ph - f.Qh) * sinA) * tanFi + f.c * f.dl;
            f.dT = V * sinA - (f.Ph - f.Qh) * cosA;
        }
    }
}

void CTrfSolution::StartPass(std::vector<CSliceForceInfo>& s) const {
    constexpr double K = 1.0;
    CSliceForceInfo& first = s.front();
    FirstSliceExplicit(K, first);
    for (size_t i = 1; i < s.size(); ++i) {
        CSliceForceInfo& prev = s[i - 1];
        CSliceForceInfo& f = s[i];
        const double A = f.AFnr + f.AFtr;
        const double d = Bend(prev, f);
        const double psi = ClampPsi(std::cos(d) - TanFi(f) * std::sin(d));
        prev.psi = psi;
        if (prev.dF < 0.0) prev.dF = 0.0;
        f.R = psi * prev.R + f.dR + A;
        f.T = psi * prev.T + f.dT;
        f.dF = psi * prev.dF + (f.dT > 0.0 ? f.dT * K : f.dT) - f.dR - A;
        f.dFs = RatioOr1000(f.R, f.T);
        f.psi = 0.0;
    }
}

void CTrfSolution::PassExplicit(double K, std::vector<CSliceForceInfo>& s, double& P,
                                double& D) const {
    CSliceForceInfo& first = s.front();
    FirstSliceExplicit(K, first);
    D = first.dT;
    for (size_t i = 1; i < s.size(); ++i) {
        CSliceForceInfo& prev = s[i - 1];
        CSliceForceInfo& f = s[i];
        const double A = f.AFnr + f.AFtr;
        const double d = Bend(prev, f);
        const double psi = ClampPsi(std::cos(d) - TanFi(f) * std::sin(d));
        prev.psi = psi;
        if (SetZero && prev.dF < 0.0) prev.dF = 0.0;
        if (f.dT > 0.0) {
            f.R = psi * prev.R + f.dR + A;
            f.T = psi * prev.T + f.dT;
            f.dF = psi * prev.dF + f.dT * K - f.dR - A;
        } else {
            // A non-positive driving force is not scaled by K and counts as resistance.
            f.R = psi * prev.R + f.dR + A - f.dT;
            f.T = psi * prev.T;
            f.dF = psi * prev.dF + f.dT - f.dR - A;
        }
        if (SetZero && prev.dF < kTinyThrust) {
            f.R = f.dR + A;
            f.T = f.dT;
        }
        D = psi * std::max(D, 0.0) + (f.dT > 0.0 ? f.dT : 0.0);
        f.dFs = RatioOr1000(f.R, f.T);
        f.psi = 0.0;
    }
    P = s.back().dF;
}

void CTrfSolution::PassImplicit(double K, std::vector<CSliceForceInfo>& s, double& P,
                                double& D) const {
    const double K2 = K * K;
    CSliceForceInfo& first = s.front();
    const double B0 = first.AFnr / K + first.AFtr;
    first.R = first.dR / K + B0;
    first.T = first.dT;
    first.dF = first.dT - first.dR / K - B0;
    first.dFs = std::fabs(first.dT) < kNoDriving
                    ? kNoFactor
                    : (first.AFnr / K + first.dR + first.AFtr) / first.dT;
    first.psi = 0.0;
    D = first.dR / K2;
    for (size_t i = 1; i < s.size(); ++i) {
        CSliceForceInfo& prev = s[i - 1];
        CSliceForceInfo& f = s[i];
        const double B = f.AFnr / K + f.AFtr;
        const double d = Bend(prev, f);
        const double cosD = std::cos(d);
        const double tanFiSinD = TanFi(f) * std::sin(d);
        const double psi = ClampPsi(cosD - tanFiSinD / K);
        prev.psi = psi;
        if (SetZero && prev.dF < 0.0) prev.dF = 0.0;
        f.R = psi * prev.R + f.dR / K + B;
        f.T = psi * prev.T + f.dT;
        f.dF = psi * prev.dF + f.dT - f.dR / K - B;
        if (SetZero && prev.dF < kTinyThrust) {
            f.R = f.dR / K + B;
            f.T = f.dT;
        }
        // The factor at which this slice's own thrust would vanish, anchor term taken at K.
        // Only anchors can make the divisor differ from S; a vanishing one means no driving
        // force left, reported like a vanishing S rather than as an infinite coefficient.
        const double S = psi * prev.dF + f.dT;
        const double divisor = S - f.AFnr / K - f.AFtr;
        f.dFs = (std::fabs(S) < kNoDriving || std::fabs(divisor) < kNoDriving) ? kNoFactor
                                                                              : f.dR / divisor;
        D = std::max(D, 0.0) * (cosD + tanFiSinD / K2) + f.dR / K2;
        f.psi = 0.0;
    }
    P = s.back().dF;
}

// The explicit and implicit forms differ only in their pass.
CalReturnCode CTrfSolution::SolveFs(PassFn pass, std::vector<CSliceForceInfo>& s, double* pFs,
                                    std::vector<std::wstring>& trace) const {
    trace.assign(1, L"迭代次数：安全系数，剩余下滑力");
    if (s.empty()) return RET_FAILED;
    PrepareForces(s);
    StartPass(s);
    return IterateFs(
        s.back().dFs, [&](double K, double& P, double& D) { (this->*pass)(K, s, P, D); }, pFs, trace);
}

CalReturnCode CTrfSolution::Thrust(PassFn pass, double Fst, std::vector<CSliceForceInfo>& s) const {
    if (s.empty()) return RET_FAILED;
    PrepareForces(s);
    double P = 0.0, D = 0.0;
    (this->*pass)(Fst, s, P, D);
    return RET_OK;
}

CalReturnCode CTrfSolution::SolveFsExplicit(std::vector<CSliceForceInfo>& s, double* pFs,
                                            std::vector<std::wstring>& trace) const {
    return SolveFs(&CTrfSolution::PassExplicit, s, pFs, trace);
}

CalReturnCode CTrfSolution::SolveFsImplicit(std::vector<CSliceForceInfo>& s, double* pFs,
                                            std::vector<std::wstring>& trace) const {
    return SolveFs(&CTrfSolution::PassImplicit, s, pFs, trace);
}

CalReturnCode CTrfSolution::ThrustExplicit(double Fst, std::vector<CSliceForceInfo>& s) const {
    return Thrust(&CTrfSolution::PassExplicit, Fst, s);
}

CalReturnCode CTrfSolution::ThrustImplicit(double Fst, std::vector<CSliceForceInfo>& s) const {
    return Thrust(&CTrfSolution::PassImplicit, Fst, s);
}
