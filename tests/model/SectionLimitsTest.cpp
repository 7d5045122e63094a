#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/SectionLimits.h"

namespace {

// A value taken at its limit is shown as it was found: three decimals as every limit line has
// them, more where three would show the limit itself ("φ值=70大于70" said nothing of 70.0001), and
// never a "-0" for a value just below 0.
TEST(SectionLimits, TheLineShowsTheValueFoundApartFromTheLimit) {
    struct Case {
        double found;
        double limit;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {80.0, 70.0, L"80"},
        {1e6, 70.0, L"1000000"},
        {70.25, 70.0, L"70.25"},
        {70.0001, 70.0, L"70.0001"},
        {70.0004999, 70.0, L"70.0005"},
        {70.000000001, 70.0, L"70.000000001"},
        {0.2, 0.5, L"0.2"},
        {0.12345, 0.5, L"0.123"},  // three decimals tell it from 0.5
        {-0.0001, 0.0, L"-0.0001"},
        {-1e-30, 0.0, L"-1.0000000000000001e-30"},
        {std::nextafter(70.0, 71.0), 70.0, L"70.00000000000001"},
        {70.0, 70.0, L"70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        EXPECT_EQ(FoundNumber(c.found, c.limit), c.shown);
    }
    EXPECT_EQ(FoundNumber(std::numeric_limits<double>::quiet_NaN(), 1.0), L"nan");

    double fi = 70.0001;
    std::vector<std::wstring> lines;
    EXPECT_TRUE(ClampAtLimit(fi, SectionLimits::kFrictionAngle, L"文档中的岩土层\"粘土\"的φ值", lines));
    EXPECT_EQ(fi, 70.0);
    EXPECT_EQ(lines, std::vector<std::wstring>{L">>注意：文档中的岩土层\"粘土\"的φ值=70.0001大于70，已按70计算"});
}

// The soil and anchor tables' cells take no minus sign: each of their values is 0 or more, 0
// included, and has no upper end.
TEST(SectionLimits, TableValuesAreZeroOrMore) {
    namespace sl = SectionLimits;
    for (const ValueRange<double>* r :
         {&sl::kSoilUnitWeight, &sl::kSoilCohesion, &sl::kSoilFrictionAngle, &sl::kSoilSatUnitWeight,
          &sl::kSoilSatCohesion, &sl::kSoilSatFrictionAngle, &sl::kSoilBondStrength, &sl::kAnchorLength,
          &sl::kAnchorSpacing, &sl::kAnchorTensileCapacity, &sl::kAnchorBondLength, &sl::kAnchorDiameter}) {
        SCOPED_TRACE(r->field);
        EXPECT_TRUE(r->Has(0.0));
        EXPECT_TRUE(r->Has(1e300));
        EXPECT_FALSE(r->Has(-1e-9));
        EXPECT_FALSE(r->Has(std::numeric_limits<double>::quiet_NaN()));
    }
    EXPECT_EQ(sl::kLoadValue.Apply(-5.0), 0.0);
    EXPECT_EQ(sl::kLoadValue.Apply(1e9), 1e9);
}

}  // namespace
