// A ScheduledExecutor on a virtual clock for tests: nothing runs until the test moves the clock with
// advance (or asks for what is due with runDue); then each task that falls due runs on the calling
// thread, in due order, with the clock set to its due time. Tasks may be scheduled from any thread and
// from tasks; advance and runDue belong to one test thread. Thread-safe otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "sdk/internal/core/util/scheduled_executor.h"

namespace tellovant::test_support {

class ManualScheduledExecutor final : public sdk::internal::core::util::ScheduledExecutor {
 public:
  Clock::time_point now() const override {
    std::lock_guard guard(lock_);
    return now_;
  }

  std::shared_ptr<ScheduledTask> schedule(Task task, std::chrono::milliseconds delay) override {
    auto item = std::make_shared<Item>(std::move(task));
    std::lock_guard guard(lock_);
    tasks_.emplace(Key{now_ + std::max(delay, std::chrono::milliseconds(0)), next_++}, item);
    return item;
  }

  // Moves the clock forward by `duration`, running every task that falls due on the way.
  void advance(std::chrono::milliseconds duration) {
    const auto end = now() + duration;
    while (runNextDueBy(end)) {
    }
    std::lock_guard guard(lock_);
    now_ = end;
  }
  // Runs the tasks due now, including those they schedule for now.
  void runDue() { advance(std::chrono::milliseconds(0)); }

  // Tasks neither run nor cancelled.
  size_t pending() const {
    std::lock_guard guard(lock_);
    size_t count = 0;
    for (const auto& [key, item] : tasks_) count += item->isPending();
    return count;
  }
  // How far ahead the next pending task is due, or none.
  std::optional<std::chrono::milliseconds> nextDelay() const {
    std::lock_guard guard(lock_);
    for (const auto& [key, item] : tasks_) {
      if (item->isPending()) return std::chrono::duration_cast<std::chrono::milliseconds>(key.first - now_);
    }
    return std::nullopt;
  }

 private:
  class Item final : public ScheduledTask {
   public:
    explicit Item(Task task) : task_(std::move(task)) {}
    bool cancel() override {
      std::lock_guard guard(lock_);
      if (state_ != State::kPending) return false;
      state_ = State::kCancelled;
      return true;
    }
    bool isPending() const {
      std::lock_guard guard(lock_);
      return state_ == State::kPending;
    }
    // Runs the task unless cancelled or run before.
    void run() {
      {
        std::lock_guard guard(lock_);
        if (state_ != State::kPending) return;
        state_ = State::kStarted;
      }
      task_();
    }

   private:
    enum class State { kPending, kStarted, kCancelled };
    mutable std::mutex lock_;
    State state_ = State::kPending;
    Task task_;
  };
  using Key = std::pair<Clock::time_point, uint64_t>;

  // Runs the earliest task due by `end`, first moving the clock to its time; false when none is.
  bool runNextDueBy(Clock::time_point end) {
    std::shared_ptr<Item> item;
    {
      std::lock_guard guard(lock_);
      if (tasks_.empty() || tasks_.begin()->first.first > end) return false;
      now_ = std::max(now_, tasks_.begin()->first.first);
      item = std::move(tasks_.begin()->second);
      tasks_.erase(tasks_.begin());
    }
    item->run();
    return true;
  }

  mutable std::mutex lock_;
  Clock::time_point now_{};
  uint64_t next_ = 0;
  std::map<Key, std::shared_ptr<Item>> tasks_;
};

}  // namespace tellovant::test_support
