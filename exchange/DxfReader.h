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
//   LWPOLYLINE    polyline of its 10/20 vertices; 70 bit 1 closed; an arc between two vertices
//                 (a bulge, 42, other than 0) is there as its chord, and the record is named in
//                 DxfDetails::origins.chords
//   POLYLINE      polyline of the 10/20 of its VERTEX entities up to SEQEND; 70 bit 1 closed;
//                 arcs (a VERTEX's 42) as for LWPOLYLINE;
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
// The header's $INSUNITS is reported (DxfDetails::units and unitCode), never applied: the records
// keep the drawing's own numbers. DxfUnitCode and DxfUnitMetres read it as DXF defines it.
//
// The work of a read is bounded: a few hundred bytes of nested references can stand for
// billions of entities, and a spline for 100,000 points once it is sampled. The read counts, in
// points, against kDxfMaxPoints:
//   - every entity met, in the file and in every copy a block reference makes, whatever it
//     yields (TEXT, an arc a scale makes an ellipse, a reference to a missing block, ...), and
//     every copy of a block: 1;
//   - every record made, and every block and block reference kept, beside that: kDxfRecordWork,
//     and a record's points (a spline's fit and control points and knots; an arc or circle counts
//     its centre);
//   - every spline record, beside that: the points a paste samples it to (SplineSampleBound,
//     exchange/CadEntities.h), in metres of the declared unit, counted before it is sampled;
//   - every kind and layer name met for the first time: kDxfRecordWork.
// The copies of the block references are counted before any is made, so a read that would go
// beyond the bound is refused before it spends the memory; so is an entity that alone holds more
// groups than kDxfMaxPoints, as it is read.
//
// Refused, with nothing read: binary DXF, more than kDxfMaxBytes, another version, a group code
// that is not an integer, a value that is not a number where one is read, a file that ends before
// "0 EOF" (cut short) or whose sections do not nest, and one whose work goes beyond
// kDxfMaxPoints.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CadEntities.h"

// DXF larger than this is refused: 64 MiB is far beyond a copied section and keeps a damaged or
// foreign file from taking the program's memory.
inline constexpr std::size_t kDxfMaxBytes = 64u * 1024u * 1024u;
// The work a read may spend, in points (see above): far more than a section uses (a pasted line
// holds at most 2,000 points, a whole section some 125,000), and few enough for a read and its
// paste to stay within about 500 MB and 2 s. Measured at the bound, on the costliest copies it
// lets in: 700,000 copies of a line that join into one line of 700,001 points (20 KB of DXF),
// 330 MB and 1.4 s of one core; 144,400 copies of a spline (434 bytes), 175 MB and 1.4 s. On a
// machine whose cores are all busy the same took up to 3.6 s and 2.9 s of wall time.
inline constexpr std::size_t kDxfMaxPoints = 8'000'000;
// What a record costs beside its points, and a name met for the first time: a record's type
// takes 128 bytes, as much as 8 points.
inline constexpr std::size_t kDxfRecordWork = 8;

enum class DxfStatus {
    Ok,
    Binary,       // a binary DXF
    TooLarge,     // above kDxfMaxBytes
    BadVersion,   // $ACADVER outside AC1009 … AC1032
    Malformed,    // not groups of code and value, a bad number, sections that do not nest
    CutShort,     // ends before "0 EOF"
    NotAFile,     // ReadDxfFile: missing, not a regular file, or unreadable
    TooManyPoints,  // its work goes beyond kDxfMaxPoints points (see above)
};

// What the reader tells beside the records, for the caller's report.
struct DxfDetails {
    int line = 0;         // Malformed: the line (from 1) that could not be read; 0 otherwise
    std::string value;    // that line's text (at most 40 bytes, spaces trimmed)
    std::string version;  // $ACADVER as the header gives it (at most 40 bytes); empty: none
    // Ok: $INSUNITS as the header gives it (at most 40 bytes, spaces trimmed); none when the
    // header has none.
    std::optional<std::string> units;
    // Ok: the code DxfUnitCode reads from the whole $INSUNITS text, which `units` may have cut
    // short; none when the header has none or it is no whole number.
    std::optional<int> unitCode;
    CadOrigins origins;  // Ok: the kind and layer of each record, and the entities of model
                         // space (and of the copies of blocks) that made no record
};

// Reads the DXF `bytes` into `out` (emptied first; left empty unless Ok), and into `details`
// (when given) what it found out. Never throws, except std::bad_alloc.
DxfStatus ReadDxf(std::string_view bytes, CadEntities& out, DxfDetails* details = nullptr);

// Reads the DXF file at `path` (a regular file, or a link to one, of at most kDxfMaxBytes) into
// `out` as ReadDxf does. A FIFO, a device or a folder is not opened.
DxfStatus ReadDxfFile(const std::filesystem::path& path, CadEntities& out, DxfDetails* details = nullptr);

// The $INSUNITS code that `text` gives: a whole number, which DXF writes with blanks around it or
// a sign as it likes (" 4", "+4"); none for anything else ("4.0", "abc", "", 2147483648).
std::optional<int> DxfUnitCode(std::string_view text);

// The length of the drawing unit of $INSUNITS `code` in metres, for each unit of the DXF table
// (1 inches, 2 feet, 3 miles, 4 millimetres, 5 centimetres, 6 metres, 7 kilometres,
// 8 microinches, 9 mils, 10 yards, 11 angstroms, 12 nanometres, 13 microns, 14 decimetres,
// 15 decametres, 16 hectometres, 17 gigametres, 18 astronomical units, 19 light years,
// 20 parsecs, 21 US survey feet, 22 US survey inches, 23 US survey yards, 24 US survey miles);
// none for 0 (unitless) and any other code.
std::optional<double> DxfUnitMetres(int code);
