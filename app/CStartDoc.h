// The start page's document (placeholder): titled "起始页", never modified, nothing to save. The
// start page's own change replaces it together with CStartView.
#pragma once

#include "app/CFrameDoc.h"

class CStartDoc : public CFrameDoc {
public:
    static constexpr const char* kTitle = "起始页";

    QString GetTitle() const override { return QString::fromUtf8(kTitle); }
    QString GetPathName() const override { return QString(); }
    bool IsModified() const override { return false; }
    bool SaveModified() override { return true; }
    QObject* Notifier() override { return nullptr; }
    // The start page has no commands of its own: save and save as stay disabled on its tab.
    bool OnUpdateCommand(CCmdUI&) override { return false; }
    void OnCommand(int) override {}
};
