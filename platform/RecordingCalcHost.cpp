/*
 * Appends each host call to a list under a mutex and answers every query from that list under the
 * same lock, returning copies or counts.
 */
#include "platform/RecordingCalcHost.h"

#include <algorithm>

void RecordingCalcHost::Record(const Event& e) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(e);
    }
    // The hook runs after the lock is released, so it may call Events or Count without deadlocking
    // on the non-recursive mutex.
    if (onEvent) onEvent(e);
}

std::vector<RecordingCalcHost::Event> RecordingCalcHost::Events() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

std::vector<int> RecordingCalcHost::ProgressDone() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> done;
    for (const Event& e : m_events)
        if (e.kind == Kind::Progress) done.push_back(e.done);
    return done;
}

int RecordingCalcHost::Count(Kind kind) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(
        std::count_if(m_events.begin(), m_events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

void RecordingCalcHost::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}
