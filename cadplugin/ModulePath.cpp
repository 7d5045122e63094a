#include "cadplugin/ModulePath.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/Library.h"

namespace harvil {

bool GetModuleFileName(std::filesystem::path& path) {
    // The module that holds this very function.
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&GetModuleFileName), &info, reinterpret_cast<void**>(&map),
                  RTLD_DL_LINKMAP) == 0 ||
        !map)
        return false;
    // The program itself has an empty name in the loader's list: its file is /proc/self/exe.
    std::error_code ec;
    if (!map->l_name || map->l_name[0] == '\0') {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return false;
        path = exe;
        return true;
    }
    const std::filesystem::path loaded = std::filesystem::absolute(map->l_name, ec);
    if (ec) return false;
    path = loaded.lexically_normal();
    return true;
}

bool GetProbeLibraryPath(std::filesystem::path& path) {
    std::filesystem::path module;
    if (!GetModuleFileName(module)) return false;
    path = module.parent_path() / kProbeLibraryName;
    return true;
}

ProbeCall CallProbeText(const std::filesystem::path& library, const char* exportName, std::wstring& text) {
    Library lib = Library::LoadPath(library);
    if (!lib) return ProbeCall::NoLibrary;
    auto* call = lib.Function<void(std::wstring*, int)>(exportName);
    if (!call) return ProbeCall::NoExport;
    // Nothing the outside library throws may leave the plug-in into the host.
    const std::wstring before = text;
    try {
        call(&text, kProbeVersion);
    } catch (...) {
        text = before;
        return ProbeCall::Threw;
    }
    return ProbeCall::Called;
}

}  // namespace harvil
