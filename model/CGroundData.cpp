#include "model/CGroundData.h"

#include <algorithm>
#include <utility>

#include "model/CBaseFunc.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace {

// A surface outside these widths was most likely drawn at another scale than 1:1000.
constexpr double kMaxPlausibleWidth = 1000.0;
constexpr double kMinPlausibleWidth = 1.0;
// A point less than this to the right of its predecessor is moved onto its x (a vertical step);
// one that lies more than kReportedBackStep to the left of it is reported as a "Z" fold.
constexpr double kMinForwardStep = 1e-5;
constexpr double kReportedBackStep = 0.1;
// Depth of the outline's bottom below the lowest surface point.
constexpr double kOutlineDepth = 5.0;

}  // namespace

CGroundData::CGroundData() {
    SettingsKey key;
    if (!key.Open(kSettingsKeyPath)) key.Create(kSettingsKeyPath);
    std::uint32_t v = 1;  // a closed key reads nothing, so the frame then stays on
    CBaseFunc().ReadRegDword(key, L"DrawFrame", &v);
    drawFrame = v != 0;
}

bool CGroundData::ImportArchive(CArchive& ar, MessageList& msgs) {
    int32_t n = 0;
    if (!ReadImportCount(ar, 2, n)) return false;
    // Read the whole section before changing anything, so that a stream ending inside it
    // leaves the old surface intact. No reserve(n): a corrupt count would allocate at will.
    std::vector<CPntStr> pts;
    for (int32_t i = 0; i < n; ++i) {
        CPntStr p;
        ar >> p.x >> p.y;
        p.id = i;
        pts.push_back(p);
    }
    Points.clear();
    OriginPoints = std::move(pts);
    CheckImported(L">>注意：导入的坡面线段存在“Z”型坡，已被修正", msgs);
    return true;
}

bool CGroundData::ImportPolyline(const std::vector<CPntStr>& line, MessageList& msgs) {
    if (line.empty()) return false;
    Points.clear();
    OriginPoints = line;
    CheckImported(L">>注意：导入的坡面线存在不合理的“Z”型线，已被修正", msgs);
    return true;
}

void CGroundData::CheckImported(const wchar_t* backwardStepMessage, MessageList& msgs) {
    std::vector<CPntStr>& p = OriginPoints;
    msgs.push_back(Format(L">>坡面线段导入%d个点", int(p.size())));

    // The width as imported, before any correction.
    const double d = p.back().x - p.front().x;
    if (d > kMaxPlausibleWidth) {
        msgs.push_back(L">>注意：导入的坡面长度大于1000m");
        msgs.push_back(L">>请检查图件比例尺是否为1：1000");
    } else if (d < kMinPlausibleWidth) {
        msgs.push_back(L">>注意：导入的坡面长度小于1m");
        msgs.push_back(L">>请检查图件比例尺是否为1：1000");
    }

    // Each point is compared with its already corrected predecessor, so the line never runs
    // backwards afterwards.
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i].x < p[i - 1].x + kMinForwardStep) {
            if (p[i - 1].x - p[i].x > kReportedBackStep) msgs.push_back(backwardStepMessage);
            p[i].x = p[i - 1].x;
        }
    }
}

void CGroundData::BuildOutline() {
    OutlinePoints.clear();
    if (Points.empty()) return;
    const int n = int(Points.size());
    const CPntStr& F = Points.front();
    const CPntStr& L = Points.back();
    const double bottom = std::min_element(Points.begin(), Points.end(), LessPntY)->y - kOutlineDepth;

    OutlinePoints.reserve(Points.size() + 3);
    CPntStr p(F.x, F.y);
    p.id = n + 2;
    OutlinePoints.push_back(p);
    p = CPntStr(F.x, bottom);
    p.id = n + 1;
    OutlinePoints.push_back(p);
    p = CPntStr(L.x, bottom);
    p.id = n;
    OutlinePoints.push_back(p);
    OutlinePoints.insert(OutlinePoints.end(), Points.rbegin(), Points.rend());
}

bool CGroundData::ReadWriteXml(ptree& tree, bool bLoad) {
    if (bLoad) {
        OriginPoints.clear();
        Points.clear();
        OutlinePoints.clear();
    }
    XmlPoints(tree, bLoad, "Korvane.Ground.OriginPoints", OriginPoints);
    XmlPoints(tree, bLoad, "Korvane.Ground.Points", Points);
    XmlPoints(tree, bLoad, "Korvane.Ground.OutlinePoints", OutlinePoints);
    return true;
}

void CGroundData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StorePoints(ar, OriginPoints);
        StorePoints(ar, Points);
        StorePoints(ar, OutlinePoints);
    });
}

// All or nothing: a record that ends early throws before any list changes.
void CGroundData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::vector<CPntStr> origin, points, outline;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadPoints(ar, origin);
        LoadPoints(ar, points);
        LoadPoints(ar, outline);
    });
    OriginPoints = std::move(origin);
    Points = std::move(points);
    OutlinePoints = std::move(outline);
}
