#include "model/CGeoFunc.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <new>
#include <unordered_map>

#include "model/GeoTypes.h"

namespace bg = boost::geometry;

namespace {

// Interior of the inner polygon meets the outer interior; neither its interior nor its boundary
// meets the outer exterior: "inner within outer", boundaries allowed to touch.
using WithinMask = bg::de9im::static_mask<'T', '*', 'F', '*', '*', 'F', '*', '*', '*'>;

// Half the side of the box that stands for a point: a point this close to an outline is in it.
constexpr double kPointTolerance = 1e-8;

// A region inherits a soil only from an overlap larger than this (m²): slivers left by
// re-digitised boundaries must not decide a region's soil.
constexpr double kMinOverlapArea = 0.1;

// One region of AssignSoilByOverlap, with its polygon built once for all pairs.
struct RegionGeo {
    GeoPolygon poly;
    GeoBox box;
    bool usable = false;  // false: not built, or a coordinate is not finite (overlaps nothing)
};

// Builds the polygons of the regions for which `wanted` is true: the outline of the first region
// with the region's id as outer ring, the outlines of its InnerPolygonId ids as holes.
template <class Wanted>
std::vector<RegionGeo> BuildRegions(const std::vector<CPolygonInfo>& list, Wanted wanted) {
    std::unordered_map<int, const std::vector<CPntStr>*> rings;
    rings.reserve(list.size());
    for (const CPolygonInfo& r : list) rings.emplace(r.id, &r.points);  // the first of an id stays

    std::vector<RegionGeo> out(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!wanted(list[i])) continue;
        const auto own = rings.find(list[i].id);
        if (own == rings.end()) continue;
        RegionGeo& g = out[i];
        bool finite = AssignRing(*own->second, g.poly.outer());
        for (int holeId : list[i].InnerPolygonId) {
            const auto hole = rings.find(holeId);
            if (hole == rings.end()) continue;
            g.poly.inners().emplace_back();
            finite = AssignRing(*hole->second, g.poly.inners().back()) && finite;
        }
        if (!finite) continue;
        bg::correct(g.poly);
        bg::envelope(g.poly, g.box);
        g.usable = true;
    }
    return out;
}

}  // namespace

// Every operation below catches what the polygon library throws (std::bad_alloc excepted, which
// is no answer about the outline) and returns its "no".

bool CGeoFunc::Contains(const std::vector<CPntStr>& outer, const std::vector<CPntStr>& inner) const {
    if (outer.size() < 2 || inner.size() < 2) return false;
    // Per-thread work polygons: the search calls this for every slice, and reusing the rings'
    // storage keeps the call free of allocations after the first.
    thread_local GeoPolygon outerPoly;
    thread_local GeoPolygon innerPoly;
    try {
        if (!AssignPolygon(outer, outerPoly)) return false;
        if (!AssignPolygon(inner, innerPoly)) return false;
        return bg::relate(innerPoly, outerPoly, WithinMask());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

bool CGeoFunc::IsPointInPolygon(const std::vector<CPntStr>& polygon, const CPntStr& p) const {
    if (polygon.size() < 2) return false;
    // A NaN point would make the library call it "in" every polygon.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    thread_local GeoPolygon poly;
    try {
        if (!AssignPolygon(polygon, poly)) return false;
        const GeoBox box(GeoPoint(p.x - kPointTolerance, p.y - kPointTolerance),
                         GeoPoint(p.x + kPointTolerance, p.y + kPointTolerance));
        return !bg::disjoint(poly, box);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

void CGeoFunc::AssignSoilByOverlap(std::vector<CPolygonInfo>* target,
                                   const std::vector<CPolygonInfo>& source) const {
    if (target == nullptr || target->empty() || source.empty()) return;
    // Both lists' polygons are built once, before any soil changes; the source soils are read
    // now too, so that a caller passing the same list as target and source sees the soils as
    // they were on entry.
    const std::vector<RegionGeo> src = BuildRegions(source, [](const CPolygonInfo&) { return true; });
    std::vector<int> srcSoil;
    srcSoil.reserve(source.size());
    for (const CPolygonInfo& s : source) srcSoil.push_back(s.idSoil);
    const std::vector<RegionGeo> tgt =
        BuildRegions(*target, [](const CPolygonInfo& t) { return t.idSoil == -1; });

    GeoMultiPolygon overlap;
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (!src[i].usable) continue;
        for (std::size_t j = 0; j < tgt.size(); ++j) {
            CPolygonInfo& t = (*target)[j];
            if (t.idSoil != -1 || !tgt[j].usable) continue;
            // Apart envelopes mean an empty intersection: area 0, below the threshold.
            if (bg::disjoint(src[i].box, tgt[j].box)) continue;
            double area = 0.0;
            try {
                overlap.clear();
                bg::intersection(src[i].poly, tgt[j].poly, overlap);
                area = bg::area(overlap);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception&) {
                area = 0.0;  // this pair does not overlap; the other sources still count
            }
            if (area > kMinOverlapArea) t.idSoil = srcSoil[i];
        }
    }
}

double CGeoFunc::GetArea(const std::vector<CPntStr>& outline) const {
    thread_local GeoPolygon poly;
    try {
        if (!AssignPolygon(outline, poly)) return 0.0;
        const double area = bg::area(poly);
        return std::isfinite(area) ? area : 0.0;  // coordinates beyond ~1e154 overflow the sum
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return 0.0;
    }
}
