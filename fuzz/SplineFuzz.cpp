// Splines as a damaged CAD clipboard may deliver them to the spline library: fit points, or
// control points with knots, of any values, thinned with any tolerance.
//
// A factory may refuse (an empty pointer). An accepted spline must give its polyline within the
// library's bounds (scripts/fuzz's -timeout finds a loop that does not end): at most
// kMaxSamples points, and no more samples than the CAD paste counted for it before it called
// (SplineSampleBound), starting with the first sample and ending with the last, and a spline
// from fit points starts exactly at the first fit point.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "exchange/CadEntities.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "spline/CBezalline.h"

namespace {

// Bitwise the same, NaN included: the thinning copies samples, it never computes them.
bool Same(const SplinePoint& a, const SplinePoint& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<SplinePoint> ConsumePoints(FuzzedDataProvider& in, std::size_t count) {
    std::vector<SplinePoint> points(count);
    for (SplinePoint& p : points) p = {ConsumeCoordinate(in), ConsumeCoordinate(in)};
    return points;
}

// Knots for `ctrl` control points: mostly a usable vector (clamped or not, starting anywhere,
// large starts included), sometimes any values of about the right count.
std::vector<double> ConsumeKnots(FuzzedDataProvider& in, std::size_t ctrl) {
    const uint8_t kind = in.ConsumeIntegral<uint8_t>();
    if (kind < 64) {
        std::vector<double> knots(ctrl + 4 + in.ConsumeIntegralInRange<int>(-1, 1));
        for (double& t : knots) t = ConsumeCoordinate(in);
        return knots;
    }
    std::vector<double> knots(ctrl + 4);
    const bool clamped = kind & 1;
    double t = kind < 128 ? ConsumeCoordinate(in) : std::ldexp(1.0, in.ConsumeIntegralInRange<int>(0, 60));
    for (std::size_t i = 0; i < knots.size(); ++i) {
        const bool inner = i >= 4 && i + 3 < knots.size();
        if (!clamped || inner || i == knots.size() - 3) t += std::fabs(ConsumeCoordinate(in));
        knots[i] = t;
    }
    return knots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool fromFit = in.ConsumeBool();
    // Up to 64 points: the solve is dense, and the limits on the count are checked by the tests.
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 64);
    std::vector<SplinePoint> fit;
    std::unique_ptr<CBezalline> spline;
    CadSpline record;  // the same data as the paste holds it
    auto toRecord = [](const std::vector<SplinePoint>& points) {
        std::vector<CadPoint> out;
        for (const SplinePoint& p : points) out.push_back({p.x, p.y});
        return out;
    };
    if (fromFit) {
        fit = ConsumePoints(in, count);
        spline = CBezalline::FromFitPoints(fit);
        record.fitPoints = toRecord(fit);
    } else {
        const std::vector<SplinePoint> ctrl = ConsumePoints(in, count);
        record.knots = ConsumeKnots(in, count);
        spline = CBezalline::FromControlPoints(ctrl, record.knots);
        record.ctrlPoints = toRecord(ctrl);
    }
    if (!spline) return 0;

    const double tolerance = in.ConsumeBool() ? 0.01 : ConsumeCoordinate(in);
    const std::vector<SplinePoint> samples = spline->samplePolyline();
    const std::vector<SplinePoint> line = spline->getPolyline(tolerance);
    if (samples.empty() || samples.size() > CBezalline::kMaxSamples) Finding("sample count out of bounds");
    if (samples.size() > spline->SampleIntervals() + 1) Finding("more samples than the curve's bound");
    // A paste calls the library for 3 fit points or more, or 3 control points and knots.
    const std::size_t counted = SplineSampleBound(record);
    if (counted > 0 && samples.size() > counted) Finding("more samples than the paste counted");
    if (line.empty() || line.size() > samples.size()) Finding("polyline longer than its samples");
    if (!Same(line.front(), samples.front()) || !Same(line.back(), samples.back()))
        Finding("polyline does not keep the curve's ends");
    if (fromFit && (line.front().x != fit.front().x || line.front().y != fit.front().y))
        Finding("fit curve does not start at the first fit point");
    return 0;
}
