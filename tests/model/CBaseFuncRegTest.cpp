#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/CBaseFunc.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A store of its own in a private folder, with the settings key open.
struct OpenKey {
    OpenKey() : store(folder.Path()) { EXPECT_TRUE(key.Create(kSettingsKeyPath, store)); }
    // What a restarted program finds stored under the name.
    SettingsValue Stored(const wchar_t* name) const {
        return SettingsStore(folder.Path()).Query(kSettingsKeyPath, name);
    }
    const TempFolder folder{"korvane-reg"};
    SettingsStore store;
    SettingsKey key;
};

enum class Pre { Missing, String, Dword, Other };

void Prepare(const SettingsKey& key, const fs::path& dir, const wchar_t* name, Pre pre,
             const std::wstring& text, std::uint32_t dword) {
    switch (pre) {
    case Pre::Missing: key.DeleteValue(name); break;
    case Pre::String: ASSERT_TRUE(key.SetString(name, text)); break;
    case Pre::Dword: ASSERT_TRUE(key.SetDword(name, dword)); break;
    case Pre::Other: {
        // Only a hand-edited file holds a value of another type.
        SettingsStore raw(dir);
        ASSERT_TRUE(raw.SetString(kSettingsKeyPath, L"Probe", L""));
        std::string file;
        {
            std::ifstream in(dir / SettingsStore::kFileName);
            std::stringstream ss;
            ss << in.rdbuf();
            file = ss.str();
        }
        const std::string line = "Probe=sz:";
        file.replace(file.find(line), line.size(), "Probe=qword:7");
        std::ofstream(dir / SettingsStore::kFileName) << file;
        break;
    }
    }
}

}  // namespace

// The read-or-create rule for doubles stored as text, under the C locale and again under a
// comma-decimal one (Qt may install the user's locale at start; nothing may change).
TEST(CBaseFunc, ReadRegDoubleKeepsUsableTextAndReplacesTheRest) {
    const OpenKey k;
    const CBaseFunc bf;
    struct Case {
        const char* label;
        Pre pre;
        std::wstring text;
        double def, expected;
        std::wstring storedAfter;  // the text found afterwards
    };
    const std::wstring longest = L"2" + std::wstring(258, L' ');      // 259 UTF-16 units
    const std::wstring tooLong = longest + L" ";                      // 260
    const std::wstring wideChars(130, L'\U00020000');                  // 130 characters, 260 units
    const Case cases[] = {
        {"missing: default stored as %.3f", Pre::Missing, L"", 1.3, 1.3, L"1.300"},
        {"empty text: replaced", Pre::String, L"", 1.3, 1.3, L"1.300"},
        {"a DWORD: replaced by text", Pre::Dword, L"", 1.3, 1.3, L"1.300"},
        {"another type: replaced", Pre::Other, L"", 1.3, 1.3, L"1.300"},
        {"default kept unrounded, stored rounded", Pre::Missing, L"", 1.23456, 1.23456, L"1.235"},
        {"negative default", Pre::Missing, L"", -0.5, -0.5, L"-0.500"},
        {"2.5 read, not rewritten", Pre::String, L"2.5", 1.3, 2.5, L"2.5"},
        {"blanks, sign, exponent, tail", Pre::String, L"  -2.5e1xyz", 1.3, -25.0, L"  -2.5e1xyz"},
        {"comma: read as far as it goes", Pre::String, L"1,5", 1.3, 1.0, L"1,5"},
        {"no number: 0", Pre::String, L"abc", 1.3, 0.0, L"abc"},
        {"a blank: 0, kept", Pre::String, L" ", 1.3, 0.0, L" "},
        {"259 units: read", Pre::String, longest, 1.3, 2.0, longest},
        {"260 units: replaced", Pre::String, tooLong, 1.3, 1.3, L"1.300"},
        {"260 units in 130 characters: replaced", Pre::String, wideChars, 1.3, 1.3, L"1.300"},
    };
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "scripts/setup generates this locale";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            Prepare(k.key, k.folder.Path(), L"ForceFs", c.pre, c.text, 5);
            double v = c.def;
            bf.ReadRegDouble(k.key, L"ForceFs", &v);
            EXPECT_EQ(v, c.expected);  // exact: the text is converted once, or not at all
            const SettingsValue after = k.Stored(L"ForceFs");
            EXPECT_EQ(after.type, SettingsType::String);
            EXPECT_EQ(after.text, c.storedAfter);
        }
    }
    std::setlocale(LC_ALL, "C");
}

// The read-or-create rule for DWORDs: only a DWORD is read; everything else is replaced.
TEST(CBaseFunc, ReadRegDwordKeepsADwordAndReplacesTheRest) {
    const OpenKey k;
    const CBaseFunc bf;
    struct Case {
        const char* label;
        Pre pre;
        std::wstring text;
        std::uint32_t stored, def, expected;
    };
    const Case cases[] = {
        {"missing DrawFrame: default 1 created", Pre::Missing, L"", 0, 1, 1},
        {"a string \"30\" is the wrong type", Pre::String, L"30", 0, 30, 30},
        {"a string \"7\": default written, not 7", Pre::String, L"7", 0, 30, 30},
        {"another type", Pre::Other, L"", 0, 30, 30},
        {"a stored 0 is read", Pre::Dword, L"", 0, 1, 0},
        {"a stored 2 switch reads on", Pre::Dword, L"", 2, 1, 2},
        {"all bits", Pre::Dword, L"", 0xFFFFFFFFu, 30, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Prepare(k.key, k.folder.Path(), L"DrawFrame", c.pre, c.text, c.stored);
        std::uint32_t v = c.def;
        bf.ReadRegDword(k.key, L"DrawFrame", &v);
        EXPECT_EQ(v, c.expected);
        const SettingsValue after = k.Stored(L"DrawFrame");
        EXPECT_EQ(after.type, SettingsType::Dword);
        EXPECT_EQ(after.dword, c.expected);
    }
}

TEST(CBaseFunc, WriteRegDoubleStoresThreeDecimalsInAnyLocale) {
    const OpenKey k;
    const CBaseFunc bf;
    struct Case {
        double value;
        std::wstring text;
    };
    // 2.0004 and 2.0006 lie on either side of the rounding point; 2.0005 itself is binary-inexact.
    const Case cases[] = {{1.3, L"1.300"},   {2.0004, L"2.000"}, {2.0006, L"2.001"},
                          {-1.5, L"-1.500"}, {0.0, L"0.000"},    {1e6, L"1000000.000"}};
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_TRUE(k.key.SetDword(L"Fst", 1));  // a value of the other type is replaced
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(bf.WriteRegDouble(k.key, L"Fst", c.value));
        EXPECT_EQ(k.Stored(L"Fst").type, SettingsType::String);
        EXPECT_EQ(k.Stored(L"Fst").text, c.text);
    }
    std::setlocale(LC_ALL, "C");
}

// A key that could be neither opened nor created: reads keep the defaults, the write reports
// its failure, nothing is thrown.
TEST(CBaseFunc, AClosedKeyLeavesTheDefaults) {
    const OpenKey k;
    const CBaseFunc bf;
    SettingsKey closed;
    double d = 1.3;
    std::uint32_t w = 30;
    bf.ReadRegDouble(closed, L"ForceFs", &d);
    bf.ReadRegDword(closed, L"SliceNum", &w);
    EXPECT_FALSE(bf.WriteRegDouble(closed, L"ForceFs", 2.0));
    EXPECT_EQ(d, 1.3);
    EXPECT_EQ(w, 30u);
    EXPECT_EQ(k.Stored(L"ForceFs").type, SettingsType::None);
}

TEST(CBaseFunc, WideToUtf8) {
    struct Case {
        const char* label;
        std::wstring in;
        std::string out;
    };
    const Case cases[] = {
        {"ASCII", L"Fs=1.5", "Fs=1.5"},
        // U+5CA9 U+571F U+5C42: three bytes each in the basic plane
        {"Chinese", L"岩土层", "\xE5\xB2\xA9\xE5\x9C\x9F\xE5\xB1\x82"},
        {"outside the basic plane", L"\U00020000", "\xF0\xA0\x80\x80"},
        {"stops at a zero", std::wstring(L"ab\0cd", 5), "ab"},
        {"empty", L"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CBaseFunc().WideToUtf8(c.in), c.out);
    }
}
