#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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
// comparisons of a run would prove nothing). Needs a machine with two hardware threads.
TEST(ParallelFor, ParallelModesOverlapBodies) {
    if (ParallelSlots(ParallelMode::Threads) < 2) GTEST_SKIP() << "one hardware thread";
    for (const ModeCase& m : kModes) {
        if (m.mode == ParallelMode::Serial) continue;
        SCOPED_TRACE(m.name);
        std::atomic<int> running{0}, most{0};
        ParallelFor(64, m.mode, [&](int, int) {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            Spin(std::chrono::milliseconds(2));
            --running;
        });
        EXPECT_GE(most.load(), 2);
    }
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
