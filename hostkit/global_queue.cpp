#include "hostkit/global_queue.h"

#include <algorithm>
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
  for (auto& worker : workers) {
    if (worker.joinable()) worker.join();  // one that ended as the process exits was detached
  }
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
  // The process's queue is never destroyed, so nobody joins its workers: they are the library's own.
  if (this == &defaultPriority()) sdk::internal::core::util::ProcessExit::markLibraryThread();
  for (;;) {
    Task task;
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
      if (sdk::internal::core::util::ProcessExit::hasBegun()) {
        // The process exits: the tasks left stay undone, and this thread ends without a join.
        const auto self = std::find_if(workers_.begin(), workers_.end(), [](const std::thread& worker) {
          return worker.get_id() == std::this_thread::get_id();
        });
        if (self != workers_.end()) self->detach();
        return;
      }
      if (tasks_.empty()) return;  // stopped and done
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
