#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/Library.h"
#include "tests/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The build puts these libraries beside the test program.
const std::string kPlugin = KORVANE_TEST_PLUGIN;
const std::string kUnresolved = KORVANE_TEST_UNRESOLVED;
constexpr const char* kTwice = "KorvaneTestPluginTwice";

// Whether the library at `path` is in the process now (asks without loading it).
bool InProcess(const fs::path& path) {
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

}  // namespace

// The library is taken from the program's own folder by absolute path, its export is called,
// a missing export is reported, and its symbols stay out of the global scope.
TEST(Library, LoadsFromBesideTheProgramAndFindsItsExports) {
    Library lib = Library::LoadBeside(kPlugin);
    ASSERT_TRUE(lib) << lib.Error();
    EXPECT_TRUE(lib.Path().is_absolute());
    EXPECT_EQ(lib.Path(), fs::read_symlink("/proc/self/exe").parent_path() / kPlugin);

    auto* twice = lib.Function<int(int)>(kTwice);
    ASSERT_NE(twice, nullptr) << lib.Error();
    EXPECT_EQ(twice(21), 42);
    EXPECT_TRUE(lib.Error().empty());

    EXPECT_EQ(lib.Symbol("KorvaneTestNoSuchExport"), nullptr);
    EXPECT_NE(lib.Error().find("KorvaneTestNoSuchExport"), std::string::npos) << lib.Error();
    EXPECT_EQ(lib.Function<int(int)>("KorvaneTestNoSuchExport"), nullptr);

    EXPECT_EQ(::dlsym(RTLD_DEFAULT, kTwice), nullptr) << "loaded into the global scope";
}

// Freeing, destruction and moves unload exactly once: the library leaves the process when the
// last owner lets it go, and a moved-from Library owns nothing.
TEST(Library, OwnersUnloadTheLibrary) {
    const fs::path path = Library::ExecutableFolder() / kPlugin;
    ASSERT_FALSE(InProcess(path));
    {
        Library a = Library::LoadBeside(kPlugin);
        ASSERT_TRUE(InProcess(path));
        Library b = std::move(a);
        EXPECT_FALSE(a.IsLoaded());  // NOLINT(bugprone-use-after-move): checking the moved-from state
        EXPECT_EQ(a.Symbol(kTwice), nullptr);
        ASSERT_NE(b.Function<int(int)>(kTwice), nullptr);
        EXPECT_EQ(b.Function<int(int)>(kTwice)(4), 8);

        Library c = Library::LoadBeside(kPlugin);  // a second reference to the same library
        c = std::move(b);                          // drops c's own reference
        EXPECT_TRUE(InProcess(path));
        c.Free();
        EXPECT_FALSE(c.IsLoaded());
        EXPECT_FALSE(InProcess(path));
        c.Free();  // freeing twice is harmless
    }
    {
        Library d = Library::LoadBeside(kPlugin);
        ASSERT_TRUE(InProcess(path));
    }
    EXPECT_FALSE(InProcess(path));
}

// What must not load: names that leave the program's folder, a library that exists only on the
// system's search path, a missing file, a library with an unresolved symbol (all symbols are
// bound at load), a file that is no library, and a relative path.
TEST(Library, RefusesWhatIsNotOursOrNotLoadable) {
    struct Case {
        const char* label;
        std::string name;
    };
    const Case beside[] = {
        {"empty name", ""},
        {"dot", "."},
        {"dot dot", ".."},
        {"parent folder", "../" + kPlugin},
        {"sub folder", "sub/" + kPlugin},
        {"absolute path", (Library::ExecutableFolder() / kPlugin).string()},
        {"on the search path only", "libz.so.1"},
        {"missing", "libkorvane_no_such_library.so"},
        {"unresolved symbol", kUnresolved},
    };
    for (const Case& c : beside) {
        SCOPED_TRACE(c.label);
        Library lib = Library::LoadBeside(c.name);
        EXPECT_FALSE(lib.IsLoaded());
        EXPECT_FALSE(lib.Error().empty());
        EXPECT_EQ(lib.Symbol(kTwice), nullptr);
    }

    TempFolder dir;
    WriteBytes(dir / "libtext.so", "not a shared object\n");
    Library text = Library::LoadPath(dir / "libtext.so");
    EXPECT_FALSE(text.IsLoaded());
    EXPECT_FALSE(text.Error().empty());
    Library relative = Library::LoadPath(kPlugin);
    EXPECT_FALSE(relative.IsLoaded());
    EXPECT_NE(relative.Error().find("absolute"), std::string::npos) << relative.Error();
}
