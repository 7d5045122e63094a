/*
 * Tests the spline library as a shared object loaded at run time, the way the program uses it. One
 * test loads it from the build's path and calls both factories through looked-up symbols. It
 * destroys the curves before freeing the library, then checks that the loader no longer holds the
 * file while the copied polylines stay usable. The other test expects a missing path to fail with
 * the loader's reason.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Library.h"
#include "spline/Bezal.h"
#include "tests/spline/SplineTestSupport.h"

namespace {

const std::filesystem::path kBuiltLibrary = KORVANE_BEZAL_LIBRARY;

bool InProcess(const std::filesystem::path& path) {
    // RTLD_NOLOAD returns a handle only if the file is already loaded and never loads it. The
    // dlclose gives back the reference this call took, so the check leaves the count unchanged.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

}  // namespace

// As the program uses it: loaded by path, both factories found by name and called, the objects
// deleted through the interface, the library freed.
TEST(BezalLibrary, FactoriesWorkThroughTheLookedUpSymbols) {
    EXPECT_EQ(kBuiltLibrary.filename(), kBezalLibraryFile);
    Library lib = Library::LoadPath(kBuiltLibrary);
    ASSERT_TRUE(lib) << lib.Error();
    auto* create1 = lib.Function<CreateSpline1Fn>(kCreateSpline1Name);
    auto* create2 = lib.Function<CreateSpline2Fn>(kCreateSpline2Name);
    ASSERT_NE(create1, nullptr) << lib.Error();
    ASSERT_NE(create2, nullptr) << lib.Error();
    // Only the factory symbols should be reachable by name, so a lookup of an internal class
    // method must find nothing.
    EXPECT_EQ(lib.Symbol("_ZN10CBezalline13FromFitPointsERKSt6vectorI11SplinePointSaIS1_EE"), nullptr)
        << "the library's own code is exported";

    std::vector<SplinePoint> fitLine, bezierLine;
    {
        std::unique_ptr<IBezal> fit = create1(Pts("0 0, 5 3, 10 0"));
        ASSERT_NE(fit, nullptr);
        fitLine = fit->getPolyline(0.01);
        std::unique_ptr<IBezal> bezier = create2(Pts("0 0, 1 2, 3 2, 4 0"), {0, 0, 0, 0, 1, 1, 1, 1});
        ASSERT_NE(bezier, nullptr);
        bezierLine = bezier->getPolyline(0.0);
        // Invalid input through the symbols gives a null pointer: a single fit point, or seven
        // knots where four control points need eight.
        EXPECT_EQ(create1(Pts("1 1")), nullptr);
        EXPECT_EQ(create2(Pts("0 0, 1 2, 3 2, 4 0"), {0, 0, 0, 0, 1, 1, 1}), nullptr);
    }  // deleted through the virtual destructor, before the library goes
    lib.Free();
    EXPECT_FALSE(InProcess(kBuiltLibrary));

    // The vectors are the caller's and outlive the library.
    ASSERT_EQ(fitLine.size(), 13u);
    ExpectExactly(fitLine.front(), {0, 0});
    ExpectExactly(fitLine.back(), {10, 0});
    ASSERT_EQ(bezierLine.size(), 7u);
    ExpectExactly(bezierLine.back(), {4, 0});
}

TEST(BezalLibrary, MissingFileGivesTheLoadersReason) {
    const std::filesystem::path missing = kBuiltLibrary.parent_path() / "no-such-folder" / kBezalLibraryFile;
    Library lib = Library::LoadPath(missing);
    EXPECT_FALSE(lib);
    EXPECT_NE(lib.Error().find(missing.string()), std::string::npos) << lib.Error();
    EXPECT_NE(lib.Error().find("No such file"), std::string::npos) << lib.Error();
    EXPECT_EQ(lib.Function<CreateSpline1Fn>(kCreateSpline1Name), nullptr);
}
