/*
 * Runs the module's life in the host through the one global CHarvilApp. The init message registers
 * the commands, the drawing records, the document reactor, the clipboard and the menu items, and
 * TakeBack undoes them on unload or on a failed init. The palette set is built at the first
 * command run and is only shown after that; the reactor calls back into RefreshDataPage and
 * SaveAndHidePalette.
 */
#include "cadplugin/module/CHarvilApp.h"

#include <QGuiApplication>
#include <QMainWindow>

#include <stdexcept>

#include "cadplugin/CDocDataManager.h"
#include "cadplugin/IHost.h"
#include "cadplugin/MakerMenu.h"
#include "cadplugin/StoredLimits.h"
#include "cadplugin/module/CDocReactor.h"
#include "cadplugin/ui/CDataDlg.h"
#include "cadplugin/ui/CMyPalette.h"
#include "cadplugin/ui/CMyPaletteChildDlg.h"
#include "cadplugin/ui/CMyPaletteSet.h"
#include "platform/Clipboard.h"
#include "platform/QtClipboard.h"
#include "platform/SettingsStore.h"

namespace harvil {

CHarvilApp theApp;

namespace {

// The palette set's first frame, before it is docked.
constexpr QRect kSetCreateRect(0, 0, 288, 600);
constexpr int kFullOpacity = 100;  // percent

// The host calls this plain function for both commands, and it forwards to the global instance.
void RunOpenPalette() {
    try {
        theApp.OpenPalette();
    } catch (...) {
        // A command must not throw into the host; the next run tries again.
    }
}

struct CommandEntry {
    const wchar_t* globalName;
    const wchar_t* localName;
};
constexpr CommandEntry kCommands[] = {{L"_slope", L"kvn"}, {L"_korvane", L"korvane"}};

}  // namespace

CHarvilApp::CHarvilApp() = default;

CHarvilApp::~CHarvilApp() = default;

AppRetCode CHarvilApp::On_kInitAppMsg(IHost* host) {
    // A null host is refused, and so is a second init while a host is still held.
    if (!host || host_) return kRetError;
    host_ = host;
    try {
        for (const CommandEntry& c : kCommands)
            if (!host_->AddCommand(kCommandGroup, c.globalName, c.localName, kCmdTransparent, &RunOpenPalette))
                throw std::runtime_error("command taken");
        records_ = std::make_unique<CDocDataManager>(*host_);
        reactor_ = std::make_unique<CDocReactor>(*host_, *this);
        // The system clipboard of this module is the application's, once there is one.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            clipboard_ = std::make_unique<QtClipboard>();
            previousClipboard_ = InstallClipboard(clipboard_.get());
        }
        // A host whose menus fail still gets the commands.
        AddMakerMenuItem(*host_, kKorvaneItemLabel, kKorvaneItemMacro);
        AddMakerMenuItem(*host_, kProductPageItemLabel, ProductPageMacro(ProductPageUrl(SettingsStore::Instance())));
    } catch (...) {
        TakeBack();
        return kRetError;
    }
    return kRetOK;
}

AppRetCode CHarvilApp::On_kUnloadAppMsg() {
    try {
        TakeBack();
    } catch (...) {
        return kRetError;
    }
    return kRetOK;
}

void CHarvilApp::TakeBack() {
    // Returns at once after an earlier TakeBack, so a repeated unload does nothing.
    if (!host_) return;
    // The commands go first so that none can open the palette during teardown. The reactor goes
    // next so that no notice reaches a palette being deleted.
    host_->RemoveGroup(kCommandGroup);
    reactor_.reset();
    delete set_.data();  // the palette and its pages with it
    set_ = nullptr;
    palette_ = nullptr;
    // The records go after the palette, which was built holding a reference to them.
    records_.reset();
    if (clipboard_) {
        InstallClipboard(previousClipboard_);
        clipboard_.reset();
        previousClipboard_ = nullptr;
    }
    host_ = nullptr;
}

void CHarvilApp::OpenPalette() {
    if (!host_) return;
    QMainWindow* frame = host_->MainFrame();
    if (set_) {
        set_->show();
        return;
    }
    if (CDocData* doc = records_->DocData()) ReadLimits(*doc);
    if (!frame) return;
    auto set = std::make_unique<CMyPaletteSet>(QStringLiteral("Korvane"), frame);
    set->setGeometry(kSetCreateRect);
    auto* palette = new CMyPalette(QStringLiteral("数据"), *host_, *records_, set.get());
    set->AddPalette(palette);
    set->EnableDocking(Qt::AllDockWidgetAreas);
    set->RestoreControlBar(Qt::LeftDockWidgetArea);
    // The saved layout is applied after the default left docking, so it takes over when present.
    LoadPaletteLayout(*set, host_->RoamableRootFolder());
    set->show();
    if (set->GetOpacity() != kFullOpacity) set->SetOpacity(kFullOpacity);
    // The set is handed to set_ only once every step has succeeded. A throw before this point lets
    // the unique_ptr delete the set, and the palette with it.
    set_ = set.release();
    palette_ = palette;
    host_->FocusDrawingView();
}

CMyPaletteSet* CHarvilApp::PaletteSet() const { return set_.data(); }

void CHarvilApp::RefreshDataPage() {
    if (palette_) palette_->childDlg->dataPage->Refresh();
}

void CHarvilApp::SaveAndHidePalette() {
    if (!set_) return;
    SavePaletteLayout(*set_, host_->RoamableRootFolder());
    set_->hide();
}

}  // namespace harvil
