/*
 * Checks that RecordingCalcHost records calls made from eight threads at once, keeps each thread's
 * progress calls in the order that thread made them, and calls its onEvent hook once for every
 * recorded call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/RecordingCalcHost.h"

// Calls from many threads at once are all recorded, each thread's in its own order, and the hook
// sees every one.
TEST(RecordingCalcHost, RecordsCallsFromManyThreads) {
    RecordingCalcHost host;
    // Atomic, because the hook may run on several threads at the same time.
    std::atomic<int> hooked{0};
    host.onEvent = [&](const RecordingCalcHost::Event&) { ++hooked; };
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&host, t] {
            // Each thread passes its own index as the total, so that its progress events can be
            // told apart from the others'.
            for (int i = 1; i <= kEach; ++i) host.PostCalcProgress(i, t);
            host.InvalidateView();
        });
    for (std::thread& t : threads) t.join();
    host.PostUpdatePanes();
    host.SetModified();

    EXPECT_EQ(host.Count(RecordingCalcHost::Kind::Progress), kThreads * kEach);
    EXPECT_EQ(host.Count(RecordingCalcHost::Kind::Invalidate), kThreads);
    // 8 × 500 progress calls, plus 8 invalidations, plus the two calls below: 4010.
    EXPECT_EQ(hooked.load(), kThreads * kEach + kThreads + 2);
    std::vector<int> last(kThreads, 0);
    for (const RecordingCalcHost::Event& e : host.Events()) {
        if (e.kind != RecordingCalcHost::Kind::Progress) continue;
        EXPECT_EQ(e.done, last[e.total] + 1);  // `total` names the thread here
        last[e.total] = e.done;
    }
    const auto events = host.Events();
    // These two calls come after every join, so nothing can be recorded after them.
    EXPECT_EQ(events[events.size() - 2].kind, RecordingCalcHost::Kind::UpdatePanes);
    EXPECT_EQ(events.back().kind, RecordingCalcHost::Kind::Modified);
    host.Clear();
    EXPECT_TRUE(host.Events().empty());
}
