// The report as a spreadsheet program reads it: an example section run by the engine, its report
// converted by LibreOffice (headless, a private profile, a time limit) to CSV and to a flat
// OpenDocument spreadsheet. Runs only where `soffice` is on the PATH (the package
// libreoffice-calc-nogui); elsewhere it is reported as skipped.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/CCalcRun.h"
#include "cli/SectionFile.h"
#include "exchange/CCalcReport.h"
#include "platform/Text.h"
#include "tests/exchange/ReportTestSupport.h"

using namespace report_test;

namespace {

// The first `soffice` on the PATH; empty when there is none.
std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Runs the program in a process group of its own, output into `log`; kills the group when it
// runs longer than `seconds`. The exit code, or -1 on a time-out or a start that failed.
int RunWithTimeLimit(const std::vector<std::string>& args, const std::string& log, int seconds) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The records of a CSV text (comma, double quotes, fields may hold line breaks).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            records.back().push_back(field);
            field.clear();
            records.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty() || !records.back().empty()) records.back().push_back(field);
    else records.pop_back();
    return records;
}

}  // namespace

TEST(ReportInLibreOffice, ExampleReportConvertsToCsvAndOneSheet) {
    const std::string soffice = FindOnPath("soffice");
    if (soffice.empty()) GTEST_SKIP() << "soffice is not on the PATH (Debian package libreoffice-calc-nogui)";

    // The example with loads, an anchor and seismic data, calculated serially by the engine.
    CMySlide slide;
    std::string error;
    ASSERT_TRUE(LoadSectionFile(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/loads_anchor_seismic.xml", slide, error))
        << error;
    {
        CCalcRun run(&slide, nullptr, ParallelMode::Serial);
        run.OnAnalyseCalc();
        run.WaitForWorker();
    }
    ASSERT_EQ(slide.m_result.Status.load(), CALC_DONE);
    const int critical = slide.m_result.GetCritical();
    ASSERT_GE(critical, 0);
    const double fs = slide.m_result.scanArcs[size_t(critical)].Fs;

    const TempFolder folder("korvane-lo");
    const auto report = folder / "计算书.xml";
    ASSERT_EQ(CCalcReport(slide).WriteReportFile(report), L"");
    EXPECT_EQ(StrictCheckFile(report), "");

    const std::string profile = "-env:UserInstallation=file://" + (folder / "profile").string();
    const std::string out = (folder / "out").string();
    const std::string log = (folder / "soffice.log").string();
    constexpr int kTimeLimit = 240;  // seconds; a first start builds the profile, about 15 s here
    ASSERT_EQ(RunWithTimeLimit({soffice, profile, "--headless", "--convert-to",
                                "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, report.string()},
                               log, kTimeLimit),
              0)
        << ReadBytes(log);
    ASSERT_EQ(RunWithTimeLimit({soffice, profile, "--headless", "--convert-to", "fods", "--outdir", out,
                                report.string()},
                               log, kTimeLimit),
              0)
        << ReadBytes(log);

    // CSV in UTF-8: the software line, the soils in the listed order with their unit weights,
    // the result line and the last slice's Fs.
    const std::string csv = ReadBytes(folder / "out" / "计算书.csv");
    ASSERT_FALSE(csv.empty()) << ReadBytes(log);
    const auto records = ParseCsv(csv);
    auto find = [&records](const std::string& text) -> const std::vector<std::string>* {
        for (const auto& r : records)
            if (r.size() > 1 && r[1] == text) return &r;
        return nullptr;
    };
    EXPECT_NE(find("计算软件：Korvane V3.4"), nullptr) << csv;
    const std::vector<CSoilInfo> soils = slide.m_soil.OrderedSoils();
    ASSERT_EQ(soils.size(), 3u);
    for (size_t i = 0; i < soils.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>* row = find(std::to_string(i + 1));
        ASSERT_NE(row, nullptr) << csv;
        ASSERT_GE(row->size(), 5u);
        EXPECT_EQ((*row)[2], Utf8FromWide(soils[i].name));
        double r = 0.0;
        ASSERT_TRUE(ParseDouble((*row)[4], r)) << (*row)[4];
        EXPECT_NEAR(r, soils[i].r, 0.005);  // written with two decimals
    }
    const std::string resultLine = Utf8FromWide(Format(L"计算结果:稳定系数Fs=%.3f, ", fs));
    bool resultFound = false;
    for (const auto& r : records)
        if (r.size() > 1 && r[1].rfind(resultLine, 0) == 0) resultFound = true;
    EXPECT_TRUE(resultFound) << resultLine << "\n" << csv;
    // The slice table's last row holds the surface's Fs.
    size_t header = 0;
    while (header < records.size() && !(records[header].size() > 1 && records[header][1] == "滑块\n编号")) ++header;
    ASSERT_LT(header + slide.m_result.slices.size(), records.size()) << csv;
    size_t fsColumn = 0;
    for (size_t i = 0; i < records[header].size(); ++i)
        if (records[header][i] == "稳定\n系数Fs") fsColumn = i;
    ASSERT_GT(fsColumn, 0u);
    const std::vector<std::string>& last = records[header + slide.m_result.slices.size()];
    ASSERT_GT(last.size(), fsColumn);
    EXPECT_EQ(last[1], std::to_string(slide.m_result.slices.size()));
    double lastFs = 0.0;
    ASSERT_TRUE(ParseDouble(last[fsColumn], lastFs)) << last[fsColumn];
    EXPECT_NEAR(lastFs, fs, 0.0005);  // three decimals

    // Flat ODS: one table, "Sheet1", whose first columns have the frame's widths.
    const std::string fods = ReadBytes(folder / "out" / "计算书.fods");
    ASSERT_FALSE(fods.empty()) << ReadBytes(log);
    const std::regex table("<table:table table:name=\"([^\"]*)\"");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(fods.begin(), fods.end(), table); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    EXPECT_EQ(names, std::vector<std::string>{"Sheet1"});
    const std::regex columnStyle(
        "<style:style style:name=\"(co\\d+)\" style:family=\"table-column\">\\s*<style:table-column-properties "
        "[^>]*style:column-width=\"([0-9.]+)in\"");
    std::map<std::string, double> widths;  // points
    for (auto it = std::sregex_iterator(fods.begin(), fods.end(), columnStyle); it != std::sregex_iterator(); ++it)
        widths[(*it)[1].str()] = std::stod((*it)[2].str()) * 72.0;
    const std::regex column("<table:table-column table:style-name=\"(co\\d+)\"");
    std::vector<double> first;
    for (auto it = std::sregex_iterator(fods.begin(), fods.end(), column); it != std::sregex_iterator() && first.size() < 3; ++it)
        first.push_back(widths[(*it)[1].str()]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0], 19.5, 0.01);  // inches with four decimals: 0.0072 pt at most
    EXPECT_NEAR(first[1], 33.0, 0.01);
    EXPECT_NEAR(first[2], 57.0, 0.01);
}
