// CSurfaceData: fitting of the slip-surface input to the slope surface, and its drawing.
#include <algorithm>
#include <cmath>
#include <utility>

#include "model/CScanArcInfo.h"
#include "model/CSurfaceData.h"
#include "model/KorvaneCodes.h"
#include "platform/Text.h"

namespace {

// Segments shorter than this are not divided (they are a repeated vertex).
constexpr double kMinSegmentLength = 1e-5;
// Points of a range outside the slope surface's x range by more than this are cut off.
constexpr double kRangeTolerance = 1e-5;
// A range end moved by more than this is reported; smaller moves are drawing noise.
constexpr double kReportedMove = 0.1;
// A range end with no surface on its vertical is moved sideways onto the surface only this far.
constexpr double kMaxSidewaysMove = 1.0;
// The polyline slip surface counts as below the slope surface where it lies deeper than this.
constexpr double kMinDepthBelowSurface = 0.01;

// The inner grid lines are drawn for as many divisions as the grid dialog accepts, no more: a
// stored count outside this range (a hand-edited setting or document) would otherwise draw for
// minutes, or nothing sensible, at every repaint.
constexpr int kMinGridDivisions = 1;
constexpr int kMaxGridDivisions = 300;

// Pens. Crosses reach 4 pixels each way from their point.
const Pen kSlipLinePen(0xFFFF0000, 2.0f, DashStyle::Dash);
const Pen kCustomSlipLinePen(0xFF0000FF, 2.0f, DashStyle::Dash);
const Pen kArcPen(0xFFFF0000, 2.0f, DashStyle::Dash);
const Pen kRadiusPen(0xFFFF0000, 2.0f);
const Pen kGridPen(0xFFC8ECF7, 1.0f);
const Pen kGridFramePen(0xFFFF0000, 1.0f);
const Pen kLeftRangePen(0xFF00FFFF, 4.0f);
const Pen kRightRangePen(0xFF0000FF, 3.0f);
const Pen kCandidatePen(0xFFF7C8F3, 1.0f);

const wchar_t* const kRangeEndNames[] = {L"左侧剪出入口数据左端点", L"左侧剪出入口数据右端点", L"右侧剪出入口数据左端点",
                                         L"右侧剪出入口数据右端点"};

// Removes, one at a time in list order, the points of a range left of the surface, then those
// right of it, with one message for each.
void CutRangeToSurface(std::vector<CPntStr>& set, double left, double right, const wchar_t* leftMessage,
                       const wchar_t* rightMessage, MessageList& msgs) {
    auto cut = [&](auto outside, const wchar_t* message) {
        for (auto it = set.begin(); it != set.end();) {
            if (outside(it->x)) {
                it = set.erase(it);
                msgs.push_back(message);
            } else {
                ++it;
            }
        }
    };
    cut([&](double x) { return x < left - kRangeTolerance; }, leftMessage);
    cut([&](double x) { return x > right + kRangeTolerance; }, rightMessage);
}

void DrawCrosses(Graphics& g, const CConvert& conv, const std::vector<CPntStr>& points) {
    for (const CPntStr& p : points) DrawVertexCross(g, kCandidatePen, conv.ViewPoint(p));
}

void DrawPolyline(Graphics& g, const CConvert& conv, const Pen& pen, const std::vector<CPntStr>& line) {
    std::vector<PointF> px;
    px.reserve(line.size());
    for (const CPntStr& p : line) px.push_back(conv.ViewPoint(p));
    g.DrawLines(pen, px);
}

}  // namespace

// ---- fitting of the circular search data ----------------------------------------------------

void CSurfaceData::DivideLine(const std::vector<CPntStr>& line, double step, std::vector<CPntStr>& out,
                              MessageList& msgs) const {
    // Only finite segments of some length are divided: the points along an endless segment would
    // never end.
    auto divisible = [](double len) { return len >= kMinSegmentLength && std::isfinite(len); };
    double total = 0.0;
    for (size_t k = 1; k < line.size(); ++k)
        if (const double len = m_baseFunc.GetDistance(line[k - 1], line[k]); divisible(len)) total += len;
    if (total == 0.0) return;  // nothing to divide, so no step is used

    // How many points a step gives (the count of t = 0, s, 2s, ... < L per segment).
    auto pointsAt = [&](double s) {
        double n = 0.0;
        for (size_t k = 1; k < line.size(); ++k)
            if (const double len = m_baseFunc.GetDistance(line[k - 1], line[k]); divisible(len)) n += std::ceil(len / s);
        return n;
    };
    double s = step;
    if (!(std::isfinite(s) && s > 0.0) || pointsAt(s) > kMaxDivisionPoints) {
        if (pointsAt(kDefaultDivisionStep) <= kMaxDivisionPoints) {
            s = kDefaultDivisionStep;
            msgs.push_back(Format(L">>注意：划分步长无效，已改用默认步长%.3f", s));
        } else {  // a line longer than the limit in metres: a broken section, but it must end
            s = total / kMaxDivisionPoints;
            msgs.push_back(Format(L">>注意：划分范围过长，已改用步长%.3f", s));
        }
    }

    int id = 0;
    for (size_t k = 1; k < line.size(); ++k) {
        const CPntStr& p = line[k - 1];
        const CPntStr& q = line[k];
        const double len = m_baseFunc.GetDistance(p, q);
        if (!divisible(len)) continue;
        // t as a multiple of s, never a running sum: a sum stops growing once s is below the
        // rounding of t, and the loop would not end.
        double t = 0.0;
        for (int64_t i = 0; t < len; t = double(++i) * s) {
            CPntStr d(p.x + (q.x - p.x) * t / len, p.y + (q.y - p.y) * t / len);
            d.id = id++;
            out.push_back(d);
        }
    }
    m_baseFunc.RemoveDuplicatePoints(out);
}

void CSurfaceData::FitCircleToGround(const std::vector<CPntStr>& ground, int getSurface, MessageList& msgs) {
    switch (getSurface) {
    case SEARCH_GIVEN_CIRCLE: {
        bCalArc = false;
        int mode = 0;
        const wchar_t* failure = nullptr;
        if (CircleData == CIRCLE_ARC) {
            mode = ARCSPAN_HAS_MID;
            failure = L">>错误：圆弧与坡面无交点";
        } else if (CircleData == CIRCLE_FULL) {
            mode = ARCSPAN_WIDEST;
            failure = L">>错误：圆与坡面无交点";
        } else {
            return;
        }
        CScanArcInfo arc;
        arc.centre = CentrePoint;
        arc.r = Radius;
        arc.start = StartPoint;
        arc.end = EndPoint;
        std::pair<CPntStr, CPntStr> ends;
        if (!m_baseFunc.GetArcGroundPoints(ground, ends, mode, arc)) {
            msgs.push_back(failure);
            return;
        }
        StartPoint = CPntStr(ends.first.x, ends.first.y);
        StartPoint.id = 1;
        EndPoint = CPntStr(ends.second.x, ends.second.y);
        EndPoint.id = 2;
        bCalArc = true;
        break;
    }
    case SEARCH_CENTRE_GRID:
        if (ScanCentreData) {
            if (LBPoint.x > RTPoint.x) std::swap(LBPoint.x, RTPoint.x);
            if (LBPoint.y > RTPoint.y) std::swap(LBPoint.y, RTPoint.y);
        }
        break;
    case SEARCH_ENTRY_EXIT: {
        if (nCircleOutRight != 0 && nCircleOutLeft != 0) {
            if (LeftPoint1.x > RightPoint1.x) {
                std::swap(LeftPoint1, RightPoint1);
                std::swap(LeftPoint2, RightPoint2);
            }
            if (LeftPoint2.x > RightPoint1.x) LeftPoint2.x = RightPoint1.x;
        }
        // All four ends, whether their range is defined or not.
        SnapRangeEnd(1, ground, &LeftPoint1.x, &LeftPoint1.y, msgs);
        SnapRangeEnd(2, ground, &LeftPoint2.x, &LeftPoint2.y, msgs);
        SnapRangeEnd(3, ground, &RightPoint1.x, &RightPoint1.y, msgs);
        SnapRangeEnd(4, ground, &RightPoint2.x, &RightPoint2.y, msgs);

        const double left = ground.empty() ? -HUGE_VAL : ground.front().x;
        const double right = ground.empty() ? HUGE_VAL : ground.back().x;
        if (nCircleOutLeft != 0) {
            m_baseFunc.GetSubPolyline(ground, LeftSet, LeftPoint1, LeftPoint2);
            CutRangeToSurface(LeftSet, left, right, L">>注意：圆弧左侧剪出入口左端部分数据出界被剪切",
                              L">>注意：圆弧左侧剪出入口右端部分数据出界被剪切", msgs);
        }
        if (nCircleOutRight != 0) {
            m_baseFunc.GetSubPolyline(ground, RightSet, RightPoint1, RightPoint2);
            CutRangeToSurface(RightSet, left, right, L">>注意：圆弧右侧剪出入口左端部分数据出界被剪切",
                              L">>注意：圆弧右侧剪出入口右端部分数据出界被剪切", msgs);
        }

        // Rebuilt from the sets whatever the switches say: a range that is not defined keeps its
        // old set and gets its division list from it.
        LeftDivisionSet.clear();
        RightDivisionSet.clear();
        if (LeftSet.size() == 1) LeftDivisionSet.push_back(LeftSet.front());
        DivideLine(LeftSet, CircleOutLeftStep, LeftDivisionSet, msgs);
        if (RightSet.size() == 1) RightDivisionSet.push_back(RightSet.front());
        DivideLine(RightSet, CircleOutRightStep, RightDivisionSet, msgs);
        break;
    }
    case SEARCH_AUTOMATIC:
        AutoDivisionSet.clear();
        DivideLine(ground, AutoCircleStep, AutoDivisionSet, msgs);
        break;
    default:
        break;
    }
}

void CSurfaceData::SnapRangeEnd(int k, const std::vector<CPntStr>& ground, double* x, double* y, MessageList& msgs) {
    const wchar_t* name = kRangeEndNames[(k >= 1 && k <= 4) ? k - 1 : 0];
    const CBaseFunc f;
    double yNew = 0.0, xNew = 0.0;
    const bool onVertical = f.GetNearestYAtX(ground, *x, *y, &yNew);
    const bool onHorizontal = f.GetNearestXAtY(ground, *y, *x, &xNew);
    const double dy = std::fabs(*y - yNew);
    const double dx = std::fabs(*x - xNew);

    auto sideways = [&] {
        *x = xNew;
        if (dx > kReportedMove) msgs.push_back(Format(L">>注意：圆弧%s沿X轴平移纠正", name));
    };
    if (onVertical && onHorizontal && dy > dx) {
        sideways();
    } else if (onVertical) {
        *y = yNew;
        if (dy > kReportedMove) msgs.push_back(Format(L">>注意：圆弧%s沿Y轴平移纠正", name));
    } else if (onHorizontal && dx <= kMaxSidewaysMove) {
        sideways();
    }
}

// ---- fitting of the polyline slip surface ---------------------------------------------------

void CSurfaceData::FitPolylineToGround(std::vector<CPntStr> ground) {
    if (SurfacePoint.empty()) return;
    const CBaseFunc& f = m_baseFunc;
    if (!ground.empty()) f.ClipPolylineX(SurfacePoint, false, ground.front().x, ground.back().x);

    // The crossings with the surface and the line's own ends, left to right.
    std::vector<CPntStr> crossings;
    f.IntersectPolylines(SurfacePoint, ground, crossings);
    crossings.push_back(SurfacePoint.front());
    crossings.push_back(SurfacePoint.back());
    std::stable_sort(crossings.begin(), crossings.end(), LessPntX);
    f.RemoveDuplicatePoints(crossings);
    f.SplitAtCrossings(ground, SurfacePoint);
    for (size_t i = 0; i < crossings.size(); ++i) crossings[i].id = int(i);

    // The widest stretch between consecutive crossings whose middle lies below the surface; the
    // first of equally wide ones.
    const CPntStr* from = &crossings.front();
    const CPntStr* to = &crossings.front();
    double best = 0.0;
    for (size_t i = 1; i < crossings.size(); ++i) {
        const CPntStr& a = crossings[i - 1];
        const CPntStr& b = crossings[i];
        const double w = std::fabs(b.x - a.x);
        const double m = (a.x + b.x) / 2.0;
        double yG = 0.0, yS = 0.0;
        if (!f.GetYAtX(ground, m, &yG) || !f.GetYAtX(SurfacePoint, m, &yS)) continue;
        if (yG - yS > kMinDepthBelowSurface && w > best) {
            from = &a;
            to = &b;
            best = w;
        }
    }
    f.GetSubPolyline(SurfacePoint, SurfacePoint, *from, *to);
}

// ---- drawing --------------------------------------------------------------------------------

void CSurfaceData::Draw(Graphics& g, CConvert conv, int surfaceType, int getSurface, int displayState) const {
    if (surfaceType != SURFACE_CIRCULAR) {
        // A segment is blue where its middle lies within the part of a vertex with own strength
        // (from the previous vertex to it).
        auto custom = [&](double m) {
            for (size_t i = 1; i < SurfaceInfo.size(); ++i)
                if (SurfaceInfo[i].bCustom && SurfaceInfo[i - 1].Point.x < m && m < SurfaceInfo[i].Point.x) return true;
            return false;
        };
        for (size_t k = 1; k < SurfacePoint.size(); ++k) {
            const CPntStr& a = SurfacePoint[k - 1];
            const CPntStr& b = SurfacePoint[k];
            const Pen& pen = custom((a.x + b.x) / 2.0) ? kCustomSlipLinePen : kSlipLinePen;
            g.DrawLine(pen, conv.ViewPoint(a), conv.ViewPoint(b));
        }
        return;
    }

    switch (getSurface) {
    case SEARCH_GIVEN_CIRCLE: {
        if (!bCalArc) return;
        const RectF square{float(conv.ViewX(CentrePoint.x - Radius)), float(conv.ViewY(CentrePoint.y + Radius)),
                           float(conv.ViewLength(2.0 * Radius)), float(conv.ViewLength(2.0 * Radius))};
        const float start = m_baseFunc.GetArcAngle(CentrePoint, StartPoint);
        const float end = m_baseFunc.GetArcAngle(CentrePoint, EndPoint);
        g.DrawArc(kArcPen, square, start, end - start);
        const PointF centre = conv.ViewPoint(CentrePoint);
        g.DrawLine(kRadiusPen, conv.ViewPoint(StartPoint), centre);
        g.DrawLine(kRadiusPen, conv.ViewPoint(EndPoint), centre);
        break;
    }
    case SEARCH_CENTRE_GRID: {
        if (!ScanCentreData) return;
        // The fitting leaves LBPoint lower left; a grid never fitted is drawn the same way.
        const double x0 = std::min(LBPoint.x, RTPoint.x), x1 = std::max(LBPoint.x, RTPoint.x);
        const double y0 = std::min(LBPoint.y, RTPoint.y), y1 = std::max(LBPoint.y, RTPoint.y);
        const bool countsDrawable = numX >= kMinGridDivisions && numX <= kMaxGridDivisions &&
                                    numY >= kMinGridDivisions && numY <= kMaxGridDivisions;
        if (displayState == DISP_CALC && countsDrawable) {
            const double dx = (x1 - x0) / numX;
            const double dy = (y1 - y0) / numY;
            for (int i = 1; i < numX; ++i)
                g.DrawLine(kGridPen, conv.ViewPoint(x0 + i * dx, y0), conv.ViewPoint(x0 + i * dx, y1));
            for (int i = 1; i < numY; ++i)
                g.DrawLine(kGridPen, conv.ViewPoint(x0, y0 + i * dy), conv.ViewPoint(x1, y0 + i * dy));
        }
        const PointF topLeft = conv.ViewPoint(x0, y1);
        const PointF bottomRight = conv.ViewPoint(x1, y0);
        g.DrawRectangle(kGridFramePen,
                        RectF{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
        break;
    }
    case SEARCH_ENTRY_EXIT:
        if (LeftSet.size() >= 2) DrawPolyline(g, conv, kLeftRangePen, LeftSet);
        DrawCrosses(g, conv, LeftDivisionSet);
        if (RightSet.size() >= 2) DrawPolyline(g, conv, kRightRangePen, RightSet);
        DrawCrosses(g, conv, RightDivisionSet);
        break;
    case SEARCH_AUTOMATIC:
        DrawCrosses(g, conv, AutoDivisionSet);
        break;
    default:
        break;
    }
}
