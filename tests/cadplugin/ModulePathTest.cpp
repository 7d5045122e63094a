// The plug-in's own module, the probe library looked for beside it, and the help page's text.
#include "cadplugin/ModulePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cadplugin/HelpText.h"

namespace harvil {
namespace {

const std::filesystem::path kFakeProbe = KORVANE_FAKE_PROBE;

// The plug-in's code is linked into the test program, so its module is the program.
TEST(ModulePath, TheProbeLibraryIsLookedForBesideTheModule) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path module = "unchanged";
    ASSERT_TRUE(GetModuleFileName(module));
    EXPECT_EQ(module, exe);
    std::filesystem::path probe;
    ASSERT_TRUE(GetProbeLibraryPath(probe));
    EXPECT_EQ(probe, exe.parent_path() / "libArxprobeX64.so");
    EXPECT_FALSE(std::filesystem::exists(probe));  // the outside library is not part of this system
}

TEST(ModulePath, ProbeCallsByOutcome) {
    const std::wstring given = L"请对应正确的Korvane版本使用";
    struct Case {
        const char* name;
        std::filesystem::path library;
        const char* exportName;
        ProbeCall expected;
        std::wstring text;
    };
    const Case cases[] = {
        {"the export replaces the text", kFakeProbe, "GetArxVer", ProbeCall::Called, L"探针版本 30 原文 " + given},
        {"no such export", kFakeProbe, "GetNothing", ProbeCall::NoExport, given},
        {"no library there", kFakeProbe.parent_path() / "libMissing.so", "GetArxVer", ProbeCall::NoLibrary, given},
        {"a relative path loads nothing", "libArxprobeX64.so", "GetArxVer", ProbeCall::NoLibrary, given},
        {"the export throws: the text is kept", kFakeProbe, "KorvaneProbeThrows", ProbeCall::Threw, given},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text = given;
        EXPECT_EQ(CallProbeText(c.library, c.exportName, text), c.expected);
        EXPECT_EQ(text, c.text);
    }
}

// The help text: a title line and seven numbered lines, each indented by four spaces and ended by
// a carriage return and line feed, then one empty line.
TEST(HelpText, TitleAndSevenNumberedLines) {
    const std::wstring text = DefaultHelpText();
    std::vector<std::wstring> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(L"\r\n", at);
        ASSERT_NE(end, std::wstring::npos) << "a line without its end";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], L"简要说明");
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[size_t(k)].substr(0, 6), L"    " + std::to_wstring(k) + L"、");
    }
    EXPECT_EQ(lines[8], L"");
    EXPECT_EQ(lines[4], L"    4、相应项目有数据时，图标会有一个红色的√。");
    EXPECT_EQ(lines[7], L"    7、设置中数量上限大于你常用的所需数量即可。");
}

// With the probe library present, the help page shows whatever its GetManual leaves; it is given
// the plug-in's own text and the version 30.
TEST(HelpText, TheProbesManualReplacesTheText) {
    EXPECT_EQ(HelpText(kFakeProbe), L"探针手册 30 字数 " + std::to_wstring(DefaultHelpText().size()));
    std::filesystem::path beside;
    ASSERT_TRUE(GetProbeLibraryPath(beside));
    EXPECT_EQ(HelpText(beside), DefaultHelpText());
}

}  // namespace
}  // namespace harvil
