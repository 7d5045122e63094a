#include "model/CGroundData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/CBaseFunc.h"
#include "model/DrawLabel.h"
#include "model/StoredDefaults.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace {

// A surface outside these widths was most likely drawn at another scale than 1:1000.
constexpr double kMaxPlausibleWidth = 1000.0;
constexpr double kMinPlausibleWidth = 1.0;
// Depth of the outline's bottom below the lowest surface point.
constexpr double kOutlineDepth = 5.0;

constexpr uint32_t kSurfaceColor = 0xFF000000;
constexpr float kSurfaceWidth = 3.0f;
constexpr uint32_t kMarkColor = 0xFFFF0000;

constexpr uint32_t kFrameColor = 0xFF0096F5;
constexpr float kFrameWidth = 2.0f;
// A side's scale runs up to its length plus this, so that a tick at the far end is not lost to
// rounding.
constexpr double kFrameReach = 0.001;
// A scale holds at most this many ticks. A view fitted to the section gives a few dozen; more
// only come from a scale that does not fit the section (a record that changed the section but
// not the view), where the step is doubled until the count fits instead of drawing millions.
constexpr double kMaxFrameTicks = 1000.0;

constexpr StringFormat kBelowTick{StringAlignment::Center, StringAlignment::Near};
constexpr StringFormat kLeftOfTick{StringAlignment::Far, StringAlignment::Center};
constexpr StringFormat kRightOfTick{StringAlignment::Near, StringAlignment::Center};

// One tick of the axis frame: a line from the pixel of `at` by (dx, dy) pixels, and its label
// at the line's end.
struct FrameTicks {
    Graphics& g;
    const CConvert& conv;
    Pen pen;
    Brush brush;
    Font font;

    void Tick(double x, double y, float dx, float dy, const std::wstring& label, const StringFormat& format) const {
        const PointF a = conv.ViewPoint(x, y);
        const PointF b{a.x + dx, a.y + dy};
        g.DrawLine(pen, a, b);
        g.DrawString(label, font, brush, b, format);
    }
};

// Whether `outline` is the ring BuildOutline makes of `surface` run the other way round, as
// earlier versions stored it: the surface from its first point to its last, the bottom corners
// below the last and the first, then the first point again. Points compare with CPntStr's
// tolerance; ids are not compared.
bool IsEarlierOutlineOrder(const std::vector<CPntStr>& surface, const std::vector<CPntStr>& outline) {
    const size_t n = surface.size();
    if (n == 0 || outline.size() != n + 3) return false;
    if (!std::equal(surface.begin(), surface.end(), outline.begin())) return false;
    const double bottom = outline[n].y;
    return outline[n] == CPntStr(surface.back().x, bottom) && outline[n + 1] == CPntStr(surface.front().x, bottom) &&
           outline[n + 2] == surface.front();
}

}  // namespace

CGroundData::CGroundData() {
    SettingsKey key;
    StoredDefaults::OpenKey(key);
    std::uint32_t v = 1;  // a closed key reads nothing, so the frame then stays on
    CBaseFunc().ReadRegDword(key, StoredDefaults::DrawFrame.name, &v);
    drawFrame = v != 0;
}

bool CGroundData::ImportArchive(CArchive& ar, MessageList& msgs) {
    int32_t n = 0;
    if (!ReadImportCount(ar, 2, n)) return false;
    // Read the whole section before changing anything, so that a stream ending inside it
    // leaves the old surface intact. No reserve(n): a corrupt count would allocate at will.
    std::vector<CPntStr> pts;
    for (int32_t i = 0; i < n; ++i) {
        CPntStr p;
        ar >> p.x >> p.y;
        p.id = i;
        pts.push_back(p);
    }
    if (!CheckImportCoordinates(pts, msgs) || !CheckImportLinePoints(pts.size(), L"坡面线段", msgs)) return false;
    Points.clear();
    OriginPoints = std::move(pts);
    drawingUnit = 0;
    CheckImported(L">>注意：导入的坡面线段存在“Z”型坡，已被修正", msgs);
    return true;
}

bool CGroundData::ImportPolyline(const std::vector<CPntStr>& line, MessageList& msgs, int unit) {
    if (line.empty()) return false;
    Points.clear();
    OriginPoints = line;
    drawingUnit = unit;
    CheckImported(L">>注意：导入的坡面线存在不合理的“Z”型线，已被修正", msgs);
    return true;
}

void CGroundData::CheckImported(const wchar_t* backwardStepMessage, MessageList& msgs) {
    std::vector<CPntStr>& p = OriginPoints;
    msgs.push_back(Format(L">>坡面线段导入%d个点", int(p.size())));

    // The width as imported, before any correction.
    const double d = p.back().x - p.front().x;
    if (d > kMaxPlausibleWidth) {
        msgs.push_back(L">>注意：导入的坡面长度大于1000m");
        msgs.push_back(L">>请检查图件比例尺是否为1：1000");
    } else if (d < kMinPlausibleWidth) {
        msgs.push_back(L">>注意：导入的坡面长度小于1m");
        msgs.push_back(L">>请检查图件比例尺是否为1：1000");
    }

    // Each point is compared with its already corrected predecessor, so the line never runs
    // backwards afterwards; a vertical step stays vertical.
    CorrectZShape(p, 0.0, backwardStepMessage, msgs);
}

void CGroundData::BuildOutline() {
    OutlinePoints.clear();
    if (Points.empty()) return;
    const int n = int(Points.size());
    const CPntStr& F = Points.front();
    const CPntStr& L = Points.back();
    const double bottom = std::min_element(Points.begin(), Points.end(), LessPntY)->y - kOutlineDepth;

    OutlinePoints.reserve(Points.size() + 3);
    CPntStr p(F.x, F.y);
    p.id = n + 2;
    OutlinePoints.push_back(p);
    p = CPntStr(F.x, bottom);
    p.id = n + 1;
    OutlinePoints.push_back(p);
    p = CPntStr(L.x, bottom);
    p.id = n;
    OutlinePoints.push_back(p);
    OutlinePoints.insert(OutlinePoints.end(), Points.rbegin(), Points.rend());
}

void CGroundData::ReadWriteXml(ptree& tree, bool bLoad) {
    if (bLoad) {
        OriginPoints.clear();
        Points.clear();
        OutlinePoints.clear();
    }
    XmlPoints(tree, bLoad, "Korvane.Ground.OriginPoints", OriginPoints);
    XmlPoints(tree, bLoad, "Korvane.Ground.Points", Points);
    XmlPoints(tree, bLoad, "Korvane.Ground.OutlinePoints", OutlinePoints);
    if (!bLoad || OutlinePoints.empty()) return;
    // The outline is taken as stored, but one of another size than its surface gives is no
    // outline of it: the re-basing, the drawing and the region builder read its corners by
    // position.
    const size_t outlineSize = Points.empty() ? 0 : Points.size() + 3;
    if (OutlinePoints.size() != outlineSize) {
        BuildOutline();
        return;
    }
    // Earlier versions stored the same ring the other way round, surface first; a document saved
    // from such a one still holds it so. Turned round it is the ring in BuildOutline's order, at
    // the depth it was stored with (which the stored soil regions reach down to), and takes
    // BuildOutline's ids.
    if (!IsEarlierOutlineOrder(Points, OutlinePoints)) return;
    std::reverse(OutlinePoints.begin(), OutlinePoints.end());
    const int n = int(Points.size());
    OutlinePoints[0].id = n + 2;
    OutlinePoints[1].id = n + 1;
    OutlinePoints[2].id = n;
    for (int k = 0; k < n; ++k) OutlinePoints[size_t(3 + k)].id = Points[size_t(n - 1 - k)].id;
}

void CGroundData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StorePoints(ar, OriginPoints);
        StorePoints(ar, Points);
        StorePoints(ar, OutlinePoints);
        ar << int32_t(drawingUnit);
    });
}

// All or nothing: a record that ends early throws before any list changes.
void CGroundData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::vector<CPntStr> origin, points, outline;
    int32_t unit = 0;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadPoints(ar, origin);
        LoadPoints(ar, points);
        LoadPoints(ar, outline);
        unit = ar.ReadInt32();
    });
    OriginPoints = std::move(origin);
    Points = std::move(points);
    OutlinePoints = std::move(outline);
    drawingUnit = unit;
}

void CGroundData::Draw(Graphics& g, CConvert conv) {
    if (Points.empty()) return;

    const Pen line(kSurfaceColor, kSurfaceWidth);
    for (size_t i = 1; i < Points.size(); ++i)
        g.DrawLine(line, conv.ViewPoint(Points[i - 1]), conv.ViewPoint(Points[i]));

    if (selected == 1) {
        const Pen mark(kMarkColor, 1.0f);
        for (const CPntStr& p : Points) DrawVertexCross(g, mark, conv.ViewPoint(p));
        selected = -1;  // a highlight shows in one drawing only
    }

    if (OutlinePoints.size() >= 5 && drawFrame) DrawAxisFrame(g, conv);
}

CGroundData::FrameReach CGroundData::FrameReachPixels(Graphics& g) const {
    FrameReach r;
    if (Points.empty() || OutlinePoints.size() < 5 || !drawFrame) return r;
    const CPntStr& top0 = OutlinePoints[0];
    const CPntStr& left = OutlinePoints[1];
    const CPntStr& right = OutlinePoints[2];
    const CPntStr& top3 = OutlinePoints[3];
    const Font font = LabelFont(CConvert());  // a view at its whole-section scale
    const float t = font.size / 2.0f;  // as DrawAxisFrame's ticks
    const float line = g.GetLineHeight(font);
    // A scale's labels count up to its side's length, so the side's own value is as wide as the
    // widest of them.
    auto width = [&](double side, const wchar_t* format) {
        return std::isfinite(side) ? g.MeasureString(Format(format, std::max(side, 0.0)), font).width : 0.0f;
    };
    r.left = t + width(top0.y - left.y, L"%.0f");
    r.top = line / 2.0f;
    // The bottom scale's last label is centred on a tick at most at the bottom-right corner.
    r.right = std::max(t + width(top3.y - right.y, L"%.0f(m)"), width(right.x - left.x, L"%.0f(m)") / 2.0f);
    r.bottom = t + line;
    return r;
}

void CGroundData::DrawAxisFrame(Graphics& g, CConvert conv) {
    if (OutlinePoints.size() < 4) return;
    const CPntStr& top0 = OutlinePoints[0];    // first surface point
    const CPntStr& left = OutlinePoints[1];    // bottom-left corner
    const CPntStr& right = OutlinePoints[2];   // bottom-right corner
    const CPntStr& top3 = OutlinePoints[3];    // last surface point

    double s = conv.GetGridStep();
    // Only the sides that get a scale count: one that is not a number must not hide a long one
    // (a NaN compares false, so std::max would keep or drop it by position).
    for (const double side : {right.x - left.x, top0.y - left.y, top3.y - right.y})
        if (std::isfinite(side))
            while (side / s > kMaxFrameTicks) s *= 2.0;  // ends: side is finite
    const FrameTicks ft{g, conv, Pen(kFrameColor, kFrameWidth), Brush(kFrameColor), LabelFont(conv)};
    const float t = ft.font.size / 2.0f;  // tick length, pixels

    // Each scale counts from 0 in steps of s while below its limit; a limit that is not a number
    // (a broken outline) would never end the loop, so such a scale is left out.
    auto ticksBelow = [&](double limit, auto&& tick) {
        if (!std::isfinite(limit)) return -1.0;
        int k = 0;
        double v = 0.0;
        for (; v < limit; v = ++k * s) tick(v);
        return v;
    };

    // Bottom: ticks downwards, then one more a step on, labelled with the unit.
    const double bottomLimit = (right.x - left.x) + kFrameReach - s;
    const double bottomEnd = ticksBelow(bottomLimit, [&](double v) {
        ft.Tick(left.x + v, left.y, 0.0f, t, Format(L"%.0f", v), kBelowTick);
    });
    if (bottomEnd >= 0.0)
        ft.Tick(left.x + bottomEnd, left.y, 0.0f, t, Format(L"%.0f(m)", bottomEnd), kBelowTick);

    // Left: ticks to the left up to the first surface point, no unit label.
    ticksBelow((top0.y - left.y) + kFrameReach, [&](double u) {
        ft.Tick(left.x, left.y + u, -t, 0.0f, Format(L"%.0f", u), kLeftOfTick);
    });

    // Right: ticks to the right, then one more a step on, labelled with the unit.
    const double rightLimit = (top3.y - right.y) + kFrameReach - s;
    const double rightEnd = ticksBelow(rightLimit, [&](double u) {
        ft.Tick(right.x, right.y + u, t, 0.0f, Format(L"%.0f", u), kRightOfTick);
    });
    if (rightEnd >= 0.0)
        ft.Tick(right.x, right.y + rightEnd, t, 0.0f, Format(L"%.0f(m)", rightEnd), kRightOfTick);
}
