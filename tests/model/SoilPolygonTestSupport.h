// Helpers the soil-region tests and benchmarks share.
#pragma once

#include <initializer_list>
#include <vector>

#include "model/CPntStr.h"
#include "model/CSoilData.h"
#include "model/CSoilPolygon.h"
#include "platform/Graphics.h"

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

// The 10 m square, with the line's ends inserted, cut by a horizontal line at y = 5: region 0
// below (points 0 1 2 5), region 1 above (points 2 3 4 5), as the builder's tests trace by hand.
// Region i gets soil i.
inline void BuildTwoLayers(CSoilPolygon& sp) {
    auto numbered = [](std::initializer_list<CPntStr> pts) {
        std::vector<CPntStr> line(pts);
        for (size_t i = 0; i < line.size(); ++i) line[i].id = static_cast<int>(i);
        return line;
    };
    BuildSection(sp, numbered({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}, {0, 0}}),
                 {numbered({{0, 5}, {10, 5}})});
    for (size_t i = 0; i < sp.m_polygons.size(); ++i) sp.m_polygons[i].idSoil = static_cast<int>(i);
}

// Soils 0, 1 and 2 in colours far apart (brown, blue, green), so a picture shows which region
// holds which.
inline CSoilData ThreeColouredSoils() {
    CSoilData soil;
    soil.SoilList[0].color = int(MakeColorref(200, 160, 80));
    soil.SoilList[1].color = int(MakeColorref(90, 150, 220));
    soil.SoilList[2].color = int(MakeColorref(120, 190, 90));
    return soil;
}
