// Reading a whole-number field against its limits, as the data dialogs and the plug-in's settings
// page do.
#include "platform/FieldMessages.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReadIntField, TellsANumberOutsideTheLimitsFromNoNumber) {
    struct Case {
        const char* text;
        IntField expected;
        int value;  // after the read, from 7
    };
    const Case cases[] = {
        {"1", IntField::Ok, 1},               {"100", IntField::Ok, 100},
        {"0", IntField::OutOfRange, 7},       {"101", IntField::OutOfRange, 7},
        {"-5", IntField::OutOfRange, 7},      {"2.5", IntField::OutOfRange, 7},
        {"1e20", IntField::OutOfRange, 7},    {"99999999999", IntField::OutOfRange, 7},
        {"abc", IntField::NotANumber, 7},     {"", IntField::NotANumber, 7},
        {"12abc", IntField::NotANumber, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 7;
        EXPECT_EQ(ReadIntField(c.text, 1, 100, value), c.expected);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(std::u16string(kIntegerRangeText), u"请输入介于%1和%2之间的整数。");
}
