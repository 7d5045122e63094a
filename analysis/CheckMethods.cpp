// The check methods: the critical surface recomputed by other methods, and by the main method
// with the anchors left out, one output line per method. A failing method never stops the
// checks: it gets its failure line and the next one runs. A factor of safety that is not a finite
// number above 0 is such a failure.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/CFBSolution.h"
#include "analysis/CMorgen.h"
#include "model/CMySlide.h"
#include "platform/Text.h"

namespace {

constexpr const wchar_t* kCheckHeading = L">>校核结果:";
constexpr const wchar_t* kNoAnchorHeading = L">>不考虑锚杆作用计算结果:";

// The output lines of one method: its value (one "%.3f") and its failure.
struct MethodLines {
    int method;
    const wchar_t* value;
    const wchar_t* failed;
};

// The factor-of-safety checks, in the order they run.
constexpr MethodLines kFsLines[] = {
    {CALMETHOD_SWEDISH, L">>瑞典条分法，稳定系数Fs=%.3f", L">>瑞典条分法，计算失败"},
    {CALMETHOD_BISHOP, L">>简化BISHOP法，稳定系数Fs=%.3f", L">>简化BISHOP法，计算失败"},
    {CALMETHOD_TRF_EXPLICIT, L">>传递系数法显式解，稳定系数Fs=%.3f", L">>传递系数法显式解，计算失败"},
    {CALMETHOD_TRF_IMPLICIT, L">>传递系数法隐式解，稳定系数Fs=%.3f", L">>传递系数法隐式解，计算失败"},
    {CALMETHOD_CORPS, L">>工程师团法，稳定系数Fs=%.3f", L">>工程师团法，计算失败"},
    {CALMETHOD_SPENCER, L">>Spencer法，稳定系数Fs=%.3f", L">>Spencer法，计算失败"},
    {CALMETHOD_MORGENSTERN, L">>Morgenstern-Price法，稳定系数Fs=%.3f", L">>Morgenstern-Price法，计算失败"},
};
constexpr int kMainMethodRows = 4;  // the first rows: the methods that can be the main method

// The residual-thrust checks, in the order they run.
constexpr MethodLines kThrustLines[] = {
    {CALMETHOD_TRF_EXPLICIT, L">>传递系数法显式解，剩余下滑力F=%.3f", L">>传递系数法显式解，计算失败"},
    {CALMETHOD_TRF_IMPLICIT, L">>传递系数法隐式解，剩余下滑力F=%.3f", L">>传递系数法隐式解，计算失败"},
};

// The working copy of the critical surface's records and the solvers the checks share. Every
// method acts on the same copy, so a later one finds what the earlier ones wrote.
class CheckRun {
public:
    CheckRun(const CMySlide& slide, bool withAnchors, MessageList& out)
        : m_work(slide.m_result.slices),
          m_trf(slide.MakeTrfSolution()),
          m_stressMethod(slide.m_setting.AnalysisMethod),
          m_anchorMode(slide.m_anchor.DifferenCode),
          m_fst(slide.m_setting.Fst),
          m_out(out) {
        if (withAnchors) return;
        for (CSliceForceInfo& s : m_work) s.AMnc = s.AMnn = s.AFtr = s.AFnr = s.AFv = s.AFh = 0.0;
    }

    // The factor of safety by `lines.method` and its line.
    void Fs(const MethodLines& lines) {
        double fs = kNoFactor;  // a solver writes the factor only on success
        CalReturnCode rc = RET_FAILED;
        m_trace.clear();
        switch (lines.method) {
        case CALMETHOD_SWEDISH:
            rc = CFBSolution().SolveSwedish(m_work);
            if (rc == RET_OK) fs = m_work.back().dFs;
            break;
        case CALMETHOD_BISHOP:
            rc = CFBSolution().SolveBishop(m_anchorMode, m_work, m_trace);
            if (rc == RET_OK) fs = m_work.back().dFs;
            break;
        case CALMETHOD_TRF_EXPLICIT: rc = m_trf.SolveFsExplicit(m_work, &fs, m_trace); break;
        case CALMETHOD_TRF_IMPLICIT: rc = m_trf.SolveFsImplicit(m_work, &fs, m_trace); break;
        default: rc = m_morgen.Solve(m_stressMethod, lines.method, m_work, &fs); break;
        }
        Append(rc == RET_OK && IsFactorOfSafety(fs), lines, fs);
    }

    // The residual thrust at Fst by `lines.method` (4 or 8) and its line.
    void Thrust(const MethodLines& lines) {
        const CalReturnCode rc = lines.method == CALMETHOD_TRF_EXPLICIT
                                     ? m_trf.ThrustExplicit(m_fst, m_work)
                                     : m_trf.ThrustImplicit(m_fst, m_work);
        const double thrust = rc == RET_OK ? m_work.back().dF : 0.0;
        Append(rc == RET_OK && std::isfinite(thrust), lines, thrust);
    }

private:
    // The method's value, or its failure line when the solve gave no usable value: a solver may
    // end RET_OK with a negative or non-finite factor on a surface it cannot take.
    void Append(bool solved, const MethodLines& lines, double value) {
        m_out.push_back(solved ? Format(lines.value, value) : std::wstring(lines.failed));
    }

    std::vector<CSliceForceInfo> m_work;
    const CTrfSolution m_trf;
    CMorgen m_morgen;                   // one for all interslice-force checks of a run
    std::vector<std::wstring> m_trace;  // the solvers' iteration traces, not shown
    const int m_stressMethod;
    const int m_anchorMode;
    const double m_fst;
    MessageList& m_out;
};

}  // namespace

void CMySlide::CheckFs(MessageList& out) const {
    out.push_back(kCheckHeading);
    CheckRun run(*this, true, out);
    for (const MethodLines& lines : kFsLines)
        if (m_setting.MethodCheck & lines.method) run.Fs(lines);
}

void CMySlide::CheckThrust(MessageList& out) const {
    out.push_back(kCheckHeading);
    CheckRun run(*this, true, out);
    for (const MethodLines& lines : kThrustLines)
        if (m_setting.MethodCheck & lines.method) run.Thrust(lines);
}

void CMySlide::CheckFsNoAnchor(MessageList& out) const {
    out.push_back(kNoAnchorHeading);
    CheckRun run(*this, false, out);
    // The interslice-force methods are never the main method.
    for (int k = 0; k < kMainMethodRows; ++k)
        if (m_setting.Method == kFsLines[k].method) run.Fs(kFsLines[k]);
}

void CMySlide::CheckThrustNoAnchor(MessageList& out) const {
    out.push_back(kNoAnchorHeading);
    CheckRun run(*this, false, out);
    for (const MethodLines& lines : kThrustLines)
        if (m_setting.Method == lines.method) run.Thrust(lines);
}

// The forms without a list append their lines in one go.
void CMySlide::CheckFs() {
    MessageList lines;
    CheckFs(lines);
    m_messages.Append(lines);
}

void CMySlide::CheckThrust() {
    MessageList lines;
    CheckThrust(lines);
    m_messages.Append(lines);
}

void CMySlide::CheckFsNoAnchor() {
    MessageList lines;
    CheckFsNoAnchor(lines);
    m_messages.Append(lines);
}

void CMySlide::CheckThrustNoAnchor() {
    MessageList lines;
    CheckThrustNoAnchor(lines);
    m_messages.Append(lines);
}
