// The CAD program as the plug-in sees it: its open drawings, its command line, its message box
// and its geometry helpers. The plug-in reaches the host only through this interface, so its
// logic runs against the in-memory host (CMemoryHost) as it would against a binding into a real
// CAD program. Everything is called on the host's user-interface thread; no member throws.
//
// The interface grows with what the plug-in asks of the host (prompts for points and entities,
// the entities of a drawing, menus); a binding implements all of it.
#pragma once

#include <cstdint>
#include <string>

#include "cadplugin/CPntStr.h"

namespace harvil {

// A drawing open in the host. 0 names no drawing; an id is not given to another drawing while the
// host runs.
using DocumentId = std::uint64_t;
inline constexpr DocumentId kNoDocument = 0;

// Notices of the host's document manager. The default members do nothing.
class IDocumentReactor {
public:
    virtual ~IDocumentReactor() = default;
    // `doc` has become the current drawing.
    virtual void DocumentActivated(DocumentId doc);
    // `doc` is about to be closed: it still counts in DocumentCount(), so the count is 1 when
    // the last open drawing goes.
    virtual void DocumentToBeDestroyed(DocumentId doc);
};

class IHost {
public:
    virtual ~IHost() = default;

    // ---- documents
    // The drawing the user works in; kNoDocument when none is open.
    virtual DocumentId CurrentDocument() const = 0;
    virtual int DocumentCount() const = 0;
    // The write lock a palette needs before it reads or changes a drawing outside a command.
    // True when taken; every lock taken is released by one UnlockDocument. False for a drawing
    // that is not open or that the host will not lock.
    virtual bool LockDocument(DocumentId doc) = 0;
    virtual void UnlockDocument(DocumentId doc) = 0;
    // Reactors are not owned; a reactor is removed before it is destroyed. Adding one twice
    // adds it once.
    virtual void AddReactor(IDocumentReactor* reactor) = 0;
    virtual void RemoveReactor(IDocumentReactor* reactor) = 0;

    // ---- command line
    // Appends the text as it stands (line feeds included) to the command line.
    virtual void Print(const std::wstring& text) = 0;
    // Shows the command prompt again after the plug-in's output.
    virtual void PostCommandPrompt() = 0;

    // ---- messages
    // A modal message box with the error icon and an OK button.
    virtual void ErrorBox(const std::wstring& text) = 0;

    // ---- geometry
    // The direction of the line from `from` to `to` against the x axis, anticlockwise, in
    // radians in [0, 2π); 0 for coincident points.
    virtual double Angle(const CPntStr& from, const CPntStr& to) const = 0;
};

// Holds the write lock of the drawing current at construction for the life of a scope, and
// releases it on every way out.
class CDocumentLock {
public:
    explicit CDocumentLock(IHost& host);
    ~CDocumentLock();
    CDocumentLock(const CDocumentLock&) = delete;
    CDocumentLock& operator=(const CDocumentLock&) = delete;

    // False when there was no current drawing or the host refused the lock.
    bool IsLocked() const { return locked_; }
    DocumentId Document() const { return doc_; }

private:
    IHost& host_;
    DocumentId doc_;
    bool locked_ = false;
};

}  // namespace harvil
