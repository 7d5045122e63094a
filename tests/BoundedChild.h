// A test's steps run in a forked child process bounded in address space and processor time, so
// that a regression (a list grown without end, a loop that never ends) fails its test instead of
// exhausting or hanging the machine that runs it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

namespace bounded_child {

// The address space this process holds now (VmSize); 0 when it cannot be read.
inline rlim_t AddressSpaceHeld() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

}  // namespace bounded_child

// Runs `steps` in a child process that may take `extra` bytes of address space beyond what this
// process holds now, and `seconds` of processor time (four times as long by the clock, for a
// child that waits instead of working). True when the child ended by itself with 0, that is
// without a failure raised; a failure's message is in the child's output. False too when the
// steps threw (an allocation refused at the bound among others) or the child ended by a signal
// (a crash, or its time run out).
inline bool RunInBoundedChild(rlim_t extra, rlim_t seconds, const std::function<void()>& steps) {
    const rlim_t held = bounded_child::AddressSpaceHeld();
    // Output still buffered here would be written a second time by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit memory{held + extra, held + extra}, cpu{seconds, seconds + 1};
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(4);
        ::alarm(static_cast<unsigned>(4 * seconds));
        // An exception let out of the steps would reach the test runner of the child, which would
        // go on to run the tests after this one as a second test program.
        try {
            steps();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the steps threw " << e.what();
        } catch (...) {
            ADD_FAILURE() << "the steps threw";
        }
        // _exit flushes nothing: the failures' messages would be lost.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    if (pid < 0) return false;
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
