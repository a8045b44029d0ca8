// Runs tasks after a delay, one at a time, on a thread of its own: the timers of the SDK (debounced
// writes, periodic dispatch) go through one, so tests can replace it with a manual executor on a
// virtual clock and never wait for real time. Tasks due at the same moment run in the order they were
// scheduled. Implementations are safe to call from any thread, their own tasks included.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tellovant::sdk::internal::core::util {

class ScheduledExecutor {
 public:
  using Clock = std::chrono::steady_clock;
  using Task = std::function<void()>;

  // The handle of a scheduled task.
  class ScheduledTask {
   public:
    virtual ~ScheduledTask() = default;
    // Prevents every run that has not started yet; a run in progress finishes. Returns whether this
    // call prevented a run (false once the task has run, started or was cancelled before).
    virtual bool cancel() = 0;
  };

  virtual ~ScheduledExecutor() = default;

  // The executor's clock: when tasks fall due.
  virtual Clock::time_point now() const = 0;
  // Runs `task` once, `delay` from now (as soon as possible for zero or less). An error the task raises
  // is written to the error stream.
  virtual std::shared_ptr<ScheduledTask> schedule(Task task, std::chrono::milliseconds delay) = 0;
  // Runs `task` first `initialDelay` from now, then each time `delay` after the previous run ended,
  // until the handle is cancelled.
  std::shared_ptr<ScheduledTask> scheduleWithFixedDelay(Task task, std::chrono::milliseconds initialDelay,
                                                        std::chrono::milliseconds delay);
};

}  // namespace tellovant::sdk::internal::core::util
