// The data page's "导入图形": the program's result drawing from the clipboard into the host's
// current drawing (CEntityMaker), once; the clipboard is emptied afterwards.
#pragma once

class Clipboard;

namespace harvil {

class CDocDataManager;
class IHost;

enum class ImportOutcome {
    SectionDataWaiting,  // the plug-in's own section data is on the clipboard: refused
    NoDrawingStream,     // no result drawing on the clipboard
    NoDrawing,           // no drawing open, or its lock refused: nothing read, clipboard kept
    WrongVersion,        // nothing drawn; the clipboard emptied
    Incomplete,          // nothing drawn; the clipboard kept
    Drawn,               // drawn; the clipboard emptied
};

// Refuses with "错误！请转到主程序Korvane导入数据" while section data waits for the program's
// import (even beside a drawing), and with "错误！请在主程序Korvane导出图形" without a drawing
// stream (both error boxes). Otherwise reads the stream and draws it. Throws only std::bad_alloc.
ImportOutcome ImportDrawing(IHost& host, CDocDataManager& records, Clipboard& clipboard);

}  // namespace harvil
