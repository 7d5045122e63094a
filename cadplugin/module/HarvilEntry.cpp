// The module's only export: the host's load and unload messages go to the application object.
#include "cadplugin/ModuleEntry.h"
#include "cadplugin/module/CHarvilApp.h"

extern "C" __attribute__((visibility("default"))) harvil::AppRetCode acrxEntryPoint(harvil::AppMsgCode message,
                                                                                     harvil::IHost* host) {
    using namespace harvil;
    try {
        switch (message) {
        case kInitAppMsg: return theApp.On_kInitAppMsg(host);
        case kUnloadAppMsg: return theApp.On_kUnloadAppMsg();
        default: return kRetOK;
        }
    } catch (...) {
        return kRetError;
    }
}
