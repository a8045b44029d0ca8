// The threads behind every background executor of the SDK. A task handed over runs at once on an idle
// pooled thread, or on a new one when none is idle, so no task ever waits behind another: tasks run in
// parallel exactly as if each had a thread of its own, and pooling only saves starting one per
// use-case run. A thread left idle for KEEP_ALIVE ends. Ordering is the business of the executors
// built on the pool (SingleThreadExecutor). An error a task lets escape is written to the error
// stream. Thread-safe; the pool is never destroyed, and once the process has begun to exit (ProcessExit)
// it starts no further task: those handed over stay undone. A process made by fork starts with no
// pooled threads: its tasks run on threads of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace tellovant::sdk::internal::functional::reactive {

class ThreadPool {
 public:
  // How long an idle thread waits for work before it ends.
  static constexpr std::chrono::seconds KEEP_ALIVE{30};

  ThreadPool() = delete;

  // Runs `task` on an idle thread, or on a new one when none is idle. May throw std::system_error when a
  // thread cannot be started; the task is then not taken.
  static void execute(std::function<void()> task);
  // How many threads wait for a task now.
  static size_t idleThreads();
};

}  // namespace tellovant::sdk::internal::functional::reactive
