// The start page's document: no data of its own, titled "起始页", never modified, so closing its
// tab never asks to save. Its view is CStartView.
#pragma once

#include "app/CFrameDoc.h"

class CStartDoc : public CFrameDoc {
public:
    static constexpr const char* kTitle = "起始页";

    QString GetTitle() const override { return QString::fromUtf8(kTitle); }
    QString GetPathName() const override { return QString(); }
    bool IsModified() const override { return false; }
    bool CalculationRunning() const override { return false; }
    bool AskClose() override { return true; }
    bool CloseAsAnswered(const std::function<void()>&) override { return true; }
    QObject* Notifier() override { return nullptr; }
    // The start page has no commands of its own: save and save as stay disabled on its tab.
    bool OnUpdateCommand(CCmdUI&) override { return false; }
    void OnCommand(int) override {}
};
