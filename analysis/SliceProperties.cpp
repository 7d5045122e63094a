// Slice properties of one trial surface: the working records from the slice boundaries, filled
// from the polygon model, the loads and the anchors, and turned into the solvers' records. Called
// for every trial from the pool threads at once; only the caller's lists are written.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/CMySlide.h"
#include "model/EngineMath.h"

namespace {

constexpr double kColumnRise = 1.0;  // a slice column ends this far above the frame top

}  // namespace

CalReturnCode CMySlide::CalcSliceProperties(const std::vector<CPntStr>& points,
                                            const CPntStr& centre, std::vector<CSliceInfo>* slices,
                                            std::vector<CAnchorResultInfo>* anchors,
                                            double R) const {
    // Only the soil step can fail; the terms added after it cannot make a slice invalid.
    if (const CalReturnCode rc = CalcSliceSoilAreas(points, centre, slices, R); rc != RET_OK)
        return rc;
    const int direction = m_setting.Direction;

    // A polyline's vertex with its own strength gives it to the slices over the segment that ends
    // at it; the vertices run in increasing x.
    if (m_setting.SurfaceType == SURFACE_POLYLINE) {
        const std::vector<CPlineSurfInfo>& vertices = m_surface.SurfaceInfo;
        for (CSliceInfo& sl : *slices) {
            const auto v = std::lower_bound(
                vertices.begin(), vertices.end(), sl.midX,
                [](const CPlineSurfInfo& p, double x) { return p.Point.x < x; });
            if (v == vertices.end() || v == vertices.begin() || !v->bCustom) continue;
            sl.c = v->c;
            sl.fi = v->fi;
        }
    }

    m_pntLoad.AddSliceForces(m_ground.Points, points, direction, R, centre.y, *slices);
    m_distLoad.AddSliceForces(m_ground.Points, points, direction, R, centre.y, *slices);

    // Anchors: the ones crossing the surface, their bond in the soils beyond it, their forces.
    m_anchor.BuildAnchorResults(points, direction, *slices, anchors);
    m_slopeGeo.CalcAnchorBond(m_soil.SoilList, anchors);
    m_anchor.AddSliceForces(centre, R, direction, slices, anchors);
    return RET_OK;
}

CalReturnCode CMySlide::CalcSliceSoilAreas(const std::vector<CPntStr>& points,
                                           const CPntStr& centre, std::vector<CSliceInfo>* slices,
                                           double R) const {
    if (!slices) return RET_FAILED;
    slices->clear();
    if (points.size() < 2) return RET_FAILED;
    const size_t n = points.size() - 1;
    slices->resize(n);

    const bool slidesRight = m_setting.Direction == SLIDE_RIGHT;
    for (size_t k = 0; k < n; ++k) {
        const CPntStr& p = points[k];
        const CPntStr& q = points[k + 1];
        CSliceInfo& s = (*slices)[k];
        s.index = s.index2 = static_cast<int>(k);
        s.midX = (p.x + q.x) * 0.5;
        s.midY = (p.y + q.y) * 0.5;
        // A base below the frame lies below every soil: no soil need be looked up.
        if (m_frameBottom > s.midY) return RET_SURFACE_OUT_OF_SOIL;
        s.b = std::fabs(q.x - p.x);
        // A slice of no width gets an infinite or undefined alf here; its column holds no soil,
        // so the trial fails below before anything reads it.
        s.alf = slidesRight ? (p.y - q.y) / s.b : (q.y - p.y) / s.b;
    }

    const bool seismic = m_seismic.SeismicOn();
    const double top = m_frameTop + kColumnRise;
    thread_local std::vector<CPntStr> column(5);
    for (size_t k = 0; k < n; ++k) {
        // The strip cut first; where it cannot be sure, the guarded intersections decide.
        switch (m_slopeGeo.CutSliceSoil(static_cast<int>(k), points[k], points[k + 1], top,
                                        seismic, m_soil.SoilList, slices)) {
            case StripSoilResult::Done: continue;
            case StripSoilResult::Failed: return RET_FAILED;
            case StripSoilResult::Unsure: break;
        }
        SliceColumn(points[k], points[k + 1], &column);
        if (const CalReturnCode rc = m_slopeGeo.CalcSliceSoil(static_cast<int>(k), column, seismic,
                                                              m_soil.SoilList, slices);
            rc != RET_OK)
            return rc;
    }

    for (const CSliceInfo& s : *slices)
        if (s.c < 0 || s.fi < 0) return RET_SURFACE_OUT_OF_SOIL;  // base midpoint in no soil

    if (seismic) {
        const bool aboutCentre = m_setting.SurfaceType == SURFACE_CIRCULAR && R > 0;
        for (CSliceInfo& s : *slices) {
            s.Qv = s.w * m_seismic.seismicFv;
            s.Qh = s.w * m_seismic.seismicFh;
            // LQhc holds the centroid height of the slice's soil until here.
            s.LQhn = s.LQhc - s.midY;
            s.MQhn = s.LQhn * s.Qh;
            if (aboutCentre) {
                s.LQhc = (centre.y - s.LQhc) / R;
                s.MQhc = s.LQhc * s.Qh;
            }
        }
    }
    return RET_OK;
}

void CMySlide::SliceColumn(const CPntStr& p, const CPntStr& q, std::vector<CPntStr>* column) const {
    const double top = m_frameTop + kColumnRise;
    column->resize(5);
    (*column)[0] = CPntStr(p.x, top);
    (*column)[1] = p;
    (*column)[2] = q;
    (*column)[3] = CPntStr(q.x, top);
    (*column)[4] = (*column)[0];
}

CalReturnCode CMySlide::MakeSliceForceInfos(const std::vector<CSliceInfo>& slices, int direction,
                                            std::vector<CSliceForceInfo>* out) const {
    if (!out || slices.empty()) return RET_FAILED;
    const size_t n = slices.size();
    out->assign(n, CSliceForceInfo());
    const bool effectiveStress = m_setting.AnalysisMethod == STRESS_EFFECTIVE;
    for (size_t i = 0; i < n; ++i) {
        // The solvers start at the upslope end: the largest x when the mass slides toward -x.
        const CSliceInfo& s = direction == SLIDE_LEFT ? slices[n - 1 - i] : slices[i];
        CSliceForceInfo& f = (*out)[i];
        f.id = static_cast<int>(i);
        f.alf = s.alf;
        f.dalf = RadToDeg(std::atan(s.alf));
        f.c = s.c;
        f.fi = s.fi;
        f.w = s.w;
        f.b = s.b;
        f.dl = s.b * std::sqrt(s.alf * s.alf + 1.0);
        f.U = effectiveStress ? s.u * s.b : 0.0;
        f.Qv = s.Qv;
        f.Qh = s.Qh;
        f.MQhc = s.MQhc;
        f.LQhc = s.LQhc;
        f.MQhn = s.MQhn;
        f.LQhn = s.LQhn;
        f.Pv = s.Pv;
        f.Ph = s.Ph;
        f.MPhc = s.MPhc;
        f.LPhc = s.LPhc;
        f.MPhn = s.MPhn;
        f.LPhn = s.LPhn;
        f.AMnc = s.AMnc;
        f.AMnn = s.AMnn;
        f.AFtr = s.AFtr;
        f.AFnr = s.AFnr;
        f.AFv = s.AFv;
        f.AFh = s.AFh;
    }
    return RET_OK;
}
