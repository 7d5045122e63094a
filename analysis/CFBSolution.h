// Factor of safety of one sliced slip surface by the Swedish (ordinary) method of slices and by
// the simplified Bishop method. Stateless: callers create it right before a solve and delete it
// right after. Both solvers work in place on the caller's slice vector (upslope end first) and
// read w, b, U, dl, Qv, MQhc, Pv, MPhc, AMnc, AFtr, AFnr, AFv, c, fi and alf of each slice.
// The running fields T, R and dFs at slice i cover slices 0..i, so the last slice's dFs is the
// factor of safety of the surface. A running driving sum |T| < 1e-5 is not a failure: that
// slice's dFs is 1000 (a surface without driving force reports 1000).
#pragma once

#include "analysis/CSliceForceInfo.h"
#include "model/KorvaneCodes.h"

#include <string>
#include <vector>

class CFBSolution {
public:
    virtual ~CFBSolution() = default;

    // One pass; writes dT, dR, dalf, T, R and dFs of every slice.
    // RET_FAILED with fewer than 2 slices (nothing written), otherwise RET_OK.
    [[nodiscard]] CalReturnCode SolveSwedish(std::vector<CSliceForceInfo>& slices);

    // Newton iteration on F - g(F) = 0 from the Swedish value, where g(F) is the ratio of the
    // resisting sum (each slice's normal-force term divided by its m-alpha at F) to the driving
    // sum. Writes dT, dR, dalf, m, T, R and dFs. anchorMode is the anchors' difference code:
    // odd (bit 1) adds each anchor's friction term AFnr outside the division by m-alpha; otherwise
    // bit 2 puts the anchor's vertical force AFv into the normal force and adds AMnc instead.
    // The trace gets a header, "1：F" with the Swedish value and one "k：F" line per iteration.
    // RET_OK when two successive values differ by at most 1e-4 (Fs = last slice's dFs);
    // RET_FAILED with fewer than 2 slices (trace untouched), an |m-alpha| < 1e-5 on any slice, or
    // an anchor mode with neither bit 1 nor bit 2; RET_NOT_CONVERGED after 1000 iterations.
    [[nodiscard]] CalReturnCode SolveBishop(int anchorMode, std::vector<CSliceForceInfo>& slices,
                                            std::vector<std::wstring>& trace);

private:
    // One evaluation of g(F) over all slices; q receives dg/dF at the last slice.
    [[nodiscard]] CalReturnCode BishopPass(int anchorMode, double F,
                                           std::vector<CSliceForceInfo>& slices, double& q);
};
