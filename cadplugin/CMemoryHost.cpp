#include "cadplugin/CMemoryHost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harvil {

template <class F>
void CMemoryHost::Notify(F&& notice) {
    const std::vector<IDocumentReactor*> told = reactors_;
    for (IDocumentReactor* r : told)
        if (std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end()) notice(*r);
}

CMemoryHost::Document* CMemoryHost::Find(DocumentId doc) {
    auto it = std::find_if(docs_.begin(), docs_.end(), [doc](const Document& d) { return d.id == doc; });
    return it == docs_.end() ? nullptr : &*it;
}

const CMemoryHost::Document* CMemoryHost::Find(DocumentId doc) const {
    return const_cast<CMemoryHost*>(this)->Find(doc);
}

DocumentId CMemoryHost::OpenDocument() {
    const DocumentId id = ++lastId_;
    docs_.push_back({id, 0});
    current_ = id;
    Notify([id](IDocumentReactor& r) { r.DocumentActivated(id); });
    return id;
}

bool CMemoryHost::ActivateDocument(DocumentId doc) {
    if (!Find(doc)) return false;
    if (doc == current_) return true;
    current_ = doc;
    Notify([doc](IDocumentReactor& r) { r.DocumentActivated(doc); });
    return true;
}

bool CMemoryHost::CloseDocument(DocumentId doc) {
    if (!Find(doc)) return false;
    Notify([doc](IDocumentReactor& r) { r.DocumentToBeDestroyed(doc); });
    std::erase_if(docs_, [doc](const Document& d) { return d.id == doc; });
    if (current_ != doc) return true;
    current_ = docs_.empty() ? kNoDocument : docs_.back().id;
    if (current_ != kNoDocument) {
        const DocumentId now = current_;
        Notify([now](IDocumentReactor& r) { r.DocumentActivated(now); });
    }
    return true;
}

std::vector<DocumentId> CMemoryHost::Documents() const {
    std::vector<DocumentId> ids;
    for (const Document& d : docs_) ids.push_back(d.id);
    return ids;
}

int CMemoryHost::LockCount(DocumentId doc) const {
    const Document* d = Find(doc);
    return d ? d->locks : 0;
}

std::wstring CMemoryHost::CommandLine() const {
    std::wstring all;
    for (const Call& c : calls_)
        if (c.op == Call::Op::Print) all += c.text;
    return all;
}

std::vector<std::wstring> CMemoryHost::ErrorBoxes() const {
    std::vector<std::wstring> boxes;
    for (const Call& c : calls_)
        if (c.op == Call::Op::ErrorBox) boxes.push_back(c.text);
    return boxes;
}

bool CMemoryHost::LockDocument(DocumentId doc) {
    calls_.push_back({Call::Op::LockDocument, {}, doc});
    Document* d = Find(doc);
    if (!d || refuseLocks_) return false;
    ++d->locks;
    return true;
}

void CMemoryHost::UnlockDocument(DocumentId doc) {
    calls_.push_back({Call::Op::UnlockDocument, {}, doc});
    Document* d = Find(doc);
    if (d && d->locks > 0) --d->locks;
}

void CMemoryHost::AddReactor(IDocumentReactor* reactor) {
    if (reactor && std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end())
        reactors_.push_back(reactor);
}

void CMemoryHost::RemoveReactor(IDocumentReactor* reactor) { std::erase(reactors_, reactor); }

void CMemoryHost::Print(const std::wstring& text) { calls_.push_back({Call::Op::Print, text, kNoDocument}); }

void CMemoryHost::PostCommandPrompt() { calls_.push_back({Call::Op::PostCommandPrompt, {}, kNoDocument}); }

void CMemoryHost::ErrorBox(const std::wstring& text) { calls_.push_back({Call::Op::ErrorBox, text, kNoDocument}); }

double CMemoryHost::Angle(const CPntStr& from, const CPntStr& to) const {
    calls_.push_back({Call::Op::Angle, {}, kNoDocument});
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    double a = std::atan2(to.y - from.y, to.x - from.x);
    if (a < 0.0) a += kFullTurn;
    // A direction a hair below the x axis adds up to 2π exactly in doubles: that is direction 0.
    if (a >= kFullTurn) a = 0.0;
    return a;
}

}  // namespace harvil
