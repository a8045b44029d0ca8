// A Scheduler for tests that defers everything: perform only queues, and the test runs the queued
// actions when it chooses (runAll, runNext). It also counts perform and shutdown calls, so a test can
// check when and in which order a stream shuts its schedulers down. Thread-safe.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/internal/functional/reactive/scheduler.h"

namespace tellovant::test_support {

class ManualScheduler final : public sdk::internal::functional::reactive::Scheduler {
 public:
  // `name` goes into `shutdownLog` (shared between schedulers) when shutdown is called.
  explicit ManualScheduler(std::string name = "manual",
                           std::shared_ptr<std::vector<std::string>> shutdownLog = nullptr)
      : name_(std::move(name)), shutdownLog_(std::move(shutdownLog)) {}

  void perform(std::shared_ptr<sdk::internal::functional::VoidFunc<>> action) override {
    std::lock_guard guard(lock_);
    queue_.push_back(std::move(action));
  }
  void shutdown() override {
    std::lock_guard guard(lock_);
    ++shutdowns_;
    if (shutdownLog_) shutdownLog_->push_back(name_);
  }

  // Runs queued actions, including those they queue, until none is left; returns how many ran.
  int runAll() {
    int ran = 0;
    while (runNext()) ++ran;
    return ran;
  }
  // Runs the oldest queued action; false when none is queued.
  bool runNext() {
    std::shared_ptr<sdk::internal::functional::VoidFunc<>> action;
    {
      std::lock_guard guard(lock_);
      if (queue_.empty()) return false;
      action = std::move(queue_.front());
      queue_.pop_front();
    }
    action->callVoid();
    return true;
  }
  size_t queued() const {
    std::lock_guard guard(lock_);
    return queue_.size();
  }
  int shutdowns() const {
    std::lock_guard guard(lock_);
    return shutdowns_;
  }

 private:
  const std::string name_;
  const std::shared_ptr<std::vector<std::string>> shutdownLog_;
  mutable std::mutex lock_;
  std::deque<std::shared_ptr<sdk::internal::functional::VoidFunc<>>> queue_;
  int shutdowns_ = 0;
};

}  // namespace tellovant::test_support
