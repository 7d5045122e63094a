#include "model/CConvert.h"

#include <algorithm>
#include <cmath>

namespace {

// Read defaults of the drawing extents: a document without them shows a 10 m square.
constexpr double kReadExtent = 10.0;
// The axis frame aims at one tick per 40 pixels or more.
constexpr double kTickPixels = 40.0;
constexpr double kFirstGridStep = 5.0;
// Grid step of a transform whose scale is not a number.
constexpr double kUnusableScaleGridStep = 25000.0;

// Every division of the drawing code is by blc or blcFull.
double UsableScale(double v) { return std::isfinite(v) && v > 0.0 ? v : 1.0; }

}  // namespace

void CConvert::ReadWriteXml(ptree& tree, bool bLoad) {
    XmlScalar(tree, bLoad, "Korvane.Convert.Blc.<xmlattr>.blc", blc, 1.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.Blc.<xmlattr>.blcFull", blcFull, 1.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.Start.<xmlattr>.x", Start.x, 0.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.Start.<xmlattr>.y", Start.y, 0.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.Screen.<xmlattr>.w", Screen.w, 300);
    XmlScalar(tree, bLoad, "Korvane.Convert.Screen.<xmlattr>.h", Screen.h, 500);
    XmlScalar(tree, bLoad, "Korvane.Convert.DataOrigin.<xmlattr>.x", DataOrigin.x, 0.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.DataOrigin.<xmlattr>.y", DataOrigin.y, 0.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.LBDraw.<xmlattr>.x", LBDraw.x, 0.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.LBDraw.<xmlattr>.y", LBDraw.y, 0.0);
    XmlScalar(tree, bLoad, "Korvane.Convert.RTDraw.<xmlattr>.x", RTDraw.x, kReadExtent);
    XmlScalar(tree, bLoad, "Korvane.Convert.RTDraw.<xmlattr>.y", RTDraw.y, kReadExtent);
    if (bLoad) {
        blc = UsableScale(blc);
        blcFull = UsableScale(blcFull);
    }
}

void CConvert::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        ar << blc << blcFull << Start.x << Start.y << int32_t(Screen.w) << int32_t(Screen.h)
           << DataOrigin.x << DataOrigin.y << LBDraw.x << LBDraw.y << RTDraw.x << RTDraw.y;
    });
}

// All or nothing: a record that ends early throws before any member changes.
void CConvert::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    CConvert r(*this);
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        int32_t w = 0, h = 0;
        ar >> r.blc >> r.blcFull >> r.Start.x >> r.Start.y >> w >> h >> r.DataOrigin.x >>
            r.DataOrigin.y >> r.LBDraw.x >> r.LBDraw.y >> r.RTDraw.x >> r.RTDraw.y;
        r.Screen.w = w;
        r.Screen.h = h;
    });
    *this = r;
}

double CConvert::GetGridStep() const {
    const double m = kTickPixels * std::min(blc, blcFull);
    if (!std::isfinite(m)) return kUnusableScaleGridStep;
    double step = kFirstGridStep;
    while (step <= m) step *= 2.0;  // ends: m is finite, so some power of two exceeds it
    return step;
}
