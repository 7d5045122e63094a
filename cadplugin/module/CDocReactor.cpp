#include "cadplugin/module/CDocReactor.h"

#include "cadplugin/module/CHarvilApp.h"

namespace harvil {

CDocReactor::CDocReactor(IHost& host, CHarvilApp& app, bool autoInitAndRelease) : host_(host), app_(app) {
    if (autoInitAndRelease) {
        host_.AddReactor(this);
        autoInitAndRelease_ = true;
    }
}

CDocReactor::~CDocReactor() {
    if (autoInitAndRelease_) host_.RemoveReactor(this);
}

void CDocReactor::DocumentActivated(DocumentId doc) {
    try {
        app_.RefreshDataPage();
    } catch (...) {
        // The host's notice must go on; the page shows what it showed.
    }
    IDocumentReactor::DocumentActivated(doc);
}

void CDocReactor::DocumentToBeDestroyed(DocumentId doc) {
    try {
        if (host_.DocumentCount() == 1) app_.SaveAndHidePalette();
    } catch (...) {
        // As above: the drawing closes whatever became of the palette.
    }
    IDocumentReactor::DocumentToBeDestroyed(doc);
}

}  // namespace harvil
