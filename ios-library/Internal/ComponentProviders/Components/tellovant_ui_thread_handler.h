// The platform's UiThreadHandler: posts tasks to the main queue. It always queues, also when called on
// the main thread, so a task never runs inside post; tasks run in the order posted. Thread-safe.
#pragma once

#include "hostkit/main_queue.h"
#include "sdk/internal/core/ui_thread_handler.h"

namespace tellovant::ios {

class TellovantUiThreadHandler final : public sdk::internal::core::UiThreadHandler {
 public:
  // A handler on the process's main queue.
  TellovantUiThreadHandler();
  // A handler on `mainQueue`, which must outlive it.
  explicit TellovantUiThreadHandler(hostkit::MainQueue& mainQueue);

  // Queues the task on the main queue and returns at once. An empty task is a NullPointerException.
  void post(Task task) override;

 private:
  hostkit::MainQueue& mainQueue_;
};

}  // namespace tellovant::ios
