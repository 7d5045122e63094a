// Factor of safety of one sliced slip surface by the interslice-force methods: the Corps of
// Engineers method (CALMETHOD_CORPS, 0x10), Spencer (CALMETHOD_SPENCER, 0x20) and
// Morgenstern-Price (CALMETHOD_MORGENSTERN, 0x40). The interslice forces are inclined at
// tan(theta) = lambda * f(x): f = 1 for Corps and Spencer, a half sine over the width of the
// sliding mass for Morgenstern-Price; Corps keeps lambda at its start value, a weighted mean of
// the base slopes, and solves force equilibrium only.
//
// Equilibrium is written in integral form over the slices (upslope end first):
//   force   G = sum p_i s_i = 0,   moment  H = sum p_i s_i t_i - Me = 0,
// p the net force term of a slice, s an exponential transfer factor, t an integrated lever term,
// Me the sum of the external moment terms about the base midpoints. Anchor forces are mobilised
// like the strength: AFv, AFh and their moment AMnn enter divided by F. F and lambda are found
// together by Newton corrections on (G, H).
//
// Spencer and Morgenstern-Price first take up to 21 plain Newton corrections. Where those fail
// (a guard, a singular system, no settling), a safeguarded search looks for the root instead:
// lambda stepped outward from its start, at each lambda the F of force equilibrium and the F of
// moment equilibrium found by bracketing, the lambda where the two agree bracketed in turn, and
// Newton corrections from there until the same stop test holds. A surface whose sums have no
// root within the guards still fails. Corps keeps the plain path.
//
// Stateless between solves: callers create one right before the check methods and delete it
// after. The work array and the diagnostics below describe the last solve only.
#pragma once

#include "analysis/CSliceForceInfo.h"
#include "model/KorvaneCodes.h"

#include <vector>

// One slice of the work array; a solve holds n + 1 of them, the extra one repeating alpha and
// phim of the last slice so that "the next slice" exists for every slice. Angles in radians.
struct CMorgenRecord {
    double f = 0.0;      // interslice function at the middle of the slice
    double theta = 0.0;  // interslice force inclination atan(f * lambda); 0 for a slice without strength
    double phim = 0.0;   // mobilized friction angle atan(tan(phi) / F)
    double cm = 0.0;     // mobilized cohesion c / F (kPa)
    double W = 0.0;      // vertical force Qv + w + Pv + AFv / F (kN/m)
    double b = 0.0;      // width (m)
    double alpha = 0.0;  // base inclination
    double U = 0.0;      // pore-water force on the base (kN/m)
    // Running quantities of one Newton step at this slice.
    double tau = 0.0;    // tan(phim - alpha + theta)
    double E = 0.0;      // integral of tau d(theta): exponent of the transfer factor
    double g = 0.0;      // sin(theta) - tan(alpha) cos(theta)
    double t = 0.0;      // lever term at the middle of the slice
    double tm = 0.0;     // lever term at the boundary with the previous slice
    double h = 0.0;      // d(tau)/dF
    double H1 = 0.0;     // dE/dF
    double H2 = 0.0;     // integral of t d(H1)
    double kappa = 0.0;  // d(tau)/d(lambda) through theta
    double K1 = 0.0;     // -integral of kappa d(alpha)
    double K2 = 0.0;     // -integral of kappa t d(alpha)
    double mu = 0.0;     // d(t)/dx differentiated by lambda, less the part through E
    double Mmu = 0.0;    // integral of mu dx
    double j = 0.0;      // tau d(theta)/d(lambda)
    double J1 = 0.0;     // -j at the first slice, less the jumps of j where phim jumps
    double J2 = 0.0;     // the same jumps weighted by the lever term at the jump
};

// Sums of one Newton step at (F, lambda) and the correction they give.
struct CMorgenStep {
    double G = 0.0, H = 0.0;        // force and moment conditions (H 0 in a force-only step)
    double GF = 0.0, GL = 0.0;      // dG/dF, dG/dlambda
    double HF = 0.0, HL = 0.0;      // dH/dF, dH/dlambda
    double GLjump = 0.0;            // the parts of GL and HL that come from jumps of phim
    double HLjump = 0.0;            //   between neighbouring slices (layered soils)
    double dF = 0.0, dLambda = 0.0; // the Newton correction (dLambda 0 for force-only steps)
};

class CMorgen {
public:
    virtual ~CMorgen() = default;

    // Factor of safety of the slices by the method 0x10, 0x20 or 0x40. stressMethod is the
    // analysis method of the settings (0 total, 1 effective stresses); it only shapes the start
    // value. The slices are taken by value: the caller's vector is never changed. *fs is written
    // only on RET_OK: when a correction brings |dF| <= 1e-4 (and <= 1e-4 F below F = 1) and
    // |dLambda| <= 0.001, or when at the start each sum by itself asks F for no more than that
    // (|G / dG/dF| and, unless Corps, |H / dH/dF|), which keeps the start as it stands.
    // RET_FAILED with fewer than 2 slices or an unknown method. A correction fails on an angle
    // guard (phim - alpha + theta above 1.5 or within 1.5..1.65 in magnitude, theta above 1.5),
    // the exponent guard (-E above 30), a moment sum or its F-derivative above 1e20 in magnitude
    // (Spencer and Morgenstern-Price: Corps forms no moment sums), a Newton determinant below
    // 0.001 in magnitude or a correction that is not finite; so does a run of 21 corrections
    // that do not settle. Corps then returns RET_FAILED; Spencer and Morgenstern-Price return
    // what the search finds (RET_FAILED when it finds no root that passes the stop test).
    [[nodiscard]] CalReturnCode Solve(int stressMethod, int method,
                                      std::vector<CSliceForceInfo> slices, double* fs);

    // Start estimate of F on the given slices (the solve's own copy): writes dR, dT, dalf, R, T
    // and dFs of every slice; the estimate is the last slice's dFs. RET_FAILED with fewer than
    // 2 slices or a stress method other than 0 and 1, else RET_OK.
    [[nodiscard]] CalReturnCode StartValue(int stressMethod, std::vector<CSliceForceInfo>& slices);

    // Zeroes the work array for the slices, fills the interslice function of the method and the
    // pore forces, and returns the start lambda: sum(b * alf) / I, I the integral of f from the
    // start of the mass to the middle of the last slice. The slices must number at least 2.
    double PrepareWork(int method, const std::vector<CSliceForceInfo>& slices);

    // One Newton correction of F and lambda on the prepared work array (or of F alone when
    // forceOnly), in five steps: the slice terms at (F, lambda); then slice by slice the
    // turn-over guard, the force integrals with G and dG/dF, the lambda-derivative integrals;
    // last the 2x2 Newton solve. Fills step with the sums and the correction. RET_FAILED on the
    // guards listed at Solve, else RET_OK.
    [[nodiscard]] CalReturnCode NewtonStep(const std::vector<CSliceForceInfo>& slices, double F,
                                           double lambda, bool forceOnly, CMorgenStep& step);

    const std::vector<CMorgenRecord>& Work() const { return m_work; }
    double Lambda() const { return m_lambda; }        // lambda at the end of the last solve
    // Newton corrections applied in the last solve: the plain ones, and after them those the
    // search took from its root.
    int Corrections() const { return m_corrections; }
    // Sums the search evaluated in the last solve; 0 when the plain corrections settled.
    int SearchSums() const { return m_searchSums; }

    // Bounds of the search: sums evaluated, and seconds of wall time.
    static constexpr int kMaxSearchSums = 20000;
    static constexpr double kMaxSearchSeconds = 2.0;

private:
    // The parts of NewtonStep: the slice terms at (F, lambda); the sums with their guards (which
    // fill the terms first); the 2x2 (or, force-only, 1x1) correction from the sums.
    void SliceTermsAt(const std::vector<CSliceForceInfo>& slices, double F, double lambda);
    [[nodiscard]] CalReturnCode EquilibriumSums(const std::vector<CSliceForceInfo>& slices, double F,
                                                double lambda, bool forceOnly, CMorgenStep& step);
    [[nodiscard]] static CalReturnCode NewtonCorrection(bool forceOnly, CMorgenStep& step);
    // Up to 21 Newton corrections from F and lambda (lambda kept for the force-only step), with
    // the stop test and the failures listed at Solve; F and lambda end where they stopped.
    [[nodiscard]] CalReturnCode PlainNewton(const std::vector<CSliceForceInfo>& slices,
                                            bool forceOnly, double& F, double& lambda);
    // The search where the plain corrections failed, from the start F and lambda; writes F and
    // lambda of the root it accepts. RET_OK or RET_FAILED.
    [[nodiscard]] CalReturnCode SearchRoot(const std::vector<CSliceForceInfo>& slices, double F0,
                                           double lambda0, double* F, double* lambda);

    std::vector<CMorgenRecord> m_work;
    double m_lambda = 0.0;
    int m_corrections = 0;
    int m_searchSums = 0;
};
