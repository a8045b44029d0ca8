// A ScheduledExecutor on the steady clock with one worker thread of its own, started with the first
// task. Destroying it drops the tasks that have not started and waits for a task in progress to end
// (unless it is destroyed by its own worker, which then ends by itself). Once the process has begun to
// exit (ProcessExit), no further task starts, and those left stay referenced until the process ends
// (Abandoned).
#pragma once

#include <chrono>
#include <memory>

#include "sdk/internal/core/util/scheduled_executor.h"

namespace tellovant::sdk::internal::core::util {

class ThreadScheduledExecutor final : public ScheduledExecutor {
 public:
  ThreadScheduledExecutor();
  ~ThreadScheduledExecutor() override;
  ThreadScheduledExecutor(const ThreadScheduledExecutor&) = delete;
  ThreadScheduledExecutor& operator=(const ThreadScheduledExecutor&) = delete;

  Clock::time_point now() const override { return Clock::now(); }
  // May throw std::system_error when the worker thread cannot be started.
  std::shared_ptr<ScheduledTask> schedule(Task task, std::chrono::milliseconds delay) override;

 private:
  struct State;
  static void work(const std::shared_ptr<State>& state);

  const std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::core::util
