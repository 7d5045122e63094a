// How the CAD host drives a plug-in module: it loads the shared library by absolute path, looks
// up its one export kEntryPointName and calls it with kInitAppMsg right after loading and with
// kUnloadAppMsg right before unloading. The host object crosses the library boundary, so module
// and host are built with the same compiler and C++ library (as a CAD program's SDK requires).
#pragma once

namespace harvil {

class IHost;

enum AppMsgCode : int {
    kNullMsg = 0,
    kInitAppMsg = 1,    // loaded: register commands, reactors, menus
    kUnloadAppMsg = 2,  // about to be unloaded: take back everything the module's code serves
    kLoadDwgMsg = 3,    // a drawing was opened (nothing to do for most modules)
    kUnloadDwgMsg = 4,  // a drawing is about to close
};

enum AppRetCode : int {
    kRetOK = 0,
    kRetError = 3,  // to kInitAppMsg: the module refuses to load, the host unloads it again
};

inline constexpr const char* kEntryPointName = "acrxEntryPoint";
using EntryPointFunction = AppRetCode(AppMsgCode message, IHost* host);

}  // namespace harvil
