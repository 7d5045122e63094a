// What a document window (CChildFrame) needs of the document it shows, whatever its kind: a
// section document or the start page. The window owns it. As a command target it takes the
// document's commands (save, save as) in the route after the view.
#pragma once

#include <QString>

#include <functional>

#include "app/CCommandTarget.h"

class QObject;

class CFrameDoc : public CCommandTarget {
public:
    // The name on the tab and in the main window's title.
    virtual QString GetTitle() const = 0;
    // The file the document was opened from or saved to; empty when it has none.
    virtual QString GetPathName() const = 0;
    virtual bool IsModified() const = 0;
    // True while a calculation of the document runs: closing the window would end it.
    virtual bool CalculationRunning() const = 0;
    // Asked before the window closes: true when it may close. A modified document, or one whose
    // calculation runs, asks whether to save it; Cancel, or a cancelled save dialog, keeps it open
    // and leaves its calculation alone; a save that fails keeps it open, its calculation already
    // stopped, and so does a save that kept the section but could not write the results (they
    // are still only in memory). `stopCalculation` ends the window's calculation: the document
    // calls it only right before it saves, so the file holds the run's final state; after any
    // other answer that lets the window close, the caller stops the run once the close goes ahead.
    bool SaveModified(const std::function<void()>& stopCalculation) {
        return AskClose() && CloseAsAnswered(stopCalculation);
    }
    // SaveModified in two halves, for the program's close, which asks every document before it
    // acts on any answer. AskClose asks (the save question, and the save dialog for Yes without a
    // path), keeps the answer and changes nothing else: false for Cancel or a cancelled save
    // dialog. CloseAsAnswered acts on the answer kept by the last AskClose: for Yes it calls
    // `stopCalculation`, then saves; true when the window may close.
    virtual bool AskClose() = 0;
    virtual bool CloseAsAnswered(const std::function<void()>& stopCalculation) = 0;
    // The object that emits titleChanged(QString) and modifiedChanged(bool), when the document
    // has them; the window follows them. May be null.
    virtual QObject* Notifier() = 0;
};
