/*
 * Keeps documents, entities, layers, text styles, menus, commands and loaded modules in memory
 * behind the host interface, and logs host calls in calls_, which CommandLine, ErrorBoxes,
 * MessageBoxes and Calls read back in call order. Prompts such as EntSel, GetPoint and GetInt take
 * their replies from queues filled beforehand by the Answer* methods. Opened entities are
 * EntityView copies that report their closing, so open views can be counted, and menu automation
 * objects are views that look up their menu by title on every call. Reactors hear of document
 * activation and closing through Notify. Drawing writes made while a document holds no lock are
 * counted.
 */
#include "cadplugin/CMemoryHost.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <numbers>
#include <utility>

#include <dlfcn.h>

#include "cadplugin/ModuleEntry.h"

namespace harvil {

namespace {

// One full turn in radians: the circle's end parameter, and the amount added to wrap negative or
// backward angles.
constexpr double kFullTurn = 2.0 * std::numbers::pi;

// Straight-line distance in three dimensions, z included.
double Distance(const HostPoint& a, const HostPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
}

// Linear interpolation: t 0 gives a, t 1 gives b, and t 0.5 the midpoint.
HostPoint Between(const HostPoint& a, const HostPoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Distances along a curve may be asked a rounding error beyond its ends.
constexpr double kLengthSlack = 1e-9;

// Symbol table names compare ignoring case.
bool SameName(const std::wstring& a, const std::wstring& b) {
    // Names of different length never match; equal-length names match when their characters agree
    // after towlower.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

// An entity opened for reading: a copy of the drawing's entity, which tells the host when it is
// closed. Paths are the entity's points, returning to the first for a closed one; a path's
// parameter counts its segments.
class CMemoryHost::EntityView final : public IEntity {
public:
    // For path classes the walk path is built once here from the copied points; for other classes
    // path_ stays empty.
    EntityView(CMemoryHost& host, EntityId id, Entity e) : host_(host), id_(id), e_(std::move(e)) {
        if (!IsPath()) return;
        path_ = e_.points;
        // A closed path repeats its first point at the end, so a closed triangle of 3 points walks
        // 3 segments and ends at parameter 3.
        if (e_.closed && path_.size() > 1) path_.push_back(path_.front());
    }
    ~EntityView() override { host_.EntityClosed(id_); }

    EntityClass Class() const override { return e_.cls; }

    bool IsClosed() const override {
        // Paths use the stored flag; of the round classes a circle is closed and an arc never is.
        return IsPath() ? e_.closed : e_.cls == EntityClass::Circle;
    }
    bool GetStartParam(double& param) const override {
        if (!IsCurve()) return false;
        // Paths and circles start at parameter 0, while an arc starts at its start angle, so its
        // parameters are angles in radians.
        param = IsPath() || e_.cls == EntityClass::Circle ? 0.0 : e_.startAngle;
        return true;
    }
    bool GetEndParam(double& param) const override {
        if (!IsCurve()) return false;
        // A path of n walk points ends at parameter n − 1, and an empty one at 0.
        if (IsPath()) param = path_.empty() ? 0.0 : double(path_.size() - 1);
        else if (e_.cls == EntityClass::Circle) param = kFullTurn;
        else param = ArcEnd();
        return true;
    }
    bool GetDistAtParam(double param, double& dist) const override {
        double start = 0.0, end = 0.0;
        // Parameters outside the curve's range are refused, not clamped.
        if (!GetStartParam(start) || !GetEndParam(end) || param < start || param > end) return false;
        if (!IsPath()) {
            // On round curves distance is radius times swept angle: radius 2 and a quarter turn
            // gives π.
            dist = e_.radius * (param - start);
            return true;
        }
        dist = 0.0;
        // Each segment adds its full length up to the last, partial one: on (0,0)→(3,4)→(3,10),
        // parameter 1.5 gives 5 + 0.5 × 6 = 8.
        for (size_t k = 0; k + 1 < path_.size() && double(k) < param; ++k)
            dist += Distance(path_[k], path_[k + 1]) * std::min(1.0, param - double(k));
        return true;
    }
    bool GetStartPoint(HostPoint& p) const override { return GetPointAtDist(0.0, p); }
    bool GetEndPoint(HostPoint& p) const override {
        // A path's end is its last walk point, which for a closed path is its first point again.
        if (IsPath()) {
            if (path_.empty()) return false;
            p = path_.back();
            return true;
        }
        double end = 0.0, length = 0.0;
        // Round curves find their end by turning the end parameter into a length and walking that
        // length.
        return GetEndParam(end) && GetDistAtParam(end, length) && GetPointAtDist(length, p);
    }
    bool GetPointAtDist(double dist, HostPoint& p) const override {
        if (!IsCurve() || dist < -kLengthSlack) return false;
        if (!IsPath()) {
            double start = 0.0, end = 0.0;
            GetStartParam(start);
            GetEndParam(end);
            // Lengths beyond the arc by more than the slack are refused; within the slack the
            // point lands just past the end angle.
            if (dist > e_.radius * (end - start) + kLengthSlack) return false;
            // A zero radius keeps the angle at the start, so every distance maps to the centre.
            const double a = start + (e_.radius > 0.0 ? dist / e_.radius : 0.0);
            p = {e_.centre.x + e_.radius * std::cos(a), e_.centre.y + e_.radius * std::sin(a), e_.centre.z};
            return true;
        }
        if (path_.empty()) return false;
        double walked = 0.0;
        for (size_t k = 0; k + 1 < path_.size(); ++k) {
            const double seg = Distance(path_[k], path_[k + 1]);
            // On (0,0)→(3,4)→(3,10), distance 7 passes the first segment (length 5) and lands 2/6
            // along the second, at (3,6).
            if (dist <= walked + seg) {
                // A zero-length segment gives its first point, and max keeps a slightly negative
                // distance at the segment start.
                p = Between(path_[k], path_[k + 1], seg > 0.0 ? std::max(0.0, dist - walked) / seg : 0.0);
                return true;
            }
            walked += seg;
        }
        // Reached only past the last segment or for a one-point path; within the slack the last
        // point is returned.
        if (dist > walked + kLengthSlack) return false;
        p = path_.back();
        return true;
    }

    // Only light polylines expose vertices by index; every other class reports none, so GetPointAt
    // fails for them.
    int NumVerts() const override { return e_.cls == EntityClass::LwPolyline ? int(e_.points.size()) : 0; }
    bool GetPointAt(int vertex, HostPoint& p) const override {
        if (vertex < 0 || vertex >= NumVerts()) return false;
        p = e_.points[size_t(vertex)];
        return true;
    }

    bool IsFitted() const override { return IsHeavyPolyline() && e_.fitted; }
    // Vertex lists are given only for 2D and 3D heavy polylines, and are empty otherwise.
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
    // Read by the walk methods instead of e_.points, so a closed path's return segment is
    // included.
    std::vector<HostPoint> path_;
};

template <class F>
void CMemoryHost::Notify(F&& notice) {
    // Reactors are told from a copy, and each is checked against the live list first, so a reactor
    // removed during a notice is not called afterwards and one added during it waits for the next
    // notice.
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
    // Document ids come from a counter that is never reset, so a closed document's id is not given
    // out again.
    const DocumentId id = ++lastId_;
    docs_.push_back({id, 0});
    // Every document starts with a "Standard" style, so its style table is not empty when
    // AppendEntity falls back to its first entry.
    docs_.back().styles.emplace(++lastStyle_, HostTextStyle{L"Standard", L"txt.shx", 1.0});
    current_ = id;
    Notify([id](IDocumentReactor& r) { r.DocumentActivated(id); });
    return id;
}

bool CMemoryHost::ActivateDocument(DocumentId doc) {
    if (!Find(doc)) return false;
    // Activating the current document again sends no notice.
    if (doc == current_) return true;
    current_ = doc;
    Notify([doc](IDocumentReactor& r) { r.DocumentActivated(doc); });
    return true;
}

bool CMemoryHost::CloseDocument(DocumentId doc) {
    if (!Find(doc)) return false;
    // Reactors hear of the closing while the document still exists.
    Notify([doc](IDocumentReactor& r) { r.DocumentToBeDestroyed(doc); });
    std::erase_if(docs_, [doc](const Document& d) { return d.id == doc; });
    if (current_ != doc) return true;
    // When the current document closes, the last one in the list becomes current and reactors are
    // told; with none left there is no current document and no notice.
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
    // Printed texts are joined without separators, in call order.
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
    // Logged before the checks, so refused lock attempts also show in the call log.
    calls_.push_back({Call::Op::LockDocument, {}, doc});
    Document* d = Find(doc);
    if (!d || refuseLocks_) return false;
    ++d->locks;
    return true;
}

void CMemoryHost::UnlockDocument(DocumentId doc) {
    calls_.push_back({Call::Op::UnlockDocument, {}, doc});
    Document* d = Find(doc);
    // Unlocking an unlocked or missing document changes nothing, so the count never goes below 0.
    if (d && d->locks > 0) --d->locks;
}

void CMemoryHost::AddReactor(IDocumentReactor* reactor) {
    // Null and already registered reactors are ignored, so each one is told once per event.
    if (reactor && std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end())
        reactors_.push_back(reactor);
}

void CMemoryHost::RemoveReactor(IDocumentReactor* reactor) { std::erase(reactors_, reactor); }

void CMemoryHost::Print(const std::wstring& text) { calls_.push_back({Call::Op::Print, text, kNoDocument}); }

void CMemoryHost::PostCommandPrompt() { calls_.push_back({Call::Op::PostCommandPrompt, {}, kNoDocument}); }

void CMemoryHost::ErrorBox(const std::wstring& text) { calls_.push_back({Call::Op::ErrorBox, text, kNoDocument}); }

// Adds to the current document only, and unlike AppendEntity it is not counted as a change.
EntityId CMemoryHost::AddEntity(Entity entity) {
    Document* d = Find(current_);
    if (!d) return kNoEntity;
    // Entity ids come from one counter shared by all documents, which lets FindEntityDocument
    // locate an entity's document by id alone.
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
    // The reply is taken first so its result code goes into the log entry; the entity is written
    // only for RTNORM.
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
    // A base point, when given, is logged with the call.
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
    // value is left untouched unless the reply is RTNORM.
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
    // An unknown variable logs and returns RTERROR and leaves value untouched.
    c.number = it == vars_.end() ? RTERROR : RTNORM;
    calls_.push_back(c);
    if (it != vars_.end()) value = it->second;
    return c.number;
}

std::unique_ptr<IEntity> CMemoryHost::OpenEntity(EntityId entity) {
    Call c{Call::Op::OpenEntity};
    c.entity = entity;
    const Entity* found = nullptr;
    // Every document is searched, not only the current one; an entity that is missing or not
    // openable gives null and a log entry with number 0.
    for (const Document& d : docs_) {
        const auto it = d.entities.find(entity);
        if (it != d.entities.end()) found = &it->second;
    }
    c.number = found && found->openable ? 1 : 0;
    calls_.push_back(c);
    if (c.number == 0) return nullptr;
    // Counted up here and down by EntityView's destructor through EntityClosed, so the count shows
    // the views still open.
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
    // atan2 gives values in (−π, π], and negative ones are moved up by a turn: direction (0, −1)
    // gives −π/2 and then 3π/2.
    double a = std::atan2(to.y - from.y, to.x - from.x);
    if (a < 0.0) a += kFullTurn;
    // A direction a hair below the x axis adds up to 2π exactly in doubles: that is direction 0.
    if (a >= kFullTurn) a = 0.0;
    return a;
}

// ---- the drawing's database

CMemoryHost::Document* CMemoryHost::FindOrCurrent(DocumentId doc) { return Find(doc == kNoDocument ? current_ : doc); }

const CMemoryHost::Document* CMemoryHost::FindOrCurrent(DocumentId doc) const {
    return Find(doc == kNoDocument ? current_ : doc);
}

CMemoryHost::Document* CMemoryHost::FindEntityDocument(EntityId entity) {
    for (Document& d : docs_)
        if (d.entities.count(entity)) return &d;
    return nullptr;
}

void CMemoryHost::Changed(const Document& d) {
    if (d.locks == 0) ++unlockedChanges_;
}

std::vector<CMemoryHost::Entity> CMemoryHost::ModelSpace(DocumentId doc) const {
    std::vector<Entity> all;
    if (const Document* d = FindOrCurrent(doc))
        for (const auto& [id, e] : d->entities) all.push_back(e);
    return all;
}

std::vector<HostLayer> CMemoryHost::Layers(DocumentId doc) const {
    const Document* d = FindOrCurrent(doc);
    return d ? d->layers : std::vector<HostLayer>{};
}

std::vector<HostTextStyle> CMemoryHost::TextStyles(DocumentId doc) const {
    std::vector<HostTextStyle> all;
    if (const Document* d = FindOrCurrent(doc))
        for (const auto& [id, style] : d->styles) all.push_back(style);
    return all;
}

const HostTextStyle* CMemoryHost::TextStyleOf(TextStyleId id, DocumentId doc) const {
    const Document* d = FindOrCurrent(doc);
    if (!d) return nullptr;
    const auto it = d->styles.find(id);
    return it == d->styles.end() ? nullptr : &it->second;
}

EntityId CMemoryHost::AppendEntity(const NewEntity& n) {
    Document* d = Find(current_);
    if (!d) return kNoEntity;
    Entity e;
    e.cls = n.cls;
    e.points = n.points;
    e.width = n.width;
    e.centre = n.centre;
    e.radius = n.radius;
    e.startAngle = n.startAngle;
    e.endAngle = n.endAngle;
    e.text = n.text;
    e.height = n.height;
    // A style id not in this document falls back to the first entry of its style table.
    e.style = d->styles.count(n.style) ? n.style : d->styles.begin()->first;
    e.rotation = n.rotation;
    e.horizontalMode = n.horizontalMode;
    e.verticalMode = n.verticalMode;
    e.alignment = n.alignment;
    // Counted against the document's lock state before the entity is stored.
    Changed(*d);
    const EntityId id = ++lastEntity_;
    d->entities.emplace(id, std::move(e));
    return id;
}

bool CMemoryHost::SetEntityLayer(EntityId entity, const std::wstring& layer) {
    Document* d = FindEntityDocument(entity);
    if (!d) return false;
    // The layer must already exist. Matching ignores case, and the entity takes the table's
    // spelling.
    const auto it = std::find_if(d->layers.begin(), d->layers.end(), [&](const HostLayer& l) { return SameName(l.name, layer); });
    if (it == d->layers.end()) return false;
    Changed(*d);
    d->entities[entity].layer = it->name;
    return true;
}

bool CMemoryHost::SetEntityColorIndex(EntityId entity, int colorIndex) {
    Document* d = FindEntityDocument(entity);
    // Colour indexes outside 0 … kColorByLayer are refused before anything changes.
    if (!d || colorIndex < 0 || colorIndex > kColorByLayer) return false;
    Changed(*d);
    d->entities[entity].colorIndex = colorIndex;
    return true;
}

bool CMemoryHost::GetLayer(const std::wstring& name, HostLayer& layer) const {
    const Document* d = Find(current_);
    if (!d) return false;
    for (const HostLayer& l : d->layers)
        if (SameName(l.name, name)) {
            layer = l;
            return true;
        }
    return false;
}

bool CMemoryHost::PutLayer(const HostLayer& layer) {
    Document* d = Find(current_);
    // Refused with no current document, with an empty name, or while layer writes are set to be
    // refused.
    if (!d || refuseLayers_ || layer.name.empty()) return false;
    Changed(*d);
    for (HostLayer& l : d->layers)
        if (SameName(l.name, layer.name)) {
            // An existing layer takes every field of the new one except its name, which keeps its
            // stored spelling.
            const std::wstring keep = l.name;
            l = layer;
            l.name = keep;
            return true;
        }
    d->layers.push_back(layer);
    return true;
}

TextStyleId CMemoryHost::FindTextStyle(const std::wstring& name) const {
    const Document* d = Find(current_);
    if (!d) return kNoTextStyle;
    for (const auto& [id, style] : d->styles)
        if (SameName(style.name, name)) return id;
    return kNoTextStyle;
}

TextStyleId CMemoryHost::AddTextStyle(const HostTextStyle& style) {
    Document* d = Find(current_);
    // A name already present, in any case, gives kNoTextStyle instead of a second style.
    if (!d || style.name.empty() || FindTextStyle(style.name) != kNoTextStyle) return kNoTextStyle;
    Changed(*d);
    const TextStyleId id = ++lastStyle_;
    d->styles.emplace(id, style);
    return id;
}

void CMemoryHost::FlushGraphics() { calls_.push_back({Call::Op::FlushGraphics, {}, current_}); }

void CMemoryHost::UpdateDisplay() { calls_.push_back({Call::Op::UpdateDisplay, {}, current_}); }

// ---- modules and commands

bool CMemoryHost::LoadModule(const std::filesystem::path& path) {
    // A path already loaded is refused before its library is opened again.
    for (const Module& m : modules_)
        if (m.path == path) return false;
    Module m{path, Library::LoadPath(path)};
    if (!m.library) return false;
    m.entry = m.library.Function<EntryPointFunction>(kEntryPointName);
    if (!m.entry) return false;
    // The module is listed before its init runs, so it is present while its init code calls back
    // into the host.
    modules_.push_back(std::move(m));
    if (modules_.back().entry(kInitAppMsg, this) != kRetOK) {
        // A module whose init answers anything but kRetOK is removed again, and its commands go
        // with it.
        Module refused = std::move(modules_.back());
        modules_.pop_back();
        DropModule(refused);
        return false;
    }
    return true;
}

bool CMemoryHost::UnloadModule(const std::filesystem::path& path) {
    const auto it = std::find_if(modules_.begin(), modules_.end(), [&](const Module& m) { return m.path == path; });
    if (it == modules_.end()) return false;
    // The module is told to unload while still listed; then its commands are removed and its
    // library freed.
    it->entry(kUnloadAppMsg, this);
    Module gone = std::move(*it);
    modules_.erase(it);
    DropModule(gone);
    return true;
}

void CMemoryHost::DropModule(Module& gone) {
    // A command left behind would call into code that is gone.
    std::erase_if(commands_, [&](const Command& c) {
        // dladdr names the loaded object that a command's function lives in; commands whose object
        // path equals the module's path are removed before the library is freed.
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(c.function), &info) != 0 && info.dli_fname &&
               std::filesystem::path(info.dli_fname) == gone.path;
    });
    gone.library.Free();
}

bool CMemoryHost::AddCommand(const std::wstring& group, const std::wstring& globalName, const std::wstring& localName,
                             int flags, CommandFunction function) {
    // Null functions and empty names are refused.
    if (!function || globalName.empty() || localName.empty()) return false;
    // Within one group a clash on either the global or the local name is refused; the same names
    // in another group are accepted, and RunCommand then prefers the later one.
    for (const Command& c : commands_)
        if (SameName(c.group, group) && (SameName(c.globalName, globalName) || SameName(c.localName, localName)))
            return false;
    commands_.push_back({group, globalName, localName, flags, function});
    return true;
}

void CMemoryHost::RemoveGroup(const std::wstring& group) {
    // A command left behind would call into code that is gone.
    std::erase_if(commands_, [&](const Command& c) { return SameName(c.group, group); });
}

bool CMemoryHost::RunCommand(std::wstring typed) {
    bool transparent = false;
    // A leading apostrophe asks for a transparent run and is stripped before matching.
    if (!typed.empty() && typed.front() == L'\'') {
        transparent = true;
        typed.erase(0, 1);
    }
    // The command registered last answers a name first, as it shadows the earlier ones.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        const Command& c = *it;
        // A typed name matches the local name, the global name, or the global name with a leading
        // underscore: "_DRAW" matches global "DRAW".
        if (!SameName(typed, c.localName) && !SameName(typed, c.globalName) && !SameName(typed, L"_" + c.globalName))
            continue;
        // While a command is active, only a transparent request for a command flagged
        // kCmdTransparent runs; anything else fails without trying older matches.
        if (commandActive_ && !(transparent && (c.flags & kCmdTransparent))) return false;
        const CommandFunction run = c.function;  // the command may change the table
        run();
        return true;
    }
    return false;
}

// ---- menus

// The automation objects: views that find their menu by title at each call, as the automation
// object keeps working while the user changes the menus.
class CMemoryHost::PopupView final : public IHostPopupMenu {
public:
    // Each view raises liveAutomation_ and lowers it when destroyed, so the count tells how many
    // automation objects are alive.
    PopupView(CMemoryHost& host, std::wstring title) : host_(host), title_(std::move(title)) { ++host_.liveAutomation_; }
    ~PopupView() override { --host_.liveAutomation_; }
    bool Count(int& count) override {
        Menu* m = Get();
        if (!m) return false;
        count = int(m->items.size());
        return true;
    }
    // A separator has no label or macro.
    bool AddSeparator(int index) override { return Insert(index, MenuItem{{}, {}, true}); }
    bool AddMenuItem(int index, const std::wstring& label, const std::wstring& macro) override {
        return Insert(index, MenuItem{label, macro, false});
    }
    bool OnMenuBar(bool& onBar) override {
        // A missing menu, or menus set to fail, reports failure rather than false.
        if (host_.failMenus_ || !Get()) return false;
        onBar = std::find(host_.menuBar_.begin(), host_.menuBar_.end(), title_) != host_.menuBar_.end();
        return true;
    }
    bool InsertInMenuBar(int index) override {
        bool on = false;
        // A menu already on the bar is not inserted twice.
        if (!OnMenuBar(on) || on) return false;
        auto& bar = host_.menuBar_;
        // The index is clamped: −3 inserts at the front, and 10 on a bar of 2 appends.
        bar.insert(bar.begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ptrdiff_t(bar.size())), title_);
        return true;
    }

private:
    // While menus are set to fail, every view call fails, even for views made earlier.
    Menu* Get() { return host_.failMenus_ ? nullptr : host_.FindMenuOf(title_); }
    bool Insert(int index, MenuItem item) {
        Menu* m = Get();
        if (!m) return false;
        m->items.insert(m->items.begin() + std::clamp<std::ptrdiff_t>(index, 0, std::ptrdiff_t(m->items.size())),
                        std::move(item));
        return true;
    }
    CMemoryHost& host_;
    std::wstring title_;
};

class CMemoryHost::MenusView final : public IHostMenus {
public:
    explicit MenusView(CMemoryHost& host) : host_(host) { ++host_.liveAutomation_; }
    ~MenusView() override { --host_.liveAutomation_; }
    bool MenuBarCount(int& count) override {
        if (host_.failMenus_) return false;
        count = int(host_.menuBar_.size());
        return true;
    }
    std::unique_ptr<IHostPopupMenu> FindMenu(const std::wstring& title) override {
        if (host_.failMenus_ || !host_.FindMenuOf(title)) return nullptr;
        // The view keeps the stored title's spelling, not the caller's.
        return std::make_unique<PopupView>(host_, host_.FindMenuOf(title)->title);
    }
    std::unique_ptr<IHostPopupMenu> AddMenu(const std::wstring& title) override {
        // An empty title, or one already present in any case, gives no menu.
        if (host_.failMenus_ || title.empty() || host_.FindMenuOf(title)) return nullptr;
        host_.menus_.push_back({title, {}});
        return std::make_unique<PopupView>(host_, title);
    }

private:
    CMemoryHost& host_;
};

std::unique_ptr<IHostMenus> CMemoryHost::Menus() {
    if (failMenus_) return nullptr;
    return std::make_unique<MenusView>(*this);
}

CMemoryHost::Menu* CMemoryHost::FindMenuOf(const std::wstring& title) {
    for (Menu& m : menus_)
        if (SameName(m.title, title)) return &m;
    return nullptr;
}

const CMemoryHost::Menu* CMemoryHost::FindPullDownMenu(const std::wstring& title) const {
    return const_cast<CMemoryHost*>(this)->FindMenuOf(title);
}

void CMemoryHost::AddPullDownMenu(const std::wstring& title, bool onMenuBar) {
    menus_.push_back({title, {}});
    if (onMenuBar) menuBar_.push_back(title);
}

bool CMemoryHost::ChooseMenuItem(const std::wstring& menuTitle, const std::wstring& label) {
    const Menu* menu = FindPullDownMenu(menuTitle);
    if (!menu) return false;
    const auto item = std::find_if(menu->items.begin(), menu->items.end(),
                                   [&](const MenuItem& i) { return !i.separator && i.label == label; });
    if (item == menu->items.end()) return false;
    // Split into inputs, each ended by a space, ";" or line feed (Enter on the command line).
    std::vector<std::wstring> inputs;
    // A last input without its Enter is typed but not entered: the host waits and runs nothing.
    std::wstring input;
    for (wchar_t ch : item->macro) {
        // The macro "A;B" yields only the input "A", because "B" has no ender.
        if (ch == L' ' || ch == L';' || ch == L'\n') {
            inputs.push_back(input);
            input.clear();
        } else {
            input += ch;
        }
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
        if (inputs[k].empty()) continue;  // Enter alone repeats nothing here
        if (SameName(inputs[k], L"_browser") || SameName(inputs[k], L"browser")) {
            // The input after a browser input is recorded as the page to show and skipped as a
            // command; a browser input with nothing after it records nothing.
            if (k + 1 < inputs.size()) browsed_.push_back(inputs[++k]);
            continue;
        }
        // Inputs that no command takes, or that are refused while a command is active, are
        // recorded as unknown.
        if (!RunCommand(inputs[k])) unknownInputs_.push_back(inputs[k]);
    }
    // True means the item was found, even if none of its inputs ran.
    return true;
}

}  // namespace harvil
