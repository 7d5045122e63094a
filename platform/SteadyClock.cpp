/*
 * Reads the steady clock, truncating its count to whole milliseconds.
 */
#include "platform/SteadyClock.h"

#include <chrono>

std::int64_t SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
