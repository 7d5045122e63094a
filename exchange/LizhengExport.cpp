/*
 * Builds the slope data file of a section through CLizhengData, writes it whole or not at all, and
 * checks a model against the format's limits. FileBytes first hands every input to the data object
 * along with the section's direction, then calls the Write steps in a fixed order that gives the
 * file its layout. The keys of line loads the data object could not place are read back after the
 * tail is written. ExportLizheng catches every exception, so a failure at any point yields a
 * result with a reason instead of a throw.
 */
#include "exchange/LizhengExport.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>

#include "exchange/CLizhengData.h"
#include "exchange/ExportTarget.h"
#include "platform/Text.h"

namespace {

// The format's limits, each inclusive.
constexpr size_t kMaxGroundPoints = 100;
constexpr size_t kMaxWaterPoints = 100;
constexpr size_t kMaxSoils = 100;
constexpr size_t kMaxSoilLinePoints = 2000;
constexpr size_t kMaxAnchors = 300;
constexpr size_t kMaxPolylineVertices = 100;
constexpr size_t kMaxRegionPoints = CLizhengData::kIdSlots;

constexpr int kCircle = 0, kPolyline = 1;           // CSetting::SurfaceType
constexpr int kSafetyFactor = 0, kThrust = 1;       // CSetting::Purpose

std::string FileBytes(const CMySlide& s, const std::wstring& title, std::vector<int>& unwrittenLoads) {
    const CSetting& set = s.m_setting;
    const int dir = set.Direction;
    const CSurfaceData& surf = s.m_surface;
    const bool circle = set.SurfaceType == kCircle;

    CLizhengData data;
    data.SetGround(s.m_ground.Points, dir);
    data.SetLineLoads(s.m_ground.Points, s.m_distLoad.DistLoadList, dir);
    data.SetWater(s.m_water.Points, dir);
    // For a circle with the residual-thrust purpose, the slip polyline is the result's slice
    // lines; every other case uses the polyline input.
    if (circle && set.Purpose == kThrust)
        data.SetSliceLine(s.m_result.sliceLines, dir);
    else
        data.SetSlipPolyline(surf.SurfaceInfo, dir);
    // The entered circle is set first. A safety-factor run then overwrites it with a valid
    // critical trial, so a critical index of -1, or one past scanArcs, keeps the entered circle.
    data.SetCircle(surf.CentrePoint, surf.Radius, dir);
    data.SetCentreRange(surf.LBPoint, surf.RTPoint, dir);
    data.SetEntryExit(surf.LeftPoint1, surf.LeftPoint2, surf.RightPoint1, surf.RightPoint2, dir);
    if (circle && set.Purpose == kSafetyFactor) {
        const int critical = s.m_result.GetCritical();
        if (critical >= 0 && size_t(critical) < s.m_result.scanArcs.size()) {
            const CScanArcInfo& arc = s.m_result.scanArcs[size_t(critical)];
            data.SetCircle(arc.centre, arc.r, dir);
        }
    }
    data.SetAnchors(s.m_anchor.AnchorPoint, dir);
    data.SetSeismic(s.m_seismic.seismicFh, s.m_seismic.seismic);
    data.SetSettings(set.Purpose, set.SurfaceType, set.GetSurface, set.CMethod, set.NMethod, set.AnalysisMethod,
                     set.Fst);
    data.SetSoils(s.m_soilPolygon.m_points, s.m_soilPolygon.m_polygons, s.m_soil.SoilList, dir);

    std::string out;
    data.WriteHeader(out);
    data.WriteGround(out);
    data.WriteWater(out);
    data.WriteSlipPolyline(out);
    data.WriteAnchors(out);
    data.WriteParameters(out);
    data.WriteSoils(out);
    data.WriteTail(out, GbkFromWide(title), GbkFromWide(set.Name));
    unwrittenLoads = data.UnwrittenLoadKeys();
    return out;
}

}  // namespace

bool CheckLizhengLimits(const CMySlide& s, std::vector<std::wstring>& lines) {
    lines.assign(1, kLizhengLimitsHeading);
    auto check = [&](size_t count, size_t limit, const wchar_t* line) {
        if (count > limit) lines.push_back(line);
    };
    check(s.m_ground.Points.size(), kMaxGroundPoints, kLizhengGroundLimit);
    check(s.m_water.Points.size(), kMaxWaterPoints, kLizhengWaterLimit);
    check(s.m_soil.SoilList.size(), kMaxSoils, kLizhengSoilLimit);
    size_t soilLinePoints = 0;
    // All soil lines count toward one total: two lines of 1500 points make 3000 and fail the 2000
    // limit, though each line alone would pass.
    for (const auto& [key, line] : s.m_soil.SoilPntLists) soilLinePoints += line.Points.size();
    check(soilLinePoints, kMaxSoilLinePoints, kLizhengSoilPointLimit);
    check(s.m_anchor.AnchorPoint.size(), kMaxAnchors, kLizhengAnchorLimit);
    if (s.m_setting.SurfaceType == kPolyline)
        check(s.m_surface.SurfaceInfo.size(), kMaxPolylineVertices, kLizhengPolylineLimit);
    // A region writes its outline into a fixed number of id slots but announces all its points:
    // the file would then name ids it does not hold.
    size_t largestRegion = 0;
    // The count compared is the number of ids less one: a region of 301 ids gives 300 and passes.
    // An empty region is skipped so the subtraction cannot wrap around.
    for (const CPolygonInfo& region : s.m_soilPolygon.m_polygons)
        if (!region.PointId.empty()) largestRegion = std::max(largestRegion, region.PointId.size() - 1);
    check(largestRegion, kMaxRegionPoints, kLizhengRegionLimit);
    // Only the heading in the list means no limit was exceeded.
    return lines.size() == 1;
}

LizhengExportResult ExportLizheng(const CMySlide& slide, const std::filesystem::path& path, const std::wstring& title) {
    LizhengExportResult result;
    try {
        std::vector<int> unwrittenLoads;
        const std::string bytes = FileBytes(slide, title, unwrittenLoads);
        if (WriteExportFile(path, bytes.data(), bytes.size(), result.why)) {
            result.written = true;
            int pointLoads = 0;
            // Only point loads whose data is nonzero are counted in the notice.
            for (const auto& [key, load] : slide.m_pntLoad.PntLoadList)
                if (load.data != 0) ++pointLoads;
            if (pointLoads > 0) result.notices.push_back(Format(kLizhengPointLoadsLeftOut, pointLoads));
            for (int key : unwrittenLoads) result.notices.push_back(Format(kLizhengLineLoadLeftOut, key));
            return result;
        }
    } catch (const std::bad_alloc& e) {
        result.why = {ENOMEM, e.what()};  // out of memory while the file is built: nothing written
    } catch (const std::exception& e) {
        // Any other exception carries errno 0, the case of a failure without a system error
        // number.
        result.why = {0, e.what()};
    }
    // This is reached both when WriteExportFile returns false and after either catch, so every
    // failed export carries this text.
    result.error = Format(kLizhengWriteFailed, WideFromUtf8(path.string()).c_str());
    return result;
}

// stem drops only the last extension, so "a.v2.WD3" gives "a.v2".
std::wstring LizhengFileTitle(const std::filesystem::path& path) { return WideFromUtf8(path.stem().string()); }
