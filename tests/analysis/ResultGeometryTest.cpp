// The result geometry of a critical surface: slice lines from the ground down to the slip surface
// and the slice polygons above and below the water table, numbered from the upslope end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "model/CMySlide.h"
#include "model/CTwoPntInfo.h"
#include "tests/analysis/SectionTestSupport.h"

namespace {

using namespace section_test;
using PolyMap = std::multimap<int, std::vector<CPntStr>>;

// Area of a ring by the shoelace sum.
double RingArea(const std::vector<CPntStr>& ring) {
    double a = 0.0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        a += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    if (!ring.empty()) a += ring.back().x * ring.front().y - ring.front().x * ring.back().y;
    return std::fabs(a) / 2.0;
}

// Total area and x range of the parts kept under one slice number.
struct Parts {
    double area = 0.0;
    double xMin = 1e30, xMax = -1e30;
};
Parts PartsOf(const PolyMap& m, int key) {
    Parts p;
    auto [from, to] = m.equal_range(key);
    for (auto it = from; it != to; ++it) {
        p.area += RingArea(it->second);
        for (const CPntStr& q : it->second) {
            p.xMin = std::min(p.xMin, q.x);
            p.xMax = std::max(p.xMax, q.x);
        }
    }
    return p;
}

std::vector<CPntStr> Numbered(const Line& entered) {
    std::vector<CPntStr> pts = Rel(entered);
    for (size_t i = 0; i < pts.size(); ++i) pts[i].id = static_cast<int>(i);
    return pts;
}

}  // namespace

// The two-layer section (flat ground y 10, water table y 8) under the boundaries 2 10, 6 6, 14 6,
// 17 10: a slice falling 1:1 to y 6, a flat one, one rising 4:3. Worked by hand:
//   [2,6]   above water: 2-m band over [2,4] is a triangle 2 x 2 / 2 = 2, band over [4,6] 4:
//           6; below water the triangle over [4,6] under y 8: 2
//   [6,14]  above 8 x 2 = 16, below 8 x 2 = 16
//   [14,17] the base reaches y 8 at x 15.5: above 1.5 x 2 + 1.5 x 2 / 2 = 4.5; below 1.5
// Sliding toward -x (Direction 0) the upslope end is the right one: slice line 0 is the boundary
// at x 17, and the parts under key 0 are those of [14,17]. Toward +x the numbering follows x.
TEST(BuildResultGeometry, NumbersFromTheUpslopeEnd) {
    CMySlide s;
    ASSERT_TRUE(MakeTwoLayerSection(s));
    ASSERT_TRUE(s.PrepareSlopeGeo());
    const std::vector<CPntStr> pts = Numbered(Pts("2 10, 6 6, 14 6, 17 10"));

    struct SliceExpect {
        double x0, x1, above, below;
    };
    const SliceExpect byX[] = {{2, 6, 6, 2}, {6, 14, 16, 16}, {14, 17, 4.5, 1.5}};
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        std::vector<CTwoPntInfo> lines(7);  // stale content is replaced
        PolyMap above, below;
        above.emplace(9, Rel(Pts("0 0, 1 0, 1 1")));
        ASSERT_EQ(s.BuildResultGeometry(pts, direction, &lines, &above, &below), RET_OK);

        ASSERT_EQ(lines.size(), pts.size());
        for (size_t d = 0; d < lines.size(); ++d) {
            SCOPED_TRACE(d);
            const CPntStr& p = direction == 0 ? pts[pts.size() - 1 - d] : pts[d];
            EXPECT_EQ(lines[d].id, static_cast<int>(d));
            EXPECT_EQ(lines[d].slipPoint.id, p.id);
            EXPECT_EQ(lines[d].slipPoint.x, p.x);
            EXPECT_EQ(lines[d].slipPoint.y, p.y);
            EXPECT_EQ(lines[d].groundPoint.id, p.id);
            EXPECT_EQ(lines[d].groundPoint.x, p.x);
            EXPECT_NEAR(lines[d].groundPoint.y, 10 + kShift, 1e-12);  // the flat ground
        }
        EXPECT_EQ(lines[0].slipPoint.x, (direction == 0 ? 17 : 2) + kShift);

        EXPECT_EQ(above.count(9), 0u);
        for (int key = 0; key < 3; ++key) {
            SCOPED_TRACE(key);
            const SliceExpect& e = byX[direction == 0 ? 2 - key : key];
            const Parts up = PartsOf(above, key), down = PartsOf(below, key);
            // Areas of polygon intersections of exact inputs: rounding only.
            EXPECT_NEAR(up.area, e.above, 1e-9);
            EXPECT_NEAR(down.area, e.below, 1e-9);
            // The part above water spans the slice; the one below lies within it.
            EXPECT_NEAR(up.xMin, e.x0 + kShift, 1e-9);
            EXPECT_NEAR(up.xMax, e.x1 + kShift, 1e-9);
            EXPECT_GE(down.xMin, e.x0 + kShift - 1e-9);
            EXPECT_LE(down.xMax, e.x1 + kShift + 1e-9);
        }
        EXPECT_EQ(above.size() + below.size(), 6u);  // one part per side: the body is one piece
    }
}

// Where the slope surface has no y the slip point's y stays; a column outside the slope body adds
// no part. Without points nothing is built and the lists keep what they held.
TEST(BuildResultGeometry, EdgesAndRefusal) {
    CMySlide s;
    ASSERT_TRUE(MakeTwoLayerSection(s));
    ASSERT_TRUE(s.PrepareSlopeGeo());

    std::vector<CTwoPntInfo> lines;
    PolyMap above, below;
    const std::vector<CPntStr> pts = Numbered(Pts("18 8, 20 6, 23 6"));
    ASSERT_EQ(s.BuildResultGeometry(pts, 1, &lines, &above, &below), RET_OK);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[1].groundPoint.y, 10 + kShift, 1e-12);  // the surface's last point
    EXPECT_EQ(lines[2].groundPoint.y, 6 + kShift);            // beyond it: the slip point's y
    EXPECT_EQ(PartsOf(above, 1).area, 0.0);                   // [20,23] lies outside the body
    EXPECT_EQ(PartsOf(below, 1).area, 0.0);
    EXPECT_NEAR(PartsOf(above, 0).area, 4.0, 1e-9);  // [18,20]: y 8..10
    EXPECT_NEAR(PartsOf(below, 0).area, 2.0, 1e-9);  // triangle under y 8 from x 18 to 20

    // Null lists are skipped.
    ASSERT_EQ(s.BuildResultGeometry(pts, 0, nullptr, &above, nullptr), RET_OK);
    EXPECT_NEAR(PartsOf(above, 1).area, 4.0, 1e-9);  // reversed: [18,20] is slice 1

    ASSERT_EQ(s.BuildResultGeometry({}, 0, &lines, &above, &below), RET_FAILED);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FALSE(above.empty());
}
