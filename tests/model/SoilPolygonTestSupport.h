// Helpers the soil-region tests and benchmarks share.
#pragma once

#include <vector>

#include "model/CPntStr.h"
#include "model/CSoilPolygon.h"

// Runs the builder the way the rebuild step does: outline first, then the lines in order. A lower
// pass limit may leave crossings unsplit (UnsplitCrossings counts them).
inline void BuildSection(CSoilPolygon& sp, const std::vector<CPntStr>& outline,
                         const std::vector<std::vector<CPntStr>>& lines,
                         int maxSplitPasses = CSoilPolygon::kMaxSplitPasses) {
    sp.Clear();
    sp.m_outline = outline;
    sp.AddPolyline(outline);
    for (const std::vector<CPntStr>& l : lines) sp.AddPolyline(l);
    sp.Build(maxSplitPasses);
    sp.TracePolygons();
}
