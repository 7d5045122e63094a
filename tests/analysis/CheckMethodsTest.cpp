// The check methods: one output line per method of the check mask, in a fixed order, each the
// method's value or its failure line; the no-anchor checks on a copy without the anchor terms.
// The slices are hand-made planar wedges whose factors have closed forms, so every expected line
// is written out in full.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/CFBSolution.h"
#include "analysis/CSliceForceInfo.h"
#include "model/CMySlide.h"
#include "model/EngineMath.h"
#include "platform/Text.h"

namespace {

using Lines = std::vector<std::wstring>;

const std::wstring kHeading = L">>校核结果:";
const std::wstring kNoAnchorHeading = L">>不考虑锚杆作用计算结果:";

// n identical slices of width 1 and weight 50 on one planar base inclined at alfDeg, without
// cohesion, dry; with a horizontal seismic force kh w acting 1.5 m above the base. Every slice is
// the same infinite-slope wedge, so with kh = 0 each method of slices gives
// F = tan(phi) / tan(alpha): Swedish and Bishop by their sums, the transfer-coefficient forms
// because every slice's own thrust vanishes at that factor (the transfer coefficient between equal
// inclinations is 1), and the interslice-force methods because the interslice forces vanish.
std::vector<CSliceForceInfo> Wedge(int n, double alfDeg, double fiDeg, double kh = 0.0) {
    std::vector<CSliceForceInfo> v(n);
    for (int i = 0; i < n; ++i) {
        CSliceForceInfo& s = v[i];
        s.id = i;
        s.b = 1.0;
        s.w = 50.0;
        s.alf = std::tan(DegToRad(alfDeg));
        s.dalf = alfDeg;
        s.dl = std::sqrt(1.0 + s.alf * s.alf);
        s.c = 0.0;
        s.fi = fiDeg;
        s.Qh = kh * s.w;
        s.MQhn = 1.5 * s.Qh;
    }
    return v;
}

double WedgeFs(double alfDeg, double fiDeg) {
    return std::tan(DegToRad(fiDeg)) / std::tan(DegToRad(alfDeg));
}

// A container whose results block holds `slices` as the critical surface.
struct Checked {
    CMySlide slide;
    Checked(std::vector<CSliceForceInfo> slices, int mask, int method = CALMETHOD_BISHOP, int anchorMode = 1) {
        slide.m_result.slices = std::move(slices);
        slide.m_setting.MethodCheck = mask;
        slide.m_setting.Method = method;
        slide.m_anchor.DifferenCode = anchorMode;
        slide.m_messages.Clear();
    }
};

bool SameSlices(const std::vector<CSliceForceInfo>& a, const std::vector<CSliceForceInfo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CSliceForceInfo& x = a[i];
        const CSliceForceInfo& y = b[i];
        const double dx[] = {x.w, x.b, x.U, x.dl, x.Qv, x.Qh, x.MQhc, x.LQhc, x.MQhn, x.LQhn,
                             x.Pv, x.Ph, x.MPhc, x.LPhc, x.MPhn, x.LPhn, x.AMnc, x.AMnn, x.AFtr,
                             x.AFnr, x.AFv, x.AFh, x.c, x.fi, x.dT, x.dR, x.psi, x.m, x.alf,
                             x.dalf, x.T, x.R, x.dFs, x.dF, x.dP};
        const double dy[] = {y.w, y.b, y.U, y.dl, y.Qv, y.Qh, y.MQhc, y.LQhc, y.MQhn, y.LQhn,
                             y.Pv, y.Ph, y.MPhc, y.LPhc, y.MPhn, y.LPhn, y.AMnc, y.AMnn, y.AFtr,
                             y.AFnr, y.AFv, y.AFh, y.c, y.fi, y.dT, y.dR, y.psi, y.m, y.alf,
                             y.dalf, y.T, y.R, y.dFs, y.dF, y.dP};
        for (size_t k = 0; k < std::size(dx); ++k)
            if (dx[k] != dy[k]) return false;
        if (x.id != y.id) return false;
    }
    return true;
}

}  // namespace

// Every method of the mask appends exactly one line, in the order Swedish, simplified Bishop,
// explicit, implicit, Corps of Engineers, Spencer, Morgenstern-Price, whatever bits are set and
// whether it succeeds or fails. The factors are closed forms printed to three decimals, far from
// a rounding edge (2.03355, 1.52162); the iterations stop within 1e-4 of them or start at them.
TEST(CheckFs, LinesFollowTheMaskInFixedOrder) {
    const std::wstring fs = Format(L"%.3f", WedgeFs(19, 35));
    ASSERT_EQ(fs, L"2.034");
    // The interslice-force methods with a seismic force acting above the base of an
    // identical-slice wedge: Corps balances forces alone, F = tan(phi) / tan(alpha + atan(kh));
    // every slice carries itself, so nothing balances the seismic moment and no Spencer or
    // Morgenstern-Price solution exists. Their failure lines are the expected outcome.
    const std::wstring corpsKh =
        Format(L"%.3f", std::tan(DegToRad(35)) / std::tan(DegToRad(19) + std::atan(0.1)));
    ASSERT_EQ(corpsKh, L"1.522");

    struct Case {
        const char* name;
        std::vector<CSliceForceInfo> slices;
        int mask;
        Lines expected;
    };
    const Case cases[] = {
        {"mask 0: the heading alone", Wedge(10, 19, 35), 0, {kHeading}},
        {"mask 0x7F: all seven in order",
         Wedge(10, 19, 35),
         0x7F,
         {kHeading, L">>瑞典条分法，稳定系数Fs=" + fs, L">>简化BISHOP法，稳定系数Fs=" + fs,
          L">>传递系数法显式解，稳定系数Fs=" + fs, L">>传递系数法隐式解，稳定系数Fs=" + fs,
          L">>工程师团法，稳定系数Fs=" + fs, L">>Spencer法，稳定系数Fs=" + fs,
          L">>Morgenstern-Price法，稳定系数Fs=" + fs}},
        {"mask 0x48: the set bits only, still in order",
         Wedge(10, 19, 35),
         0x48,
         {kHeading, L">>传递系数法隐式解，稳定系数Fs=" + fs, L">>Morgenstern-Price法，稳定系数Fs=" + fs}},
        {"mask 0x7F without slices: every method fails, every line is there",
         {},
         0x7F,
         {kHeading, L">>瑞典条分法，计算失败", L">>简化BISHOP法，计算失败",
          L">>传递系数法显式解，计算失败", L">>传递系数法隐式解，计算失败", L">>工程师团法，计算失败",
          L">>Spencer法，计算失败", L">>Morgenstern-Price法，计算失败"}},
        {"seismic wedge: Corps solves, Spencer and Morgenstern-Price have no solution",
         Wedge(10, 19, 35, 0.1),
         0x70,
         {kHeading, L">>工程师团法，稳定系数Fs=" + corpsKh, L">>Spencer法，计算失败",
          L">>Morgenstern-Price法，计算失败"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Checked k(c.slices, c.mask);
        k.slide.CheckFs();
        EXPECT_EQ(k.slide.m_messages.Copy(), c.expected);
        // The checks work on a copy: the critical surface's own records keep their fields.
        EXPECT_TRUE(SameSlices(k.slide.m_result.slices, c.slices));
    }
}

// A wedge whose base rises in the sliding direction (alpha -19 degrees) has the closed form
// tan(phi) / tan(alpha) = -2.034 for every method: a solver that ends RET_OK with it has found no
// factor of safety. Every method's line is its failure line, never the negative value; the same
// for a factor that is not a number.
TEST(CheckFs, AFactorThatIsNotAFactorOfSafetyIsAFailure) {
    ASSERT_EQ(Format(L"%.3f", WedgeFs(-19, 35)), L"-2.034");
    std::vector<CSliceForceInfo> swedish = Wedge(10, -19, 35);
    ASSERT_EQ(CFBSolution().SolveSwedish(swedish), RET_OK);
    EXPECT_NEAR(swedish.back().dFs, WedgeFs(-19, 35), 1e-12);  // the premise: a value, negative

    const Lines failed = {kHeading, L">>瑞典条分法，计算失败", L">>简化BISHOP法，计算失败",
                          L">>传递系数法显式解，计算失败", L">>传递系数法隐式解，计算失败", L">>工程师团法，计算失败",
                          L">>Spencer法，计算失败", L">>Morgenstern-Price法，计算失败"};
    Checked rising(Wedge(10, -19, 35), 0x7F);
    rising.slide.CheckFs();
    EXPECT_EQ(rising.slide.m_messages.Copy(), failed);

    std::vector<CSliceForceInfo> nan = Wedge(10, 19, 35);
    nan[4].w = std::numeric_limits<double>::quiet_NaN();
    Checked notANumber(nan, 0x7F);
    notANumber.slide.CheckFs();
    EXPECT_EQ(notANumber.slide.m_messages.Copy(), failed);

    // The main method without anchors: the same rule.
    Checked noAnchor(Wedge(10, -19, 35), 0x7F, CALMETHOD_SWEDISH);
    noAnchor.slide.CheckFsNoAnchor();
    EXPECT_EQ(noAnchor.slide.m_messages.Copy(), (Lines{kNoAnchorHeading, L">>瑞典条分法，计算失败"}));
}

// The interslice-force methods fail where the forces are tiny (here 1e-5 of the wedge's, a few
// grams per metre) because their Newton determinant threshold of 0.001 is absolute, while Corps,
// which forms no determinant, solves: its factor does not change when all forces scale together.
// The test states this as the behaviour the checks report.
TEST(CheckFs, TinyForcesFailSpencerAndMorgensternPriceOnly) {
    std::vector<CSliceForceInfo> s = Wedge(10, 19, 35);
    // Cohesion and a curved base make a real solve (the plain wedge starts at its root).
    for (size_t i = 0; i < s.size(); ++i) {
        s[i].c = 5.0;
        s[i].alf = std::tan(DegToRad(35.0 - 2.0 * i));
        s[i].dalf = 35.0 - 2.0 * i;
        s[i].dl = std::sqrt(1.0 + s[i].alf * s[i].alf);
    }
    Checked normal(s, 0x70);
    normal.slide.CheckFs();
    ASSERT_EQ(normal.slide.m_messages.Size(), 4u);
    EXPECT_EQ(normal.slide.m_messages.Copy()[1].rfind(L">>工程师团法，稳定系数Fs=", 0), 0u);
    EXPECT_EQ(normal.slide.m_messages.Copy()[2].rfind(L">>Spencer法，稳定系数Fs=", 0), 0u);
    EXPECT_EQ(normal.slide.m_messages.Copy()[3].rfind(L">>Morgenstern-Price法，稳定系数Fs=", 0), 0u);

    for (CSliceForceInfo& x : s) {
        x.w *= 1e-5;
        x.c *= 1e-5;
    }
    Checked tiny(s, 0x70);
    tiny.slide.CheckFs();
    const Lines expected = {kHeading, normal.slide.m_messages.Copy()[1], L">>Spencer法，计算失败",
                            L">>Morgenstern-Price法，计算失败"};
    EXPECT_EQ(tiny.slide.m_messages.Copy(), expected);
}

// The residual-thrust checks take bits 4 and 8 only. On the wedge every slice adds the same
// thrust and passes it on whole: explicit n W (Fst sin(alpha) - cos(alpha) tan(phi)), implicit
// n W (sin(alpha) - cos(alpha) tan(phi) / Fst); here 38.535 and 30.828 (one pass, no iteration).
TEST(CheckThrust, BitsFourAndEightOnly) {
    const double a = DegToRad(28), tanFi = std::tan(DegToRad(30)), fst = 1.25;
    const std::wstring expl = Format(L"%.3f", 500 * (fst * std::sin(a) - std::cos(a) * tanFi));
    const std::wstring impl = Format(L"%.3f", 500 * (std::sin(a) - std::cos(a) * tanFi / fst));
    ASSERT_EQ(expl, L"38.535");
    ASSERT_EQ(impl, L"30.828");

    struct Case {
        const char* name;
        int mask;
        Lines expected;
    };
    const Case cases[] = {
        {"mask 0x7F: explicit then implicit",
         0x7F,
         {kHeading, L">>传递系数法显式解，剩余下滑力F=" + expl, L">>传递系数法隐式解，剩余下滑力F=" + impl}},
        {"mask 8", 8, {kHeading, L">>传递系数法隐式解，剩余下滑力F=" + impl}},
        {"bits 1, 2 and 0x10-0x40 are ignored", 0x73, {kHeading}},
        {"mask 0", 0, {kHeading}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Checked k(Wedge(10, 28, 30), c.mask);
        k.slide.m_setting.Fst = fst;
        k.slide.CheckThrust();
        EXPECT_EQ(k.slide.m_messages.Copy(), c.expected);
    }
    // Without slices the passes fail and say so.
    Checked none({}, 0x0C);
    none.slide.CheckThrust();
    EXPECT_EQ(none.slide.m_messages.Copy(),
              (Lines{kHeading, L">>传递系数法显式解，计算失败", L">>传递系数法隐式解，计算失败"}));
}

// The no-anchor checks: the main method alone on a copy whose six anchor terms are 0. The wedge
// carries anchor forces that change every method's factor; without them each method gives the
// closed form again, in both anchor modes (the simplified one takes the anchors' moments and
// base forces, the general one their vertical force too). The critical surface's records keep
// their anchor terms.
TEST(CheckNoAnchor, MainMethodWithoutAnchorTerms) {
    std::vector<CSliceForceInfo> anchored = Wedge(10, 19, 35);
    for (CSliceForceInfo& s : anchored) {
        s.AMnc = 3.0;
        s.AMnn = 4.0;
        s.AFtr = 5.0;
        s.AFnr = 6.0;
        s.AFv = 7.0;
        s.AFh = 8.0;
    }
    const std::wstring fs = Format(L"%.3f", WedgeFs(19, 35));

    struct Case {
        int method;
        Lines expected;
    };
    const Case fsCases[] = {
        {CALMETHOD_SWEDISH, {kNoAnchorHeading, L">>瑞典条分法，稳定系数Fs=" + fs}},
        {CALMETHOD_BISHOP, {kNoAnchorHeading, L">>简化BISHOP法，稳定系数Fs=" + fs}},
        {CALMETHOD_TRF_EXPLICIT, {kNoAnchorHeading, L">>传递系数法显式解，稳定系数Fs=" + fs}},
        {CALMETHOD_TRF_IMPLICIT, {kNoAnchorHeading, L">>传递系数法隐式解，稳定系数Fs=" + fs}},
        {CALMETHOD_SPENCER, {kNoAnchorHeading}},  // never a main method: nothing more
        {0, {kNoAnchorHeading}},
    };
    for (const int anchorMode : {1, 2}) {
        for (const Case& c : fsCases) {
            SCOPED_TRACE(testing::Message() << "anchor mode " << anchorMode << ", method " << c.method);
            Checked k(anchored, 0x7F, c.method, anchorMode);
            k.slide.CheckFsNoAnchor();
            EXPECT_EQ(k.slide.m_messages.Copy(), c.expected);
            EXPECT_TRUE(SameSlices(k.slide.m_result.slices, anchored));

            // With the anchors the same method gives another factor: the terms were really left out.
            if (c.method < CALMETHOD_SWEDISH || c.method > CALMETHOD_TRF_IMPLICIT) continue;
            Checked withAnchors(anchored, c.method, CALMETHOD_BISHOP, anchorMode);
            withAnchors.slide.CheckFs();
            ASSERT_EQ(withAnchors.slide.m_messages.Size(), 2u);
            EXPECT_NE(withAnchors.slide.m_messages.Copy()[1], c.expected[1]);
        }
    }

    const double a = DegToRad(28), tanFi = std::tan(DegToRad(30)), fst = 1.25;
    std::vector<CSliceForceInfo> anchoredThrust = Wedge(10, 28, 30);
    for (CSliceForceInfo& s : anchoredThrust) s.AFtr = s.AFnr = s.AMnc = s.AMnn = s.AFv = s.AFh = 2.0;
    const Case thrustCases[] = {
        {CALMETHOD_TRF_EXPLICIT,
         {kNoAnchorHeading, L">>传递系数法显式解，剩余下滑力F=" +
                                Format(L"%.3f", 500 * (fst * std::sin(a) - std::cos(a) * tanFi))}},
        {CALMETHOD_TRF_IMPLICIT,
         {kNoAnchorHeading, L">>传递系数法隐式解，剩余下滑力F=" +
                                Format(L"%.3f", 500 * (std::sin(a) - std::cos(a) * tanFi / fst))}},
        {CALMETHOD_BISHOP, {kNoAnchorHeading}},
    };
    for (const Case& c : thrustCases) {
        SCOPED_TRACE(c.method);
        Checked k(anchoredThrust, 0, c.method);
        k.slide.m_setting.Fst = fst;
        k.slide.CheckThrustNoAnchor();
        EXPECT_EQ(k.slide.m_messages.Copy(), c.expected);
        EXPECT_TRUE(SameSlices(k.slide.m_result.slices, anchoredThrust));
    }
}
