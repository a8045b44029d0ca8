// A UiThreadHandler that holds every posted task back until startHandler is called (used when the host
// runs the library under a runtime that reports its own start), then hands the held tasks to the platform's
// handler in arrival order and from then on passes each task straight through. Tasks are never dropped and
// never run inside post. Thread-safe: one lock guards both operations, and is held while tasks are handed
// to the platform's handler, which only queues them, so every task posted before the start reaches it
// before any task posted after.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "sdk/internal/core/ui_thread_handler.h"

namespace tellovant::sdk::internal::core {

class PendingUiThreadHandler final : public UiThreadHandler {
 public:
  // Wraps the platform's handler; holding until started. A null handler is a NullPointerException.
  explicit PendingUiThreadHandler(std::shared_ptr<UiThreadHandler> nativeHandler);
  PendingUiThreadHandler(const PendingUiThreadHandler&) = delete;
  PendingUiThreadHandler& operator=(const PendingUiThreadHandler&) = delete;

  // Before the start, appends the task to the held queue; after it, posts it to the platform's handler.
  // An empty task is a NullPointerException.
  void post(Task task) override;
  // Marks the handler started and posts the held tasks in arrival order; a later call posts nothing.
  void startHandler();

 private:
  const std::shared_ptr<UiThreadHandler> nativeHandler_;
  std::mutex lock_;
  bool uiHandlerStarted_ = false;
  std::deque<Task> pendingActions_;
};

}  // namespace tellovant::sdk::internal::core
