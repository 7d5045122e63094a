#include "exchange/CCadData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "exchange/DxfReader.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Library.h"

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

Payload TakePayload(Clipboard& clipboard, CadEntities& entities) {
    entities.clear();
    if (const std::optional<std::string> text = clipboard.Text8(); text && IsEntitiesText(*text)) {
        clipboard.Clear();
        return ReadEntitiesText(*text, entities) == EntitiesTextStatus::Ok ? Payload::Read : Payload::Refused;
    }
    for (const char* mime : {kDxfMime, kDxfMimeAlt}) {
        if (const auto bytes = clipboard.Data(mime)) {
            clipboard.Clear();
            const std::string_view dxf(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            return ReadDxf(dxf, entities) == DxfStatus::Ok ? Payload::Read : Payload::Unreadable;
        }
    }
    if (const auto list = clipboard.Data(kUriListMime)) {
        const std::string_view text(reinterpret_cast<const char*>(list->data()), list->size());
        if (const std::optional<std::filesystem::path> file = DxfFileFromUriList(text)) {
            clipboard.Clear();
            return ReadDxfFile(*file, entities) == DxfStatus::Ok ? Payload::Read : Payload::Unreadable;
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

CCadData::CCadData(ErrorBox errorBox, std::filesystem::path splineLibrary)
    : m_errorBox(std::move(errorBox)), m_splineLibrary(std::move(splineLibrary)) {}

bool CCadData::ReadCadClipboard(int type, std::vector<CPolyline>& polylines, MessageList& msgs) {
    return ReadCadClipboard(SystemClipboard(), type, polylines, msgs);
}

bool CCadData::ReadCadClipboard(Clipboard& clipboard, int type, std::vector<CPolyline>& polylines,
                                MessageList& msgs) {
    polylines.clear();
    CadEntities entities;
    switch (TakePayload(clipboard, entities)) {
    case Payload::None:
    case Payload::Unreadable:
        msgs.push_back(kNoCadData);
        return false;
    case Payload::Refused:
        msgs.push_back(kUnsupportedCad);
        return false;
    case Payload::Read:
        break;
    }
    if (entities.empty()) {
        msgs.push_back(kEmptyCadData);
        return false;
    }
    return PrepareEntities(type, entities, polylines, msgs);
}

bool CCadData::PrepareEntities(int type, const CadEntities& entities, std::vector<CPolyline>& polylines,
                               MessageList& msgs) {
    polylines.clear();
    std::vector<CPolyline> lines;
    std::vector<CadArc> circles;
    for (const CadEntity& e : entities) {
        if (const auto* p = std::get_if<CadPolyline>(&e)) {
            if (p->points.size() >= 2) lines.push_back(ToPolyline(p->points));
        } else if (const auto* s = std::get_if<CadSpline>(&e)) {
            CPolyline points = ConvertSpline(*s);
            if (points.size() >= 2) lines.push_back(std::move(points));
        } else if (const auto* a = std::get_if<CadArc>(&e)) {
            circles.push_back(*a);
        }
    }
    if (lines.empty() && circles.empty()) {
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
    case CAD_PASTE_ARC:
        lines = CircleRecord(circles);
        break;
    case CAD_PASTE_CENTRE:
        Join(lines);
        lines = BoundingBox(lines);
        break;
    case CAD_PASTE_CIRCLEOUT:
        KeepTwoPointLines(lines);
        if (lines.size() < 2) {
            msgs.push_back(kNeedTwoSegments);
            return false;
        }
        break;
    default:  // CAD_PASTE_DISTLOAD and any other value: the cleaned polylines as they are
        break;
    }
    if (lines.empty()) {
        msgs.push_back(kNothingLeft);
        return false;
    }
    polylines = std::move(lines);
    return true;
}

std::vector<CPntStr> CCadData::ConvertSpline(const CadSpline& spline) {
    if (!SplineHasData(spline)) return {};
    Library library = m_splineLibrary.empty() ? Library::LoadBeside(kBezalLibraryFile)
                                              : Library::LoadPath(m_splineLibrary);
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

void CCadData::CleanUp(std::vector<CPolyline>& polylines) {
    std::vector<CPolyline> kept;
    kept.reserve(polylines.size());
    for (CPolyline& p : polylines) {
        if (p.size() == 2 && Coincide(p[0], p[1])) continue;
        RemoveCloseRuns(p, Coincide);
        if (p.size() < 2) continue;
        if (p.front().x - p.back().x > kTolerance) std::reverse(p.begin(), p.end());
        kept.push_back(std::move(p));
    }
    polylines = std::move(kept);
}

void CCadData::Join(std::vector<CPolyline>& polylines) {
    std::vector<CPolyline> work = std::move(polylines);
    std::vector<bool> used(work.size(), false);
    polylines.clear();
    for (size_t i = 0; i < work.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        CPolyline chain = work[i];
        // One visit of the polylines behind can attach a piece that a piece visited earlier
        // would then meet: visit again until a visit attaches nothing.
        for (bool attached = true; attached;) {
            attached = false;
            for (size_t j = i + 1; j < work.size(); ++j) {
                if (used[j]) continue;
                const CPolyline& p = work[j];
                if (Coincide(chain.back(), p.front())) {
                    chain.insert(chain.end(), p.begin() + 1, p.end());
                } else if (Coincide(chain.front(), p.back())) {
                    chain.insert(chain.begin(), p.begin(), p.end() - 1);
                } else {
                    continue;
                }
                used[j] = true;
                attached = true;
            }
        }
        polylines.push_back(std::move(chain));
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

std::vector<CPolyline> CCadData::CircleRecord(const std::vector<CadArc>& circles) {
    const CadArc* greatest = nullptr;
    for (const CadArc& c : circles)
        if (!greatest || c.radius > greatest->radius) greatest = &c;
    if (!greatest || !(greatest->radius >= kMinCircleRadius)) return {};
    return {CPolyline{CPntStr(greatest->centre.x, greatest->centre.y), CPntStr(greatest->radius, 0.0)}};
}

std::vector<CPolyline> CCadData::BoundingBox(const std::vector<CPolyline>& polylines) {
    for (const CPolyline& p : polylines) {
        if (p.size() < 3) continue;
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
