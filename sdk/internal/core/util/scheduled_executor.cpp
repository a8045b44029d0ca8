/*
 * Builds repetition out of one-shot scheduling: each run, once ended, asks the executor for the
 * next, so runs of one task never overlap. The pending run holds the task through a shared
 * pointer, so repetition goes on even when the caller drops the handle. The lock orders cancelling
 * against rescheduling and is free while the task runs.
 */
#include "sdk/internal/core/util/scheduled_executor.h"

#include <mutex>
#include <utility>

#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::sdk::internal::core::util {

namespace {

// A task that schedules its next run when a run ends, until cancelled.
class RepeatingTask final : public ScheduledExecutor::ScheduledTask,
                            public std::enable_shared_from_this<RepeatingTask> {
 public:
  RepeatingTask(ScheduledExecutor& executor, ScheduledExecutor::Task task, std::chrono::milliseconds delay)
      : executor_(executor), task_(std::move(task)), delay_(delay) {}

  void scheduleNext(std::chrono::milliseconds delay) {
    std::lock_guard guard(lock_);
    if (cancelled_) return;
    // Scheduled under lock_, so cancel() finds either no new run or its handle; schedule() must
    // not call back inline, since run() takes lock_ too.
    next_ = executor_.schedule([self = shared_from_this()] { self->run(); }, delay);
  }

  bool cancel() override {
    std::shared_ptr<ScheduledTask> next;
    {
      std::lock_guard guard(lock_);
      if (cancelled_) return false;
      cancelled_ = true;
      next = std::move(next_);
    }
    // During a run this handle is the one already started; cancelled_ is what stops the
    // rescheduling then.
    if (next) next->cancel();
    return true;
  }

 private:
  void run() {
    {
      std::lock_guard guard(lock_);
      if (cancelled_) return;
    }
    try {
      task_();
    } catch (...) {
      functional::reactive::ErrorStream::write(std::current_exception());
    }
    scheduleNext(delay_);
  }

  ScheduledExecutor& executor_;  // outlives its tasks: they run on it
  const ScheduledExecutor::Task task_;
  const std::chrono::milliseconds delay_;
  std::mutex lock_;
  bool cancelled_ = false;                // guarded by lock_
  std::shared_ptr<ScheduledTask> next_;   // guarded by lock_
};

}  // namespace

std::shared_ptr<ScheduledExecutor::ScheduledTask> ScheduledExecutor::scheduleWithFixedDelay(
    Task task, std::chrono::milliseconds initialDelay, std::chrono::milliseconds delay) {
  auto repeating = std::make_shared<RepeatingTask>(*this, std::move(task), delay);
  // Not done in the constructor: shared_from_this() needs the shared pointer to exist.
  repeating->scheduleNext(initialDelay);
  return repeating;
}

}  // namespace tellovant::sdk::internal::core::util
