#include "app/CSectionFrameDoc.h"

#include "app/CommandTable.h"

CSectionFrameDoc::CSectionFrameDoc(std::unique_ptr<CKorvaneDoc> document, std::function<void(const QString&)> onSaved)
    : m_document(std::move(document)), m_onSaved(std::move(onSaved)) {}

bool CSectionFrameDoc::SaveModified(const std::function<void()>& stopCalculation) {
    bool saved = false;
    const bool mayClose = m_document->SaveModified(stopCalculation, &saved);
    if (saved) Saved(true);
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
