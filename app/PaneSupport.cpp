/*
 * Gives the panes their way to the main window, to the view of a document's window, and to a
 * repaint that suits the view's kind.
 */
#include "app/PaneSupport.h"

#include <QWidget>

#include "app/CChildFrame.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/CSectionFrameDoc.h"

// The search starts at the parent, so the pane itself is never the answer, even if it were a
// CMainFrame.
CMainFrame* PaneFrame(const QWidget* pane) {
    // A floating dock is a window of its own, but its parent is still the main window.
    for (QWidget* w = pane ? pane->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CMainFrame*>(w)) return frame;
    return nullptr;
}

QWidget* ViewOfDocument(const CMainFrame* frame, const CKorvaneDoc* doc, bool activeOnly) {
    if (!frame || !doc) return nullptr;
    const QList<CChildFrame*> children =
        activeOnly ? QList<CChildFrame*>{frame->ActiveChild()} : frame->ChildFrames();
    for (CChildFrame* child : children) {
        if (!child) continue;
        // Children whose document is not a section frame are passed over, and the first child
        // whose section holds `doc` wins.
        auto* section = dynamic_cast<CSectionFrameDoc*>(child->GetDocument());
        if (section && section->Document() == doc) return child->GetActiveView();
    }
    return nullptr;
}

void RepaintView(QWidget* view) {
    if (auto* section = qobject_cast<CKorvaneView*>(view)) section->Redraw();
    else if (view) view->update();
}
