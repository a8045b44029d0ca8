#include "hostkit/main_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

#include "sdk/internal/core/util/per_process.h"
#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::hostkit {

struct MainQueue::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Task> tasks;
  bool stopRequested = false;
};

// A child's first use leaves the parent's state aside untouched: its tasks, and its lock, which a
// thread that did not come along may have held at the fork.
struct MainQueue::PerProcessState {
  sdk::internal::core::util::PerProcess<State> states;
};

MainQueue::MainQueue() : states_(std::make_unique<PerProcessState>()) {}

MainQueue::~MainQueue() = default;

MainQueue& MainQueue::main() {
  // Never destroyed: the library's worker threads may still post to it while the process exits.
  static MainQueue* const queue = new MainQueue();
  return *queue;
}

void MainQueue::bindToCurrentThread() { mainThread_.store(std::this_thread::get_id()); }

bool MainQueue::isMainThread() const { return mainThread_.load() == std::this_thread::get_id(); }

void MainQueue::post(Task task) {
  if (!task) return;
  State& shared = state();
  // Notify while holding the lock: once the main thread has run the task, it may destroy the queue,
  // and it cannot get there before this poster is done with the condition variable.
  std::lock_guard guard(shared.lock);
  shared.tasks.push_back(std::move(task));
  shared.changed.notify_all();
}

void MainQueue::perform(Task task) {
  if (!task) return;
  if (isMainThread()) {
    task();
    return;
  }
  post(std::move(task));
}

size_t MainQueue::drain() {
  requireMainThread("drain");
  size_t ran = 0;
  Task task;
  while (takeNext(task)) {
    runTask(task);
    ++ran;
  }
  return ran;
}

bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  requireMainThread("runUntil");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    Task task;
    {
      State& shared = state();
      std::unique_lock guard(shared.lock);
      if (!shared.changed.wait_until(guard, deadline, [&shared] { return !shared.tasks.empty(); })) break;
      task = std::move(shared.tasks.front());
      shared.tasks.pop_front();
    }
    runTask(task);
  }
  return done();
}

void MainQueue::run() {
  bindToCurrentThread();
  for (;;) {
    Task task;
    {
      State& shared = state();
      std::unique_lock guard(shared.lock);
      shared.changed.wait(guard, [&shared] { return shared.stopRequested || !shared.tasks.empty(); });
      if (shared.stopRequested) {
        shared.stopRequested = false;
        return;
      }
      task = std::move(shared.tasks.front());
      shared.tasks.pop_front();
    }
    runTask(task);
  }
}

void MainQueue::stop() {
  State& shared = state();
  {
    std::lock_guard guard(shared.lock);
    shared.stopRequested = true;
  }
  shared.changed.notify_all();
}

size_t MainQueue::pending() const {
  State& shared = state();
  std::lock_guard guard(shared.lock);
  return shared.tasks.size();
}

MainQueue::State& MainQueue::state() const { return states_->states.get(); }

void MainQueue::requireMainThread(const char* operation) const {
  if (!isMainThread()) {
    throw std::logic_error(std::string("MainQueue::") + operation + " must run on the main thread");
  }
}

bool MainQueue::takeNext(Task& task) {
  State& shared = state();
  std::lock_guard guard(shared.lock);
  if (shared.tasks.empty()) return false;
  task = std::move(shared.tasks.front());
  shared.tasks.pop_front();
  return true;
}

void MainQueue::runTask(Task& task) {
  try {
    task();
  } catch (...) {
    sdk::internal::functional::reactive::ErrorStream::write(std::current_exception());
  }
  task = nullptr;
}

}  // namespace tellovant::hostkit
