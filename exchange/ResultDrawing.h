// The result of a calculation as a drawing for the CAD side: the stream the CAD plug-in reads,
// the entities text of the drawing export, and the plain CAD records behind that text and,
// through them, its DXF file.
#pragma once

#include <string>

#include "analysis/CResultData.h"
#include "exchange/CadEntities.h"
#include "platform/Archive.h"

// Angles of an arc's ends seen from its centre lie in [0, kArcFullTurn): a negative direction
// has this added. The value is the one CAD programs reading the text have always been given.
inline constexpr double kArcFullTurn = 6.283185307;

// The records of the drawing of `result` with the parts `flags` asks for (a DrawOutFlags mask),
// every coordinate with `origin` added, in the order and forms EntitiesXml (below) describes.
// Empty when the result has no slice lines. A critical index that names no trial leaves out the
// critical circle's radii and value. `unitMetres`, here and below: the metres in one unit of the
// drawing written; every coordinate and radius, the origin added, is divided by it (a drawing in
// millimetres: 0.001), angles and texts stay.
CadEntities ResultDrawingEntities(const CResultData& result, int flags, CPntStr origin, double unitMetres = 1.0);

// The direction from `centre` to `p` in radians, in [0, kArcFullTurn); 0 for p on the centre.
double ArcEndAngle(const CPntStr& centre, const CPntStr& p);

// In the three below, `flags` is a DrawOutFlags mask, `origin` the section's data origin, added to
// every coordinate written before the division by `unitMetres`. n is the number of slice lines of
// `result`.
//
// The drawing stream after its version, four blocks of a count (int32) and its records:
//   DRAWOUT_SLIPLINE   n; the slip point (x, y) of every slice line
//   DRAWOUT_SLICELINE  n - 2; slice lines 1 to n - 2 as ground (x, y), slip point (x, y)
//   DRAWOUT_SLICENUM   n - 1; the middle of the base of slices 1 to n - 1 (x, y), the mean of
//                      the slip points of slice lines k - 1 and k
//   DRAWOUT_PICKED     the number of picked circles; each as centre, entry, exit (x, y
//                      doubles) and its value text (wide string)
// A block whose bit is clear is its count 0 alone. Counts are written as computed: with
// fewer than 2 slice lines the second and third can be negative, and the reader draws nothing
// for a count that is not positive. Throws what the archive throws.
void WriteDrawing(const CResultData& result, CArchive& ar, int flags, CPntStr origin, double unitMetres = 1.0);
// The entities text of the drawing (exchange/CadEntities.h), empty when there are no slice
// lines. In this order, each part with its bit:
//   DRAWOUT_SLIPLINE   a "polyline" through the slip points; with a critical trial, a
//                      "polyline" of its entry, centre and exit (the two radii) and a "text"
//                      at its centre with its value ("%.3f" of Fs, of F for purpose 1)
//   DRAWOUT_SLICELINE  a "line" per slice line, ground point then slip point; a slice line
//                      shorter than 1e-6 (the surface's ends, where both points coincide) is
//                      left out
//   DRAWOUT_SLICENUM   a "text" k at the middle of the base of slice k, k = 1 … n - 1, left
//                      out where it would cover a number already written (each digit taken as
//                      wide as a text is high in the DXF: kDxfTextHeight metres,
//                      exchange/DxfWriter.h)
//   DRAWOUT_PICKED     an "arc" per picked circle: centre, radius (centre to the box's right
//                      edge), entry and exit with their angles seen from the centre in
//                      [0, 6.283185307) radians, and the value text
std::string EntitiesXml(const CResultData& result, int flags, CPntStr origin, double unitMetres = 1.0);
// Places EntitiesXml alone on the system clipboard as text (CopyTextToClipboard). True when
// placed; with no slice lines nothing is placed and the clipboard keeps what it held.
bool CopyEntitiesXml(const CResultData& result, int flags, CPntStr origin, double unitMetres = 1.0);
