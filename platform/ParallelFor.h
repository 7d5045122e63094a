// The parallel loop of a calculation: one call runs a body for every index of a range on several
// threads and returns when all have finished.
//
// Three ways to run it, the same contract for each:
//   Tbb      oneTBB's parallel_for in an arena of its own (the production loop);
//   Threads  plain std::threads taking indices one by one (so that ThreadSanitizer, which
//            Debian's oneTBB is not built for, can check the code a body runs);
//   Serial   every index in turn on the calling thread (tests that need a fixed order).
// The calling thread takes part in every mode; with n == 1 the body runs on it alone.
//
// A body learns its index and a slot, 0 <= slot < ParallelSlots(mode). No two bodies that run
// at the same time share a slot, so a caller can keep one scratch object per slot and reuse it
// from trial to trial without a lock.
//
// Exceptions: a body that throws cancels the loop: bodies already running finish, no further
// body starts, and ParallelFor rethrows the first exception (as thrown, any type) once every
// running body has ended. The order in which indices run is unspecified except in Serial.
#pragma once

#include <functional>

enum class ParallelMode {
    Tbb,
    Threads,
    Serial,
};

// How many slots the bodies of a loop in `mode` can be given: the number of hardware threads
// for Tbb and Threads (at least 1), 1 for Serial.
int ParallelSlots(ParallelMode mode);

// Runs body(i, slot) for i = 0 .. n - 1 (nothing for n <= 0). See above for threads and errors.
void ParallelFor(int n, ParallelMode mode, const std::function<void(int index, int slot)>& body);
