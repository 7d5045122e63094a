// Command routing. Every command of the program has a number (app/CommandTable.h). The main
// frame offers a command to a route of targets in this order: the active document window's
// view, that view's document, the document window, the main frame, the application. The first
// target that claims the command decides whether it is enabled (and checked) and runs it; a
// command no target claims is disabled, so its buttons grey out and its keys do nothing.
//
// A target claims a command in OnUpdateCommand (returning true, after setting the state when it
// is not simply enabled) and runs it in OnCommand. Both are called on the UI thread.
#pragma once

#include <optional>

// The state of one command, as the target that claims it sets it.
struct CCmdUI {
    int id = 0;
    bool enabled = true;
    std::optional<bool> checked;  // set: the command shows a check mark (on or off)
    bool radio = false;           // with `checked`: a choice among several (the looks)

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on) { checked = on; }
    void SetRadio(bool on) { checked = on; radio = true; }
};

class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;

    // True when this target handles `ui.id`; it may then change ui's state (enabled by default).
    virtual bool OnUpdateCommand(CCmdUI& ui) = 0;
    // Runs a command that OnUpdateCommand claimed and left enabled.
    virtual void OnCommand(int id) = 0;
};
