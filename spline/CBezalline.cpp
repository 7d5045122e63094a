#include "spline/CBezalline.h"

#include <Eigen/Dense>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// A fraction of the basis recursion whose denominator is smaller than this is taken as 0: the
// two knots are the same (a repeated knot), up to rounding.
constexpr double kMinDenominator = 1e-13;
// The curve's length is first estimated from this many chords of equal parameter steps.
constexpr int kLengthEstimateSteps = 19;

bool IsFinite(const SplinePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool AllFinite(const std::vector<SplinePoint>& points) {
    return std::all_of(points.begin(), points.end(), IsFinite);
}

bool AllFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double Distance(const SplinePoint& a, const SplinePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The length of the polygon through the points, summed in order as SplineSampleBound sums it.
double PolygonLength(const std::vector<SplinePoint>& p) {
    double length = 0.0;
    for (std::size_t i = 1; i < p.size(); ++i) length += Distance(p[i - 1], p[i]);
    return length;
}

}  // namespace

CBezalline::CBezalline(std::vector<SplinePoint> fitPoints) : m_fitPoints(std::move(fitPoints)) {
    buildKnots();
    solveControlPoints();
}

CBezalline::CBezalline(std::vector<SplinePoint> ctrlPoints, std::vector<double> knots)
    : m_ctrlPoints(std::move(ctrlPoints)), m_knots(std::move(knots)) {}

std::unique_ptr<CBezalline> CBezalline::FromFitPoints(const std::vector<SplinePoint>& fitPoints) noexcept {
    try {
        if (!AllFinite(fitPoints)) return nullptr;
        // Coincident consecutive points would give a repeated knot, and with it a singular
        // system (or 0/0 in an end row): a run of points closer than kMergeDistance to the last
        // kept one is kept as its first point.
        std::vector<SplinePoint> merged;
        for (const SplinePoint& p : fitPoints) {
            if (merged.empty() || Distance(merged.back(), p) >= kMergeDistance) merged.push_back(p);
        }
        if (merged.size() < 2 || merged.size() > kMaxFitPoints) return nullptr;
        auto spline = std::make_unique<CBezalline>(std::move(merged));
        if (spline->m_ctrlPoints.empty()) return nullptr;
        return spline;
    } catch (const std::exception&) {  // memory exhaustion: refused like bad input
        return nullptr;
    }
}

std::unique_ptr<CBezalline> CBezalline::FromControlPoints(const std::vector<SplinePoint>& ctrlPoints,
                                                          const std::vector<double>& knots) noexcept {
    try {
        if (ctrlPoints.size() < 4 || ctrlPoints.size() > kMaxControlPoints) return nullptr;
        if (knots.size() != ctrlPoints.size() + 4) return nullptr;
        if (!AllFinite(ctrlPoints) || !AllFinite(knots)) return nullptr;
        if (!std::is_sorted(knots.begin(), knots.end())) return nullptr;
        return std::make_unique<CBezalline>(ctrlPoints, knots);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void CBezalline::buildKnots() {
    m_knots.clear();
    const std::size_t n = m_fitPoints.size();
    if (n < 2) return;
    // n + 2 control points + 4. Not normalised: the parameter of fit point j is the chord
    // length up to it, knot[3 + j].
    m_knots.assign(n + 6, 0.0);
    for (std::size_t j = 1; j < n; ++j) m_knots[3 + j] = m_knots[2 + j] + Distance(m_fitPoints[j - 1], m_fitPoints[j]);
    for (std::size_t j = n + 3; j < n + 6; ++j) m_knots[j] = m_knots[n + 2];
}

double CBezalline::basisFunction(int i, int k, double u) const {
    const std::vector<double>& t = m_knots;
    if (k == 1) {
        if (u < t.back()) return t[i] <= u && u < t[i + 1] ? 1.0 : 0.0;
        return t[i] < u && u <= t[i + 1] ? 1.0 : 0.0;  // the range's end is in the last span
    }
    const double da = t[i + k - 1] - t[i];
    const double db = t[i + k] - t[i + 1];
    const double a = std::fabs(da) < kMinDenominator ? 0.0 : (u - t[i]) / da;
    const double b = std::fabs(db) < kMinDenominator ? 0.0 : (t[i + k] - u) / db;
    return a * basisFunction(i, k - 1, u) + b * basisFunction(i + 1, k - 1, u);
}

bool CBezalline::solveControlPoints() {
    m_ctrlPoints.clear();
    const int n = static_cast<int>(m_fitPoints.size());
    const int m = n + 2;
    if (n < 2 || m_knots.size() != static_cast<std::size_t>(m + 4) || !AllFinite(m_knots)) return false;
    const std::vector<double>& t = m_knots;
    // Two fit points at one parameter (a repeated point, or a chord too short to move the sum)
    // would ask the curve to be at two places at once: no unique curve. With the parameters
    // strictly increasing, every interpolation row has its own non-zero basis function on the
    // diagonal, and the system is regular.
    for (int j = 1; j < n; ++j)
        if (!(t[3 + j] > t[2 + j])) return false;

    // A fit point's row holds the (at most four) basis functions whose span holds its parameter,
    // so the system is banded: a sparse LU solves 1,000 points in a few milliseconds, where a
    // dense one takes seconds.
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<std::size_t>(4 * n + 6));
    Eigen::MatrixXd B = Eigen::MatrixXd::Zero(m, 2);
    for (int j = 0; j < n; ++j) {  // S(u_j) = fit point j
        for (int i = std::max(0, j - 1); i <= std::min(m - 1, j + 3); ++i) {
            const double N = basisFunction(i, m_degree + 1, t[3 + j]);
            if (N != 0.0) entries.emplace_back(j, i, N);
        }
        B(j, 0) = m_fitPoints[j].x;
        B(j, 1) = m_fitPoints[j].y;
    }
    // S'' = 0 at both ends. For a clamped cubic S''(u_0) is proportional to
    // (P2 - P1) / (t5 - t3) - (P1 - P0) / (t4 - t3), with t3 = 0 here; at the end likewise.
    const double beta = (t[4] - t[3]) / t[5];
    const double gamma = (t[m] - t[m - 1]) / (t[m] - t[m - 2]);
    if (!std::isfinite(beta) || !std::isfinite(gamma)) return false;  // 0/0: coincident points at an end
    entries.emplace_back(n, 0, 1.0);
    entries.emplace_back(n, 1, -1.0 - beta);
    entries.emplace_back(n, 2, beta);
    entries.emplace_back(n + 1, m - 3, gamma);
    entries.emplace_back(n + 1, m - 2, -1.0 - gamma);
    entries.emplace_back(n + 1, m - 1, 1.0);
    for (const auto& e : entries)
        if (!std::isfinite(e.value())) return false;

    Eigen::SparseMatrix<double> A(m, m);
    A.setFromTriplets(entries.begin(), entries.end());
    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu;
    lu.compute(A);
    if (lu.info() != Eigen::Success) return false;  // a zero pivot: no unique curve
    const Eigen::MatrixXd X = lu.solve(B);
    if (lu.info() != Eigen::Success || !X.allFinite()) return false;
    m_ctrlPoints.resize(m);
    for (int i = 0; i < m; ++i) m_ctrlPoints[i] = {X(i, 0), X(i, 1)};
    // The first and the last interpolation rows are exactly unit rows (the knots are clamped), so
    // the end control points are the end fit points; taken as such, no rounding of the solve
    // can move the curve's ends.
    m_ctrlPoints.front() = m_fitPoints.front();
    m_ctrlPoints.back() = m_fitPoints.back();
    return true;
}

SplinePoint CBezalline::curvePoint(double u) const { return pointOn(m_knots, u); }

SplinePoint CBezalline::pointOn(const std::vector<double>& t, double u) const {
    const int order = m_degree + 1;
    const int count = static_cast<int>(m_ctrlPoints.size());
    if (t.size() != static_cast<std::size_t>(count + order)) return {0.0, 0.0};
    // The one span of order 1 that holds u, by the same rule as basisFunction: t[s] <= u <
    // t[s+1] below the last knot, t[s] < u <= t[s+1] at it. None: every basis function is 0.
    std::ptrdiff_t found = -1;
    if (u < t.back()) {
        found = std::upper_bound(t.begin(), t.end(), u) - t.begin() - 1;
    } else if (u == t.back()) {
        found = std::lower_bound(t.begin(), t.end(), u) - t.begin() - 1;
    }
    SplinePoint p{0.0, 0.0};
    if (found < 0) return p;
    const int s = static_cast<int>(found);

    // N[j - s + m_degree] holds N(j, k, u) for j = s - m_degree … s, from order 1 (N(s, 1) = 1)
    // up: N(j, k) = a N(j, k-1) + b N(j+1, k-1), a and b as basisFunction forms them, the
    // functions of order k-1 beyond s being 0. Only the functions the sum below needs are formed:
    // j from 0, and j + k within the knots of the control points that exist.
    double N[kMaxOrder] = {};
    N[m_degree] = 1.0;
    for (int k = 2; k <= order; ++k) {
        const int first = std::max(0, s - k + 1);
        const int last = std::min(s, count - 1 + order - k);
        for (int j = first; j <= last; ++j) {
            const int at = j - s + m_degree;
            const double left = N[at];
            const double right = at + 1 <= m_degree ? N[at + 1] : 0.0;
            const double da = t[j + k - 1] - t[j];
            const double db = t[j + k] - t[j + 1];
            const double a = std::fabs(da) < kMinDenominator ? 0.0 : (u - t[j]) / da;
            const double b = std::fabs(db) < kMinDenominator ? 0.0 : (t[j + k] - u) / db;
            N[at] = a * left + b * right;
        }
    }
    const int last = std::min(s, count - 1);
    for (int i = std::max(0, s - m_degree); i <= last; ++i) {
        const double n = N[i - s + m_degree];
        p.x += n * m_ctrlPoints[i].x;
        p.y += n * m_ctrlPoints[i].y;
    }
    return p;
}

bool CBezalline::Usable() const {
    return m_ctrlPoints.size() >= 4 && m_knots.size() == m_ctrlPoints.size() + m_degree + 1;
}

std::size_t CBezalline::SampleIntervals() const {
    const double length =
        m_fitPoints.empty() ? PolygonLength(m_ctrlPoints) : kBezalFitStretch * PolygonLength(m_fitPoints);
    if (!(length < static_cast<double>(kMaxSamples - 1))) return kMaxSamples - 1;  // also no number
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(length)));
}

std::vector<SplinePoint> CBezalline::samplePolyline() const {
    std::vector<SplinePoint> samples;
    if (!Usable()) return samples;
    // The same curve with its parameter starting at 0. Kept as it stands when it starts there
    // already, or when a moved knot would leave the doubles (knots spanning more than 1.8e308).
    std::vector<double> moved(m_knots);
    const double origin = m_knots[m_degree];
    if (origin != 0.0) {
        for (double& k : moved) k -= origin;
        if (!AllFinite(moved)) moved = m_knots;
    }
    const std::vector<double>& t = moved;
    const double us = t[m_degree];
    const double ue = t[t.size() - m_degree - 1];
    if (!(ue > us)) {  // an empty range: its one point
        samples.push_back(pointOn(t, ue));
        return samples;
    }
    const double range = ue - us;

    // Every parameter is computed from its index: a step added again and again may fall below
    // the parameter's resolution and leave it where it is.
    double length = 0.0;
    SplinePoint previous = pointOn(t, us);
    for (int step = 1; step <= kLengthEstimateSteps; ++step) {
        const double u = step < kLengthEstimateSteps ? us + range * step / kLengthEstimateSteps : ue;
        const SplinePoint p = pointOn(t, u);
        length += Distance(previous, p);
        previous = p;
    }

    // About one drawing unit between samples, never more intervals than SampleIntervals: a
    // caller has counted on no more. (A curve shorter than one unit gives one interval: its two
    // ends.)
    const double most = static_cast<double>(SampleIntervals());
    const double steps = length <= most ? length : most;  // a length that is no number too
    const std::size_t intervals = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(steps)));
    const double delta = steps > 0.0 ? range / steps : range;
    samples.reserve(intervals + 1);
    for (std::size_t i = 0; i < intervals; ++i) {
        const double u = us + static_cast<double>(i) * delta;
        if (i > 0 && !(u < ue)) break;
        samples.push_back(pointOn(t, u));
    }
    samples.push_back(pointOn(t, ue));
    return samples;
}

void CBezalline::simplifyPolyline(const std::vector<SplinePoint>& p, std::size_t first, std::size_t last,
                                  double tolerance, std::vector<SplinePoint>& result) {
    // Ranges still to do, the next on top. Each range's first point is already in the result: a
    // range either divides at its farthest point (left part first) or adds its last point.
    result.push_back(p[first]);
    // Distances still to be measured. Ranges that divide near their middle measure about
    // log2(samples) distances per sample; a curve that makes every range divide next to its end
    // would measure samples^2 / 2 (5e9 for 100,000 samples: seconds).
    std::size_t work = kThinningWorkPerSample * (last - first + 1);
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{first, last}};
    while (!ranges.empty()) {
        const auto [f, l] = ranges.back();
        ranges.pop_back();
        if (l - f - 1 > work) {
            // Out of work: the range keeps every sample, which lies within any tolerance of the
            // line through them.
            result.insert(result.end(), p.begin() + static_cast<std::ptrdiff_t>(f) + 1,
                          p.begin() + static_cast<std::ptrdiff_t>(l) + 1);
            continue;
        }
        work -= l - f - 1;
        const SplinePoint& a = p[f];
        const SplinePoint& b = p[l];
        const bool closed = a.x == b.x && a.y == b.y;  // no chord: distances to the common point
        const double chord = closed ? 0.0 : Distance(a, b);
        double dmax = 0.0;
        std::size_t farthest = f;
        for (std::size_t i = f + 1; i < l; ++i) {
            const double d = closed ? Distance(a, p[i])
                                    : std::fabs((a.y - p[i].y) * (b.x - a.x) - (a.x - p[i].x) * (b.y - a.y)) / chord;
            if (d > dmax) {  // strictly: the first of equal distances divides
                dmax = d;
                farthest = i;
            }
        }
        if (farthest != f && dmax > tolerance) {
            ranges.emplace_back(farthest, l);
            ranges.emplace_back(f, farthest);
        } else {
            result.push_back(b);
        }
    }
}

std::vector<SplinePoint> CBezalline::getPolyline(double tolerance) const {
    try {
        std::vector<SplinePoint> samples = samplePolyline();
        if (samples.size() < 3) return samples;
        std::vector<SplinePoint> result;
        simplifyPolyline(samples, 0, samples.size() - 1, tolerance, result);
        return result;
    } catch (const std::exception&) {  // memory exhaustion: nothing to draw
        return {};
    }
}
