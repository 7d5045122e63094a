// Line (distributed) loads of the section: loads spread along the slope surface between two
// points, with an intensity in kPa at each end that varies linearly between them and one
// direction for the whole load (degrees counter-clockwise from +x; 270 points down).
//
// DistLoadListOrigin holds the loads as entered or imported (CAD coordinates) under their numbers
// (1 … 999). DistLoadList is derived: ToRelative fills it with the entered loads relative to the
// data origin under their own keys; FitToGround then replaces it by the sub-loads, keys 1, 2, 3,
// …, each running along one segment of the surface (or the part of it between the load's ends)
// with x1 <= x2, its end intensities following the load's linear law along the surface path, i 0,
// and data 1 when it lies within the surface's x range and has length. FitToGround also lays out
// the picture: DrawMidArrow (arrows about 1 m apart along every placed sub-load) and
// DrawSideArrow (per placed sub-load the line joining the tails of its end arrows, with its two
// intensities). Only sub-loads with data not 0 get arrows and act on slices.
//
// During a calculation the loads are only read: AddSliceForces and LoadAtChainage run on many
// threads at once and write only the caller's slices.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CConvert.h"
#include "model/CLabelLayout.h"
#include "model/CDistLoadInfo.h"
#include "model/CLoadArrow.h"
#include "model/PersistKit.h"

class Graphics;

class CDistLoadData {
public:
    CDistLoadData() = default;
    CDistLoadData(const CDistLoadData&) = default;
    CDistLoadData& operator=(const CDistLoadData&) = default;
    virtual ~CDistLoadData() = default;

    // Draws every arrow of DrawMidArrow (CPntLoadData::DrawLoadArrow), then per record of
    // DrawSideArrow its red line and, with drawInfo, the two intensities ("12.5kPa") in red
    // LabelFont, each centred on its end with the text's top one line height above it. Then, when
    // selected names an entered load, blue crosses (2 pixels wide, 6 each way) at its two entered
    // ends (made relative with the transform's DataOrigin) and the line joining them, after which
    // selected is -1. With `labels`, an intensity that would cover a label of the same drawing
    // is moved up above it (CLabelLayout), and each intensity's box is kept there.
    virtual void Draw(Graphics& g, CConvert conv, CLabelLayout* labels = nullptr);
    // Places the intensities Draw writes in `conv`'s view into `labels`, as Draw places them,
    // drawing nothing: their boxes are then among labels.Boxes(). Nothing without drawInfo.
    void PlaceLabels(Graphics& g, const CConvert& conv, CLabelLayout& labels) const;

    // Section "Korvane.DistLoad": drawInfo; the lists "DistLoadListOrigin" and "DistLoadList"
    // ("Info" entries: key, i = key - 1, data, x1, y1, load1, x2, y2, load2, angle, color);
    // "DrawMidArrow" ("Info": fromX, fromY, toX, toY, color) and "DrawSideArrow" (the same with
    // load1 and load2 before color). Reading empties each list first; an entry is
    // stored under its key (a repeated key keeps the last), its "i" read into the field i; arrows
    // come back with ids -1, mid arrows with load1 and load2 0. Key repair after reading:
    // RenumberStrayKeys on the entered list, and on DistLoadList when it holds two or more
    // entries (keys outside 1 … 999; the sub-loads, numbered 1 … n on over all loads, keep
    // theirs however many), with kRenumberedKeysLine into `msgs` when given for a list whose keys
    // changed (model/PersistKit.h). A missing list element throws
    // boost::property_tree::ptree_bad_path.
    void ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs = nullptr);
    // Takes each entered load's values below 0 to 0, as the line-load table does, for a document
    // read: one line per value changed (">>注意：文档中的线荷载2的荷载Q1值=-5小于0，已按0计算").
    // True when anything changed; the caller then lays the loads on the surface anew
    // (CMySlide::RebaseDistLoads).
    bool ClampToDialogLimits(MessageList& msgs);

    // Undo record: both lists (per load key, data, x1, y1, x2, y2, load1, load2, angle, color), the
    // mid arrows (from, to, color) and the outline records (from, to, load1, load2, color). i,
    // drawInfo and selected are not part of it: loading gives entries i 0. All or nothing: a short
    // record throws CArchiveException and changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The line-load section of the CAD plug-in's stream: int32 n, then per item i = 1 … n an int32
    // flag and, when it is not 0, double x1, y1, x2, y2, which become the entered ends of load i
    // (created with the record's defaults when missing; an existing load keeps its intensities,
    // angle and color), data 1. False when the archive is not loading or n < 1 (nothing read after
    // the count), or when no item carried ends. Otherwise reports ">>线荷载导入%d个" and returns
    // true. Items from key 1000 on are read and dropped, counted after the report line
    // (kKeyLimitLeftOutLine, "个线荷载"), and a value that is not a valid coordinate refuses the
    // section (ReadFlaggedItems, model/PersistKit.h): false, nothing changed. The section is
    // read whole before anything changes: a stream that ends inside it throws
    // CArchiveEofException and leaves the loads as they were.
    bool ImportArchive(CArchive& ar, MessageList& msgs);

    // Each pasted polyline becomes a new load under the keys after the largest one, from its first
    // to its last point (points between ignored), 20 kPa at both ends, 270°. Keys stop at 999:
    // later polylines are dropped; an empty polyline adds nothing. Reports ">>导入线荷载%d个" with
    // the number added, also 0, then how many were dropped when any was (kKeyLimitLeftOutLine,
    // "个线荷载"); true when at least one was added.
    bool ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs);

    // DistLoadList := DistLoadListOrigin with both ends of each load made relative to (x0, y0)
    // (RelativeCoord), under the entered keys.
    void ToRelative(double x0, double y0);

    // Turns the relative loads of DistLoadList into sub-loads along the surface (relative points,
    // left to right) and lays out the arrows. Below 2 surface points nothing changes. Both ends
    // are snapped (SnapEndToGround); ends in descending x are exchanged with their intensities; a
    // load whose ends coincide (1e-5) gets no sub-load, one whose ends share x is exactly
    // vertical. The path of a load along the surface (CBaseFunc::GetSubPolyline) gives one
    // sub-load per path segment, the intensities by LoadAtChainage along the path. A sub-load
    // left of the surface's first point is set inactive with ">>注意：左侧部分线荷载出界被剪切",
    // one right of its last point with ">>注意：右侧部分线荷载出界被剪切" (one line per sub-load),
    // one shorter than 1e-5 silently.
    void FitToGround(const std::vector<CPntStr>& surface, MessageList& msgs);

    // DrawMidArrow and DrawSideArrow from the placed sub-loads of DistLoadList: per sub-load an
    // outline record joining the tails of its end arrows, and arrows at 0, 1, 2, … m along it
    // (while below its length g) plus one at its second end; arrow lengths by ArrowTailAt. A
    // sub-load longer than 1000 m gets 1000 arrows g / 1000 apart plus the end one instead.
    void LayoutArrows();

    // Adds every placed sub-load to the slices: a vertical one wholly to the slice FindSliceAtX
    // gives for its x; any other one to each slice it spans, the part over the slice (cut at the
    // slice boundaries' x) acting with its mean end intensity × its length at its mid-height
    // (AddLoadForce, so Pv, Ph, MPhn, on a circle MPhc, and the arms). boundaries and slices as
    // for CPntLoadData::AddSliceForces; a slice the caller's list does not hold is never written.
    void AddSliceForces(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& boundaries, int direction,
                        double R, double yc, std::vector<CSliceInfo>& slices) const;

    // Moves the end (*x, *y) onto the surface (SnapToSurface) with the messages
    // ">>注意：线荷载%d左侧端点沿X轴平移纠正" / "…沿Y轴平移纠正" for moves above 0.1 m; an end that
    // cannot be brought onto the surface stays where it was, without a line.
    void SnapEndToGround(int key, const std::vector<CPntStr>& surface, double* x, double* y,
                         MessageList& msgs) const;

    // Intensity at the chainage s of the load under key in list, whose length is L: load1 for a
    // uniform load (1e-5) or at s = 0, load2 for L = 0, else linear between the two. A key the
    // list does not hold carries no load (0).
    static double LoadAtChainage(int key, const std::map<int, CDistLoadInfo>& list, double s, double L);
    static double LoadAtChainage(const CDistLoadInfo& e, double s, double L);

    // Tail of the arrow whose tip (px, py) lies at the chainage s of the load under key (length
    // L): the arrow length interpolates LoadArrowLength of the two end intensities linearly (not
    // the intensities themselves), load1's for a uniform load (1e-4) or at s = 0, load2's for
    // L = 0; the tail lies that far back against the load's direction. A key the list does not
    // hold gives the tip itself.
    static CPntStr ArrowTailAt(int key, const std::map<int, CDistLoadInfo>& list, double s, double L, double px,
                               double py);
    static CPntStr ArrowTailAt(const CDistLoadInfo& e, double s, double L, double px, double py);

    std::map<int, CDistLoadInfo> DistLoadListOrigin;  // as entered, CAD coordinates, by load number
    std::map<int, CDistLoadInfo> DistLoadList;        // the sub-loads after fitting, keys 1, 2, 3, …
    std::vector<CLoadArrow> DrawMidArrow;             // arrows of the placed sub-loads
    std::vector<CLoadArrow> DrawSideArrow;            // per placed sub-load: its outline and intensities
    bool drawInfo = true;                             // draw the intensity texts
    int selected = -1;                                // entered load to highlight at the next Draw; -1 none
};
