#include "app/CSectionFrameDoc.h"

#include "app/CommandTable.h"

CSectionFrameDoc::CSectionFrameDoc(std::unique_ptr<CKorvaneDoc> document, std::function<void(const QString&)> onSaved)
    : m_document(std::move(document)), m_onSaved(std::move(onSaved)) {}

bool CSectionFrameDoc::SaveModified() {
    const bool wasModified = m_document->IsModified();
    const bool mayClose = m_document->SaveModified();
    // "是" saved it when it is no longer modified and may close.
    if (wasModified && mayClose && !m_document->IsModified()) Saved(true);
    return mayClose;
}

bool CSectionFrameDoc::OnUpdateCommand(CCmdUI& ui) {
    return ui.id == ID_FILE_SAVE || ui.id == ID_FILE_SAVE_AS;
}

void CSectionFrameDoc::OnCommand(int id) {
    if (id == ID_FILE_SAVE) Saved(m_document->DoFileSave());
    else if (id == ID_FILE_SAVE_AS) Saved(m_document->DoSave(QString()));
}

void CSectionFrameDoc::Saved(bool ok) {
    if (ok && m_onSaved && !m_document->GetPathName().isEmpty()) m_onSaved(m_document->GetPathName());
}
