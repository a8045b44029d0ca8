#include "sdk/internal/functional/reactive/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "sdk/internal/core/util/per_process.h"
#include "sdk/internal/core/util/process_exit.h"
#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::sdk::internal::functional::reactive {

namespace {

using core::util::ProcessExit;

struct Pool {
  std::mutex lock;
  std::condition_variable work;
  std::deque<std::function<void()>> tasks;  // handed over, not yet taken; guarded by lock
  size_t idle = 0;                          // threads waiting for a task; guarded by lock
};

// Never destroyed: pooled threads may still wait on it while the process exits. A process made by fork
// gets a pool of its own: the threads the parent's counts as idle did not come along.
Pool& pool() {
  static auto* const instance = [] {
    ProcessExit::watch();
    return new core::util::PerProcess<Pool>();
  }();
  return instance->get();
}

void work(Pool& p) {
  ProcessExit::markLibraryThread();
  std::unique_lock guard(p.lock);
  for (;;) {
    ++p.idle;
    const bool woken = p.work.wait_for(guard, ThreadPool::KEEP_ALIVE, [&] { return !p.tasks.empty(); });
    --p.idle;
    // Idle too long, and no task was handed to this thread; or the process exits, and what is left stays
    // undone.
    if (!woken || ProcessExit::hasBegun()) return;
    auto task = std::move(p.tasks.front());
    p.tasks.pop_front();
    guard.unlock();
    try {
      task();
    } catch (...) {
      ErrorStream::write(std::current_exception());
    }
    task = nullptr;  // what the task holds goes before the thread counts as idle again
    guard.lock();
  }
}

}  // namespace

void ThreadPool::execute(std::function<void()> task) {
  Pool& p = pool();
  std::unique_lock guard(p.lock);
  p.tasks.push_back(std::move(task));
  if (ProcessExit::hasBegun()) return;  // kept undone: no thread takes a task once the process exits
  // Every task waiting needs a thread of its own: wake one when enough are idle, else start one.
  if (p.idle >= p.tasks.size()) {
    guard.unlock();
    p.work.notify_one();
    return;
  }
  try {
    std::thread([&p] { work(p); }).detach();
  } catch (...) {
    p.tasks.pop_back();
    throw;
  }
}

size_t ThreadPool::idleThreads() {
  Pool& p = pool();
  std::lock_guard guard(p.lock);
  // Threads already woken for a waiting task are taken.
  return p.idle - std::min(p.idle, p.tasks.size());
}

}  // namespace tellovant::sdk::internal::functional::reactive
