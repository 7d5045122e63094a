// The export of the picked section to the program, through the clipboard.
#include <cstdint>

#include "cadplugin/CDocData.h"
#include "cadplugin/IHost.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"

namespace harvil {

void CDocData::Serialize(CArchive& ar) {
    if (!ar.IsStoring()) return;
    exportedNames.clear();
    exportWarnings.clear();
    ar << int32_t(dataVersion);
    // The order the program's import reads the sections in.
    const CDataSet* const order[] = {&ground, &soil, &water, &pntLoad, &distLoad, &anchor, &surface};
    for (const CDataSet* set : order) set->Serialize(ar, *this);
}

bool CDocData::ExportData(IHost& host, Clipboard& clipboard) {
    CArchive ar;
    Serialize(ar);
    ar.Close();
    if (!clipboard.SetData(kKorvaneDataMime, ar.Bytes())) {
        host.ErrorBox(L"错误！无法将数据放到剪贴板");
        return false;
    }
    for (const std::wstring& warning : exportWarnings) host.Print(warning);
    std::wstring names = L"导出数据有：";
    for (const std::wstring& name : exportedNames) names += name;
    host.Print(names + L"\n");
    host.PostCommandPrompt();
    host.Print(L"请在Korvane导入数据\n");
    host.PostCommandPrompt();
    return true;
}

}  // namespace harvil
