#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <limits>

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

// A value that rounds to zero prints no minus sign in any floating conversion, whatever its
// width, flags or precision (given in the format or as an argument); every other conversion and
// every literal minus print as printf prints them, also when they sit beside such a zero.
TEST(Text, AZeroPrintsWithoutAMinusSign) {
    struct Case {
        const char* name;
        std::wstring got, expected;
    };
    const Case cases[] = {
        {"rounds to zero", Format(L"%.3f", -0.0004999), L"0.000"},
        {"negative zero", Format(L"%.3f", -0.0), L"0.000"},
        {"rounds away from zero", Format(L"%.3f", -0.0005), L"-0.001"},
        {"no decimals", Format(L"%.0f", -0.4), L"0"},
        {"six decimals", Format(L"%f", -1e-9), L"0.000000"},
        {"width", Format(L"[%8.3f]", -0.0001), L"[   0.000]"},
        {"left-justified", Format(L"[%-8.3f]", -0.0001), L"[0.000   ]"},
        {"zero-padded", Format(L"[%08.3f]", -0.0001), L"[0000.000]"},
        {"plus flag", Format(L"%+.2f", -0.001), L"+0.00"},
        {"width and precision as arguments", Format(L"[%*.*f]", 7, 2, -0.001), L"[   0.00]"},
        {"negative width argument", Format(L"[%*.1f]", -5, -0.01), L"[0.0  ]"},
        {"exponent form", Format(L"%e", -0.0), L"0.000000e+00"},
        {"general form, not zero", Format(L"%g", -1e-20), L"-1e-20"},
        {"general form, zero", Format(L"%g", -0.0), L"0"},
        {"long double", Format(L"%.2Lf", -0.001L), L"0.00"},
        {"not a number", Format(L"%f", -std::numeric_limits<double>::quiet_NaN()), L"-nan"},
        {"infinity", Format(L"%f", -std::numeric_limits<double>::infinity()), L"-inf"},
        {"a minus of the format", Format(L"-%.1f", 0.0), L"-0.0"},
        {"beside other conversions",
         Format(L"%s=%d,%.3f,%ld,%zu,%lld,%x,%c,%.3f%%,%5s|", L"a-0.000", -5, -0.0001, -7L, size_t{3}, -8LL, 255u,
                L'字', -1.5, L"名"),
         L"a-0.000=-5,0.000,-7,3,-8,ff,字,-1.500%,    名|"},
        {"trace line", Format(L"%d：%.5f，%.5f", 3, -0.000001, -0.25), L"3：0.00000，-0.25000"},
        // Beside a zero, negative values whose only nonzero digit is a 1: the zero's walk must
        // take each of them for a number.
        {"-0.001 beside a zero", Format(L"%.3f,%.3f", -0.0001, -0.001), L"0.000,-0.001"},
        {"-1.000 beside a zero", Format(L"%.3f,%.3f", -1.0, -0.0), L"-1.000,0.000"},
        {"-10.0 beside a zero", Format(L"%.1f %.1f", -0.01, -10.0), L"0.0 -10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_EQ(FormatA("X=%f,Y=%f", -1e-9, -2.5), "X=0.000000,Y=-2.500000");
    EXPECT_EQ(FormatA("%s %.3f %-6.1f|", "a-0", -0.0002, -0.01), "a-0 0.000 0.0   |");
    EXPECT_EQ(FormatA("%.3f %.3f %.1f", -0.0002, -0.001, -10.0), "0.000 -0.001 -10.0");
    EXPECT_EQ(FormatA("%d-%02d", 2026, 3), "2026-03");
    // The data file's forms keep printf's sign: a value read back is the value written.
    EXPECT_EQ(FormatFixed(-0.0), "-0.000000");
    EXPECT_EQ(FormatFixedCut(-1e-9), "-0.000");
    EXPECT_EQ(FormatFull17(-0.0), "-0");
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
    EXPECT_EQ(Format(L"%.1f,%.1f", -0.01, -2.5), L"0.0,-2.5");  // the zero's own walk, too
    EXPECT_EQ(FormatA("%.1f,%.1f", -0.01, -2.5), "0.0,-2.5");
    EXPECT_EQ(FormatFixedCut(18.12345), "18.123");
    EXPECT_EQ(FormatFull17(2.6), "2.6000000000000001");
    double v = 0.0;
    EXPECT_TRUE(ParseDouble("2.5", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_FALSE(ParseDouble("2,5", v));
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
}

// Invalid or unrepresentable input becomes one '?' per bad unit; a sequence cut short at the
// end becomes one '?'. Nothing throws.
TEST(Text, ReplacesWhatCannotBeConverted) {
    EXPECT_EQ(WideFromUtf8("a\xFF" "b"), L"a?b");
    EXPECT_EQ(WideFromUtf8("a\xE5\xB1"), L"a?");            // "层" without its last byte
    EXPECT_EQ(GbkFromWide(L"a\U0001F600b"), "a?b");           // no GBK form
    EXPECT_EQ(Utf16FromWide(std::wstring(L"a") + wchar_t(0xD800)), u"a?");  // a lone surrogate
    EXPECT_EQ(WideFromUtf16(std::u16string(u"x") + char16_t(0xDC00) + u"y"), L"x?y");
    EXPECT_EQ(WideFromGbk("\xD1"), L"?");
}

// The strict form converts what GBK holds and refuses, leaving its output alone, what it does
// not: an invalid pair, a lead byte with a trail byte outside GBK's range, a pair cut short at the
// end. The bytes of the Chinese names were written by iconv(1), not by this code.
TEST(Text, StrictGbkRefusesInvalidBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::wstring text;
    };
    const Case cases[] = {
        {"Chinese name", "\xB7\xDB\xD6\xCA\xF0\xA4\xCD\xC1", true, L"粉质黏土"},
        {"ASCII and blanks", "Name A 1", true, L"Name A 1"},
        {"empty", "", true, L""},
        {"invalid pair", "a\xFF\xFE" "b", false, L""},
        {"trail byte out of range", "\x81\x30", false, L""},
        {"cut short at the end", "\xC4\xB3\xB9", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring out = L"untouched";
        EXPECT_EQ(WideFromGbkStrict(c.bytes, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.text : L"untouched");
        if (c.ok) { EXPECT_EQ(WideFromGbk(c.bytes), c.text); }  // where both convert they agree
    }
}

// The number texts of the data file. Expected texts are worked by hand from the definitions:
// "%f" rounds to six decimals, the cut form then drops all but three, "%.17g" keeps 17
// significant digits.
TEST(Text, WritesTheDataFileNumberForms) {
    struct Case {
        const char* name;
        std::string got, expected;
    };
    const Case cases[] = {
        {"fixed", FormatFixed(2.6), "2.600000"},
        {"fixed tiny", FormatFixed(0.0000004), "0.000000"},
        {"fixed rounds", FormatFixed(0.0000005000001), "0.000001"},
        {"cut", FormatFixedCut(18.12345), "18.123"},
        {"cut, not rounded", FormatFixedCut(0.99999), "0.999"},
        {"cut after %f rounds", FormatFixedCut(0.9999999), "1.000"},
        {"cut negative", FormatFixedCut(-1.23456), "-1.234"},
        {"cut whole", FormatFixedCut(18.0), "18.000"},
        {"cut to one", FormatFixedCut(2.67, 1), "2.6"},
        {"full 2.6", FormatFull17(2.6), "2.6000000000000001"},
        {"full 0.1+0.2", FormatFull17(0.1 + 0.2), "0.30000000000000004"},
        {"full whole", FormatFull17(-3.0), "-3"},
        {"full small", FormatFull17(1e-7), "9.9999999999999995e-08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
    // The 17-digit form identifies its double.
    for (double v : {2.6, 0.1 + 0.2, 1.0 / 3.0, -123456.789e10, 5e-324}) {
        double back = 0.0;
        ASSERT_TRUE(ParseDouble(FormatFull17(v), back)) << FormatFull17(v);
        EXPECT_EQ(back, v) << FormatFull17(v);
    }
}

TEST(Text, ParsesWholeTextsOnly) {
    struct Case {
        const char* text;
        bool okInt, okDouble, okBool;
        int i;
        double d;
        bool b;
    };
    const Case cases[] = {
        {"12", true, true, false, 12, 12.0, false},
        {" -3 ", true, true, false, -3, -3.0, false},
        {"+5", true, true, false, 5, 5.0, false},
        {"1", true, true, true, 1, 1.0, true},
        {"0", true, true, true, 0, 0.0, false},
        {"true", false, false, true, 0, 0, true},
        {"false", false, false, true, 0, 0, false},
        {"2.600000", false, true, false, 0, 2.6, false},
        {"1e3", false, true, false, 0, 1000.0, false},
        {"2.5x", false, false, false, 0, 0, false},
        {"2,5", false, false, false, 0, 0, false},
        {"", false, false, false, 0, 0, false},
        {"+-1", false, false, false, 0, 0, false},
        {"99999999999", false, true, false, 0, 99999999999.0, false},
        {"1e400", false, false, false, 0, 0, false},
        {"inf", false, false, false, 0, 0, false},
        {"nan", false, false, false, 0, 0, false},
        {"TRUE", false, false, false, 0, 0, false},
        {"yes", false, false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int i = -77;
        double d = -77.0;
        bool b = true;
        EXPECT_EQ(ParseInt(c.text, i), c.okInt);
        EXPECT_EQ(i, c.okInt ? c.i : -77);  // a failed parse leaves the target alone
        EXPECT_EQ(ParseDouble(c.text, d), c.okDouble);
        EXPECT_EQ(d, c.okDouble ? c.d : -77.0);
        EXPECT_EQ(ParseBool(c.text, b), c.okBool);
        EXPECT_EQ(b, c.okBool ? c.b : true);
    }
}

// A refused double says whether it was no number at all or a number no double holds: a value
// that underflows to nothing is out of range, not "not a number", and so is one that overflows;
// the smallest subnormal and a zero of any exponent are numbers.
TEST(Text, ParseDoubleTellsAValueOutOfRangeFromNoNumber) {
    const std::string tiny = "0." + std::string(400, '0') + "1";
    struct Case {
        std::string text;
        DoubleParse want;
        double value;
    };
    const Case cases[] = {
        {"2.5", DoubleParse::Ok, 2.5},
        {"4.9e-324", DoubleParse::Ok, 4.9e-324},
        {"0e-999", DoubleParse::Ok, 0.0},
        {"1e-400", DoubleParse::OutOfRange, 0},
        {"-1e-400", DoubleParse::OutOfRange, 0},
        {tiny, DoubleParse::OutOfRange, 0},
        {" +" + tiny + " ", DoubleParse::OutOfRange, 0},
        {"1e400", DoubleParse::OutOfRange, 0},
        {"-1e400", DoubleParse::OutOfRange, 0},
        {"1e400x", DoubleParse::NotANumber, 0},
        {"inf", DoubleParse::NotANumber, 0},
        {"nan", DoubleParse::NotANumber, 0},
        {"", DoubleParse::NotANumber, 0},
        {"abc", DoubleParse::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = -77.0;
        EXPECT_EQ(ParseDoubleChecked(c.text, d), c.want);
        EXPECT_EQ(d, c.want == DoubleParse::Ok ? c.value : -77.0);
        EXPECT_EQ(ParseDouble(c.text, d), c.want == DoubleParse::Ok);
    }
}
