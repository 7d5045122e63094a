// Picking from the drawing: one entity, or points clicked one after the other.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "cadplugin/CDocData.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/IHost.h"
#include "cadplugin/SegmentCounts.h"
#include "platform/Text.h"

namespace harvil {

SegmentCounts& PickSegmentCounts() {
    static SegmentCounts counts;
    return counts;
}

namespace {

// Two picked points closer than this in both x and y are one point (drawing units).
constexpr double kDuplicateTolerance = 0.001;
// Sampling stops this far before a curve's end, so that the last inner point is not crowded
// against the end point (drawing units).
constexpr double kEndGap = 0.1;
// Colour of the temporary vectors of a point pick, in the host's palette.
constexpr int kRubberColour = 100;

constexpr const wchar_t* kCancelled = L"\n命令:用户取消\n ";
constexpr const wchar_t* kNothingAtPickBox = L"\n命令:没选任何线段!!\n";
constexpr const wchar_t* kCannotOpen = L"\n命令:某处有错误出现\n";
constexpr const wchar_t* kNotValid = L"\n命令:请选择有效目标\n";
constexpr const wchar_t* kNothingTaken = L"\n命令:未拾取到数据\n";
constexpr const wchar_t* kCount = L"\n命令:共拾取到%d个数据点\n";
// The count alone reads as success; this line says that the item kept its old data.
constexpr const wchar_t* kTooFew = L"\n命令:数据点不足，未保存数据\n";
constexpr const wchar_t* kFirstPoint = L"命令:请输入或选择点位置:\n";
constexpr const wchar_t* kNextPoint = L" 命令:请输入或选择下个点位置，按右键结束:\n";
constexpr const wchar_t* kCurveCount = L"\n命令:线条总长%.1fm,请输入分段段数(5-200)[%d]:";
constexpr const wchar_t* kArcCount = L"\n命令:请输入圆弧分段段数(5-200)[%d]:";

CPntStr Flat(const HostPoint& p) { return CPntStr(p.x, p.y); }
HostPoint Raise(const CPntStr& p) { return HostPoint{p.x, p.y, 0.0}; }

// The categories one entity is picked for.
bool TakesEntity(int category) {
    switch (category) {
    case ITEM_GROUND:
    case ITEM_WATER:
    case ITEM_ARC:
    case ITEM_PLINE:
    case ITEM_CENTRE:
    case ITEM_SOIL: return true;
    default: return false;
    }
}

// The categories points are clicked for: every item that stores points.
bool TakesPoints(int category) {
    switch (category) {
    case ITEM_GROUND:
    case ITEM_WATER:
    case ITEM_PLINE:
    case ITEM_CENTRE:
    case ITEM_LEFT:
    case ITEM_RIGHT:
    case ITEM_SOIL:
    case ITEM_PNTLOAD:
    case ITEM_DISTLOAD:
    case ITEM_ANCHOR: return true;
    default: return false;
    }
}

// Items of two clicked points: the asking ends after the second.
bool TakesTwoPoints(int category) {
    switch (category) {
    case ITEM_CENTRE:
    case ITEM_LEFT:
    case ITEM_RIGHT:
    case ITEM_DISTLOAD:
    case ITEM_ANCHOR: return true;
    default: return false;
    }
}

bool IsDuplicate(const CPntStr& a, const CPntStr& b) {
    return std::fabs(a.x - b.x) < kDuplicateTolerance && std::fabs(a.y - b.y) < kDuplicateTolerance;
}

// Drops each point that duplicates the last point kept.
void RemoveDuplicates(std::vector<CPntStr>& points) {
    std::vector<CPntStr> kept;
    kept.reserve(points.size());
    for (const CPntStr& p : points)
        if (kept.empty() || !IsDuplicate(kept.back(), p)) kept.push_back(p);
    points = std::move(kept);
}

// Turns the list to run from left to right; equal x keeps the order.
void LeftToRight(std::vector<CPntStr>& points) {
    if (points.size() > 1 && points.front().x > points.back().x) std::reverse(points.begin(), points.end());
}

// Asks for a segment count with `remembered` as its default. False when the prompt was
// cancelled; otherwise the answer, or the default on Enter, clamped, becomes the count.
bool AskSegmentCount(IHost& host, const std::wstring& prompt, int& remembered) {
    int answer = remembered;
    if (host.GetInt(prompt, answer) == RTCAN) return false;
    remembered = std::clamp(answer, SegmentCounts::kMinSegments, SegmentCounts::kMaxSegments);
    return true;
}

// The start point, points every length / n along the curve while short of length - kEndGap,
// and the end point. A point the host cannot give is left out.
void SampleAlong(const IEntity& curve, double length, int n, std::vector<CPntStr>& out) {
    HostPoint p;
    if (curve.GetStartPoint(p)) out.push_back(Flat(p));
    const double d = length / n;
    if (d > 0.0)
        for (double t = d; t < length - kEndGap; t += d)
            if (curve.GetPointAtDist(t, p)) out.push_back(Flat(p));
    if (curve.GetEndPoint(p)) out.push_back(Flat(p));
}

enum class Sampled { Taken, Cancelled };

// A fitted polyline or a spline sampled by its length at the count the user gives. A curve whose
// length the host cannot give yields nothing.
Sampled SampleByLength(IHost& host, const IEntity& curve, int& remembered, std::vector<CPntStr>& out) {
    double startParam = 0.0, endParam = 0.0, startDist = 0.0, endDist = 0.0;
    if (!curve.GetStartParam(startParam) || !curve.GetEndParam(endParam) ||
        !curve.GetDistAtParam(startParam, startDist) || !curve.GetDistAtParam(endParam, endDist))
        return Sampled::Taken;
    const double length = endDist - startDist;
    if (!AskSegmentCount(host, Format(kCurveCount, length, remembered), remembered)) return Sampled::Cancelled;
    SampleAlong(curve, length, remembered, out);
    return Sampled::Taken;
}

// An arc taken as the polyline slip surface, sampled along its length from its angles.
Sampled SampleArc(IHost& host, const IEntity& arc, int& remembered, std::vector<CPntStr>& out) {
    if (!AskSegmentCount(host, Format(kArcCount, remembered), remembered)) return Sampled::Cancelled;
    double end = arc.EndAngle();
    if (arc.StartAngle() > end) end += 2.0 * std::numbers::pi;
    SampleAlong(arc, arc.Radius() * (end - arc.StartAngle()), remembered, out);
    return Sampled::Taken;
}

}  // namespace

void CDocData::PickEntity(IHost& host, int category, int index) {
    if (!TakesEntity(category)) return;
    const wchar_t* prompt =
        category == ITEM_ARC ? L"\n命令:请选择圆或圆弧\n" : L"\n命令:请选择直线、多段线或样条曲线\n";
    host.FocusDrawingView();
    // Reading needs no lock; the lock keeps the drawing still while the entity is read, and a
    // pick goes on when the host refuses it.
    CDocumentLock lock(host);
    host.InitGet(0, L"");
    EntityId entity = kNoEntity;
    switch (host.EntSel(prompt, entity)) {
    case RTCAN: host.Print(kCancelled); break;
    case RTERROR: host.Print(kNothingAtPickBox); break;
    case RTNORM: EntityToPoints(host, entity, category, index); break;
    default: break;
    }
    fitted = false;
    lock.Unlock();
    host.PostCommandPrompt();
    FitPreview();
}

void CDocData::EntityToPoints(IHost& host, EntityId id, int category, int index) {
    std::unique_ptr<IEntity> entity = host.OpenEntity(id);
    if (!entity) {
        host.Print(kCannotOpen);
        return;
    }
    SegmentCounts& counts = PickSegmentCounts();
    std::vector<CPntStr> points;
    bool roundStored = false;  // a circle or an arc went into `surface`
    // The count the search box reports: the points as taken, a lightweight polyline's closing
    // vertex left out.
    int boxCount = -1;
    const EntityClass cls = entity->Class();
    Sampled sampled = Sampled::Taken;
    if (category == ITEM_ARC && cls != EntityClass::Circle && cls != EntityClass::Arc) {
        // The given slip circle takes a circle or an arc only; the points of another curve
        // would be counted on the command line and then dropped.
        host.Print(kNotValid);
    } else {
        switch (cls) {
        case EntityClass::LwPolyline: {
            HostPoint p;
            for (int k = 0; k < entity->NumVerts(); ++k)
                if (entity->GetPointAt(k, p)) points.push_back(Flat(p));
            boxCount = int(points.size());
            if (entity->IsClosed() && points.size() > 1) points.push_back(points.front());
            break;
        }
        case EntityClass::Polyline2d:
        case EntityClass::Polyline3d: {
            int& count = cls == EntityClass::Polyline2d ? counts.polyline2d : counts.polyline3d;
            if (entity->IsFitted()) {
                sampled = SampleByLength(host, *entity, count, points);
            } else {
                for (const HostPoint& p : entity->VertexPositions()) points.push_back(Flat(p));
            }
            if (entity->IsClosed() && points.size() > 1) points.push_back(points.front());
            break;
        }
        case EntityClass::Line: {
            HostPoint p;
            if (entity->GetStartPoint(p)) points.push_back(Flat(p));
            if (entity->GetEndPoint(p)) points.push_back(Flat(p));
            break;
        }
        case EntityClass::Spline: sampled = SampleByLength(host, *entity, counts.spline, points); break;
        case EntityClass::Circle:
            surface.centre = Flat(entity->Center());
            surface.radius = entity->Radius();
            surface.arcType = 1;
            roundStored = true;
            break;
        case EntityClass::Arc:
            if (category == ITEM_ARC) {
                HostPoint start, end;
                entity->GetStartPoint(start);
                entity->GetEndPoint(end);
                surface.centre = Flat(entity->Center());
                surface.radius = entity->Radius();
                surface.arcStart = Flat(start);
                surface.arcEnd = Flat(end);
                surface.arcType = 2;
                roundStored = true;
            } else if (category == ITEM_PLINE) {
                sampled = SampleArc(host, *entity, counts.arc, points);
            }
            break;
        case EntityClass::Text:
        case EntityClass::Other: host.Print(kNotValid); break;
        }
    }
    entity.reset();  // closed before anything more is said or stored
    if (sampled == Sampled::Cancelled) return;
    if (!roundStored && points.empty()) {
        host.Print(kNothingTaken);
        return;
    }
    if (boxCount < 0) boxCount = int(points.size());
    RemoveDuplicates(points);
    if (category != ITEM_CENTRE) LeftToRight(points);
    const int n = roundStored ? 1 : category == ITEM_CENTRE ? boxCount : int(points.size());
    host.Print(Format(kCount, n));
    if (roundStored) return;
    if (!SetItemData(host, std::move(points), category, index)) host.Print(kTooFew);
}

void CDocData::PickPoints(IHost& host, int category, int index) {
    if (!TakesPoints(category)) return;
    host.FocusDrawingView();
    CDocumentLock lock(host);
    host.InitGet(0, L"");
    HostPoint first;
    if (host.GetPoint(nullptr, kFirstPoint, first) != RTNORM) {
        host.Print(kCancelled);
        lock.Unlock();
        host.PostCommandPrompt();
        return;
    }
    std::vector<HostPoint> clicked{first};
    if (category != ITEM_PNTLOAD) {
        HostPoint previous = first, next;
        while (host.GetPoint(&previous, kNextPoint, next) == RTNORM) {
            clicked.push_back(next);
            host.GrDraw(previous, next, kRubberColour, 0);
            if (TakesTwoPoints(category)) break;
            previous = next;
        }
    }
    std::vector<CPntStr> points;
    for (const HostPoint& p : clicked) points.push_back(Flat(p));
    RemoveDuplicates(points);
    if (category != ITEM_ANCHOR) LeftToRight(points);  // an anchor keeps its head first
    const int n = int(points.size());
    if (category == ITEM_CENTRE && n > 1) {
        CPntStr least = points.front(), greatest = points.front();
        for (const CPntStr& p : points) {
            least = CPntStr(std::min(least.x, p.x), std::min(least.y, p.y));
            greatest = CPntStr(std::max(greatest.x, p.x), std::max(greatest.y, p.y));
        }
        const CPntStr corners[4] = {least, CPntStr(greatest.x, least.y), greatest, CPntStr(least.x, greatest.y)};
        for (int k = 0; k < 4; ++k) {
            points.push_back(corners[k]);
            host.GrDraw(Raise(corners[k]), Raise(corners[(k + 1) % 4]), kRubberColour, 0);
        }
    }
    host.Print(Format(kCount, n));
    if (!SetItemData(host, std::move(points), category, index)) host.Print(kTooFew);
    lock.Unlock();
    host.PostCommandPrompt();
    fitted = false;
    FitPreview();
}

}  // namespace harvil
