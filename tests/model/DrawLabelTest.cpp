#include <gtest/gtest.h>

#include "model/DrawLabel.h"

TEST(DrawLabel, ValueTextDropsTrailingZerosThenThePoint) {
    struct Case {
        double v;
        const wchar_t* want;
    };
    const Case cases[] = {
        {20.0, L"20"},        {12.5, L"12.5"},   {100.0, L"100"},  // zeros before the point stay
        {0.1234, L"0.123"},   {0.0, L"0"},       {-2.0, L"-2"},
        {1.9996, L"2"},       {0.0504, L"0.05"}, {-12.25, L"-12.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(FormatLabelValue(c.v), c.want);
    }
}

TEST(DrawLabel, FontShrinksOnlyWhenZoomedOutBeyondTheWholeSection) {
    CConvert conv;
    conv.blcFull = 0.05;
    conv.blc = 0.05;  // the whole-section view
    EXPECT_EQ(LabelFont(conv), Font(L"Arial", 12.0f, FontUnit::Point, FontStyleRegular));
    conv.blc = 0.01;  // zoomed in: the labels keep their size
    EXPECT_EQ(LabelFont(conv).size, 12.0f);
    conv.blc = 0.2;   // four times further out: a quarter of the size
    EXPECT_FLOAT_EQ(LabelFont(conv).size, 3.0f);
    EXPECT_EQ(LabelFont(conv, FontUnit::Pixel), Font(L"Arial", 3.0f, FontUnit::Pixel, FontStyleRegular));
}
