#include "model/CDistLoadData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/CBaseFunc.h"
#include "model/CPntLoadData.h"
#include "model/DrawLabel.h"
#include "model/LoadSupport.h"
#include "model/Rebase.h"
#include "model/SectionLimits.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

namespace {

// Read defaults of a list entry (both lists). Missing intensities read 0, not the 20 of a new load.
constexpr int kReadKey = 0;
constexpr int kReadI = 1;
constexpr int kReadData = 0;
constexpr double kReadLoad = 0.0;
constexpr double kReadAngle = 270.0;
constexpr int kReadColor = 255;

// Ends, cuts and slice boundaries closer than this in x count as the same x; a sub-load shorter
// than this has no length.
constexpr double kTolerance = 1e-5;
// The intensity along a load: equal ends, or a chainage or length of zero, below these.
constexpr double kChainageTolerance = 1e-5;
constexpr double kArrowTolerance = 1e-4;
// Spacing of the arrows along a sub-load, metres.
constexpr double kArrowSpacing = 1.0;
// Arrows of one sub-load before its last: a longer sub-load gets them farther apart, evenly. A
// sub-load of valid coordinates may be 2e9 m long, and one arrow a metre would take tens of
// gigabytes for a picture in which a few hundred arrows already merge into one band.
constexpr double kMaxArrowsPerSubLoad = 1000.0;

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
double Length(const CDistLoadInfo& e) { return Distance(e.x1, e.y1, e.x2, e.y2); }

void LoadXml(ptree& e, bool bLoad, CDistLoadInfo& d) {
    XmlScalar(e, bLoad, "<xmlattr>.data", d.data, kReadData);
    XmlScalar(e, bLoad, "<xmlattr>.x1", d.x1, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.y1", d.y1, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.load1", d.load1, kReadLoad);
    XmlScalar(e, bLoad, "<xmlattr>.x2", d.x2, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.y2", d.y2, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.load2", d.load2, kReadLoad);
    XmlScalar(e, bLoad, "<xmlattr>.angle", d.angle, kReadAngle);
    XmlScalar(e, bLoad, "<xmlattr>.color", d.color, kReadColor);
}

// A list of loads in both directions: "Info" entries with key and i, then the record's
// attributes. The document holds key - 1 under "i"; reading puts it into the field i.
void XmlLoadList(ptree& tree, bool bLoad, const std::string& path, std::map<int, CDistLoadInfo>& loads) {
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
        CDistLoadInfo d;
        d.i = XmlGetInt(e, "<xmlattr>.i", kReadI);
        LoadXml(e, true, d);
        loads.insert_or_assign(XmlGetInt(e, "<xmlattr>.key", kReadKey), d);
    });
}

// An arrow list in both directions; withLoads adds load1 and load2 before the colour.
void XmlArrowList(ptree& tree, bool bLoad, const std::string& path, bool withLoads, std::vector<CLoadArrow>& arrows) {
    auto fields = [withLoads](ptree& e, bool load, CLoadArrow& a) {
        XmlScalar(e, load, "<xmlattr>.fromX", a.from.x, 0.0);
        XmlScalar(e, load, "<xmlattr>.fromY", a.from.y, 0.0);
        XmlScalar(e, load, "<xmlattr>.toX", a.to.x, 0.0);
        XmlScalar(e, load, "<xmlattr>.toY", a.to.y, 0.0);
        if (withLoads) {
            XmlScalar(e, load, "<xmlattr>.load1", a.load1, 0.0);
            XmlScalar(e, load, "<xmlattr>.load2", a.load2, 0.0);
        }
        XmlScalar(e, load, "<xmlattr>.color", a.color, kReadColor);
    };
    if (!bLoad) {
        ptree& list = XmlPutList(tree, path, arrows.size());
        for (CLoadArrow& a : arrows) fields(XmlAppendEntry(list, "Info"), false, a);
        return;
    }
    arrows.clear();
    XmlForEachEntry(tree, path, "Info", [&](ptree& e) {
        CLoadArrow a;  // ids -1; a mid arrow's loads stay 0
        fields(e, true, a);
        arrows.push_back(a);
    });
}

void StoreLoad(CArchive& ar, const CDistLoadInfo& d) {
    ar << int32_t(d.data) << d.x1 << d.y1 << d.x2 << d.y2 << d.load1 << d.load2 << d.angle << int32_t(d.color);
}

void LoadLoad(CArchive& ar, CDistLoadInfo& d) {
    int32_t data = 0, color = 0;
    ar >> data >> d.x1 >> d.y1 >> d.x2 >> d.y2 >> d.load1 >> d.load2 >> d.angle >> color;
    d.data = data;
    d.color = color;
}

void StoreMidArrow(CArchive& ar, const CLoadArrow& a) {
    ar << a.from.x << a.from.y << a.to.x << a.to.y << int32_t(a.color);
}

void LoadMidArrow(CArchive& ar, CLoadArrow& a) {
    int32_t color = 0;
    ar >> a.from.x >> a.from.y >> a.to.x >> a.to.y >> color;
    a.color = color;
}

void StoreSideArrow(CArchive& ar, const CLoadArrow& a) {
    ar << a.from.x << a.from.y << a.to.x << a.to.y << a.load1 << a.load2 << int32_t(a.color);
}

void LoadSideArrow(CArchive& ar, CLoadArrow& a) {
    int32_t color = 0;
    ar >> a.from.x >> a.from.y >> a.to.x >> a.to.y >> a.load1 >> a.load2 >> color;
    a.color = color;
}

// An intensity, centred on its end with the text's top one line above it, so that the text sits
// just above the end.
constexpr StringFormat kDistLabelFormat{StringAlignment::Center, StringAlignment::Near};
std::wstring DistLoadLabel(double value) { return FormatLabelValue(value) + L"kPa"; }
PointF DistLabelAnchor(PointF end, float lineHeight) { return {end.x, end.y - lineHeight}; }

}  // namespace

// ---- data.xml ---------------------------------------------------------------------------------

void CDistLoadData::ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs) {
    XmlScalar(tree, bLoad, "Korvane.DistLoad.drawInfo", drawInfo, true);
    XmlLoadList(tree, bLoad, "Korvane.DistLoad.DistLoadListOrigin", DistLoadListOrigin);
    if (bLoad) ReportRenumbering(RenumberStrayKeys(DistLoadListOrigin), L"线荷载", msgs);
    XmlLoadList(tree, bLoad, "Korvane.DistLoad.DistLoadList", DistLoadList);
    // The sub-loads only from two entries on. They are numbered on over all loads, past 999 too:
    // such a list keeps its keys and says nothing.
    if (bLoad) ReportRenumbering(RenumberStrayKeys(DistLoadList, 2), L"线荷载分段", msgs);
    XmlArrowList(tree, bLoad, "Korvane.DistLoad.DrawMidArrow", false, DrawMidArrow);
    XmlArrowList(tree, bLoad, "Korvane.DistLoad.DrawSideArrow", true, DrawSideArrow);
}

bool CDistLoadData::ClampToDialogLimits(MessageList& msgs) {
    bool changed = false;
    for (auto& [key, d] : DistLoadListOrigin) {
        changed = ClampAtLimit(d.load1, SectionLimits::kLoadValue, Format(L"文档中的线荷载%d的荷载Q1值", key), msgs) ||
                  changed;
        changed = ClampAtLimit(d.load2, SectionLimits::kLoadValue, Format(L"文档中的线荷载%d的荷载Q2值", key), msgs) ||
                  changed;
    }
    return changed;
}

// ---- undo record ------------------------------------------------------------------------------

void CDistLoadData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StoreMap(ar, DistLoadListOrigin, StoreLoad);
        StoreMap(ar, DistLoadList, StoreLoad);
        StoreVector(ar, DrawMidArrow, StoreMidArrow);
        StoreVector(ar, DrawSideArrow, StoreSideArrow);
    });
}

// All or nothing: a short record throws before any list changes.
void CDistLoadData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::map<int, CDistLoadInfo> origin, subLoads;
    std::vector<CLoadArrow> mid, side;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadMap(ar, origin, LoadLoad);
        LoadMap(ar, subLoads, LoadLoad);
        LoadVector(ar, mid, LoadMidArrow);
        LoadVector(ar, side, LoadSideArrow);
    });
    DistLoadListOrigin = std::move(origin);
    DistLoadList = std::move(subLoads);
    DrawMidArrow = std::move(mid);
    DrawSideArrow = std::move(side);
}

// ---- imports ----------------------------------------------------------------------------------

bool CDistLoadData::ImportArchive(CArchive& ar, MessageList& msgs) {
    std::vector<FlaggedItem<4>> items;  // x1, y1, x2, y2
    int leftOut = 0;
    if (!ReadFlaggedItems(ar, items, msgs, &leftOut) || items.empty()) return false;
    for (const auto& [key, v] : items) {
        CDistLoadInfo& load = DistLoadListOrigin[key];  // a new load takes the record's defaults
        load.x1 = v[0];
        load.y1 = v[1];
        load.x2 = v[2];
        load.y2 = v[3];
        load.data = 1;
    }
    msgs.push_back(Format(L">>线荷载导入%d个", int(items.size())));
    ReportLeftOut(leftOut, L"个线荷载", msgs);
    return true;
}

bool CDistLoadData::ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) {
    int leftOut = 0;
    const int added = AddPastedEntries(
        DistLoadListOrigin, polylines,
        [](const std::vector<CPntStr>& pl, CDistLoadInfo& load) {
            if (pl.empty()) return false;  // no end to put a load at
            // From the first point to the last; the points between do not matter.
            load.i = 0;
            load.x1 = pl.front().x;
            load.y1 = pl.front().y;
            load.x2 = pl.back().x;
            load.y2 = pl.back().y;
            load.load1 = kPastedLoad;
            load.load2 = kPastedLoad;
            load.angle = kPastedAngle;
            load.color = kPastedColor;
            load.data = 1;
            return true;
        },
        &leftOut);
    msgs.push_back(Format(L">>导入线荷载%d个", added));
    ReportLeftOut(leftOut, L"个线荷载", msgs);
    return added > 0;
}

// ---- fitting ----------------------------------------------------------------------------------

void CDistLoadData::ToRelative(double x0, double y0) {
    DistLoadList = DistLoadListOrigin;
    for (auto& [key, load] : DistLoadList) {
        load.x1 = RelativeCoord(load.x1, x0);
        load.y1 = RelativeCoord(load.y1, y0);
        load.x2 = RelativeCoord(load.x2, x0);
        load.y2 = RelativeCoord(load.y2, y0);
    }
}

void CDistLoadData::SnapEndToGround(int key, const std::vector<CPntStr>& surface, double* x, double* y,
                                    MessageList& msgs) const {
    SnapToSurface(surface, *x, *y, key, L">>注意：线荷载%d左侧端点沿X轴平移纠正", L">>注意：线荷载%d左侧端点沿Y轴平移纠正",
                  msgs);
}

double CDistLoadData::LoadAtChainage(const CDistLoadInfo& e, double s, double L) {
    if (std::fabs(e.load1 - e.load2) < kChainageTolerance || std::fabs(s) < kChainageTolerance) return e.load1;
    if (std::fabs(L) < kChainageTolerance) return e.load2;
    return e.load1 + (e.load2 - e.load1) * s / L;
}

double CDistLoadData::LoadAtChainage(int key, const std::map<int, CDistLoadInfo>& list, double s, double L) {
    const auto it = list.find(key);
    return it == list.end() ? 0.0 : LoadAtChainage(it->second, s, L);
}

CPntStr CDistLoadData::ArrowTailAt(const CDistLoadInfo& e, double s, double L, double px, double py) {
    // The logarithmic lengths are interpolated, not the intensities.
    double len = 0.0;
    if (std::fabs(e.load1 - e.load2) < kArrowTolerance || std::fabs(s) < kArrowTolerance) {
        len = LoadArrowLength(e.load1);
    } else if (std::fabs(L) < kArrowTolerance) {
        len = LoadArrowLength(e.load2);
    } else {
        const double a = LoadArrowLength(e.load1);
        const double b = LoadArrowLength(e.load2);
        len = a + (b - a) * s / L;
    }
    return LoadArrowTail(px, py, len, e.angle);
}

CPntStr CDistLoadData::ArrowTailAt(int key, const std::map<int, CDistLoadInfo>& list, double s, double L,
                                   double px, double py) {
    const auto it = list.find(key);
    return it == list.end() ? CPntStr(px, py) : ArrowTailAt(it->second, s, L, px, py);
}

void CDistLoadData::FitToGround(const std::vector<CPntStr>& surface, MessageList& msgs) {
    if (surface.size() < 2) return;

    for (auto& [key, e] : DistLoadList) {
        SnapEndToGround(key, surface, &e.x1, &e.y1, msgs);
        SnapEndToGround(key, surface, &e.x2, &e.y2, msgs);
    }
    for (auto& [key, e] : DistLoadList) {
        if (e.x1 - e.x2 > kTolerance) {  // left to right, each end with its intensity
            std::swap(e.x1, e.x2);
            std::swap(e.y1, e.y2);
            std::swap(e.load1, e.load2);
        }
        if (std::fabs(e.x1 - e.x2) < kTolerance) {
            if (std::fabs(e.y1 - e.y2) < kTolerance)
                e.data = 0;  // a load without length
            else
                e.x2 = e.x1;  // exactly vertical
        }
    }

    // One sub-load per segment of each load's path along the surface, numbered on over all loads.
    const CBaseFunc geo;
    std::map<int, CDistLoadInfo> subLoads;
    std::vector<CPntStr> path;
    int k = 1;
    for (const auto& [key, e] : DistLoadList) {
        if (e.data == 0) continue;
        geo.GetSubPolyline(surface, path, CPntStr(e.x1, e.y1), CPntStr(e.x2, e.y2));
        // The path of a vertical load runs upwards; one entered from its upper end keeps that end
        // first, so that load1 stays where it was entered.
        if (e.x1 == e.x2 && e.y1 - e.y2 > kTolerance) std::reverse(path.begin(), path.end());
        if (path.size() < 2) continue;

        double L = 0.0;
        for (size_t j = 1; j < path.size(); ++j) L += Distance(path[j - 1].x, path[j - 1].y, path[j].x, path[j].y);
        double s = 0.0;
        double q = LoadAtChainage(e, 0.0, L);
        for (size_t j = 1; j < path.size(); ++j) {
            CDistLoadInfo sub;
            sub.i = 0;
            sub.x1 = path[j - 1].x;
            sub.y1 = path[j - 1].y;
            sub.load1 = q;
            s += Distance(path[j - 1].x, path[j - 1].y, path[j].x, path[j].y);
            sub.x2 = path[j].x;
            sub.y2 = path[j].y;
            sub.load2 = LoadAtChainage(e, s, L);
            sub.angle = e.angle;
            sub.color = e.color;
            sub.data = 1;
            subLoads.emplace_hint(subLoads.end(), k++, sub);
            q = sub.load2;
        }
    }

    const double xFirst = surface.front().x;
    const double xLast = surface.back().x;
    for (auto& [key, sub] : subLoads) {
        if (sub.x2 < xFirst + kTolerance) {
            msgs.push_back(L">>注意：左侧部分线荷载出界被剪切");
            sub.data = 0;
        } else if (sub.x1 > xLast - kTolerance) {
            msgs.push_back(L">>注意：右侧部分线荷载出界被剪切");
            sub.data = 0;
        } else if (Length(sub) < kTolerance) {
            sub.data = 0;
        }
    }
    DistLoadList = std::move(subLoads);
    LayoutArrows();
}

void CDistLoadData::LayoutArrows() {
    DrawMidArrow.clear();
    DrawSideArrow.clear();
    if (DistLoadList.empty()) return;

    for (const auto& [key, e] : DistLoadList) {
        if (e.data == 0) continue;
        const double g = Length(e);
        CLoadArrow side;
        side.from = ArrowTailAt(e, 0.0, g, e.x1, e.y1);
        side.to = ArrowTailAt(e, g, g, e.x2, e.y2);
        side.load1 = e.load1;
        side.load2 = e.load2;
        side.color = e.color;
        DrawSideArrow.push_back(side);
    }

    for (const auto& [key, e] : DistLoadList) {
        if (e.data == 0) continue;
        const double g = Length(e);
        CLoadArrow a;
        a.color = e.color;
        // Arrows every metre from the first end, or at most kMaxArrowsPerSubLoad evenly spread
        // over a longer sub-load; a length that is not finite (ends read from a corrupt stream)
        // gets only the end arrow instead of a loop without end. t is a multiple of the spacing,
        // never a running sum, which would stop growing on a long enough sub-load.
        if (std::isfinite(g)) {
            const double spacing = std::max(kArrowSpacing, g / kMaxArrowsPerSubLoad);
            double t = 0.0;
            for (int64_t i = 0; t < g; t = double(++i) * spacing) {
                a.to = CPntStr(e.x1 + (e.x2 - e.x1) * t / g, e.y1 + (e.y2 - e.y1) * t / g);
                a.from = ArrowTailAt(e, t, g, a.to.x, a.to.y);
                DrawMidArrow.push_back(a);
            }
        }
        a.to = CPntStr(e.x2, e.y2);
        a.from = ArrowTailAt(e, g, g, e.x2, e.y2);
        DrawMidArrow.push_back(a);
    }
}

// ---- slice forces -----------------------------------------------------------------------------

void CDistLoadData::AddSliceForces(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& boundaries,
                                   int direction, double R, double yc, std::vector<CSliceInfo>& slices) const {
    if (boundaries.size() < 2) return;
    const size_t sliceCount = std::min(boundaries.size() - 1, slices.size());

    for (const auto& entry : DistLoadList) {
        const CDistLoadInfo& e = entry.second;  // a plain reference: the lambdas below capture it
        if (e.data == 0) continue;
        const double L = Length(e);

        if (std::fabs(e.x1 - e.x2) < kTolerance) {  // vertical: the whole resultant on one slice
            const int k = CPntLoadData::FindSliceAtX(surface, boundaries, e.x1);
            if (k < 0 || size_t(k) >= sliceCount) continue;
            AddLoadForce(slices[size_t(k)], (e.load1 + e.load2) / 2.0 * L, (e.y1 + e.y2) / 2.0, e.angle, direction, R,
                         yc);
            continue;
        }

        const double m = (e.y2 - e.y1) / (e.x2 - e.x1);
        auto yAt = [&](double x) { return e.y1 + (x - e.x1) * m; };
        auto qAt = [&](double x, double y) { return LoadAtChainage(e, Distance(e.x1, e.y1, x, y), L); };

        // The slices whose right boundary lies left of the sub-load's start contribute nothing; the
        // boundaries run in x order, so the first slice that may is found by bisection.
        const auto firstRight =
            std::partition_point(boundaries.begin() + 1, boundaries.end(),
                                 [&](const CPntStr& b) { return e.x1 + kTolerance > b.x; });
        for (size_t k = size_t(firstRight - boundaries.begin()) - 1; k < sliceCount; ++k) {
            const double xL = boundaries[k].x;
            const double xR = boundaries[k + 1].x;
            if (e.x1 + kTolerance > xR) continue;
            if (xL > e.x2 - kTolerance) break;

            // The part of the sub-load over this slice: from (xa, ya) with qa to (xb, yb) with qb.
            double xa = e.x1, ya = e.y1, qa = e.load1;
            double xb = e.x2, yb = e.y2, qb = e.load2;
            const bool startsInside = e.x1 > xL - kTolerance;
            const bool endsInside = e.x2 < xR + kTolerance;
            if (!(startsInside && endsInside)) {
                if (e.x1 < xL + kTolerance) {  // cut at the left boundary
                    xa = xL;
                    ya = yAt(xL);
                    qa = qAt(xa, ya);
                }
                if (e.x2 > xR - kTolerance) {  // cut at the right boundary
                    xb = xR;
                    yb = yAt(xR);
                    qb = qAt(xb, yb);
                }
            }
            const double F = (qa + qb) / 2.0 * Distance(xa, ya, xb, yb);
            AddLoadForce(slices[k], F, (ya + yb) / 2.0, e.angle, direction, R, yc);
        }
    }
}

// ---- drawing ----------------------------------------------------------------------------------

void CDistLoadData::PlaceLabels(Graphics& g, const CConvert& conv, CLabelLayout& labels) const {
    if (!drawInfo) return;
    const Font font = LabelFont(conv);
    const float lineHeight = g.GetLineHeight(font);
    for (const CLoadArrow& a : DrawSideArrow) {
        labels.Place(g, DistLoadLabel(a.load1), font, DistLabelAnchor(conv.ViewPoint(a.from), lineHeight), kDistLabelFormat);
        labels.Place(g, DistLoadLabel(a.load2), font, DistLabelAnchor(conv.ViewPoint(a.to), lineHeight), kDistLabelFormat);
    }
}

void CDistLoadData::Draw(Graphics& g, CConvert conv, CLabelLayout* labels) {
    for (const CLoadArrow& a : DrawMidArrow) {
        const PointF tail = conv.ViewPoint(a.from);
        const PointF tip = conv.ViewPoint(a.to);
        CPntLoadData::DrawLoadArrow(g, tail.x, tail.y, tip.x, tip.y);
    }

    const Pen outline(kLoadPictureColor, 1.0f);
    const Font font = LabelFont(conv);
    const Brush text(kLoadPictureColor);
    const float lineHeight = drawInfo ? g.GetLineHeight(font) : 0.0f;
    for (const CLoadArrow& a : DrawSideArrow) {
        const PointF from = conv.ViewPoint(a.from);
        const PointF to = conv.ViewPoint(a.to);
        g.DrawLine(outline, from, to);
        if (!drawInfo) continue;
        auto label = [&](double value, PointF end) {
            const std::wstring t = DistLoadLabel(value);
            const PointF wanted = DistLabelAnchor(end, lineHeight);
            g.DrawString(t, font, text, labels ? labels->Place(g, t, font, wanted, kDistLabelFormat) : wanted,
                         kDistLabelFormat);
        };
        label(a.load1, from);
        label(a.load2, to);
    }

    if (selected > 0) {
        const auto it = DistLoadListOrigin.find(selected);
        if (it == DistLoadListOrigin.end()) return;
        // The load as entered, before snapping.
        const CDistLoadInfo& e = it->second;
        const PointF p1 = conv.ViewPoint(conv.FromEntered(e.x1, e.y1));
        const PointF p2 = conv.ViewPoint(conv.FromEntered(e.x2, e.y2));
        const Pen pen = LoadHighlightPen();
        DrawVertexCross(g, pen, p1, kLoadHighlightHalf);
        DrawVertexCross(g, pen, p2, kLoadHighlightHalf);
        g.DrawLine(pen, p1, p2);
        selected = -1;  // the highlight shows in one paint only
    }
}
