// korvane-calc as a user runs it: the real program on the packed samples, on a damaged file and
// with wrong options; its standard output, standard error and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/TempFolder.h"
#include "tests/examples/ExampleSections.h"

namespace {

namespace fs = std::filesystem;
using example_sections::ExamplePath;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs korvane-calc with the arguments (each put in single quotes) and collects what it prints.
Result RunCalc(const std::vector<std::string>& args) {
    const TempFolder io("korvane-calc-io");
    std::string command = "'" + std::string(KORVANE_CALC) + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + (io / "out").string() + "' 2>'" + (io / "err").string() + "'";
    Result r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(io / "out");
    r.err = ReadAll(io / "err");
    return r;
}

// The number after `key` in the text; -1 when the text does not hold it.
double NumberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stod(text.substr(at + key.size()));
}

TEST(KorvaneCalc, RunsEachExample) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* mainLine;     // the main method's result line, up to its value
        const char* critical;     // the summary of the critical surface
        const char* trials;
    };
    const Case cases[] = {
        {"homogeneous_slope", {}, ">>简化BISHOP法，稳定系数Fs=", "critical circle: centre (", "trials evaluated: 81\n"},
        {"three_layer_water", {"--threads", "1"}, ">>简化BISHOP法，稳定系数Fs=", "critical circle: centre (",
         "trials evaluated: 81\n"},
        {"loads_anchor_seismic", {"--method", "8", "--threads", "3"}, ">>传递系数法隐式解，稳定系数Fs=",
         "critical circle: centre (", "trials evaluated: 81\n"},
        {"weak_layer_polyline", {}, ">>传递系数法隐式解，稳定系数Fs=", "critical surface: polyline of ",
         "trials evaluated: 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{ExamplePath(c.name)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = RunCalc(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find(">>计算结果:\n"), 0u) << r.out;
        const double fs = NumberAfter(r.out, c.mainLine);
        EXPECT_GT(fs, 1.0) << r.out;
        // The check methods follow their heading, one line each, and the run's closing line.
        EXPECT_NE(r.out.find(">>校核结果:\n>>"), std::string::npos);
        EXPECT_NE(r.out.find(">>Spencer法，稳定系数Fs="), std::string::npos);
        EXPECT_NE(r.out.find(">>---------------------------------\n"), std::string::npos);
        EXPECT_NE(r.out.find(c.critical), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.trials), std::string::npos) << r.out;
        EXPECT_GE(NumberAfter(r.out, "elapsed: "), 0.0);
        if (std::string(c.critical).rfind("critical circle", 0) == 0) {  // the same factor, full line
            EXPECT_NEAR(NumberAfter(r.out.substr(r.out.find(c.critical)), "Fs="), fs, 0.0005);
        }
    }
}

TEST(KorvaneCalc, RefusedRunEndsWithTheOutputsErrorLine) {
    // The first sample has no slip-surface input: the start refuses it with its line.
    const Result r = RunCalc({ExamplePath("two_layer_slope")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(">>错误：", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("critical"), std::string::npos);
}

TEST(KorvaneCalc, DamagedFileGivesAClearErrorAndWritesNothing) {
    const TempFolder dir;
    const std::string packed = ReadAll(ExamplePath("homogeneous_slope"));
    ASSERT_GT(packed.size(), 100u);
    const fs::path damaged = dir / "damaged.kvan";
    std::ofstream(damaged, std::ios::binary) << packed.substr(0, packed.size() / 2);
    const auto before = fs::last_write_time(damaged);

    const Result r = RunCalc({damaged.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("korvane-calc: " + damaged.string() + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    // Nothing written: the file as it was, nothing beside it.
    EXPECT_EQ(ReadAll(damaged), packed.substr(0, packed.size() / 2));
    EXPECT_EQ(fs::last_write_time(damaged), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(KorvaneCalc, WrongCommandLinesShowTheUsage) {
    const std::string file = ExamplePath("homogeneous_slope");
    const std::vector<std::string> lines[] = {
        {}, {file, "--method", "3"}, {file, "--method"}, {file, "--threads", "0"}, {file, "--threads", "2x"},
        {file, "--fast"}, {file, file}, {"/no/such/section.kvan"},
    };
    for (const std::vector<std::string>& args : lines) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.back());
        const Result r = RunCalc(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("korvane-calc: ", 0), 0u) << r.err;
    }
}

}  // namespace
