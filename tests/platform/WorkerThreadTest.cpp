#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/StopFlag.h"
#include "platform/WorkerThread.h"

// A worker that runs until asked to stop: active with the "still active" code while it runs, its
// own result once it has returned; the stop flag stays set until it is reset.
TEST(WorkerThread, RunsUntilStoppedAndKeepsItsExitCode) {
    StopFlag stop;
    std::atomic<bool> started{false};
    WorkerThread worker([&] {
        started = true;
        while (!stop.IsSet()) std::this_thread::yield();
        return 0;
    });
    while (!started) std::this_thread::yield();
    EXPECT_TRUE(worker.IsActive());
    EXPECT_EQ(worker.ExitCode(), WorkerThread::kStillActive);

    stop.Set();
    worker.Wait();
    EXPECT_FALSE(worker.IsActive());
    EXPECT_EQ(worker.ExitCode(), 0);
    EXPECT_TRUE(stop.IsSet());
    worker.Wait();  // a second wait returns at once
    stop.Reset();
    EXPECT_FALSE(stop.IsSet());
}

// An exception ends the thread with its own code instead of ending the program.
TEST(WorkerThread, AnEscapingExceptionEndsOnlyTheThread) {
    WorkerThread worker([]() -> int { throw std::runtime_error("lost"); });
    worker.Wait();
    EXPECT_FALSE(worker.IsActive());
    EXPECT_EQ(worker.ExitCode(), WorkerThread::kExitByException);
}

// Destroying the object waits for the function: its owner cannot go while the thread still
// uses it.
TEST(WorkerThread, DestructionWaitsForTheFunction) {
    std::atomic<bool> finished{false};
    {
        WorkerThread worker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = true;
            return -1;
        });
    }
    EXPECT_TRUE(finished.load());
}
