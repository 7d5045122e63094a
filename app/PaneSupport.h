// What the project tree and the output pane both need of the main window: the frame that holds
// a pane (docked or floating), the section view that shows a given document, and a repaint of
// that view's picture.
#pragma once

class QWidget;
class CKorvaneDoc;
class CMainFrame;

// The main window that holds `pane`, or null for a pane on its own.
CMainFrame* PaneFrame(const QWidget* pane);
// The view of the document window that shows `doc`; with `activeOnly` only when that window is
// the active tab. Null when there is none.
QWidget* ViewOfDocument(const CMainFrame* frame, const CKorvaneDoc* doc, bool activeOnly);
// A section view renders its picture anew (the model changed); any other view just repaints.
void RepaintView(QWidget* view);
