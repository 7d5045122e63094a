// The plug-in's per-drawing records: one CDocData for each drawing of the host, made with its
// initial values at the first request for that drawing and destroyed when the host is about to
// destroy the drawing. Operations fetch the record of the current drawing anew each time they
// run, so switching drawings switches the data shown, exported and compared.
#pragma once

#include <map>
#include <memory>

#include "cadplugin/CDocData.h"
#include "cadplugin/IHost.h"

namespace harvil {

class CDocDataManager final : public IDocumentReactor {
public:
    // Registers with the host's document notices; `host` must outlive the manager.
    explicit CDocDataManager(IHost& host);
    // Unregisters and frees every record.
    ~CDocDataManager() override;
    CDocDataManager(const CDocDataManager&) = delete;
    CDocDataManager& operator=(const CDocDataManager&) = delete;

    // The record of the host's current drawing, made at the first request; nullptr when the
    // host has no drawing open. Valid until that drawing is destroyed: keep it for one
    // operation only.
    CDocData* DocData();
    // Whether `doc` has a record yet, and how many records there are.
    bool HasRecord(DocumentId doc) const { return records_.count(doc) != 0; }
    int RecordCount() const { return int(records_.size()); }

    void DocumentToBeDestroyed(DocumentId doc) override;

private:
    IHost& host_;
    std::map<DocumentId, std::unique_ptr<CDocData>> records_;
};

}  // namespace harvil
