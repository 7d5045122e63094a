// A program of the project started as a user's shell starts it after `ulimit -f`: files it writes
// may not grow beyond a size, and the signal a write past it raises (SIGXFSZ) has its default
// action, which ends the process. The test programs ignore that signal from their start, as the
// programs do (platform/FileSizeSignal.h), and an ignored signal stays ignored across exec: a
// program started from them without the reset would be tested under the test's setting, not
// under its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Waits up to `seconds` for the process to end: its wait status, or nothing when it still runs
// then (it is killed and reaped, so no process outlives its test).
inline std::optional<int> WaitForEnd(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
}

struct LimitedStart {
    std::string program;  // its absolute path
    std::vector<std::string> args;  // without the program's name
    std::uint64_t fileSize = 0;  // the limit, in bytes
    std::vector<std::string> environment;  // "NAME=value", over this process's environment
};

namespace limited_start {

// Forks and execs the program with standard output and error on `outputFd` (a file the limit
// does not touch: /dev/null or a pipe); the process id, or -1. Between fork and exec the child
// calls only what is safe there (this process may run threads); a failed exec ends the child
// with 127.
inline pid_t Start(const LimitedStart& start, int outputFd) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : start.environment) replaced = replaced || own.rfind(name, 0) == 0;
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), start.environment.begin(), start.environment.end());
    std::vector<char*> envp, argv;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = start.program;
    std::vector<std::string> args = start.args;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return -1;
    limit.rlim_cur = static_cast<rlim_t>(start.fileSize);  // below the hard limit, which stays

    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::dup2(outputFd, STDOUT_FILENO) < 0 || ::dup2(outputFd, STDERR_FILENO) < 0) ::_exit(126);
    // sigaction, not signal: between fork and exec only async-signal-safe calls.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    if (::sigaction(SIGXFSZ, &byDefault, nullptr) != 0) ::_exit(126);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

}  // namespace limited_start

// Starts the program, its output going nowhere, for a program that runs until it is ended (a
// window); its process id, or -1.
inline pid_t StartUnderFileSizeLimit(const LimitedStart& start) {
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull < 0) return -1;
    const pid_t pid = limited_start::Start(start, devNull);
    ::close(devNull);
    return pid;
}

struct LimitedRun {
    std::optional<int> status;  // the wait status; nothing when it did not end in time (killed)
    std::string output;  // standard output and error together
};

// Runs the program to its end, for up to `seconds`, collecting what it prints through a pipe
// (the limit would cut a file short).
inline LimitedRun RunUnderFileSizeLimit(const LimitedStart& start, double seconds) {
    LimitedRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const pid_t pid = limited_start::Start(start, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return run;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (char buffer[4096];;) {
        pollfd p{fds[0], POLLIN, 0};
        if (std::chrono::steady_clock::now() >= until) break;
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(fds[0]);
    const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    run.status = WaitForEnd(pid, left > 0 ? left : 0);
    return run;
}

// How a process ended, for a test's message: "exit 1", "signal 25 (File size limit exceeded)".
inline std::string EndDescription(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
}

// Whether the process `pid` runs `program` yet: between its fork and its exec it is a copy of this
// test program, with this program's signal settings.
inline bool RunsProgram(pid_t pid, const std::string& program) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return !ec && std::filesystem::equivalent(exe, program, ec) && !ec;
}

// Whether the running process `pid` ignores SIGXFSZ (the SigIgn mask of its /proc status);
// nothing when that cannot be read.
inline std::optional<bool> IgnoresFileSizeSignal(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGXFSZ - 1) & 1) != 0;
    }
    return std::nullopt;
}

// The files below `folder` whose names end in ".tmp", such as a replaced file's temporary copy
// (".NAME.XXXXXX.tmp") that a write ended half-way leaves behind.
inline std::vector<std::string> TemporaryFilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".tmp") found.push_back(it->path().string());
    return found;
}
