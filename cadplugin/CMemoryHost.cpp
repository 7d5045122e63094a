#include "cadplugin/CMemoryHost.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace harvil {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

double Distance(const HostPoint& a, const HostPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
}

HostPoint Between(const HostPoint& a, const HostPoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Distances along a curve may be asked a rounding error beyond its ends.
constexpr double kLengthSlack = 1e-9;

}  // namespace

// An entity opened for reading: a copy of the drawing's entity, which tells the host when it is
// closed. Paths are the entity's points, returning to the first for a closed one; a path's
// parameter counts its segments.
class CMemoryHost::EntityView final : public IEntity {
public:
    EntityView(CMemoryHost& host, EntityId id, Entity e) : host_(host), id_(id), e_(std::move(e)) {
        if (!IsPath()) return;
        path_ = e_.points;
        if (e_.closed && path_.size() > 1) path_.push_back(path_.front());
    }
    ~EntityView() override { host_.EntityClosed(id_); }

    EntityClass Class() const override { return e_.cls; }

    bool IsClosed() const override {
        return IsPath() ? e_.closed : e_.cls == EntityClass::Circle;
    }
    bool GetStartParam(double& param) const override {
        if (!IsCurve()) return false;
        param = IsPath() || e_.cls == EntityClass::Circle ? 0.0 : e_.startAngle;
        return true;
    }
    bool GetEndParam(double& param) const override {
        if (!IsCurve()) return false;
        if (IsPath()) param = path_.empty() ? 0.0 : double(path_.size() - 1);
        else if (e_.cls == EntityClass::Circle) param = kFullTurn;
        else param = ArcEnd();
        return true;
    }
    bool GetDistAtParam(double param, double& dist) const override {
        double start = 0.0, end = 0.0;
        if (!GetStartParam(start) || !GetEndParam(end) || param < start || param > end) return false;
        if (!IsPath()) {
            dist = e_.radius * (param - start);
            return true;
        }
        dist = 0.0;
        for (size_t k = 0; k + 1 < path_.size() && double(k) < param; ++k)
            dist += Distance(path_[k], path_[k + 1]) * std::min(1.0, param - double(k));
        return true;
    }
    bool GetStartPoint(HostPoint& p) const override { return GetPointAtDist(0.0, p); }
    bool GetEndPoint(HostPoint& p) const override {
        if (IsPath()) {
            if (path_.empty()) return false;
            p = path_.back();
            return true;
        }
        double end = 0.0, length = 0.0;
        return GetEndParam(end) && GetDistAtParam(end, length) && GetPointAtDist(length, p);
    }
    bool GetPointAtDist(double dist, HostPoint& p) const override {
        if (!IsCurve() || dist < -kLengthSlack) return false;
        if (!IsPath()) {
            double start = 0.0, end = 0.0;
            GetStartParam(start);
            GetEndParam(end);
            if (dist > e_.radius * (end - start) + kLengthSlack) return false;
            const double a = start + (e_.radius > 0.0 ? dist / e_.radius : 0.0);
            p = {e_.centre.x + e_.radius * std::cos(a), e_.centre.y + e_.radius * std::sin(a), e_.centre.z};
            return true;
        }
        if (path_.empty()) return false;
        double walked = 0.0;
        for (size_t k = 0; k + 1 < path_.size(); ++k) {
            const double seg = Distance(path_[k], path_[k + 1]);
            if (dist <= walked + seg) {
                p = Between(path_[k], path_[k + 1], seg > 0.0 ? std::max(0.0, dist - walked) / seg : 0.0);
                return true;
            }
            walked += seg;
        }
        if (dist > walked + kLengthSlack) return false;
        p = path_.back();
        return true;
    }

    int NumVerts() const override { return e_.cls == EntityClass::LwPolyline ? int(e_.points.size()) : 0; }
    bool GetPointAt(int vertex, HostPoint& p) const override {
        if (vertex < 0 || vertex >= NumVerts()) return false;
        p = e_.points[size_t(vertex)];
        return true;
    }

    bool IsFitted() const override { return IsHeavyPolyline() && e_.fitted; }
    std::vector<HostPoint> VertexPositions() const override {
        return IsHeavyPolyline() ? e_.points : std::vector<HostPoint>{};
    }

    HostPoint Center() const override { return IsRound() ? e_.centre : HostPoint{}; }
    double Radius() const override { return IsRound() ? e_.radius : 0.0; }
    double StartAngle() const override { return e_.cls == EntityClass::Arc ? e_.startAngle : 0.0; }
    double EndAngle() const override { return e_.cls == EntityClass::Arc ? e_.endAngle : 0.0; }

private:
    bool IsPath() const {
        switch (e_.cls) {
        case EntityClass::LwPolyline:
        case EntityClass::Polyline2d:
        case EntityClass::Polyline3d:
        case EntityClass::Line:
        case EntityClass::Spline: return true;
        default: return false;
        }
    }
    bool IsHeavyPolyline() const { return e_.cls == EntityClass::Polyline2d || e_.cls == EntityClass::Polyline3d; }
    bool IsRound() const { return e_.cls == EntityClass::Circle || e_.cls == EntityClass::Arc; }
    bool IsCurve() const { return IsPath() || IsRound(); }
    // An arc's end parameter: its end angle, a turn further when it lies below the start.
    double ArcEnd() const { return e_.endAngle < e_.startAngle ? e_.endAngle + kFullTurn : e_.endAngle; }

    CMemoryHost& host_;
    EntityId id_;
    Entity e_;
    std::vector<HostPoint> path_;
};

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

EntityId CMemoryHost::AddEntity(Entity entity) {
    Document* d = Find(current_);
    if (!d) return kNoEntity;
    const EntityId id = ++lastEntity_;
    d->entities.emplace(id, std::move(entity));
    return id;
}

EntityId CMemoryHost::AddLwPolyline(std::vector<HostPoint> vertices, bool closed) {
    return AddEntity({EntityClass::LwPolyline, std::move(vertices), closed});
}

EntityId CMemoryHost::AddPolyline2d(std::vector<HostPoint> vertices, bool closed, bool fitted) {
    return AddEntity({EntityClass::Polyline2d, std::move(vertices), closed, fitted});
}

EntityId CMemoryHost::AddPolyline3d(std::vector<HostPoint> vertices, bool closed, bool fitted) {
    return AddEntity({EntityClass::Polyline3d, std::move(vertices), closed, fitted});
}

EntityId CMemoryHost::AddLine(HostPoint start, HostPoint end) {
    return AddEntity({EntityClass::Line, {start, end}});
}

EntityId CMemoryHost::AddSpline(std::vector<HostPoint> curve) {
    return AddEntity({EntityClass::Spline, std::move(curve)});
}

EntityId CMemoryHost::AddCircle(HostPoint centre, double radius) {
    Entity e;
    e.cls = EntityClass::Circle;
    e.centre = centre;
    e.radius = radius;
    return AddEntity(std::move(e));
}

EntityId CMemoryHost::AddArc(HostPoint centre, double radius, double startAngle, double endAngle) {
    Entity e;
    e.cls = EntityClass::Arc;
    e.centre = centre;
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    return AddEntity(std::move(e));
}

EntityId CMemoryHost::AddOtherEntity() { return AddEntity({}); }

void CMemoryHost::AnswerEntSel(int result, EntityId entity) {
    Answer a;
    a.result = result;
    a.entity = entity;
    entSels_.push_back(a);
}

void CMemoryHost::AnswerPoint(int result, HostPoint point) {
    Answer a;
    a.result = result;
    a.point = point;
    points_.push_back(a);
}

void CMemoryHost::AnswerInt(int result, int value) {
    Answer a;
    a.result = result;
    a.value = value;
    ints_.push_back(a);
}

CMemoryHost::Answer CMemoryHost::Next(std::deque<Answer>& queue) {
    if (queue.empty()) return {};  // cancelled
    const Answer a = queue.front();
    queue.pop_front();
    return a;
}

std::vector<CMemoryHost::Call> CMemoryHost::Calls(Call::Op op) const {
    std::vector<Call> of;
    for (const Call& c : calls_)
        if (c.op == op) of.push_back(c);
    return of;
}

std::vector<std::wstring> CMemoryHost::MessageBoxes() const {
    std::vector<std::wstring> boxes;
    for (const Call& c : calls_)
        if (c.op == Call::Op::MessageBox) boxes.push_back(c.text);
    return boxes;
}

void CMemoryHost::InitGet(int flags, const std::wstring& keywords) {
    Call c{Call::Op::InitGet, keywords};
    c.number = flags;
    calls_.push_back(c);
}

int CMemoryHost::EntSel(const std::wstring& prompt, EntityId& entity) {
    const Answer a = Next(entSels_);
    Call c{Call::Op::EntSel, prompt};
    c.number = a.result;
    if (a.result == RTNORM) {
        entity = a.entity;
        c.entity = a.entity;
    }
    calls_.push_back(c);
    return a.result;
}

int CMemoryHost::GetPoint(const HostPoint* base, const std::wstring& prompt, HostPoint& point) {
    const Answer a = Next(points_);
    Call c{Call::Op::GetPoint, prompt};
    c.number = a.result;
    if (base) {
        c.hasBase = true;
        c.from = *base;
    }
    if (a.result == RTNORM) {
        point = a.point;
        c.to = a.point;
    }
    calls_.push_back(c);
    return a.result;
}

int CMemoryHost::GetInt(const std::wstring& prompt, int& value) {
    const Answer a = Next(ints_);
    Call c{Call::Op::GetInt, prompt};
    c.number = a.result;
    calls_.push_back(c);
    if (a.result == RTNORM) value = a.value;
    return a.result;
}

void CMemoryHost::GrDraw(const HostPoint& from, const HostPoint& to, int colour, int highlight) {
    Call c{Call::Op::GrDraw};
    c.from = from;
    c.to = to;
    c.number = colour;
    c.highlight = highlight;
    calls_.push_back(c);
}

void CMemoryHost::FocusDrawingView() { calls_.push_back({Call::Op::FocusDrawingView}); }

int CMemoryHost::GetVar(const std::wstring& name, int& value) {
    Call c{Call::Op::GetVar, name};
    const auto it = vars_.find(name);
    c.number = it == vars_.end() ? RTERROR : RTNORM;
    calls_.push_back(c);
    if (it != vars_.end()) value = it->second;
    return c.number;
}

std::unique_ptr<IEntity> CMemoryHost::OpenEntity(EntityId entity) {
    Call c{Call::Op::OpenEntity};
    c.entity = entity;
    const Entity* found = nullptr;
    for (const Document& d : docs_) {
        const auto it = d.entities.find(entity);
        if (it != d.entities.end()) found = &it->second;
    }
    c.number = found && found->openable ? 1 : 0;
    calls_.push_back(c);
    if (c.number == 0) return nullptr;
    ++openEntities_;
    return std::make_unique<EntityView>(*this, entity, *found);
}

void CMemoryHost::EntityClosed(EntityId entity) {
    --openEntities_;
    Call c{Call::Op::CloseEntity};
    c.entity = entity;
    calls_.push_back(c);
}

void CMemoryHost::MessageBox(const std::wstring& text) { calls_.push_back({Call::Op::MessageBox, text}); }

double CMemoryHost::Angle(const CPntStr& from, const CPntStr& to) const {
    calls_.push_back({Call::Op::Angle, {}, kNoDocument});
    double a = std::atan2(to.y - from.y, to.x - from.x);
    if (a < 0.0) a += kFullTurn;
    // A direction a hair below the x axis adds up to 2π exactly in doubles: that is direction 0.
    if (a >= kFullTurn) a = 0.0;
    return a;
}

}  // namespace harvil
