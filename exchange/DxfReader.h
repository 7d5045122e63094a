// Geometry of a DXF drawing as entity records (exchange/CadEntities.h).
//
// What is read: ASCII DXF of the versions AC1009 (R12) to AC1032 (2018), or without a header;
// each group is a code line and a value line, lines ending in LF or CR LF. Only the ENTITIES
// section, and in it only model space (an entity with group 67 = 1 lies in paper space and is
// skipped), with the blocks it references.
//
// Block references (INSERT, also as MINSERT rows and columns) stand for their block's entities
// (BLOCKS section, BLOCK … ENDBLK), in the reference's place among the records: each point
// moved from the block's base point to the insertion point, scaled by 41/42, rotated by 50
// (degrees) and set in the reference's plane (extrusion as below). References inside a block are
// followed to a depth of 16. An arc or circle that a scale differing in x and y would make an
// ellipse is left out. Entities of a block on layer "0" take the reference's layer, as CAD
// programs draw them. ATTDEF and ATTRIB (a block's attributes) make no record.
//
// Records made, in the order of the section; z is dropped everywhere:
//   LINE          polyline (line) 10/20 to 11/21
//   LWPOLYLINE    polyline of its 10/20 vertices; 70 bit 1 closed; bulges (42) ignored
//   POLYLINE      polyline of the 10/20 of its VERTEX entities up to SEQEND; 70 bit 1 closed;
//                 meshes (70 bit 16 or 64) skipped; a vertex with 70 bit 16 (a spline's frame
//                 point) left out, so a spline-fit polyline keeps its fitted curve
//   SPLINE        spline: 71 degree, 40 knots, 10/20 control points, 11/21 fit points, 12/22
//                 start tangent, 13/23 end tangent; a degree other than 3, or any weight (41)
//                 other than 1, keeps the fit points only, the one thing a cubic library can use
//   ARC, CIRCLE   arc or circle: centre 10/20, radius 40; an arc's angles 50/51 (degrees) become
//                 its start and end, in radians
// A closed polyline, or the fit points of a closed spline (70 bit 1), repeat their first point.
// Everything else (TEXT, MTEXT, INSERT, ELLIPSE, HATCH, DIMENSION, 3DFACE, …) is ignored.
//
// Extrusion. LWPOLYLINE, 2D POLYLINE, ARC and CIRCLE hold their points in the entity's own plane
// (210/220/230, default (0, 0, 1)). With the extrusion (0, 0, −1), which mirrored drawings carry,
// the plane's x runs against the drawing's: x is negated (and an arc's angles mirrored). Any other
// extrusion tilts the entity out of the drawing plane: it is skipped. LINE, 3D POLYLINE and SPLINE
// hold drawing coordinates already.
//
// The header's $INSUNITS is reported (DxfDetails::units), never applied: the records keep the
// drawing's own numbers.
//
// Refused, with nothing read: binary DXF, more than kDxfMaxBytes, another version, a group code
// that is not an integer, a value that is not a number where one is read, a file that ends before
// "0 EOF" (cut short) or whose sections do not nest, and one whose block references expand to
// more than kDxfMaxPoints points.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CadEntities.h"

// DXF larger than this is refused: 64 MiB is far beyond a copied section and keeps a damaged or
// foreign file from taking the program's memory.
inline constexpr std::size_t kDxfMaxBytes = 64u * 1024u * 1024u;
// The points the records may hold in all once block references are expanded: a few hundred bytes
// of nested references can stand for billions. Far more than a 64 MiB file holds by itself.
inline constexpr std::size_t kDxfMaxPoints = 8'000'000;

enum class DxfStatus {
    Ok,
    Binary,       // a binary DXF
    TooLarge,     // above kDxfMaxBytes
    BadVersion,   // $ACADVER outside AC1009 … AC1032
    Malformed,    // not groups of code and value, a bad number, sections that do not nest
    CutShort,     // ends before "0 EOF"
    NotAFile,     // ReadDxfFile: missing, not a regular file, or unreadable
    TooManyPoints,  // more than kDxfMaxPoints points once the block references are expanded
};

// What the reader tells beside the records, for the caller's report.
struct DxfDetails {
    int line = 0;         // Malformed: the line (from 1) that could not be read; 0 otherwise
    std::string value;    // that line's text (at most 40 bytes, spaces trimmed)
    std::string version;  // $ACADVER as the header gives it (at most 40 bytes); empty: none
    int units = 0;        // Ok: $INSUNITS, the drawing unit it declares (4 mm, 6 m, …); 0: none
    std::vector<CadSource> sources;   // Ok: one per record, the entity's type and layer
    std::vector<CadSkipped> skipped;  // Ok: entities of model space that made no record
};

// Reads the DXF `bytes` into `out` (emptied first; left empty unless Ok), and into `details`
// (when given) what it found out. Never throws, except std::bad_alloc.
DxfStatus ReadDxf(std::string_view bytes, CadEntities& out, DxfDetails* details = nullptr);

// Reads the DXF file at `path` (a regular file, or a link to one, of at most kDxfMaxBytes) into
// `out` as ReadDxf does. A FIFO, a device or a folder is not opened.
DxfStatus ReadDxfFile(const std::filesystem::path& path, CadEntities& out, DxfDetails* details = nullptr);
