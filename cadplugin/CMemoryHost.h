// A CAD host in memory, for the tests and for running the plug-in's logic without a CAD program.
// Drawings are opened, switched and closed by the test, which the host reports to its reactors
// as a CAD program does; everything the plug-in asks of the host is recorded in order.
//
//     CMemoryHost host;
//     CDocDataManager records(host);
//     const DocumentId a = host.OpenDocument();          // current: a
//     records.DocData()->SetItemData(host, pts, ITEM_GROUND, 0);
//     host.CloseDocument(a);                              // a's record goes with it
//     host.Calls();                                       // Print, PostCommandPrompt, ...
#pragma once

#include <string>
#include <vector>

#include "cadplugin/IHost.h"

namespace harvil {

class CMemoryHost final : public IHost {
public:
    struct Call {
        enum class Op { Print, PostCommandPrompt, ErrorBox, LockDocument, UnlockDocument, Angle };
        Op op;
        std::wstring text;            // Print, ErrorBox
        DocumentId doc = kNoDocument; // LockDocument, UnlockDocument
        bool operator==(const Call&) const = default;
    };

    CMemoryHost() = default;
    CMemoryHost(const CMemoryHost&) = delete;
    CMemoryHost& operator=(const CMemoryHost&) = delete;

    // ---- the test's side
    // Opens a new, empty drawing and makes it current; the reactors hear of the activation.
    DocumentId OpenDocument();
    // Makes an open drawing current and tells the reactors; true when it was already current
    // (no notice then). False for a drawing that is not open.
    bool ActivateDocument(DocumentId doc);
    // Closes an open drawing: the reactors hear that it is about to be destroyed, then it is
    // gone with its locks. When it was current, the drawing opened last among the others becomes
    // current, with its notice. False for a drawing that is not open.
    bool CloseDocument(DocumentId doc);
    std::vector<DocumentId> Documents() const;  // in the order they were opened
    // The number of locks held on the drawing.
    int LockCount(DocumentId doc) const;
    // From now on LockDocument refuses (true) or grants (false) every lock.
    void RefuseLocks(bool refuse) { refuseLocks_ = refuse; }
    int ReactorCount() const { return int(reactors_.size()); }

    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Everything printed on the command line, joined in order.
    std::wstring CommandLine() const;
    std::vector<std::wstring> ErrorBoxes() const;

    // ---- IHost
    DocumentId CurrentDocument() const override { return current_; }
    int DocumentCount() const override { return int(docs_.size()); }
    bool LockDocument(DocumentId doc) override;
    void UnlockDocument(DocumentId doc) override;
    void AddReactor(IDocumentReactor* reactor) override;
    void RemoveReactor(IDocumentReactor* reactor) override;
    void Print(const std::wstring& text) override;
    void PostCommandPrompt() override;
    void ErrorBox(const std::wstring& text) override;
    double Angle(const CPntStr& from, const CPntStr& to) const override;

private:
    struct Document {
        DocumentId id;
        int locks = 0;
    };
    Document* Find(DocumentId doc);
    const Document* Find(DocumentId doc) const;
    // Reactors may add or remove reactors while they are told: each notice goes to a copy.
    template <class F>
    void Notify(F&& notice);

    std::vector<Document> docs_;
    DocumentId current_ = kNoDocument;
    DocumentId lastId_ = kNoDocument;
    std::vector<IDocumentReactor*> reactors_;
    bool refuseLocks_ = false;
    mutable std::vector<Call> calls_;  // Angle is const in the interface and recorded too
};

}  // namespace harvil
