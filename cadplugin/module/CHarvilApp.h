// The plug-in module's application object: what the host's load and unload messages do, the two
// commands that open the palette, and the module-wide state (the host, the per-drawing records,
// the document reactor, the palette set). One static instance, theApp.
//
// Load registers the commands "_slope"/"kvn" and "_korvane"/"korvane" (group "Harvilmod",
// transparent), the reactor, and the items "&Korvane" and "边坡主页" of the maker's menu. Unload
// removes the commands and the reactor and closes the palette set, so that no window of the
// module outlives its code; the menu items stay, as the host keeps them. Nothing thrown leaves the
// module through a function the host calls.
#pragma once

#include <QPointer>

#include <memory>

#include "cadplugin/ModuleEntry.h"

class Clipboard;

namespace harvil {

class CDocDataManager;
class CDocReactor;
class CMyPalette;
class CMyPaletteSet;
class IHost;

inline constexpr const wchar_t* kCommandGroup = L"Harvilmod";

class CHarvilApp {
public:
    CHarvilApp();
    ~CHarvilApp();

    // kInitAppMsg: kRetOK when loaded; kRetError, with everything registered taken back, when a
    // step failed.
    AppRetCode On_kInitAppMsg(IHost* host);
    // kUnloadAppMsg.
    AppRetCode On_kUnloadAppMsg();
    void RegisterServerComponents() {}  // no server components

    // Both commands: show the palette set, making it at the first run. Nothing is reported when
    // the host gives no main window or the set cannot be made; the next run tries again.
    void OpenPalette();
    // The reactor's hooks: the data page brought up to the current drawing; the layout saved
    // and the set hidden (hidden also when the layout cannot be saved).
    void RefreshDataPage();
    void SaveAndHidePalette();

    IHost* Host() const { return host_; }
    CMyPaletteSet* PaletteSet() const;

private:
    void TakeBack();

    IHost* host_ = nullptr;
    std::unique_ptr<CDocDataManager> records_;
    std::unique_ptr<CDocReactor> reactor_;
    QPointer<CMyPaletteSet> set_;
    QPointer<CMyPalette> palette_;  // owned by the set, and gone with it
    std::unique_ptr<Clipboard> clipboard_;
    Clipboard* previousClipboard_ = nullptr;
};

extern CHarvilApp theApp;

}  // namespace harvil
