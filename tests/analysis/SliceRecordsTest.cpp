// Defaults and copies of the two slice records. Contributors add to the load, anchor and seismic
// sums, so a fresh record must start from exactly these values; unassigned c and fi are negative.
#include "analysis/CSliceForceInfo.h"
#include "analysis/CSliceInfo.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

TEST(SliceRecords, SliceInfoDefaults) {
    const CSliceInfo s;
    EXPECT_EQ(s.index, -1);
    EXPECT_EQ(s.index2, -1);
    EXPECT_EQ(s.c, -1.0);
    EXPECT_EQ(s.fi, -1.0);
    const double zeros[] = {s.dryArea, s.wetArea, s.midX, s.midY, s.w,    s.b,    s.u,    s.Qv,
                            s.Qh,      s.MQhc,    s.LQhc, s.MQhn, s.LQhn, s.Pv,   s.Ph,   s.MPhc,
                            s.LPhc,    s.MPhn,    s.LPhn, s.AMnc, s.AMnn, s.AFtr, s.AFnr, s.AFv,
                            s.AFh,     s.alf};
    for (double z : zeros) EXPECT_EQ(z, 0.0);
    EXPECT_TRUE(std::has_virtual_destructor_v<CSliceInfo>);
}

TEST(SliceRecords, SliceForceInfoDefaults) {
    const CSliceForceInfo s;
    EXPECT_EQ(s.id, -1);
    EXPECT_EQ(s.c, -1.0);
    EXPECT_EQ(s.fi, -1.0);
    EXPECT_EQ(s.psi, 1.0);  // untouched by every method but the transfer-coefficient one
    EXPECT_EQ(s.m, 1.0);    // untouched by every method but simplified Bishop
    const double zeros[] = {s.w,    s.b,    s.U,    s.dl,   s.Qv,   s.Qh,   s.MQhc, s.LQhc,
                            s.MQhn, s.LQhn, s.Pv,   s.Ph,   s.MPhc, s.LPhc, s.MPhn, s.LPhn,
                            s.AMnc, s.AMnn, s.AFtr, s.AFnr, s.AFv,  s.AFh,  s.dT,   s.dR,
                            s.alf,  s.dalf, s.T,    s.R,    s.dFs,  s.dF,   s.dP};
    for (double z : zeros) EXPECT_EQ(z, 0.0);
    EXPECT_FALSE(std::is_polymorphic_v<CSliceForceInfo>);
}

// Copies in a vector keep every field, including the ones set last in the record.
TEST(SliceRecords, CopiesKeepEveryField) {
    CSliceInfo a;
    a.index = 3;  a.index2 = 3;  a.w = 12.5;  a.u = 4.9;  a.AFh = -2.0;  a.c = 10.0;  a.fi = 25.0;
    a.alf = 0.75;
    std::vector<CSliceInfo> v(2);
    v[1] = a;
    const CSliceInfo b(v[1]);
    EXPECT_EQ(b.index, 3);  EXPECT_EQ(b.index2, 3);  EXPECT_EQ(b.w, 12.5);  EXPECT_EQ(b.u, 4.9);
    EXPECT_EQ(b.AFh, -2.0);  EXPECT_EQ(b.c, 10.0);  EXPECT_EQ(b.fi, 25.0);  EXPECT_EQ(b.alf, 0.75);
    EXPECT_EQ(v[0].index, -1);

    CSliceForceInfo f;
    f.id = 7;  f.dP = 3.25;  f.psi = 0.5;  f.m = 0.9;  f.dFs = 1.2;
    const std::vector<CSliceForceInfo> fv(1, f);
    EXPECT_EQ(fv[0].id, 7);  EXPECT_EQ(fv[0].dP, 3.25);  EXPECT_EQ(fv[0].psi, 0.5);
    EXPECT_EQ(fv[0].m, 0.9);  EXPECT_EQ(fv[0].dFs, 1.2);
}

}  // namespace
