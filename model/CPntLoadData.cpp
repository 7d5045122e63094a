#include "model/CPntLoadData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/CBaseFunc.h"
#include "model/DrawLabel.h"
#include "model/LoadSupport.h"
#include "model/Rebase.h"
#include "model/SectionLimits.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

namespace {

// Read defaults of a list entry: the entered list's key reads 1, the placed list's 0. A missing
// load1 reads 0, not the 20 of a new load.
constexpr int kReadOriginKey = 1;
constexpr int kReadPlacedKey = 0;
constexpr int kReadData = 0;
constexpr double kReadLoad = 0.0;
constexpr double kReadAngle = 270.0;
constexpr int kReadColor = 255;

// Loads beyond the surface's x range by more than this are not placed; loads and boundaries
// within it count as on the boundary.
constexpr double kRangeTolerance = 1e-5;

// Arrow head: barbs 10 pixels back along the shaft and 10/3 to each side.
constexpr double kHeadLength = 10.0;
constexpr double kHeadHalfWidth = 10.0 / 3.0;

const wchar_t* const kOutOfRange = L">>注意：点荷载%d出界删除";

void LoadXml(ptree& e, bool bLoad, CPntLoadInfo& p) {
    XmlScalar(e, bLoad, "<xmlattr>.data", p.data, kReadData);
    XmlScalar(e, bLoad, "<xmlattr>.x", p.x, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.y", p.y, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.load1", p.load1, kReadLoad);
    XmlScalar(e, bLoad, "<xmlattr>.angle", p.angle, kReadAngle);
    XmlScalar(e, bLoad, "<xmlattr>.color", p.color, kReadColor);
}

// A list of loads in both directions: "Info" entries with key, i (key - 1, written only), then
// the record's attributes.
void XmlLoadList(ptree& tree, bool bLoad, const std::string& path, int readKey, std::map<int, CPntLoadInfo>& loads) {
    if (!bLoad) {
        ptree& list = XmlPutList(tree, path, loads.size());
        for (auto& [key, load] : loads) {
            ptree& e = XmlAppendEntry(list, "Info");
            XmlPutInt(e, "<xmlattr>.key", key);
            XmlPutInt(e, "<xmlattr>.i", key - 1);
            LoadXml(e, false, load);
        }
        return;
    }
    loads.clear();
    // The list element is required: a missing one throws ptree_bad_path ("No such node").
    XmlForEachEntry(tree, path, "Info", [&](ptree& e) {
        CPntLoadInfo p;
        LoadXml(e, true, p);
        loads.insert_or_assign(XmlGetInt(e, "<xmlattr>.key", readKey), p);
    });
}

void StoreLoad(CArchive& ar, const CPntLoadInfo& p) {
    ar << int32_t(p.data) << p.x << p.y << p.load1 << p.angle << int32_t(p.color);
}

void LoadLoad(CArchive& ar, CPntLoadInfo& p) {
    int32_t data = 0, color = 0;
    ar >> data >> p.x >> p.y >> p.load1 >> p.angle >> color;
    p.data = data;
    p.color = color;
}

void StoreArrow(CArchive& ar, const CLoadArrow& a) {
    ar << a.from.x << a.from.y << a.to.x << a.to.y << a.load1 << int32_t(a.color);
}

void LoadArrow(CArchive& ar, CLoadArrow& a) {
    int32_t color = 0;
    ar >> a.from.x >> a.from.y >> a.to.x >> a.to.y >> a.load1 >> color;
    a.color = color;
}

// A load's value, centred just above its arrow's tail.
constexpr StringFormat kPntLabelFormat{StringAlignment::Center, StringAlignment::Far};
std::wstring PntLoadLabel(const CLoadArrow& a) { return FormatLabelValue(a.load1) + L"kN/m"; }

}  // namespace

// ---- data.xml ---------------------------------------------------------------------------------

void CPntLoadData::ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs) {
    XmlScalar(tree, bLoad, "Korvane.PntLoad.drawInfo", drawInfo, true);
    XmlLoadList(tree, bLoad, "Korvane.PntLoad.PntLoadListOrigin", kReadOriginKey, PntLoadListOrigin);
    XmlLoadList(tree, bLoad, "Korvane.PntLoad.PntLoadList", kReadPlacedKey, PntLoadList);
    // A placed load is found by its entered one's key (FitToGround): both lists are renumbered by
    // one numbering. The placed list alone renumbers only from two entries on.
    if (bLoad) {
        const bool placed = PntLoadList.size() >= 2 && HasStrayKeys(PntLoadList);
        if (placed || HasStrayKeys(PntLoadListOrigin))
            ReportRenumbering(RenumberStrayKeysTogether(PntLoadListOrigin, PntLoadList), L"点荷载", msgs);
    }

    if (!bLoad) {
        ptree& arrows = XmlPutList(tree, "Korvane.PntLoad.DrawArrow", DrawArrow.size());
        for (const CLoadArrow& a : DrawArrow) {
            ptree& e = XmlAppendEntry(arrows, "Info");
            XmlPutDouble(e, "<xmlattr>.fromX", a.from.x);
            XmlPutDouble(e, "<xmlattr>.fromY", a.from.y);
            XmlPutDouble(e, "<xmlattr>.toX", a.to.x);
            XmlPutDouble(e, "<xmlattr>.toY", a.to.y);
            XmlPutDouble(e, "<xmlattr>.load1", a.load1);
            XmlPutInt(e, "<xmlattr>.color", a.color);
        }
        return;
    }
    DrawArrow.clear();
    XmlForEachEntry(tree, "Korvane.PntLoad.DrawArrow", "Info", [&](const ptree& e) {
        CLoadArrow a;  // ids -1, load2 0
        a.from.x = XmlGetDouble(e, "<xmlattr>.fromX", 0.0);
        a.from.y = XmlGetDouble(e, "<xmlattr>.fromY", 0.0);
        a.to.x = XmlGetDouble(e, "<xmlattr>.toX", 0.0);
        a.to.y = XmlGetDouble(e, "<xmlattr>.toY", 0.0);
        a.load1 = XmlGetDouble(e, "<xmlattr>.load1", kReadLoad);
        a.color = XmlGetInt(e, "<xmlattr>.color", kReadColor);
        DrawArrow.push_back(a);
    });
}

bool CPntLoadData::ClampToDialogLimits(MessageList& msgs) {
    bool changed = false;
    for (auto& [key, p] : PntLoadListOrigin)
        changed = ClampAtLimit(p.load1, SectionLimits::kLoadValue, Format(L"文档中的点荷载%d的荷载Q", key), msgs) ||
                  changed;
    return changed;
}

// ---- undo record ------------------------------------------------------------------------------

void CPntLoadData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StoreMap(ar, PntLoadListOrigin, StoreLoad);
        StoreMap(ar, PntLoadList, StoreLoad);
        StoreVector(ar, DrawArrow, StoreArrow);
    });
}

// All or nothing: a short record throws before any list changes.
void CPntLoadData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::map<int, CPntLoadInfo> origin, placed;
    std::vector<CLoadArrow> arrows;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadMap(ar, origin, LoadLoad);
        LoadMap(ar, placed, LoadLoad);
        LoadVector(ar, arrows, LoadArrow);
    });
    PntLoadListOrigin = std::move(origin);
    PntLoadList = std::move(placed);
    DrawArrow = std::move(arrows);
}

// ---- imports ----------------------------------------------------------------------------------

bool CPntLoadData::ImportArchive(CArchive& ar, MessageList& msgs) {
    std::vector<FlaggedItem<2>> items;  // x, y
    int leftOut = 0;
    if (!ReadFlaggedItems(ar, items, msgs, &leftOut) || items.empty()) return false;
    for (const auto& [key, v] : items) {
        CPntLoadInfo& load = PntLoadListOrigin[key];  // a new load takes the record's defaults
        load.x = v[0];
        load.y = v[1];
        load.data = 1;
    }
    msgs.push_back(Format(L">>点荷载导入%d个", int(items.size())));
    ReportLeftOut(leftOut, L"个点荷载", msgs);
    return true;
}

bool CPntLoadData::ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) {
    int leftOut = 0;
    const int added = AddPastedEntries(
        PntLoadListOrigin, polylines,
        [](const std::vector<CPntStr>& pl, CPntLoadInfo& load) {
            if (pl.empty()) return false;  // no point to put a load at
            // A load drawn as a segment acts at its lower end.
            const CPntStr& at = pl.front().y > pl.back().y ? pl.back() : pl.front();
            load.x = at.x;
            load.y = at.y;
            load.load1 = kPastedLoad;
            load.angle = kPastedAngle;
            load.color = kPastedColor;
            load.data = 1;
            return true;
        },
        &leftOut);
    msgs.push_back(Format(L">>导入点荷载%d个", added));
    ReportLeftOut(leftOut, L"个点荷载", msgs);
    return added > 0;
}

// ---- fitting ----------------------------------------------------------------------------------

void CPntLoadData::ToRelative(double x0, double y0) {
    PntLoadList = PntLoadListOrigin;
    for (auto& [key, load] : PntLoadList) {
        load.x = RelativeCoord(load.x, x0);
        load.y = RelativeCoord(load.y, y0);
    }
}

bool CPntLoadData::SnapPointToGround(int key, const std::vector<CPntStr>& surface, double* x, double* y,
                                     MessageList& msgs) const {
    switch (SnapToSurface(surface, *x, *y, key, L">>注意：点荷载%d左侧端点沿X轴平移纠正",
                          L">>注意：点荷载%d左侧端点沿Y轴平移纠正", msgs)) {
    case SurfaceSnap::NoCrossing: msgs.push_back(Format(kOutOfRange, key)); return false;
    case SurfaceSnap::TooFar: return false;
    case SurfaceSnap::OnSurface: return true;
    }
    return false;
}

void CPntLoadData::FitToGround(const std::vector<CPntStr>& surface, MessageList& msgs) {
    DrawArrow.clear();
    if (surface.size() < 2) return;
    for (auto& [key, load] : PntLoadList) load.data = SnapPointToGround(key, surface, &load.x, &load.y, msgs) ? 1 : 0;

    const double xFirst = surface.front().x;
    const double xLast = surface.back().x;
    for (auto& [key, load] : PntLoadList) {
        if (load.data == 0) continue;
        if (load.x < xFirst - kRangeTolerance || load.x > xLast + kRangeTolerance) {
            msgs.push_back(Format(kOutOfRange, key));
            load.data = 0;
            continue;
        }
        load.data = 1;
        // The arrow shows the load as entered; a placed load without an entered one (a document
        // whose lists disagree) shows its own values.
        const auto entered = PntLoadListOrigin.find(key);
        const CPntLoadInfo& shown = entered != PntLoadListOrigin.end() ? entered->second : load;
        CLoadArrow a;
        a.to = CPntStr(load.x, load.y);
        a.from = LoadArrowTail(load.x, load.y, LoadArrowLength(shown.load1), shown.angle);
        a.load1 = load.load1;
        a.load2 = 0.0;
        a.color = load.color;
        DrawArrow.push_back(a);
    }
}

// ---- slice forces -----------------------------------------------------------------------------

int CPntLoadData::FindSliceAtX(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& boundaries,
                               double x) {
    const int n = int(boundaries.size());
    if (n < 2) return -1;
    if (x < boundaries.front().x - kRangeTolerance || x > boundaries.back().x + kRangeTolerance) return -1;

    // The boundaries run in x order, so both lookups bisect.
    const auto onOrRight = std::partition_point(boundaries.begin(), boundaries.end(), [x](const CPntStr& b) {
        return b.x <= x - kRangeTolerance;
    });
    if (onOrRight != boundaries.end() && onOrRight->x < x + kRangeTolerance) {
        const int id = int(onOrRight - boundaries.begin());
        const CBaseFunc geo;
        double yF = 0.0, yL = 0.0;
        const bool hasF = geo.GetYAtX(surface, x, &yF);
        const bool hasL = geo.GetLastYAtX(surface, x, &yL);
        // Where the surface steps down at x the load stands on the lower, left part.
        if (hasF && hasL && yF - yL > kRangeTolerance) return id - 1;
        // The last boundary closes the last slice: a load there acts on that slice.
        return std::min(id, n - 2);
    }
    const auto right = std::lower_bound(boundaries.begin(), boundaries.end(), x,
                                        [](const CPntStr& b, double v) { return b.x < v; });
    if (right == boundaries.end()) return -1;
    return int(right - boundaries.begin()) - 1;
}

void CPntLoadData::AddSliceForces(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& boundaries,
                                  int direction, double R, double yc, std::vector<CSliceInfo>& slices) const {
    if (boundaries.size() < 2) return;
    for (const auto& [key, load] : PntLoadList) {
        if (load.data == 0) continue;
        const int k = FindSliceAtX(surface, boundaries, load.x);
        if (k < 0 || k >= int(slices.size())) continue;
        AddLoadForce(slices[size_t(k)], load.load1, load.y, load.angle, direction, R, yc);
    }
}

// ---- drawing ----------------------------------------------------------------------------------

void CPntLoadData::DrawLoadArrow(Graphics& g, float x1, float y1, float x2, float y2) {
    // Direction from the tip back to the tail; the barbs lie along it, one to each side.
    const double theta = std::atan2(double(y1) - y2, double(x1) - x2);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Barb offsets are whole pixels, truncated toward zero.
    auto px = [](double v) { return float(std::trunc(v)); };
    const PointF tip{x2, y2};
    const PointF b1{x2 + px(kHeadLength * c - kHeadHalfWidth * s), y2 + px(kHeadLength * s + kHeadHalfWidth * c)};
    const PointF b2{x2 + px(kHeadLength * c + kHeadHalfWidth * s), y2 - px(kHeadHalfWidth * c - kHeadLength * s)};
    const Pen pen(kLoadPictureColor, 1.0f);
    g.DrawLine(pen, PointF{x1, y1}, tip);
    g.DrawLine(pen, tip, b1);
    g.DrawLine(pen, tip, b2);
}

void CPntLoadData::PlaceLabels(Graphics& g, const CConvert& conv, CLabelLayout& labels) const {
    if (!drawInfo) return;
    const Font font = LabelFont(conv);
    for (const CLoadArrow& a : DrawArrow) labels.Place(g, PntLoadLabel(a), font, conv.ViewPoint(a.from), kPntLabelFormat);
}

void CPntLoadData::Draw(Graphics& g, CConvert conv, CLabelLayout* labels) {
    const Font font = LabelFont(conv);
    const Brush text(kLoadPictureColor);
    for (const CLoadArrow& a : DrawArrow) {
        const PointF tail = conv.ViewPoint(a.from);
        const PointF tip = conv.ViewPoint(a.to);
        DrawLoadArrow(g, tail.x, tail.y, tip.x, tip.y);
        if (!drawInfo) continue;
        const std::wstring value = PntLoadLabel(a);
        const PointF at = labels ? labels->Place(g, value, font, tail, kPntLabelFormat) : tail;
        g.DrawString(value, font, text, at, kPntLabelFormat);
    }

    if (selected > 0) {
        const auto it = PntLoadList.find(selected);
        if (it == PntLoadList.end()) return;
        DrawVertexCross(g, LoadHighlightPen(), conv.ViewPoint(it->second.x, it->second.y),
                        kLoadHighlightHalf);
        selected = -1;  // the highlight shows in one paint only
    }
}
