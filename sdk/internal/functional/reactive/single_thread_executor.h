// An executor with one worker thread and an unbounded first-in first-out queue: tasks run one at a time,
// in the order they were handed over. The thread starts with the first task. Shutdown is orderly: queued
// tasks still run, no new task is taken, and the worker ends when the queue is empty. The worker catches
// every error a task raises and writes it to the error stream. All operations are safe from any thread,
// the worker's own included; dropping the executor never waits for the worker and never joins it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace tellovant::sdk::internal::functional::reactive {

class SingleThreadExecutor {
 public:
  SingleThreadExecutor();
  // Shuts the executor down; the worker finishes the queued tasks on its own and then ends.
  ~SingleThreadExecutor();
  SingleThreadExecutor(const SingleThreadExecutor&) = delete;
  SingleThreadExecutor& operator=(const SingleThreadExecutor&) = delete;

  // Queues the task and returns true; returns false without taking it once the executor is shut down.
  // May throw std::system_error when the worker thread cannot be started.
  bool execute(std::function<void()> task);
  // Orderly shutdown (see above). Idempotent.
  void shutdown();
  bool isShutdown() const;
  // Waits until the executor is shut down and its worker has run every queued task; returns whether that
  // happened within `timeout`. Must not be called on the worker itself.
  bool awaitTermination(std::chrono::milliseconds timeout);

 private:
  struct State;
  static void work(const std::shared_ptr<State>& state);

  const std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
