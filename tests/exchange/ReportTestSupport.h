// Shared pieces of the report tests: a calculated section built by hand, the report as bytes,
// a small reader of its rows for the tests that look at single cells, and the strict check by
// the Qt-based checker program (korvane_report_check), run as a separate process so that the
// test program itself stays free of Qt.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "exchange/CCalcReport.h"
#include "tests/FileTestSupport.h"

extern char** environ;

namespace report_test {

// 2023-11-14 22:13:20 UTC and one hour later: in UTC+8 (the TZ the tests set, "CST-8") the
// calculation ran at 2023-11-15 06:13:20 and the report is written at 07:13:20.
constexpr std::int64_t kRunTime = 1700000000;
constexpr std::time_t kNow = 1700003600;
inline std::time_t FixedClock() { return kNow; }

// The TZ of the tests, set while the object lives.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz = "CST-8") {
        if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadOld_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

inline CSliceForceInfo Slice(double w, double dalf, double dl, double c, double fi, double dR, double dT, double R,
                             double T, double dFs) {
    CSliceForceInfo s;
    s.w = w;
    s.dalf = dalf;
    s.dl = dl;
    s.c = c;
    s.fi = fi;
    s.dR = dR;
    s.dT = dT;
    s.R = R;
    s.T = T;
    s.dFs = dFs;
    return s;
}

// A dry section calculated by the Swedish method for its factor of safety, circular surface
// searched over a centre range, two soils (the one of order 0 listed first), no loads, no
// anchors, no seismic data; three slices and the critical circle, centre (10, 20) relative to
// the data origin (100.5, 200.25), radius 15.125, Fs 1.536. No slice polygons.
inline void FillSwedishDry(CMySlide& s) {
    s.m_setting.Name = L"某工程A剖面";
    s.m_setting.Purpose = PURPOSE_FS;
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_setting.AnalysisMethod = STRESS_TOTAL;
    s.m_setting.Method = CALMETHOD_SWEDISH;
    s.m_seismic.seismic = SEISMIC_NONE;
    s.m_convert.DataOrigin = CPntStr(100.5, 200.25);

    s.m_soil.SoilList.clear();
    CSoilInfo sand;
    sand.id = 0;
    sand.order = 1;
    sand.name = L"砂土\"A\"";
    sand.r = 18.5;
    sand.c = 10.0;
    sand.fi = 25.0;
    CSoilInfo clay;
    clay.id = 1;
    clay.order = 0;
    clay.name = L"粘土";
    clay.r = 19.25;
    clay.c = 15.126;
    clay.fi = 18.0;
    s.m_soil.SoilList[0] = sand;
    s.m_soil.SoilList[1] = clay;

    s.m_water.OriginPoints.clear();
    s.m_water.Points.clear();
    s.m_pntLoad.PntLoadListOrigin.clear();
    s.m_pntLoad.PntLoadList.clear();
    s.m_distLoad.DistLoadListOrigin.clear();
    s.m_distLoad.DistLoadList.clear();
    s.m_anchor.AnchorPointOrigin.clear();
    s.m_anchor.AnchorPoint.clear();

    CResultData& r = s.m_result;
    r.runTime = kRunTime;
    r.slices = {Slice(120.5, -10.25, 2.03125, 10.0, 18.0, 45.6789, -21.4, 45.6789, -21.4, 2.5),
                Slice(250.25, 12.3456, 3.2, 10.0, 18.0, 80.1, 52.3, 125.7789, 30.9, 4.07),
                Slice(90.0, 35.0, 4.5, 12.34, 20.56, 30.0, 70.5, 155.7789, 101.4, 1.536)};
    for (size_t k = 0; k < r.slices.size(); ++k) r.slices[k].id = int(k);
    CScanArcInfo other;
    other.id = 0;
    other.centre = CPntStr(12, 22);
    other.r = 16;
    other.Fs = 1.9;
    CScanArcInfo critical;
    critical.id = 1;
    critical.centre = CPntStr(10, 20);
    critical.r = 15.125;
    critical.Fs = 1.536;
    r.scanArcs = {other, critical};
    r.SetCritical(1, critical);
    r.upWaterPolys.clear();
    r.downWaterPolys.clear();
    r.anchorResults.clear();
    r.Status = CALC_DONE;
}

// Head, body and closing text as one text; empty when the writer refuses.
inline std::string ReportBytes(const CMySlide& s, CCalcReport::Clock clock = FixedClock) {
    const CCalcReport report(s, std::move(clock));
    CArchive ar;
    if (!report.WriteReportHead(ar) || !report.WriteReportBody(ar)) return {};
    CCalcReport::WriteClosing(ar);
    return std::string(ar.Bytes().begin(), ar.Bytes().end());
}

// ---- a reader of the rows, for the tests of single cells -------------------------------------

struct Cell {
    int column = 0;  // 1-based, ss:Index and the cells before counted
    int merge = 0;
    std::string style;
    std::string type;  // "" for a cell without data
    std::string data;
};
using Row = std::vector<Cell>;

// The rows of the table in order (a row without cells is an empty list). Assumes the writer's
// layout: one element per line.
inline std::vector<Row> Rows(const std::string& xml) {
    static const std::regex rowStart(R"re(^   <Row [^>]*?(/?)>\r?$)re");
    static const std::regex cellRe(
        R"re(^    <Cell( ss:Index="(\d+)")?( ss:MergeAcross="(\d+)")? ss:StyleID="(s\d+)"(/>|><Data ss:Type="(\w+)">(.*)</Data></Cell>)\r?$)re");
    std::vector<Row> rows;
    size_t pos = 0;
    int column = 0;
    bool inRow = false;
    while (pos < xml.size()) {
        size_t end = xml.find('\n', pos);
        if (end == std::string::npos) end = xml.size();
        const std::string line = xml.substr(pos, end - pos);
        pos = end + 1;
        std::smatch m;
        if (std::regex_match(line, m, rowStart)) {
            rows.emplace_back();
            column = 0;
            inRow = m[1].str().empty();
        } else if (inRow && std::regex_match(line, m, cellRe)) {
            Cell c;
            c.column = m[2].matched ? std::stoi(m[2].str()) : column + 1;
            c.merge = m[4].matched ? std::stoi(m[4].str()) : 0;
            c.style = m[5].str();
            c.type = m[7].str();
            c.data = m[8].str();
            column = c.column + c.merge;
            rows.back().push_back(c);
        } else if (line.rfind("   </Row>", 0) == 0) {
            inRow = false;
        }
    }
    return rows;
}

// The first row whose first cell holds `data`; null when none.
inline const Row* FindRow(const std::vector<Row>& rows, const std::string& data) {
    for (const Row& r : rows)
        if (!r.empty() && r.front().data == data) return &r;
    return nullptr;
}
// The row after the first one whose first cell holds `data`.
inline const Row* RowAfter(const std::vector<Row>& rows, const std::string& data, size_t n = 1) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty() && rows[i].front().data == data) return i + n < rows.size() ? &rows[i + n] : nullptr;
    return nullptr;
}
inline std::vector<std::string> Data(const Row& row) {
    std::vector<std::string> out;
    for (const Cell& c : row) out.push_back(c.data);
    return out;
}
inline std::vector<std::string> Styles(const Row& row) {
    std::vector<std::string> out;
    for (const Cell& c : row) out.push_back(c.style);
    return out;
}
// A declared attribute of the table, e.g. "ExpandedRowCount".
inline std::string TableAttribute(const std::string& xml, const std::string& name) {
    const std::regex re(" ss:" + name + "=\"([^\"]*)\"");
    std::smatch m;
    const size_t table = xml.find("<Table ");
    if (table == std::string::npos) return {};
    const std::string head = xml.substr(table, 300);
    return std::regex_search(head, m, re) ? m[1].str() : std::string();
}

// ---- the strict check ---------------------------------------------------------------------

// Runs the checker on a file: its report, empty when the file passes.
inline std::string StrictCheckFile(const std::filesystem::path& file) {
    const TempFolder folder("korvane-check");
    const std::string out = (folder / "out.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string program = KORVANE_REPORT_CHECK;
    const std::string path = file.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return "cannot start " + program;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string text = ReadBytes(out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return text;  // empty unless it spoke anyway
    return text.empty() ? "the checker failed without a word" : text;
}

// Runs the checker on bytes: they go to a file of their own first.
inline std::string StrictCheck(const std::string& bytes) {
    const TempFolder folder("korvane-report");
    const auto file = folder / "report.xml";
    WriteBytes(file, bytes);
    return StrictCheckFile(file);
}

#define EXPECT_STRICT(bytes) EXPECT_EQ(report_test::StrictCheck(bytes), "")

}  // namespace report_test
