// korvane-calc: runs the calculation of one section without the desktop program.
//
//   korvane-calc FILE [--method M] [--threads N]
//   korvane-calc --help
//
// Reads the section (a .kvan document of this version or an earlier one, or its "data.xml"
// text), runs its search as the desktop program's start command does, and prints the output
// lines of the run (with --method, the section's own main method is a check method in its place),
// the critical surface with its factor of safety or residual thrust (four
// decimals, one more than the output lines), the number of trials (entries of the trial list:
// one grid centre, one pair of entry and exit points, or the polyline), the number of circles
// evaluated (every circle whose factor or thrust the search computed, failed ones included: a
// trial scans many radii; 1 for the polyline; the run's own count) and the elapsed time. A
// search of more than a million trials is announced first ("trials to evaluate: N"). What the
// reading of the file noticed goes to standard error, one "korvane-calc: FILE: line" each; a
// document of an earlier version is read through the previous-version reader beside the
// program, as the desktop program reads it, and says so there. Writes no file of its own; the
// model it builds stores a new section's defaults in the settings file where they are missing,
// as in the desktop program, and a file-size limit fails that write, never the run. Exit status: 0
// after a calculated run, which always prints its critical surface, and after --help (or -h),
// which prints the usage; 1 when the run is refused or fails (an output line says why); 2 for a
// command line or a file that cannot be used, a main method the section does not allow
// included.
#include <tbb/global_control.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "analysis/CCalcRun.h"
#include "cli/SectionFile.h"
#include "model/CMySlide.h"
#include "platform/FileSizeSignal.h"
#include "platform/ParallelFor.h"
#include "platform/Text.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: korvane-calc FILE [--method M] [--threads N]\n"
    "       korvane-calc --help\n"
    "  FILE         a section: a .kvan document (of this version or an earlier one) or its\n"
    "               data.xml text\n"
    "  --method M   main method instead of the section's: 1 Swedish, 2 simplified Bishop,\n"
    "               4 transfer coefficient explicit, 8 implicit (a polyline slip surface\n"
    "               or a residual thrust: 4 or 8)\n"
    "  --threads N  threads of the search (1: serial); default: every core\n"
    "  -h, --help   this text\n";

struct Options {
    bool help = false;  // print the usage and do nothing else
    std::string file;
    int method = 0;   // 0: the section's own
    int threads = 0;  // 0: every core
};

// A whole positive number, or nothing.
std::optional<int> PositiveInt(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > 1 << 20) return std::nullopt;
    return static_cast<int>(v);
}

// The command line into `o`. A --help (or -h) anywhere asks for the usage, whatever else the line
// holds. False with `error` for a line that cannot be used.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            o.help = true;
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--method" || arg == "--threads") {
            if (!hasValue) {
                error = arg + " needs a value";
                return false;
            }
            const std::optional<int> v = PositiveInt(argv[++i]);
            if (arg == "--method") {
                if (!v || (*v != CALMETHOD_SWEDISH && *v != CALMETHOD_BISHOP && *v != CALMETHOD_TRF_EXPLICIT &&
                           *v != CALMETHOD_TRF_IMPLICIT)) {
                    error = "--method is 1, 2, 4 or 8, not " + std::string(argv[i]);
                    return false;
                }
                o.method = *v;
            } else {
                if (!v) {
                    error = "--threads is a number of threads from 1, not " + std::string(argv[i]);
                    return false;
                }
                o.threads = *v;
            }
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            error = "unknown option " + arg;
            return false;
        } else if (o.file.empty()) {
            o.file = arg;
        } else {
            error = "one section at a time";
            return false;
        }
    }
    if (o.file.empty()) {
        error = "no section given";
        return false;
    }
    return true;
}

// The main methods of `offered` (a CalMethod mask) as a user reads them: "1, 2, 4 or 8".
std::string MethodList(int offered) {
    std::string text;
    const int methods[] = {CALMETHOD_SWEDISH, CALMETHOD_BISHOP, CALMETHOD_TRF_EXPLICIT, CALMETHOD_TRF_IMPLICIT};
    int left = 0;
    for (int m : methods) left += (offered & m) ? 1 : 0;
    for (int m : methods) {
        if (!(offered & m)) continue;
        text += std::to_string(m);
        --left;
        text += left > 1 ? ", " : left == 1 ? " or " : "";
    }
    return text;
}

// The main method of the command line, when the section allows it (the same rule as the
// settings dialog's). False with `error` otherwise. The methods trade places: `method` leaves the
// check methods, so no method is printed twice, and the section's own main method, where it
// differs and can be one, is checked in its place.
bool ApplyMethod(int method, CSetting& set, std::string& error) {
    const int offered = CSetting::MainMethods(set.SurfaceType, set.Purpose);
    if (!(offered & method)) {
        const char* what = set.SurfaceType == SURFACE_POLYLINE ? "a polyline slip surface" : "a residual thrust";
        error = std::string(what) + " takes --method " + MethodList(offered) + ", not " + std::to_string(method);
        return false;
    }
    const bool polyline = set.SurfaceType == SURFACE_POLYLINE;
    int& main = polyline ? set.NMethod : set.CMethod;
    int& checks = polyline ? set.NMethodCheck : set.CMethodCheck;
    const int own = main;
    checks &= ~method;
    // A stored main method the section does not offer (a code of no method, or one its purpose
    // cannot compute) is no method to check.
    if (own != method && CSetting::OfferedMainMethod(set.SurfaceType, set.Purpose, own) == own) checks |= own;
    main = method;
    return true;
}

void PrintLine(const std::wstring& line) { std::printf("%s\n", Utf8FromWide(line).c_str()); }

// A point of the results (relative to the data origin) as entered.
std::string Entered(const CMySlide& s, const CPntStr& p) {
    return Utf8FromWide(Format(L"(%.3f, %.3f)", p.x + s.m_convert.DataOrigin.x, p.y + s.m_convert.DataOrigin.y));
}

// The critical surface after a calculated run, its factor and thrust to four decimals. False,
// printing nothing, when the results hold no critical surface.
bool PrintCritical(const CMySlide& s) {
    const bool thrust = s.m_result.CalPurpose == PURPOSE_THRUST;
    // Values the results lack print as 0.
    const CRunOutcome o = s.m_result.Outcome(s.m_setting.SurfaceType, thrust ? PURPOSE_THRUST : PURPOSE_FS);
    if (s.m_setting.SurfaceType == SURFACE_POLYLINE) {
        const std::vector<CPntStr>& p = s.m_surface.SurfacePoint;
        const std::wstring value = thrust ? Format(L"F=%.4f kN/m", o.F) : Format(L"Fs=%.4f", o.Fs);
        if (p.empty()) return false;
        std::printf("critical surface: polyline of %zu points from %s to %s, %s\n", p.size(),
                    Entered(s, p.front()).c_str(), Entered(s, p.back()).c_str(), Utf8FromWide(value).c_str());
        return true;
    }
    if (o.kind == OUTCOME_NONE || !o.HasCriticalArc()) return false;
    const CScanArcInfo& a = o.arc;
    std::printf("critical circle: centre %s, radius %.3f, from %s to %s, %s\n", Entered(s, a.centre).c_str(),
                a.r, Entered(s, a.start).c_str(), Entered(s, a.end).c_str(),
                thrust ? Utf8FromWide(Format(L"F=%.4f kN/m (Fs=%.4f)", o.F, o.Fs)).c_str()
                       : Utf8FromWide(Format(L"Fs=%.4f", o.Fs)).c_str());
    return true;
}

// A search of more trials than this is announced before it starts: it may take a long time.
constexpr std::uint64_t kAnnouncedTrials = 1000000;

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "korvane-calc: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return kExitDone;
    }

    CMySlide slide;
    const size_t fresh = slide.m_messages.Size();
    bool earlier = false;
    if (!LoadSectionFile(o.file, slide, error, &earlier)) {
        std::fprintf(stderr, "korvane-calc: %s\n", error.c_str());
        return kExitUsage;
    }
    if (earlier)
        std::fprintf(stderr,
                     "korvane-calc: %s: a document of an earlier version, read through the previous-version "
                     "reader; its results are not taken, the section is calculated anew\n",
                     o.file.c_str());
    if (o.method != 0 && !ApplyMethod(o.method, slide.m_setting, error)) {
        std::fprintf(stderr, "korvane-calc: %s\n", error.c_str());
        return kExitUsage;
    }
    slide.m_setting.SelectMethods();
    // What the reading noticed (an older version, search numbers taken at their limits).
    for (const std::wstring& line : slide.m_messages.Since(fresh))
        std::fprintf(stderr, "korvane-calc: %s: %s\n", o.file.c_str(), Utf8FromWide(line).c_str());

    // The lines of this run only.
    const size_t before = slide.m_messages.Size();
    if (slide.m_setting.SurfaceType == SURFACE_CIRCULAR) {
        if (const std::uint64_t count = slide.TrialCount(); count > kAnnouncedTrials) {
            std::printf("trials to evaluate: %llu\n", static_cast<unsigned long long>(count));
            std::fflush(stdout);
        }
    }
    std::unique_ptr<tbb::global_control> limit;
    if (o.threads > 1)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, o.threads);
    const auto start = std::chrono::steady_clock::now();
    bool ran = false;
    CCalcRun::SearchFigures figures;
    {
        CCalcRun run(&slide, nullptr, o.threads == 1 ? ParallelMode::Serial : ParallelMode::Tbb);
        run.OnAnalyseCalc();
        run.WaitForWorker();
        ran = run.WorkerExitCode() == 0;
        figures = run.Figures();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const MessageList lines = slide.m_messages.Since(before);
    for (const std::wstring& line : lines) PrintLine(line);
    // Calculated means a critical surface to show; a run that ends otherwise says why, and when
    // it has said nothing, the general failure line does.
    const bool done = slide.m_result.Status.load() == CALC_DONE && PrintCritical(slide);
    if (!done && (lines.empty() || slide.m_result.Status.load() == CALC_DONE))
        PrintLine(CMySlide::GetStatusText(RET_FAILED));
    const size_t trials = slide.m_setting.SurfaceType == SURFACE_POLYLINE ? 1 : slide.m_result.scanArcs.size();
    std::printf("trials evaluated: %zu\n", trials);
    // The polyline is evaluated once by a worker that runs to its end; it passes no trial list.
    const std::uint64_t evaluated = slide.m_setting.SurfaceType == SURFACE_POLYLINE ? (ran ? 1 : 0) : figures.circles;
    std::printf("circles evaluated: %llu\n", static_cast<unsigned long long>(evaluated));
    std::printf("elapsed: %.3f s\n", seconds);
    return done ? kExitDone : kExitRunFailed;
}
