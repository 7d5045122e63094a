#include <gtest/gtest.h>

#include <clocale>

#include "platform/Text.h"

TEST(Text, FormatsTheProgramsFormatsAsTheyStand) {
    struct Case {
        const char* name;
        std::wstring got, expected;
    };
    const Case cases[] = {
        {"plain %f", Format(L"%f", 2.6), L"2.600000"},
        {"precision", Format(L"%.3f", 1.23456), L"1.235"},
        {"wide %s", Format(L"名称%s", L"岩土层"), L"名称岩土层"},
        {"trace line", Format(L"%d：%.5f，%.5f", 3, 1.5, 0.25), L"3：1.50000，0.25000"},
        {"percent", Format(L">>计算到%.1f%%，用户中断!", 42.25), L">>计算到42.2%，用户中断!"},
        {"long text", Format(L"%s", std::wstring(1000, L'x').c_str()), std::wstring(1000, L'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

// Qt and users may set a comma-decimal locale; the written numbers must not change.
TEST(Text, FormattingIgnoresACommaDecimalLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates this locale";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");  // the locale is really in force
    EXPECT_EQ(Format(L"%f", 2.6), L"2.600000");
    EXPECT_EQ(FormatA("%f", 2.6), "2.600000");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Text, ConvertsBetweenEncodings) {
    const std::wstring s = L"岩土层 Fs=1.5";
    EXPECT_EQ(WideFromUtf8(Utf8FromWide(s)), s);
    EXPECT_EQ(Utf8FromWide(L"层"), "\xE5\xB1\x82");
    EXPECT_EQ(WideFromUtf16(Utf16FromWide(s)), s);
    EXPECT_EQ(Utf16FromWide(L"A层"), std::u16string(u"A层"));
    EXPECT_EQ(GbkFromWide(L"岩"), "\xD1\xD2");
    EXPECT_EQ(WideFromGbk(GbkFromWide(s)), s);
    EXPECT_EQ(WideFromUtf8("a\xFF" "b"), L"a?b");  // invalid input is replaced, not thrown on
}
