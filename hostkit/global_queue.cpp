#include "hostkit/global_queue.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::hostkit {

GlobalQueue& GlobalQueue::defaultPriority() {
  // Never destroyed: its workers may run while the process exits, and no exit handler waits for them.
  static auto& queue = *new GlobalQueue(4);
  return queue;
}

GlobalQueue::~GlobalQueue() {
  std::vector<std::thread> workers;
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    workers.swap(workers_);
  }
  changed_.notify_all();
  for (auto& worker : workers) worker.join();
}

void GlobalQueue::async(Task task) {
  if (!task) return;
  {
    std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
    if (workers_.size() < threadCount_) {
      sdk::internal::core::util::ProcessExit::watch();
      workers_.emplace_back([this] { work(); });
    }
  }
  changed_.notify_one();
}

void GlobalQueue::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
      // Stopped and done; or the process exits, and the tasks left stay undone.
      if (tasks_.empty() || sdk::internal::core::util::ProcessExit::hasBegun()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "GlobalQueue: a task raised: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "GlobalQueue: a task raised an unknown error\n");
    }
  }
}

}  // namespace tellovant::hostkit
