#include "model/CWaterData.h"

#include <utility>

#include "platform/Text.h"

namespace {

// The stream's line is made strictly increasing in x by this much at each step back.
constexpr double kArchiveStep = 0.001;

// Pens of the drawing: the line, and the vertex marks of a selected water table.
const Pen kLinePen(0xFF0000FF, 2.0f, DashStyle::DashDot);
const Pen kMarkPen(0xFFFF0000, 1.0f);

const wchar_t* const kWaterZShapeWarning = L">>注意：导入的水位线存在不合理的“Z”型线，已被修正";

}  // namespace

void CWaterData::ReadWriteXml(ptree& tree, bool bLoad) {
    XmlScalar(tree, bLoad, "Korvane.Water.OutWater.<xmlattr>.outWater", outWater, 0);
    XmlScalar(tree, bLoad, "Korvane.Water.OutWater.<xmlattr>.outWHOrigin", outWHOrigin, 0.0,
              XmlDoubleForm::Full17);
    XmlScalar(tree, bLoad, "Korvane.Water.OutWater.<xmlattr>.outWH", outWH, 0.0, XmlDoubleForm::Full17);
    if (bLoad) {
        OriginPoints.clear();
        Points.clear();
    }
    XmlPoints(tree, bLoad, "Korvane.Water.OriginPoints", OriginPoints);
    XmlPoints(tree, bLoad, "Korvane.Water.Points", Points);
}

void CWaterData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StorePoints(ar, OriginPoints);
        StorePoints(ar, Points);
        ar << int32_t(outWater) << outWHOrigin << outWH;
    });
}

void CWaterData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::vector<CPntStr> origin, points;
    int32_t out = 0;
    double hOrigin = 0.0, h = 0.0;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadPoints(ar, origin);
        LoadPoints(ar, points);
        ar >> out >> hOrigin >> h;
    });
    OriginPoints = std::move(origin);
    Points = std::move(points);
    outWater = out;
    outWHOrigin = hOrigin;
    outWH = h;
}

bool CWaterData::ImportArchive(CArchive& ar, MessageList& msgs) {
    int32_t n = 0;
    if (!ReadImportCount(ar, 2, n)) return false;
    // Read whole before anything changes: a stream cut inside the section leaves the old line.
    // No reserve: n comes from outside, and a bad count must end at the stream's end, not in
    // one huge allocation.
    std::vector<CPntStr> line;
    for (int32_t i = 0; i < n; ++i) {
        CPntStr p;
        p.id = i;
        ar >> p.x >> p.y;
        line.push_back(p);
    }
    if (!CheckImportCoordinates(line, msgs) || !CheckImportLinePoints(line.size(), L"水位线段", msgs)) return false;
    OriginPoints = std::move(line);
    Points.clear();
    msgs.push_back(Format(L">>水位线段导入%d个点", int(OriginPoints.size())));
    CorrectZShape(OriginPoints, kArchiveStep, kWaterZShapeWarning, msgs);
    return true;
}

bool CWaterData::ImportPolyline(const std::vector<CPntStr>& polyline, MessageList& msgs) {
    OriginPoints = polyline;
    Points.clear();
    msgs.push_back(Format(L">>水位线段导入%d个点", int(OriginPoints.size())));
    CorrectZShape(OriginPoints, 0.0, kWaterZShapeWarning, msgs);
    return true;
}

void CWaterData::Draw(Graphics& g, CConvert conv) {
    if (Points.empty()) {
        selected = -1;  // a one-shot highlight: it must not wait for a later line
        return;
    }
    for (size_t k = 1; k < Points.size(); ++k)
        if (Points[k - 1].id != 0) g.DrawLine(kLinePen, conv.ViewPoint(Points[k - 1]), conv.ViewPoint(Points[k]));
    if (selected == 3) {
        for (const CPntStr& p : Points) DrawVertexCross(g, kMarkPen, conv.ViewPoint(p));
        selected = -1;
    }
}
