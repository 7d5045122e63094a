#include "model/CSlopeGeo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <unordered_map>
#include <utility>

#include "model/EngineMath.h"
#include "model/SliceSoilRules.h"

namespace bg = boost::geometry;

namespace {

using slice_soil::kMinArea;
using slice_soil::kWholeMargin;
using slice_soil::SoilOf;

// Grow distances (m) of the first and second retry of a suspect intersection.
constexpr double kGrow1 = 1e-4;
constexpr double kGrow2 = 2e-4;
// Bond parts no longer than this (m) count as nothing.
constexpr double kMinBondLength = 1e-5;
// Points per full circle of the round joins and ends of a grown polygon.
constexpr int kBufferPoints = 8;

// a grown by d into out (emptied first): straight sides, round joins, ends and point circles.
void Grow(const GeoPolygon& a, double d, GeoMultiPolygon& out) {
    namespace bs = bg::strategy::buffer;
    out.clear();
    bg::buffer(a, out, bs::distance_symmetric<double>(d), bs::side_straight(),
               bs::join_round(kBufferPoints), bs::end_round(kBufferPoints),
               bs::point_circle(kBufferPoints));
}

bool IsFinite(const CPntStr& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// False when a part of a segment said to lie inside the region reaches outside the region's
// envelope. The library gives such answers without throwing for segments that end near 1e19 and
// beyond (a whole 1e20 m segment "inside" a 20 m region); they are as unusable as an exception.
// The margin takes the rounding of crossings computed on the region's edges.
bool WithinEnvelope(const GeoMultiLinestring& parts, const GeoPolygon& region) {
    if (parts.empty()) return true;
    // The outer ring bounds the holes too.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const GeoPoint& p : region.outer()) {
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    }
    const double margin =
        1e-9 * (1.0 + std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}));
    for (const GeoLinestring& part : parts)
        for (const GeoPoint& p : part)
            if (!(p.x() >= x0 - margin && p.x() <= x1 + margin && p.y() >= y0 - margin &&
                  p.y() <= y1 + margin))
                return false;
    return true;
}

// An intersection result that counts: at least one polygon and at least kMinArea.
bool Counts(const GeoMultiPolygon& out) { return !out.empty() && bg::area(out) >= kMinArea; }

}  // namespace

void CSlopeGeo::Clear() {
    bg::clear(m_body);
    bg::clear(m_aboveWater);
    bg::clear(m_belowWater);
    m_pieces.clear();
    m_soilRegions.clear();
    m_strips.Clear();
}

bool CSlopeGeo::BuildRegions(const std::vector<CPntStr>& body, const std::vector<CPntStr>& above,
                             const std::vector<CPntStr>& below) {
    bool finite = true;
    const auto set = [&finite](const std::vector<CPntStr>& outline, GeoPolygon& poly) {
        if (outline.size() < 3) return;
        if (!AssignRing(outline, poly.outer())) {
            bg::clear(poly);  // the library must never see this ring
            finite = false;
            return;
        }
        bg::correct(poly);
    };
    set(body, m_body);
    set(above, m_aboveWater);
    set(below, m_belowWater);
    return finite;
}

bool CSlopeGeo::BuildSoilPieces(const std::vector<CPolygonInfo>& regions) {
    m_pieces.clear();
    m_soilRegions.clear();
    m_strips.Clear();
    std::unordered_map<int, const std::vector<CPntStr>*> rings;
    rings.reserve(regions.size());
    for (const CPolygonInfo& r : regions)
        rings.emplace(r.id, &r.points);  // the first of an id stays

    // Soil regions. A ring that is not finite fails the build: leaving that soil out, or its hole
    // unfilled, would weigh the slices wrongly without a word.
    for (const CPolygonInfo& r : regions) {
        const std::vector<CPntStr>& outer = *rings.at(r.id);
        if (outer.size() < 3) continue;
        GeoPolygon poly;
        bool finite = AssignRing(outer, poly.outer());
        for (int holeId : r.InnerPolygonId) {
            const auto hole = rings.find(holeId);
            if (hole == rings.end() || hole->second->size() < 3) continue;
            poly.inners().emplace_back();
            finite = AssignRing(*hole->second, poly.inners().back()) && finite;
        }
        if (!finite) {
            m_soilRegions.clear();
            return false;
        }
        bg::correct(poly);
        m_soilRegions.emplace(r.idSoil, std::move(poly));
    }

    const auto addPiece = [this](int idSoil, bool belowWater, GeoMultiPolygon&& geometry) {
        CSoilGeoInfo& piece = m_pieces.emplace_back();
        piece.pieceId = static_cast<int>(m_pieces.size()) - 1;
        piece.idSoil = idSoil;
        piece.belowWater = belowWater;
        piece.geometry = std::move(geometry);
    };
    try {
        if (!m_belowWater.outer().empty()) {
            for (const auto& [key, region] : m_soilRegions) {
                GeoMultiPolygon out;
                if (!m_aboveWater.outer().empty() && IntersectPolygons(m_aboveWater, region, &out))
                    addPiece(key, false, std::move(out));
                if (IntersectPolygons(m_belowWater, region, &out))
                    addPiece(key, true, std::move(out));
            }
        } else {
            for (const auto& [key, region] : m_soilRegions)
                addPiece(key, false, GeoMultiPolygon{region});
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        m_pieces.clear();
    }
    if (m_pieces.empty()) m_soilRegions.clear();
    m_strips.Prepare(m_pieces);
    return !m_pieces.empty();
}

StripSoilResult CSlopeGeo::CutSliceSoil(int i, const CPntStr& p, const CPntStr& q, double top,
                                        bool withCentroid, const std::map<int, CSoilInfo>& soils,
                                        std::vector<CSliceInfo>* slices) const {
    if (!m_stripCut) return StripSoilResult::Unsure;
    return m_strips.CalcSliceSoil(i, p, q, top, withCentroid, soils, slices);
}

bool CSlopeGeo::IntersectPolygons(const GeoPolygon& a, const GeoPolygon& b,
                                  GeoMultiPolygon* out) const {
    thread_local GeoMultiPolygon g1;
    thread_local GeoMultiPolygon g2;
    out->clear();
    bg::intersection(a, b, *out);
    if (!Counts(*out)) return false;
    Grow(a, kGrow1, g1);
    if (bg::area(*out) <= bg::area(a) - kWholeMargin && bg::covered_by(*out, g1)) return true;

    // The result is the whole of a, or reaches outside a grown by 1e-4: take b against a grown.
    out->clear();
    bg::intersection(b, g1, *out);
    if (!Counts(*out)) return false;
    Grow(a, kGrow2, g2);
    if (bg::area(*out) <= bg::area(g1) - kWholeMargin && bg::covered_by(*out, g2)) return true;

    out->clear();
    bg::intersection(b, g2, *out);
    return Counts(*out);
}

bool CSlopeGeo::IntersectWithSlice(double columnArea, const GeoPolygon& column,
                                   const GeoMultiPolygon& grownColumn, const GeoPolygon& piece,
                                   GeoMultiPolygon* out) const {
    thread_local GeoMultiPolygon g2;
    out->clear();
    bg::intersection(column, piece, *out);
    if (out->empty()) {
        bg::intersection(piece, grownColumn, *out);
        if (out->empty()) return false;
    }
    const double area = bg::area(*out);
    if (area < kMinArea) return false;
    if (area <= columnArea - kWholeMargin && bg::covered_by(*out, grownColumn)) return true;

    out->clear();
    bg::intersection(piece, grownColumn, *out);
    if (!Counts(*out)) return false;
    Grow(column, kGrow2, g2);
    if (bg::area(*out) <= bg::area(grownColumn) - kWholeMargin && bg::covered_by(*out, g2))
        return true;

    out->clear();
    bg::intersection(g2, piece, *out);
    return Counts(*out);
}

CalReturnCode CSlopeGeo::CalcSliceSoil(int i, const std::vector<CPntStr>& column, bool withCentroid,
                                       const std::map<int, CSoilInfo>& soils,
                                       std::vector<CSliceInfo>* slices) const {
    if (m_pieces.empty()) return RET_FAILED;
    if (slices == nullptr || i < 0 || static_cast<size_t>(i) >= slices->size()) return RET_FAILED;
    if (column.size() < 3) return RET_FAILED;

    // Per-thread work polygons: every pool thread runs this for every slice of every trial, and
    // reusing their storage spares most allocations after the first call.
    thread_local GeoPolygon col;
    thread_local GeoMultiPolygon grown;
    thread_local GeoMultiPolygon out;
    thread_local GeoMultiPolygon parts;  // the column's soil, for the centroid

    CSliceInfo& slice = (*slices)[i];
    try {
        if (!AssignPolygon(column, col)) return RET_FAILED;
        const double columnArea = bg::area(col);
        Grow(col, kGrow1, grown);
        const GeoBox baseBox(GeoPoint(slice.midX - slice_soil::kBaseBoxWidth, slice.midY),
                             GeoPoint(slice.midX, slice.midY + slice_soil::kBaseBoxHeight));
        parts.clear();

        // Sums first, the slice last: a failing call leaves the slice as it was.
        slice_soil::Sums sums;
        sums.c = slice.c;
        sums.fi = slice.fi;
        for (const CSoilGeoInfo& piece : m_pieces) {
            double sum = 0.0;
            for (const GeoPolygon& poly : piece.geometry) {
                if (!IntersectWithSlice(columnArea, col, grown, poly, &out)) continue;
                sum += bg::area(out);
                if (withCentroid) parts.insert(parts.end(), out.begin(), out.end());
            }
            if (sum < kMinArea) continue;
            const CSoilInfo& soil = SoilOf(soils, piece.idSoil);
            sums.AddPiece(soil, piece.belowWater, sum);
            // The base strength comes from the first piece, in piece order, at the base midpoint.
            if (sums.c < 0.0 && !bg::disjoint(baseBox, piece.geometry))
                sums.TakeBaseStrength(soil, piece.belowWater);
        }
        if (sums.weight < slice_soil::kMinWeight) return RET_FAILED;

        double centroidY = slice.LQhc;
        if (withCentroid && !parts.empty()) {
            GeoPoint centroid(0.0, 0.0);
            bg::centroid(parts, centroid);
            centroidY = centroid.y();
        }
        sums.WriteTo(slice);
        slice.LQhc = centroidY;
        return RET_OK;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return RET_FAILED;  // this slice, and so its trial, fails; the run goes on
    }
}

void CSlopeGeo::CalcAnchorBond(const std::map<int, CSoilInfo>& soils,
                               std::vector<CAnchorResultInfo>* anchors) const {
    if (anchors == nullptr) return;
    thread_local GeoLinestring segment;
    thread_local GeoMultiLinestring inside;
    for (CAnchorResultInfo& a : *anchors) {
        if (!IsFinite(a.m) || !IsFinite(a.e)) continue;
        segment.clear();
        segment.emplace_back(a.m.x, a.m.y);
        segment.emplace_back(a.e.x, a.e.y);
        try {
            double bc = a.BC;
            bool sound = true;
            for (const auto& [key, region] : m_soilRegions) {
                inside.clear();
                bg::intersection(segment, region, inside);
                if (!WithinEnvelope(inside, region)) {
                    sound = false;
                    break;
                }
                const double frbk = SoilOf(soils, key).frbk;
                for (const GeoLinestring& part : inside) {
                    const double length = bg::length(part);
                    if (length > kMinBondLength) bc += frbk * length * a.D * kPi;
                }
            }
            if (sound) a.BC = bc;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // This anchor gets no bond from the soils; the others still do.
        }
    }
}

void CSlopeGeo::SplitByWater(int key, const std::vector<CPntStr>& column,
                             std::multimap<int, std::vector<CPntStr>>* above,
                             std::multimap<int, std::vector<CPntStr>>* below) const {
    if (column.size() < 3) return;
    GeoPolygon col;
    if (!AssignPolygon(column, col)) return;
    // Both sides are worked out before either map changes, so a failure adds nothing.
    std::vector<std::vector<CPntStr>> aboveParts, belowParts;
    const auto split = [&](const GeoPolygon& side, std::vector<std::vector<CPntStr>>& parts) {
        if (side.outer().empty()) return;
        GeoMultiPolygon inBody, out;
        if (!IntersectPolygons(side, m_body, &inBody)) return;
        for (const GeoPolygon& q : inBody) {
            if (!IntersectPolygons(col, q, &out)) continue;
            for (const GeoPolygon& part : out) {
                std::vector<CPntStr>& list = parts.emplace_back();
                list.reserve(part.outer().size());
                for (const GeoPoint& p : part.outer()) list.emplace_back(p.x(), p.y());
            }
        }
    };
    try {
        if (above != nullptr) split(m_aboveWater, aboveParts);
        if (below != nullptr) split(m_belowWater, belowParts);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return;  // this column's parts are left out; the result drawing shows the others
    }
    for (std::vector<CPntStr>& l : aboveParts) above->emplace(key, std::move(l));
    for (std::vector<CPntStr>& l : belowParts) below->emplace(key, std::move(l));
}
