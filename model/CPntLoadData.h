// Point loads of the section: forces in kN per metre of slope, each acting at a point of the slope
// surface with a magnitude and a direction (degrees counter-clockwise from +x; 270 points down).
//
// Every load is kept twice under the same key (its number, 1 … 999, shown to the user):
// PntLoadListOrigin as entered or imported (CAD coordinates), PntLoadList relative to the data
// origin and moved onto the slope surface by FitToGround, which also lays out DrawArrow, one arrow
// per placed load in key order. PntLoadList and DrawArrow are derived: the container rebuilds them
// (ToRelative, then FitToGround with the relative surface) whenever the surface or the loads
// change. Only loads of PntLoadList with data not 0 get an arrow and act on slices.
//
// During a calculation the loads are only read: AddSliceForces and FindSliceAtX run on many
// threads at once and write only the caller's slices.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CConvert.h"
#include "model/CLabelLayout.h"
#include "model/CLoadArrow.h"
#include "model/CPntLoadInfo.h"
#include "model/PersistKit.h"

class Graphics;

class CPntLoadData {
public:
    CPntLoadData() = default;
    CPntLoadData(const CPntLoadData&) = default;
    CPntLoadData& operator=(const CPntLoadData&) = default;
    virtual ~CPntLoadData() = default;

    // Draws each arrow of DrawArrow (DrawLoadArrow) and, with drawInfo, its value "20kN/m" centred
    // just above the tail in red LabelFont; then, when selected names a load of PntLoadList, a blue
    // cross (2 pixels wide, 6 each way) at its placed point, after which selected is -1. With
    // `labels`, a value that would cover a label of the same drawing is moved up above it
    // (CLabelLayout), and each value's box is kept there.
    virtual void Draw(Graphics& g, CConvert conv, CLabelLayout* labels = nullptr);
    // Places the values Draw writes in `conv`'s view into `labels`, as Draw places them, drawing
    // nothing: their boxes are then among labels.Boxes(). Nothing without drawInfo.
    void PlaceLabels(Graphics& g, const CConvert& conv, CLabelLayout& labels) const;

    // Section "Korvane.PntLoad": drawInfo, then the lists "PntLoadListOrigin" and "PntLoadList"
    // ("Info" entries: key, i = key - 1, data, x, y, load1, angle, color) and "DrawArrow" ("Info":
    // fromX, fromY, toX, toY, load1, color). Reading empties each list first; an
    // entry is stored under its key (a repeated key keeps the last entry); "i" is not read;
    // arrows come back with ids -1 and load2 0. Key repair after reading: when the entered list,
    // or the placed list holding two or more entries, has a key outside 1 … 999 (which no import
    // gives), the keys of both lists together become 1 … n in ascending order, so that a placed
    // load keeps its entered load's number, with kRenumberedKeysLine into `msgs` when given
    // (model/PersistKit.h). A missing list element throws boost::property_tree::ptree_bad_path.
    void ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs = nullptr);
    // Takes each entered load's value below 0 to 0, as the point-load table does, for a document
    // read: one line per load changed (">>注意：文档中的点荷载3的荷载Q=-5小于0，已按0计算"). True
    // when anything changed; the caller then places the loads anew (CMySlide::RebasePntLoads).
    bool ClampToDialogLimits(MessageList& msgs);

    // Undo record: both lists (per load key, data, x, y, load1, angle, color) and the arrows
    // (from, to, load1, color). drawInfo and selected are not part of it. Loading is all or
    // nothing: a short record throws CArchiveException and changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The point-load section of the CAD plug-in's stream: int32 n, then per item i = 1 … n an
    // int32 flag and, when it is not 0, double x and y, which become the entered point of load i
    // (created with the record's defaults when missing; an existing load keeps load1, angle and
    // color), data 1. False when the archive is not loading or n < 1 (nothing read after the
    // count), or when no item carried a point. Otherwise reports ">>点荷载导入%d个" and returns
    // true. Items from key 1000 on are read and dropped, counted after the report line
    // (kKeyLimitLeftOutLine, "个点荷载"), and a value that is not a valid
    // coordinate refuses the section (ReadFlaggedItems, model/PersistKit.h): false, nothing
    // changed. The section is read whole before anything changes: a stream that ends inside it
    // throws CArchiveEofException and leaves the loads as they were.
    bool ImportArchive(CArchive& ar, MessageList& msgs);

    // Each pasted polyline becomes a new load under the keys after the largest one, at its lower
    // end (its first point, or its last when the first lies higher), with 20 kN/m at 270°. Keys
    // stop at 999: later polylines are dropped; an empty polyline adds nothing. Reports
    // ">>导入点荷载%d个" with the number added, also 0, then how many were dropped when any was
    // (kKeyLimitLeftOutLine, "个点荷载"); true when at least one was added.
    bool ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs);

    // PntLoadList := PntLoadListOrigin with each point made relative to (x0, y0) (RelativeCoord).
    void ToRelative(double x0, double y0);

    // Places the loads of PntLoadList on the surface (relative points, left to right) and lays out
    // DrawArrow. Below 2 surface points only the arrows are emptied. Each load is snapped
    // (SnapPointToGround); a placed load beyond the surface's x range (1e-5) is reported
    // ">>注意：点荷载%d出界删除" and gets data 0; the others data 1 and an arrow whose tip is the
    // placed point and whose tail lies LoadArrowLength(P) back against the force, P and the
    // direction those of the entered load under the same key (the placed one's when the entered
    // list lacks the key). Loads with data 0 stay in both lists.
    void FitToGround(const std::vector<CPntStr>& surface, MessageList& msgs);

    // Adds every placed load to the slice under it (FindSliceAtX): Pv, Ph, MPhn and, on a circle
    // (R > 0, centre height yc), MPhc, then the slice's arms (AddLoadForce). boundaries are the
    // slice boundary points on the slip surface in x order; slice k lies between boundaries k and
    // k + 1 and is slices[k]. Fewer than 2 boundaries add nothing; a slice index the caller's
    // list does not hold is never written.
    void AddSliceForces(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& boundaries, int direction,
                        double R, double yc, std::vector<CSliceInfo>& slices) const;

    // Moves (*x, *y) onto the surface (SnapToSurface) with the messages
    // ">>注意：点荷载%d左侧端点沿X轴平移纠正" / "…沿Y轴平移纠正" for moves above 0.1 m. True when the
    // point lies on the surface now. No crossing at all appends ">>注意：点荷载%d出界删除"; a
    // horizontal-only crossing more than 1 m away is refused without a line. A refused point is
    // left where it was.
    bool SnapPointToGround(int key, const std::vector<CPntStr>& surface, double* x, double* y,
                           MessageList& msgs) const;

    // The slice a load at x stands on: -1 beyond the first or last boundary (1e-5). On a boundary
    // (within 1e-5, the first in order) the slice to its right, or the one to its left where the
    // surface steps down at x (a load there stands on the lower, left part); a load on the last
    // boundary acts on the last slice. Between boundaries the slice that spans x. The result is
    // always -1 or a slice index below boundaries.size() - 1.
    static int FindSliceAtX(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& boundaries, double x);

    // The arrow of a load from the tail (x1, y1) to the tip (x2, y2), view pixels: a 1-pixel red
    // line and an open V head at the tip, 10 pixels long and 6.67 wide at any zoom, its barb
    // offsets truncated to whole pixels.
    static void DrawLoadArrow(Graphics& g, float x1, float y1, float x2, float y2);

    std::map<int, CPntLoadInfo> PntLoadListOrigin;  // as entered, CAD coordinates, by load number
    std::map<int, CPntLoadInfo> PntLoadList;        // placed on the surface, relative, same keys
    std::vector<CLoadArrow> DrawArrow;              // one arrow per placed load, in key order
    bool drawInfo = true;                           // draw the value texts
    int selected = -1;                              // load to highlight at the next Draw; -1 none
};
