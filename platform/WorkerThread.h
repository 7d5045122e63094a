// One background thread running one function to its end, and its exit code afterwards. The
// object stays after the thread has returned, so its owner can ask whether it is still active
// and what it returned, and releases it when it likes.
//
// The destructor waits for the thread: an owner that must not wait long asks the function to
// finish first (for a calculation: sets its stop flag). The function must not let an exception
// escape; one that does ends the thread with kExitByException instead of ending the program.
// The thread writes the object until its very end, so the object is never destroyed, nor
// waited for, from its own thread.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class WorkerThread {
public:
    // What ExitCode returns while the function still runs.
    static constexpr int kStillActive = 259;
    // The exit code of a function that threw.
    static constexpr int kExitByException = -2;

    // Starts `fn` on a new thread at once. Throws std::system_error when no thread can be made.
    explicit WorkerThread(std::function<int()> fn);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // True until the function has returned.
    bool IsActive() const { return m_active.load(std::memory_order_acquire); }
    // Waits without limit for the function to return; at once when it has.
    void Wait();
    // The function's result, or kStillActive while it runs.
    int ExitCode() const;

private:
    std::atomic<bool> m_active{true};
    std::atomic<int> m_exitCode{kStillActive};
    std::thread m_thread;  // last: starts once the members above are set
};
