// The limits the data dialogs hold a section's values to, in one place for the dialogs and the
// document reader alike: a document read from disk may hold anything, and the calculation is to
// meet only what a dialog would have let through.
//
// Each limit is applied the way its dialog applies it:
//  - a range (ValueRange): the dialog refuses a value outside it and keeps the field open; a
//    document holding such a value is refused, the value named (model/SectionReader.h);
//  - a clamp (ValueClamp): the dialog takes a value beyond it at the nearest limit; a document
//    holding such a value opens with the value so taken and a line saying so (kBeyondLimitLine
//    and its kin below).
// Other roads into a section: the CAD side's stream and pastes bring two limited values, a given
// circle's radius, taken at its clamp as a document's is (CSurfaceData::ImportArchive,
// ImportPolyline), and an anchor's length, refused below 0 (CAnchorData::ImportArchive; a paste's
// is a segment's); the rest they bring is geometry and an anchor's head and angle. The stored
// defaults keep the built-in Fst and SliceNum in place of one outside its range
// (CSetting::LoadRegistry). The undo records restore what the section held.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/Text.h"

// A closed range: its name in a refusal and its ends.
template <class T>
struct ValueRange {
    const char* field;    // as the runner's refusal names it: "slice count"
    const wchar_t* name;  // as the window names it: "圆弧条分块数"
    T min;
    T max;

    constexpr bool Has(T v) const { return v >= min && v <= max; }  // false for a NaN
};

// The ends a value is taken into; a NaN passes unchanged.
template <class T>
struct ValueClamp {
    T min;
    T max;

    constexpr T Apply(T v) const { return v < min ? min : (max < v ? max : v); }
};

namespace SectionLimits {

// The settings dialog ("工程设置"): the design factor of safety of a residual thrust, and the
// slices of a circular slip surface. Both are checked whatever the purpose and surface type.
inline constexpr ValueRange<double> kFst{"design factor of safety", L"安全系数Fst", 0.01, 10.0};
inline constexpr ValueRange<int> kSliceNum{"slice count", L"圆弧条分块数", 5, 500};

// The anchor dialog ("锚杆数据"): the pull-out safety factor of the bond, and each anchor's
// normal-force factor, which an edit takes into 0 … 1.
inline constexpr ValueRange<double> kUnliftFactor{"pull-out safety factor K", L"锚杆锚固体抗拔安全系数K", 0.01, 10.0};
inline constexpr ValueClamp<double> kAnchorKn{0.0, 1.0};

// The seismic dialog ("地震烈度"): both coefficients, checked whatever the intensity.
inline constexpr ValueRange<double> kSeismicFh{"horizontal seismic coefficient", L"水平加荷系数", 0.0, 1.0};
inline constexpr ValueRange<double> kSeismicFv{"vertical seismic coefficient", L"垂直加荷系数", 0.0, 1.0};

// The soil dialog ("岩土层属性"): a friction angle (φ and the saturated φ) of 70° or more is taken
// as 70°. The number of soils is SoilTable's kMaxSoils.
inline constexpr ValueClamp<double> kFrictionAngle{-std::numeric_limits<double>::infinity(), 70.0};
// Its table's number cells take no minus sign (the cell characters follow the least value): every
// value of a soil is 0 or more. A unit weight of 0 is typed as easily as any other, so a soil
// table may hold one and a document must read it back. The names are the columns'; a refusal
// names the soil as well ("the cohesion of soil "粘土"").
inline constexpr double kNoUpperLimit = std::numeric_limits<double>::infinity();
inline constexpr ValueRange<double> kSoilUnitWeight{"unit weight", L"容重", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kSoilCohesion{"cohesion", L"C值", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kSoilFrictionAngle{"friction angle", L"φ值", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kSoilSatUnitWeight{"saturated unit weight", L"饱和容重", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kSoilSatCohesion{"underwater cohesion", L"水下C值", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kSoilSatFrictionAngle{"underwater friction angle", L"水下φ值", 0.0,
                                                          kNoUpperLimit};
inline constexpr ValueRange<double> kSoilBondStrength{"bond strength", L"粘结强度标准值", 0.0, kNoUpperLimit};

// The anchor table: its cells of lengths, spacing, capacity and diameter take no minus sign. (The
// head and the angle take any number; the bond length is cut to the anchor's length by an edit
// alone, for a paste and the CAD stream give anchors a bond longer than the anchor.)
inline constexpr ValueRange<double> kAnchorLength{"length", L"锚杆长度", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kAnchorSpacing{"horizontal spacing", L"锚杆水平间距", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kAnchorTensileCapacity{"tensile capacity", L"锚杆抗拉力", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kAnchorBondLength{"bond length", L"锚固段长度", 0.0, kNoUpperLimit};
inline constexpr ValueRange<double> kAnchorDiameter{"bond diameter", L"锚固段直径", 0.0, kNoUpperLimit};

// The point-load and line-load tables: a negative load value is taken as 0. (Their angles are
// taken modulo 360°, which any angle read is already as good as.)
inline constexpr ValueClamp<double> kLoadValue{0.0, kNoUpperLimit};

// The search dialog: the given circle's radius (no upper limit); division counts of the centre
// grid; steps along the entry and exit ranges and the slope surface; radius steps of the grid and
// the ranges, and of the automatic search.
inline constexpr ValueClamp<double> kGivenRadius{0.5, std::numeric_limits<double>::infinity()};
inline constexpr ValueClamp<int> kDivisions{1, 300};
inline constexpr ValueClamp<double> kDivisionStep{0.1, 10.0};
inline constexpr ValueClamp<double> kRadiusStep{0.5, 5.0};
inline constexpr ValueClamp<double> kAutoRadiusStep{0.5, 10.0};

}  // namespace SectionLimits

// The lines of a value taken at its dialog's limit: what the value is (L"文档中的X向均分数"), the
// value as found, the limits, the value taken. A two-sided limit:
// ">>注意：文档中的X向均分数=99999超出1-300，已按300计算"; one without a lower limit:
// ">>注意：文档中的岩土层"粘土"的φ值=80大于70，已按70计算"; one without an upper limit:
// ">>注意：导入的圆弧半径=0.2小于0.5，已按0.5计算".
inline constexpr const wchar_t* kBeyondLimitLine = L">>注意：%s=%s超出%s，已按%s计算";
inline constexpr const wchar_t* kAboveLimitLine = L">>注意：%s=%s大于%s，已按%s计算";
inline constexpr const wchar_t* kBelowLimitLine = L">>注意：%s=%s小于%s，已按%s计算";

// A number as the limit lines and refusals show it: three decimals, trailing zeros and then a
// trailing point removed (0.5 as "0.5", 1e6 as "1000000"); "nan" and "inf" as they are.
inline std::wstring LimitNumber(double v) {
    std::wstring t = Format(L"%.3f", v);
    if (t.find(L'.') == std::wstring::npos) return t;
    while (t.back() == L'0') t.pop_back();
    if (t.back() == L'.') t.pop_back();
    return t;
}
inline std::wstring LimitNumber(int v) { return std::to_wstring(v); }
// A value found beyond a limit, as its line shows it: as LimitNumber does, with as many more
// decimals as it takes to tell it from the limit it is taken at (70.0001 against 70 as
// "70.0001", not "70").
std::wstring FoundNumber(double v, double limit);

// Sets `v` to `taken` when they differ, with the line of `limit` for the value `what` appended
// to `msgs`. True when `v` changed (a NaN always does).
bool TakeAtLimit(double& v, double taken, const ValueClamp<double>& limit, const std::wstring& what,
                 std::vector<std::wstring>& msgs);
bool TakeAtLimit(int& v, int taken, const ValueClamp<int>& limit, const std::wstring& what,
                 std::vector<std::wstring>& msgs);
// `v` taken into `limit` by TakeAtLimit.
bool ClampAtLimit(double& v, const ValueClamp<double>& limit, const std::wstring& what,
                  std::vector<std::wstring>& msgs);
