// What the section model needs of the program around it to bring in data from the CAD host: the
// reader of the CAD host's own clipboard, and the one message box the model shows. The desktop
// program implements it (its CAD clipboard reader and a modal box) and sets it on the container
// with CMySlide::SetImportHost; tests set a fake. The engine stays free of the clipboard and of
// any window.
//
// Called on the UI thread only, from CMySlide::ImportPolyline and CMySlide::ImportArchive.
#pragma once

#include <string>
#include <vector>

#include "model/CPntStr.h"
#include "model/PersistKit.h"

class CImportHost {
public:
    virtual ~CImportHost() = default;

    // Reads the CAD host's clipboard and turns its contents into the polylines of paste type
    // `type` (a CadPasteType) in `polylines`, which the caller passes empty. True when at least
    // one polyline resulted. On failure appends an error line beginning ">>" (such as
    // ">>获取数据失败" or ">>复制的CAD图块类型不支持") to `msgs` and returns false. The container
    // does not rely on every polyline holding two points: it drops shorter ones itself.
    virtual bool ReadCadClipboard(int type, std::vector<std::vector<CPntStr>>& polylines,
                                  MessageList& msgs) = 0;

    // Shows `text` in a modal message box with the error icon and returns when the user has
    // closed it.
    virtual void ShowErrorBox(const std::wstring& text) = 0;
};
