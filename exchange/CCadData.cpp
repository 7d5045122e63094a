#include "exchange/CCadData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "exchange/DxfReader.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Library.h"
#include "platform/Text.h"
#include "platform/XmlText.h"

namespace {

bool Coincide(const CPntStr& a, const CPntStr& b) {
    return std::fabs(a.x - b.x) < CCadData::kTolerance && std::fabs(a.y - b.y) < CCadData::kTolerance;
}

CPolyline ToPolyline(const std::vector<CadPoint>& points) {
    CPolyline p;
    p.reserve(points.size());
    for (const CadPoint& q : points) p.emplace_back(q.x, q.y);
    return p;
}

std::vector<SplinePoint> ToSplinePoints(const std::vector<CadPoint>& points) {
    std::vector<SplinePoint> p;
    p.reserve(points.size());
    for (const CadPoint& q : points) p.push_back({q.x, q.y});
    return p;
}

double Length(const CPolyline& p) {
    double length = 0.0;
    for (size_t i = 1; i < p.size(); ++i) length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    return length;
}

// What the clipboard held.
enum class Payload {
    None,        // none of the three forms
    Unreadable,  // a DXF, as bytes or as a file, that cannot be read
    Refused,     // an entities text that cannot be read
    Read,        // entities read (possibly none)
};

// The reason a DXF was not read, in words for the output pane.
std::wstring DxfReason(DxfStatus status, const DxfDetails& d) {
    switch (status) {
    case DxfStatus::Binary: return L"二进制DXF，请另存为ASCII DXF";
    case DxfStatus::TooLarge: return L"大于64 MiB";
    case DxfStatus::BadVersion:
        return L"版本“" + WideFromUtf8(d.version) + L"”不支持（可读AC1009至AC1032）";
    case DxfStatus::Malformed:
        return Format(L"第%d行“", d.line) + WideFromUtf8(d.value) + L"”无法识别";
    case DxfStatus::CutShort: return L"数据不完整，未以EOF结束";
    case DxfStatus::NotAFile: return L"文件不存在或无法打开";
    case DxfStatus::TooManyPoints:
        return Format(L"图元过多：展开后超过%d个点的上限（图块的每个副本、每个图元和样条的取样点均计入）",
                      int(kDxfMaxPoints));
    case DxfStatus::Ok: break;
    }
    return {};
}

// The names of the drawing units of $INSUNITS, by code (DxfUnitMetres gives their lengths).
constexpr const wchar_t* kDxfUnitNames[] = {
    L"",  // 0: unitless
    L"英寸",   L"英尺",         L"英里",         L"毫米",     L"厘米",         L"米",   L"千米",
    L"微英寸", L"密耳",         L"码",           L"埃",       L"纳米",         L"微米", L"分米",
    L"十米",   L"百米",         L"吉米",         L"天文单位", L"光年",         L"秒差距",
    L"美国测量英尺", L"美国测量英寸", L"美国测量码", L"美国测量英里",
};

void Scale(CadPoint& p, double f) {
    p.x *= f;
    p.y *= f;
}

// Every length of the records times `f`: points, radii and tangents; angles and knots stay.
void ScaleEntities(CadEntities& entities, double f) {
    for (CadEntity& e : entities) {
        if (auto* p = std::get_if<CadPolyline>(&e)) {
            for (CadPoint& q : p->points) Scale(q, f);
        } else if (auto* s = std::get_if<CadSpline>(&e)) {
            for (CadPoint& q : s->fitPoints) Scale(q, f);
            for (CadPoint& q : s->ctrlPoints) Scale(q, f);
            if (s->startTangent) Scale(*s->startTangent, f);
            if (s->endTangent) Scale(*s->endTangent, f);
        } else if (auto* a = std::get_if<CadArc>(&e)) {
            Scale(a->centre, f);
            Scale(a->start, f);
            Scale(a->end, f);
            a->radius *= f;
        } else if (auto* t = std::get_if<CadText>(&e)) {
            Scale(t->at, f);
        }
    }
}

// A DXF read: its unit applied, with a line saying so; `unit` takes its code when it is a unit
// of the table.
Payload TakeDxf(DxfStatus status, const DxfDetails& d, bool file, CadEntities& entities, MessageList& msgs,
                int& unit) {
    if (status != DxfStatus::Ok) {
        msgs.push_back((file ? CCadData::kDxfFileUnreadable : CCadData::kDxfUnreadable) + DxfReason(status, d));
        return Payload::Unreadable;
    }
    if (!d.units) return Payload::Read;  // no unit declared: metres, as drawings of sections are made
    // The code read from the whole text: the text kept for the message may be cut short.
    const std::optional<int> code = d.unitCode;
    const std::optional<double> metres = code ? DxfUnitMetres(*code) : std::nullopt;
    if (!metres) {
        msgs.push_back(code == 0 ? std::wstring(CCadData::kUnitNone)
                                 : Format(CCadData::kUnitUnknown, WideFromUtf8(*d.units).c_str()));
        return Payload::Read;
    }
    unit = *code;
    if (*metres != 1.0) {
        ScaleEntities(entities, *metres);
        msgs.push_back(Format(CCadData::kUnitConverted, DxfUnitName(*code), Format(L"%.10g", *metres).c_str()));
    }
    return Payload::Read;
}

Payload TakePayload(Clipboard& clipboard, CadEntities& entities, CadOrigins& origins, MessageList& msgs, int& unit) {
    entities.clear();
    origins = {};
    unit = 0;
    if (const std::optional<std::string> text = clipboard.Text8(); text && IsEntitiesText(*text)) {
        clipboard.Clear();
        std::vector<EntitiesTextRefusal> refused;
        XmlTextRead xml;
        const EntitiesTextStatus status = ReadEntitiesText(*text, entities, &refused, &xml);
        if (status == EntitiesTextStatus::NotXml && xml.refusal != XmlTextRefusal::NotXml) {
            // Refused for what it holds, not for its form: the reason says what.
            msgs.push_back(CCadData::kEntitiesRefused +
                           XmlRefusalReason(xml, kEntitiesTextLimits));
            return Payload::Unreadable;
        }
        if (status != EntitiesTextStatus::Ok) return Payload::Refused;
        for (const EntitiesTextRefusal& r : refused)
            msgs.push_back(Format(CCadData::kBadNumber, r.index, WideFromUtf8(r.element).c_str(),
                                  WideFromUtf8(r.value).c_str()));
        return Payload::Read;
    }
    for (const char* mime : {kDxfMime, kDxfMimeAlt}) {
        if (const auto bytes = clipboard.Data(mime)) {
            clipboard.Clear();
            const std::string_view dxf(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            DxfDetails details;
            const DxfStatus status = ReadDxf(dxf, entities, &details);
            origins = std::move(details.origins);
            return TakeDxf(status, details, false, entities, msgs, unit);
        }
    }
    if (const auto list = clipboard.Data(kUriListMime)) {
        const std::string_view text(reinterpret_cast<const char*>(list->data()), list->size());
        if (const std::optional<std::filesystem::path> file = DxfFileFromUriList(text)) {
            clipboard.Clear();
            DxfDetails details;
            const DxfStatus status = ReadDxfFile(*file, entities, &details);
            origins = std::move(details.origins);
            return TakeDxf(status, details, true, entities, msgs, unit);
        }
    }
    return Payload::None;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ASCII only, whatever the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view t, std::string_view prefix) {
    if (t.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(t[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

const wchar_t* DxfUnitName(int code) {
    if (code < 1 || static_cast<size_t>(code) >= std::size(kDxfUnitNames)) return L"";
    return kDxfUnitNames[code];
}

CCadData::CCadData(ErrorBox errorBox, std::filesystem::path splineLibrary)
    : m_errorBox(std::move(errorBox)), m_splineLibrary(std::move(splineLibrary)) {}

bool CCadData::ReadCadClipboard(int type, std::vector<CPolyline>& polylines, MessageList& msgs, int* drawingUnit) {
    return ReadCadClipboard(SystemClipboard(), type, polylines, msgs, drawingUnit);
}

bool CCadData::ReadCadClipboard(Clipboard& clipboard, int type, std::vector<CPolyline>& polylines,
                                MessageList& msgs, int* drawingUnit) {
    polylines.clear();
    CadEntities entities;
    CadOrigins origins;
    int unit = 0;
    const Payload payload = TakePayload(clipboard, entities, origins, msgs, unit);
    if (drawingUnit) *drawingUnit = payload == Payload::Read ? unit : 0;
    switch (payload) {
    case Payload::None:
        msgs.push_back(kNoCadData);
        return false;
    case Payload::Unreadable:  // its line says why
        return false;
    case Payload::Refused:
        msgs.push_back(kUnsupportedCad);
        return false;
    case Payload::Read:
        break;
    }
    if (entities.empty()) {
        // Elements refused for their numbers have said so; nothing is left of the copy.
        ListLeftOut(entities, origins, {}, msgs);
        msgs.push_back(kEmptyCadData);
        return false;
    }
    return PrepareEntities(type, entities, origins, polylines, msgs);
}

namespace {

// The kind and the layer of each record as the listings name them, known by index: a reader's
// own names (a DXF's kinds and layers), else the element of an entities text, which has no
// layers. Texts are made only for the lines listed.
class RecordNames {
public:
    static constexpr std::uint32_t kNoLayer = UINT32_MAX;

    RecordNames(const CadEntities& entities, const CadOrigins& origins) : entities_(entities), origins_(origins) {}

    // A kind: an index into the reader's kinds, or beyond them an element of the text.
    std::uint32_t Kind(size_t k) const {
        if (k < origins_.sources.size()) return origins_.sources[k].kind;
        const CadEntity& e = entities_[k];
        size_t element = 5;  // text
        if (const auto* p = std::get_if<CadPolyline>(&e)) element = p->line ? 0 : 1;
        else if (std::holds_alternative<CadSpline>(e)) element = 2;
        else if (const auto* a = std::get_if<CadArc>(&e)) element = a->circle ? 3 : 4;
        return static_cast<std::uint32_t>(origins_.kinds.size() + element);
    }
    std::uint32_t Layer(size_t k) const { return k < origins_.sources.size() ? origins_.sources[k].layer : kNoLayer; }

    std::wstring KindText(std::uint32_t kind) const {
        static constexpr const wchar_t* kElements[] = {L"line", L"polyline", L"spline", L"circle", L"arc", L"text"};
        if (kind < origins_.kinds.size()) return WideFromUtf8(origins_.kinds[kind]);
        return kElements[kind - origins_.kinds.size()];
    }
    // " 图层"NAME"", nothing for no layer.
    std::wstring LayerText(std::uint32_t layer) const {
        if (layer == kNoLayer || layer >= origins_.layers.size()) return {};
        return L" 图层\"" + WideFromUtf8(origins_.layers[layer]) + L"\"";
    }

private:
    const CadEntities& entities_;
    const CadOrigins& origins_;
};

// At most this many lines of each listing: a copy of thousands of pieces must not bury the pane.
constexpr size_t kMaxListed = 20;

// ">>取用：" and what one polyline of the result was made of. Time linear in its records.
std::wstring TakenLine(const CPolyline& p, const std::vector<size_t>& records, const RecordNames& names) {
    std::vector<std::pair<std::uint32_t, int>> kinds;  // a handful at most: the kinds that make records
    std::vector<std::uint32_t> layers;                 // the first four: three are named, "等" for more
    for (size_t k : records) {
        const std::uint32_t kind = names.Kind(k);
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& e) { return e.first == kind; });
        if (it == kinds.end()) kinds.push_back({kind, 1});
        else ++it->second;
        const std::uint32_t layer = names.Layer(k);
        if (layer != RecordNames::kNoLayer && layers.size() < 4 &&
            std::find(layers.begin(), layers.end(), layer) == layers.end())
            layers.push_back(layer);
    }
    std::wstring line = CCadData::kTakenPrefix;
    for (size_t i = 0; i < kinds.size(); ++i) {
        line += (i ? L"、" : L"") + names.KindText(kinds[i].first);
        if (kinds[i].second > 1) line += Format(L"×%d", kinds[i].second);
    }
    for (size_t i = 0; i < layers.size() && i < 3; ++i) {
        const std::wstring layer = names.LayerText(layers[i]);  // " 图层\"NAME\""
        line += i ? L"、" + layer.substr(3) : layer;            // the later ones from their quote
    }
    if (layers.size() > 3) line += L"等";
    double low = p.front().x, high = p.front().x;
    for (const CPntStr& q : p) {
        low = std::min(low, q.x);
        high = std::max(high, q.x);
    }
    return line + Format(L" %d个点 x %.3f…%.3f", int(p.size()), low, high);
}

}  // namespace

void CCadData::ListLeftOut(const CadEntities& entities, const CadOrigins& origins, const std::vector<bool>& taken,
                           MessageList& msgs) {
    // (kind, layer) and count, in the order first met: the records first, then what the reader
    // made no record of. Found by a hash of the pair: time linear in the records.
    const RecordNames names(entities, origins);
    auto key = [](std::uint32_t kind, std::uint32_t layer) { return (std::uint64_t(kind) << 32) | layer; };
    std::vector<std::pair<std::uint64_t, std::int64_t>> groups;
    std::unordered_map<std::uint64_t, size_t> index;
    auto add = [&](std::uint64_t k, std::int64_t n) {
        const auto [it, added] = index.try_emplace(k, groups.size());
        if (added) groups.push_back({k, 0});
        groups[it->second].second += n;
    };
    for (size_t k = 0; k < entities.size(); ++k)
        if (k >= taken.size() || !taken[k]) add(key(names.Kind(k), names.Layer(k)), 1);
    for (const CadSkipped& s : origins.skipped) add(key(s.kind, s.layer), s.count);
    std::int64_t rest = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto [k, n] = groups[i];
        if (i >= kMaxListed) {
            rest += n;
            continue;
        }
        const std::wstring layer = names.LayerText(std::uint32_t(k));
        msgs.push_back(kLeftOutPrefix + (layer.empty() ? L"" : layer.substr(1) + L" ") +
                       names.KindText(std::uint32_t(k >> 32)) + Format(L" %lld个", static_cast<long long>(n)));
    }
    if (rest > 0) msgs.push_back(kLeftOutPrefix + Format(L"另有%lld个", static_cast<long long>(rest)));
}

bool CCadData::PrepareEntities(int type, const CadEntities& entities, const CadOrigins& origins,
                               std::vector<CPolyline>& polylines, MessageList& msgs) {
    polylines.clear();
    // The splines' samples, counted before any is taken: a copy of many long splines would keep
    // the paste for minutes. (A DXF's reader has counted them already, with the rest of its work.)
    std::uint64_t samples = 0;
    for (const CadEntity& e : entities)
        if (const auto* s = std::get_if<CadSpline>(&e)) samples += SplineSampleBound(*s);
    if (samples > kDxfMaxPoints) {
        msgs.push_back(Format(kTooManySamples, int(kDxfMaxPoints)));
        return false;
    }

    // Loading and unloading the library costs milliseconds, and a copy may hold a quarter of a
    // million splines: one handle held while they are converted makes each spline's own load
    // count a reference only. Each spline still loads it, and says so when it cannot.
    Library held;
    if (std::any_of(entities.begin(), entities.end(), [](const CadEntity& e) {
            const auto* s = std::get_if<CadSpline>(&e);
            return s && SplineHasData(*s);
        }))
        held = LoadSplineLibrary();

    std::vector<CPolyline> lines;
    lines.reserve(size_t(std::count_if(entities.begin(), entities.end(), [](const CadEntity& e) {
        return !std::holds_alternative<CadArc>(e) && !std::holds_alternative<CadText>(e);
    })));
    std::vector<const CadArc*> circles;
    std::vector<size_t> circleRecords;
    size_t tooLarge = 0;  // splines the library does not take for their size
    // Each point carries the index of its record in its id while the steps run: the steps move
    // points whole, so the result tells which records it was made of.
    auto tag = [](CPolyline& p, size_t k) {
        for (CPntStr& q : p) q.id = int(k);
    };
    for (size_t k = 0; k < entities.size(); ++k) {
        const CadEntity& e = entities[k];
        if (const auto* p = std::get_if<CadPolyline>(&e)) {
            if (p->points.size() >= 2) lines.push_back(ToPolyline(p->points));
            else continue;
        } else if (const auto* s = std::get_if<CadSpline>(&e)) {
            CPolyline points = ConvertSpline(*s);
            if (points.size() >= 2) {
                lines.push_back(std::move(points));
            } else {
                if (points.empty() && SplineBeyondLibraryLimits(*s)) ++tooLarge;
                continue;
            }
        } else if (const auto* a = std::get_if<CadArc>(&e)) {
            circles.push_back(a);
            circleRecords.push_back(k);
            continue;
        } else {
            continue;
        }
        tag(lines.back(), k);
    }
    held.Free();
    if (tooLarge > 0)
        msgs.push_back(Format(kSplineTooLarge, int(tooLarge), int(kBezalMaxFitPoints), int(kBezalMaxControlPoints)));
    std::vector<bool> taken(entities.size(), false);
    CPolyline boxSource;
    if (lines.empty() && circles.empty()) {
        ListLeftOut(entities, origins, taken, msgs);
        msgs.push_back(kUnsupportedCad);
        return false;
    }

    CleanUp(lines);
    switch (type) {
    case CAD_PASTE_GROUND:
    case CAD_PASTE_WATER:
    case CAD_PASTE_PLINE:
        Join(lines);
        KeepLongest(lines);
        break;
    case CAD_PASTE_SOIL:
        Join(lines);
        break;
    case CAD_PASTE_PNTLOAD:
    case CAD_PASTE_ANCHOR:
        KeepTwoPointLines(lines);
        break;
    case CAD_PASTE_ARC: {
        size_t chosen = 0;
        lines = CircleRecord(circles, &chosen);
        if (!lines.empty()) tag(lines[0], circleRecords[chosen]);
        break;
    }
    case CAD_PASTE_CENTRE: {
        Join(lines);
        size_t source = 0;
        std::vector<CPolyline> box = BoundingBox(lines, &source);
        if (!box.empty()) boxSource = lines[source];  // the listing names the chain the box was taken from
        lines = std::move(box);
        break;
    }
    case CAD_PASTE_CIRCLEOUT:
        KeepTwoPointLines(lines);
        if (lines.size() < 2) {
            ListLeftOut(entities, origins, taken, msgs);
            msgs.push_back(kNeedTwoSegments);
            return false;
        }
        break;
    default:  // CAD_PASTE_DISTLOAD and any other value: the cleaned polylines as they are
        break;
    }
    if (lines.empty()) {
        ListLeftOut(entities, origins, taken, msgs);
        msgs.push_back(kNothingLeft);
        return false;
    }
    // What no section can use is refused before the model spends minutes on it.
    for (const CPolyline& p : lines)
        if (p.size() > kMaxPolylinePoints) {
            msgs.push_back(Format(kTooManyPoints, int(std::min<size_t>(p.size(), INT32_MAX)), int(kMaxPolylinePoints)));
            return false;
        }

    // What was taken, line by line, and what was left out.
    const RecordNames names(entities, origins);
    size_t listed = 0;
    for (CPolyline& p : lines) {
        std::vector<size_t> records;
        for (CPntStr& q : boxSource.empty() ? p : boxSource) {
            if (q.id >= 0 && !taken[size_t(q.id)]) {
                taken[size_t(q.id)] = true;
                records.push_back(size_t(q.id));
            }
            q.id = -1;
        }
        if (type == CAD_PASTE_ARC && !records.empty()) {
            const CadArc& a = std::get<CadArc>(entities[records[0]]);
            msgs.push_back(CCadData::kTakenPrefix + names.KindText(names.Kind(records[0])) +
                           names.LayerText(names.Layer(records[0])) +
                           Format(L" 圆心 %.3f,%.3f 半径%.3f", a.centre.x, a.centre.y, a.radius));
        } else if (listed < kMaxListed && !records.empty()) {
            msgs.push_back(TakenLine(boxSource.empty() ? p : boxSource, records, names));
        }
        for (CPntStr& q : p) q.id = -1;
        ++listed;
    }
    if (listed > kMaxListed) msgs.push_back(kTakenPrefix + Format(L"另有%d条线", int(listed - kMaxListed)));
    const auto chords = std::count_if(origins.chords.begin(), origins.chords.end(),
                                      [&taken](size_t k) { return k < taken.size() && taken[k]; });
    if (chords > 0) msgs.push_back(Format(kArcsAsChords, int(chords)));
    ListLeftOut(entities, origins, taken, msgs);
    polylines = std::move(lines);
    return true;
}

std::vector<CPntStr> CCadData::ConvertSpline(const CadSpline& spline) {
    if (!SplineHasData(spline)) return {};
    Library library = LoadSplineLibrary();
    if (!library) {
        if (m_errorBox) m_errorBox(kSplineLibraryMissing);
        return {};
    }
    const SplineFactories factories{library.Function<CreateSpline1Fn>(kCreateSpline1Name),
                                    library.Function<CreateSpline2Fn>(kCreateSpline2Name)};
    std::vector<CPntStr> points = SampleSpline(spline, factories);
    library.Free();  // SampleSpline has deleted its objects
    return points;
}

Library CCadData::LoadSplineLibrary() const {
    return m_splineLibrary.empty() ? Library::LoadBeside(kBezalLibraryFile) : Library::LoadPath(m_splineLibrary);
}

void CCadData::CleanUp(std::vector<CPolyline>& polylines) {
    // In place: the polylines kept move forward over those that go.
    size_t kept = 0;
    for (CPolyline& p : polylines) {
        if (p.size() == 2 && Coincide(p[0], p[1])) continue;
        RemoveCloseRuns(p, Coincide);
        if (p.size() < 2) continue;
        if (p.front().x - p.back().x > kTolerance) std::reverse(p.begin(), p.end());
        if (&polylines[kept] != &p) polylines[kept] = std::move(p);
        ++kept;
    }
    polylines.erase(polylines.begin() + std::ptrdiff_t(kept), polylines.end());
}

namespace {

// The end points of the polylines not yet chained, found by place: a grid of square cells twice
// the coincidence tolerance wide, so that the points coinciding with one lie in the (at most
// 2 x 2) cells the square of the tolerance around it overlaps. The join asks for the first
// polyline at or after a place in the list: each cell holds its polylines' indices in order, in
// one array for all cells, and an index taken out is stepped over by a link to the next one
// still in (followed with path halving, so that no index is stepped over many times). Built once
// from all the points; a few words a point and no allocation of its own.
class EndIndex {
public:
    // The points `point(0)` … `point(n - 1)`. Places and indices are kept in 32 bits: a paste
    // holds far fewer lines (its reader's bound is 8 million points).
    template <class PointOf>
    EndIndex(size_t n, PointOf point) : indices_(n), next_(n + 1), place_(n) {
        std::vector<std::pair<Cell, std::uint32_t>> sorted(n);
        for (size_t j = 0; j < n; ++j) sorted[j] = {CellOf(point(j)), std::uint32_t(j)};
        std::sort(sorted.begin(), sorted.end());
        size_t cells = 0;
        for (size_t k = 0; k < n; ++k) cells += k == 0 || sorted[k].first != sorted[k - 1].first;
        cells_.reserve(cells + 1);
        for (size_t k = 0; k < n; ++k) {
            indices_[k] = sorted[k].second;
            place_[sorted[k].second] = std::uint32_t(k);
            next_[k] = std::uint32_t(k);
            if (k == 0 || sorted[k].first != sorted[k - 1].first) cells_.push_back({sorted[k].first, std::uint32_t(k)});
        }
        next_[n] = std::uint32_t(n);
        cells_.push_back({Cell{}, std::uint32_t(n)});  // where the last cell ends
        size_t capacity = 16;
        while (capacity < 2 * cells_.size()) capacity *= 2;  // at most half full: short probes
        table_.assign(capacity, Slot{});
        for (std::uint32_t c = 0; c + 1 < cells_.size(); ++c) {
            const std::uint64_t h = Hash(cells_[c].cell);
            size_t at = size_t(h) & (capacity - 1);
            while (table_[at].cell != 0) at = (at + 1) & (capacity - 1);
            table_[at] = {std::uint32_t(h >> 32), c + 1};
        }
    }
    void Remove(size_t index) {
        const std::uint32_t k = place_[index];
        next_[k] = k + 1;
    }
    // The smallest index at or after `from` whose point, `point(index)`, coincides with `p`;
    // SIZE_MAX when none does.
    template <class PointOf>
    size_t First(const CPntStr& p, size_t from, PointOf point) {
        size_t best = SIZE_MAX;
        // A coinciding point lies less than the tolerance away in x and in y: within these cells.
        const std::int64_t x0 = Coordinate(p.x - CCadData::kTolerance), x1 = Coordinate(p.x + CCadData::kTolerance);
        const std::int64_t y0 = Coordinate(p.y - CCadData::kTolerance), y1 = Coordinate(p.y + CCadData::kTolerance);
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const std::uint32_t c = Find({cx, cy});
                if (c == kNone) continue;
                const std::uint32_t end = cells_[c + 1].begin;
                const auto places = indices_.begin();
                size_t k = size_t(std::lower_bound(places + cells_[c].begin, places + end, from) - places);
                for (; (k = In(k)) < end && indices_[k] < best; ++k)
                    if (Coincide(point(indices_[k]), p)) {
                        best = indices_[k];
                        break;
                    }
            }
        return best;
    }

private:
    using Cell = std::pair<std::int64_t, std::int64_t>;
    struct CellPlaces {
        Cell cell;
        std::uint32_t begin;  // its first place in indices_; the next cell's is where it ends
    };
    struct Slot {
        std::uint32_t check = 0;  // the upper half of the cell's hash, tried before the cell
        std::uint32_t cell = 0;   // 1 + the cell's index in cells_; 0: an empty slot
    };
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr double kCell = 2.0 * CCadData::kTolerance;
    static std::int64_t Coordinate(double v) {
        // Far beyond any section (and beyond what an int64 holds): one cell at each side, where
        // the coincidence test still decides.
        constexpr double kFar = 1e15;
        const double c = std::floor(v / kCell);
        if (!(c > -kFar)) return std::int64_t(-kFar) - 2;
        if (!(c < kFar)) return std::int64_t(kFar) + 2;
        return std::int64_t(c);
    }
    static Cell CellOf(const CPntStr& p) { return {Coordinate(p.x), Coordinate(p.y)}; }
    static std::uint64_t Hash(const Cell& cell) {
        std::uint64_t h = std::uint64_t(cell.first) * 0x9E3779B97F4A7C15u ^ std::uint64_t(cell.second);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9u;
        return h ^ (h >> 29);
    }
    // The index of `cell` in cells_, kNone when no point lies in it.
    std::uint32_t Find(const Cell& cell) const {
        const std::uint64_t h = Hash(cell);
        const size_t mask = table_.size() - 1;
        for (size_t at = size_t(h) & mask; table_[at].cell != 0; at = (at + 1) & mask)
            if (table_[at].check == std::uint32_t(h >> 32) && cells_[table_[at].cell - 1].cell == cell)
                return table_[at].cell - 1;
        return kNone;
    }
    // The first place at or after `k` whose index is still in (n when none is).
    std::uint32_t In(size_t k) {
        while (next_[k] != k) {
            next_[k] = next_[next_[k]];
            k = next_[k];
        }
        return std::uint32_t(k);
    }

    std::vector<std::uint32_t> indices_;  // by cell, each cell's in increasing order
    std::vector<std::uint32_t> next_;     // per place: itself while its index is in, else a later place
    std::vector<std::uint32_t> place_;    // per index: its place in indices_
    std::vector<CellPlaces> cells_;       // the cells that hold points, and an end
    std::vector<Slot> table_;             // cells_ by hash: open addressing, a power of two long
};

}  // namespace

void CCadData::Join(std::vector<CPolyline>& polylines) {
    std::vector<CPolyline> work = std::move(polylines);
    polylines.clear();
    const size_t n = work.size();
    // Fronts and backs of the polylines still unchained.
    const auto frontOf = [&work](size_t j) -> const CPntStr& { return work[j].front(); };
    const auto backOf = [&work](size_t j) -> const CPntStr& { return work[j].back(); };
    EndIndex fronts(n, frontOf), backs(n, backOf);
    std::vector<bool> used(n, false);
    const auto take = [&](size_t j) {
        used[j] = true;
        fronts.Remove(j);
        backs.Remove(j);
    };

    // The chain as its pieces: those put in front, the last put first, then i and the pieces
    // appended in order. Each piece appended drops its first point, each one put in front its
    // last, so the point already in the chain stays at every junction. Kept between the chains:
    // a copy of a hundred thousand pieces that join to nothing allocates nothing per piece.
    std::vector<size_t> inFront, appended;
    for (size_t i = 0; i < n; ++i) {
        if (used[i]) continue;
        take(i);
        inFront.clear();
        appended.clear();
        CPntStr first = work[i].front(), last = work[i].back();
        // Visits the pieces behind i in order, as often as a visit attaches one: the first piece
        // at or after the visit's place that meets either end of the chain is the next attached,
        // its front meeting the chain's end before its back meeting the chain's start.
        size_t from = i + 1;
        bool attachedThisVisit = false;
        for (;;) {
            const size_t atEnd = fronts.First(last, from, frontOf);
            const size_t atStart = backs.First(first, from, backOf);
            const size_t j = std::min(atEnd, atStart);
            if (j == SIZE_MAX) {
                if (!attachedThisVisit) break;
                from = i + 1;
                attachedThisVisit = false;
                continue;
            }
            take(j);
            if (j == atEnd) {
                appended.push_back(j);
                last = work[j].back();
            } else {
                inFront.push_back(j);
                first = work[j].front();
            }
            from = j + 1;
            attachedThisVisit = true;
        }

        if (inFront.empty() && appended.empty()) {  // nothing joined: the piece as it stands, not a copy
            polylines.push_back(std::move(work[i]));
            continue;
        }
        size_t points = work[i].size();
        for (size_t k : inFront) points += work[k].size() - 1;
        for (size_t k : appended) points += work[k].size() - 1;
        CPolyline joined;
        joined.reserve(points);
        for (auto k = inFront.rbegin(); k != inFront.rend(); ++k) joined.insert(joined.end(), work[*k].begin(), work[*k].end() - 1);
        joined.insert(joined.end(), work[i].begin(), work[i].end());
        for (size_t k : appended) joined.insert(joined.end(), work[k].begin() + 1, work[k].end());
        polylines.push_back(std::move(joined));
    }
}

void CCadData::KeepLongest(std::vector<CPolyline>& polylines) {
    if (polylines.size() < 2) return;
    size_t longest = 0;
    double best = Length(polylines[0]);
    for (size_t i = 1; i < polylines.size(); ++i)
        if (const double length = Length(polylines[i]); length > best) {
            best = length;
            longest = i;
        }
    CPolyline kept = std::move(polylines[longest]);
    polylines.assign(1, std::move(kept));
}

void CCadData::KeepTwoPointLines(std::vector<CPolyline>& polylines) {
    std::erase_if(polylines, [](const CPolyline& p) { return p.size() != 2; });
}

std::vector<CPolyline> CCadData::CircleRecord(const std::vector<const CadArc*>& circles, size_t* chosen) {
    size_t greatest = circles.size();
    for (size_t i = 0; i < circles.size(); ++i)
        if (greatest == circles.size() || circles[i]->radius > circles[greatest]->radius) greatest = i;
    if (greatest == circles.size() || !(circles[greatest]->radius >= kMinCircleRadius)) return {};
    if (chosen) *chosen = greatest;
    const CadArc& c = *circles[greatest];
    return {CPolyline{CPntStr(c.centre.x, c.centre.y), CPntStr(c.radius, 0.0)}};
}

std::vector<CPolyline> CCadData::BoundingBox(const std::vector<CPolyline>& polylines, size_t* chosen) {
    for (size_t i = 0; i < polylines.size(); ++i) {
        const CPolyline& p = polylines[i];
        if (p.size() < 3) continue;
        if (chosen) *chosen = i;
        CPntStr low(p[0].x, p[0].y);
        CPntStr high = low;
        for (const CPntStr& q : p) {
            low.x = std::min(low.x, q.x);
            low.y = std::min(low.y, q.y);
            high.x = std::max(high.x, q.x);
            high.y = std::max(high.y, q.y);
        }
        return {CPolyline{low, high}};
    }
    return {};
}

bool SplineHasData(const CadSpline& spline) {
    return spline.fitPoints.size() >= 3 || (spline.ctrlPoints.size() >= 3 && spline.knots.size() >= 3);
}

namespace {

// The fit points the library keeps of `points`: a run closer than its merge distance to the last
// kept counts as one.
size_t MergedCount(const std::vector<CadPoint>& points) {
    size_t count = 0;
    const CadPoint* last = nullptr;
    for (const CadPoint& p : points)
        if (!last || std::hypot(p.x - last->x, p.y - last->y) >= kBezalMergeDistance) {
            ++count;
            last = &p;
        }
    return count;
}

// True when every point is one the model takes (IsValidCoordinate).
bool AllValidCoordinates(const std::vector<CadPoint>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const CadPoint& p) { return IsValidCoordinate(p.x) && IsValidCoordinate(p.y); });
}

// The points as they stand, for the paste's coordinate check to refuse.
std::vector<CPntStr> Unsampled(const std::vector<CadPoint>& points) {
    std::vector<CPntStr> out;
    out.reserve(points.size());
    for (const CadPoint& p : points) out.emplace_back(p.x, p.y);
    return out;
}

}  // namespace

bool SplineBeyondLibraryLimits(const CadSpline& spline) {
    // The data SampleSpline hands over: 3 fit points or more always (first without a tangent,
    // with one after the control points), the control points unless fit points come first.
    const bool fit = spline.fitPoints.size() >= 3;
    const bool ctrl = spline.ctrlPoints.size() >= 3 && spline.knots.size() >= 3;
    const bool tangent = spline.startTangent || spline.endTangent;
    return (fit && MergedCount(spline.fitPoints) > kBezalMaxFitPoints) ||
           (ctrl && (tangent || !fit) && spline.ctrlPoints.size() > kBezalMaxControlPoints);
}

std::vector<CPntStr> SampleSpline(const CadSpline& spline, const SplineFactories& factories) {
    const bool fromFit = spline.fitPoints.size() >= 3 && factories.fromFitPoints;
    const bool fromCtrl = spline.ctrlPoints.size() >= 3 && spline.knots.size() >= 3 && factories.fromCtrlPoints;
    const bool tangent = spline.startTangent || spline.endTangent;
    const bool fitFirst = spline.fitPoints.size() >= 3 && !tangent;

    // The curve lies within the hull of its control points and passes through its fit points:
    // data with a coordinate the model refuses makes a curve the paste refuses. It is refused
    // before the library fits and samples it, which may take the better part of a second.
    std::unique_ptr<IBezal> curve;
    if (fitFirst) {
        if (fromFit && !AllValidCoordinates(spline.fitPoints)) return Unsampled(spline.fitPoints);
        if (fromFit) curve = factories.fromFitPoints(ToSplinePoints(spline.fitPoints));
    } else {
        if (fromCtrl && !AllValidCoordinates(spline.ctrlPoints)) return Unsampled(spline.ctrlPoints);
        if (fromCtrl) curve = factories.fromCtrlPoints(ToSplinePoints(spline.ctrlPoints), spline.knots);
        if (!curve && tangent && fromFit && !AllValidCoordinates(spline.fitPoints)) return Unsampled(spline.fitPoints);
        if (!curve && tangent && fromFit) curve = factories.fromFitPoints(ToSplinePoints(spline.fitPoints));
    }
    if (!curve) return {};
    const std::vector<SplinePoint> samples = curve->getPolyline(CCadData::kSplineTolerance);
    std::vector<CPntStr> points;
    points.reserve(samples.size());
    for (const SplinePoint& q : samples) points.emplace_back(q.x, q.y);
    return points;
}

std::optional<std::filesystem::path> DxfFileFromUriList(std::string_view uriList) {
    std::optional<std::string_view> uri;
    while (!uriList.empty()) {
        const size_t lf = uriList.find('\n');
        std::string_view line = uriList.substr(0, lf);
        uriList.remove_prefix(lf == std::string_view::npos ? uriList.size() : lf + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        if (uri) return std::nullopt;  // more than one
        uri = line;
    }
    if (!uri || !StartsWithNoCase(*uri, "file:")) return std::nullopt;
    std::string_view rest = uri->substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return std::nullopt;  // another machine's file
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;

    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        const int high = i + 1 < rest.size() ? HexDigit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    const std::filesystem::path file(path);
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
    if (extension != ".dxf") return std::nullopt;
    return file;
}
