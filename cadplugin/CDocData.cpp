/*
 * Stores picked points into the drawing's items, finds a seed point and the extents of all data,
 * fits the preview transform to them and paints the preview. SetItemData is the one place that
 * fills items from points. GetSeedPoint and GetExtents feed FitPreview, which sets `convert` in
 * three steps; DrawPreview then depends on that fit through CanDraw. The `fitted` flag links them:
 * GetExtents sets it once data exists, and FitPreview does nothing while it is set.
 */
#include "cadplugin/CDocData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cadplugin/DataItemCode.h"
#include "cadplugin/DataSetKit.h"
#include "cadplugin/IHost.h"
#include "platform/Graphics.h"

namespace harvil {

namespace {

// The anchor's degrees are taken from the host's radians with this π.
constexpr double kPi = 3.1415926535;

// What an item of an extents box starts as: the seed and 5 drawing units up and to the right.
constexpr double kSeedSize = 5.0;
// A point load reaches this far right of and above its point; a line load above its second end.
constexpr double kLoadWidth = 5.0;
constexpr double kLoadHeight = 10.0;

// Checks only the category's cap; the drawing's count limits (soilNum and the like) are not
// checked here.
bool InIndexRange(int index, int category) { return index >= 1 && index <= ItemCap(category); }

}  // namespace

// The points come by value, so the polyline kinds move the vector in without copying it; the other
// kinds only read from it.
bool CDocData::SetItemData(const IHost& host, std::vector<CPntStr> points, int code, int index) {
    const size_t n = points.size();
    switch (code) {
    case ITEM_GROUND:
        // The three polyline kinds replace their whole list; a single point returns false and
        // leaves the old list in place.
        if (n < 2) return false;
        ground.points = std::move(points);
        return true;
    case ITEM_WATER:
        if (n < 2) return false;
        water.points = std::move(points);
        return true;
    case ITEM_PLINE:
        if (n < 2) return false;
        surface.polyline = std::move(points);
        return true;
    case ITEM_CENTRE: {
        if (n < 4) return false;
        // Only the bounding box of the first four points is kept: (3,1), (0,4), (5,2), (1,0) give
        // box[0] = (0,0) and box[1] = (5,4).
        CPntStr least = points[0], greatest = points[0];
        for (size_t k = 1; k < 4; ++k) {
            least.x = std::min(least.x, points[k].x);
            least.y = std::min(least.y, points[k].y);
            greatest.x = std::max(greatest.x, points[k].x);
            greatest.y = std::max(greatest.y, points[k].y);
        }
        surface.box[0] = least;
        surface.box[1] = greatest;
        surface.boxSet = 1;
        return true;
    }
    case ITEM_LEFT:
        if (n < 2) return false;
        surface.left[0] = points[0];
        surface.left[1] = points[1];
        surface.leftSet = 1;
        return true;
    case ITEM_RIGHT:
        if (n < 2) return false;
        surface.right[0] = points[0];
        surface.right[1] = points[1];
        surface.rightSet = 1;
        return true;
    case ITEM_SOIL:
        if (n < 2 || !InIndexRange(index, code)) return false;
        // operator[] creates the entry when it is absent, so storing under a new index adds it to
        // the map.
        soil.lines[index].points = std::move(points);
        return true;
    case ITEM_PNTLOAD: {
        if (n < 1 || !InIndexRange(index, code)) return false;
        CPntLoadInfo& load = pntLoad.loads[index];
        load.x = points[0].x;
        load.y = points[0].y;
        load.valid = 1;
        return true;
    }
    case ITEM_DISTLOAD: {
        if (n < 2 || !InIndexRange(index, code)) return false;
        CDistLoadInfo& load = distLoad.loads[index];
        load.x1 = points[0].x;
        load.y1 = points[0].y;
        load.x2 = points[1].x;
        load.y2 = points[1].y;
        load.valid = 1;
        return true;
    }
    case ITEM_ANCHOR: {
        if (n < 2 || !InIndexRange(index, code)) return false;
        CAnchorInfo& a = anchor.anchors[index];
        a.x1 = points[0].x;
        a.y1 = points[0].y;
        a.x2 = points[1].x;
        a.y2 = points[1].y;
        const double dx = a.x2 - a.x1, dy = a.y2 - a.y1;
        a.length = std::sqrt(dx * dx + dy * dy);
        // The host's angle is read as radians and turned into degrees: a value of about 1.5708
        // gives about 90.
        a.angle = host.Angle(points[0], points[1]) * 180.0 / kPi;
        a.valid = 1;
        return true;
    }
    default:
        return false;  // ITEM_ARC and codes of no item
    }
}

// The order matters because GetExtents adds a 5-unit square above and to the right of the seed,
// which can reach past the data.
bool CDocData::GetSeedPoint(CPntStr& out) const {
    if (!ground.points.empty()) {
        out = ground.points.front();
        return true;
    }
    if (!water.points.empty()) {
        out = water.points.front();
        return true;
    }
    // A soil line counts only when it has at least two points, the same rule GetExtents uses.
    if (const CSoilInfo* line =
            FirstWithinLimit(soil.lines, soilNum, [](const CSoilInfo& l) { return l.points.size() > 1; })) {
        out = line->points.front();
        return true;
    }
    if (!surface.polyline.empty()) {
        out = surface.polyline.front();
        return true;
    }
    if (surface.arcType != 0) {
        // The lower-left corner of the circle's bounding square: centre (10,20) with radius 5
        // gives (5,15).
        out = CPntStr(surface.centre.x - surface.radius, surface.centre.y - surface.radius);
        return true;
    }
    if (surface.boxSet != 0) {
        // box[0] is the lower-left corner and box[1] the upper-right, so the seed is the box's
        // upper-left corner.
        out = CPntStr(surface.box[0].x, surface.box[1].y);
        return true;
    }
    if (surface.leftSet != 0) {
        out = surface.left[0];
        return true;
    }
    if (surface.rightSet != 0) {
        out = surface.right[0];
        return true;
    }
    // One predicate serves all three maps, since each info type has a `valid` field.
    auto valid = [](const auto& e) { return e.valid != 0; };
    if (const CPntLoadInfo* load = FirstWithinLimit(pntLoad.loads, pntLoadNum, valid)) {
        out = CPntStr(load->x, load->y);
        return true;
    }
    if (const CDistLoadInfo* load = FirstWithinLimit(distLoad.loads, distLoadNum, valid)) {
        out = CPntStr(load->x1, load->y1);
        return true;
    }
    if (const CAnchorInfo* a = FirstWithinLimit(anchor.anchors, anchorNum, valid)) {
        out = CPntStr(a->x1, a->y1);
        return true;
    }
    return false;
}

void CDocData::GrowByPoint(CPntStr& min, CPntStr& max, CPntStr p) {
    // Each bound moves on its own: p = (−2, 8) against (0,0)–(5,5) moves min.x to −2 and max.y to
    // 8, and leaves min.y and max.x.
    if (min.x - p.x > 0) min.x = p.x;
    if (p.x - max.x > 0) max.x = p.x;
    if (min.y - p.y > 0) min.y = p.y;
    if (p.y - max.y > 0) max.y = p.y;
}

void CDocData::GrowByPolyline(CPntStr& min, CPntStr& max, const std::vector<CPntStr>& points) {
    for (const CPntStr& p : points) GrowByPoint(min, max, p);
}

void CDocData::GetExtents(CPntStr& min, CPntStr& max) {
    CPntStr seed;
    // Without data, min and max keep the caller's values and `fitted` stays false. FitPreview then
    // fits to (0,0)–(0,0), which gives scale 0.
    if (!GetSeedPoint(seed)) return;
    min = seed;
    max = CPntStr(seed.x + kSeedSize, seed.y + kSeedSize);

    GrowByPolyline(min, max, ground.points);
    GrowByPolyline(min, max, water.points);
    // Soil lines of fewer than two points are skipped, as in GetSeedPoint.
    ForEachWithinLimit(soil.lines, soilNum, [&](int, const CSoilInfo& line) {
        if (line.points.size() > 1) GrowByPolyline(min, max, line.points);
    });
    GrowByPolyline(min, max, surface.polyline);
    // An arc (arcType 2) also widens by its full circle's bounding square, not just its sweep.
    if (surface.arcType != 0) {
        const CPntStr& c = surface.centre;
        const double r = surface.radius;
        GrowByPoint(min, max, CPntStr(c.x - r, c.y - r));
        GrowByPoint(min, max, CPntStr(c.x + r, c.y + r));
    }
    if (surface.boxSet != 0) GrowByPolyline(min, max, {surface.box[0], surface.box[1]});
    if (surface.leftSet != 0) GrowByPolyline(min, max, {surface.left[0], surface.left[1]});
    if (surface.rightSet != 0) GrowByPolyline(min, max, {surface.right[0], surface.right[1]});
    ForEachWithinLimit(pntLoad.loads, pntLoadNum, [&](int, const CPntLoadInfo& load) {
        if (load.valid == 0) return;
        GrowByPoint(min, max, CPntStr(load.x, load.y));
        // The second corner sits kLoadWidth to the right of and kLoadHeight above the load's
        // point.
        GrowByPoint(min, max, CPntStr(load.x + kLoadWidth, load.y + kLoadHeight));
    });
    ForEachWithinLimit(distLoad.loads, distLoadNum, [&](int, const CDistLoadInfo& load) {
        if (load.valid == 0) return;
        GrowByPoint(min, max, CPntStr(load.x1, load.y1));
        // Only the second end adds a raised point; the first end adds just itself.
        GrowByPoint(min, max, CPntStr(load.x2, load.y2 + kLoadHeight));
    });
    ForEachWithinLimit(anchor.anchors, anchorNum, [&](int, const CAnchorInfo& a) {
        if (a.valid == 0) return;
        GrowByPoint(min, max, CPntStr(a.x1, a.y1));
        GrowByPoint(min, max, CPntStr(a.x2, a.y2));
    });
    // Set only when there was a seed, that is, when some data exists.
    fitted = true;
}

void CDocData::FitPreview() {
    // `fitted` stays true until a pick clears it, so changed data is refitted only after it is
    // reset.
    if (fitted) return;
    // Fitting into no room would give an infinite or negative scale; the next fit tries again.
    if (!convert.HasRoom()) return;
    // These stay (0,0) when there is no data, because GetExtents leaves them untouched.
    CPntStr min(0.0, 0.0), max(0.0, 0.0);
    GetExtents(min, max);
    convert.SetExtents(min, max);
    // The scale reads the extents just set, and the start in the next line reads this scale, so
    // the three calls must keep this order.
    convert.SetScale(0.0);
    convert.SetStartFromExtents();
}

void CDocData::DrawPreview(Graphics& g) const {
    // The background is cleared before the CanDraw check, so the earlier picture is wiped even
    // when nothing can be drawn.
    g.Clear(PreviewColor(255, 255, 255));
    // Fails with scale 0 (a fit without data), with no room, or with a start that is not finite.
    if (!convert.CanDraw()) return;
    // Later sets paint over earlier ones.
    const CDataSet* const order[] = {&ground, &soil, &water, &surface, &pntLoad, &distLoad, &anchor};
    // Each set receives the whole record for its count limits and `convert`.
    for (const CDataSet* set : order) set->Draw(g, *this);
}

}  // namespace harvil
