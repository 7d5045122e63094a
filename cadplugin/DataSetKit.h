// Pieces the data sets share: the polyline and counted sections of the stream, the loops over
// indexed entries, and the preview's polylines and arrows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cadplugin/CConvert.h"
#include "cadplugin/CPntStr.h"
#include "platform/Archive.h"
#include "platform/Graphics.h"

namespace harvil {

class CDocData;

// The most points a polyline of the stream carries; the rest of a longer one is not exported.
inline constexpr int kMaxExportPoints = 5000;

// The text in a pair of ASCII double quotes, as the export names an item.
std::wstring QuotedName(const std::wstring& text);

// A polyline section: int n = 0 below 2 points, else n = min(points, kMaxExportPoints) and the
// first n points (x, y). With data, appends `name` (quoted) to doc.exportedNames, and when the
// polyline was cut, a warning that names it to doc.exportWarnings. Returns whether points were
// written.
bool WritePolyline(CArchive& ar, const std::vector<CPntStr>& points, const std::wstring& name, CDocData& doc);

// A counted section of an indexed set: m = the least of the largest key, `limit` and `cap`
// (at least 0), then one record for each key from 1 to m in order: write(entry, key) with the
// entry, or with nullptr for a key the map lacks. The program numbers the records by their
// place, so every key below the last written takes its record, empty or not.
template <class V, class W>
void WriteCountedSection(CArchive& ar, const std::map<int, V>& entries, int limit, int cap, W&& write) {
    const int largest = entries.empty() ? 0 : entries.rbegin()->first;
    const int32_t count = std::max(0, std::min({largest, limit, cap}));
    ar << count;
    for (int key = 1; key <= count; ++key) {
        const auto it = entries.find(key);
        write(it == entries.end() ? nullptr : &it->second, key);
    }
}

// Calls f(key, entry) for the entries with keys 1 to `limit`, in key order: the entries a
// drawing's limit lets count.
template <class V, class F>
void ForEachWithinLimit(const std::map<int, V>& entries, int limit, F&& f) {
    for (auto it = entries.lower_bound(1); it != entries.end() && it->first <= limit; ++it) f(it->first, it->second);
}

// The first entry with a key from 1 to `limit` for which pred(entry) holds; nullptr for none.
template <class V, class P>
const V* FirstWithinLimit(const std::map<int, V>& entries, int limit, P&& pred) {
    for (auto it = entries.lower_bound(1); it != entries.end() && it->first <= limit; ++it)
        if (pred(it->second)) return &it->second;
    return nullptr;
}

// ---- preview

inline PointF ToPointF(PixelPoint p) { return {float(p.x), float(p.y)}; }

// An opaque preview colour from red, green and blue.
constexpr uint32_t PreviewColor(uint8_t r, uint8_t g, uint8_t b) { return MakeArgb(255, r, g, b); }

// The mapped points joined in order: a move to the first, a line to each further one. Fewer than
// two points draw nothing.
void DrawPolyline(Graphics& g, const Pen& pen, const CConvert& conv, const std::vector<CPntStr>& points);

// A line from `from` to `to` with a head at `to`: two barbs 10 pixels back along the shaft and
// 10/3 pixels to either side, each offset truncated toward zero.
void DrawArrow(Graphics& g, const Pen& pen, PixelPoint from, PixelPoint to);

}  // namespace harvil
