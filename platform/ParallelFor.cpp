#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace {

int HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 1024u));
}

void RunTbb(int n, int slots, const std::function<void(int, int)>& body) {
    // An arena of our own makes the slot numbers (the arena's thread indices) lie below `slots`
    // whatever else of the process uses oneTBB at the same time.
    tbb::task_arena arena(slots);
    arena.execute([&] {
        // Grain 1, split all the way: each index is one task, so a cancelled loop starts no
        // further index, and long and short bodies balance across the threads.
        tbb::parallel_for(
            tbb::blocked_range<int>(0, n, 1),
            [&](const tbb::blocked_range<int>& r) {
                const int slot = tbb::this_task_arena::current_thread_index();
                for (int i = r.begin(); i != r.end(); ++i) body(i, slot);
            },
            tbb::simple_partitioner());
    });
}

void RunThreads(int n, int slots, const std::function<void(int, int)>& body) {
    std::atomic<int> next{0};
    std::atomic<bool> cancelled{false};
    std::mutex errorMutex;
    std::exception_ptr firstError;

    auto drain = [&](int slot) {
        while (!cancelled.load(std::memory_order_acquire)) {
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= n) return;
            try {
                body(i, slot);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!firstError) firstError = std::current_exception();
                cancelled.store(true, std::memory_order_release);
            }
        }
    };

    std::vector<std::thread> helpers;
    const int wanted = std::min(n, slots) - 1;
    helpers.reserve(wanted);
    for (int slot = 1; slot <= wanted; ++slot) {
        try {
            helpers.emplace_back(drain, slot);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started and this one do the work
        }
    }
    drain(0);
    for (std::thread& t : helpers) t.join();
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace

int ParallelSlots(ParallelMode mode) {
    switch (mode) {
        case ParallelMode::Tbb: return std::max(1, std::min(tbb::info::default_concurrency(), 1024));
        case ParallelMode::Threads: return HardwareThreads();
        case ParallelMode::Serial: break;
    }
    return 1;
}

void ParallelFor(int n, ParallelMode mode, const std::function<void(int, int)>& body) {
    if (n <= 0) return;
    if (n == 1 || mode == ParallelMode::Serial) {
        for (int i = 0; i < n; ++i) body(i, 0);
        return;
    }
    if (mode == ParallelMode::Tbb)
        RunTbb(n, ParallelSlots(mode), body);
    else
        RunThreads(n, ParallelSlots(mode), body);
}
