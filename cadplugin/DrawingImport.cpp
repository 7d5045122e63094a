/*
 * Moves the program's result drawing from the clipboard into the host: checks the clipboard's
 * formats, hands the stream to CEntityMaker, and chooses from the maker's result whether to empty
 * the clipboard.
 */
#include "cadplugin/DrawingImport.h"

#include "cadplugin/CEntityMaker.h"
#include "cadplugin/IHost.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"

namespace harvil {

ImportOutcome ImportDrawing(IHost& host, CDocDataManager& records, Clipboard& clipboard) {
    if (clipboard.HasFormat(kKorvaneDataMime)) {
        host.ErrorBox(L"错误！请转到主程序Korvane导入数据");
        return ImportOutcome::SectionDataWaiting;
    }
    std::optional<std::vector<uint8_t>> bytes = clipboard.Data(kKorvaneDrawMime);
    if (!bytes) {
        host.ErrorBox(L"错误！请在主程序Korvane导出图形");
        return ImportOutcome::NoDrawingStream;
    }
    // The bytes are moved into the archive that the maker reads from.
    CArchive ar(std::move(*bytes));
    CEntityMaker maker(host, records);
    switch (maker.ReadDrawing(ar)) {
    case CEntityMaker::Result::NoDrawing: return ImportOutcome::NoDrawing;
    // NoDrawing and Incomplete return before any clear, leaving the stream for another attempt.
    case CEntityMaker::Result::Incomplete: return ImportOutcome::Incomplete;
    case CEntityMaker::Result::WrongVersion:
        // Read once, whatever it held: a stream of another version is not offered again.
        clipboard.Clear();
        return ImportOutcome::WrongVersion;
    case CEntityMaker::Result::Drawn: break;
    }
    clipboard.Clear();
    return ImportOutcome::Drawn;
}

}  // namespace harvil
