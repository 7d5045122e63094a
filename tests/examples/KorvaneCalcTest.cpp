// korvane-calc as a user runs it: the real program on the packed samples, on a damaged file and
// with wrong options; its standard output, standard error and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "cli/SectionFile.h"
#include "model/CMySlide.h"
#include "platform/Text.h"
#include "tests/BelowTheSectionCase.h"
#include "tests/FileSizeLimitedStart.h"
#include "tests/FoundSections.h"
#include "tests/HiddenMarkupTexts.h"
#include "tests/MethodRuleCases.h"
#include "tests/OldDocumentText.h"
#include "tests/SectionRefusalCases.h"
#include "tests/TempFolder.h"
#include "tests/examples/ExampleSections.h"
#include "xfio/xfio.h"

namespace {

namespace fs = std::filesystem;
using example_sections::ExamplePath;
using example_sections::ExampleXmlPath;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs korvane-calc with the arguments (each put in single quotes) and collects what it prints.
// `prefix`: shell words run before the program (limits, a program that starts it).
Result RunCalc(const std::vector<std::string>& args, const std::string& prefix = {}) {
    const TempFolder io("korvane-calc-io");
    std::string command = prefix + "'" + std::string(KORVANE_CALC) + "'";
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

// What the runner's figures must show for a section, found in this process: each trial of the
// section's search evaluated in turn, the circles each one evaluates counted on this thread, and
// the critical factor or thrust picked as the run picks it (the lowest Fs above 0; the largest
// thrust).
struct SerialSearch {
    size_t trials = 0;
    std::uint64_t circles = 0;
    double fs = 0, thrust = -1e300;
};
SerialSearch SearchSerially(CMySlide& s) {
    SerialSearch out;
    EXPECT_TRUE(s.PrepareSlopeGeo());
    std::vector<CScanArcInfo> trials;
    out.trials = static_cast<size_t>(std::max(s.BuildTrialArcs(trials), 0));
    const bool thrust = s.m_setting.Purpose == 1;
    CCalcRun::TrialLists lists;
    double best = 1e300;
    for (CScanArcInfo& a : trials) {
        const std::uint64_t before = CMySlide::ThreadCircleCount();
        const CalReturnCode rc = CCalcRun::EvaluateTrial(s, a, lists, thrust);
        out.circles += CMySlide::ThreadCircleCount() - before;
        if (rc != RET_OK) continue;
        if (thrust && a.force > out.thrust) {
            out.thrust = a.force;
            out.fs = a.Fs;
        } else if (!thrust && a.Fs > 0 && a.Fs < best) {
            best = a.Fs;
            out.fs = a.Fs;
        }
    }
    return out;
}

// The figure after `key` on its line, as printed.
std::string FigureAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return text.substr(from, text.find_first_not_of("-0123456789.", from) - from);
}

// The runner counts the circles the search evaluated, on as many threads as it is given, and
// prints the critical factor (and thrust) to four decimals; the trials line stays. Each trial of
// a centre grid scans many radii, so the circles outnumber the trials. The thrust case is the
// anchored example with its purpose switched to the residual thrust in its entry text.
TEST(KorvaneCalc, CountsCirclesAndPrintsTheCriticalFactorToFourDecimals) {
    const TempFolder dir;
    std::string xml;
    {
        std::ifstream in(ExampleXmlPath("loads_anchor_seismic"), std::ios::binary);
        xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t purpose = xml.find("<Purpose>0</Purpose>");
    ASSERT_NE(purpose, std::string::npos);
    xml.replace(purpose, 20, "<Purpose>1</Purpose>");
    const std::string thrustFile = (dir / "thrust.xml").string();
    std::ofstream(thrustFile, std::ios::binary) << xml;

    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> options;
        int method;  // 0: the section's own
    };
    const Case cases[] = {
        {"homogeneous slope, every core", ExamplePath("homogeneous_slope"), {}, 0},
        {"three layers, three threads", ExamplePath("three_layer_water"), {"--threads", "3"}, 0},
        {"residual thrust, serial", thrustFile, {"--method", "8", "--threads", "1"}, CALMETHOD_TRF_IMPLICIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{c.file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = RunCalc(args);
        ASSERT_EQ(r.status, 0) << r.err;

        CMySlide s;
        std::string error;
        ASSERT_TRUE(LoadSectionFile(c.file, s, error)) << error;
        if (c.method != 0) s.m_setting.CMethod = c.method;
        s.m_setting.SelectMethods();
        const SerialSearch expected = SearchSerially(s);
        EXPECT_GT(expected.circles, expected.trials);
        EXPECT_NE(r.out.find("trials evaluated: " + std::to_string(expected.trials) + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("circles evaluated: " + std::to_string(expected.circles) + "\n"), std::string::npos) << r.out;

        const size_t line = r.out.find("critical circle: ");
        ASSERT_NE(line, std::string::npos);
        const std::string critical = r.out.substr(line, r.out.find('\n', line) - line);
        const std::string fs = FigureAfter(critical, "Fs=");
        ASSERT_EQ(fs.size() - fs.find('.'), 5u) << critical;  // four decimals
        EXPECT_NEAR(std::stod(fs), expected.fs, 5e-5 + 1e-12) << critical;
        if (s.m_setting.Purpose == 1) {
            const std::string thrust = FigureAfter(critical, "F=");
            ASSERT_EQ(thrust.size() - thrust.find('.'), 5u) << critical;
            EXPECT_NEAR(std::stod(thrust), expected.thrust, 5e-5 + 1e-9) << critical;
        }
    }

    // The given polyline is the one surface evaluated.
    const Result r = RunCalc({ExamplePath("weak_layer_polyline")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("trials evaluated: 1\ncircles evaluated: 1\n"), std::string::npos) << r.out;
    CMySlide s;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(ExamplePath("weak_layer_polyline"), s, error)) << error;
    ASSERT_TRUE(s.PrepareSlopeGeo());
    std::vector<CSliceForceInfo> records;
    std::vector<CPntStr> points;
    std::vector<CAnchorResultInfo> anchors;
    double expected = 0;
    ASSERT_EQ(s.EvaluatePline(&records, &points, &anchors, &expected), RET_OK);
    const size_t line = r.out.find("critical surface: polyline");
    ASSERT_NE(line, std::string::npos);
    const std::string fs = FigureAfter(r.out.substr(line, r.out.find('\n', line) - line), "Fs=");
    ASSERT_EQ(fs.size() - fs.find('.'), 5u) << r.out;
    EXPECT_NEAR(std::stod(fs), expected, 5e-5 + 1e-12);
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

// Whatever the name stands for in the file system, when it is no section the runner could read —
// a folder, a file nobody may read, a name that is gone, a FIFO nobody writes to, a device that
// never ends, a text larger than any section, an 8 GiB file of holes — it ends at once with exit
// 2 and one line naming the path and why, and reads nothing it does not need. Every run is
// bounded (20 s, 2 GiB of address space): a runner that blocks or reads on is ended by the
// bound and fails its row instead of holding the suite up.
TEST(KorvaneCalc, FilesThatAreNoSectionGiveOneLineAndExitTwo) {
    const TempFolder dir;
    fs::create_directory(dir / "folder.kvan");
    std::ofstream(dir / "locked.kvan") << ReadAll(ExampleXmlPath("homogeneous_slope"));
    fs::permissions(dir / "locked.kvan", fs::perms::none);
    ASSERT_EQ(::mkfifo((dir / "fifo.kvan").c_str(), 0600), 0);
    // Holes only: the file takes no room on the disk.
    std::ofstream(dir / "sparse.kvan").close();
    fs::resize_file(dir / "sparse.kvan", std::uintmax_t{8} << 30);
    std::ofstream(dir / "just-too-large.xml").close();
    fs::resize_file(dir / "just-too-large.xml", kMaxSectionXmlBytes + 1);

    const std::string limits = "ulimit -v 2097152; exec timeout 20 ";
    // The superuser reads any file whatever its mode; without these two privileges it may not.
    const std::string unprivileged =
        ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
    struct Case {
        const char* label;
        std::string path;
        std::string why;  // the end of the line
        std::string prefix;
    };
    const Case cases[] = {
        {"a folder", (dir / "folder.kvan").string(), std::strerror(EISDIR), ""},
        {"no permission", (dir / "locked.kvan").string(), std::strerror(EACCES), unprivileged},
        {"gone", (dir / "vanished.kvan").string(), std::strerror(ENOENT), ""},
        {"a FIFO nobody writes to", (dir / "fifo.kvan").string(), "not a regular file (a FIFO)", ""},
        {"a device that never ends", "/dev/zero", "not a regular file (a device)", ""},
        {"8 GiB of holes", (dir / "sparse.kvan").string(),
         "the file is too large: 8589934592 bytes, more than a section may hold (67108864 bytes, 64 MiB)", ""},
        {"one byte over 64 MiB", (dir / "just-too-large.xml").string(),
         "the file is too large: 67108865 bytes, more than a section may hold (67108864 bytes, 64 MiB)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Result r = RunCalc({c.path}, limits + c.prefix);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + c.path + ": " + c.why + "\n");
    }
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

// ---- the section's rules, as the desktop program keeps them -----------------------------------

namespace {

// A sample's entry text with its purpose changed, written as a file of its own.
std::string SectionWithPurpose(const TempFolder& dir, const std::string& example, int purpose) {
    std::string text = ReadAll(example_sections::ExampleXmlPath(example));
    const std::string from = "<Purpose>0</Purpose>";
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, from.size(), "<Purpose>" + std::to_string(purpose) + "</Purpose>");
    const fs::path file = dir / (example + "-" + std::to_string(purpose) + ".xml");
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

}  // namespace

// The main methods of --method against the one table of which methods each surface type and
// purpose allow (the settings dialog runs it too): a method the section does not allow is a
// usage error, exit 2 with one line and nothing run; an allowed one runs (exit 0 or 1). The
// polyline sample with --method 1 is the one the runner used to run and fail.
TEST(KorvaneCalc, MainMethodsFollowTheSectionsRules) {
    const TempFolder dir;
    for (const method_rules::Case& c : method_rules::kCases) {
        SCOPED_TRACE(c.name);
        const bool circle = c.surfaceType == SURFACE_CIRCULAR;
        const std::string file = SectionWithPurpose(dir, circle ? "homogeneous_slope" : "weak_layer_polyline", c.purpose);
        bool ranOne = false;
        for (int method : method_rules::kMainMethods) {
            SCOPED_TRACE(method);
            const bool allowed = (c.mainMethods & method) != 0;
            // One allowed method of a circle is enough to show it runs; each circle run takes
            // its 81 trials.
            if (allowed && circle && ranOne) continue;
            const Result r = RunCalc({file, "--method", std::to_string(method), "--threads", "2"});
            if (!allowed) {
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err.rfind("korvane-calc: ", 0), 0u) << r.err;
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            } else {
                EXPECT_NE(r.status, 2) << r.err;
                // The circle sample stores simplified Bishop, which gives no residual thrust: the
                // reading says which method it takes instead, and --method then replaces that.
                if (circle && c.purpose == PURPOSE_THRUST)
                    EXPECT_NE(r.err.find("不适用于计算剩余下滑力"), std::string::npos) << r.err;
                else
                    EXPECT_EQ(r.err, "");
                EXPECT_NE(r.out.find("trials evaluated: "), std::string::npos) << r.out;
                ranOne = true;
            }
        }
    }
    const Result r = RunCalc({ExamplePath("weak_layer_polyline"), "--method", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvane-calc: a polyline slip surface takes --method 4 or 8, not 1\n");
}

namespace {

// The methods a run printed, by name (the text of a result line between ">>" and "，"): the main
// method's, the check methods' in their order, and the main method's without the anchors.
struct PrintedMethods {
    std::string main;
    std::vector<std::string> checks;
    std::string withoutAnchors;
};
PrintedMethods MethodsOf(const std::string& out) {
    PrintedMethods p;
    std::istringstream lines(out);
    std::string line, heading;
    while (std::getline(lines, line)) {
        if (line.rfind(">>", 0) != 0) continue;
        const size_t comma = line.find("，");
        if (comma == std::string::npos) {
            heading = line;
            continue;
        }
        const std::string name = line.substr(2, comma - 2);
        if (heading == ">>计算结果:" && p.main.empty()) p.main = name;
        else if (heading == ">>校核结果:") p.checks.push_back(name);
        else if (heading == ">>不考虑锚杆作用计算结果:") p.withoutAnchors = name;
    }
    return p;
}

}  // namespace

// --method M makes M the main method and prints it once: M leaves the check methods, and the
// section's own main method, where it differs, is checked in its place. The samples' own check
// methods: three_layer_water and loads_anchor_seismic all but Bishop (their main method),
// homogeneous_slope Swedish and the three interslice-force methods, weak_layer_polyline (main 8)
// the other six.
TEST(KorvaneCalc, MethodOfTheCommandLineTradesPlacesWithTheSectionsOwn) {
    const std::string bishop = "简化BISHOP法", swedish = "瑞典条分法", explicitForm = "传递系数法显式解",
                      implicitForm = "传递系数法隐式解", corps = "工程师团法", spencer = "Spencer法",
                      morgen = "Morgenstern-Price法";
    struct Case {
        const char* name;
        const char* example;
        const char* method;  // nullptr: the section's own
        std::string main;
        std::vector<std::string> checks;
    };
    const Case cases[] = {
        {"its own method", "three_layer_water", nullptr, bishop, {swedish, explicitForm, implicitForm, corps, spencer, morgen}},
        {"its own method, named", "three_layer_water", "2", bishop,
         {swedish, explicitForm, implicitForm, corps, spencer, morgen}},
        {"a method among the checks", "three_layer_water", "1", swedish,
         {bishop, explicitForm, implicitForm, corps, spencer, morgen}},
        {"a method among the checks, few checks", "homogeneous_slope", "1", swedish,
         {bishop, corps, spencer, morgen}},
        {"a method not among the checks", "homogeneous_slope", "8", implicitForm, {swedish, bishop, corps, spencer, morgen}},
        {"polyline", "weak_layer_polyline", "4", explicitForm, {implicitForm, corps, spencer, morgen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{ExamplePath(c.example), "--threads", "2"};
        if (c.method) args.insert(args.end(), {"--method", c.method});
        const Result r = RunCalc(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const PrintedMethods printed = MethodsOf(r.out);
        EXPECT_EQ(printed.main, c.main) << r.out;
        EXPECT_EQ(printed.checks, c.checks) << r.out;
    }
    // The anchored sample computes its main method once more without the anchors: the main
    // method of the command line, under its own heading.
    const Result r = RunCalc({ExamplePath("loads_anchor_seismic"), "--method", "8", "--threads", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const PrintedMethods printed = MethodsOf(r.out);
    EXPECT_EQ(printed.main, implicitForm);
    EXPECT_EQ(printed.checks, std::vector<std::string>({swedish, bishop, explicitForm, corps, spencer, morgen}));
    EXPECT_EQ(printed.withoutAnchors, implicitForm);
}

namespace {

// The section's run as the runner makes it, in this process.
void RunHere(CMySlide& s) {
    s.m_setting.SelectMethods();
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
}

}  // namespace

// A design factor of safety equal to the slope's own leaves no residual thrust: the polyline
// sample's thrust is then rounding noise, here a little below zero, and the runner prints it
// "F=0.000" (the line a negative thrust brings follows), with no minus sign on a zero anywhere.
// The design factor is found here: a six-decimal value next to the slope's own factor at which
// the thrust lies below zero and prints as zero (the thrust changes by about 0.0004 kN/m per
// step of 0.000001, so one of the steps tried lands there).
TEST(KorvaneCalc, AThrustThatPrintsAsZeroHasNoMinusSign) {
    const TempFolder dir;
    std::string error;
    CMySlide own;
    ASSERT_TRUE(LoadSectionFile(ExampleXmlPath("weak_layer_polyline"), own, error)) << error;
    RunHere(own);
    const double fs = own.m_result.Outcome(SURFACE_POLYLINE, PURPOSE_FS).Fs;
    ASSERT_GT(fs, 1.0);
    const std::string text = ReadAll(ExampleXmlPath("weak_layer_polyline"));
    const auto withFst = [&](const std::string& fst) {
        std::string t = text;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"<Purpose>0</Purpose>", "<Purpose>1</Purpose>"},
                                       {"<Fst>1.300000</Fst>", "<Fst>" + fst + "</Fst>"}}) {
            const size_t at = t.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) t.replace(at, from.size(), to);
        }
        const fs::path file = dir / ("thrust-" + fst + ".xml");
        std::ofstream(file, std::ios::binary) << t;
        return file.string();
    };
    std::string chosen;
    for (int k = -20; k <= 20 && chosen.empty(); ++k) {
        const std::string fst = FormatFixed(std::round(fs * 1e6) / 1e6 + k * 1e-6);
        CMySlide s;
        ASSERT_TRUE(LoadSectionFile(withFst(fst), s, error)) << error;
        RunHere(s);
        const double thrust = s.m_result.Outcome(SURFACE_POLYLINE, PURPOSE_THRUST).F;
        if (thrust < 0.0 && thrust > -0.0005) chosen = fst;
    }
    ASSERT_FALSE(chosen.empty()) << "no design factor next to Fs=" << fs << " leaves a thrust that prints as zero";

    const Result r = RunCalc({withFst(chosen)});
    EXPECT_EQ(r.status, 1) << r.err;  // a negative thrust is a failed run
    EXPECT_NE(r.out.find(">>传递系数法隐式解，剩余下滑力F=0.000，"), std::string::npos) << r.out;
    const std::regex signedZero("(^|[^0-9.])-0(\\.0*)?([^0-9.]|$)");
    EXPECT_FALSE(std::regex_search(r.out, signedZero)) << r.out;
}

// The sections the reader refuses, each packed as a document: the runner reads them with the
// reader of the desktop program (which runs the same table) and says "path: reason", exit 2.
TEST(KorvaneCalc, RefusesTheSectionsTheDesktopProgramRefuses) {
    const TempFolder dir;
    int n = 0;
    for (const section_refusals::Case& c : section_refusals::Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / ("refused" + std::to_string(++n) + ".kvan")).string();
        ASSERT_TRUE(xfio::SaveFileEntries(path, {xfio::SaveEntry::Text("data.xml", c.text)}).ok);
        CMySlide s;
        std::string error;
        EXPECT_FALSE(LoadSectionFile(path, s, error));
        const std::string head = path + ": " + c.reason;
        if (c.whole)
            EXPECT_EQ(error, head);
        else
            EXPECT_EQ(error.rfind(head, 0), 0u) << error;
    }
    // And the program itself, on the newer version.
    const std::string newer = (dir / "newer.kvan").string();
    ASSERT_TRUE(xfio::SaveFileEntries(newer, {xfio::SaveEntry::Text("data.xml", section_refusals::SectionText("34"))}).ok);
    const Result r = RunCalc({newer});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korvane-calc: " + newer + ": 错误！较高版本文件\n");
}

// A sample section's text with `from`, which must stand in it once, replaced by `to`.
std::string ExampleWith(const std::string& name, const std::string& from, const std::string& to) {
    return section_refusals::Replaced(ReadAll(ExampleXmlPath(name)), from, to);
}

// Sample sections with one value that a document may not hold, as a user runs them: a code or a
// number written so that it does not read (a code of "1.0" once ran with the default code, the
// seismic "10.0" giving Fs 1.654 for 1.321), or a number outside the range its dialog allows. The
// runner says which value and quotes it, calculates nothing and exits with 2.
TEST(KorvaneCalc, RefusesValuesThatDoNotReadOrLieOutsideTheirRange) {
    struct Case {
        const char* example;
        const char* from;
        const char* to;
        const char* reason;
    };
    const Case cases[] = {
        {"loads_anchor_seismic", "seismic=\"10\"", "seismic=\"10.0\"",
         "the seismic intensity \"10.0\" is not a whole number"},
        {"three_layer_water", "<AnalysisMethod>1</AnalysisMethod>", "<AnalysisMethod>1.0</AnalysisMethod>",
         "the stress method \"1.0\" is not a whole number"},
        {"three_layer_water", "<Direction>1</Direction>", "<Direction>1.0</Direction>",
         "the sliding direction \"1.0\" is not a whole number"},
        {"homogeneous_slope", "<Purpose>0</Purpose>", "<Purpose>1.0</Purpose>",
         "the calculation purpose \"1.0\" is not a whole number"},
        {"weak_layer_polyline", "<SurfaceType>1</SurfaceType>", "<SurfaceType>1.0</SurfaceType>",
         "the slip-surface type \"1.0\" is not a whole number"},
        {"homogeneous_slope", "<SliceNum>30</SliceNum>", "<SliceNum>abc</SliceNum>",
         "the slice count \"abc\" is not a whole number"},
        {"homogeneous_slope", "<SliceNum>30</SliceNum>", "<SliceNum>501</SliceNum>",
         "the slice count \"501\" is outside 5-500"},
        {"homogeneous_slope", "<Fst>1.300000</Fst>", "<Fst>0.001</Fst>",
         "the design factor of safety \"0.001\" is outside 0.01-10"},
        {"loads_anchor_seismic", "<UnliftFactor>2.600000</UnliftFactor>", "<UnliftFactor>12</UnliftFactor>",
         "the pull-out safety factor K \"12\" is outside 0.01-10"},
    };
    const TempFolder dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string path = (dir / ("value" + std::to_string(++n) + ".xml")).string();
        std::ofstream(path, std::ios::binary) << ExampleWith(c.example, c.from, c.to);
        const Result r = RunCalc({path, "--threads", "1"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.reason + "\n");
    }
}

// A stored slip polyline that doubles back, which no road of the program makes (the paste
// straightens what it takes), is straightened as the paste does it, with the line that says so,
// and run as the sample: its 22 points and its factor. Doubling back 10,000 times in a box 4 cm
// wide, it once ran as it stood, 10,022 points.
TEST(KorvaneCalc, AStoredSlipPolylineDoublingBackIsRunAsThePasteMakesIt) {
    const TempFolder dir;
    const std::string after = "<Point id=\"-1\" x=\"128.000000\" y=\"108.300000\"/>\n";
    std::string zigzag;
    for (int k = 0; k < 10'000; ++k) {
        char point[96];
        std::snprintf(point, sizeof point, "\t\t\t\t<Point id=\"-1\" x=\"%.6f\" y=\"%.6f\"/>\n", k % 2 ? 130.04 : 130.0,
                      108.3 - 0.04 * k / 10'000);
        zigzag += point;
    }
    const std::string doubling = (dir / "doubling.xml").string();
    std::ofstream(doubling, std::ios::binary) << section_refusals::Replaced(
        ExampleWith("weak_layer_polyline", "<SurfacePoint num=\"22\">", "<SurfacePoint num=\"10022\">"), after,
        after + zigzag);
    const Result sample = RunCalc({ExamplePath("weak_layer_polyline"), "--threads", "1"});
    const Result r = RunCalc({doubling, "--threads", "1"}, "ulimit -v 2097152; exec timeout 20 ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "korvane-calc: " + doubling + ": >>注意：文档中的滑面线段存在不合理的“Z”型线，已被修正\n");
    const auto criticalLine = [](const std::string& out) {
        const size_t at = out.find("critical surface: polyline of ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_NE(criticalLine(r.out).find("polyline of 22 points"), std::string::npos) << r.out;
    EXPECT_EQ(NumberAfter(r.out, "稳定系数Fs="), NumberAfter(sample.out, "稳定系数Fs="));
}

// A friction angle the soil dialog takes as 70° is taken so from a document too, with a line: a
// φ of 1e6° once ran as it stood and printed "Fs=0.0000". The factor is the one of the section
// written with 70°.
TEST(KorvaneCalc, FrictionAngleBeyondTheSoilDialogsLimitIsTakenAt70) {
    const TempFolder dir;
    const std::string huge = (dir / "huge.xml").string();
    const std::string at70 = (dir / "at70.xml").string();
    std::ofstream(huge, std::ios::binary) << ExampleWith("homogeneous_slope", "fi=\"18.000\"", "fi=\"1000000\"");
    std::ofstream(at70, std::ios::binary) << ExampleWith("homogeneous_slope", "fi=\"18.000\"", "fi=\"70.000\"");
    const Result taken = RunCalc({huge, "--threads", "1"});
    const Result written = RunCalc({at70, "--threads", "1"});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(taken.err, "korvane-calc: " + huge + ": >>注意：文档中的岩土层\"粉质黏土\"的φ值=1000000大于70，已按70计算\n");
    EXPECT_EQ(written.err, "");
    const double fs = NumberAfter(taken.out, "稳定系数Fs=");
    EXPECT_GT(fs, 1.0);  // a 70° soil holds a 1:1.5 slope
    EXPECT_EQ(fs, NumberAfter(written.out, "稳定系数Fs="));
    const auto criticalLine = [](const std::string& out) {
        const size_t at = out.find("critical circle");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_FALSE(criticalLine(taken.out).empty()) << taken.out;
    EXPECT_EQ(criticalLine(taken.out), criticalLine(written.out));
}

// A friction angle just above the limit is shown as it was read, not as the limit it is taken at;
// a number no double holds ("0.000…01", 400 places) is out of range, not "no finite number".
TEST(KorvaneCalc, NumbersAtTheirLimitsAreShownAsRead) {
    const TempFolder dir;
    const std::string above = (dir / "above.xml").string();
    const std::string tiny = (dir / "tiny.xml").string();
    std::ofstream(above, std::ios::binary) << ExampleWith("homogeneous_slope", "fi=\"18.000\"", "fi=\"70.0001\"");
    std::ofstream(tiny, std::ios::binary)
        << ExampleWith("homogeneous_slope", "<Fst>1.300000</Fst>", "<Fst>0." + std::string(400, '0') + "1</Fst>");
    const Result taken = RunCalc({above, "--threads", "1"});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(taken.err, "korvane-calc: " + above + ": >>注意：文档中的岩土层\"粉质黏土\"的φ值=70.0001大于70，已按70计算\n");
    const Result refused = RunCalc({tiny});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "korvane-calc: " + tiny +
                               ": the design factor of safety \"0.00000000000000000000000000000000000000...\" is out "
                               "of the range of a number\n");
}

// Soil values the soil table cannot hold (its cells take no minus sign) are refused with the soil
// named and exit 2, where the run once failed with a line that sent the user to the centre grid.
// A unit weight of 0 the table takes like any other number, so a document holding one is read.
TEST(KorvaneCalc, SoilValuesTheTableCannotHoldAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        const char* reason;  // empty: read
    };
    const Case cases[] = {
        {"fi=\"18.000\"", "fi=\"-1\"", "the friction angle of soil \"粉质黏土\" \"-1\" is below 0"},
        {"c=\"12.000\"", "c=\"-1\"", "the cohesion of soil \"粉质黏土\" \"-1\" is below 0"},
        {"rsat=\"19.500\"", "rsat=\"-19.5\"", "the saturated unit weight of soil \"粉质黏土\" \"-19.5\" is below 0"},
        {"frbk=\"50.000\"", "frbk=\"-0.001\"", "the bond strength of soil \"粉质黏土\" \"-0.001\" is below 0"},
        {"r=\"19.000\"", "r=\"0\"", ""},
    };
    const TempFolder dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string path = (dir / ("soil" + std::to_string(++n) + ".xml")).string();
        std::ofstream(path, std::ios::binary) << ExampleWith("homogeneous_slope", c.from, c.to);
        const Result r = RunCalc({path, "--threads", "1"}, "ulimit -v 2097152; exec timeout 60 ");
        if (*c.reason) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.reason + "\n");
        } else {
            EXPECT_NE(r.status, 2) << r.err;  // read: what the run then makes of it is its own
            EXPECT_EQ(r.err, "");
            EXPECT_NE(r.out, "");
        }
    }
}

// A negative load, which the load tables take as 0, is taken so from a document too, with a line,
// and the loads placed anew from it: the run gives what the section written with 0 gives.
TEST(KorvaneCalc, NegativeLoadsAreTakenAtZero) {
    const TempFolder dir;
    const std::string section = ReadAll(ExampleXmlPath("loads_anchor_seismic"));
    // The entered loads negative; every load of the section (entered, placed, drawn) 0.
    std::string negative = section_refusals::Replaced(section, "y=\"20.000000\" load1=\"60.000000\"",
                                                      "y=\"20.000000\" load1=\"-60\"");
    negative = section_refusals::Replaced(negative, "y1=\"20.000000\" load1=\"25.000000\"",
                                          "y1=\"20.000000\" load1=\"-25\"");
    negative = section_refusals::Replaced(negative, "y2=\"20.000000\" load2=\"25.000000\"",
                                          "y2=\"20.000000\" load2=\"-2.5\"");
    const std::string zero = std::regex_replace(section, std::regex("load([12])=\"(60|25)\\.000000\""), "load$1=\"0\"");
    ASSERT_NE(zero, section);
    const std::string negativePath = (dir / "negative.xml").string();
    const std::string zeroPath = (dir / "zero.xml").string();
    std::ofstream(negativePath, std::ios::binary) << negative;
    std::ofstream(zeroPath, std::ios::binary) << zero;
    const Result taken = RunCalc({negativePath, "--threads", "1"});
    const Result written = RunCalc({zeroPath, "--threads", "1"});
    EXPECT_EQ(taken.status, 0) << taken.err;
    const std::string head = "korvane-calc: " + negativePath + ": >>注意：文档中的";
    EXPECT_EQ(taken.err, head + "点荷载1的荷载Q=-60小于0，已按0计算\n" + head + "线荷载1的荷载Q1值=-25小于0，已按0计算\n" +
                             head + "线荷载1的荷载Q2值=-2.5小于0，已按0计算\n");
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(NumberAfter(taken.out, "稳定系数Fs="), NumberAfter(written.out, "稳定系数Fs="));
    EXPECT_GT(NumberAfter(taken.out, "稳定系数Fs="), 0.0) << taken.out;
}

namespace {

// homogeneous_slope's one region with its outline ("1 2 3 4 5 0 1") walked round `turns` times.
std::string WalkedRegion(int turns) {
    std::string ids;
    for (int i = 0; i < turns; ++i) ids += "1 2 3 4 5 0 ";
    return ExampleWith("homogeneous_slope", "<PointId>1 2 3 4 5 0 1</PointId>", "<PointId>" + ids + "1</PointId>");
}

// homogeneous_slope with each edge of its region's outline cut by `cuts` points more: the same
// region through 6 × (cuts + 1) distinct points.
std::string RegionThroughManyPoints(int cuts) {
    // The outline's points by id, and the outline's order of them.
    const double xy[][2] = {{100, 110}, {100, 102}, {165, 102}, {165, 120}, {140, 120}, {125, 110}};
    const int order[] = {1, 2, 3, 4, 5, 0};
    std::string points;
    std::string ids;
    int key = 6;
    for (int e = 0; e < 6; ++e) {
        const int a = order[e], b = order[(e + 1) % 6];
        ids += std::to_string(a) + " ";
        for (int k = 1; k <= cuts; ++k) {
            const double t = double(k) / (cuts + 1);
            points += "<Point key=\"" + std::to_string(key) + "\" i=\"-1\" x=\"" +
                      FormatA("%f", xy[a][0] + t * (xy[b][0] - xy[a][0])) + "\" y=\"" +
                      FormatA("%f", xy[a][1] + t * (xy[b][1] - xy[a][1])) + "\"/>";
            ids += std::to_string(key++) + " ";
        }
    }
    const std::string more = ExampleWith("homogeneous_slope", "<SoilPolygonPnt num=\"6\">",
                                         "<SoilPolygonPnt num=\"" + std::to_string(key) + "\">" + points);
    return section_refusals::Replaced(more, "<PointId>1 2 3 4 5 0 1</PointId>", "<PointId>" + ids + "1</PointId>");
}

}  // namespace

// A soil region's outline walked round more than once counts its area as often: homogeneous_slope
// walked 3, 5 and 20 times once gave Fs 0.862, 0.811 and 1.789 for 1.180 with exit 0, twice a
// failed search that blamed the centre grid, 100 times a run of a minute. No build writes such an
// outline: each is refused with the region named, exit 2. Ten million ids in a 40 KB document
// (18 s and 1.5 GB, then "计算失败") are refused at the first ids beyond what the section's points
// allow, well within 20 s and 1 GiB. The same region through 600 distinct points is calculated as
// before.
TEST(KorvaneCalc, RegionOutlinesWalkedMoreThanOnceAreRefused) {
    const TempFolder dir;
    const std::string again = "damaged section: the outline of soil region 0 visits point 1 again before it closes";
    for (int turns : {2, 3, 5, 20, 100}) {
        SCOPED_TRACE(turns);
        const std::string path = (dir / ("walk" + std::to_string(turns) + ".xml")).string();
        std::ofstream(path, std::ios::binary) << WalkedRegion(turns);
        const Result r = RunCalc({path}, "ulimit -v 1048576; exec timeout 20 ");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + again + "\n");
    }

    const std::string packed = (dir / "ten-million.kvan").string();
    std::string text = WalkedRegion(1);
    std::string ids;
    ids.reserve(20'000'010);
    for (int i = 0; i < 10'000'000 / 6; ++i) ids += "1 2 3 4 5 0 ";
    text = section_refusals::Replaced(text, "<PointId>1 2 3 4 5 0 1</PointId>", "<PointId>" + ids + "1</PointId>");
    ids.clear();
    ids.shrink_to_fit();
    ASSERT_TRUE(xfio::SaveFileEntries(packed, {xfio::SaveEntry::Text("data.xml", std::move(text))}).ok);
    EXPECT_LT(fs::file_size(packed), 100'000u);
    const Result big = RunCalc({packed}, "ulimit -v 1048576; exec timeout 20 ");
    EXPECT_EQ(big.status, 2);
    EXPECT_EQ(big.out, "");
    EXPECT_EQ(big.err, "korvane-calc: " + packed + ": " + again + "\n");

    const std::string distinct = (dir / "distinct.xml").string();
    std::ofstream(distinct, std::ios::binary) << RegionThroughManyPoints(99);
    const Result r = RunCalc({distinct}, "ulimit -v 2097152; exec timeout 60 ");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(">>简化BISHOP法，稳定系数Fs=1.180"), std::string::npos) << r.out;
}

// homogeneous_slope with a 2 m layer of a soil of γ 60 across it (y 111 to 113), its region listed
// `copies` times, and with `far` two triangles of 0.5 m² 999,000 km to the left and to the right
// (within the coordinates a document may hold), listed after the section's own regions.
std::string HeavyLayer(int copies, bool far) {
    std::string section = ExampleWith(
        "homogeneous_slope", "<SoilList num=\"1\">",
        "<SoilList num=\"2\"><Soil key=\"1\" id=\"1\" order=\"1\" name=\"重土\" r=\"60.000\" c=\"12.000\" "
        "fi=\"18.000\" rsat=\"60.500\" csat=\"12.000\" fisat=\"18.000\" frbk=\"50.000\" color=\"255\"/>");
    const double xy[][2] = {{100, 102}, {165, 102}, {165, 111}, {126.5, 111}, {125, 110}, {100, 110},
                            {165, 113}, {129.5, 113}, {165, 120}, {140, 120}, {999e6, 0}, {999000001, 0},
                            {999e6, 1}, {-999e6, 0}, {-998999999, 0}, {-999e6, 1}};
    const int points = far ? 16 : 10;
    std::string pointList = "<SoilPolygonPnt num=\"" + std::to_string(points) + "\">";
    for (int k = 0; k < points; ++k)
        pointList += "<Point key=\"" + std::to_string(k) + "\" i=\"-1\" x=\"" + FormatA("%f", xy[k][0]) + "\" y=\"" +
                     FormatA("%f", xy[k][1]) + "\"/>";
    std::vector<std::pair<int, std::string>> regions = {{0, "0 1 2 3 4 5 0"}};
    for (int c = 0; c < copies; ++c) regions.push_back({1, "3 2 6 7 3"});
    regions.push_back({0, "7 6 8 9 7"});
    if (far) {
        regions.push_back({0, "10 11 12 10"});
        regions.push_back({0, "13 14 15 13"});
    }
    std::string regionList = "<SoilPolygons num=\"" + std::to_string(regions.size()) + "\">";
    for (size_t r = 0; r < regions.size(); ++r)
        regionList += "<SoilPolygon id=\"" + std::to_string(r) + "\" idSoil=\"" + std::to_string(regions[r].first) +
                      "\"><PointId>" + regions[r].second + "</PointId></SoilPolygon>";
    const size_t from = section.find("<SoilPolygonPnt num=\"6\">");
    const std::string end = "</SoilPolygons>";
    const size_t to = section.find(end);
    if (from == std::string::npos || to == std::string::npos) return "fixture does not match";
    return section.replace(from, to - from, pointList + "</SoilPolygonPnt>" + regionList);
}

// A layer listed twice weighs twice. Refused alone, it was once read (Fs 1.051 for the 1.166 of
// the layer listed once) when two small triangles lay far away: the check's grid coarsened with
// the section's spread, and its tolerances grew with it to 2 m across and 205 m². Whatever else
// the document holds, the layer listed twice is refused naming it and its copy, exit 2, and the
// layer listed once is calculated as it is without the triangles.
TEST(KorvaneCalc, ALayerListedTwiceIsRefusedWhateverLiesFarAway) {
    const TempFolder dir;
    std::vector<double> once;
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far ? "with the far triangles" : "alone");
        const std::string single = (dir / "once.xml").string(), twice = (dir / "twice.xml").string();
        std::ofstream(single, std::ios::binary) << HeavyLayer(1, far);
        std::ofstream(twice, std::ios::binary) << HeavyLayer(2, far);
        const Result r = RunCalc({single});
        EXPECT_EQ(r.status, 0) << r.err;
        once.push_back(NumberAfter(r.out, "稳定系数Fs="));
        const Result refused = RunCalc({twice});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "korvane-calc: " + twice + ": damaged section: soil regions 1 and 2 overlap\n");
    }
    ASSERT_EQ(once.size(), 2u);
    EXPECT_NEAR(once[0], 1.166, 5e-4);
    EXPECT_EQ(once[1], once[0]);
}

// A document whose "data.xml" is the root and then `count` copies of `piece`, written piece by
// piece: a text of hundreds of megabytes that deflates to a few hundred kilobytes.
void WriteFloodDocument(const std::string& path, const std::string& piece, std::size_t count) {
    const auto write = [&](std::ostream& os) {
        os << "<Korvane fileVer=\"33\">";
        std::string chunk;
        for (int i = 0; i < 10000; ++i) chunk += piece;
        for (std::size_t done = 0; done < count && os; done += 10000)
            os.write(chunk.data(), static_cast<std::streamsize>(piece.size() * std::min<std::size_t>(10000, count - done)));
        os << "</Korvane>";
        return static_cast<bool>(os);
    };
    ASSERT_TRUE(xfio::SaveFileEntries(path, {xfio::SaveEntry{"data.xml", write}}).ok);
}

// A few hundred kilobytes of "<J/>" elements once took the runner gigabytes and minutes. Counted
// before the tree grows, they are refused at once with the count, within 1 GiB of address space
// and a few seconds of the bound; 240 MB of them are refused by their bytes, before any is
// unpacked. A document with as many nodes as a section may hold, each with its text, as many
// bytes as a section may hold, is read to the end (and refused for what it lacks, not for the
// memory it took) within 2 GiB.
TEST(KorvaneCalc, DocumentsOfMillionsOfElementsAreRefusedBeforeTheyAreRead) {
    const TempFolder dir;
    struct Case {
        const char* label;
        std::string piece;
        std::size_t count;
        std::string limits;
        std::string why;
    };
    const Case cases[] = {
        {"5 million empty elements (20 MB of text)", "<J/>", 5'000'000, "ulimit -v 1048576; exec timeout 120 ",
         "too many XML nodes for a section: 5000002 elements and attributes, more than 1000000"},
        {"60 million empty elements (240 MB of text)", "<J/>", 60'000'000, "ulimit -v 1048576; exec timeout 120 ",
         "data.xml is too large: 240000032 bytes, more than a section may hold (67108864 bytes, 64 MiB)"},
        // 499,999 elements with one attribute of 125 bytes: 1,000,000 nodes in all, 67 MB of text, just
        // below the bytes a section may hold.
        {"as many nodes and bytes as a section may hold", "<J a=\"" + std::string(125, 'x') + "\"/>", 499'999,
         "ulimit -v 2097152; exec timeout 300 ", "damaged section: No such node (Korvane.SoilList)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = (dir / "flood.kvan").string();
        WriteFloodDocument(path, c.piece, c.count);
        if (HasFatalFailure()) return;
        const Result r = RunCalc({path}, c.limits);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.why + "\n");
    }
}

// Texts that hid markup from the scan the reader runs before the parser (tests/HiddenMarkupTexts.h):
// a million open tags behind a document type once ran the parser off the stack (a crash), five
// million elements behind it were read and calculated at 2 GB, and an intact section behind it
// was calculated. Now any document type is refused with its line, and markup behind a quote in
// a name is counted and measured: each is refused at once with one line, within 1 GiB of address
// space and a minute.
TEST(KorvaneCalc, MarkupHiddenFromTheScanIsRefused) {
    using namespace hidden_markup;
    const TempFolder dir;
    const std::string section = ReadAll(ExampleXmlPath("homogeneous_slope"));
    const std::string docType = "the section holds a document type declaration (<!DOCTYPE, line 2), which no section has";
    const auto beforeEnd = [&](const std::string& markup) {
        std::string text = section;
        return text.insert(text.rfind("</Korvane>"), markup);
    };
    struct Case {
        const char* label;
        std::string file;  // .kvan: packed as the document's data.xml; .xml: a plain text file
        std::string text;
        std::string why;  // the end of the line
    };
    const Case cases[] = {
        {"a million open tags behind a document type (3 MB)", "deep.kvan",
         DeepBehindDocType("<Korvane fileVer=\"33\">"), docType},
        {"five million elements behind a document type (20 MB)", "flood.kvan",
         SectionBehindDocType(section, Repeated("<J/>", 5'000'000)), docType},
        {"an intact section behind a document type", "intact.xml", SectionBehindDocType(section), docType},
        {"five million elements inside an element whose name holds a quote", "quoted-flood.kvan",
         beforeEnd("<x\">" + Repeated("<J/>", 5'000'000) + "</x\">"),
         "too many XML nodes for a section: 5000"},
        {"a hundred thousand open tags inside an element whose name holds a quote", "quoted-deep.kvan",
         beforeEnd("<x\">" + Repeated("<a>", 100'000) + "\"/>"),
         "the section is not XML: its elements nest deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = (dir / c.file).string();
        if (c.file.ends_with(".kvan"))
            ASSERT_TRUE(xfio::SaveFileEntries(path, {xfio::SaveEntry::Text("data.xml", c.text)}).ok);
        else
            std::ofstream(path, std::ios::binary) << c.text;
        const Result r = RunCalc({path}, "ulimit -v 1048576; exec timeout 60 ");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("korvane-calc: " + path + ": " + c.why, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Sizes the node count does not see (tests/FoundSections.h): a soil name of 50 MB, read and
// calculated after 14.6 s at 863 MB, is refused for its length; one of 200 MB, which ran out of
// memory, is refused by the size the container gives, nothing of it unpacked. Each with one line
// saying what is too large, within 300 MiB of address space and 20 s (the reading takes about
// 1 s and 100 MB, and 0.05 s).
TEST(KorvaneCalc, NamesAndTextsTooLargeAreRefusedAtOnce) {
    const TempFolder dir;
    const std::string homogeneous = ReadAll(ExampleXmlPath("homogeneous_slope"));
    const std::string limits = "ulimit -v 307200; exec timeout 20 ";
    struct Case {
        const char* label;
        std::size_t bytes;
        std::string why;
    };
    const Case cases[] = {
        {"a soil name of 50 MB", 50'000'000,
         "the value at Korvane/SoilList/Soil[1]/@name \"" + std::string(40, 'a') + "...\" is longer than 500 characters"},
        {"a soil name of 200 MB", 200'000'000,
         "data.xml is too large: " + std::to_string(found_sections::LongSoilNameSize(homogeneous, 200'000'000)) +
             " bytes, more than a section may hold (67108864 bytes, 64 MiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = (dir / "long name.kvan").string();
        ASSERT_TRUE(found_sections::WriteLongSoilName(homogeneous, c.bytes, path));
        const Result r = RunCalc({path}, limits);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.why + "\n");
    }
    // With less memory than the reading takes (the text and its tree, some 100 MB), the same file
    // is refused as too large to read, not as an exception's name, whichever allocation fails.
    const std::string path = (dir / "long name.kvan").string();
    ASSERT_TRUE(found_sections::WriteLongSoilName(homogeneous, 50'000'000, path));
    const Result r = RunCalc({path}, "ulimit -v 81920; exec timeout 20 ");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("korvane-calc: " + path + ": ") && r.err.ends_with(" is too large to read: out of memory\n"))
        << r.err;
}

// A value given twice (tests/FoundSections.h), which ran with the first and dropped the second
// without a word, is refused with one line naming what is repeated; the samples themselves run
// (RunsEachExample).
TEST(KorvaneCalc, ValuesGivenTwiceAreRefusedWithTheirPlace) {
    const TempFolder dir;
    for (const found_sections::Repeat& c : found_sections::kRepeats) {
        SCOPED_TRACE(c.label);
        const std::string text = found_sections::WithRepeat(ReadAll(ExampleXmlPath(c.example)), c);
        ASSERT_FALSE(text.empty());
        const std::string path = (dir / "repeated.xml").string();
        std::ofstream(path, std::ios::binary) << text;
        const Result r = RunCalc({path}, "ulimit -v 1048576; exec timeout 20 ");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvane-calc: " + path + ": " + c.place + " is given twice\n");
    }
}

// A section without a version is an old one (3.0), as the desktop program reads it: it runs.
TEST(KorvaneCalc, ASectionWithoutVersionRuns) {
    const TempFolder dir;
    std::string text = ReadAll(example_sections::ExampleXmlPath("weak_layer_polyline"));
    text.replace(text.find(" fileVer=\"33\""), 13, "");
    const std::string file = (dir / "unversioned.xml").string();
    std::ofstream(file, std::ios::binary) << text;
    const Result r = RunCalc({file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find(">>计算结果:\n"), 0u) << "the old version's line belongs to the reading, not the run";
}

// ---- what the runner says when it cannot help ---------------------------------------------------

namespace {

// The runner's standard output as lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The homogeneous sample searched below its section: no circle reaches the body, so no trial
// gives a factor. The run fails (exit 1) with the failure line and the line that says what was
// tried and what to look at, and the figures below it say the same.
TEST(KorvaneCalc, SearchBelowTheSectionSaysWhatItTriedAndWhatToCheck) {
    const TempFolder dir;
    std::string text = ReadAll(ExampleXmlPath("homogeneous_slope"));
    ASSERT_TRUE(below_the_section::Change(text));
    const std::string file = (dir / "below.xml").string();
    std::ofstream(file, std::ios::binary) << text;

    const Result r = RunCalc({file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], below_the_section::kFailedLine);
    EXPECT_EQ(lines[1], below_the_section::kReasonLine);
    EXPECT_EQ(lines[2], ">>---------------------------------");
    EXPECT_EQ(lines[3], "trials evaluated: " + std::to_string(below_the_section::kTrials));
    EXPECT_EQ(lines[4], "circles evaluated: " + std::to_string(below_the_section::kCircles));
    EXPECT_EQ(lines[5].rfind("elapsed: ", 0), 0u);
}

// The sample's 9 × 9 grid moved right of the section, level with its crest (x 80 to 100 entered,
// the surface ends at x 65 on the crest at y 20): within the section each arc falls from left to
// right while the surface rises toward the crest, so none cuts the body. The line names the side,
// not "below".
TEST(KorvaneCalc, SearchBesideTheSectionSaysOnWhichSide) {
    const TempFolder dir;
    std::string text = ReadAll(ExampleXmlPath("homogeneous_slope"));
    const std::pair<std::string, std::string> changes[] = {
        {"<LBOriginPoint id=\"-1\" x=\"24.000000\"", "<LBOriginPoint id=\"-1\" x=\"80.000000\""},
        {"<RTOriginPoint id=\"-1\" x=\"40.000000\"", "<RTOriginPoint id=\"-1\" x=\"100.000000\""},
        {"<LBPoint id=\"-1\" x=\"124.000000\"", "<LBPoint id=\"-1\" x=\"180.000000\""},
        {"<RTPoint id=\"-1\" x=\"140.000000\"", "<RTPoint id=\"-1\" x=\"200.000000\""},
    };
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    const std::string file = (dir / "beside.xml").string();
    std::ofstream(file, std::ios::binary) << text;

    const Result r = RunCalc({file});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], ">>计算失败!");
    ASSERT_EQ(lines[4].rfind("circles evaluated: ", 0), 0u);
    const std::string circles = lines[4].substr(std::strlen("circles evaluated: "));
    EXPECT_EQ(lines[1], ">>错误：81个圆心的" + circles +
                            "个圆均未得到安全系数，其中0个圆与坡体相交，圆心范围位于坡体右侧，超出坡面线的X范围，"
                            "请将圆心范围移至坡体上方");
    EXPECT_EQ(lines[3], "trials evaluated: 81");
}

// Under a file-size limit of 0, as a shell starts it, with a settings folder of its own: the
// runner writes no file of its own, but its model stores a new section's defaults in the
// settings file, and that write ended the run by SIGXFSZ before it printed a line. The write
// fails, the section is calculated as ever, and no temporary file of the settings stays.
TEST(KorvaneCalc, AFileSizeLimitFailsTheSettingsWriteNotTheRun) {
    const TempFolder config("korvane-calc-config");
    const LimitedStart start{KORVANE_CALC, {ExamplePath("homogeneous_slope")}, 0,
                             {"XDG_CONFIG_HOME=" + config.Path().string()}};
    const LimitedRun run = RunUnderFileSizeLimit(start, 60);
    ASSERT_TRUE(run.status.has_value()) << "the runner did not end";
    EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0) << EndDescription(*run.status);
    EXPECT_EQ(run.output.find(">>计算结果:\n"), 0u) << run.output;
    EXPECT_NE(run.output.find("critical circle: centre ("), std::string::npos) << run.output;
    EXPECT_EQ(TemporaryFilesBelow(config.Path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(config / "Veltrasoft" / "Korvane.ini"));
}

// --help and -h, wherever they stand on the line, print the usage (the README's command first)
// and nothing else, exit 0.
TEST(KorvaneCalc, HelpPrintsTheUsage) {
    const std::string readme = ReadAll(fs::path(KORVANE_SOURCE_DIR) / "README.md");
    const std::string command = "korvane-calc FILE [--method M] [--threads N]";
    ASSERT_NE(readme.find("build/" + command), std::string::npos) << "the README's command changed";
    const std::vector<std::string> lines[] = {
        {"--help"}, {"-h"}, {ExamplePath("homogeneous_slope"), "--help"}, {"--fast", "-h"}, {"--method", "--help"},
    };
    for (const std::vector<std::string>& args : lines) {
        SCOPED_TRACE(args.front());
        const Result r = RunCalc(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: " + command + "\n", 0), 0u) << r.out;
        for (const char* option : {"--method M", "--threads N", "-h, --help"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        EXPECT_EQ(r.out.find(">>"), std::string::npos) << "nothing is calculated";
    }
}

// A document of the earlier version (a ZIP archive with the text "data.in") is read through the
// previous-version reader beside the runner, as the window opens it: the runner says so and what
// the reading noticed on standard error, and calculates the section anew.
TEST(KorvaneCalc, EarlierVersionDocumentIsReadThroughThePreviousVersionReader) {
    const TempFolder dir;
    const std::string old = (dir / "old.kvan").string();
    ASSERT_TRUE(xfio::SaveFileEntries(old, {xfio::SaveEntry::Text("data.in", HomogeneousOldText().Text())}).ok);

    const Result r = RunCalc({old, "--threads", "2"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "korvane-calc: " + old +
                         ": a document of an earlier version, read through the previous-version reader; its results "
                         "are not taken, the section is calculated anew\n"
                         "korvane-calc: " + old + ": >>打开的是3.1低版本文件，不导入计算结果，请重新计算。\n");
    EXPECT_EQ(r.out.find(">>计算结果:\n"), 0u) << r.out;
    // The old text holds the homogeneous sample: the critical circle of its current document.
    const auto criticalLine = [](const std::string& out) {
        const size_t at = out.find("critical circle: ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    const Result sample = RunCalc({ExamplePath("homogeneous_slope"), "--threads", "2"});
    ASSERT_EQ(sample.status, 0);
    // Its entered coordinates lie 100 m above and to the right of the sample's: the same
    // radius and factor.
    ASSERT_NE(criticalLine(r.out), "");
    EXPECT_EQ(FigureAfter(criticalLine(r.out), "radius "), FigureAfter(criticalLine(sample.out), "radius "));
    EXPECT_EQ(FigureAfter(criticalLine(r.out), "Fs="), FigureAfter(criticalLine(sample.out), "Fs="));

    // In this process, through the reader beside this test program: the same section.
    CMySlide s;
    std::string error;
    bool earlier = false;
    ASSERT_TRUE(LoadSectionFile(old, s, error, &earlier)) << error;
    EXPECT_TRUE(earlier);
    EXPECT_EQ(s.m_setting.Name, L"某工程 A 剖面");
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    CMySlide current;
    ASSERT_TRUE(LoadSectionFile(ExamplePath("homogeneous_slope"), current, error, &earlier)) << error;
    EXPECT_FALSE(earlier);
}

// What is neither a current document nor an earlier one is refused as before, exit 2 with one
// line: a file of noise and half an earlier version's document, which the reader cannot
// translate, and an earlier version's document when the reader is not beside the runner.
TEST(KorvaneCalc, WhatNoReaderTakesIsRefusedWithOneLine) {
    const TempFolder dir;
    const fs::path old = dir / "old.kvan";
    ASSERT_TRUE(xfio::SaveFileEntries(old.string(), {xfio::SaveEntry::Text("data.in", HomogeneousOldText().Text())}).ok);
    const std::string packed = ReadAll(old);
    std::ofstream(dir / "half.kvan", std::ios::binary) << packed.substr(0, packed.size() / 2);
    std::ofstream(dir / "noise.kvan", std::ios::binary) << "KORVANE 2.0\n\x01\x02\x03";
    // The runner on its own, without the reader beside it (its container library it finds by
    // the path it was linked with).
    fs::create_directory(dir / "alone");
    const fs::path alone = dir / "alone" / "korvane-calc";
    fs::copy_file(KORVANE_CALC, alone);
    ASSERT_FALSE(fs::exists(dir / "alone" / "libpxfio.so"));

    const std::string noDocument = "not a Korvane document (no readable \"data.xml\" entry, nor an earlier version's \"data.in\")";
    struct Case {
        const char* label;
        std::string program, path, why;  // why: the start of the reason
    };
    const Case cases[] = {
        {"noise", KORVANE_CALC, (dir / "noise.kvan").string(), noDocument},
        {"half an earlier version's document", KORVANE_CALC, (dir / "half.kvan").string(), noDocument},
        {"no reader beside the runner", alone.string(), old.string(),
         "no readable \"data.xml\" entry, and the previous-version reader libpxfio.so cannot be loaded: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempFolder io("korvane-calc-io");
        const std::string command = "'" + c.program + "' '" + c.path + "' >'" + (io / "out").string() + "' 2>'" +
                                    (io / "err").string() + "'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
        EXPECT_EQ(ReadAll(io / "out"), "");
        const std::string err = ReadAll(io / "err");
        EXPECT_EQ(err.rfind("korvane-calc: " + c.path + ": " + c.why, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}
