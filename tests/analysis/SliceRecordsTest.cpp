// What the code that fills the slice records relies on in a fresh record. The load and anchor
// contributors add to their terms, so those must start at 0; the no-soil check finds a base
// outside every soil by its c and fi still unassigned (negative); psi and m stay 1 for the methods
// that do not compute them, and the slice table shows them so.
#include "analysis/CSliceForceInfo.h"
#include "analysis/CSliceInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SliceRecords, FreshRecordsStartWhereTheirFillersExpect) {
    const CSliceInfo s;
    EXPECT_LT(s.c, 0.0);
    EXPECT_LT(s.fi, 0.0);
    const double added[] = {s.Pv, s.Ph, s.MPhc, s.MPhn, s.AMnc, s.AMnn, s.AFtr, s.AFnr, s.AFv, s.AFh};
    for (double z : added) EXPECT_EQ(z, 0.0);

    const CSliceForceInfo f;
    EXPECT_EQ(f.psi, 1.0);
    EXPECT_EQ(f.m, 1.0);
}

}  // namespace
