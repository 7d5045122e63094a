// The export of a section as the slope data file of the other vendor's program (理正, "*.WD3"),
// and the check of the limits its format imposes. The document's operations of the same names
// forward here; the section view's command runs the check, reports a failure, asks for the file
// and calls the export. Both only read the model. No exception leaves them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/ExportTarget.h"
#include "model/CMySlide.h"

// Checks the model against the format's limits. `lines` is emptied, then gets kLizhengLimitsHeading
// (which ends with its own line feed) and one line per exceeded limit, in this order:
//   slope-surface points > 100, water-table points > 100, soils > 100, points of all soil lines
//   together > 2000, anchors > 300, vertices of the polyline slip surface > 100 (only when the
//   slip-surface type is polyline), a soil region of more than 300 outline points (one line for
//   all such regions).
// Each limit is inclusive (100 points pass). Counts are those of the relative lists. True when no
// limit is exceeded; the heading is in `lines` either way.
bool CheckLizhengLimits(const CMySlide& slide, std::vector<std::wstring>& lines);

// What an export did.
struct LizhengExportResult {
    bool written = false;               // the whole file is at the path
    std::wstring error;                 // when not written: kLizhengWriteFailed with the path
    ExportWriteError why;               // when not written: the reason, for the caller to word
    std::vector<std::wstring> notices;  // when written: ">>" lines on what the file leaves out
};

// Writes the section to `path` as a whole or not at all (an existing file there is replaced only
// once the new one is complete). `title` is the file title (LizhengFileTitle), written with the
// project name in the Chinese code page ("?" for a character it lacks).
// The file carries, for a circular slip surface and the factor of safety, the critical circle
// of the results in place of the entered one; for a circle and the residual thrust the entered
// circle and the critical slip line as the slip polyline; otherwise the polyline slip-surface
// input (the format's default polyline when there is none).
// Notices, after a successful write: kLizhengPointLoadsLeftOut with the number of placed point
// loads (the format has none), then kLizhengLineLoadLeftOut with the key of each placed line load
// that no single surface segment holds or that comes after the tenth of its segment.
// The model should fit the limits (CheckLizhengLimits): outline ids beyond a region's 300th are
// not written.
LizhengExportResult ExportLizheng(const CMySlide& slide, const std::filesystem::path& path,
                                  const std::wstring& title);

// The file title of a chosen path: its name without the folder and the last extension
// ("/data/a.v2.WD3" gives "a.v2").
std::wstring LizhengFileTitle(const std::filesystem::path& path);

// The texts of the check and the export.
inline constexpr const wchar_t* kLizhengLimitsHeading = L">>根据理正数据格式要求,错误如下:\n";
inline constexpr const wchar_t* kLizhengGroundLimit = L">>坡面点数大于100";
inline constexpr const wchar_t* kLizhengWaterLimit = L">>水位线点数大于100";
inline constexpr const wchar_t* kLizhengSoilLimit = L">>地层数大于100";
inline constexpr const wchar_t* kLizhengSoilPointLimit = L">>地层结点数大于2000";
inline constexpr const wchar_t* kLizhengAnchorLimit = L">>锚杆数大于300";
inline constexpr const wchar_t* kLizhengPolylineLimit = L">>折线滑面点数大于100";
inline constexpr const wchar_t* kLizhengRegionLimit = L">>地层区域结点数大于300";
// The command's message box when the check fails.
inline constexpr const wchar_t* kLizhengSimplifyPrompt = L"根据理正数据格式要求，请简化模型后再导出";
// "%s": the path.
inline constexpr const wchar_t* kLizhengWriteFailed = L"错误！无法写入文件：%s";
// "%d": the number of placed point loads.
inline constexpr const wchar_t* kLizhengPointLoadsLeftOut = L">>注意：数据文件不含点荷载，%d个点荷载未导出";
// "%d": the line load's key.
inline constexpr const wchar_t* kLizhengLineLoadLeftOut = L">>注意：线荷载%d未导出（须位于同一坡面段，每段最多10个）";
