// The rules by which a slice column's soil becomes a slice's weight, water and base strength,
// shared by the guarded intersections (CSlopeGeo::CalcSliceSoil) and the strip cut
// (CStripSoil), which must follow the same thresholds to give the same slices.
#pragma once

#include <map>

#include "analysis/CSliceInfo.h"
#include "model/CSoilInfo.h"

namespace slice_soil {

// An intersection smaller than this (m²) is no intersection: slivers left where boundaries
// nearly coincide must not become pieces or weigh on a slice.
constexpr double kMinArea = 1e-4;
// Margin (m²) by which an accepted part must be smaller than the column: a part as large as the
// whole column is not trusted and is recomputed against the column grown.
constexpr double kWholeMargin = 1e-5;
// Slice weights below this (kN/m) count as no soil.
constexpr double kMinWeight = 1e-5;
// Base box: the soil at the base is looked for in a tiny box reaching up and left from the base
// midpoint, on the side where the column's soil lies. A piece that only touches the box reaches
// it too, so at a boundary through the midpoint the order of the pieces decides.
constexpr double kBaseBoxWidth = 1e-4;
constexpr double kBaseBoxHeight = 5e-4;
constexpr double kWaterUnitWeight = 9.8;  // kN/m³

// The soil of a key; a key the table does not hold reads as a soil with the default values.
inline const CSoilInfo& SoilOf(const std::map<int, CSoilInfo>& soils, int key) {
    static const CSoilInfo kDefaultSoil;
    const auto it = soils.find(key);
    return it == soils.end() ? kDefaultSoil : it->second;
}

// A column's soil summed piece by piece, in piece order.
struct Sums {
    double weight = 0.0, dryArea = 0.0, wetArea = 0.0;
    double c = -1.0, fi = -1.0;  // base strength; negative until a piece at the base gives it

    // `area` m² of a piece of `soil`, below the water table or above it.
    void AddPiece(const CSoilInfo& soil, bool belowWater, double area) {
        if (belowWater) {
            wetArea += area;
            weight += area * soil.rsat;
        } else {
            dryArea += area;
            weight += area * soil.r;
        }
    }
    void TakeBaseStrength(const CSoilInfo& soil, bool belowWater) {
        c = belowWater ? soil.csat : soil.c;
        fi = belowWater ? soil.fisat : soil.fi;
    }
    // c, fi, w, dryArea, wetArea and u = wetArea × 9.8 / b (b as the slice holds it).
    void WriteTo(CSliceInfo& slice) const {
        slice.c = c;
        slice.fi = fi;
        slice.w = weight;
        slice.dryArea = dryArea;
        slice.wetArea = wetArea;
        slice.u = wetArea * kWaterUnitWeight / slice.b;
    }
};

}  // namespace slice_soil
