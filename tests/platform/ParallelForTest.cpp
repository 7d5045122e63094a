#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ParallelFor.h"

namespace {

struct ModeCase {
    const char* name;
    ParallelMode mode;
};
const ModeCase kModes[] = {{"oneTBB", ParallelMode::Tbb},
                           {"std::thread", ParallelMode::Threads},
                           {"serial", ParallelMode::Serial}};

// Keeps a body busy long enough that the threads of a loop overlap.
void Spin(std::chrono::microseconds d) {
    const auto until = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < until) {
    }
}

struct Stop {
    int done;
};

// The cores this process may run on (its affinity mask), which may be fewer than the machine's.
int ParallelForTestCoresThisProcessMayUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        // Only a mask wider than cpu_set_t fails here: more cores than it can name.
        return CPU_SETSIZE;
    }
    return CPU_COUNT(&set);
}

}  // namespace

// Every index runs exactly once, whatever the mode and size, and no two bodies that overlap in
// time are given the same slot (a slot's scratch would be shared between threads otherwise).
TEST(ParallelFor, RunsEachIndexOnceWithSlotsOfTheirOwn) {
    for (const ModeCase& m : kModes) {
        for (const int n : {0, 1, 2, 7, 1000}) {
            SCOPED_TRACE(testing::Message() << m.name << " n=" << n);
            const int slots = ParallelSlots(m.mode);
            ASSERT_GE(slots, 1);
            if (m.mode == ParallelMode::Serial) {
                EXPECT_EQ(slots, 1);
            }
            std::vector<std::atomic<int>> runs(n);
            auto busy = std::make_unique<std::atomic<bool>[]>(slots);
            std::atomic<int> badSlot{0}, sharedSlot{0};
            ParallelFor(n, m.mode, [&](int i, int slot) {
                if (slot < 0 || slot >= slots) {
                    ++badSlot;
                    return;
                }
                if (busy[slot].exchange(true)) ++sharedSlot;
                ++runs[i];
                Spin(std::chrono::microseconds(20));
                busy[slot] = false;
            });
            for (int i = 0; i < n; ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i;
            EXPECT_EQ(badSlot.load(), 0);
            EXPECT_EQ(sharedSlot.load(), 0);
        }
    }
}

// A single index runs on the calling thread (the worker of a run with one trial).
TEST(ParallelFor, OneIndexRunsOnTheCallingThread) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.name);
        std::thread::id ran;
        ParallelFor(1, m.mode, [&](int, int) { ran = std::this_thread::get_id(); });
        EXPECT_EQ(ran, std::this_thread::get_id());
    }
}

// The parallel modes really run bodies side by side (otherwise the std::thread and oneTBB
// comparisons of a run would prove nothing). Each body waits until a second body has started,
// so a loop that ran its bodies one after another would hold its first body in the wait; the
// limit only ends the test of such a loop and never decides a sound one, however busy the
// machine. Where the process may use one core a mode may have one thread only (oneTBB sizes
// its arena by the cores the process may use): there that mode is skipped; anywhere else both
// modes must overlap.
TEST(ParallelFor, ParallelModesOverlapBodies) {
    constexpr auto kLimit = std::chrono::seconds(30);
    constexpr int kBodies = 64;
    const int cores = ParallelForTestCoresThisProcessMayUse();
    std::string skipped;
    for (const ModeCase& m : kModes) {
        if (m.mode == ParallelMode::Serial) continue;
        SCOPED_TRACE(m.name);
        const int threads = std::min(kBodies, ParallelSlots(m.mode));
        if (threads < 2) {
            EXPECT_EQ(cores, 1) << "one thread for a loop although the process may use " << cores
                                << " cores";
            skipped += std::string(skipped.empty() ? "" : "; ") + m.name +
                       " runs one thread where the process may use one core";
            continue;
        }
        std::mutex mutex;
        std::condition_variable changed;
        int started = 0, running = 0, most = 0, timedOut = 0;
        ParallelFor(kBodies, m.mode, [&](int, int) {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            most = std::max(most, ++running);
            changed.notify_all();
            if (!changed.wait_for(lock, kLimit, [&] { return started >= 2; })) ++timedOut;
            --running;
        });
        EXPECT_EQ(timedOut, 0) << "a body waited " << kLimit.count() << " s alone";
        EXPECT_GE(most, 2);
        EXPECT_EQ(started, kBodies);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A body that throws ends the loop: the exception comes out as thrown, once no body runs any
// more, and the indices not yet started are never started.
TEST(ParallelFor, AnExceptionCancelsTheRestAndComesOutAsThrown) {
    constexpr int n = 4000;
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.name);
        std::atomic<int> started{0}, running{0}, runningAtEnd{-1};
        try {
            ParallelFor(n, m.mode, [&](int i, int) {
                ++started;
                ++running;
                Spin(std::chrono::microseconds(50));
                --running;
                if (i == 10) throw Stop{i};
            });
            ADD_FAILURE() << "no exception";
        } catch (const Stop& s) {
            runningAtEnd = running.load();
            EXPECT_EQ(s.done, 10);
        }
        EXPECT_EQ(runningAtEnd.load(), 0);
        if (m.mode == ParallelMode::Serial) {
            EXPECT_EQ(started.load(), 11);  // indices 0 .. 10
        } else {
            EXPECT_LT(started.load(), n / 2);  // cancelled long before the end
        }
    }
}

// Of several bodies that throw, one exception comes out, and the loop still ends cleanly.
TEST(ParallelFor, ManyThrowingBodiesGiveOneException) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.name);
        int caught = 0;
        try {
            ParallelFor(200, m.mode, [&](int i, int) { throw Stop{i}; });
        } catch (const Stop& s) {
            ++caught;
            EXPECT_GE(s.done, 0);
            EXPECT_LT(s.done, 200);
        }
        EXPECT_EQ(caught, 1);
    }
}
