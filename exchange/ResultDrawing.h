// The result of a calculation as plain CAD geometry: the records behind the entities text of the
// drawing export (CResultData::EntitiesXml) and, through them, its DXF file.
#pragma once

#include "analysis/CResultData.h"
#include "exchange/CadEntities.h"

// Angles of an arc's ends seen from its centre lie in [0, kArcFullTurn): a negative direction
// has this added. The value is the one CAD programs reading the text have always been given.
inline constexpr double kArcFullTurn = 6.283185307;

// The records of the drawing of `result` with the parts `flags` asks for (a DrawOutFlags mask),
// every coordinate with `origin` added, in the order and forms CResultData::EntitiesXml
// describes. Empty when the result has no slice lines. A critical index that names no trial
// leaves out the critical circle's radii and value.
CadEntities ResultDrawingEntities(const CResultData& result, int flags, CPntStr origin);

// The direction from `centre` to `p` in radians, in [0, kArcFullTurn); 0 for p on the centre.
double ArcEndAngle(const CPntStr& centre, const CPntStr& p);
