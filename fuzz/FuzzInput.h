// Values for the fuzz targets that build structured input from the fuzzer's bytes: coordinates
// that are mostly small, round numbers (so lines cross, touch and overlap as in real sections) and
// sometimes any 64-bit pattern at all (NaN, infinities, huge and tiny values).
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CPntStr.h"

inline double ConsumeCoordinate(FuzzedDataProvider& in) {
    const uint8_t kind = in.ConsumeIntegral<uint8_t>();
    if (kind < 224) return in.ConsumeIntegral<int16_t>() / 8.0;  // -4096 … 4096 in eighths
    uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A polyline of up to `maxPoints` points.
inline std::vector<CPntStr> ConsumePolyline(FuzzedDataProvider& in, size_t maxPoints) {
    std::vector<CPntStr> line(in.ConsumeIntegralInRange<size_t>(0, maxPoints));
    for (size_t i = 0; i < line.size(); ++i) {
        line[i].x = ConsumeCoordinate(in);
        line[i].y = ConsumeCoordinate(in);
        line[i].id = int(i);
    }
    return line;
}
