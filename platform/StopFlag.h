// A stop request that many threads poll: set once by whoever wants a run to end, read by every
// body of the run without a lock, cleared before the next run. Stays set until Reset (a
// manual-reset event).
#pragma once

#include <atomic>

class StopFlag {
public:
    void Set() { m_set.store(true, std::memory_order_release); }
    void Reset() { m_set.store(false, std::memory_order_release); }
    bool IsSet() const { return m_set.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_set{false};
};
