// Anchors and cables of the section, and the two settings that govern how their forces enter
// the calculation: the pull-out safety factor K of the bond and how the normal component of an
// anchor force counts. Metres, kN, degrees counter-clockwise from +x (270 points down).
//
// AnchorPointOrigin holds the anchors as entered (dialog, CAD stream, CAD paste, document),
// keyed by the anchor number the project tree, the anchor table and the labels show. It is the
// only source of truth: the document stores every anchor parameter from it, so anchors entered
// while the section has no slope surface keep their values across save and open.
// AnchorPoint is derived: the container's re-basing copies the entered anchors with the head made
// relative to the data origin and `data` 0, then FitToOutline places start, mid and end and sets
// `data` to 1, or 2 when the tip lies outside the section. Only `data` 1 anchors are calculated.
//
// Keys run from 1: the imports add keys below 1000 and the dialog only deletes; reading a document
// renumbers both maps to 1 .. n when a key lies outside 1 .. 999, which no import gives.
//
// Calculation: BuildAnchorResults, the polygon model's bond computation and AddSliceForces run
// in this order once per trial on the calculation's threads, all three on the trial's own
// anchor-result list. They are const: many trials run at the same time on one CAnchorData.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CAnchorInfo.h"
#include "model/CAnchorResultInfo.h"
#include "model/CConvert.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"

class Graphics;

class CAnchorData {
public:
    CAnchorData() = default;
    CAnchorData(const CAnchorData&) = default;
    CAnchorData& operator=(const CAnchorData&) = default;
    virtual ~CAnchorData() = default;

    // Draws the anchors of AnchorPoint in key order whose `data` is 1 or 2: the line from start
    // to end, then the bonded part mid to end with a 5-pixel pen. `data` 1 in the anchor's own
    // colour, 1 pixel wide, and in the display state DISP_CALC with drawInfo set the force label
    // "锚杆<key>:F=<tensileCapacity>kN" along the anchor at its tip. `data` 2 (tip outside the
    // section) as a red dashed line, only while showOutside is set or when it is the selected
    // anchor; drawing one clears showOutside, so one drawing shows the first such anchor only.
    // The anchor whose key is `selected` is drawn 3 pixels wide (5 for its bonded part), after
    // which `selected` is -1. The graphics' transform is restored after each label.
    virtual void Draw(Graphics& g, CConvert conv, int displayState);

    // Section "Korvane.Anchor" of data.xml.
    // Writing: UnliftFactor, DifferenCode and drawInfo as element texts; "AnchorPointOrigin"
    // and "AnchorPoint", each a "Point" per anchor ("key", "id" = key - 1, "data", the head and
    // the three fitted points); "AnchorList", an "Info" per entered anchor with its parameters.
    // Reading: the scalars with the read defaults 2.6, 1 and true; both maps emptied and their
    // "Point" children read (a repeated key overwrites the earlier values); then each "Info"
    // child's parameters go into the entered anchor of its key (created when absent) and into
    // the derived anchor of that key when the derived map holds it. Missing parameters read as
    // length 3, angle 335, planeSpace 3, tensileCapacity 80, bondLength 6, diameter 0.13, kn 0.5,
    // color 255 (not the record's defaults). Finally, when either map holds a key outside
    // 1 .. 999, the keys of both maps together, in ascending order, become 1 .. n (an entered
    // anchor and its derived one keep one number), `renumbered` holds old -> new and
    // kRenumberedKeysLine goes into `msgs` when given; otherwise `renumbered` is empty. A missing
    // "AnchorPointOrigin", "AnchorPoint" or "AnchorList" element throws
    // boost::property_tree::ptree_bad_path ("No such node").
    // A value that is no number, an UnliftFactor outside the anchor dialog's range, or a length,
    // spacing, tensile capacity, bond length or diameter below 0, which the anchor table's cells
    // cannot hold (model/SectionLimits.h), throws XmlValueError.
    void ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs = nullptr);
    // Takes each anchor's kn into the anchor dialog's 0 … 1, as an edit there does, for a
    // document read: one line per entered anchor changed
    // (">>注意：文档中的锚杆2的法向力发挥系数=1.5超出0-1，已按1计算"); the derived anchors follow
    // without lines. True when anything changed.
    bool ClampToDialogLimits(MessageList& msgs);

    // Undo record (stored under UNDO_ANCHOR): each map as an int32 count and, per anchor in key
    // order, the key (int32), x, y, planeSpace, length, angle, tensileCapacity, bondLength,
    // diameter (doubles), tag (int32), kn (double), color, data (int32), start, mid and end
    // (x and y, doubles; the point ids are not stored and load as -1); then UnliftFactor
    // (double) and DifferenCode (int32), which the anchor dialog edits together with the
    // anchors. drawInfo, selected and showOutside are not stored. Loading is all or nothing: a
    // short record throws CArchiveEofException and changes no member.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The anchor section of the CAD plug-in's clipboard stream: int32 count, then per entry an
    // int32 flag and, when the flag is non-zero, doubles x, y (head), length and angle. Entry i
    // (from 0) with a non-zero flag writes those four values into the entered anchor of key
    // i + 1 (created with the record's defaults; an existing anchor keeps its other values) and
    // sets its `data` to 0; other keys stay. Reports ">>锚杆(索)导入%d根" and returns true when
    // at least one entry was read. False without reading when the archive is not loading, after
    // the count alone when it is below 1, and without a message when every flag is 0. Entries
    // from key 1000 on are read and dropped, counted after the report line (kKeyLimitLeftOutLine,
    // "根锚杆(索)"), and a value that is not a valid coordinate refuses the section
    // (ReadFlaggedItems, model/PersistKit.h): false, nothing changed; so does a length below 0,
    // which the anchor table cannot hold (kBadAnchorLengthLine). The section is
    // read whole before anything changes: a stream that ends inside it throws
    // CArchiveEofException and leaves the anchors as they were.
    bool ImportArchive(CArchive& ar, MessageList& msgs);
    // The line of a stream's anchor refused for its length: the anchor's key and the length.
    static constexpr const wchar_t* kBadAnchorLengthLine = L">>错误：锚杆%d的长度=%s小于0，导入失败";

    // A CAD paste of anchors: every two-point polyline at least 1 m long becomes a new entered
    // anchor (record defaults, `data` 0) under the keys after the highest one, while the key
    // stays below 1000. Its head, on the slope face, is the end with the larger x for direction
    // 1 (sliding to the right), the smaller x otherwise, and the upper end of a vertical segment. Its length is the segment's, its angle the direction from head to tip
    // in [0, 360) (see kPasteDegreesPerRadian). Reports ">>导入锚杆线段%d条" with the number
    // added, also 0, and then, when segments that would make anchors found no key below 1000,
    // how many (kKeyLimitLeftOutLine, "条锚杆线段"); true when at least one anchor was added.
    bool ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, int direction,
                        MessageList& msgs);

    // Fits the derived anchors to the section: every anchor of AnchorPoint with `data` 0 gets
    // start = its head, end = head + length along its angle, mid = bondLength back from the end
    // (exact at 0, 90, 180 and 270 degrees), and `data` 1. Then every anchor whose end lies
    // neither inside nor on `outline` is reported (">>注意：锚杆%d锚固段出界被删除" with its
    // key) and gets `data` 2: it stays in the data set and is left out of the calculation.
    void FitToOutline(const std::vector<CPntStr>& outline, MessageList& msgs);

    // Empties *results, then adds one record for each `data` 1 anchor of AnchorPoint (in key
    // order) whose segment from start to end crosses `slipLine`: the crossing nearest to the
    // tip (the first found among equally near ones), the index of the slip segment it lies on
    // (segment i, points i and i + 1, is the base of slice i), the anchor's values, and the
    // bonded length beyond the crossing (EBL, from m to e). PS is the guarded spacing
    // UsablePlaneSpace(planeSpace). Only segments with a slice in `slices` are searched.
    // Nothing happens when `results` is null. Reads only this object.
    void BuildAnchorResults(const std::vector<CPntStr>& slipLine, int direction,
                            const std::vector<CSliceInfo>& slices,
                            std::vector<CAnchorResultInfo>* results) const;

    // Completes each result whose F is not negative and whose slice is in *slices: BC becomes
    // BC / K (K = UsableUnliftFactor()), F = min(BC, TC), then the force's components Fv, Fh,
    // Fn, Ftr, Fnr (times Kn when DifferenCode is odd) and moments Mnc (only when R > 0) and
    // Mnn on the crossed slice's base, and adds them divided by PS (per metre of slope) to
    // that slice's AMnc, AMnn, AFtr, AFnr, AFv, AFh. Direction 1 slides to the right. Each list
    // is completed once: BC is divided in place. A polyline surface passes R = -1. Nothing
    // happens when either pointer is null. Writes only the caller's lists.
    void AddSliceForces(const CPntStr& centre, double R, int direction, std::vector<CSliceInfo>* slices,
                        std::vector<CAnchorResultInfo>* results) const;

    // The pull-out safety factor the calculation divides by: UnliftFactor, or the default 2.6
    // when it is not above 0 (a zero would make every bond capacity infinite).
    double UsableUnliftFactor() const;
    // The spacing a per-anchor force is divided by to give the force per metre of slope:
    // `planeSpace`, or 1.0 when it is not above 0. The anchor table and the result labels
    // divide by the result's PS, which holds this value.
    static double UsablePlaneSpace(double planeSpace);

    std::map<int, CAnchorInfo> AnchorPointOrigin;  // as entered, keyed by anchor number
    std::map<int, CAnchorInfo> AnchorPoint;        // derived: relative and fitted (see above)
    bool drawInfo = true;                          // draw the force label of each anchor
    int selected = -1;                             // key drawn wide once by the next Draw; -1 none
    double UnliftFactor = 2.6;                     // pull-out safety factor K of the bond
    int DifferenCode = 1;  // normal force: 1 simplified solution (kn applies), 2 general (it does not)
    bool showOutside = true;  // the next Draw shows an anchor whose tip lies outside the section
    // The renumbering of the last document read (old key -> new key), for the results read with
    // it; empty when it kept every key.
    KeyRenumbering renumbered;
};
