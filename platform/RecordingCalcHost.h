// A CalcHost that records every call in order, for tests of a calculation without a desktop.
// Safe to call from many threads at once. An optional hook sees each event as it arrives, on the
// calling thread and outside the recorder's own lock (a test can, for instance, ask a run to
// stop at a given progress); the hook must be set before the run starts.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/CalcHost.h"

class RecordingCalcHost : public CalcHost {
public:
    enum class Kind { UpdatePanes, Progress, Invalidate, Modified };
    struct Event {
        Kind kind = Kind::UpdatePanes;
        int done = 0;   // progress only
        int total = 0;  // progress only
    };

    void PostUpdatePanes() override { Record({Kind::UpdatePanes, 0, 0}); }
    void PostCalcProgress(int done, int total) override { Record({Kind::Progress, done, total}); }
    void InvalidateView() override { Record({Kind::Invalidate, 0, 0}); }
    void SetModified() override { Record({Kind::Modified, 0, 0}); }

    // A copy of the events so far, in the order they arrived.
    std::vector<Event> Events() const;
    // The `done` values of the progress events, in order.
    std::vector<int> ProgressDone() const;
    int Count(Kind kind) const;
    void Clear();

    std::function<void(const Event&)> onEvent;

private:
    void Record(const Event& e);

    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};
