// Elapsed wall time for the "耗时" of a calculation. A steady clock: it never jumps with the
// system time, and it counts time, not the CPU time of all the threads of the process (which is
// what clock() measures on Linux, and which grows with the number of cores in a parallel run).
#pragma once

#include <cstdint>
#include <functional>

// Milliseconds on the steady clock since an unspecified start.
std::int64_t SteadyClockMs();

// A millisecond clock as a calculation reads it; tests put a clock of their own in its place.
using ClockMs = std::function<std::int64_t()>;
