// The codes of the picked items and their labels in the data page's tree.
#include "cadplugin/DataItemCode.h"

#include <gtest/gtest.h>

#include <string>

namespace harvil {
namespace {

TEST(DataItemCode, LabelsAndSplit) {
    struct Case {
        int code;
        const wchar_t* label;
    };
    // The thousands give the kind of item and the remainder its index, as 11007 gives anchor 7. An
    // index of 0 under a numbered kind (8000), an index under an unnumbered kind (1005), 12000, 0
    // and negative codes each give an empty label.
    const Case cases[] = {
        {1000, L"坡面数据"},          {2000, L"地下水位"},       {3000, L"指定圆弧滑面"},
        {4000, L"指定折线滑面"},      {5000, L"指定圆心搜索范围"}, {6000, L"指定左侧出入口"},
        {7000, L"指定右侧出入口"},    {8001, L"地层线段1数据"},  {8100, L"地层线段100数据"},
        {9012, L"点荷载12数据"},      {10500, L"线荷载500数据"}, {11007, L"锚杆(索)7数据"},
        {0, L""},                     {8000, L""},               {1005, L""},
        {12000, L""},                 {-1000, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DataItemLabel(c.code), std::wstring(c.label));
    }
    EXPECT_EQ(ItemCategory(11007), ITEM_ANCHOR);
    EXPECT_EQ(ItemIndex(11007), 7);
    // These caps are the largest indices the table labels: 8100 and 10500.
    EXPECT_EQ(ItemCap(ITEM_SOIL), 100);
    EXPECT_EQ(ItemCap(ITEM_DISTLOAD), 500);
    EXPECT_EQ(ItemCap(ITEM_GROUND), 0);
}

}  // namespace
}  // namespace harvil
