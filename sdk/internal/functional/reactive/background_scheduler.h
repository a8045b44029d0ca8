// A scheduler with a worker of its own, one per use-case run: actions run one at a time, in the order
// they were handed over, on its single-thread executor (a pooled thread while it has work). After
// shutdown the queued actions still run and every later action runs on a thread of its own (from the
// pool), in parallel with the others. Safe to use from any thread.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/scheduler.h"
#include "sdk/internal/functional/reactive/single_thread_executor.h"

namespace tellovant::sdk::internal::functional::reactive {

class BackgroundScheduler : public Scheduler {
 public:
  // Creates the executor; it takes a thread with the first action.
  BackgroundScheduler() = default;
  BackgroundScheduler(const BackgroundScheduler&) = delete;
  BackgroundScheduler& operator=(const BackgroundScheduler&) = delete;

  // Queues the action and returns at once; once shut down, starts a thread of its own for it. An action
  // handed over while another thread shuts the scheduler down still runs, on one or the other.
  // A null action is a NullPointerException.
  void perform(std::shared_ptr<VoidFunc<>> action) override;
  // Orderly shutdown of the executor; idempotent.
  void shutdown() override;

 private:
  SingleThreadExecutor executor_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
