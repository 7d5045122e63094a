// What the point loads and the line loads do alike: moving a point onto the slope surface, the
// arrow that pictures a load, and the terms a load adds to the slice it acts on. Metres, kN per
// metre of slope, degrees counter-clockwise from +x.
#pragma once

#include <vector>

#include "analysis/CSliceInfo.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

// A load pasted from the CAD host: 20 (kN/m, or kPa at both ends) pointing down.
constexpr double kPastedLoad = 20.0;
constexpr double kPastedAngle = 270.0;
constexpr int kPastedColor = 255;  // COLORREF red

// Every load picture is red, whatever colour a load carries.
constexpr uint32_t kLoadPictureColor = 0xFFFF0000;

// The pen of the one-shot highlight of a selected load: opaque blue, 2 pixels wide.
inline Pen LoadHighlightPen() { return Pen(0xFF0000FF, 2.0f); }
// The highlight cross at a load's point, reaching 6 pixels each way.
constexpr float kLoadHighlightHalf = 6.0f;

// How SnapToSurface ended.
enum class SurfaceSnap {
    NoCrossing,  // neither the vertical nor the horizontal through the point meets the surface
    TooFar,      // only the horizontal meets it, more than 1 m away along x
    OnSurface,   // the point now lies on the surface
};

// Moves (x, y) onto the surface along x or along y, whichever move is shorter (along y on a tie):
// to the height of the surface at x nearest to y, or to the crossing of the horizontal through y
// nearest to x. When only the horizontal crossing exists, a move of more than 1 m is refused. A
// move of more than 0.1 m appends Format(alongXMessage or alongYMessage, key). NoCrossing and
// TooFar leave x and y as they were and append nothing.
SurfaceSnap SnapToSurface(const std::vector<CPntStr>& surface, double& x, double& y, int key,
                          const wchar_t* alongXMessage, const wchar_t* alongYMessage, MessageList& msgs);

// Length in metres of the arrow of a load or an intensity q: log10(q + 2), so larger loads get
// longer arrows on a logarithmic scale (20 gives about 1.342 m, 0 gives log10 2). A q of -2 or
// less, which has no logarithm, is drawn as long as a zero load.
double LoadArrowLength(double q);

// Tail of an arrow of length len whose tip is (px, py) and whose force points at angleDeg: the
// tail lies len back against the force direction. The four axis directions (compared exactly)
// give exact coordinates; other angles go through cos and sin of angle + π.
CPntStr LoadArrowTail(double px, double py, double len, double angleDeg);

// Adds a force F (kN per metre) acting at the height y in the direction angleDeg to slice s:
// its vertical part to Pv (downward positive), its horizontal part h to Ph (positive against the
// sliding direction: negated when direction is 1, the mass sliding towards +x), h × (y − midY) to
// MPhn, and on a circle (R > 0) h × (yc − y) / R to MPhc; then the arms LPhc = MPhc / Ph and
// LPhn = MPhn / Ph, both 0 while |Ph| < 1e-5.
void AddLoadForce(CSliceInfo& s, double F, double y, double angleDeg, int direction, double R, double yc);
