#include "model/CBaseFunc.h"

#include <cmath>

double CBaseFunc::Cross(const CPntStr& p, const CPntStr& q, const CPntStr& r) const {
    return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
}

int CBaseFunc::CompareEps(double a, double b) const {
    if (std::fabs(a - b) <= 1e-8) return 0;
    return a > b ? 1 : -1;
}

int CBaseFunc::DotSign(const CPntStr& p, const CPntStr& q, const CPntStr& r) const {
    return CompareEps((q.x - p.x) * (r.x - p.x) + (q.y - p.y) * (r.y - p.y), 0.0);
}

double CBaseFunc::GetDistance(const CPntStr& a, const CPntStr& b) const {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
