#include "sdk/internal/core/util/thread_scheduled_executor.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/internal/core/util/abandoned.h"
#include "sdk/internal/core/util/process_exit.h"
#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::sdk::internal::core::util {

namespace {

// A scheduled task: pending until it starts or is cancelled, whichever comes first.
class Item final : public ScheduledExecutor::ScheduledTask {
 public:
  explicit Item(ScheduledExecutor::Task task) : task_(std::move(task)) {}

  bool cancel() override {
    int expected = kPending;
    return state_.compare_exchange_strong(expected, kCancelled);
  }
  // Runs the task unless it was cancelled.
  void runIfPending() {
    int expected = kPending;
    if (!state_.compare_exchange_strong(expected, kStarted)) return;
    try {
      task_();
    } catch (...) {
      functional::reactive::ErrorStream::write(std::current_exception());
    }
    task_ = nullptr;  // release what the task holds
  }

 private:
  static constexpr int kPending = 0;
  static constexpr int kStarted = 1;
  static constexpr int kCancelled = 2;
  ScheduledExecutor::Task task_;
  std::atomic<int> state_{kPending};
};

struct Entry {
  ScheduledExecutor::Clock::time_point due;
  uint64_t sequence;
  std::shared_ptr<Item> item;
  // Earliest due first, then first scheduled.
  bool operator>(const Entry& other) const {
    return due != other.due ? due > other.due : sequence > other.sequence;
  }
};

}  // namespace

struct ThreadScheduledExecutor::State {
  std::mutex lock;
  std::condition_variable changed;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> entries;  // guarded by lock
  uint64_t nextSequence = 0;                                               // guarded by lock
  bool stopped = false;                                                    // guarded by lock
  std::thread worker;                                                      // guarded by lock
};

ThreadScheduledExecutor::ThreadScheduledExecutor() : state_(std::make_shared<State>()) { ProcessExit::watch(); }

ThreadScheduledExecutor::~ThreadScheduledExecutor() {
  std::thread worker;
  decltype(state_->entries) dropped;  // released outside the lock
  {
    std::lock_guard guard(state_->lock);
    state_->stopped = true;
    std::swap(dropped, state_->entries);
    worker = std::move(state_->worker);
  }
  state_->changed.notify_all();
  if (!worker.joinable()) return;
  if (worker.get_id() == std::this_thread::get_id()) {
    worker.detach();  // destroyed by one of its own tasks; the worker ends after it
  } else if (ProcessExit::hasBegun()) {
    worker.detach();  // the worker may have stopped for good in a call it was making
  } else {
    worker.join();
  }
}

std::shared_ptr<ScheduledExecutor::ScheduledTask> ThreadScheduledExecutor::schedule(Task task,
                                                                                  std::chrono::milliseconds delay) {
  auto item = std::make_shared<Item>(std::move(task));
  bool earliest = false;
  {
    std::lock_guard guard(state_->lock);
    if (state_->stopped) {
      item->cancel();
      return item;
    }
    const auto due = Clock::now() + std::max(delay, std::chrono::milliseconds(0));
    earliest = state_->entries.empty() || due < state_->entries.top().due;
    state_->entries.push(Entry{due, state_->nextSequence++, item});
    if (!state_->worker.joinable()) state_->worker = std::thread([state = state_] { work(state); });
  }
  // The worker waits for the earliest task; a later one does not need to wake it.
  if (earliest) state_->changed.notify_all();
  return item;
}

void ThreadScheduledExecutor::work(const std::shared_ptr<State>& state) {
  ProcessExit::markLibraryThread();
  std::unique_lock lock(state->lock);
  while (!state->stopped) {
    if (state->entries.empty()) {
      state->changed.wait(lock);
      continue;
    }
    const auto due = state->entries.top().due;
    if (Clock::now() < due) {
      state->changed.wait_until(lock, due);
      continue;
    }
    if (ProcessExit::hasBegun()) {
      // The process exits: the tasks left stay undone, and this thread ends without a join. The state
      // stays referenced, tasks and all: what they hold may be all that refers to the executor.
      if (state->worker.get_id() == std::this_thread::get_id()) state->worker.detach();
      Abandoned::keep(state);
      return;
    }
    auto item = state->entries.top().item;
    state->entries.pop();
    lock.unlock();
    item->runIfPending();
    item.reset();
    lock.lock();
  }
}

}  // namespace tellovant::sdk::internal::core::util
