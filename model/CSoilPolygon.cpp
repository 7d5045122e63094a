// The soil regions: construction, data.xml sections, undo record, drawing and hit test. The
// builder is in model/CSoilPolygonBuild.cpp.
#include "model/CSoilPolygon.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/CSoilData.h"
#include "model/PointPositions.h"
#include "model/RegionCover.h"
#include "platform/Text.h"

namespace {

// Outline of every region: grey 120 at alpha 180, 2 pixels.
constexpr uint32_t kOutlineColor = 0xB4787878;
constexpr float kOutlineWidth = 2.0f;
// Marks of the points and edges the builder rejected: red, 2 pixels, dashed; an X of
// 2 × kRejectHalfSize pixels over each point.
constexpr uint32_t kRejectColor = 0xFFFF0000;
constexpr float kRejectWidth = 2.0f;
constexpr float kRejectHalfSize = 5.0f;

// The error of a point id that names no work point; the document's open shows this text.
[[noreturn]] void ThrowUnknownPoint() { throw std::out_of_range("invalid map<K, T> key"); }

// Writes the ids as elements named `name` under `parent`, kIdsPerXmlElement to an element,
// separated by single spaces.
void PutIdGroups(ptree& parent, const char* name, const std::vector<int>& ids) {
    const size_t per = size_t(CSoilPolygon::kIdsPerXmlElement);
    for (size_t first = 0; first < ids.size(); first += per) {
        std::string text;
        const size_t last = std::min(ids.size(), first + per);
        for (size_t i = first; i < last; ++i) {
            if (i > first) text += ' ';
            text += std::to_string(ids[i]);
        }
        XmlAppendEntry(parent, name).data() = text;
    }
}

// Appends the whitespace-separated integers of `text`, the element `element` of a region, to
// `ids`. A token that is no whole number within int's range refuses the document: an id left
// out would change the region's outline without a word. An id beyond the `most` the list may
// hold calls tooMany() (which throws) before it is kept.
template <class TooMany>
void AppendIds(const std::string& text, const char* element, std::vector<int>& ids, size_t most, TooMany tooMany) {
    const char* p = text.data();
    const char* const end = p + text.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    for (;;) {
        while (p < end && space(*p)) ++p;
        if (p == end) return;
        const char* tokenEnd = p;
        while (tokenEnd < end && !space(*tokenEnd)) ++tokenEnd;
        int value = 0;
        if (!ParseInt(std::string_view(p, static_cast<size_t>(tokenEnd - p)), value)) {
            XmlRefusedValue refused;
            refused.fault = XmlValueFault::NotAWholeNumber;
            refused.place = element;
            refused.text.assign(p, tokenEnd);
            throw XmlValueError(std::move(refused));
        }
        if (ids.size() >= most) tooMany();
        ids.push_back(value);
        p = tokenEnd;
    }
}

// The first point the outline `ids` visits again before it closes, or nothing. A point given
// twice in a row is one visit, and the outline may end at its first point (closed) or before.
// `seenOn` marks, by position among the work points, the points met on this walk with
// `walkNumber`, a number no earlier walk used: the walk costs its own length. An outline with an
// id that names no point is looked through by sorting its walk instead.
std::optional<int> RevisitedPoint(const std::vector<int>& ids, const PointPositions& positions,
                                  std::vector<uint64_t>& seenOn, uint64_t walkNumber) {
    std::vector<int> walk;
    walk.reserve(ids.size());
    for (int id : ids)
        if (walk.empty() || walk.back() != id) walk.push_back(id);
    if (walk.size() > 1 && walk.back() == walk.front()) walk.pop_back();
    bool known = true;
    for (int id : walk) {
        const int32_t at = positions.Find(id);
        if (at < 0) {
            known = false;
            break;
        }
        if (seenOn[size_t(at)] == walkNumber) return id;
        seenOn[size_t(at)] = walkNumber;
    }
    if (known) return std::nullopt;
    std::vector<std::pair<int, size_t>> seen;  // id and place on the walk, by id
    seen.reserve(walk.size());
    for (size_t i = 0; i < walk.size(); ++i) seen.emplace_back(walk[i], i);
    std::sort(seen.begin(), seen.end());
    std::optional<std::pair<size_t, int>> first;  // the second visit that comes first on the walk
    for (size_t k = 1; k < seen.size(); ++k)
        if (seen[k].first == seen[k - 1].first && (!first || seen[k].second < first->first))
            first = std::make_pair(seen[k].second, seen[k].first);
    if (!first) return std::nullopt;
    return first->second;
}

}  // namespace

std::string RegionOutlineReason(const RegionOutlineFault& f) {
    const std::string region = "soil region " + std::to_string(f.region);
    switch (f.kind) {
    case RegionOutlineFault::Revisit:
        return "the outline of " + region + " visits point " + std::to_string(f.point) + " again before it closes";
    case RegionOutlineFault::TooManyIds:
        return "the outline of " + region + " holds more than " + std::to_string(f.limit) +
               " point ids, more than the section's points can make";
    case RegionOutlineFault::TooManyInAll:
        return "the outlines of the soil regions up to " + region + " hold more than " + std::to_string(f.limit) +
               " point ids together, more than the section's points can make";
    case RegionOutlineFault::TooManyHoles:
        return region + " names more than " + std::to_string(f.limit) + " inner regions, more than the section has";
    case RegionOutlineFault::InnerTwice:
        if (f.other == f.second)
            return region + " is named as an inner region again and again, first twice by soil region " +
                   std::to_string(f.other);
        return region + " is named as an inner region again and again, first by soil regions " + std::to_string(f.other) +
               " and " + std::to_string(f.second);
    case RegionOutlineFault::Overlap:
        return "soil regions " + std::to_string(f.region) + " and " + std::to_string(f.other) + " overlap";
    case RegionOutlineFault::NotSimple:
        return "the outline of " + region + " crosses itself, or its inner regions reach outside it or over one another";
    case RegionOutlineFault::TooManyCrossings:
    case RegionOutlineFault::TooManyPassings:
        return (f.region >= 0 ? "the rings of " + region : std::string("the outlines of the soil regions")) +
               (f.kind == RegionOutlineFault::TooManyCrossings ? " cross one another at more than "
                                                               : " pass through one another's points more than ") +
               std::to_string(f.limit) +
               (f.kind == RegionOutlineFault::TooManyCrossings ? " places" : " times") +
               ", far more than the regions formed by a section's lines; whether the regions overlap was not checked";
    }
    return region;
}

std::wstring RegionOutlineText(const RegionOutlineFault& f) {
    switch (f.kind) {
    case RegionOutlineFault::Revisit: return Format(L"地层分区%d的边界在闭合前再次经过点%d", f.region, f.point);
    case RegionOutlineFault::TooManyIds:
        return Format(L"地层分区%d的边界点号多于%zu个，超出剖面的点所能构成的", f.region, f.limit);
    case RegionOutlineFault::TooManyInAll:
        return Format(L"地层分区0至地层分区%d的边界点号共多于%zu个，超出剖面的点所能构成的", f.region, f.limit);
    case RegionOutlineFault::TooManyHoles:
        return Format(L"地层分区%d的内部分区多于%zu个，超出剖面的分区数", f.region, f.limit);
    case RegionOutlineFault::InnerTwice:
        if (f.other == f.second) return Format(L"地层分区%d被反复列为内部分区（地层分区%d列出了两次）", f.region, f.other);
        return Format(L"地层分区%d被反复列为内部分区（先后由地层分区%d和地层分区%d列出）", f.region, f.other, f.second);
    case RegionOutlineFault::Overlap: return Format(L"地层分区%d与地层分区%d重叠", f.region, f.other);
    case RegionOutlineFault::NotSimple:
        return Format(L"地层分区%d的边界自相交，或其内部分区超出其边界或相互重叠", f.region);
    case RegionOutlineFault::TooManyCrossings:
    case RegionOutlineFault::TooManyPassings: {
        const std::wstring whose = f.region >= 0 ? Format(L"地层分区%d的边界", f.region) : std::wstring(L"地层分区的边界");
        const std::wstring what = f.kind == RegionOutlineFault::TooManyCrossings
                                      ? Format(L"相互交叉多于%zu处", f.limit)
                                      : Format(L"穿过彼此的点多于%zu次", f.limit);
        return whose + what + L"，远超剖面的线所能构成的分区，无法检查分区是否重叠";
    }
    }
    return Format(L"地层分区%d", f.region);
}

CSoilPolygon::CSoilPolygon() { Clear(); }

// ---- persistence ----------------------------------------------------------------------------

void CSoilPolygon::ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs) {
    if (!bLoad) {
        size_t kept = 0;
        for (const auto& [key, wp] : m_points) kept += wp.done ? 0 : 1;
        ptree& pointList = XmlPutList(tree, "Korvane.SoilPolygonPnt", kept);
        for (const auto& [key, wp] : m_points) {
            if (wp.done) continue;
            ptree& e = XmlAppendEntry(pointList, "Point");
            XmlPutInt(e, "<xmlattr>.key", key);
            XmlPutInt(e, "<xmlattr>.i", wp.point.id);
            XmlPutDouble(e, "<xmlattr>.x", wp.point.x);
            XmlPutDouble(e, "<xmlattr>.y", wp.point.y);
        }
        ptree& regionList = XmlPutList(tree, "Korvane.SoilPolygons", m_polygons.size());
        for (const CPolygonInfo& r : m_polygons) {
            ptree& e = XmlAppendEntry(regionList, "SoilPolygon");
            XmlPutInt(e, "<xmlattr>.id", r.id);
            XmlPutInt(e, "<xmlattr>.idSoil", r.idSoil);
            XmlPutInt(e, "<xmlattr>.num", int(r.PointId.size()));
            XmlPutInt(e, "<xmlattr>.numInner", int(r.InnerPolygonId.size()));
            PutIdGroups(e, "PointId", r.PointId);
            PutIdGroups(e, "InnerPolygonId", r.InnerPolygonId);
        }
        return;
    }

    m_points.clear();
    XmlForEachEntry(tree, "Korvane.SoilPolygonPnt", "Point", [this](const ptree& e) {
        CWorkPntStr& wp = m_points[XmlGetInt(e, "<xmlattr>.key", 0)];
        wp.point.id = XmlGetInt(e, "<xmlattr>.i", 0);
        wp.point.x = XmlGetDouble(e, "<xmlattr>.x", 0.0);
        wp.point.y = XmlGetDouble(e, "<xmlattr>.y", 0.0);
    });
    m_polygons.clear();
    // What a section's outlines can hold, known before any id is read: its points bound each
    // outline, its regions each list of inner regions.
    const size_t mostIds = MaxOutlineIds(m_points.size());
    size_t regions = 0;
    for (const auto& [name, child] : tree.get_child(ptree::path_type("Korvane.SoilPolygons", '.')))
        regions += name == "SoilPolygon" ? 1 : 0;
    const size_t mostInAll = MaxOutlineIdsInAll(m_points.size(), regions);
    size_t inAll = 0;  // the ids of the outlines read so far, one given again right after itself once
    const PointPositions positions(m_points);
    std::vector<uint64_t> seenOn(m_points.size(), 0);
    uint64_t walks = 0;
    XmlForEachEntry(tree, "Korvane.SoilPolygons", "SoilPolygon", [&](const ptree& e) {
        CPolygonInfo r;
        r.id = XmlGetInt(e, "<xmlattr>.id", 0);
        r.idSoil = XmlGetInt(e, "<xmlattr>.idSoil", 0);  // key of the default soil
        RegionOutlineFault fault;
        fault.region = int(m_polygons.size());
        auto refuse = [&fault](RegionOutlineFault::Kind kind, size_t limit) {
            fault.kind = kind;
            fault.limit = limit;
            throw RegionOutlineError(fault);
        };
        // An outline walked round again is named so, also when it is long enough to pass the
        // bound first: the ids up to the bound show it.
        auto refuseRevisit = [&] {
            if (const std::optional<int> again = RevisitedPoint(r.PointId, positions, seenOn, ++walks)) {
                fault.point = *again;
                refuse(RegionOutlineFault::Revisit, 0);
            }
        };
        for (const auto& [name, child] : e) {
            if (name == "PointId") {
                const size_t before = r.PointId.size();
                AppendIds(child.data(), "PointId", r.PointId, mostIds, [&] {
                    refuseRevisit();
                    refuse(RegionOutlineFault::TooManyIds, mostIds);
                });
                // Counted element by element: the whole costs at most one outline's ids more than
                // the bound.
                for (size_t i = before; i < r.PointId.size(); ++i)
                    inAll += i == 0 || r.PointId[i] != r.PointId[i - 1] ? 1 : 0;
                if (inAll > mostInAll) {
                    refuseRevisit();
                    refuse(RegionOutlineFault::TooManyInAll, mostInAll);
                }
            } else if (name == "InnerPolygonId") {
                AppendIds(child.data(), "InnerPolygonId", r.InnerPolygonId, regions,
                          [&] { refuse(RegionOutlineFault::TooManyHoles, regions); });
            }
        }
        refuseRevisit();
        m_polygons.push_back(std::move(r));
    });
    RepairRegionIds(msgs);
    // Before the outlines' points are copied out: a refused document costs no more than its ids.
    const RegionCoverTolerance tolerance{kOverlapTolerance, kSliverTolerance, kSliverWidth};
    if (const RegionCoverCheck cover = CheckRegionCover(m_points, m_polygons, tolerance); cover.fault)
        throw RegionOutlineError(*cover.fault);
    FillRegionPoints();
}

void CSoilPolygon::RepairRegionIds(MessageList* msgs) {
    auto report = [msgs](std::wstring line) {
        if (msgs) msgs->push_back(std::move(line));
    };
    // Each stored id stands for the first region that carries it.
    std::map<int, int> position;
    for (size_t i = 0; i < m_polygons.size(); ++i) position.emplace(m_polygons[i].id, int(i));
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        CPolygonInfo& r = m_polygons[i];
        if (r.id != int(i)) {
            report(Format(L">>注意：地层分区编号%d有误，已改为%d", r.id, int(i)));
            r.id = int(i);
        }
        std::vector<int> inner;
        inner.reserve(r.InnerPolygonId.size());
        for (int id : r.InnerPolygonId) {
            const auto it = position.find(id);
            if (it == position.end()) {
                report(Format(L">>注意：地层分区%d的内部分区%d不存在，已删除", int(i), id));
            } else if (it->second == int(i)) {
                report(Format(L">>注意：地层分区%d的内部分区%d是其自身，已删除", int(i), id));
            } else {
                inner.push_back(it->second);
            }
        }
        r.InnerPolygonId = std::move(inner);
    }
}

void CSoilPolygon::FillRegionPoints() {
    // A document's outlines may hold millions of ids: each is looked up in a flat table.
    const PointPositions positions(m_points);
    std::vector<const CPntStr*> byPosition;
    byPosition.reserve(m_points.size());
    for (const auto& [id, wp] : m_points) byPosition.push_back(&wp.point);
    for (CPolygonInfo& r : m_polygons) {
        r.points.clear();
        r.points.reserve(r.PointId.size());
        for (int id : r.PointId) {
            const int32_t at = positions.Find(id);
            if (at < 0) ThrowUnknownPoint();
            r.points.push_back(*byPosition[size_t(at)]);
        }
    }
}

void CSoilPolygon::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [this](CArchive& ar) {
        StoreMap(ar, m_points, [](CArchive& a, const CWorkPntStr& wp) {
            // `done` too: a point that takes part in no region is left out of the saved file,
            // so an undo that forgot it would save points the section did not have.
            a << int32_t(wp.point.id) << wp.point.x << wp.point.y << wp.done;
        });
        StoreVector(ar, m_polygons, [](CArchive& a, const CPolygonInfo& r) {
            a << int32_t(r.id) << int32_t(r.idSoil);
            StoreVector(a, r.PointId, [](CArchive& b, int id) { b << int32_t(id); });
            StoreVector(a, r.InnerPolygonId, [](CArchive& b, int id) { b << int32_t(id); });
        });
    });
}

void CSoilPolygon::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    // Read into fresh containers, so that a short or broken record changes nothing.
    CSoilPolygon loaded;
    LoadSnapshotRecord(file, position, [&loaded](CArchive& ar) {
        LoadMap(ar, loaded.m_points, [](CArchive& a, CWorkPntStr& wp) {
            wp.point.id = a.ReadInt32();
            wp.point.x = a.ReadDouble();
            wp.point.y = a.ReadDouble();
            wp.done = a.ReadBool();
        });
        LoadVector(ar, loaded.m_polygons, [](CArchive& a, CPolygonInfo& r) {
            r.id = a.ReadInt32();
            r.idSoil = a.ReadInt32();
            LoadVector(a, r.PointId, [](CArchive& b, int& id) { id = b.ReadInt32(); });
            LoadVector(a, r.InnerPolygonId, [](CArchive& b, int& id) { id = b.ReadInt32(); });
        });
    });
    loaded.FillRegionPoints();
    m_points = std::move(loaded.m_points);
    m_polygons = std::move(loaded.m_polygons);
}

// ---- drawing and hit test -------------------------------------------------------------------

void CSoilPolygon::Draw(Graphics& g, const CSoilData& soil, CConvert conv) {
    m_paths.clear();
    m_regions.clear();
    if (m_polygons.empty()) return;
    auto view = [&conv](const CPntStr& p) { return PointF{float(conv.ViewX(p.x)), float(conv.ViewY(p.y))}; };

    // Paths and areas. A region is drawn under its id, which is its position; a region whose id
    // is not, or that names a point that does not exist, is left out.
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        const CPolygonInfo& r = m_polygons[i];
        if (r.id != int(i)) continue;
        GraphicsPath path;
        bool complete = true;
        for (size_t k = 1; k < r.PointId.size() && complete; ++k) {
            const auto a = m_points.find(r.PointId[k - 1]);
            const auto b = m_points.find(r.PointId[k]);
            complete = a != m_points.end() && b != m_points.end();
            if (complete) path.AddLine(view(a->second.point), view(b->second.point));
        }
        if (!complete) continue;
        m_regions.emplace(r.id, GraphicsRegion(path));
        m_paths.emplace(r.id, std::move(path));
    }
    // Holes: the area of each direct inner region is cut out of its outer region.
    for (auto& [id, region] : m_regions) {
        for (int inner : m_polygons[size_t(id)].InnerPolygonId) {
            const auto hole = m_paths.find(inner);
            if (inner != id && hole != m_paths.end()) region.Exclude(hole->second);
        }
    }
    // Fill with the soil's colour, opaque; a region without a known soil stays empty.
    for (const auto& [id, region] : m_regions) {
        const auto s = soil.SoilList.find(m_polygons[size_t(id)].idSoil);
        if (s != soil.SoilList.end()) g.FillRegion(Brush(ArgbFromColorref(uint32_t(s->second.color))), region);
    }
    const Pen outline(kOutlineColor, kOutlineWidth);
    for (const auto& [id, path] : m_paths) g.DrawPath(outline, path);

    // What the last rebuild rejected, in the first paint after it only.
    if (!m_showRejects) return;
    const Pen reject(kRejectColor, kRejectWidth, DashStyle::Dash);
    for (const auto& [key, wp] : m_points) {
        if (!wp.done) continue;
        const PointF c = view(wp.point);
        g.DrawLine(reject, c.x - kRejectHalfSize, c.y - kRejectHalfSize, c.x + kRejectHalfSize, c.y + kRejectHalfSize);
        g.DrawLine(reject, c.x - kRejectHalfSize, c.y + kRejectHalfSize, c.x + kRejectHalfSize, c.y - kRejectHalfSize);
    }
    // The work edges belong to the last build; after an undo or a read their points may be gone.
    for (const auto& [id, e] : m_edges) {
        if (!e.excluded) continue;
        const auto a = m_points.find(e.start);
        const auto b = m_points.find(e.end);
        if (a != m_points.end() && b != m_points.end()) g.DrawLine(reject, view(a->second.point), view(b->second.point));
    }
    m_showRejects = false;
}

int CSoilPolygon::HitTest(float px, float py) const {
    for (const auto& [id, region] : m_regions)
        if (region.IsVisible(px, py)) return id;
    return -1;
}
