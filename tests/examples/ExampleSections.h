// The sample sections of examples/ as the tests describe them by hand (entered coordinates), and
// where their packed documents and entry texts are.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/examples/SectionByHand.h"

namespace example_sections {

inline std::string ExamplePath(const std::string& name) { return std::string(KORVANE_EXAMPLES_DIR) + "/" + name + ".kvan"; }
inline std::string ExampleXmlPath(const std::string& name) {
    return std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/" + name + ".xml";
}

// One soil in a 10 m slope of 1:1.5 rising to the right; dry; slides to the left.
inline by_hand::Section Homogeneous() {
    by_hand::Section h;
    h.ground.pts = {{0, 10}, {25, 10}, {40, 20}, {65, 20}};
    h.soilAt = [](double, double) { return 0; };
    h.soils[0] = {19, 19.5, 12, 18, 12, 18, 50};
    h.slide = -1;
    return h;
}

// Three soils under a 1:2 slope of 10 m: soil 1 above y 14 (behind the face at x 32), soil 2 down
// to y 7, soil 3 below; water table from y 16 at x 0 to y 9 beyond x 45; effective stresses.
inline by_hand::Section ThreeLayers() {
    by_hand::Section h;
    h.ground.pts = {{0, 20}, {20, 20}, {40, 10}, {70, 10}};
    h.levels = {by_hand::Polyline{{{0, 14}, {32, 14}}}, by_hand::Polyline{{{0, 7}, {70, 7}}}};
    h.water.pts = {{0, 16}, {30, 12}, {45, 9}, {70, 9}};
    h.soilAt = [](double x, double y) { return y > 14 && x <= 32 ? 1 : (y > 7 ? 2 : 3); };
    h.soils[1] = {18.5, 19.5, 12, 22, 10, 20, 60};
    h.soils[2] = {19.0, 20.0, 20, 26, 16, 24, 80};
    h.soils[3] = {21.0, 22.0, 35, 32, 30, 30, 120};
    h.slide = 1;
    h.effective = true;
    return h;
}

// The same with a point load of 60 kN/m at x 6, 25 kPa from x 10 to 18, one anchor from the face
// at (32, 14) at 200° (20 m long, 8 m bonded, tendon 120 kN, 0.13 m, 2 m apart, Kn 0.5) and a
// horizontal seismic coefficient of 0.1.
inline by_hand::Section LoadsAnchorSeismic() {
    by_hand::Section h = ThreeLayers();
    h.pointLoads = {{6, 60}};
    h.lineLoads = {{10, 18, 25}};
    h.anchors = {{32, 14, 200, 20, 8, 120, 0.13, 2, 0.5}};
    h.kh = 0.1;
    return h;
}

// A 12 m slope over a weak layer between y 7.5 and 9; dry; total stresses.
inline by_hand::Section WeakLayer() {
    by_hand::Section h;
    h.ground.pts = {{0, 24}, {20, 24}, {36, 12}, {80, 12}};
    h.levels = {by_hand::Polyline{{{0, 9}, {80, 9}}}, by_hand::Polyline{{{0, 7.5}, {80, 7.5}}}};
    h.soilAt = [](double, double y) { return y > 9 ? 1 : (y > 7.5 ? 2 : 3); };
    h.soils[1] = {19.5, 20.0, 10, 20, 8, 18, 60};
    h.soils[2] = {18.5, 19.0, 3, 8, 2, 7, 30};
    h.soils[3] = {21.0, 22.0, 40, 32, 35, 30, 120};
    h.slide = 1;
    return h;
}

// The polyline slip surface of the weak-layer example as entered: a back scarp from above the
// crest, 14 m along the weak layer at y 8.3, an exit rising to above the toe.
inline by_hand::Polyline WeakLayerSurface() {
    by_hand::Polyline p;
    p.pts.push_back({9, 25.5});
    for (int k = 0; k <= 7; ++k) p.pts.push_back({12 + k * 10.0 / 7, 22 - k * 13.7 / 7});
    for (double x = 24; x <= 40.01; x += 2) p.pts.push_back({x, 8.3});
    for (int k = 1; k <= 4; ++k) p.pts.push_back({40 + k * 2.5, 8.3 + k * 1.1});
    p.pts.push_back({51, 13.5});
    return p;
}

struct Example {
    const char* name;
    by_hand::Section (*section)();
};

inline const std::vector<Example>& Examples() {
    static const std::vector<Example> all = {{"homogeneous_slope", Homogeneous},
                                             {"three_layer_water", ThreeLayers},
                                             {"loads_anchor_seismic", LoadsAnchorSeismic},
                                             {"weak_layer_polyline", WeakLayer}};
    return all;
}

inline const Example& FindExample(const std::string& name) {
    for (const Example& e : Examples())
        if (name == e.name) return e;
    throw std::invalid_argument(name);
}

}  // namespace example_sections
