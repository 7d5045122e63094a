// What the user has picked in one drawing of the CAD host, with the drawing's count limits and
// the data page's preview transform. One record per open drawing (CDocDataManager); every
// operation works on the record of the host's current drawing, fetched anew each time. The
// record lives in memory only and goes with its drawing.
#pragma once

#include <string>
#include <vector>

#include "cadplugin/CAnchorData.h"
#include "cadplugin/CConvert.h"
#include "cadplugin/CDistLoadData.h"
#include "cadplugin/CGroundData.h"
#include "cadplugin/CPntLoadData.h"
#include "cadplugin/CPntStr.h"
#include "cadplugin/CSoilData.h"
#include "cadplugin/CSurfaceData.h"
#include "cadplugin/CWaterData.h"
#include "cadplugin/IHost.h"

class CArchive;
class Clipboard;
class Graphics;

namespace harvil {

// The version at the head of both clipboard streams between the plug-in and the program.
inline constexpr int CLIP_DATA_VERSION = 30;

class CDocData {
public:
    CDocData() = default;
    // A record belongs to its drawing and is never copied.
    CDocData(const CDocData&) = delete;
    CDocData& operator=(const CDocData&) = delete;

    // ---- picking
    // Stores picked points into the item of category `code` (a DataItemCode category) and, for
    // the indexed kinds, entry `index`. True when something was stored; false, with nothing
    // changed, for too few points (fewer than 2; 1 for a point load; 4 for the search box), a
    // category that takes no points (ITEM_ARC, which the circle and arc picker fills itself,
    // and any other code), or an index outside 1 to the kind's cap. Only the points an item
    // uses are taken: the search box spans the first four, a segment or a two-point item takes
    // the first two, a point load the first. An anchor's angle is the host's direction of its
    // two points in degrees.
    bool SetItemData(const IHost& host, std::vector<CPntStr> points, int code, int index);

    // Picks one entity of the current drawing for the item (category, index) and stores what it
    // gives: the slope surface, water table, slip polyline, search box and soil lines take the
    // entity's points; the given slip circle (ITEM_ARC) takes a circle or an arc, and a circle
    // picked for any of them becomes the given slip circle. Only those six categories are picked
    // this way; any other (-1: nothing selected) does nothing. The drawing is write-locked while
    // the host prompts, and released on every way out; the command line says what was taken
    // (cancelled, nothing at the pick box, the count of points, too few to store). Afterwards
    // the preview is refitted.
    void PickEntity(IHost& host, int category, int index);
    // Lets the user click points for the item: one for a point load, two for the search box
    // (its diagonal), the entry and exit segments, a line load and an anchor (head first), any
    // number ended with Enter or a right click for the rest. Points 0.001 apart or less in both
    // x and y count once; lines are turned to run from left to right, except an anchor. Only the
    // categories SetItemData takes are picked this way; any other does nothing.
    void PickPoints(IHost& host, int category, int index);
    // The conversion of one picked entity: its points by class (vertices; fitted polylines,
    // splines and an arc for the slip polyline sampled at a segment count the user gives), or
    // the circle or arc into `surface`; then the command line's count and the store. The entity
    // is closed on every way out.
    void EntityToPoints(IHost& host, EntityId entity, int category, int index);

    // ---- the preview's fit
    // Fits `convert` to the extents of all data, unless `fitted` says it already is. Without
    // data the extents are the point (0, 0): scale 0 and start (0, 0), which draws nothing, and
    // `fitted` stays false. A preview without room inside its margins is not fitted either.
    void FitPreview();
    // Widens [min, max] to the extents of all data: the seed point, that point plus (5, 5), then
    // every point of every item. Sets `fitted`. Without data leaves all three alone.
    void GetExtents(CPntStr& min, CPntStr& max);
    // The first point of the data in a fixed order (slope surface, water table, soil lines,
    // slip polyline, circle, box, segments, point loads, line loads, anchors); false when there
    // is no data.
    bool GetSeedPoint(CPntStr& out) const;
    static void GrowByPoint(CPntStr& min, CPntStr& max, CPntStr p);
    static void GrowByPolyline(CPntStr& min, CPntStr& max, const std::vector<CPntStr>& points);

    // ---- the section stream
    // Writes the section stream: `dataVersion`, then the slope surface, soil lines, water table,
    // point loads, line loads, anchors and slip-surface input. Rebuilds `exportedNames` and
    // `exportWarnings`. Does nothing with a loading archive.
    void Serialize(CArchive& ar);
    // The export command: the stream placed on `clipboard` as its only format (the program's
    // import reads it from there), then on the host's command line a line for each polyline cut
    // to its first 5000 points, "导出数据有：" with the names of what was written, and
    // "请在Korvane导入数据\n", each followed by the prompt. When the clipboard refuses the stream,
    // the host's error box says so instead and the result is false. Throws only std::bad_alloc.
    bool ExportData(IHost& host, Clipboard& clipboard);

    // ---- the preview
    // Paints the preview: white, then, when the transform can draw, the slope surface, soil
    // lines, water table, slip-surface input, point loads, line loads and anchors in this order.
    void DrawPreview(Graphics& g) const;

    CConvert convert;          // transform of the data page's preview
    bool fitted = false;       // `convert` has been fitted to the current data
    int dataVersion = CLIP_DATA_VERSION;
    CGroundData ground;
    CWaterData water;
    CSoilData soil;
    CSurfaceData surface;
    CPntLoadData pntLoad;
    CDistLoadData distLoad;
    CAnchorData anchor;
    std::vector<std::wstring> exportedNames;   // quoted names of the items the last export wrote
    std::vector<std::wstring> exportWarnings;  // command-line lines of the last export's cut polylines
    // Count limits of this drawing: how many entries of each indexed kind count, by key from 1.
    int soilNum = 5;
    int pntLoadNum = 10;
    int distLoadNum = 10;
    int anchorNum = 10;
};

}  // namespace harvil
