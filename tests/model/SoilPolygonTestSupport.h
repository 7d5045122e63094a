// Helpers the soil-region tests and benchmarks share.
#pragma once

#include <cmath>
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

// A long section as a CAD drawing gives it: base corners at (0, -20) and (60, -20), then a surface
// of `n` vertices `step` apart at y 10 + sin x, from x (n - 1) × step back to 0 (the callers make
// it 60 m wide), and the first corner again; the points numbered in order.
inline std::vector<CPntStr> LongSection(int n, double step) {
    std::vector<CPntStr> outline{CPntStr(0, -20), CPntStr(60, -20)};
    for (int i = n - 1; i >= 0; --i) outline.emplace_back(i * step, 10 + std::sin(i * step));
    outline.push_back(outline.front());
    for (size_t i = 0; i < outline.size(); ++i) outline[i].id = int(i);
    return outline;
}

// Three layer lines of 6,000 points across the 60 m long section, running 1 m past both sides:
// about y -15, -10 and -5, each 0.3 sin 3x off it.
inline std::vector<std::vector<CPntStr>> DenseLayerLines() {
    std::vector<std::vector<CPntStr>> lines;
    for (double base : {-15.0, -10.0, -5.0}) {
        std::vector<CPntStr> l;
        for (int i = 0; i < 6000; ++i) {
            const double x = -1 + 62.0 * i / 5999;
            l.emplace_back(x, base + 0.3 * std::sin(3 * x));
        }
        lines.push_back(l);
    }
    return lines;
}

// A line weaving in and out across the long section's surface, 0.5 sin 7x above it, from x -1 to
// 61 in steps of 0.037 m: its points lie outside, inside and near the boundary.
inline std::vector<CPntStr> WeavingLine() {
    std::vector<CPntStr> weave;
    for (double x = -1; x < 61; x += 0.037) weave.emplace_back(x, 10 + std::sin(x) + 0.5 * std::sin(7 * x));
    return weave;
}
