// What a calculation tells the program that shows it. The engine knows only this interface; the
// desktop program implements it for its section view by posting events to the view's thread
// (the window messages 1225 and 1226 and a repaint), and tests implement it by recording.
//
// Threads: PostUpdatePanes, PostCalcProgress and InvalidateView are called from the calculation's
// worker and pool threads, some of them while the run's lock is held. An implementation only
// queues the request and returns at once: it never blocks, never waits for the user interface
// thread and never touches a widget itself. SetModified is called on the thread that starts the
// calculation.
#pragma once

class CalcHost {
public:
    virtual ~CalcHost() = default;

    // The panes (project tree, output list) are to refill themselves from the document.
    virtual void PostUpdatePanes() = 0;
    // `done` of `total` trials are finished: the progress bar is to show it.
    virtual void PostCalcProgress(int done, int total) = 0;
    // The whole view is to be repainted, erased first, so that it draws the running state.
    virtual void InvalidateView() = 0;
    // The document has changed (a calculation has started).
    virtual void SetModified() = 0;
};
