// The plug-in's listener to the host's drawings: the data page follows the drawing that becomes
// current, and the palette's layout is saved and the palette hidden when the last drawing is
// about to close. Nothing thrown leaves a notice into the host.
#pragma once

#include "cadplugin/IHost.h"

namespace harvil {

class CHarvilApp;

class CDocReactor final : public IDocumentReactor {
public:
    // Registers with the host's documents when `autoInitAndRelease`; the destructor then
    // unregisters.
    CDocReactor(IHost& host, CHarvilApp& app, bool autoInitAndRelease = true);
    ~CDocReactor() override;
    CDocReactor(const CDocReactor&) = delete;
    CDocReactor& operator=(const CDocReactor&) = delete;

    void DocumentActivated(DocumentId doc) override;
    void DocumentToBeDestroyed(DocumentId doc) override;

private:
    IHost& host_;
    CHarvilApp& app_;
    bool autoInitAndRelease_ = false;  // registered with the host
};

}  // namespace harvil
