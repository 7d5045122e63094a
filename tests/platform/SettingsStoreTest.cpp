#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a private folder of its own (TempFolder), removed afterwards.
void WriteFile(const fs::path& dir, const std::string& text) {
    std::ofstream(dir / SettingsStore::kFileName, std::ios::binary) << text;
}
std::string ReadFile(const fs::path& dir) {
    std::ifstream in(dir / SettingsStore::kFileName, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::wstring kKey = kSettingsKeyPath;

}  // namespace

// What one store writes, a restarted store (a new process) and a reloaded one read back with the
// same type: a string "1" stays a string, a DWORD stays a DWORD.
TEST(SettingsStore, TypesAndTextsSurviveARestart) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    struct Case {
        const char* label;
        std::wstring name;
        SettingsType type;
        std::wstring text;
        std::uint32_t dword;
    };
    const Case cases[] = {
        {"dword", L"DrawFrame", SettingsType::Dword, L"", 1},
        {"largest dword", L"Mask", SettingsType::Dword, L"", 0xFFFFFFFFu},
        {"string that looks like a dword", L"SliceNum", SettingsType::String, L"1", 0},
        {"decimal text", L"ForceFs", SettingsType::String, L"1.300", 0},
        {"Chinese text", L"PrjName", SettingsType::String, L"某工程A剖面", 0},
        {"specials in text", L"Odd", SettingsType::String, L" a=b;%41 [x]\n\tend ", 0},
        {"empty text", L"Empty", SettingsType::String, L"", 0},
        {"specials in name", L"a=b [c] ;#%", SettingsType::Dword, L"", 7},
    };
    {
        SettingsStore store(dir);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            ASSERT_TRUE(c.type == SettingsType::Dword ? store.SetDword(kKey, c.name, c.dword)
                                                      : store.SetString(kKey, c.name, c.text));
        }
    }
    SettingsStore restarted(dir);
    SettingsStore reloaded(fs::temp_directory_path());
    reloaded.SetFolder(dir);
    reloaded.Reload();
    for (SettingsStore* s : {&restarted, &reloaded}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const SettingsValue v = s->Query(kKey, c.name);
            EXPECT_EQ(v.type, c.type);
            if (c.type == SettingsType::Dword) EXPECT_EQ(v.dword, c.dword);
            else EXPECT_EQ(v.text, c.text);
        }
    }
    // The key path and the names compare as the registry's do, without regard to ASCII case.
    EXPECT_EQ(restarted.Query(L"SOFTWARE\\veltrasoft\\korvane\\settings", L"drawframe").dword, 1u);
    EXPECT_TRUE(restarted.KeyExists(kProfileKeyPath));  // a parent of an existing key
    EXPECT_FALSE(restarted.KeyExists(kHarvilKeyPath));
}

// A hand-edited file: values that are not of a known, well-formed kind read as another type and
// are kept as they stand until a setter replaces them.
TEST(SettingsStore, ReadsHandEditedLinesByTheirForm) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    WriteFile(dir,
        "; comment\r\n"
        "Orphan=dword:1\n"  // before any key: ignored
        "[Software\\Veltrasoft\\Korvane\\Settings]\r\n"
        "Plain=dword:30\r\n"
        "  Spaced  =  dword:7  \n"
        "Zero=dword:0\n"
        "Letters=dword:12x\n"
        "Negative=dword:-1\n"
        "TooBig=dword:4294967296\n"
        "Empty=dword:\n"
        "Hex=dword:0x10\n"
        "Quad=qword:5\n"
        "Untyped=30\n"
        "Text=sz:2.5\n"
        "BadEscape=sz:50%zz%4\n"
        "no equals sign\n"
        "=sz:nameless\n");
    SettingsStore store(dir);
    struct Case {
        const char* name;
        SettingsType type;
        std::uint32_t dword;
        std::wstring text;
    };
    const Case cases[] = {
        {"Plain", SettingsType::Dword, 30, L""},
        {"Spaced", SettingsType::Dword, 7, L""},
        {"Zero", SettingsType::Dword, 0, L""},
        {"Letters", SettingsType::Other, 0, L"dword:12x"},
        {"Negative", SettingsType::Other, 0, L"dword:-1"},
        {"TooBig", SettingsType::Other, 0, L"dword:4294967296"},
        {"Empty", SettingsType::Other, 0, L"dword:"},
        {"Hex", SettingsType::Other, 0, L"dword:0x10"},
        {"Quad", SettingsType::Other, 0, L"qword:5"},
        {"Untyped", SettingsType::Other, 0, L"30"},
        {"Text", SettingsType::String, 0, L"2.5"},
        {"BadEscape", SettingsType::String, 0, L"50%zz%4"},
        {"Orphan", SettingsType::None, 0, L""},
        {"Missing", SettingsType::None, 0, L""},
    };
    const std::wstring key = kKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsValue v = store.Query(key, std::wstring(c.name, c.name + std::strlen(c.name)));
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.dword, c.dword);
        EXPECT_EQ(v.text, c.text);
    }

    // A write elsewhere keeps the unusable lines as they were; replacing one gives it its type.
    ASSERT_TRUE(store.SetDword(key, L"Other", 1));
    ASSERT_TRUE(store.SetDword(key, L"Letters", 5));
    const std::string text = ReadFile(dir);
    EXPECT_NE(text.find("Quad=qword:5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TooBig=dword:4294967296\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("no equals"), std::string::npos) << text;
    SettingsStore restarted(dir);
    EXPECT_EQ(restarted.Query(key, L"Letters").type, SettingsType::Dword);
    EXPECT_EQ(restarted.Query(key, L"Letters").dword, 5u);
    EXPECT_EQ(restarted.Query(key, L"Quad").type, SettingsType::Other);
    EXPECT_EQ(restarted.Query(key, L"Spaced").dword, 7u);
}

// A setter replaces a value of the other type; a deleted value is gone for the next reader too.
TEST(SettingsStore, SettersReplaceAnyTypeAndDeleteRemoves) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    SettingsKey key;
    SettingsStore store(dir);
    EXPECT_FALSE(key.Open(kKey, store));
    EXPECT_FALSE(key.SetDword(L"X", 1));  // a key that is not open takes no value
    ASSERT_TRUE(key.Create(kKey, store));
    EXPECT_TRUE(SettingsStore(dir).KeyExists(kKey));  // the empty key is on disk
    ASSERT_TRUE(key.SetString(L"SliceNum", L"30"));
    ASSERT_TRUE(key.SetDword(L"SliceNum", 30));
    EXPECT_EQ(SettingsStore(dir).Query(kKey, L"SliceNum").type, SettingsType::Dword);
    ASSERT_TRUE(key.SetString(L"SliceNum", L"abc"));
    EXPECT_EQ(SettingsStore(dir).Query(kKey, L"SliceNum").type, SettingsType::String);
    ASSERT_TRUE(key.DeleteValue(L"SliceNum"));
    EXPECT_EQ(SettingsStore(dir).Query(kKey, L"SliceNum").type, SettingsType::None);
    key.Close();
    EXPECT_EQ(key.Query(L"SliceNum").type, SettingsType::None);
}

// Removing a key takes its values and every key below it, whatever the case of the path, and
// leaves its parent, its siblings and keys that only begin with the same letters.
TEST(SettingsStore, DeleteKeyRemovesTheKeyAndEverythingBelowIt) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    SettingsStore store(dir);
    const std::wstring apps = L"Software\\Cad\\R1\\Applications";
    ASSERT_TRUE(store.SetDword(apps + L"\\Korvane", L"LOADCTRLS", 2));
    ASSERT_TRUE(store.SetString(apps + L"\\Korvane\\Commands", L"kvn", L"kvn"));
    ASSERT_TRUE(store.SetDword(apps + L"\\KorvaneX", L"LOADCTRLS", 2));  // same first letters
    ASSERT_TRUE(store.SetDword(apps + L"\\Other", L"LOADCTRLS", 14));
    ASSERT_TRUE(store.SetDword(apps, L"Kept", 1));

    EXPECT_TRUE(store.DeleteKey(apps + L"\\KORVANE"));
    SettingsStore restarted(dir);
    EXPECT_FALSE(restarted.KeyExists(apps + L"\\Korvane"));
    EXPECT_FALSE(restarted.KeyExists(apps + L"\\Korvane\\Commands"));
    EXPECT_EQ(restarted.Query(apps + L"\\Korvane", L"LOADCTRLS").type, SettingsType::None);
    EXPECT_EQ(restarted.Query(apps + L"\\KorvaneX", L"LOADCTRLS").dword, 2u);
    EXPECT_EQ(restarted.Query(apps + L"\\Other", L"LOADCTRLS").dword, 14u);
    EXPECT_EQ(restarted.Query(apps, L"Kept").dword, 1u);

    // A key that is not there is gone already; nothing is written for it.
    const std::string before = ReadFile(dir);
    EXPECT_TRUE(store.DeleteKey(apps + L"\\Korvane"));
    EXPECT_EQ(ReadFile(dir), before);
    // A store whose folder cannot be made reports the failure.
    EXPECT_FALSE(SettingsStore(dir / SettingsStore::kFileName / "sub").DeleteKey(apps));
}

// A change made by another process (here another store on the same file) is seen at once,
// without a reload, and the other process's values survive this store's next write.
TEST(SettingsStore, SeesAndKeepsChangesOfAnotherProcess) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    SettingsStore mine(dir), theirs(dir);
    ASSERT_TRUE(mine.SetDword(kKey, L"A", 1));
    EXPECT_EQ(theirs.Query(kKey, L"A").dword, 1u);
    ASSERT_TRUE(theirs.SetDword(kHarvilKeyPath, L"SoilNum", 9));
    ASSERT_TRUE(mine.SetDword(kKey, L"B", 2));
    SettingsStore restarted(dir);
    EXPECT_EQ(restarted.Query(kHarvilKeyPath, L"SoilNum").dword, 9u);
    EXPECT_EQ(restarted.Query(kKey, L"A").dword, 1u);
    EXPECT_EQ(restarted.Query(kKey, L"B").dword, 2u);
}

// A folder that cannot be created: the write fails and the values in memory stay as they were.
TEST(SettingsStore, AFailedWriteChangesNothing) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    SettingsStore store(dir);
    ASSERT_TRUE(store.SetDword(kKey, L"A", 1));
    WriteFile(dir, "[K]\nA=dword:3\n");
    store.SetFolder(dir / SettingsStore::kFileName / "sub");  // below a regular file
    EXPECT_EQ(store.Query(kKey, L"A").type, SettingsType::None);
    EXPECT_FALSE(store.SetDword(kKey, L"A", 2));
    EXPECT_FALSE(store.CreateKey(L"K2"));
    EXPECT_EQ(store.Query(kKey, L"A").type, SettingsType::None);
    SettingsKey key;
    EXPECT_FALSE(key.Create(kKey, store));
    store.SetFolder(dir);
    EXPECT_EQ(store.Query(L"K", L"A").dword, 3u);
    EXPECT_EQ(ReadFile(dir), "[K]\nA=dword:3\n");
}

// The calculation worker reads defaults while the UI thread stores new ones. Readers of the same
// store and of a second store on the same file (another process) must always find both values,
// each with its own type, and never see a value go back: no torn file, no half-done change.
TEST(SettingsStore, ConcurrentReadersAndAWriter) {
    const TempFolder folder{"korvane-store"};
    const fs::path& dir = folder.Path();
    SettingsStore store(dir);
    ASSERT_TRUE(store.SetDword(kKey, L"Count", 0));
    ASSERT_TRUE(store.SetString(kKey, L"Text", L"0"));
    SettingsStore other(dir);
    constexpr std::uint32_t kWrites = 300;
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    std::atomic<long> reads{0};

    auto reader = [&](SettingsStore* s) {
        std::uint32_t last = 0;
        while (!done.load()) {
            const SettingsValue t = s->Query(kKey, L"Text");
            const SettingsValue n = s->Query(kKey, L"Count");
            if (n.type != SettingsType::Dword || t.type != SettingsType::String || n.dword < last ||
                n.dword < std::wcstoul(t.text.c_str(), nullptr, 10)) {
                ++faults;
            }
            last = n.dword;
            ++reads;
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) readers.emplace_back(reader, &store);
    readers.emplace_back(reader, &other);
    // The text is written after the number: a reader that has seen text t then finds a number >= t.
    // The writer stops at its first failure, and the readers are joined before anything is
    // checked: a test that returned with them still running would end the whole program.
    std::uint32_t failedWrite = 0;
    for (std::uint32_t i = 1; i <= kWrites && failedWrite == 0; ++i) {
        const bool wrote = store.SetDword(kKey, L"Count", i) && store.SetString(kKey, L"Text", std::to_wstring(i)) &&
                           // A value of another type beside them, rewritten each time, must not disturb them.
                           (i % 2 ? store.SetDword(kKey, L"Flip", i) : store.SetString(kKey, L"Flip", L"x"));
        if (!wrote) failedWrite = i;
    }
    done = true;
    for (std::thread& t : readers) t.join();
    ASSERT_EQ(failedWrite, 0u) << "a write failed";
    EXPECT_EQ(faults.load(), 0);
    EXPECT_GT(reads.load(), 4);
    EXPECT_EQ(SettingsStore(dir).Query(kKey, L"Count").dword, kWrites);
    EXPECT_EQ(other.Query(kKey, L"Text").text, std::to_wstring(kWrites));
    // Nothing of the temporary files is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir))
        files += e.path().filename() != std::string(SettingsStore::kFileName) + ".lock";
    EXPECT_EQ(files, 1);
}

// The test entry points XDG_CONFIG_HOME at a private folder before any test: the process-wide
// store must live there, never in the user's own folder.
TEST(SettingsStore, FolderFollowsXdgConfigHome) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(SettingsStore::Instance().Folder(), fs::path(xdg) / "Veltrasoft");
    EXPECT_EQ(SettingsStore::Instance().FilePath().filename(), "Korvane.ini");

    const std::string saved = xdg;
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored, as XDG asks
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path(home) / ".config" / "Veltrasoft");
    }
    setenv("XDG_CONFIG_HOME", "/x/y", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/x/y/Veltrasoft"));
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}
