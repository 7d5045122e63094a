// The slope surface of the section (坡面线): a polyline from left to right, as entered or
// pasted from the CAD host (OriginPoints), the same line relative to the data origin (Points),
// and the closed section outline built from it (OutlinePoints), which bounds every soil region
// and is the body of the calculation. Metres, y upwards.
//
// The container derives Points from OriginPoints (re-basing, with RelativePoints of
// model/Rebase.h) and then calls BuildOutline. Invariants other code relies on: the imports
// leave OriginPoints never running backwards in x; OutlinePoints is empty or, for n >= 1 surface
// points, holds n + 3 points in the order described at BuildOutline, so outline points 1 and 2
// are the bottom corners (which the re-basing of soil lines and water may lower) and point 3 is
// the last surface point. Reading a document keeps that order (ReadWriteXml).
#pragma once

#include <cstdint>
#include <vector>

#include "model/CConvert.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

class CGroundData {
public:
    // Empty lists; drawFrame from the user's "DrawFrame" setting (created as 1 when missing).
    CGroundData();
    virtual ~CGroundData() = default;

    // Reads the slope-surface section of the CAD plug-in's stream: int n, then n points (double
    // x, double y) in CAD coordinates. False, with nothing read beyond the count and nothing
    // changed, when the archive is not loading or n < 2. Otherwise replaces OriginPoints (ids
    // 0 .. n-1), takes them in the drawing's own units (drawingUnit 0), empties Points, reports the count and the width warnings, corrects backward
    // steps and returns true. A point that is not a valid coordinate (model/PersistKit.h) refuses
    // the section: kBadCoordinateLine, false, nothing changed; so does a surface of more than
    // kMaxImportLinePoints points, with kTooManyLinePointsLine ("坡面线段"). A stream that ends
    // inside the points throws CArchiveEofException and leaves the surface as it was.
    bool ImportArchive(CArchive& ar, MessageList& msgs);
    // Takes the first pasted polyline as the surface (with the ids it carries), with the same
    // report, warnings and corrections as ImportArchive, and `unit` as drawingUnit. An empty
    // polyline is refused: false, nothing changed, nothing reported. True otherwise.
    bool ImportPolyline(const std::vector<CPntStr>& line, MessageList& msgs, int unit = 0);
    // OutlinePoints from Points. For n >= 1 points (first F, last L, lowest y ymin):
    //   (F.x, F.y) id n+2, (F.x, ymin-5) id n+1, (L.x, ymin-5) id n, then Points from the last
    //   to the first with their own ids:
    // a closed ring, counter-clockwise with y upwards, starting and ending at F. Empty for n = 0.
    void BuildOutline();

    // Section "Korvane.Ground": lists "OriginPoints", "Points", "OutlinePoints" of "Point"
    // entries. A missing list element throws ptree_bad_path (the document's open
    // fails). drawFrame, selected and drawingUnit are not stored. A stored outline that is neither empty nor
    // of n + 3 points for the n stored Points is rebuilt from them (BuildOutline). The ring of
    // the stored surface run the other way round (as earlier versions stored it: the surface
    // first, then the bottom corners from right to left) is turned into BuildOutline's order,
    // its bottom as stored, with BuildOutline's ids. Any other outline is taken as stored.
    void ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record (UNDO_GROUND): the three lists, then drawingUnit (int32). Loading a short
    // record throws CArchiveException and changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The surface, 3-pixel black segments; with selected 1 a red cross (4 pixels each way) on
    // every vertex, after which selected is -1 again; then the axis frame when drawFrame is set
    // and the outline has at least 5 points (a surface of two points or more). Nothing at all
    // without relative points.
    virtual void Draw(Graphics& g, CConvert conv);
    // Scales along the outline's bottom, left and right sides, showing distances in metres from
    // its bottom-left corner every CConvert::GetGridStep metres; the bottom and right scales end
    // with a "(m)" label one step beyond. Blue, 12-point labels, smaller when zoomed out beyond
    // the whole-section view. Expects at least 4 outline points; draws nothing otherwise.
    void DrawAxisFrame(Graphics& g, CConvert conv);

    // How far Draw's axis frame, its ticks and labels, reaches beyond the outline's box in view
    // pixels on each side, at the whole-section view's label size (12 points), the labels as `g`
    // measures them; all 0 when Draw shows no frame.
    struct FrameReach {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };
    FrameReach FrameReachPixels(Graphics& g) const;

    std::vector<CPntStr> OriginPoints;   // as entered or imported (CAD coordinates), left to right
    std::vector<CPntStr> Points;         // relative to the data origin
    std::vector<CPntStr> OutlinePoints;  // closed section outline built from Points
    // The unit of the CAD drawing the surface was pasted from, as the DXF's $INSUNITS code (4
    // millimetres, 6 metres, …), when the paste knew it and converted the points from it to
    // metres; 0 when not known (entered, imported through the plug-in, pasted without a unit, or
    // read from a document, which does not keep it). The drawing export writes in it.
    int drawingUnit = 0;
    bool drawFrame = true;               // draw the axis frame
    int selected = -1;                   // 1: mark the vertices at the next Draw, which resets it

private:
    // Report, width warnings and backward-step corrections shared by both imports.
    void CheckImported(const wchar_t* backwardStepMessage, MessageList& msgs);
};
