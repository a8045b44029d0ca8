// The stand-in for the platform's global concurrent queue of default priority: tasks run on a small
// pool of worker threads, in no promised order, never on the caller's thread. The pool starts with the
// first task; the process's queue is never destroyed, and once the process has begun to exit its tasks
// not yet started stay undone. A task that raises is reported to the error stream and the pool goes on.
// Thread-safe.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tellovant::hostkit {

class GlobalQueue {
 public:
  using Task = std::function<void()>;

  // The process's queue of default priority.
  static GlobalQueue& defaultPriority();

  // A queue run by `threads` workers (at least one), started with its first task.
  explicit GlobalQueue(size_t threads) : threadCount_(threads == 0 ? 1 : threads) {}
  // Runs the tasks already queued, then ends the workers.
  ~GlobalQueue();
  GlobalQueue(const GlobalQueue&) = delete;
  GlobalQueue& operator=(const GlobalQueue&) = delete;

  // Queues `task` and returns at once; an empty task is ignored.
  void async(Task task);

 private:
  void work();

  const size_t threadCount_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;            // guarded by lock_
  std::vector<std::thread> workers_;  // guarded by lock_
  bool stopping_ = false;             // guarded by lock_
};

}  // namespace tellovant::hostkit
