/*
 * Turns a result stream into host entities. ReadDrawing locks the drawing, checks the stream's
 * version against the drawing's data version, then lets ReadStream parse every section into a
 * local ResultDrawing before MakeDrawing adds anything. Each Add* helper fills a NewEntity, and
 * the private Add appends it to the current drawing, then sets its layer and its by-layer colour.
 * The layer and the text style are looked up on each use and created when missing, so repeated
 * draws reuse them.
 */
#include "cadplugin/CEntityMaker.h"

#include <cmath>
#include <cstdint>

#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace harvil {

namespace {

// Stream points are 2D, so host points get z = 0 and everything lies in the drawing plane.
HostPoint At(const CPntStr& p) { return {p.x, p.y, 0.0}; }

CPntStr ReadPoint(CArchive& ar) {
    CPntStr p;
    ar >> p.x >> p.y;
    return p;
}

}  // namespace

ResultDrawing CEntityMaker::ReadStream(CArchive& ar) {
    ResultDrawing d;
    // Records are read one by one, so a count beyond the data runs into its end, not out of memory.
    int32_t n = 0;
    ar >> n;
    for (int32_t k = 0; k < n; ++k) d.slipLine.push_back(ReadPoint(ar));
    ar >> n;
    for (int32_t k = 0; k < n; ++k) {
        ResultDrawing::Segment s;
        s.ground = ReadPoint(ar);
        s.slip = ReadPoint(ar);
        d.verticals.push_back(s);
    }
    ar >> n;
    for (int32_t k = 0; k < n; ++k) d.numbers.push_back(ReadPoint(ar));
    ar >> n;
    for (int32_t k = 0; k < n; ++k) {
        ResultDrawing::Circle c;
        c.centre = ReadPoint(ar);
        c.start = ReadPoint(ar);
        c.end = ReadPoint(ar);
        ar >> c.label;
        d.circles.push_back(std::move(c));
    }
    return d;
}

CEntityMaker::Result CEntityMaker::ReadDrawing(CArchive& ar) {
    // Taken before the document data is fetched, so the version compared below belongs to the
    // locked drawing.
    CDocumentLock lock(host_);
    CDocData* doc = records_.DocData();
    if (!lock.IsLocked() || !doc) return Result::NoDrawing;
    ResultDrawing drawing;
    try {
        int32_t version = 0;
        ar >> version;
        // Compared before ReadStream runs, so a stream of another version is never parsed.
        if (version != doc->dataVersion) {
            host_.ErrorBox(L"错误！请核对数据版本");
            return Result::WrongVersion;
        }
        drawing = ReadStream(ar);
    } catch (const CArchiveException&) {
        // Checked whole before anything is drawn: a cut stream leaves the drawing as it was.
        host_.ErrorBox(L"错误！图形数据不完整");
        return Result::Incomplete;
    }
    MakeDrawing(drawing);
    return Result::Drawn;
}

void CEntityMaker::MakeDrawing(const ResultDrawing& d) {
    // An empty slip line adds nothing. The whole vector is passed with its own size, so
    // AddPolyline's count check passes for any non-empty line.
    if (!d.slipLine.empty()) AddPolyline(int(d.slipLine.size()), d.slipLine, 0.0, kResultLayer);
    for (const ResultDrawing::Segment& s : d.verticals) AddLine(s.ground, s.slip, kResultLayer);
    for (size_t k = 0; k < d.numbers.size(); ++k) {
        // Slice numbers count from 1 by position: the third base middle gets the text 3.
        const std::wstring number = Format(L"%d", int(k + 1));
        AddText(d.numbers[k], number.c_str(), kResultTextHeight, kTextCenter, kResultLayer);
    }
    for (const ResultDrawing::Circle& c : d.circles) {
        AddArc(c.centre, c.start, c.end, kResultLayer);
        AddLine(c.centre, c.start, kResultLayer);
        AddLine(c.centre, c.end, kResultLayer);
        AddText(c.centre, c.label.c_str(), kResultTextHeight, kTextLeft, kResultLayer);
    }
    host_.FlushGraphics();
    host_.UpdateDisplay();
}

EntityId CEntityMaker::Add(const NewEntity& entity, const wchar_t* layer) {
    const EntityId id = host_.AppendEntity(entity);
    if (id == kNoEntity) return kNoEntity;
    EnsureLayer(kResultLayer);
    host_.SetEntityLayer(id, layer);
    host_.SetEntityColorIndex(id, kColorByLayer);
    return id;
}

EntityId CEntityMaker::AddPolyline(int count, std::vector<CPntStr> points, double width, const wchar_t* layer) {
    // Only the first count points are used: count 2 with 5 points gives a two-vertex polyline.
    if (count <= 0 || size_t(count) > points.size()) return kNoEntity;
    NewEntity e;
    e.cls = EntityClass::LwPolyline;
    for (int k = 0; k < count; ++k) e.points.push_back(At(points[size_t(k)]));
    e.width = width;
    return Add(e, layer);
}

EntityId CEntityMaker::AddLine(CPntStr from, CPntStr to, const wchar_t* layer) {
    NewEntity e;
    e.cls = EntityClass::Line;
    e.points = {At(from), At(to)};
    return Add(e, layer);
}

EntityId CEntityMaker::AddArc(CPntStr centre, CPntStr start, CPntStr end, const wchar_t* layer) {
    NewEntity e;
    e.cls = EntityClass::Arc;
    e.centre = At(centre);
    // The radius comes from start alone, and end only sets the end angle, so an end point off the
    // circle still gives an arc of the start's radius.
    e.radius = std::hypot(start.x - centre.x, start.y - centre.y);
    e.startAngle = host_.Angle(centre, start);
    e.endAngle = host_.Angle(centre, end);
    return Add(e, layer);
}

EntityId CEntityMaker::AddText(CPntStr position, const wchar_t* text, double height, int horizontalMode,
                               const wchar_t* layer) {
    NewEntity e;
    e.cls = EntityClass::Text;
    e.points = {At(position)};
    e.text = text;
    e.height = height;
    e.style = GetTextStyle(kResultTextStyle);
    e.rotation = 0.0;
    e.horizontalMode = horizontalMode;
    e.verticalMode = kTextBottom;
    e.alignment = At(position);
    return Add(e, layer);
}

bool CEntityMaker::EnsureLayer(const wchar_t* name) {
    HostLayer layer;
    // An existing layer keeps its colour and other settings; only a new one starts from defaults
    // with the result colour.
    if (!host_.GetLayer(name, layer)) {
        layer = HostLayer{};
        layer.name = name;
        layer.colorIndex = kResultLayerColor;
    }
    // These flags are cleared on existing layers too, so a hidden or locked layer becomes visible
    // and editable before entities go on it.
    layer.frozen = false;
    layer.off = false;
    layer.frozenInNewViewports = false;
    layer.locked = false;
    return host_.PutLayer(layer);
}

TextStyleId CEntityMaker::GetTextStyle(const wchar_t* name) {
    if (const TextStyleId id = host_.FindTextStyle(name); id != kNoTextStyle) return id;
    return host_.AddTextStyle({name, kResultTextFont, kResultTextWidthFactor});
}

}  // namespace harvil
