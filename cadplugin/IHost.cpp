/*
 * Empty reactor defaults and the scoped document lock.
 */
#include "cadplugin/IHost.h"

namespace harvil {

void IDocumentReactor::DocumentActivated(DocumentId) {}
void IDocumentReactor::DocumentToBeDestroyed(DocumentId) {}

CDocumentLock::CDocumentLock(IHost& host) : host_(host), doc_(host.CurrentDocument()) {
    // Without a current drawing, the host is never asked.
    locked_ = doc_ != kNoDocument && host_.LockDocument(doc_);
}

CDocumentLock::~CDocumentLock() { Unlock(); }

void CDocumentLock::Unlock() {
    if (!locked_) return;
    // Clearing the flag first makes a second Unlock, including the destructor's, do nothing.
    locked_ = false;
    host_.UnlockDocument(doc_);
}

}  // namespace harvil
