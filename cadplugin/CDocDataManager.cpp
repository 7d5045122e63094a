/*
 * Keeps one CDocData per drawing, made on the first request and dropped at the host's destroy
 * notice. The constructor registers with the host and the destructor unregisters.
 */
#include "cadplugin/CDocDataManager.h"

namespace harvil {

CDocDataManager::CDocDataManager(IHost& host) : host_(host) { host_.AddReactor(this); }

CDocDataManager::~CDocDataManager() { host_.RemoveReactor(this); }

CDocData* CDocDataManager::DocData() {
    const DocumentId doc = host_.CurrentDocument();
    if (doc == kNoDocument) return nullptr;
    // operator[] inserts an empty slot on the first request, which the next line fills.
    std::unique_ptr<CDocData>& record = records_[doc];
    if (!record) record = std::make_unique<CDocData>();
    return record.get();
}

void CDocDataManager::DocumentToBeDestroyed(DocumentId doc) { records_.erase(doc); }

}  // namespace harvil
