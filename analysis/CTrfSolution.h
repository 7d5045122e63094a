// Transfer-coefficient (residual thrust) method of slices, explicit ("KT") and implicit ("R/K")
// forms. The slices run from the upslope end of the sliding mass to its toe; the thrust leaving
// each slice is carried to the next through the transfer coefficient psi.
//
// A solver object is cheap to create and holds nothing but its two options between calls. It
// works in place on the caller's slices: it reads w, U, dl, Qv, Qh, Pv, Ph, AFtr, AFnr, c, fi
// (degrees), alf and dalf (degrees), and writes dR, dT, psi, R, T, dFs, dF. After any pass, psi of
// slice i is the coefficient from slice i to slice i + 1 (0 at the last slice) and dF the thrust
// leaving the slice (kN/m).
#pragma once

#include "analysis/CSliceForceInfo.h"
#include "model/KorvaneCodes.h"
#include "platform/Text.h"

#include <cmath>
#include <string>
#include <vector>

class CTrfSolution {
public:
    virtual ~CTrfSolution() = default;

    // Factor of safety Fs at which the thrust leaving the last slice vanishes (|P| < 0.001),
    // found by Newton steps on the factor K from the start value of StartPass.
    // RET_OK: *pFs = Fs and the slices hold the pass at Fs. RET_FAILED: no slices, or the
    // derivative estimate of the thrust fell below 1e-5 in magnitude. RET_NOT_CONVERGED: more
    // than 50 step reductions in one iteration, 10000 iterations, or a non-finite factor or
    // thrust. *pFs is written only on RET_OK; on failure the slices hold the last pass evaluated.
    // The trace gets a header and one line "n：K，P" per iteration.
    [[nodiscard]] CalReturnCode SolveFsExplicit(std::vector<CSliceForceInfo>& s, double* pFs,
                                                std::vector<std::wstring>& trace) const;
    [[nodiscard]] CalReturnCode SolveFsImplicit(std::vector<CSliceForceInfo>& s, double* pFs,
                                                std::vector<std::wstring>& trace) const;

    // One pass at the design factor Fst; the residual thrust is the last slice's dF, whose sign
    // the caller judges. RET_OK for any slices; RET_FAILED only for an empty list.
    [[nodiscard]] CalReturnCode ThrustExplicit(double Fst, std::vector<CSliceForceInfo>& s) const;
    [[nodiscard]] CalReturnCode ThrustImplicit(double Fst, std::vector<CSliceForceInfo>& s) const;

    // The steps of the solves, exposed for the calculation checks.
    // Per-slice resisting force dR and driving force dT.
    void PrepareForces(std::vector<CSliceForceInfo>& s) const;
    // Explicit pass at K = 1 that always drops a negative thrust and never restarts the sums;
    // the start value of the Fs solve is the last slice's dFs.
    void StartPass(std::vector<CSliceForceInfo>& s) const;
    // One pass at the factor K: P is the thrust leaving the last slice, D an estimate of dP/dK.
    // Need at least one slice.
    void PassExplicit(double K, std::vector<CSliceForceInfo>& s, double& P, double& D) const;
    void PassImplicit(double K, std::vector<CSliceForceInfo>& s, double& P, double& D) const;

    // Newton iteration on P(K) = 0 from K, with the step reduction; pass(K, P, D) evaluates one
    // pass. Appends one trace line per iteration (and the failure line after 10000 iterations);
    // writes *pFs only on RET_OK. Codes as for SolveFsExplicit.
    template <class Pass>
    [[nodiscard]] static CalReturnCode IterateFs(double K, Pass&& pass, double* pFs,
                                                 std::vector<std::wstring>& trace);

    bool SetZero = true;      // a negative thrust leaving an inner slice is carried on as 0, and
                              // the running sums restart at the next slice
    bool SetParallel = true;  // the horizontal seismic force acts along the slice base

    static constexpr double kThrustTolerance = 0.001;  // |P| (kN/m) that counts as zero thrust
    static constexpr double kMinDerivative = 1e-5;     // flatter |dP/dK|: no Newton step
    static constexpr int kMaxReductions = 51;          // the evaluation that ends the solve
    static constexpr int kMaxIterations = 10000;

private:
    using PassFn = void (CTrfSolution::*)(double, std::vector<CSliceForceInfo>&, double&, double&) const;
    [[nodiscard]] CalReturnCode SolveFs(PassFn pass, std::vector<CSliceForceInfo>& s, double* pFs,
                                        std::vector<std::wstring>& trace) const;
    [[nodiscard]] CalReturnCode Thrust(PassFn pass, double Fst, std::vector<CSliceForceInfo>& s) const;
};

template <class Pass>
CalReturnCode CTrfSolution::IterateFs(double K, Pass&& pass, double* pFs,
                                      std::vector<std::wstring>& trace) {
    double P = 0.0, D = 0.0;
    pass(K, P, D);
    for (int n = 1;; ++n) {
        trace.push_back(Format(L"%d：%.5f，%.5f", n, K, P));
        // Once the factor or the thrust is not finite no step can bring it back; stop at once
        // rather than after 10000 useless passes, and never report such a factor as Fs.
        const bool finite = std::isfinite(K) && std::isfinite(P);
        if (finite && std::fabs(P) < kThrustTolerance) {
            *pFs = K;
            return RET_OK;
        }
        if (!finite) {
            trace.push_back(L"无法收敛迭代失败");
            return RET_NOT_CONVERGED;
        }
        if (std::fabs(D) < kMinDerivative) return RET_FAILED;

        double K1 = K - P / D;  // Newton step
        double P1 = 0.0, D1 = 0.0;
        pass(K1, P1, D1);
        // Step reduction: pull the new factor back towards K (by 1/2, 1/4, 1/8 ... of what
        // remains) until the thrust is no larger than before.
        double g = 1.0;
        for (int r = 1; std::fabs(P1) > std::fabs(P); ++r) {
            g /= 2.0;
            K1 = g * K1 + (1.0 - g) * K;
            pass(K1, P1, D1);
            if (r == kMaxReductions) return RET_NOT_CONVERGED;
        }
        // A pass depends on its factor alone, so the pass at K1 is the next iteration's pass.
        K = K1;
        P = P1;
        D = D1;
        if (n == kMaxIterations) {
            trace.push_back(L"无法收敛迭代失败");
            return RET_NOT_CONVERGED;
        }
    }
}
