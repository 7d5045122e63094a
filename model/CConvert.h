// How the section is shown in the section view, and where the section's own coordinate system
// lies.
//
// Every geometric input is held twice: as entered (CAD or dialog coordinates) and relative to
// DataOrigin. The model computes with and draws the relative coordinates. A relative model
// point (x, y), in metres with y upwards, is drawn at the view pixel
//     px = (x - Start.x) / blc,   py = Screen.h - (y - Start.y) / blc
// (pixel rows grow downwards), computed in double and handed to the drawing calls as float.
// The inverse is x = Start.x + px * blc, y = Start.y + (Screen.h - py) * blc; adding DataOrigin
// gives entered coordinates.
//
// The container holds one as m_convert; every Draw receives a copy by value. The re-basing sets
// DataOrigin, zoom-all sets LBDraw, RTDraw, blc, blcFull and Start, and the view keeps Screen
// current and changes blc and Start when the user zooms or pans.
//
// Invariant relied on by every division: blc and blcFull are finite and above 0. Documents are
// read that way (a bad stored scale reads as 1.0); the zoom code keeps blc within its clamps.
#pragma once

#include <cstdint>

#include "model/CPntStr.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

class CConvert {
public:
    struct PointD {
        double x = 0.0;
        double y = 0.0;
    };
    struct ScreenSize {
        int w = 300;  // pixels
        int h = 500;
    };

    CConvert() = default;
    CConvert(const CConvert&) = default;
    CConvert& operator=(const CConvert&) = default;
    virtual ~CConvert() = default;

    // Section "Korvane.Convert" of data.xml. The ids of the three points are not
    // stored. A missing section reads as a 300 by 500 view at scale 1.0 with the data origin
    // at (0, 0) and the drawing extents (0, 0) to (10, 10). A stored blc or blcFull that is
    // not a finite number above 0 reads as 1.0.
    void ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record (stored under UNDO_CONVERT): 10 doubles and 2 ints, 88 bytes. Loading
    // restores the twelve values exactly and leaves the point ids as they are; a short record
    // throws CArchiveException and changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // Tick spacing of the section's axis frame, in metres: the smallest 5 * 2^k (k >= 0) that
    // is strictly greater than the length 40 pixels cover at the finer of blc and blcFull.
    // 25000 when that length is not a finite number.
    double GetGridStep() const;

    // Model (relative) coordinates to view pixels, in double.
    double ViewX(double x) const { return (x - Start.x) / blc; }
    double ViewY(double y) const { return Screen.h - (y - Start.y) / blc; }
    double ViewLength(double len) const { return len / blc; }
    // The pixel for the drawing calls: computed in double, then rounded to float.
    PointF ViewPoint(double x, double y) const { return {float(ViewX(x)), float(ViewY(y))}; }
    PointF ViewPoint(const CPntStr& p) const { return ViewPoint(p.x, p.y); }
    // View pixels to model (relative) coordinates.
    double ModelX(double px) const { return Start.x + px * blc; }
    double ModelY(double py) const { return Start.y + (Screen.h - py) * blc; }
    // A relative model point as entered coordinates, and back without rounding (the re-basing
    // rounds with RelativeCoord, model/Rebase.h).
    CPntStr ToEntered(double x, double y) const { return CPntStr(x + DataOrigin.x, y + DataOrigin.y); }
    CPntStr FromEntered(double x, double y) const { return CPntStr(x - DataOrigin.x, y - DataOrigin.y); }

    double blc = 1.0;      // current scale: model metres per view pixel
    double blcFull = 1.0;  // scale of the whole-section view (zoom-all)
    PointD Start;          // relative model point at the view's lower-left corner (column 0, row h)
    ScreenSize Screen;     // the view's client area
    CPntStr DataOrigin;    // relative = entered - DataOrigin
    CPntStr LBDraw;        // lower-left corner of the drawing extents (zoom-all)
    CPntStr RTDraw;        // upper-right corner of the drawing extents (zoom-all)
};

// The mark of a vertex in the view: a cross of two strokes reaching `half` pixels to each side of
// the pixel `at`, the horizontal one drawn left to right, then the vertical one from below to
// above. The data sets mark the vertices of a selected line with it.
inline void DrawVertexCross(Graphics& g, const Pen& pen, PointF at, float half = 4.0f) {
    g.DrawLine(pen, at.x - half, at.y, at.x + half, at.y);
    g.DrawLine(pen, at.x, at.y + half, at.x, at.y - half);
}
