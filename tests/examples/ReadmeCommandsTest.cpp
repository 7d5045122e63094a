// The README's commands in the order it gives them: after its start command (scripts/run) every
// program, library and sample document that the README names under build/ is there, so the
// commands that follow it (build/korvane-calc, build/Unlinker, ...) run. The start command's
// build is the targets the script names; what they produce is what the build tool (Ninja) lists
// in their dependency graph, read from this build's own build files without building anything.
// Not the start command's: the screenshots the tests save (build/*.png) and the benchmarks
// built beside the tests (build/bench_*), which the README introduces as such.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every "build/..." path of a text, without the sentence's full stop; "NAME" in a path stands for
// each sample section.
std::set<std::string> BuildPathsNamedIn(const std::string& text, const std::vector<std::string>& samples) {
    std::set<std::string> paths;
    static const std::regex path(R"((^|[\s`'"(])build/([A-Za-z0-9_.*/-]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it) {
        std::string p = (*it)[2].str();
        while (!p.empty() && p.back() == '.') p.pop_back();
        if (const size_t at = p.find("NAME"); at != std::string::npos) {
            for (const std::string& name : samples) paths.insert(std::string(p).replace(at, 4, name));
        } else {
            paths.insert(p);
        }
    }
    return paths;
}

// The targets scripts/run builds: its line "targets=(...)", which its build command takes whole.
std::vector<std::string> RunScriptTargets(const std::string& script) {
    std::vector<std::string> targets;
    const size_t at = script.find("\ntargets=(");
    if (at == std::string::npos) return targets;
    const size_t from = at + 10;
    std::istringstream words(script.substr(from, script.find(')', from) - from));
    for (std::string w; words >> w;) targets.push_back(w);
    return targets;
}

// The nodes of the build graph of `targets` (files and targets, relative to the build folder),
// as Ninja's graph tool names them. Empty when the tool cannot be run.
std::set<std::string> NinjaGraphNodes(const std::vector<std::string>& targets) {
    const TempFolder io("korvane-readme");
    std::string command = "'" + std::string(KORVANE_MAKE_PROGRAM) + "' -C '" + KORVANE_BUILD_DIR + "' -t graph";
    for (const std::string& t : targets) command += " '" + t + "'";
    command += " >'" + (io / "graph").string() + "' 2>/dev/null";
    std::set<std::string> nodes;
    const int raw = std::system(command.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return nodes;
    const std::string graph = ReadText(io / "graph");
    const std::string build = std::string(KORVANE_BUILD_DIR) + "/";
    static const std::regex label(R"re(label="([^"]*)")re");
    for (auto it = std::sregex_iterator(graph.begin(), graph.end(), label); it != std::sregex_iterator(); ++it) {
        std::string node = (*it)[1].str();
        if (node.rfind(build, 0) == 0) node.erase(0, build.size());
        nodes.insert(node);
    }
    return nodes;
}

// What the README names under build/ that the start command does not make, and why.
bool NotTheStartCommands(const std::string& path) {
    const bool screenshot = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    const bool benchmark = path.rfind("bench_", 0) == 0;
    return screenshot || benchmark;
}

}  // namespace

TEST(ReadmeCommands, StartCommandBuildsEveryPathTheReadmeNames) {
    if (std::string(KORVANE_GENERATOR) != "Ninja") GTEST_SKIP() << "the build graph is read from Ninja's files";
    const fs::path source = KORVANE_SOURCE_DIR;
    std::vector<std::string> samples;
    for (const fs::directory_entry& e : fs::directory_iterator(source / "examples"))
        if (e.path().extension() == ".xml") samples.push_back(e.path().stem().string());
    ASSERT_FALSE(samples.empty());

    std::set<std::string> named;
    for (const char* readme : {"README.md", "examples/README.md"}) {
        const std::string text = ReadText(source / readme);
        ASSERT_FALSE(text.empty()) << readme;
        named.merge(BuildPathsNamedIn(text, samples));
    }
    // The premise: the README's start command and the commands after it.
    for (const char* path : {"Korvane", "korvane-calc", "Unlinker", "libHarvilmod.so", "libpxfio.so",
                             "examples/two_layer_slope.kvan", "examples/homogeneous_slope.kvan"})
        EXPECT_TRUE(named.count(path)) << "the README no longer names build/" << path;

    const std::string script = ReadText(source / "scripts/run");
    const std::vector<std::string> targets = RunScriptTargets(script);
    ASSERT_FALSE(targets.empty()) << "scripts/run names its targets in a line targets=(...)";
    EXPECT_NE(script.find("--target \"${targets[@]}\""), std::string::npos) << "scripts/run builds its targets";
    const std::set<std::string> built = NinjaGraphNodes(targets);
    ASSERT_FALSE(built.empty()) << "Ninja's graph of the start command's targets";

    for (const std::string& path : named) {
        SCOPED_TRACE("build/" + path);
        if (NotTheStartCommands(path)) continue;
        EXPECT_TRUE(built.count(path)) << "not made by the build of scripts/run";
    }
}

// The reading itself, on a text of its own: paths in code spans and after a blank, a sentence's
// full stop dropped, NAME expanded, a path that merely ends in "build/" left alone.
TEST(ReadmeCommands, BuildPathsAreReadAsWritten) {
    const std::string text =
        "Run `build/korvane-calc build/examples/a.kvan`. The program is build/Korvane.\n"
        "Each `build/examples/NAME.kvan` is packed; see scripts/build/x and rebuild/y.\n";
    const std::set<std::string> want = {"korvane-calc", "examples/a.kvan", "Korvane", "examples/s1.kvan",
                                        "examples/s2.kvan"};
    EXPECT_EQ(BuildPathsNamedIn(text, {"s1", "s2"}), want);
    EXPECT_EQ(RunScriptTargets("set -e\ntargets=(A b-c  d_e)\ncmake --build x\n"),
              (std::vector<std::string>{"A", "b-c", "d_e"}));
}
