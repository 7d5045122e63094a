// A DXF drawing written from entity records (exchange/CadEntities.h): the form in which the
// program's result drawing, and the CAD plug-in's drawings, reach any CAD program and file
// manager.
//
// The file is ASCII DXF of version AC1009 (R12), which every CAD program reads: a group code on
// one line and its value on the next, lines ending in LF, codes right-aligned in three places,
// every number "%f" (six decimals, a point whatever the locale). Sections in order:
//   HEADER    $ACADVER AC1009, $EXTMIN and $EXTMAX (10/20/30: the box of everything written)
//   TABLES    LTYPE CONTINUOUS; LAYER "0" (colour 7), "Korvane" (colour 1) and every further
//             layer (see WriteDxf); STYLE STANDARD
//   ENTITIES  the records, in their order, each on its layer, colour by layer (62 256)
//   EOF
//
// Records written:
//   polyline            POLYLINE (66 1, 10/20/30 0, 70 0), a VERTEX (10/20/30) per point, SEQEND;
//                       a closed figure repeats its first point, as in the record
//   line of 2 points    LINE (10/20, 11/21); a "line" of other counts as a polyline
//   arc                 ARC (10/20 centre, 40 radius, 50/51 start and end angles in degrees);
//                       the arc runs counter-clockwise from start to end, as CAD programs draw it
//   circle              CIRCLE (10/20, 40)
//   text                TEXT (10/20 insertion point, 40 the height, kDxfTextHeight unless
//                       given, 1 the label)
//   spline              R12 has no spline: a POLYLINE through its fit points, which lie on the
//                       curve; a spline without 2 fit points is left out
// A polyline of fewer than 2 points, a line, polyline or spline whose points are all written
// alike (a zero-length figure), and an arc or circle whose radius is written as 0 draw nothing
// and are left out.
//
// Texts (labels, layer names) are written in ASCII: a character outside it as "\U+XXXX", the
// escape R12 readers decode; a control character (a line break would end the value) as a space.
// A layer name loses the characters a layer name may not hold (< > / \ " : ; ? * | = `), each
// replaced by "_".
#pragma once

#include <string>
#include <vector>

#include "exchange/CadEntities.h"

// The layer on which the program puts the result drawings it writes.
inline constexpr wchar_t kKorvaneLayer[] = L"Korvane";
// The height of a TEXT, drawing units of a drawing in metres: slice numbers and values are read
// at the scale of a section of some tens of metres.
inline constexpr double kDxfTextHeight = 0.5;

// One record and the layer it lies on.
struct DxfEntity {
    std::wstring layer;
    CadEntity entity;
};
using DxfEntities = std::vector<DxfEntity>;

// A layer of the table, with its colour (a number of the CAD palette, 1 to 255).
struct DxfLayer {
    std::wstring name;
    int colour = 7;
};

// The records of `entities`, all on `layer`.
DxfEntities OnLayer(const CadEntities& entities, const std::wstring& layer = kKorvaneLayer);

// The DXF text of `entities`. The layer table holds "0" (colour 7) and "Korvane" (colour 1),
// then every layer of `layers` not yet named, then every further layer an entity names (colour
// 7), each once, in the order first met; `layers` may also give "0" or "Korvane" another colour.
// An entity without a layer name lies on "0". Every TEXT is `textHeight` drawing units high (a
// drawing in millimetres: kDxfTextHeight * 1000, as high as in a drawing in metres), the STYLE's
// last height too. Never throws, except std::bad_alloc.
std::string WriteDxf(const DxfEntities& entities, const std::vector<DxfLayer>& layers = {},
                     double textHeight = kDxfTextHeight);
