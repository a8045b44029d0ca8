// An executor with one worker thread and an unbounded first-in first-out queue: tasks run one at a time,
// in the order they were handed over, on the same thread. The worker is a pooled thread (ThreadPool)
// borrowed with the first task and given back after shutdown, so executors made per use-case run cost
// no thread start. Shutdown is orderly: queued tasks still run, no new task is taken, and the executor
// terminates (its thread goes back) when the queue is empty. An error a task raises is written to the
// error stream. Once the process has begun to exit (ProcessExit), no further task starts, and those left
// stay referenced until the process ends (Abandoned). All operations are safe from any thread, the
// running task's included; dropping the executor never waits for its tasks.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tellovant::sdk::internal::functional::reactive {

class SingleThreadExecutor {
 public:
  SingleThreadExecutor();
  // Shuts the executor down; the queued tasks still run, on their own.
  ~SingleThreadExecutor();
  SingleThreadExecutor(const SingleThreadExecutor&) = delete;
  SingleThreadExecutor& operator=(const SingleThreadExecutor&) = delete;

  // Queues the task and returns true; returns false without taking it once the executor is shut down.
  // May throw std::system_error when no thread can be had for it; the task is then not taken.
  bool execute(std::function<void()> task);
  // Orderly shutdown (see above). Idempotent.
  void shutdown();
  bool isShutdown() const;
  // Waits until the executor is shut down and has run every queued task; returns whether that happened
  // within `timeout`. Must not be called from one of its tasks.
  bool awaitTermination(std::chrono::milliseconds timeout);

 private:
  struct State;
  static void drain(const std::shared_ptr<State>& state);

  const std::shared_ptr<State> state_;
};

}  // namespace tellovant::sdk::internal::functional::reactive
