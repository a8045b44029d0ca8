// The stand-in for the platform's main queue: a thread-safe first-in first-out queue of tasks, run by the
// thread bound to it, which is the main thread. A host app binds it and runs it as its event loop (run,
// stop); tests bind it to the test thread and drain it (drain, runUntil). Posting always queues and never
// runs a task inline; perform runs inline only when called on the main thread. Every operation is safe
// from any thread except the runners (run, drain, runUntil), which belong to the main thread. A task that
// raises is reported to the error stream and the queue goes on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tellovant::hostkit {

class MainQueue {
 public:
  using Task = std::function<void()>;

  // The process's main queue. It lives until the process ends and is never destroyed, so threads
  // may post to it while the process exits.
  static MainQueue& main();

  MainQueue() = default;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Makes the calling thread the main thread (the one that runs the queue).
  void bindToCurrentThread();
  // Whether the calling thread is the bound main thread; false everywhere while none is bound.
  bool isMainThread() const;

  // Queues the task to run later on the main thread and returns at once, also on the main thread.
  // An empty task is ignored.
  void post(Task task);
  // Runs the task before returning when called on the main thread; otherwise queues it as post does.
  void perform(Task task);

  // On the main thread: runs queued tasks, including tasks they post, until the queue is empty; returns
  // how many ran. Raises std::logic_error on any other thread.
  size_t drain();
  // On the main thread: runs tasks as they arrive until `done` answers true (asked before every wait and
  // after every task) or `timeout` passes; returns the last answer of `done`. Raises std::logic_error on
  // any other thread.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // The event loop of a host app: binds the calling thread and runs tasks until stop is called.
  void run();
  // Makes run return after the task it is running; safe from any thread and from a task.
  void stop();
  // The number of tasks waiting.
  size_t pending() const;

 private:
  void requireMainThread(const char* operation) const;
  // Takes the next task without waiting; false when the queue is empty.
  bool takeNext(Task& task);
  static void runTask(Task& task);

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;
  std::thread::id mainThread_;
  bool stopRequested_ = false;
};

}  // namespace tellovant::hostkit
