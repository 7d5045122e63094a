// Stateless 2-D geometry helpers of the section model. Every model class, the document and the
// view hold one by value; other callers create one on the stack. All operations are reentrant:
// the calculation's pool threads call them concurrently on their own copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/CPntStr.h"

class CScanArcInfo;
class SettingsKey;

class CBaseFunc {
public:
    virtual ~CBaseFunc() = default;

    // Input polylines are read-only (const references; GetSubPolyline takes a copy so that its
    // output may be its own input).
    // ---- points, segments and polylines ----------------------------------------------
    // Tolerances are those of each operation: 5e-4 point equality, 1e-4 chainage equality,
    // kCoordEps for coordinate comparisons, kProductEps as dead band of cross and dot products.
    static constexpr double kCoordEps = 1e-5;    // coordinates and distances (m) this close are equal
    static constexpr double kProductEps = 1e-8;  // |a - b| of products at or below this: equal
    // The x-based operations expect vertices in non-decreasing x and do not sort.

    // Twice the signed area of pqr: (q - p) x (r - p); positive when r lies left of p->q.
    double Cross(const CPntStr& p, const CPntStr& q, const CPntStr& r) const;
    // 0 when |a - b| <= kProductEps, else 1 for a > b and -1 for a < b.
    int CompareEps(double a, double b) const;
    // Sign of (q - p).(r - p) with the same dead band.
    int DotSign(const CPntStr& p, const CPntStr& q, const CPntStr& r) const;
    double GetDistance(const CPntStr& a, const CPntStr& b) const;
    // Distance of p from the closed segment ab; 0 within 1e-5 of an end, |pa| for a segment
    // shorter than 1e-5.
    double GetPointSegmentDistance(const CPntStr& p, const CPntStr& a, const CPntStr& b) const;
    // Appends to out the crossing of a1a2 and b1b2: one point with id -1 for a crossing of both
    // interiors, otherwise the end points lying on the other closed segment (b1, b2, a1, a2, each
    // with its own id), after which consecutive duplicates of the whole list are removed. True
    // when out is not empty afterwards.
    bool IntersectSegments(std::vector<CPntStr>& out, const CPntStr& a1, const CPntStr& a2,
                           const CPntStr& b1, const CPntStr& b2) const;
    // Removes consecutive equal points (5e-4), comparing each point with the last one kept: the
    // equality is not transitive, so std::unique's contract does not hold for it.
    void RemoveDuplicatePoints(std::vector<CPntStr>& pl) const;
    // Clears out and lists the crossings of every segment pair (a outer, b inner); a shared
    // segment gives both its ends. Not sorted, and a point found by several pairs is listed for
    // each. False, out untouched, when either line has fewer than 2 points.
    bool IntersectPolylines(const std::vector<CPntStr>& a, const std::vector<CPntStr>& b,
                            std::vector<CPntStr>& out) const;
    // The number of points IntersectPolylines lists for the same lines, counted without listing
    // them: two lines doubling back across each other can cross some hundred million times,
    // which as points would take gigabytes. The count stops once it reaches `most`, and is then
    // `most` or at most two more (a pair of segments gives three points at the most, where one
    // runs back along the other): a caller that needs to know only whether the lines cross that
    // often pays for no more crossings than it takes to find out. The pairs are found through a
    // tree of the segments' boxes, so lines apart cost about their sizes; boxes that overlap are
    // each tried. 0 when either line has fewer than 2 points.
    std::uint64_t CountPolylineCrossings(const std::vector<CPntStr>& a, const std::vector<CPntStr>& b,
                                         std::uint64_t most = std::numeric_limits<std::uint64_t>::max()) const;
    // The sum of CountPolylineCrossings(a, *line) over the lines, the pairs found through one tree
    // of all their segments' boxes: the cost follows the sizes of `a` and of the lines once,
    // however many lines there are. It stops as the count for one line does, once the sum
    // reaches `most`.
    std::uint64_t CountPolylineCrossings(const std::vector<CPntStr>& a,
                                         const std::vector<const std::vector<CPntStr>*>& lines,
                                         std::uint64_t most = std::numeric_limits<std::uint64_t>::max()) const;
    // Moves the first and last points d further out along their end segments (d < 0 moves them
    // back) and adds d to the chainage of the second and the last point. False below 2 points.
    bool ExtendEnds(std::vector<ChainagePnt>& list, double d) const;
    // Inserts into each line the points where the two cross or touch (also where an end stops
    // within 9e-5 of the other line), ordered by chainage. A line that gains nothing is left as
    // it was. False, both unchanged, when either has fewer than 2 points.
    bool SplitAtCrossings(std::vector<CPntStr>& a, std::vector<CPntStr>& b) const;
    // SplitAtCrossings for every pair of the lines, each line with those after it in order (the
    // first with the second, the first with the third, ..., the second with the third, ...),
    // each pair seeing what the pairs before it inserted, with the same points as those calls
    // would insert; the time grows with the points and the pairs of segments that come near
    // each other rather than with their product. Stops, false, once the lines hold more than
    // `maxPoints` points together (before it begins, or after the pair that took them past it):
    // the lines keep what was inserted so far. Null entries are not allowed.
    bool SplitAtMutualCrossings(const std::vector<std::vector<CPntStr>*>& lines,
                                size_t maxPoints = SIZE_MAX) const;
    // Inserts the line's self-crossings into both crossing segments; points at segment ends add
    // nothing. False below 3 points.
    bool SplitAtSelfCrossings(std::vector<CPntStr>& pl) const;
    // Height at x: the first vertex within 1e-5, else the first segment strictly spanning x.
    // At a vertical step this is where the line arrives. False (y untouched) when none.
    bool GetYAtX(const std::vector<CPntStr>& pl, double x, double* y) const;
    // As GetYAtX with the last match winning: where the line leaves a vertical step.
    bool GetLastYAtX(const std::vector<CPntStr>& pl, double x, double* y) const;
    // Height where the vertical at x meets the line, nearest to yRef (the lower on a tie); yRef
    // itself when the line passes through it. The scan ends at the first vertex more than 0.1
    // right of x. False when nothing is found (y is then 0, or untouched below 2 distinct points).
    bool GetNearestYAtX(const std::vector<CPntStr>& pl, double x, double yRef, double* y) const;
    // The same for the horizontal at y (no early end); a flat segment yields xRef only when it
    // runs right through xRef.
    bool GetNearestXAtY(const std::vector<CPntStr>& pl, double y, double xRef, double* x) const;
    // The part of pl between from and to (taken in either order): from, the vertices between
    // (including the vertices of a vertical step at either end that lie on the part), to; no
    // consecutive duplicates. The ends keep their ids. pl is a copy, so out may be pl itself.
    bool GetSubPolyline(std::vector<CPntStr> pl, std::vector<CPntStr>& out, CPntStr from,
                        CPntStr to) const;
    // Cuts pl to [xLeft, xRight] after removing consecutive duplicates and forcing x to be
    // non-decreasing (x within 1e-5 of the previous vertex becomes equal to it). With extend the
    // missing ends are added flat at the nearer end's height; without it the line's own end
    // vertex stands in. False below 2 distinct points, and without extend when the range misses
    // the line entirely.
    bool ClipPolylineX(std::vector<CPntStr>& pl, bool extend, double xLeft, double xRight) const;

    // ---- circles and slip arcs (model/CBaseFuncArc.cpp) -----------------------------
    // A slip circle's arc is the lower half of the circle: points strictly below the centre.
    // Crossing points carry id -1. Nothing here allocates except the list appends.

    // Entry (smaller x) and exit of a trial circle on the surface, the pair of crossings chosen by
    // `mode` (ArcSpanMode) from the circle's centre, r and, in modes 1 and 2, its stored start
    // and end. False with fewer than 2 surface points or 2 crossings, or when no pair qualifies;
    // `ends` is then left as it was.
    bool GetArcGroundPoints(const std::vector<CPntStr>& surface, std::pair<CPntStr, CPntStr>& ends,
                            int mode, const CScanArcInfo& arc) const;
    // Appends the crossings of every segment with the lower half circle, then sorts the whole
    // of `out` by x and drops consecutive equal points (5e-4).
    void IntersectPolylineArc(const std::vector<CPntStr>& pl, std::vector<CPntStr>& out, double cx,
                              double cy, double r) const;
    // Crossings of segment ab with the lower half circle, written to out[0..] by increasing x;
    // returns their number (0, 1 or 2). A vertical segment gives at most the lower crossing.
    int IntersectSegmentArc(const CPntStr& a, const CPntStr& b, CPntStr out[2], double cx,
                            double cy, double r) const;
    // Choice among the consecutive pairs of the x-sorted `crossings`: the widest pair (wider than
    // 0.1) whose middle has the surface strictly above the arc; ties keep the leftmost pair.
    // Mode 1 keeps only pairs spanning the middle of arc.start.x and arc.end.x; mode 2 in
    // addition only pairs as wide as that stored chord within 0.1.
    bool SelectArcSpan(const std::vector<CPntStr>& crossings, const std::vector<CPntStr>& surface,
                       std::pair<CPntStr, CPntStr>& ends, int mode, const CScanArcInfo& arc) const;
    // Height of the lower half circle at x; false (y untouched) when x lies outside the circle.
    bool GetArcY(double r, double x, double cx, double cy, double* y) const;
    // Drawing angle of p seen from centre: degrees in [0, 360), clockwise on screen from +x with
    // model y up (0 right, 90 below, 180 left, 270 above), as the arc drawing calls expect.
    float GetArcAngle(const CPntStr& centre, const CPntStr& p) const;
    // The point at distance |sag| below the midpoint of chord ab on its perpendicular bisector,
    // id -1. False (out untouched) for a vertical chord.
    bool GetSagPoint(const CPntStr& a, const CPntStr& b, double sag, CPntStr& out) const;
    // Circle through a, b, c: writes centre.x, centre.y (not its id) and *r. False (nothing
    // written) for collinear or coincident points.
    bool GetCircumcircle(const CPntStr& a, const CPntStr& b, const CPntStr& c, CPntStr& centre,
                         double* r) const;

    // ---- registry and text helpers (model/CBaseFuncReg.cpp) -------------------------
    // Read-or-create of one user default in an open settings key: when the stored value is usable
    // it replaces *value; otherwise *value keeps the caller's default, which is written under that
    // name, so that the key always shows every setting. Nothing is reported; a failed write is
    // ignored.
    // A double is stored as text. A missing value, one of another type, an empty text or one of
    // more than 259 UTF-16 units is replaced by the default written as "%.3f"; any other text is
    // read as far as the number conversion reads it, without the process locale ("2.5" gives 2.5,
    // "1,5" gives 1.0, "abc" gives 0.0) and without a range check: the consumers guard their own.
    void ReadRegDouble(const SettingsKey& key, const wchar_t* name, double* value) const;
    // A DWORD: a missing value, or one of another type, is replaced by the default. Switches are
    // stored as 0 or 1 and any non-zero value reads as on.
    void ReadRegDword(const SettingsKey& key, const wchar_t* name, std::uint32_t* value) const;
    // The same for an int member: the DWORD's bits (a stored 0xFFFFFFFF reads as -1).
    void ReadRegDword(const SettingsKey& key, const wchar_t* name, int* value) const;
    // Stores a double as "%.3f" text (so a stored default is rounded to 0.001). False when it
    // could not be stored (a closed key, a store that cannot be written).
    bool WriteRegDouble(const SettingsKey& key, const wchar_t* name, double value) const;
    // UTF-8 bytes of the text up to its first zero character.
    std::string WideToUtf8(const std::wstring& s) const;
};

// Remainder of the truncated division of an angle (degrees) by 360, with the sign of the angle:
// 450 gives 90, 360 gives 0, -90 gives -90, -450 gives -90. A zero remainder is +0, so a table
// never shows "-0.0". The load and anchor tables and the data-file export turn angles with it.
double Fmod360(double a);
