// The clipboard formats the program, its exchange code and the CAD plug-in speak. Every side that
// places or reads one of them takes the name from here; nothing else spells them.
//
// A format is named on the clipboard by its MIME type. The two private streams also carry the
// registered names the CAD side knows them by, for messages and documentation only.
#pragma once

// Section data picked in the CAD drawing, from the plug-in to the program's import: an archive
// stream that begins with CLIP_DATA_VERSION.
inline constexpr char kKorvaneDataFormatName[] = "KORVANE_DATA_FORMAT";
inline constexpr char kKorvaneDataMime[] = "application/x-korvane-data";

// A result drawing, from the program's drawing export to the plug-in's drawing import: an archive
// stream that begins with CLIP_DATA_VERSION.
inline constexpr char kKorvaneDrawFormatName[] = "KORVANE_DRAW_FORMAT";
inline constexpr char kKorvaneDrawMime[] = "application/x-korvane-draw";

// Drawings exchanged with CAD programs as DXF bytes, in the two MIME types in use for them.
inline constexpr char kDxfMime[] = "image/vnd.dxf";
inline constexpr char kDxfMimeAlt[] = "application/dxf";
// Files copied in a file manager: one URI a line (RFC 2483).
inline constexpr char kUriListMime[] = "text/uri-list";
