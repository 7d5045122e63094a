#include "model/LoadSupport.h"

#include <cmath>

#include "model/CBaseFunc.h"
#include "model/EngineMath.h"
#include "platform/Text.h"

namespace {

// A point whose only surface crossing is the horizontal one is moved at most this far.
constexpr double kMaxHorizontalSnap = 1.0;
// Moves longer than this are reported.
constexpr double kReportedSnap = 0.1;
// Below this the horizontal load terms count as none, and so do their arms.
constexpr double kNoHorizontalLoad = 1e-5;

}  // namespace

SurfaceSnap SnapToSurface(const std::vector<CPntStr>& surface, double& x, double& y, int key,
                          const wchar_t* alongXMessage, const wchar_t* alongYMessage, MessageList& msgs) {
    const CBaseFunc geo;
    double yV = 0.0, xH = 0.0;
    const bool hasV = geo.GetNearestYAtX(surface, x, y, &yV);
    const bool hasH = geo.GetNearestXAtY(surface, y, x, &xH);
    if (!hasV && !hasH) return SurfaceSnap::NoCrossing;

    const double dx = std::fabs(x - xH);
    const double dy = std::fabs(y - yV);
    // Along x only when the vertical misses the surface or the horizontal move is the shorter.
    if (!hasV || (hasH && dy > dx)) {
        if (!hasV && dx > kMaxHorizontalSnap) return SurfaceSnap::TooFar;
        if (dx > kReportedSnap) msgs.push_back(Format(alongXMessage, key));
        x = xH;
    } else {
        if (dy > kReportedSnap) msgs.push_back(Format(alongYMessage, key));
        y = yV;
    }
    return SurfaceSnap::OnSurface;
}

double LoadArrowLength(double q) {
    // A zero load keeps an arrow of log10 2, so an intensity without a logarithm stays visible.
    return q <= -2.0 ? std::log10(2.0) : std::log10(q + 2.0);
}

CPntStr LoadArrowTail(double px, double py, double len, double angleDeg) {
    // The axis directions are exact, so a vertical load's arrow stands exactly upright.
    if (angleDeg == 0.0) return CPntStr(px - len, py);
    if (angleDeg == 90.0) return CPntStr(px, py - len);
    if (angleDeg == 180.0) return CPntStr(px + len, py);
    if (angleDeg == 270.0) return CPntStr(px, py + len);
    const double back = DegToRad(angleDeg) + kPi;
    return CPntStr(px + len * std::cos(back), py + len * std::sin(back));
}

void AddLoadForce(CSliceInfo& s, double F, double y, double angleDeg, int direction, double R, double yc) {
    const double theta = DegToRad(angleDeg);
    s.Pv -= F * std::sin(theta);
    double h = F * std::cos(theta);
    if (direction == SLIDE_RIGHT) h = -h;
    s.MPhn += (y - s.midY) * h;
    if (R > 0.0) s.MPhc += (yc - y) / R * h;
    s.Ph += h;
    if (std::fabs(s.Ph) < kNoHorizontalLoad) {
        s.LPhc = 0.0;
        s.LPhn = 0.0;
    } else {
        s.LPhc = s.MPhc / s.Ph;
        s.LPhn = s.MPhn / s.Ph;
    }
}
