// The result drawing export's operations, files, clipboard texts and output lines
// (ExportDrawing, CopyDrawingToClipboard, CopyEntitiesXml in exchange/ResultDrawing.h,
// CCadData::WriteCadClipboard).
#pragma once

#include <filesystem>
#include <string>

#include "model/PersistKit.h"

class CMySlide;

// The unit the drawing export writes its coordinates in. A section whose slope surface was pasted
// from a DXF that declares its unit (CGroundData::drawingUnit) was converted from that unit to
// metres: its drawing goes back in that unit, so that it lands on that drawing at its scale and
// place. Otherwise the section's own metres, as they stand: also the right numbers for a drawing
// whose section came through the plug-in or a paste without a unit, which took the drawing's
// numbers as metres. A document does not keep the unit: after a save and reopen it is metres.
struct DrawingExportUnit {
    double metres = 1.0;         // metres in one unit written
    std::wstring name = L"米";   // as the paste's lines name it ("毫米")
    bool pasted = false;         // the unit of the DXF drawing the surface was pasted from
};
DrawingExportUnit ExportUnitOf(const CMySlide& slide);

// Exports the drawing of the section's finished result to the CAD side; `flags` is a
// DrawOutFlags mask: the road or roads (DRAWOUT_VIAPLUGIN, DRAWOUT_PASTE; the two are
// independent and each runs when its bit is set) and the parts drawn (DRAWOUT_SLIPLINE,
// DRAWOUT_SLICELINE, DRAWOUT_SLICENUM, DRAWOUT_PICKED). Absolute coordinates (the data origin
// added) in the unit ExportUnitOf gives, on both roads; the DXF's texts as high in that unit as
// kDxfTextHeight metres. Changes nothing of the section; its lines are appended to `msgs`, which
// the caller appends to the section's output. Uses the system clipboard: UI thread only, and not
// while a calculation runs.
//   DRAWOUT_VIAPLUGIN  CopyDrawingToClipboard: the stream for the CAD plug-in.
//   DRAWOUT_PASTE      the entities text (CopyEntitiesXml), then the DXF file
//                      kDrawingFileName in the user's cache folder and the clipboard content an
//                      ordinary paste in a CAD program or a file manager takes: kDrawingCopied,
//                      or an error line. A result without slice lines has no drawing: nothing is
//                      placed or written.
void ExportDrawing(const CMySlide& slide, int flags, MessageList& msgs);
// The drawing stream (CLIP_DATA_VERSION, then WriteDrawing with the data origin, in the unit of
// ExportUnitOf) placed alone on the system clipboard under kKorvaneDrawMime; kDrawingExported once
// it is placed, kDrawingClipboardFailed when the clipboard refuses it. The stream keeps the form
// the plug-in's 导入图形 reads: numbers in drawing units, no unit of its own.
void CopyDrawingToClipboard(const CMySlide& slide, int flags, MessageList& msgs);

// The DXF file of the direct road, in kDrawingFolderName of the user's cache folder
// (XdgCacheHome()). Every export writes the same file, replacing the one before.
inline constexpr char kDrawingFileName[] = "S$0714tmp.dxf";
inline constexpr char kDrawingFolderName[] = "Korvane";

// The file's full path: $XDG_CACHE_HOME (or ~/.cache)/Korvane/S$0714tmp.dxf.
std::filesystem::path DrawingFilePath();

// Places `text` alone on the system clipboard as its text (whatever the clipboard held goes).
// True when placed.
bool CopyTextToClipboard(const std::wstring& text);

// The "text/uri-list" of one local file: "file://" and the path, every byte but the unreserved
// characters of a URI and "/" percent-escaped, and CR LF.
std::string FileUriList(const std::filesystem::path& path);

inline constexpr const wchar_t* kDrawingExported = L">>图形已导出";
inline constexpr const wchar_t* kDrawingCopied = L">>图形已复制";
// With the reason the file could not be written ("%s").
inline constexpr const wchar_t* kDrawingFileFailed = L">>错误：图形文件写入失败：%s";
inline constexpr const wchar_t* kDrawingClipboardFailed = L">>错误：无法将图形放到剪贴板";
