// Helpers the point-load and line-load tests share: slices as the slice property computation
// makes them, the load terms of a slice list, and arrows compared bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CLoadArrow.h"
#include "tests/model/ModelTestSupport.h"

// Default slices between the boundaries, numbered, with their base midpoints.
inline std::vector<CSliceInfo> SlicesOn(const Line& boundaries) {
    std::vector<CSliceInfo> s(boundaries.size() - 1);
    for (size_t k = 0; k + 1 < boundaries.size(); ++k) {
        s[k].index = s[k].index2 = int(k);
        s[k].midX = (boundaries[k].x + boundaries[k + 1].x) * 0.5;
        s[k].midY = (boundaries[k].y + boundaries[k + 1].y) * 0.5;
    }
    return s;
}

// The load terms of one slice.
struct LoadTerms {
    int slice;
    double Pv, Ph, MPhc, LPhc, MPhn, LPhn;
};

// The slices whose load terms are not all zero must be exactly `want`, in order, each term within
// tol.
inline void ExpectLoadTerms(const std::vector<CSliceInfo>& slices, const std::vector<LoadTerms>& want, double tol) {
    std::vector<LoadTerms> got;
    for (const CSliceInfo& r : slices) {
        if (r.Pv == 0 && r.Ph == 0 && r.MPhc == 0 && r.MPhn == 0 && r.LPhc == 0 && r.LPhn == 0) continue;
        got.push_back({r.index, r.Pv, r.Ph, r.MPhc, r.LPhc, r.MPhn, r.LPhn});
    }
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].slice, want[i].slice);
        EXPECT_NEAR(got[i].Pv, want[i].Pv, tol);
        EXPECT_NEAR(got[i].Ph, want[i].Ph, tol);
        EXPECT_NEAR(got[i].MPhc, want[i].MPhc, tol);
        EXPECT_NEAR(got[i].LPhc, want[i].LPhc, tol);
        EXPECT_NEAR(got[i].MPhn, want[i].MPhn, tol);
        EXPECT_NEAR(got[i].LPhn, want[i].LPhn, tol);
    }
}

inline CLoadArrow Arrow(double fx, double fy, double tx, double ty, double q1 = 0, double q2 = 0, int color = 255) {
    CLoadArrow a;
    a.from = CPntStr(fx, fy);
    a.to = CPntStr(tx, ty);
    a.load1 = q1;
    a.load2 = q2;
    a.color = color;
    return a;
}

// Bit-for-bit equal arrows, the points' ids included.
inline void ExpectSameArrows(const std::vector<CLoadArrow>& got, const std::vector<CLoadArrow>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSamePoints({got[i].from, got[i].to}, {want[i].from, want[i].to});
        EXPECT_EQ(got[i].load1, want[i].load1);
        EXPECT_EQ(got[i].load2, want[i].load2);
        EXPECT_EQ(got[i].color, want[i].color);
    }
}
