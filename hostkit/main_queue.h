// The stand-in for the platform's main queue: a thread-safe first-in first-out queue of tasks, run by the
// thread bound to it, which is the main thread. A host app binds it and runs it as its event loop (run,
// stop); tests bind it to the test thread and drain it (drain, runUntil). Posting always queues and never
// runs a task inline; perform runs inline only when called on the main thread. Every operation is safe
// from any thread except the runners (run, drain, runUntil), which belong to the main thread. A task that
// raises is reported to the error stream and the queue goes on.
// In a child made by fork the queue starts empty and keeps its main thread: the tasks queued before the
// fork answer the parent and never run there, nor are they destroyed, since what they hold may belong to
// the parent's threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace tellovant::hostkit {

class MainQueue {
 public:
  using Task = std::function<void()>;

  // The process's main queue. It lives until the process ends and is never destroyed, so threads
  // may post to it while the process exits.
  static MainQueue& main();

  MainQueue();
  ~MainQueue();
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
  // The tasks and their lock, one set for each process.
  struct State;
  struct PerProcessState;

  // This process's state.
  State& state() const;
  void requireMainThread(const char* operation) const;
  // Takes the next task without waiting; false when the queue is empty.
  bool takeNext(Task& task);
  static void runTask(Task& task);

  const std::unique_ptr<PerProcessState> states_;
  std::atomic<std::thread::id> mainThread_;
};

}  // namespace tellovant::hostkit
