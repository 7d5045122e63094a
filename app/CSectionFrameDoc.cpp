/*
 * Forwards the document window's close and save requests to the owned CKorvaneDoc and passes the
 * path of each successful save to onSaved. AskClose keeps the document's answer to the close
 * prompt, and CloseAsAnswered must follow it, since it uses that answer once and clears it.
 */
#include "app/CSectionFrameDoc.h"

#include <utility>

#include "app/CommandTable.h"

CSectionFrameDoc::CSectionFrameDoc(std::unique_ptr<CKorvaneDoc> document, std::function<void(const QString&)> onSaved)
    : m_document(std::move(document)), m_onSaved(std::move(onSaved)) {}

bool CSectionFrameDoc::AskClose() {
    m_closeAnswer = m_document->AskClose();
    return m_closeAnswer.kind != CKorvaneDoc::CloseAnswer::Keep;
}

bool CSectionFrameDoc::CloseAsAnswered(const std::function<void()>& stopCalculation) {
    // std::exchange leaves m_closeAnswer default-constructed, so a later call without a new
    // AskClose does not reuse this answer.
    const CKorvaneDoc::CloseAnswer answer = std::exchange(m_closeAnswer, {});
    bool saved = false;
    const bool mayClose = m_document->CloseAsAnswered(answer, stopCalculation, &saved);
    // The document reports a save made by the prompt's answer, so onSaved learns that path too.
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
    // Nothing is reported for a failed save, a missing callback or a document that still has no
    // path.
    if (ok && m_onSaved && !m_document->GetPathName().isEmpty()) m_onSaved(m_document->GetPathName());
}
