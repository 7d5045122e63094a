// A section document as its document window sees it: the window owns this object, which owns
// the CKorvaneDoc. It takes the document's commands in the route: "保存" and "另存为".
// `onSaved` learns every path the document was saved to (the recent-document list), also when
// the close prompt's "是" saved it.
#pragma once

#include <functional>
#include <memory>

#include "app/CFrameDoc.h"
#include "app/CKorvaneDoc.h"

class CSectionFrameDoc : public CFrameDoc {
public:
    CSectionFrameDoc(std::unique_ptr<CKorvaneDoc> document, std::function<void(const QString&)> onSaved);

    CKorvaneDoc* Document() const { return m_document.get(); }

    QString GetTitle() const override { return m_document->GetTitle(); }
    QString GetPathName() const override { return m_document->GetPathName(); }
    bool IsModified() const override { return m_document->IsModified(); }
    bool CalculationRunning() const override { return !m_document->MayChangeSection(); }
    bool AskClose() override;
    bool CloseAsAnswered(const std::function<void()>& stopCalculation) override;
    QObject* Notifier() override { return m_document.get(); }

    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnCommand(int id) override;

private:
    void Saved(bool ok);

    std::unique_ptr<CKorvaneDoc> m_document;
    std::function<void(const QString&)> m_onSaved;
    CKorvaneDoc::CloseAnswer m_closeAnswer;  // the last AskClose's, until CloseAsAnswered takes it
};
