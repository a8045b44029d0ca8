// The platform service that runs tasks on the UI (main) thread: the core posts through it the success of
// initialisation, the user-changed signal and the delivery of notifications to listeners. Implementations
// are safe to call from any thread and never run a task inside post.
#pragma once

#include <functional>

namespace tellovant::sdk::internal::core {

class UiThreadHandler {
 public:
  using Task = std::function<void()>;

  virtual ~UiThreadHandler() = default;

  // Queues the task to run later on the main thread and returns without waiting for it. An empty task
  // is a NullPointerException.
  virtual void post(Task task) = 0;
};

}  // namespace tellovant::sdk::internal::core
