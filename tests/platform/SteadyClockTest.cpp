#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/SteadyClock.h"

// The clock counts elapsed time, also while no thread uses the processor (the process's CPU time
// would stand still over a sleep), and never runs backwards.
TEST(SteadyClock, CountsWallTimeAcrossASleep) {
    const std::int64_t t0 = SteadyClockMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const std::int64_t t1 = SteadyClockMs();
    EXPECT_GE(t1 - t0, 40);  // a sleep lasts at least as long as asked
    EXPECT_GE(SteadyClockMs(), t1);
}
