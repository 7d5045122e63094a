// The result drawing export: the two roads to the CAD side.
#include "exchange/DrawingExport.h"

#include <memory>
#include <optional>

#include "exchange/CCadData.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "exchange/ResultDrawing.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Text.h"
#include "platform/XdgFolders.h"

// Exports a section's result drawing to the CAD side by two roads: a versioned stream placed on
// the clipboard for the plug-in, and an entities text placed on the clipboard and then written as
// a DXF file through CCadData. ExportUnitOf picks the one unit both roads write in. Helpers give
// the DXF file's fixed path and a percent-escaped file URI list.
std::filesystem::path DrawingFilePath() { return XdgCacheHome() / kDrawingFolderName / kDrawingFileName; }

bool CopyTextToClipboard(const std::wstring& text) { return SystemClipboard().SetUnicodeText(text); }

std::string FileUriList(const std::filesystem::path& path) {
    std::string uri = "file://";
    for (const char c : path.string()) {
        // The byte is cast to unsigned so that bytes above 127 compare and format as 80 to FF
        // rather than as negative numbers; a UTF-8 byte 0xE7 becomes "%E7".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/')
            uri += c;
        else
            uri += FormatA("%%%02X", u);
    }
    return uri + "\r\n";
}

DrawingExportUnit ExportUnitOf(const CMySlide& slide) {
    DrawingExportUnit unit;
    const int code = slide.m_ground.drawingUnit;
    // Code 0 (unitless), negative codes and codes past 24 give no value, so the defaults stay: 1.0
    // metre, not pasted.
    if (const std::optional<double> metres = DxfUnitMetres(code)) {
        unit.metres = *metres;
        unit.name = DxfUnitName(code);
        unit.pasted = true;
    }
    return unit;
}

void CopyDrawingToClipboard(const CMySlide& slide, int flags, MessageList& msgs) {
    CArchive ar;
    ar << int32_t(CLIP_DATA_VERSION);
    WriteDrawing(slide.m_result, ar, flags, slide.m_convert.DataOrigin, ExportUnitOf(slide).metres);
    ar.Close();
    msgs.push_back(SystemClipboard().SetData(kKorvaneDrawMime, ar.Bytes()) ? kDrawingExported
                                                                            : kDrawingClipboardFailed);
}

void ExportDrawing(const CMySlide& slide, int flags, MessageList& msgs) {
    if (flags & DRAWOUT_VIAPLUGIN) CopyDrawingToClipboard(slide, flags, msgs);
    if (flags & DRAWOUT_PASTE) {
        // The text is kept here: the DXF is made from it, not from whatever the clipboard
        // holds by then (an older text when this one could not be placed).
        const DrawingExportUnit unit = ExportUnitOf(slide);
        const std::string text = EntitiesXml(slide.m_result, flags, slide.m_convert.DataOrigin, unit.metres);
        if (text.empty()) return;  // no slice lines: no drawing
        CopyTextToClipboard(WideFromUtf8(text));
        auto cad = std::make_unique<CCadData>();
        // The text height is converted from metres into drawing units; with millimetres (0.001
        // metres a unit) it is kDxfTextHeight times 1000. The divisor is never zero, because every
        // unit DxfUnitMetres returns is non-zero.
        cad->WriteCadClipboard(DrawingFilePath(), text, msgs, kDxfTextHeight / unit.metres);
    }
}
