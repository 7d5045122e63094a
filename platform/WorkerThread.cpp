/*
 * Runs the function on its own thread and stores the result before clearing the active flag, so an
 * object seen as inactive always shows its final exit code.
 */
#include "platform/WorkerThread.h"

#include <utility>

WorkerThread::WorkerThread(std::function<int()> fn)
    : m_thread([this, fn = std::move(fn)] {
          // Stays this value when fn throws.
          int code = kExitByException;
          try {
              code = fn();
          } catch (...) {
          }
          m_exitCode.store(code, std::memory_order_release);
          m_active.store(false, std::memory_order_release);
      }) {}

WorkerThread::~WorkerThread() { Wait(); }

void WorkerThread::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

int WorkerThread::ExitCode() const { return m_exitCode.load(std::memory_order_acquire); }
