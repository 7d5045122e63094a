// One document window: a tab of the main window's document area holding a document and its view.
// It owns both and destroys the view first, so no view outlives its document.
//
// Whenever it becomes the active window it posts WM_UPDATE_PANES to its view, so the project tree
// and the output pane show this document. Closing it asks the document first (save prompt, also
// for a running calculation); Cancel keeps it open with its calculation going, and only a close
// that goes ahead stops the calculation. It answers ID_FILE_CLOSE in the command route.
#pragma once

#include <QMdiSubWindow>

#include <memory>

#include "app/CCommandTarget.h"
#include "app/CFrameDoc.h"

class CChildFrame : public QMdiSubWindow, public CCommandTarget {
    Q_OBJECT
public:
    CChildFrame(std::unique_ptr<CFrameDoc> document, QWidget* view, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CFrameDoc* GetDocument() const { return m_document.get(); }
    QWidget* GetActiveView() const { return widget(); }

    // The person has already agreed to close this window (the whole program is closing after
    // every document was asked): the next close does not ask again.
    void SetCloseConfirmed() { m_closeConfirmed = true; }
    // Stops the view's calculation and waits for its worker. A close that goes ahead calls it
    // (the document's save right before it writes), so nothing of the run outlives the window
    // and a file is never saved with a search half done.
    void StopCalculation();

    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnCommand(int id) override;

public Q_SLOTS:
    // The tab's text from the document's title, with "*" while it is modified.
    void UpdateFrameTitle();

Q_SIGNALS:
    // The document's title or modified flag changed.
    void frameTitleChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    std::unique_ptr<CFrameDoc> m_document;
    bool m_closeConfirmed = false;
};
